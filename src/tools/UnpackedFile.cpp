#include "tools/UnpackedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace tools {

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kWriteBackStep = uint64_t{16} << 20;

// Writes `n` bytes at `at`, whole: 0 or an errno value.
int writeAll(int fd, const char* p, size_t n, uint64_t at) {
  while (n > 0) {
    const ssize_t w = ::pwrite(fd, p, n, off_t(at));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return w < 0 ? errno : ENOSPC;
    p += w;
    n -= size_t(w);
    at += uint64_t(w);
  }
  return 0;
}

}  // namespace

UnpackedFile::~UnpackedFile() {
  if (fd_ >= 0) ::close(fd_);
}

int UnpackedFile::create(const fs::path& path, mode_t mode) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd_ < 0) return errno;
  if (::fchmod(fd_, mode) != 0) return errno;
  const int flags = ::fcntl(fd_, F_GETFL);
  direct_ = buf_ && flags >= 0 && ::fcntl(fd_, F_SETFL, flags | O_DIRECT) == 0;
  return 0;
}

int UnpackedFile::write(const char* p, size_t n) {
  if (faults_.write) {
    if (const int err = faults_.write(name_, n)) return err;
  }
  if (!direct_) return writeCached(p, n);
  while (n > 0) {
    const size_t take = std::min(n, bufSize_ - filled_);
    std::memcpy(buf_ + filled_, p, take);
    filled_ += take;
    p += take;
    n -= take;
    if (filled_ == bufSize_) {
      if (const int err = writeAll(fd_, buf_, filled_, written_)) return err;
      written_ += filled_;
      filled_ = 0;
      if (written_ - started_ >= kWriteBackStep) {
        if (::fdatasync(fd_) != 0) return errno;
        started_ = written_;
      }
    }
  }
  return 0;
}

int UnpackedFile::finish(time_t mtime) {
  if (direct_ && filled_ > 0) {
    // Direct writes are of whole blocks: the last one is padded, and the file cut after it.
    const size_t whole = (filled_ + kDirectBlock - 1) / kDirectBlock * kDirectBlock;
    std::memset(buf_ + filled_, 0, whole - filled_);
    if (const int err = writeAll(fd_, buf_, whole, written_)) return err;
    written_ += filled_;
    if (whole != filled_ && ::ftruncate(fd_, off_t(written_)) != 0) return errno;
    filled_ = 0;
  }
  if (mtime > 0) {
    const timespec times[2] = {{0, UTIME_OMIT}, {mtime, 0}};
    ::futimens(fd_, times);
  }
  if (::fsync(fd_) != 0) return errno;
  const int fd = std::exchange(fd_, -1);
  return ::close(fd) == 0 ? 0 : errno;
}

int UnpackedFile::writeCached(const char* p, size_t n) {
  if (const int err = writeAll(fd_, p, n, written_)) return err;
  written_ += n;
  if (written_ - started_ >= kWriteBackStep) {
    if (started_ > waited_ &&
        ::sync_file_range(fd_, off_t(waited_), off_t(started_ - waited_),
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                              SYNC_FILE_RANGE_WAIT_AFTER) != 0 &&
        errno == EIO)
      return EIO;
    ::sync_file_range(fd_, off_t(started_), off_t(written_ - started_), SYNC_FILE_RANGE_WRITE);
    waited_ = started_;
    started_ = written_;
  }
  return 0;
}

int makeFolders(const fs::path& root, std::string_view name, mode_t mode,
                std::vector<fs::path>* made) {
  fs::path at = root;
  for (size_t slash; (slash = name.find('/')) != std::string_view::npos;) {
    at /= std::string(name.substr(0, slash));
    name.remove_prefix(slash + 1);
    if (::mkdir(at.c_str(), 0700) == 0) {
      made->push_back(at);
      if (::chmod(at.c_str(), mode) != 0) return errno;
    } else if (errno != EEXIST) {
      return errno;
    } else {
      // Only folders this run made can be there: nothing else was unpacked.
      struct stat st {};
      if (::lstat(at.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return EEXIST;
    }
  }
  return 0;
}

int syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  // Some file systems cannot sync a folder and say so with EINVAL.
  const int err = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  ::close(fd);
  return err;
}

}  // namespace tools
