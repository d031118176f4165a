// The index rebuilt beside a table, and the completion at start-up of replacements a dead process
// left (table_replace.h; the files and their invariants are in replace_format.h). The pack itself
// is in table_pack_beside.cpp.

#include "dbf/table_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <system_error>

#include "dbf/cdx_file.h"
#include "dbf/cdx_index.h"
#include "dbf/cdx_tag.h"
#include "dbf/dbf_format.h"
#include "dbf/file.h"
#include "dbf/find_file.h"
#include "dbf/journal_format.h"
#include "dbf/replace_format.h"
#include "dbf/table.h"
#include "dbf/table_replace_detail.h"

namespace dbf {

namespace fs = std::filesystem;

namespace replace {
namespace {

ReplaceObserver* g_observer = nullptr;

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// The beside suffixes (replace_format.h), as this engine spells them.
constexpr std::string_view kBesideSuffixes[] = {".pack.dbf", ".pack.fpt", ".pack.dbt", ".pack.cdx",
                                                ".reindex.cdx"};

// The stem a replacement file belongs to; empty when the name is none.
std::string stemOfReplacement(std::string_view name) {
  if (endsWith(name, kRecordExtension))
    return std::string(name.substr(0, name.size() - std::string_view(kRecordExtension).size()));
  for (std::string_view s : kBesideSuffixes)
    if (endsWith(name, s)) return std::string(name.substr(0, name.size() - s.size()));
  return {};
}

// A plain name of the folder itself (replace_format.h (4)).
bool plainName(std::string_view n) {
  return !n.empty() && n != "." && n != ".." && n.find('/') == std::string_view::npos &&
         n.find('\0') == std::string_view::npos;
}

struct ParsedRecord {
  bool whole = false;  // false: torn (2)
  bool stamped = false;  // version 2: each <to>'s size and stamp given (7)
  std::vector<Rename> renames;
};

Result<ParsedRecord> readRecord(const fs::path& path, const std::string& stem) {
  auto f = File::open(path, OpenMode::kReadOnly);
  if (!f.ok()) return f.status();
  auto size = (*f)->size();
  if (!size.ok()) return size.status();
  if (*size > (1u << 20))
    return Status::Corruption(path.filename().string() + ": too long for a pack record");
  std::string bytes(*size, '\0');
  size_t got = 0;
  DBF_RETURN_IF_ERROR((*f)->read(0, bytes.data(), bytes.size(), &got));
  bytes.resize(got);
  ParsedRecord out;
  const size_t crcAt = bytes.rfind("CRC ");
  if (crcAt == std::string::npos || (crcAt > 0 && bytes[crcAt - 1] != '\n')) return out;
  const std::string tail = bytes.substr(crcAt + 4);
  if (tail.size() != 9 || tail[8] != '\n') return out;
  char* end = nullptr;
  const unsigned long crc = std::strtoul(tail.c_str(), &end, 16);
  if (end != tail.c_str() + 8 || crc != journal::crc32(bytes.data(), crcAt)) return out;
  const std::string body = bytes.substr(0, crcAt);
  size_t at = 0;
  bool first = true;
  while (at < body.size()) {
    const size_t nl = body.find('\n', at);
    if (nl == std::string::npos) return out;
    const std::string line = body.substr(at, nl - at);
    at = nl + 1;
    if (first) {
      if (line != kMagicLine && line != kMagicLineUnstamped)
        return Status::Corruption(path.filename().string() +
                                  ": not a pack record this program "
                                  "knows; left as it is");
      out.stamped = line == kMagicLine;
      first = false;
      continue;
    }
    const size_t tab = line.find('\t');
    Rename r{line.substr(0, tab == std::string::npos ? line.size() : tab),
             tab == std::string::npos ? std::string() : line.substr(tab + 1), {}};
    if (out.stamped) {
      const size_t wasAt = r.to.find('\t');
      if (wasAt == std::string::npos)
        return Status::Corruption(path.filename().string() + ": a line without the size of " +
                                  r.to + "; left as it is, nothing renamed");
      r.was = r.to.substr(wasAt + 1);
      r.to.resize(wasAt);
    }
    const std::string ext = lower(fs::path(r.to).extension().string());
    const bool known = ext == ".dbf" || ext == ".fpt" || ext == ".dbt" || ext == ".cdx";
    if (!known || !plainName(r.from) || !plainName(r.to) || r.from != stem + kPackInfix + ext ||
        lower(fs::path(r.to).stem().string()) != lower(stem))
      return Status::Corruption(path.filename().string() + ": names a file it may not rename (" +
                                r.from + " to " + r.to + "); left as it is, nothing renamed");
    out.renames.push_back(std::move(r));
  }
  out.whole = !first;
  return out;
}

}  // namespace

void at(std::string_view step) {
  if (g_observer) g_observer->at(step);
}

Status syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Status::FromErrno("open folder " + folder.string(), errno);
  Status st;
  if (::fsync(fd) != 0) st = Status::FromErrno("sync folder " + folder.string(), errno);
  ::close(fd);
  return st;
}

Status syncFile(const fs::path& path) {
  auto f = File::open(path, OpenMode::kReadOnly);
  if (!f.ok()) return f.status();
  return (*f)->sync();
}

Status removeFile(const fs::path& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    return Status::FromErrno("remove " + path.filename().string(), errno);
  return Status::OK();
}

Status removeBeside(const fs::path& folder, const std::string& stem) {
  Status first;
  for (std::string_view s : kBesideSuffixes) {
    Status st = removeFile(folder / (stem + std::string(s)));
    if (!st.ok() && first.ok()) first = st;
  }
  return first;
}

Result<std::string> sizeAndStamp(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Status::FromErrno("stat " + path.string(), errno);
  return std::to_string(st.st_size) + "\t" + std::to_string(st.st_ino) + ":" +
         std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

Status writeRecord(const fs::path& folder, const std::string& stem,
                   const std::vector<Rename>& renames) {
  std::string text = std::string(kMagicLine) + "\n";
  for (const Rename& r : renames) {
    auto was = sizeAndStamp(folder / r.to);
    if (!was.ok()) return was.status();
    text += r.from + "\t" + r.to + "\t" + *was + "\n";
  }
  char crc[16];
  std::snprintf(crc, sizeof crc, "CRC %08x\n", journal::crc32(text.data(), text.size()));
  text += crc;
  auto f = File::create(folder / (stem + kRecordExtension));
  if (!f.ok()) return f.status();
  DBF_RETURN_IF_ERROR((*f)->write(0, text.data(), text.size()));
  DBF_RETURN_IF_ERROR((*f)->sync());
  return syncFolder(folder);
}

Status applyRenames(const fs::path& folder, const std::vector<Rename>& renames) {
  for (const Rename& r : renames) {
    if (::rename((folder / r.from).c_str(), (folder / r.to).c_str()) != 0) {
      if (errno == ENOENT) continue;  // renamed already (3)
      return Status::FromErrno("rename " + r.from + " to " + r.to, errno);
    }
    at("renamed " + r.to);
  }
  return syncFolder(folder);
}

Status SequentialReader::read(uint32_t recno, uint8_t* buf) {
  if (recno < first_ || recno >= first_ + count_) {
    const uint32_t n = std::min<uint32_t>(perChunk_, total_ - recno + 1);
    chunk_.resize(size_t{n} * recordLength_);
    DBF_RETURN_IF_ERROR(file_.readExact(headerLength_ + uint64_t{recno - 1} * recordLength_,
                                        chunk_.data(), chunk_.size()));
    first_ = recno;
    count_ = n;
  }
  std::memcpy(buf, chunk_.data() + size_t{recno - first_} * recordLength_, recordLength_);
  return Status::OK();
}

}  // namespace replace

void setReplaceObserver(ReplaceObserver* observer) { replace::g_observer = observer; }

bool isReplacementName(std::string_view name) { return !replace::stemOfReplacement(name).empty(); }

Status rebuildIndexBeside(Table& table, const std::vector<std::string>& tagFields) {
  using namespace replace;
  if (activeTransaction())
    return Status::InvalidArgument(table.name() + ": an index is not rebuilt inside a save");
  if (!table.exclusive())
    return Status::InvalidArgument(table.name() + ": rebuilding its index needs an exclusive open");
  if (table.index())
    return Status::InvalidArgument(table.name() +
                                   ": its own index is installed; rebuild beside it "
                                   "from a table opened without it");
  DBF_RETURN_IF_ERROR(table.refresh());
  const IndexLayout layout = indexLayout(table.schema());
  std::vector<CdxTagSpec> specs;
  for (const std::string& f : tagFields) {
    auto wanted = CdxIndex::fieldTag(layout, f);
    if (!wanted.ok())
      return Status::InvalidArgument(table.name() + " has no field " + f + " for its tag " + f);
    specs.push_back(*wanted);
  }
  const size_t own = specs.size();
  auto present = findCompanion(table.path(), ".cdx");
  if (!present.ok() && !present.status().isNotFound()) return present.status();
  if (present.ok()) {
    auto old = CdxIndex::open(*present, layout, OpenMode::kReadOnly);
    // One too damaged to open keeps nothing worth keeping: the table's own tags replace it.
    if (!old.ok() && !old.status().isCorruption()) return old.status();
    if (old.ok()) {
      for (CdxTag* t : (*old)->file().tags()) {
        bool named = false;
        for (size_t i = 0; i < own; ++i) named = named || lower(specs[i].name) == lower(t->name());
        if (named) continue;
        const std::string why = (*old)->unkeepable(*t);
        if (!why.empty())
          return Status::NotSupported(t->where() + ": " + why +
                                      "; this program cannot build it, so the index was left as "
                                      "it was");
        specs.push_back({t->name(), t->expression(), t->keyLength(), t->nullable(), t->padByte(),
                         t->candidate()});
      }
    }
  }
  const fs::path folder = table.path().parent_path();
  const std::string stem = table.path().stem().string();
  const fs::path beside = folder / (stem + kReindexInfix + ".cdx");
  const fs::path target = present.ok() ? *present : companionPathFor(table.path(), ".cdx");
  DBF_RETURN_IF_ERROR(removeFile(beside));  // a dead rebuild's: the table is held (5)
  SequentialReader reader(table.file(), table.schema().headerLength, table.schema().recordLength,
                          table.recordCount());
  DBF_RETURN_IF_ERROR(
      CdxIndex::build(beside, layout, specs, table.recordCount(),
                      [&reader](uint32_t recno, uint8_t* buf) { return reader.read(recno, buf); }));
  at("written");
  if (Status st = syncFile(beside); !st.ok()) {
    (void)removeFile(beside);  // the failure being returned says more
    return st;
  }
  at("built");
  if (::rename(beside.c_str(), target.c_str()) != 0) {
    const Status st = Status::FromErrno(
        "rename " + beside.filename().string() + " to " + target.filename().string(), errno);
    (void)removeFile(beside);  // the failure being returned says more
    return st;
  }
  at("renamed " + target.filename().string());
  DBF_RETURN_IF_ERROR(syncFolder(folder));
  if (!(table.schema().tableFlags & kTableFlagCdx))
    DBF_RETURN_IF_ERROR(table.setStructuralIndexFlag(true));
  return Status::OK();
}

namespace {

// The open byte of `stem`.dbf taken alone (replace_format.h (5)), held while it lives.
class Claim {
 public:
  // NotFound when the folder has no such table; Locked while anyone holds it.
  Status take(const fs::path& folder, const std::string& stem) {
    auto path = findFileCaseBlind(folder, stem + ".dbf");
    if (!path.ok()) return path.status();
    auto f = File::open(*path, OpenMode::kReadWriteIfAllowed);
    if (!f.ok()) return f.status();
    if (!(*f)->writable())
      return Status::IOError((*path).filename().string() +
                             ": the data folder may only be read, so an unfinished pack of this "
                             "table cannot be finished");
    DBF_RETURN_IF_ERROR((*f)->tryLock(kOpenLockOffset, 1, LockKind::kExclusive));
    file_ = std::move(*f);
    return Status::OK();
  }

 private:
  std::unique_ptr<File> file_;
};

// Whether the table still is the one the pack in `parsed` was made from, or the pack's renames
// began (replace_format.h (7)).
bool mayRollForward(const fs::path& folder, const replace::ParsedRecord& parsed) {
  using namespace replace;
  if (parsed.renames.empty()) return false;
  struct stat st {};
  if (::stat((folder / parsed.renames.front().from).c_str(), &st) != 0) return true;  // began
  if (!parsed.stamped) return false;
  for (const Rename& r : parsed.renames) {
    auto now = sizeAndStamp(folder / r.to);
    if (!now.ok() || *now != r.was) return false;
  }
  return true;
}

// Completes or throws away the record of `stem` (if any) and removes its beside files, the table
// held by `claim`.
Status finishClaimed(const fs::path& folder, const std::string& stem, bool hasRecord) {
  using namespace replace;
  if (hasRecord) {
    const fs::path record = folder / (stem + kRecordExtension);
    auto parsed = readRecord(record, stem);
    if (!parsed.ok()) return parsed.status();
    if (parsed->whole && mayRollForward(folder, *parsed)) {
      for (const Rename& r : parsed->renames) {
        if (::rename((folder / r.from).c_str(), (folder / r.to).c_str()) != 0 && errno != ENOENT)
          return Status::FromErrno(
              "finish the pack of " + stem + ": rename " + r.from + " to " + r.to, errno);
      }
      DBF_RETURN_IF_ERROR(syncFolder(folder));
    }
    DBF_RETURN_IF_ERROR(removeFile(record));
  }
  Status st = removeBeside(folder, stem);
  if (st.ok() && hasRecord) st = syncFolder(folder);
  return st;
}

Status finishStem(const fs::path& folder, const std::string& stem, bool hasRecord) {
  Claim claim;
  Status st = claim.take(folder, stem);
  if (st.isNotFound() || st.isLocked()) return Status::OK();  // not ours, or running (5)
  if (!st.ok()) return hasRecord ? st : Status::OK();         // read-only: nothing reads besides
  return finishClaimed(folder, stem, hasRecord);
}

bool recordExists(const fs::path& folder, const std::string& stem) {
  struct stat st {};
  return ::stat((folder / (stem + replace::kRecordExtension)).c_str(), &st) == 0;
}

}  // namespace

bool hasPendingPack(const fs::path& tablePath) {
  return recordExists(tablePath.parent_path().empty() ? fs::path(".") : tablePath.parent_path(),
                      tablePath.stem().string());
}

Status finishPendingPack(const fs::path& tablePath) {
  const fs::path folder = tablePath.parent_path().empty() ? "." : tablePath.parent_path();
  const std::string stem = tablePath.stem().string();
  if (!recordExists(folder, stem)) return Status::OK();
  Claim claim;
  Status st = claim.take(folder, stem);
  if (st.isLocked()) return pendingPackRefusal(tablePath);
  if (st.ok()) st = finishClaimed(folder, stem, true);
  return st;
}

Status pendingPackRefusal(const fs::path& tablePath) {
  return Status::Locked(tablePath.filename().string() +
                        ": an optimise of this table did not finish, and it cannot be finished "
                        "while another user has the table open; nothing is written to it until "
                        "then");
}

Status finishReplacements(const fs::path& folder, const std::vector<std::string>& names) {
  std::map<std::string, bool> stems;  // stem -> has a record
  for (const std::string& n : names) {
    const std::string stem = replace::stemOfReplacement(n);
    if (stem.empty()) continue;
    stems[stem] = stems[stem] || replace::endsWith(n, replace::kRecordExtension);
  }
  Status first;
  for (const auto& [stem, hasRecord] : stems) {
    Status st = finishStem(folder, stem, hasRecord);
    if (!st.ok() && first.ok()) first = st;
  }
  return first;
}

}  // namespace dbf
