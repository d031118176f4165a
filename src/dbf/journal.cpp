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
#include "dbf/journal_detail.h"
#include "dbf/journal_format.h"
#include "dbf/table.h"
#include "dbf/table_replace.h"

namespace dbf {

using namespace journal;

namespace {

Journal* g_journal = nullptr;

}  // namespace

namespace journal {

uint64_t g_epoch = 0;

}  // namespace journal

namespace {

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

}  // namespace

namespace journal {

void putLe32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>(v >> (8 * i)));
}
void putLe64(std::string* out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out->push_back(static_cast<char>(v >> (8 * i)));
}

}  // namespace journal

namespace {

SaveStepInjector* g_steps = nullptr;

}  // namespace

namespace journal {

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

}  // namespace journal

namespace {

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

}  // namespace

namespace journal {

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

Status writeAll(int fd, const char* p, size_t n, uint64_t offset) {
  for (size_t done = 0; done < n;) {
    const ssize_t w = ::pwrite(fd, p + done, n - done, static_cast<off_t>(offset + done));
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return Status::FromErrno("write", errno);
    done += static_cast<size_t>(w);
  }
  return Status::OK();
}

}  // namespace journal

uint64_t rollbackEpoch() { return g_epoch; }

void setSaveStepInjector(SaveStepInjector* steps) { g_steps = steps; }

namespace {

struct PathFactsCache {
  std::string spelling;          // of the folder, as the last save was given it
  std::filesystem::path folder;  // lexically normal
  std::unordered_map<std::string, PathFacts> byPath;
};
PathFactsCache g_facts;

}  // namespace

namespace journal {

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

}  // namespace journal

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

namespace journal {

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

}  // namespace journal

namespace {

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

}  // namespace dbf
