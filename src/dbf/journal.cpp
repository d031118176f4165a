#include "dbf/journal.h"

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
#include "dbf/journal_format.h"
#include "dbf/table.h"
#include "dbf/table_replace.h"

namespace dbf {

using namespace journal;

namespace {

Journal* g_journal = nullptr;
uint64_t g_epoch = 0;
uint64_t g_sequence = 0;
uint64_t g_saveTag = 0;  // one per save opened, never reused

// The journal of this process's last save, kept open, locked (6) and wiped between saves (9) so
// that the next one on the same folder need not make, lock, sync into the folder and remove a
// file of its own. Wiped, it has no header and protects nothing (7): a process that dies leaves it
// for recovery to remove. Removed at exit or when a save turns to another folder.
struct SpareJournal {
  std::filesystem::path folder;  // lexically normal
  std::filesystem::path path;
  int fd = -1;
  pid_t pid = 0;
  dev_t device = 0;
  ino_t inode = 0;
  uint64_t watchMark = ~uint64_t{0};  // FolderWatch::ownChanges() when its name last led to it
  bool named = false;                 // the folder was synced since the file was made

  ~SpareJournal() { drop(); }
  // Removed under its lock, so no recovery takes it for a dead save's. A forked child only closes
  // its copy of the descriptor: the lock and the file are its parent's.
  void drop() {
    if (fd < 0) return;
    if (pid == processId()) ::unlink(path.c_str());
    ::close(fd);
    fd = -1;
  }
};
SpareJournal g_spare;

// The records buffer of the last save, handed to the next: a row's save gathers some 8 KB of
// images, and growing a new buffer to that size at every save copies it over and over.
std::string g_recordsBuffer;
constexpr size_t kKeptBufferBytes = size_t{1} << 20;  // a long save's buffer is let go

void putLe32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>(v >> (8 * i)));
}
void putLe64(std::string* out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out->push_back(static_cast<char>(v >> (8 * i)));
}
uint32_t le32(const char* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(p[i]);
  return v;
}
uint64_t le64(const char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(p[i]);
  return v;
}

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

SaveStepInjector* g_steps = nullptr;

// The tests' stand-in for a failing disk or a kill, before each step of a save (journal.h).
Status step(const char* what, const std::string& name) {
  return g_steps ? g_steps->beforeSaveStep(std::string(what) + " " + name) : Status::OK();
}

Status syncFd(int fd, const std::string& what) {
  DBF_RETURN_IF_ERROR(step("sync", what));
  if (::fdatasync(fd) != 0) return Status::FromErrno("sync " + what, errno);
  return Status::OK();
}

Status syncDirectory(const std::filesystem::path& folder) {
  DBF_RETURN_IF_ERROR(step("sync folder", folder.string()));
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Status::FromErrno("open folder " + folder.string(), errno);
  Status st;
  if (::fsync(fd) != 0) st = Status::FromErrno("sync folder " + folder.string(), errno);
  ::close(fd);
  return st;
}

// File systems that write over a file's allocated blocks in place, changing no metadata a sync must
// carry: there a file's data written out (sync_file_range) is on disk after the next cache flush,
// which every fdatasync on the disk ends with. Not copy-on-write ones, nor network ones.
bool overwritesInPlace(const std::filesystem::path& folder) {
  static std::string known;
  static bool answer = false;
  if (known != folder.native()) {
    struct statfs fs;
    answer = ::statfs(folder.c_str(), &fs) == 0 &&
             (static_cast<unsigned long>(fs.f_type) == EXT4_SUPER_MAGIC ||
              static_cast<unsigned long>(fs.f_type) == XFS_SUPER_MAGIC);
    known = folder.native();
  }
  return answer;
}

// No hole below the file's end: a write there allocates no block.
bool noHoles(int fd) {
  const off_t end = ::lseek(fd, 0, SEEK_END);
  return end >= 0 && ::lseek(fd, 0, SEEK_HOLE) == end;
}

// Writes the file's dirty pages to the disk and waits for them, without the cache flush.
Status writeOut(int fd, const std::string& what) {
  DBF_RETURN_IF_ERROR(step("write out", what));
  const unsigned flags =
      SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
  if (::sync_file_range(fd, 0, 0, flags) != 0) return Status::FromErrno("write out " + what, errno);
  return Status::OK();
}

// An OFD write lock on byte 0: the mark of a live save (6).
int lockByte0(int fd, short type) {
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  return ::fcntl(fd, F_OFD_SETLK, &fl);
}

// Seconds after which an unlocked ".fwj-new" is taken as abandoned.
constexpr time_t kNewFileAge = 60;

bool endsWith(std::string_view s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i) {
    char a = s[s.size() - tail.size() + i], b = tail[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// `normalB` is already lexically normal.
bool sameFolder(const std::filesystem::path& a, const std::filesystem::path& normalB) {
  // Tables are opened as folder / name, so the spelling nearly always matches; stat only when not.
  if (a.empty()) return sameFolder(".", normalB);
  if (a.lexically_normal() == normalB) return true;
  const std::filesystem::path& b = normalB;
  std::error_code ec;
  const bool same = std::filesystem::equivalent(a, b, ec);
  return !ec && same;
}

// A descriptor closed with its owner.
struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& o) noexcept : fd(std::exchange(o.fd, -1)) {}
  Fd& operator=(Fd&& o) noexcept {
    std::swap(fd, o.fd);
    return *this;
  }
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// A name a journal may use: an entry of the folder itself, never a path leading elsewhere.
bool plainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == name.npos &&
         name.find('\0') == name.npos;
}

// `name` for a message, control bytes escaped.
std::string shown(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20) {
      out += "\\x";
      out += "0123456789abcdef"[(c >> 4) & 0xF];
      out += "0123456789abcdef"[c & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Opens entry `name` of the folder open as `dir` for writing, never leaving the folder: a symbolic
// link is followed only to another plain entry of the folder that is no link itself (folders
// shared with FoxPro may hold lower-case links to their files). NotFound when there is no such
// entry; Corruption for a link leading elsewhere or anything but a plain file.
Result<Fd> openEntry(int dir, const std::string& name) {
  const int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  Fd f(::openat(dir, name.c_str(), flags));
  if (f.fd < 0 && errno == ELOOP) {
    char target[4096];
    const ssize_t n = ::readlinkat(dir, name.c_str(), target, sizeof target);
    if (n < 0) return Status::FromErrno("read the link", errno);
    const std::string_view to(target, static_cast<size_t>(n));
    if (static_cast<size_t>(n) == sizeof target || !plainName(to))
      return Status::Corruption("a symbolic link leading out of the data folder");
    f = Fd(::openat(dir, std::string(to).c_str(), flags));
    if (f.fd < 0 && errno == ELOOP) return Status::Corruption("a symbolic link to another link");
  }
  if (f.fd < 0) {
    if (errno == ENOENT) return Status::NotFound("no such file");
    return Status::FromErrno("open", errno);
  }
  struct stat st;
  if (::fstat(f.fd, &st) != 0) return Status::FromErrno("stat", errno);
  if (!S_ISREG(st.st_mode)) return Status::Corruption("not a plain file");
  return f;
}

Status writeAll(int fd, const char* p, size_t n, uint64_t offset) {
  for (size_t done = 0; done < n;) {
    const ssize_t w = ::pwrite(fd, p + done, n - done, static_cast<off_t>(offset + done));
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return Status::FromErrno("write", errno);
    done += static_cast<size_t>(w);
  }
  return Status::OK();
}

// Undoes the journal read from `fd` over the files of `folder`: images in reverse order, then
// every recorded size, then files the save made are removed, then (sync) the rest synced.
// Anyone who may write the folder may have made the journal, so it is trusted with that folder
// and nothing else (8): every name is checked and every file opened before a byte is put back.
// `limit`: the journal's bytes past it are none of the save's (a kept journal's room).
Status undo(const std::filesystem::path& folder, int fd, const std::string& journalName,
            bool sync, uint64_t limit = ~uint64_t{0}) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return Status::FromErrno("size of " + journalName, errno);
  std::string bytes(static_cast<size_t>(std::min<uint64_t>(st.st_size, limit)), '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t r = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return Status::FromErrno("read " + journalName, errno);
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  bytes.resize(done);
  // A torn header: the journal was never synced nor followed by a write (7), nothing to undo.
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0 ||
      le32(bytes.data() + kHeaderCrcOffset) != crc32(bytes.data(), kHeaderCrcOffset))
    return Status::OK();
  const uint32_t version = le32(bytes.data() + 8);
  if (version != kVersion && version != kVersionUnstamped)
    return Status::NotSupported(journalName + ": journal format version " +
                                std::to_string(version));
  // An earlier save's records after this one's fail their CRC under this stamp (4).
  const uint32_t stamp =
      version == kVersionUnstamped ? 0 : le32(bytes.data() + kHeaderStampOffset);

  struct FileEntry {
    std::string name;
    bool created = false;
    bool sized = false;
    bool imaged = false;
    uint64_t size = 0;
    Fd file;
  };
  struct Image {
    uint32_t id;
    uint64_t offset;
    size_t at, length;
  };
  std::map<uint32_t, FileEntry> files;
  std::vector<Image> images;
  for (size_t at = kHeaderSize; at + kRecordHead + kRecordTail <= bytes.size();) {
    const uint32_t n = le32(bytes.data() + at);
    if (n > bytes.size() - at - kRecordHead - kRecordTail) break;  // (4)
    const size_t end = at + kRecordHead + n;
    if ((le32(bytes.data() + end) ^ stamp) != crc32(bytes.data() + at, end - at)) break;  // (4)
    const uint8_t type = static_cast<uint8_t>(bytes[at + 4]);
    const char* p = bytes.data() + at + kRecordHead;
    if (n < 4) break;
    const uint32_t id = le32(p);
    if (type == kRecFile && n >= 5) {
      files[id].name.assign(p + 5, n - 5);
      files[id].created = p[4] != 0;
    } else if (type == kRecSize && n == 12 && files.count(id)) {
      files[id].sized = true;
      files[id].size = le64(p + 4);
    } else if (type == kRecImage && n >= 12 && files.count(id)) {
      files[id].imaged = true;
      images.push_back({id, le64(p + 4), at + kRecordHead + 12, n - 12});
    } else {
      return Status::Corruption(journalName + ": record of type " + std::to_string(type) +
                                " at offset " + std::to_string(at) + " is not understood");
    }
    at = end + kRecordTail;
  }

  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.fd < 0) return Status::FromErrno("open folder " + folder.string(), errno);
  for (auto& [id, e] : files) {
    if (!plainName(e.name))
      return Status::Corruption(journalName + " names " + shown(e.name) +
                                ", which is not a file of the data folder; nothing was undone");
    if (e.created || (!e.sized && !e.imaged)) continue;
    auto f = openEntry(dir.fd, e.name);
    if (!f.ok()) {
      const std::string why = journalName + " cannot put back " + shown(e.name) + ": " +
                              f.status().message() + "; nothing was undone";
      return f.status().code() == Code::kIOError ? Status::IOError(why) : Status::Corruption(why);
    }
    e.file = std::move(*f);
  }
  for (auto it = images.rbegin(); it != images.rend(); ++it) {
    FileEntry& e = files[it->id];
    if (e.created) continue;  // removed below
    Status w = writeAll(e.file.fd, bytes.data() + it->at, it->length, it->offset);
    if (!w.ok()) return Status::IOError(journalName + ": put back " + e.name + ": " + w.message());
  }
  for (auto& [id, e] : files) {
    if (e.created) {
      if (::unlinkat(dir.fd, e.name.c_str(), 0) != 0 && errno != ENOENT)
        return Status::FromErrno(journalName + ": remove " + e.name, errno);
      continue;
    }
    if (e.file.fd < 0) continue;
    if (e.sized && ::ftruncate(e.file.fd, static_cast<off_t>(e.size)) != 0)
      return Status::FromErrno(journalName + ": cut " + e.name + " back", errno);
    if (sync) {
      Status synced = syncFd(e.file.fd, e.name);
      if (!synced.ok()) return Status::IOError(journalName + ": " + synced.message());
    }
  }
  return Status::OK();
}

// Undoes every dead journal in `folder` (recoverJournals); *held gets the names of those a live
// save holds, when given.
Status recoverFolder(const std::filesystem::path& folder, std::vector<std::string>* held);

// True when the journal at `path`, read only, is held by a live save (*held then set) or has no
// whole header, so it protected no write (7).
bool idleOrHeld(const std::filesystem::path& path, bool* held) {
  Fd f(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st;
  if (f.fd < 0 || ::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_len = 1;
  if (::fcntl(f.fd, F_OFD_GETLK, &fl) != 0) return false;
  if (fl.l_type != F_UNLCK) {
    *held = true;
    return true;
  }
  char h[kHeaderSize];
  const ssize_t n = ::pread(f.fd, h, sizeof h, 0);
  return n >= 0 &&
         (static_cast<size_t>(n) < kHeaderSize || std::memcmp(h, kMagic, sizeof kMagic) != 0 ||
          le32(h + kHeaderCrcOffset) != crc32(h, kHeaderCrcOffset));
}

// Undoes and removes the journal at `path` when no live save holds it. *undone says whether it
// was one to undo, *held whether a live save holds it.
Status recoverOne(const std::filesystem::path& path, bool* undone, bool* held) {
  *undone = *held = false;
  int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    const int err = errno;
    // A user who may only read: a live save, or a dead one that protected nothing, is no reason
    // to refuse; anything else cannot be undone by this user.
    if (idleOrHeld(path, held)) return Status::OK();
    return Status::FromErrno("open " + path.string(), err);
  }
  if (fd < 0) {
    if (errno == ENOENT) return Status::OK();  // another process finished it
    if (errno == ELOOP)
      return Status::Corruption(path.string() + ": a journal that is a symbolic link; not undone");
    return Status::FromErrno("open " + path.string(), errno);
  }
  struct stat byFd;
  if (::fstat(fd, &byFd) != 0 || !S_ISREG(byFd.st_mode)) {
    ::close(fd);
    return Status::Corruption(path.string() + ": a journal that is not a plain file; not undone");
  }
  if (lockByte0(fd, F_WRLCK) != 0) {
    const int err = errno;
    ::close(fd);
    *held = err == EAGAIN || err == EACCES;
    if (*held) return Status::OK();  // a live save (6)
    return Status::FromErrno("lock " + path.string(), err);
  }
  // Another process may have undone and removed it between our listing and our lock.
  struct stat byPath;
  if (::lstat(path.c_str(), &byPath) != 0 || byPath.st_ino != byFd.st_ino ||
      byPath.st_dev != byFd.st_dev) {
    ::close(fd);
    return Status::OK();
  }
  Status st;
  if (endsWith(path.filename().string(), kExtension)) {
    st = undo(path.parent_path(), fd, path.filename().string(), true);
    *undone = true;
  } else if (byFd.st_mtime + kNewFileAge > ::time(nullptr)) {
    // A ".fwj-new" of an older build, which locks it only after making it: one this young may
    // belong to a save still beginning (7). Its rename to ".fwj" will show in a FolderWatch.
    ::close(fd);
    return Status::OK();
  }
  if (st.ok() && ::unlink(path.c_str()) != 0 && errno != ENOENT)
    st = Status::FromErrno("remove " + path.string(), errno);
  ::close(fd);
  return st;
}

}  // namespace

uint64_t rollbackEpoch() { return g_epoch; }

void setSaveStepInjector(SaveStepInjector* steps) { g_steps = steps; }

namespace {

// What a File's path is to a save's folder, worked out once per spelling while saves stay on one
// folder: building normal paths cost more than the rest of a row's save bookkeeping.
struct PathFacts {
  bool inFolder = false;
  std::string key;   // the normal path: Files of one file share their record of it
  std::string name;  // the file's name in the folder, as the journal records it
};
struct PathFactsCache {
  std::string spelling;          // of the folder, as the last save was given it
  std::filesystem::path folder;  // lexically normal
  std::unordered_map<std::string, PathFacts> byPath;
};
PathFactsCache g_facts;

// Only answers the spelling decides are kept: one decided by the file system (a link, another
// spelling of the folder) is asked again, as the folder may have changed since.
const PathFacts& factsOf(const std::filesystem::path& path,
                         const std::filesystem::path& normalFolder, PathFacts* scratch) {
  auto it = g_facts.byPath.find(path.native());
  if (it != g_facts.byPath.end()) return it->second;
  PathFacts f;
  const std::filesystem::path dir = path.parent_path();
  const bool spelt =
      (dir.empty() ? std::filesystem::path(".") : dir).lexically_normal() == normalFolder;
  f.inFolder = spelt || sameFolder(dir, normalFolder);
  if (f.inFolder) {
    f.key = path.lexically_normal().string();
    f.name = path.filename().string();
  }
  if (!spelt) {
    *scratch = std::move(f);
    return *scratch;
  }
  if (g_facts.byPath.size() >= 4096) g_facts.byPath.clear();  // a bound, never reached in use
  return g_facts.byPath.emplace(path.native(), std::move(f)).first->second;
}

}  // namespace

// What the save knows of one file of the folder, by path (several Files may share it).
struct Journal::Tracked {
  uint32_t id = 0;
  std::string name;       // in the folder
  bool declared = false;  // kRecFile written
  bool sized = false;     // kRecSize written: the size before the save is known
  uint64_t sizeBefore = 0;
  std::map<uint64_t, uint64_t> imaged;  // start -> end, disjoint and not touching (3)
  uint64_t sizeSeen = 0;                // the file was at least this long (files only grow in use)
  bool sizeExact = false;               // ... and exactly this long, as its writer read under lock
  bool made = false;                    // the save made it
  // To sync at commit: a live File of it, or once that closed, the descriptor taken from it.
  const File* syncVia = nullptr;
  int syncFd = -1;
};

// What the save knows of one File object.
struct Journal::Seen {
  bool inFolder = false;
  Tracked* tracked = nullptr;
  bool keeps = false;  // the save keeps locks taken through it
  bool ranked = false;
  LockRank rank;  // once ranked
};

Journal::Journal(std::filesystem::path folder, const JournalOptions& options)
    : folder_(std::move(folder)), options_(options) {
  pending_.swap(g_recordsBuffer);
  pending_.clear();
  if (folder_.native() != g_facts.spelling) {
    normalFolder_ = folder_.lexically_normal();
    if (g_facts.folder != normalFolder_) {
      g_facts.byPath.clear();
      g_facts.folder = normalFolder_;
    }
    g_facts.spelling = folder_.native();
  }
  normalFolder_ = g_facts.folder;
}

Journal::~Journal() {
  if (isOpen()) (void)rollback();
}

Journal* Journal::active() { return g_journal; }

Result<std::unique_ptr<Journal>> Journal::begin(const std::filesystem::path& folder,
                                                const JournalOptions& options) {
  if (g_journal) return Status::InvalidArgument(folder.string() + ": a save is already under way");
  FolderWatch& watch = FolderWatch::instance();
  const bool quiet = watch.unchanged(folder);
  std::vector<std::string> held;
  if (!quiet) {
    watch.beforeListing(folder);
    Status st = recoverFolder(folder, &held);
    if (!st.ok()) {
      watch.forget();
      return st;
    }
    watch.listed(held);
  }
  std::unique_ptr<Journal> j(new Journal(folder, options));
  if (options.sync) {
    // (5): what must be on disk before this save's first write. A listing may have removed dead
    // journals just now; the watch tells of those others removed since.
    const std::string own = "~txn-" + std::to_string(processId()) + "-";
    for (const std::string& name : quiet ? watch.live() : held)
      if (!name.starts_with(own)) j->others_.push_back(name);
    j->folderDue_ = !quiet || watch.journalsMayHaveGone();
  }
  DBF_RETURN_IF_ERROR(j->openFile(quiet));
  g_journal = j.get();
  setActiveTransaction(j.get());
  return j;
}

namespace {

std::array<char, kHeaderSize> journalHeader(pid_t pid, uint64_t stamp) {
  std::string h(kMagic, sizeof kMagic);
  putLe32(&h, kVersion);
  putLe32(&h, static_cast<uint32_t>(pid));
  putLe64(&h, stamp);
  putLe32(&h, crc32(h.data(), h.size()));
  putLe32(&h, 0);
  std::array<char, kHeaderSize> out;
  std::memcpy(out.data(), h.data(), kHeaderSize);
  return out;
}

// Writes the parts in order from `offset`, resuming after short writes.
Status writeParts(int fd, iovec* parts, int count, uint64_t offset) {
  while (count > 0) {
    const ssize_t w = ::pwritev(fd, parts, count, static_cast<off_t>(offset));
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return Status::FromErrno("write", errno);
    if (w == 0) return Status::IOError("write: no byte written");
    offset += static_cast<uint64_t>(w);
    size_t left = static_cast<size_t>(w);
    while (count > 0 && left >= parts->iov_len) {
      left -= parts->iov_len;
      ++parts;
      --count;
    }
    if (count > 0) {
      parts->iov_base = static_cast<char*>(parts->iov_base) + left;
      parts->iov_len -= left;
    }
  }
  return Status::OK();
}

// A stamp no earlier save of this process used; the start varies between runs, though a new
// process also makes a new file.
uint64_t nextStamp() {
  static uint64_t last = (static_cast<uint64_t>(::time(nullptr)) << 24) ^
                         (static_cast<uint64_t>(processId()) << 44);
  return ++last;
}

// Room made in a new journal, as zeros, for a usual save's records (9).
constexpr uint64_t kJournalRoom = 64 << 10;
// A kept journal a long save grew past this is cut back to the room at its end.
constexpr uint64_t kJournalKeepLimit = 4 << 20;

}  // namespace

Status Journal::openFile(bool quiet) {
  // A forked child has its own id: it must not take its parent's journal names.
  const pid_t pid = processId();
  const uint64_t mark = FolderWatch::instance().ownChanges();
  if (g_spare.fd >= 0 && g_spare.pid == pid && g_spare.folder == normalFolder_) {
    // Its name must still lead to it, or a dead save's journal would not be where recovery looks.
    // The folder's watch, when it just found the folder unchanged and saw no name of ours made,
    // removed or moved since that was last asked, answers for it.
    struct stat byPath;
    if (!(quiet && g_spare.watchMark == mark) &&
        (::lstat(g_spare.path.c_str(), &byPath) != 0 || byPath.st_ino != g_spare.inode ||
         byPath.st_dev != g_spare.device)) {
      g_spare.pid = 0;  // removed or replaced by someone else: only closed, never removed
      g_spare.drop();
    } else {
      // Still locked by us since the last save: its header goes out with the first records.
      path_ = g_spare.path;
      fd_ = std::exchange(g_spare.fd, -1);
      device_ = g_spare.device;
      inode_ = g_spare.inode;
      watchMark_ = mark;
      named_ = g_spare.named;
      end_ = 0;
      stamp_ = nextStamp();
      tag_ = ++g_saveTag;
      dirty_ = touched_ = tried_ = false;
      return Status::OK();
    }
  }
  if (g_spare.fd >= 0 && (g_spare.folder != normalFolder_ || g_spare.pid != pid)) g_spare.drop();
  // (7): another process's recovery may open the new file before we lock it, find no header and
  // remove it; once we hold the lock it can no longer, so the name is checked then, and a lost
  // race starts over under the next name.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string stem = "~txn-" + std::to_string(pid) + "-" + std::to_string(++g_sequence);
    const std::filesystem::path path = folder_ / (stem + kExtension);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) continue;  // left by a dead process of the same id
    if (fd < 0) return Status::FromErrno("create journal " + path.string(), errno);
    if (lockByte0(fd, F_WRLCK) != 0) {
      const int err = errno;
      ::close(fd);
      if (err == EAGAIN || err == EACCES) continue;  // a recovery holds it and will remove it
      return Status::FromErrno("lock " + path.string(), err);
    }
    struct stat byPath, byFd;
    if (::lstat(path.c_str(), &byPath) != 0 || ::fstat(fd, &byFd) != 0 ||
        byPath.st_ino != byFd.st_ino || byPath.st_dev != byFd.st_dev) {
      ::close(fd);  // removed by a recovery before our lock
      continue;
    }
    // The room, written: no header, so it protects nothing yet (7). Without it (a full disk) the
    // journal only grows as it is written.
    const std::string zeros(kJournalRoom, '\0');
    if (writeAll(fd, zeros.data(), zeros.size(), 0).ok() && options_.sync)
      (void)::fdatasync(fd);  // its blocks on disk before any save's sync waits on them
    path_ = path;
    fd_ = fd;
    device_ = byFd.st_dev;
    inode_ = byFd.st_ino;
    watchMark_ = ~uint64_t{0};  // its making shows in the watch; the next save asks the name
    named_ = false;
    end_ = 0;
    stamp_ = nextStamp();
    tag_ = ++g_saveTag;
    dirty_ = touched_ = tried_ = false;
    return Status::OK();
  }
  return Status::IOError("create journal in " + folder_.string() +
                         ": every name tried was taken or removed at once");
}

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

Status Journal::commit() {
  if (!isOpen()) return Status::InvalidArgument(path_.filename().string() + ": save has ended");
  Status st;
  if (options_.sync) {
    // Every record went out synced before its write (flush); records announced for writes that
    // never came protect nothing.
    if (dirty_) st = syncFd(fd_, path_.filename().string());
    // Where a write over a file's own blocks changes no block map, those files are only written
    // out, and the sync of a file the save grew or cut (or of the last of them) ends with the one
    // wait for the disk's cache that puts them all on disk.
    const bool inPlaceFs = overwritesInPlace(folder_);
    std::vector<std::pair<int, const std::string*>> inPlace, resized;
    bool made = false;
    for (const auto& [name, t] : tracked_) {
      const int fd = t->syncFd >= 0 ? t->syncFd : t->syncVia ? t->syncVia->descriptor() : -1;
      made = made || t->made;
      if (fd < 0) continue;
      if (inPlaceFs && !t->sized && noHoles(fd))
        inPlace.emplace_back(fd, &name);
      else
        resized.emplace_back(fd, &name);
    }
    if (resized.empty() && !inPlace.empty()) {
      resized.push_back(inPlace.back());
      inPlace.pop_back();
    }
    // Every file's writes started at once, so the disk takes them together rather than one
    // file's after another's wait; the waits below report any failure.
    if (st.ok())
      for (const auto* group : {&inPlace, &resized})
        for (const auto& [fd, name] : *group) (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    for (size_t i = 0; st.ok() && i < inPlace.size(); ++i) st = writeOut(inPlace[i].first, *inPlace[i].second);
    for (size_t i = 0; st.ok() && i < resized.size(); ++i) st = syncFd(resized[i].first, *resized[i].second);
    // A file the save made is in the folder only once the folder is on disk.
    if (st.ok() && made) st = syncDirectory(folder_);
  }
  if (!st.ok()) {
    Status rb = rollback();
    return rb.ok() ? st : Status(Status::IOError(st.message() + "; " + rb.message()));
  }
  // (5): the files are on disk; with its header wiped the journal protects nothing and the save
  // stands. The wipe needs no sync of its own.
  st = end();
  finish();
  return st;
}

Status Journal::commitAndContinue() {
  DBF_RETURN_IF_ERROR(commit());
  DBF_RETURN_IF_ERROR(openFile(false));
  if (options_.sync) {
    // As begin() does, from what the watch saw meanwhile.
    FolderWatch& watch = FolderWatch::instance();
    const bool quiet = watch.unchanged(folder_);
    const std::string own = "~txn-" + std::to_string(processId()) + "-";
    others_.clear();
    for (const std::string& name : watch.live())
      if (!name.starts_with(own)) others_.push_back(name);
    folderDue_ = !quiet || watch.journalsMayHaveGone();
  }
  g_journal = this;
  setActiveTransaction(this);
  return Status::OK();
}

Status Journal::rollback() {
  if (!isOpen()) return Status::InvalidArgument(path_.filename().string() + ": save has ended");
  // The restoring writes must not be journaled themselves.
  setActiveTransaction(nullptr);
  Status st = undo(folder_, fd_, path_.filename().string(), options_.sync, end_);
  if (st.ok()) {
    st = end();
  } else {
    FolderWatch::instance().forget();  // left behind, for recovery to finish
  }
  // A save refused before its first write changed no byte: the caches still hold.
  if (touched_) {
    ++g_epoch;
    Table::reloadAfterRollback(folder_);
  }
  finish();
  return st;
}

Status Journal::end() {
  // The journal is wiped and kept for the next save (g_spare); wiped, it protects nothing, as if
  // removed. Once wiped, it is kept even if removing a file made before failed: recovery of this
  // process finds no header. Records past the header stay: the next save's stamp disowns them.
  pending_.clear();
  static constexpr char kWiped[kHeaderSize] = {};
  if ((end_ == 0 && !tried_) ||
      (step("wipe", path_.filename().string()).ok() &&
       writeAll(fd_, kWiped, sizeof kWiped, 0).ok())) {
    keep_ = true;
    // A long save's growth is let go of; the cut needs no sync, as the wipe needs none.
    if (end_ > kJournalKeepLimit) (void)::ftruncate(fd_, static_cast<off_t>(kJournalRoom));
    return Status::OK();
  }
  if (::unlink(path_.c_str()) != 0) {
    FolderWatch::instance().forget();  // left behind, for recovery
    return Status::FromErrno("remove " + path_.string(), errno);
  }
  return Status::OK();
}

void Journal::finish() {
  if (g_journal == this) {
    g_journal = nullptr;
    setActiveTransaction(nullptr);
  }
  // Closing the journal lets go of its lock (6): a journal left behind by a failed undo is now
  // one for recovery to finish. One emptied by end() stays locked for the next save.
  if (fd_ >= 0 && keep_) {
    g_spare.drop();
    g_spare.folder = normalFolder_;
    g_spare.path = path_;
    g_spare.fd = fd_;
    g_spare.pid = processId();
    g_spare.device = device_;
    g_spare.inode = inode_;
    g_spare.watchMark = watchMark_;
    g_spare.named = named_;
  } else if (fd_ >= 0) {
    ::close(fd_);
  }
  keep_ = false;
  fd_ = -1;
  pending_.clear();
  if (pending_.capacity() <= kKeptBufferBytes) pending_.swap(g_recordsBuffer);
  // Lowest offset first: the kernel keeps a descriptor's locks in offset order and walks them from
  // the lowest to the one released, so releasing a save's scattered record locks in any other
  // order costs steps growing with the square of their number.
  std::sort(kept_.begin(), kept_.end(),
            [](const Kept& a, const Kept& b) { return a.offset < b.offset; });
  struct flock fl;
  for (const Kept& k : kept_) {
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(k.offset);
    fl.l_len = static_cast<off_t>(k.length);
    const int fd = k.fd >= 0 ? k.fd : k.file->descriptor();
    (void)::fcntl(fd, F_OFD_SETLK, &fl);  // a failing unlock leaves nothing to undo
  }
  kept_.clear();
  keptBytes_.clear();
  keptWide_ = 0;
  locks_.clear();
  for (int fd : adopted_) ::close(fd);
  adopted_.clear();
  seen_.clear();
  tracked_.clear();
  nextId_ = 1;
}

Status recoverJournals(const std::filesystem::path& folder) {
  return recoverFolder(folder, nullptr);
}

namespace {

Status recoverFolder(const std::filesystem::path& folder, std::vector<std::string>* held) {
  // Runs at the start of saves: the folder read straight into a buffer on the stack, fewer calls
  // and no allocation, as against opendir or a directory_iterator.
  std::vector<std::filesystem::path> found;
  std::vector<std::string> replacements;  // table_replace.h
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return Status::FromErrno("list " + folder.string(), errno);
  alignas(dirent64) char buf[8192];
  for (;;) {
    const ssize_t n = ::getdents64(dir, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(dir);
      return Status::FromErrno("list " + folder.string(), err);
    }
    if (n == 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buf + at);
      const std::string_view name(entry->d_name);
      if (endsWith(name, kExtension) || endsWith(name, kNewExtension))
        found.push_back(folder / name);
      else if (isReplacementName(name))
        replacements.emplace_back(name);
      at += entry->d_reclen;
    }
  }
  ::close(dir);
  // A pack or index rebuild a dead process left is finished first: it ran outside any save, and
  // the journals name the files it renamed by their names.
  Status first;
  if (!replacements.empty()) first = finishReplacements(folder, replacements);
  if (found.empty()) return first;
  // Newest first, as undo runs backwards in time (two dead saves overlap only if they ran at
  // once, and their locks kept them to different bytes). Each time is read once: live saves
  // write their journals meanwhile, and a sort whose order changes under it runs out of bounds.
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> byTime;
  byTime.reserve(found.size());
  for (auto& path : found) {
    std::error_code ec;
    byTime.emplace_back(std::filesystem::last_write_time(path, ec), std::move(path));
  }
  std::sort(byTime.begin(), byTime.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  bool any = false;
  for (const auto& [time, path] : byTime) {
    bool undone = false, live = false;
    Status st = recoverOne(path, &undone, &live);
    any = any || undone;
    if (live && held) held->push_back(path.filename().string());
    if (!st.ok() && first.ok()) first = st;
  }
  if (any) {
    ++g_epoch;
    Table::reloadAfterRollback(folder);
  }
  return first;
}

}  // namespace

}  // namespace dbf
