#include "common/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace common {

namespace fs = std::filesystem;

namespace {

// Writes reach the file this many bytes at a time.
constexpr qsizetype kBufferBytes = 1 << 16;

std::function<int(WholeFileStep)>& faultHook() {
  static std::function<int(WholeFileStep)> hook;
  return hook;
}

// The errno a test injects at `step`, or 0.
int injected(WholeFileStep step) { return faultHook() ? faultHook()(step) : 0; }

QString text(const fs::path& p) { return QString::fromStdString(p.string()); }

QString errnoText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

int syncFolderOf(const fs::path& file) {
  if (const int err = injected(WholeFileStep::kSyncFolder)) return err;
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int err = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return err;
}

}  // namespace

void setWholeFileFault(std::function<int(WholeFileStep)> fault) { faultHook() = std::move(fault); }

WholeFile::WholeFile(fs::path path) : target_(std::move(path)) {
  std::error_code ec;
  if (fs::is_symlink(target_, ec)) {
    fs::path resolved = fs::canonical(target_, ec);
    if (!ec) target_ = std::move(resolved);
  }
}

WholeFile::~WholeFile() { cancel(); }

bool WholeFile::fail(const QString& what, int err) {
  if (!failed_) {
    reason_ = errnoText(err);
    error_ = QStringLiteral("%1: %2 (%3)").arg(text(target_), what, reason_);
  }
  failed_ = true;
  setErrorString(error_);
  return false;
}

bool WholeFile::open() {
  if (fd_ >= 0 || finished_) return false;
  struct stat old {};
  const bool hadOld = ::stat(target_.c_str(), &old) == 0;
  int err = injected(WholeFileStep::kCreate);
  for (int attempt = 0; !err && fd_ < 0 && attempt < 16; ++attempt) {
    temp_ = target_;
    temp_ += "." + QString::number(QRandomGenerator::global()->generate() % 0xFFFFFF, 36)
                       .rightJustified(5, u'0')
                       .toStdString() +
             ".part";
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) err = errno;
  }
  if (fd_ < 0) {
    temp_.clear();
    return fail(QStringLiteral("cannot be written"), err ? err : EEXIST);
  }
  // The file keeps the permissions it had.
  if (hadOld) (void)::fchmod(fd_, old.st_mode & 07777);  // best effort: the default ones do
  return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool WholeFile::writeOut(const char* data, size_t size) {
  while (size > 0) {
    if (const int err = injected(WholeFileStep::kWrite))
      return fail(QStringLiteral("cannot be written"), err);
    const ssize_t n = ::write(fd_, data, std::min(size, size_t(kBufferBytes)));
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(QStringLiteral("cannot be written"), errno);
    }
    if (n == 0) return fail(QStringLiteral("cannot be written"), EIO);
    data += n;
    size -= size_t(n);
  }
  return true;
}

qint64 WholeFile::writeData(const char* data, qint64 size) {
  if (failed_ || fd_ < 0) return -1;
  buffer_.append(data, size);
  if (buffer_.size() >= kBufferBytes && !flush()) return -1;
  return size;
}

bool WholeFile::flush() {
  if (failed_ || fd_ < 0) return false;
  const bool ok = writeOut(buffer_.constData(), size_t(buffer_.size()));
  buffer_.clear();
  return ok;
}

bool WholeFile::finish() {
  if (finished_) return true;
  if (fd_ < 0 && !failed_) return fail(QStringLiteral("cannot be written"), EBADF);
  bool ok = flush();
  if (ok) {
    int err = injected(WholeFileStep::kSync);
    if (!err && ::fsync(fd_) != 0) err = errno;
    if (err) ok = fail(QStringLiteral("cannot be written to the disk"), err);
  }
  if (fd_ >= 0) {
    int err = injected(WholeFileStep::kClose);
    if (::close(fd_) != 0 && !err) err = errno;
    fd_ = -1;
    if (err && ok) ok = fail(QStringLiteral("cannot be written to the disk"), err);
  }
  QIODevice::close();
  if (!ok) {
    removeTemp();
    return false;
  }
  finished_ = true;
  return true;
}

bool WholeFile::replace() {
  if (!finished_) return finish() && replace();
  if (temp_.empty()) return !failed_;  // put in place already
  int err = injected(WholeFileStep::kRename);
  if (!err && ::rename(temp_.c_str(), target_.c_str()) != 0) err = errno;
  if (err) {
    removeTemp();
    return fail(QStringLiteral("cannot be put in place"), err);
  }
  temp_.clear();
  if (const int folderErr = syncFolderOf(target_))
    return fail(QStringLiteral("was written, but its folder cannot be synced"), folderErr);
  return true;
}

bool WholeFile::commit() { return finish() && replace(); }

void WholeFile::cancel() {
  if (fd_ >= 0) {
    ::close(fd_);  // the file is thrown away, so how its close went does not matter
    fd_ = -1;
  }
  if (isOpen()) QIODevice::close();
  removeTemp();
}

void WholeFile::removeTemp() {
  if (temp_.empty()) return;
  ::unlink(temp_.c_str());  // a file left behind is only litter beside the old one
  temp_.clear();
}

QString writeWholeFile(const fs::path& path, const QByteArray& bytes) {
  WholeFile file(path);
  if (!file.open()) return file.error();
  if (file.write(bytes) != bytes.size() || !file.commit()) return file.error();
  return {};
}

QString putInPlace(const fs::path& written, const fs::path& target) {
  auto failed = [&](const QString& what, int err) {
    ::unlink(written.c_str());  // the failure being returned says more
    return QStringLiteral("%1: %2 (%3)").arg(text(target), what, errnoText(err));
  };
  int err = injected(WholeFileStep::kSync);
  if (!err) {
    const int fd = ::open(written.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      err = errno;
    } else {
      if (::fsync(fd) != 0) err = errno;
      ::close(fd);
    }
  }
  if (err) return failed(QStringLiteral("cannot be written to the disk"), err);
  err = injected(WholeFileStep::kRename);
  if (!err && ::rename(written.c_str(), target.c_str()) != 0) err = errno;
  if (err) return failed(QStringLiteral("cannot be put in place"), err);
  if (const int folderErr = syncFolderOf(target))
    return QStringLiteral("%1: %2 (%3)")
        .arg(text(target), QStringLiteral("was written, but its folder cannot be synced"),
             errnoText(folderErr));
  return {};
}

}  // namespace common
