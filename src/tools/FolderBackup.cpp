#include "tools/FolderBackup.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>
#include <vector>

#include "data/error.h"
#include "data/table_hold.h"
#include "tools/ArchiveRecord.h"
#include "tools/BackupPlan.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxSameSecond = 999;

const BackupFaults* g_faults = nullptr;

QString systemReason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

QString text(const std::string& bytes) {
  return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

QString archiveName(const QDateTime& started, int n) {
  QString name = QStringLiteral("TQXBackup-") + started.toString(QStringLiteral("yyyyMMdd-HHmmss"));
  if (n > 1) name += u'-' + QString::number(n);
  return name + QStringLiteral(".zip");
}

// Moves `from` to `to` unless `to` exists. EEXIST when it does.
int renameNoReplace(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system that cannot rename without replacing may still link, which never replaces.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

// Holds "<name>.part" for its run, through a descriptor of its own that outlives the writer's:
// a part nobody holds is a dead run's.
class PartHold {
 public:
  PartHold() = default;
  PartHold(const PartHold&) = delete;
  PartHold& operator=(const PartHold&) = delete;
  ~PartHold() {
    if (fd_ >= 0) ::close(fd_);
  }
  // False when `part` is held by another run (or cannot be opened).
  bool take(const fs::path& part) {
    fd_ = ::open(part.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return false;
  }

 private:
  int fd_ = -1;
};

// Removes the archives a killed run left in `target` ("TQXBackup-*.zip.part" that no run holds).
// A part that cannot be removed stays: it is only litter, and its name is not one a run takes.
void removeDeadParts(const fs::path& target) {
  std::error_code ec;
  for (fs::directory_iterator it(target, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with("TQXBackup-") || !name.ends_with(".zip.part")) continue;
    if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
    PartHold dead;
    if (dead.take(it->path())) ::unlink(it->path().c_str());
  }
}

// Syncs `folder`: 0 or an errno value. Some file systems cannot sync a folder and say so with
// EINVAL, as the archive's own sync allows.
int syncFolder(const fs::path& folder, const BackupFaults& faults) {
  if (faults.syncFolder) {
    if (const int err = faults.syncFolder()) return err;
  }
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return errno;
  const int err = ::fsync(dir) == 0 || errno == EINVAL ? 0 : errno;
  ::close(dir);
  return err;
}

}  // namespace

void setBackupFaults(const BackupFaults* faults) { g_faults = faults; }

bool isInsideFolder(const fs::path& folder, const fs::path& dataFolder) {
  auto canonical = [](const fs::path& p) {
    std::error_code ec;
    std::string s = fs::weakly_canonical(p, ec).string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
  };
  const std::string f = canonical(folder), d = canonical(dataFolder);
  return f == d || (f.size() > d.size() && f.compare(0, d.size(), d) == 0 &&
                    (d == "/" || f[d.size()] == '/'));
}

BackupResult backupDataFolder(const BackupRequest& request) {
  BackupResult r;
  const fs::path& target = request.targetFolder;
  if (isInsideFolder(target, request.dataFolder)) {
    r.outcome = BackupResult::Outcome::kTargetInData;
    return r;
  }
  auto fail = [&r](QString on, QString reason) {
    r.outcome = BackupResult::Outcome::kFailed;
    r.failedOn = std::move(on);
    r.reason = std::move(reason);
    return r;
  };

  try {
    data::recoverSaves(request.dataFolder);
  } catch (const data::Error& e) {
    return fail(QString::fromStdString(request.dataFolder.string()), e.message());
  }

  BackupPlan plan;
  if (const std::optional<PlanFault> fault = planBackup(request.dataFolder, &plan))
    return fail(fault->name, fault->reason);

  std::vector<std::unique_ptr<data::TableHold>> holds;
  for (const PlannedEntry& e : plan.entries) {
    if (!e.table) continue;
    try {
      holds.push_back(std::make_unique<data::TableHold>(e.path));
    } catch (const data::Error& err) {
      if (err.isLocked())
        return fail(text(e.name), QStringLiteral("The table is in use by another user."));
      r.unchecked << text(e.name);
    }
  }

  removeDeadParts(target);
  // The name, and the file beside it that becomes the archive once it is known good.
  int n = 1;
  fs::path part;
  int fd = -1;
  PartHold ours;
  for (; n <= kMaxSameSecond; ++n) {
    const fs::path final = target / archiveName(request.started, n).toStdString();
    std::error_code ec;
    if (fs::exists(final, ec)) continue;
    part = final.string() + ".part";
    fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) break;
  }
  const QString firstName = archiveName(request.started, n);
  if (fd < 0) return fail(firstName, systemReason(n > kMaxSameSecond ? EEXIST : errno));
  (void)ours.take(part);  // new and ours alone: no other run can hold it yet

  const BackupFaults none;
  const BackupFaults& faults = g_faults ? *g_faults : none;
  Manifest manifest;
  manifest.date = request.started;
  manifest.folder = request.dataFolder.string();
  ArchiveStep step = writeArchive(fd, part, plan, &manifest, faults, request.progress);
  if (::close(fd) != 0 && step.ok) step = {false, {}, systemReason(errno)};
  if (step.ok && faults.beforeReadBack) faults.beforeReadBack(part);
  if (step.ok) step = verifyArchive(part, manifest, plan.bytes, request.progress);
  if (!step.ok) {
    ::unlink(part.c_str());
    return fail(step.failedOn.empty() ? firstName : text(step.failedOn), step.reason);
  }

  for (;; ++n) {
    const fs::path final = target / archiveName(request.started, n).toStdString();
    const int err = n > kMaxSameSecond ? EEXIST : renameNoReplace(part, final);
    if (err == 0) {
      r.archive = final;
      break;
    }
    if (err != EEXIST || n > kMaxSameSecond) {
      ::unlink(part.c_str());
      return fail(text(final.filename().string()), systemReason(err));
    }
  }
  if (const int err = syncFolder(target, faults))
    r.syncError = QStringLiteral("The folder ") + QString::fromStdString(target.string()) +
                  QStringLiteral(" could not be synced (") + systemReason(err) +
                  QStringLiteral("); after a power cut the archive ") +
                  text(r.archive.filename().string()) + QStringLiteral(" may be missing.");
  holds.clear();

  r.outcome = BackupResult::Outcome::kDone;
  r.bytes = plan.bytes;
  for (const PlannedEntry& e : plan.entries)
    if (!e.folder) r.files << text(e.name);
  QString folder = QString::fromStdString(target.string());
  if (!folder.endsWith(u'/')) folder += u'/';
  const ArchiveRecord record{folder, text(r.archive.filename().string()), r.files, r.bytes};
  if (!writeArchiveRecord(request.dataFolder, record, &r.recordError) && r.recordError.isEmpty())
    r.recordError = QStringLiteral("Archive.ini could not be written.");
  return r;
}

}  // namespace tools
