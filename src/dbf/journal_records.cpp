#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <string_view>
#include <utility>

#include "dbf/folder_watch.h"
#include "dbf/journal_detail.h"
#include "dbf/journal_format.h"
#include "dbf/table.h"
#include "dbf/table_replace.h"

namespace dbf {

using namespace journal;

namespace {

// Starts a record of `type`; finishRecord fills in its length and CRC.
size_t startRecord(std::string* out, uint8_t type) {
  const size_t at = out->size();
  putLe32(out, 0);
  out->push_back(static_cast<char>(type));
  return at;
}
void finishRecord(std::string* out, size_t at, uint64_t stamp) {
  const uint32_t n = static_cast<uint32_t>(out->size() - at - kRecordHead);
  for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<char>(n >> (8 * i));
  putLe32(out, crc32(out->data() + at, out->size() - at) ^ static_cast<uint32_t>(stamp));
}

}  // namespace

Journal::Seen& Journal::seen(File& file) {
  if (void* known = file.saveState(tag_)) return *static_cast<Seen*>(known);
  auto& s = seen_[&file];
  if (!s) {
    s = std::make_unique<Seen>();
    PathFacts scratch;
    s->inFolder = factsOf(file.path(), normalFolder_, &scratch).inFolder;
  }
  file.setSaveState(tag_, s.get());
  return *s;
}

const LockRank* Journal::rankOf(File& file) {
  Seen& s = seen(file);
  if (!s.inFolder || !order_) return nullptr;
  if (!s.ranked) {
    s.rank = order_->rankOf(file.path().stem().string());
    s.ranked = true;
  }
  return &s.rank;
}

Journal::Tracked* Journal::track(File& file) {
  Seen& s = seen(file);
  if (!s.inFolder) return nullptr;
  if (s.tracked) return s.tracked;
  PathFacts scratch;
  const PathFacts& facts = factsOf(file.path(), normalFolder_, &scratch);
  if (!facts.inFolder) return nullptr;  // the folder changed under a spelling asked again
  auto& t = tracked_[facts.key];
  if (!t) {
    t = std::make_unique<Tracked>();
    t->id = nextId_++;
    t->name = facts.name;
  }
  if (options_.sync && !t->syncVia && t->syncFd < 0) t->syncVia = &file;
  s.tracked = t.get();
  return s.tracked;
}

// The kRecFile record, once per file (1).
void Journal::declare(Tracked& t, bool created, std::string* out) {
  if (t.declared) return;
  t.declared = true;
  const size_t at = startRecord(out, kRecFile);
  putLe32(out, t.id);
  out->push_back(created ? 1 : 0);
  *out += t.name;
  finishRecord(out, at, stamp_);
}

void Journal::knowSize(Tracked& t, uint64_t size, std::string* out) {
  t.sized = true;
  t.sizeBefore = size;
  const size_t at = startRecord(out, kRecSize);
  putLe32(out, t.id);
  putLe64(out, size);
  finishRecord(out, at, stamp_);
}

// Appends image records for the bytes of [from, to) not imaged yet (3), taken from `known` (the
// bytes from knownAt on, covering [from, to)) when given, else read from the file.
Status Journal::imageRange(Tracked& t, File& file, uint64_t from, uint64_t to, std::string* out,
                           const char* known, uint64_t knownAt) {
  while (from < to) {
    auto it = t.imaged.upper_bound(from);
    if (it != t.imaged.begin()) {
      auto prev = std::prev(it);
      if (prev->second > from) {
        from = prev->second;
        continue;
      }
    }
    const uint64_t gapEnd = it == t.imaged.end() ? to : std::min(to, it->first);
    // The bytes are read into their record in place.
    const size_t at = startRecord(out, kRecImage);
    putLe32(out, t.id);
    putLe64(out, from);
    const size_t data = out->size();
    size_t got = gapEnd - from;
    Status st;
    if (known) {
      out->append(known + (from - knownAt), got);
    } else {
      out->resize(data + got);
      st = file.read(from, out->data() + data, got, &got);
    }
    if (!st.ok()) {
      out->resize(at);  // half a record would hide the records written after it (4)
      return st;
    }
    out->resize(data + got);
    if (got > 0) {
      finishRecord(out, at, stamp_);
    } else {
      out->resize(at);
    }
    // Merge [from, gapEnd) into the set, joining neighbours.
    uint64_t start = from, end = gapEnd;
    auto next = t.imaged.find(gapEnd);
    if (next != t.imaged.end()) {
      end = next->second;
      t.imaged.erase(next);
    }
    auto before = t.imaged.lower_bound(from);
    if (before != t.imaged.begin() && std::prev(before)->second == from) {
      --before;
      start = before->first;
    }
    t.imaged[start] = end;
    from = gapEnd;
  }
  return Status::OK();
}

Status Journal::flush() {
  if (pending_.empty()) return Status::OK();
  if (!isOpen()) return Status::InvalidArgument(path_.filename().string() + ": save has ended");
  // One write: a kept journal's header goes out with its first records.
  std::array<char, kHeaderSize> head;
  iovec parts[2];
  int n = 0;
  if (end_ == 0) {
    head = journalHeader(processId(), stamp_);
    parts[n++] = {head.data(), head.size()};
  }
  parts[n++] = {pending_.data(), pending_.size()};
  const uint64_t size = (end_ == 0 ? kHeaderSize : 0) + pending_.size();
  // A write that fails partway may leave a whole header and records past end_: end() must wipe
  // them.
  tried_ = true;
  DBF_RETURN_IF_ERROR(step("write", path_.filename().string()));
  Status st = writeParts(fd_, parts, n, end_);
  if (!st.ok()) return Status::IOError(path_.filename().string() + ": " + st.message());
  end_ += size;
  pending_.clear();
  dirty_ = true;
  return options_.sync ? syncJournal() : Status::OK();
}

Status Journal::syncJournal() {
  // The records before the writes they protect (2): the page cache may send those writes to the
  // disk at any moment.
  DBF_RETURN_IF_ERROR(syncFd(fd_, path_.filename().string()));
  dirty_ = false;
  // Before the save's first write, what another save let go of (5): a wiped header of another
  // process not yet on disk, a journal removed with no folder sync since.
  for (const std::string& name : others_) {
    Fd other(::open((folder_ / name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (other.fd < 0) {
      folderDue_ = true;  // gone, or not ours to read: its removal must be on disk
      continue;
    }
    DBF_RETURN_IF_ERROR(syncFd(other.fd, name));
  }
  others_.clear();
  // Our own journal's name, once per file; the folder when a journal may have gone from it.
  if (!named_ || folderDue_) {
    if (folderDue_) FolderWatch::instance().beforeFolderSync();
    DBF_RETURN_IF_ERROR(syncDirectory(folder_));
    if (folderDue_) FolderWatch::instance().folderSynced();  // it watches the folder of the save
    named_ = true;
    folderDue_ = false;
  }
  return Status::OK();
}

Status Journal::recordWrite(Tracked& t, File& file, uint64_t offset, uint64_t length,
                            std::string* records) {
  uint64_t limit = t.sizeBefore;
  if (!t.sized && (offset + length <= t.sizeSeen || t.sizeExact)) {
    limit = t.sizeSeen;  // inside bytes known to be there, or the size known: no need to ask
    if (offset + length > limit) knowSize(t, limit, records);
  } else if (!t.sized) {
    auto size = file.size();
    if (!size.ok()) return size.status();
    limit = t.sizeSeen = *size;
    // The first growth fixes the size to cut back to; the engine grows a file only under the lock
    // that serialises growth (header, memo or index lock), kept to the end of the save.
    if (offset + length > *size) knowSize(t, *size, records);
  }
  if (offset < limit)
    DBF_RETURN_IF_ERROR(imageRange(t, file, offset, std::min(offset + length, limit), records));
  return Status::OK();
}

// Every hook gathers its records in pending_ and writes them, with any an announcement left
// there, before the write it guards; a hook that fails keeps the whole records it made, as the
// bytes they cover count as saved (3), and the next write sends them first.
Status Journal::beforeWrite(File& file, uint64_t offset, uint64_t length) {
  Tracked* t = track(file);
  if (!t) return Status::OK();
  touched_ = true;
  declare(*t, false, &pending_);
  DBF_RETURN_IF_ERROR(recordWrite(*t, file, offset, length, &pending_));
  return flush();
}

Status Journal::beforeWrites(File& file, const std::vector<std::pair<uint64_t, uint64_t>>& ranges) {
  Tracked* t = track(file);
  if (!t) return Status::OK();
  touched_ = true;
  declare(*t, false, &pending_);
  // Every range's records before any of the writes (2).
  for (const auto& [offset, length] : ranges)
    DBF_RETURN_IF_ERROR(recordWrite(*t, file, offset, length, &pending_));
  return flush();
}

Status Journal::recordOverwrite(Tracked& t, File& file, uint64_t offset, uint64_t length,
                                const void* before, std::string* records) {
  // The caller knows these bytes: the file reaches past them, so the write does not grow it.
  t.sizeSeen = std::max(t.sizeSeen, offset + length);
  const uint64_t limit = t.sized ? t.sizeBefore : offset + length;
  if (offset < limit)
    DBF_RETURN_IF_ERROR(imageRange(t, file, offset, std::min(offset + length, limit), records,
                                   static_cast<const char*>(before), offset));
  return Status::OK();
}

Status Journal::recordRuns(File& file, const std::vector<std::pair<uint64_t, uint64_t>>& ranges,
                           const std::vector<const void*>& befores, uint64_t sizeNow) {
  Tracked* t = track(file);
  if (!t) return Status::OK();
  touched_ = true;
  declare(*t, false, &pending_);
  if (sizeNow != kUnknownSize && !t->sized) {
    t->sizeSeen = sizeNow;
    t->sizeExact = true;
  }
  // Known ranges first: they show the file reaching past them without asking for its size.
  for (size_t i = 0; i < ranges.size(); ++i)
    if (befores[i])
      DBF_RETURN_IF_ERROR(
          recordOverwrite(*t, file, ranges[i].first, ranges[i].second, befores[i], &pending_));
  for (size_t i = 0; i < ranges.size(); ++i)
    if (!befores[i])
      DBF_RETURN_IF_ERROR(recordWrite(*t, file, ranges[i].first, ranges[i].second, &pending_));
  return Status::OK();
}

Status Journal::beforeWritesOver(File& file,
                                 const std::vector<std::pair<uint64_t, uint64_t>>& ranges,
                                 const std::vector<const void*>& befores) {
  DBF_RETURN_IF_ERROR(recordRuns(file, ranges, befores, kUnknownSize));
  return flush();
}

Status Journal::beforeLaterWrites(File& file,
                                  const std::vector<std::pair<uint64_t, uint64_t>>& ranges,
                                  const std::vector<const void*>& befores, uint64_t sizeNow) {
  // Kept for the journal write of the next protected write, which always comes first (2).
  return recordRuns(file, ranges, befores, sizeNow);
}

Status Journal::beforeOverwrite(File& file, uint64_t offset, uint64_t length, const void* before) {
  Tracked* t = track(file);
  if (!t) return Status::OK();
  touched_ = true;
  declare(*t, false, &pending_);
  DBF_RETURN_IF_ERROR(recordOverwrite(*t, file, offset, length, before, &pending_));
  return flush();
}

Status Journal::beforeTruncate(File& file, uint64_t newSize) {
  Tracked* t = track(file);
  if (!t) return Status::OK();
  touched_ = true;
  declare(*t, false, &pending_);
  if (!t->sized) {
    auto size = file.size();
    if (!size.ok()) return size.status();
    knowSize(*t, *size, &pending_);
  }
  if (newSize < t->sizeBefore)
    DBF_RETURN_IF_ERROR(imageRange(*t, file, newSize, t->sizeBefore, &pending_));
  return flush();
}

Status Journal::beforeCreate(const std::filesystem::path& path) {
  if (!sameFolder(path.parent_path(), normalFolder_)) return Status::OK();
  std::error_code ec;
  // A name already taken makes File::create fail; the save must not remove that file.
  if (std::filesystem::exists(path, ec)) return Status::OK();
  touched_ = true;
  auto& t = tracked_[path.lexically_normal().string()];
  if (!t) {
    t = std::make_unique<Tracked>();
    t->id = nextId_++;
    t->name = path.filename().string();
  }
  t->sized = true;
  t->sizeBefore = 0;
  t->made = true;
  declare(*t, true, &pending_);
  return flush();
}

bool Journal::holdsLock(const File& file, uint64_t offset, uint64_t length) {
  const FileIdentity id = file.identity();
  if (length == 1 && keptBytes_.count({id.device, id.inode, offset})) return true;
  if (keptWide_ == 0) return false;  // one-byte ranges hold only themselves
  for (const Kept& k : kept_)
    if (k.identity == file.identity() && k.offset <= offset &&
        offset + length <= k.offset + k.length)
      return true;
  return false;
}

bool Journal::keepLock(File& file, uint64_t offset, uint64_t length) {
  Seen& s = seen(file);
  if (!s.inFolder) return false;
  s.keeps = true;
  kept_.push_back({file.identity(), offset, length, &file, -1});
  if (length == 1)
    keptBytes_.insert({file.identity().device, file.identity().inode, offset});
  else
    ++keptWide_;
  return true;
}

bool Journal::mayWait(File& file) {
  const LockRank* rank = rankOf(file);
  if (!rank || locks_.mayWait(*rank)) return true;
  reportLockOrderBreach(file.name() + " was asked for while the save holds " +
                        locks_.highestHeld() + ", which comes after it in the lock order");
  return false;
}

void Journal::lockChanged(File& file, uint64_t offset, LockChange change) {
  if (change == LockChange::kReleased) {
    locks_.sharedReleased(&file, offset);
  } else if (change == LockChange::kShared) {
    if (const LockRank* rank = rankOf(file)) locks_.sharedTaken(&file, offset, *rank);
  }
}

Status Journal::holdTable(File& file, uint64_t offset) {
  if (!seen(file).inFolder) return Status::OK();
  const LockRank* rank = rankOf(file);
  if (rank && locks_.holdsTable(*rank) && holdsLock(file, offset, 1)) return Status::OK();
  if (!holdsLock(file, offset, 1)) {
    DBF_RETURN_IF_ERROR(file.lock(offset, 1, LockKind::kExclusive));
    (void)file.unlock(offset, 1);  // kept by keepLock to the end of the save
  }
  if (rank) locks_.holdTable(*rank);
  return Status::OK();
}

bool Journal::fileClosing(const File& file) {
  locks_.fileGone(&file);
  auto it = seen_.find(&file);
  if (it == seen_.end()) return false;
  const Seen& s = *it->second;
  Tracked* t = s.tracked;
  const bool syncs = t && t->syncVia == &file;
  const bool adopt = s.keeps || syncs;
  seen_.erase(it);
  if (!adopt) return false;
  // Taking over the descriptor keeps its open file description, and so the save's locks on it,
  // alive to the end of the save.
  const int fd = file.descriptor();
  adopted_.push_back(fd);
  for (Kept& k : kept_)
    if (k.file == &file) {
      k.file = nullptr;
      k.fd = fd;
    }
  if (syncs) {
    t->syncVia = nullptr;
    t->syncFd = fd;
  }
  return true;
}

}  // namespace dbf
