#include "dbf/file.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <unordered_map>

namespace dbf {
namespace {

std::atomic<pid_t> g_pid{0};

// One GUI thread runs saves; the pointer is only read and written on it.
TransactionHook* g_active = nullptr;
FaultInjector* g_faults = nullptr;

// Every open File by inode, to tell a lock this process holds through another descriptor.
std::unordered_multimap<uint64_t, const File*>& openFiles() {
  static std::unordered_multimap<uint64_t, const File*> files;
  return files;
}

bool overlaps(const std::pair<uint64_t, uint64_t>& r, uint64_t offset, uint64_t length) {
  return r.first < offset + length && offset < r.first + r.second;
}

}  // namespace

void setActiveTransaction(TransactionHook* hook) { g_active = hook; }
void setFaultInjector(FaultInjector* faults) { g_faults = faults; }
TransactionHook* activeTransaction() { return g_active; }

File::File(std::filesystem::path path, int fd, bool writable)
    : path_(std::move(path)), fd_(fd), writable_(writable), owner_(processId()) {
  struct stat st;
  if (::fstat(fd_, &st) == 0) identity_ = {uint64_t(st.st_dev), uint64_t(st.st_ino)};
  openFiles().emplace(identity_.inode, this);
}

File::~File() {
  auto [from, to] = openFiles().equal_range(identity_.inode);
  for (auto it = from; it != to; ++it)
    if (it->second == this) {
      openFiles().erase(it);
      break;
    }
  if (g_active && g_active->fileClosing(*this)) fd_ = -1;
  if (fd_ >= 0) ::close(fd_);
}

Result<std::unique_ptr<File>> File::open(const std::filesystem::path& path, OpenMode mode) {
  bool rw = mode != OpenMode::kReadOnly;
  int fd = ::open(path.c_str(), (rw ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd < 0 && mode == OpenMode::kReadWriteIfAllowed &&
      (errno == EACCES || errno == EPERM || errno == EROFS)) {
    rw = false;
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) {
    int err = errno;
    if (err == ENOENT) return Status::NotFound(path.string() + ": no such file");
    return Status::FromErrno("cannot open " + path.string(), err);
  }
  return std::unique_ptr<File>(new File(path, fd, rw));
}

Result<std::unique_ptr<File>> File::create(const std::filesystem::path& path) {
  if (g_active) DBF_RETURN_IF_ERROR(g_active->beforeCreate(path));
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    int err = errno;
    if (err == EEXIST) return Status::InvalidArgument(path.string() + ": file already exists");
    return Status::FromErrno("cannot create " + path.string(), err);
  }
  return std::unique_ptr<File>(new File(path, fd, true));
}

pid_t processId() {
  pid_t pid = g_pid.load(std::memory_order_relaxed);
  if (pid == 0) {
    [[maybe_unused]] static const int forget =
        ::pthread_atfork(nullptr, nullptr, [] { g_pid.store(0, std::memory_order_relaxed); });
    pid = ::getpid();
    g_pid.store(pid, std::memory_order_relaxed);
  }
  return pid;
}

Status File::read(uint64_t offset, void* buf, size_t n, size_t* got) const {
  size_t done = 0;
  auto* p = static_cast<char*>(buf);
  while (done < n) {
    ssize_t r = ::pread(fd_, p + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return Status::FromErrno("read " + name() + " at offset " + std::to_string(offset + done),
                               errno);
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  *got = done;
  return Status::OK();
}

Status File::readOnce(uint64_t offset, void* buf, size_t n, size_t* got) const {
  for (;;) {
    const ssize_t r = ::pread(fd_, buf, n, static_cast<off_t>(offset));
    if (r >= 0) {
      *got = static_cast<size_t>(r);
      return Status::OK();
    }
    if (errno != EINTR)
      return Status::FromErrno("read " + name() + " at offset " + std::to_string(offset), errno);
  }
}

Status File::readExact(uint64_t offset, void* buf, size_t n) const {
  size_t got = 0;
  DBF_RETURN_IF_ERROR(read(offset, buf, n, &got));
  if (got != n)
    return Status::Corruption(name() + ": file ends at offset " + std::to_string(offset + got) +
                              " inside a " + std::to_string(n) + "-byte read at offset " +
                              std::to_string(offset));
  return Status::OK();
}

Status File::write(uint64_t offset, const void* buf, size_t n) {
  if (!writable_) return Status::InvalidArgument(name() + ": opened read-only");
  if (WriteHook* h = hook_ ? hook_ : g_active)
    DBF_RETURN_IF_ERROR(h->beforeWrite(*this, offset, n));
  return writeBytes(offset, buf, n);
}

Status File::writeRuns(const std::vector<Run>& runs) {
  DBF_RETURN_IF_ERROR(tellHook(runs, false, kUnknownSize));
  for (const Run& r : runs) DBF_RETURN_IF_ERROR(writeBytes(r.offset, r.data, r.size));
  return Status::OK();
}

Status File::announceWrites(const std::vector<Run>& runs, uint64_t sizeNow) {
  return tellHook(runs, true, sizeNow);
}

Status File::tellHook(const std::vector<Run>& runs, bool later, uint64_t sizeNow) {
  if (!writable_) return Status::InvalidArgument(name() + ": opened read-only");
  if (WriteHook* h = hook_ ? hook_ : g_active) {
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    std::vector<const void*> befores;
    bool known = false;
    for (const Run& r : runs) {
      ranges.emplace_back(r.offset, r.size);
      befores.push_back(r.before);
      known = known || r.before;
    }
    if (later) return h->beforeLaterWrites(*this, ranges, befores, sizeNow);
    DBF_RETURN_IF_ERROR(known ? h->beforeWritesOver(*this, ranges, befores)
                              : h->beforeWrites(*this, ranges));
  }
  return Status::OK();
}

Status File::overwrite(uint64_t offset, const void* buf, const void* before, size_t n) {
  if (!writable_) return Status::InvalidArgument(name() + ": opened read-only");
  if (WriteHook* h = hook_ ? hook_ : g_active)
    DBF_RETURN_IF_ERROR(h->beforeOverwrite(*this, offset, n, before));
  return writeBytes(offset, buf, n);
}

Status File::writeBytes(uint64_t offset, const void* buf, size_t n) {
  if (g_faults) DBF_RETURN_IF_ERROR(g_faults->beforeChange(*this));
  size_t done = 0;
  const auto* p = static_cast<const char*>(buf);
  while (done < n) {
    ssize_t r = ::pwrite(fd_, p + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return Status::FromErrno("write " + name() + " at offset " + std::to_string(offset + done),
                               errno);
    }
    done += static_cast<size_t>(r);
  }
  return Status::OK();
}

Status File::truncate(uint64_t newSize) {
  if (!writable_) return Status::InvalidArgument(name() + ": opened read-only");
  if (WriteHook* h = hook_ ? hook_ : g_active)
    DBF_RETURN_IF_ERROR(h->beforeTruncate(*this, newSize));
  if (g_faults) DBF_RETURN_IF_ERROR(g_faults->beforeChange(*this));
  while (::ftruncate(fd_, static_cast<off_t>(newSize)) != 0) {
    if (errno != EINTR) return Status::FromErrno("truncate " + name(), errno);
  }
  return Status::OK();
}

Result<uint64_t> File::size() const {
  off_t end = ::lseek(fd_, 0, SEEK_END);
  if (end < 0) return Status::FromErrno("size of " + name(), errno);
  return static_cast<uint64_t>(end);
}

Status File::sync() {
  if (::fdatasync(fd_) != 0) return Status::FromErrno("sync " + name(), errno);
  return Status::OK();
}

Status File::setLock(short type, uint64_t offset, uint64_t length, bool wait) {
  TransactionHook* save = hook_ ? nullptr : g_active;
  const auto range = std::make_pair(offset, length);
  const auto mine = std::find(exclusive_.begin(), exclusive_.end(), range);
  if (save && save->holdsLock(*this, offset, length)) return Status::OK();
  if (type == F_UNLCK && save && mine != exclusive_.end() &&
      save->keepLock(*this, offset, length)) {
    exclusive_.erase(mine);
    return Status::OK();
  }
  if (wait && save) return waitForLock(*save, type, offset, length);
  Status st = rawLock(type, offset, length, false);
  // Outside a save the kernel waits, unless this process holds the lock: nothing would let go.
  if (wait && st.isLocked() && !heldByThisProcess(type, offset, length))
    st = rawLock(type, offset, length, true);
  if (st.ok()) noteLock(type, range);
  if (st.ok() && type == F_UNLCK && save)
    save->lockChanged(*this, offset, TransactionHook::LockChange::kReleased);
  return st;
}

Status File::waitForLock(TransactionHook& save, short type, uint64_t offset, uint64_t length) {
  const auto taken = [&] {
    noteLock(type, {offset, length});
    save.lockChanged(*this, offset,
                     type == F_RDLCK ? TransactionHook::LockChange::kShared
                                     : TransactionHook::LockChange::kExclusive);
    return Status::OK();
  };
  // Poll rather than wait in the kernel, so that a wait another program's lock keeps up ends in
  // Locked and a rollback instead of a frozen window (OFD locks detect no deadlock). The pause
  // stays short: a save holds a lock for a few milliseconds, and a longer pause would let other
  // saves take it again and again before this one looks.
  const bool waits = save.mayWait(*this);
  const auto deadline = std::chrono::steady_clock::now() + save.lockWait();
  auto pause = std::chrono::microseconds(50);
  for (;;) {
    Status st = rawLock(type, offset, length, false);
    if (st.ok()) return taken();
    if (!st.isLocked() || !waits || heldByThisProcess(type, offset, length) ||
        std::chrono::steady_clock::now() >= deadline)
      return st;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(1000));
  }
}

void File::noteLock(short type, std::pair<uint64_t, uint64_t> range) {
  std::erase(exclusive_, range);
  std::erase(shared_, range);
  if (type == F_WRLCK) exclusive_.push_back(range);
  if (type == F_RDLCK) shared_.push_back(range);
}

bool File::heldByThisProcess(short type, uint64_t offset, uint64_t length) const {
  const pid_t me = processId();
  auto [from, to] = openFiles().equal_range(identity_.inode);
  for (auto it = from; it != to; ++it) {
    const File& f = *it->second;
    if (&f == this || f.owner_ != me || !(f.identity_ == identity_)) continue;
    for (const auto& r : f.exclusive_)
      if (overlaps(r, offset, length)) return true;
    if (type == F_WRLCK)
      for (const auto& r : f.shared_)
        if (overlaps(r, offset, length)) return true;
  }
  return false;
}

Status File::rawLock(short type, uint64_t offset, uint64_t length, bool wait) {
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;  // required by OFD locks
  for (;;) {
    if (::fcntl(fd_, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return Status::OK();
    int err = errno;
    if (err == EINTR) continue;
    if (err == EAGAIN || err == EACCES)
      return Status::Locked(name() + ": bytes " + std::to_string(offset) + "+" +
                            std::to_string(length) + " are locked by another user");
    return Status::FromErrno("lock " + name(), err);
  }
}

Status File::tryLock(uint64_t offset, uint64_t length, LockKind kind) {
  return setLock(kind == LockKind::kShared ? F_RDLCK : F_WRLCK, offset, length, false);
}

Status File::lock(uint64_t offset, uint64_t length, LockKind kind) {
  return setLock(kind == LockKind::kShared ? F_RDLCK : F_WRLCK, offset, length, true);
}

Status File::unlock(uint64_t offset, uint64_t length) {
  return setLock(F_UNLCK, offset, length, false);
}

}  // namespace dbf
