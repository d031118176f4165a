/*
 * Puts a backup archive in place of a data folder by unpacking it into a staging folder beside
 * that folder, checking it there, and exchanging the two names in one rename. `restoreDataFolder`
 * drives the run, while `Outcome` turns its later endings into a `RestoreResult` that also names
 * staging folders left by earlier runs. The table holds are taken before staging begins and last
 * until the old folder has been given its kept name. Up to the exchange a failure deletes the
 * staging folder and refuses; after it the staging name holds the old data, so nothing is deleted
 * and the run ends as done.
 */
#include "tools/FolderRestore.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "data/error.h"
#include "data/schema/schema.h"
#include "data/table_hold.h"
#include "tools/FolderBackup.h"
#include "tools/UnpackedFile.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

// Bounds the numbered names tried for one time stamp, for the staging folder and for the kept one
// alike.
constexpr int kMaxSameSecond = 999;

// Borrowed, so it must outlive the runs that use it; null means no faults.
const RestoreFaults* g_faults = nullptr;

QString systemReason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

QString text(const fs::path& p) { return QString::fromStdString(p.string()); }

// The extension is compared in lower case, so "A.DBF" counts too. The cast matters because
// `tolower` is undefined for negative `char` values.
bool isTableFile(const fs::path& p) {
  std::string ext = p.extension().string();
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".dbf";
}

// Moves `from` to `to` unless `to` exists: EEXIST when it does.
int renameNoReplace(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // These two mean that the flag is not supported here; other errors, EEXIST among them, are the
  // answer itself.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A folder cannot be hard-linked, so the fallback looks before it renames. `lstat` makes a
  // dangling link count as a taken name.
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// "<data folder><infix><stamp>", "-2", "-3"... for the n-th try.
fs::path besideName(const fs::path& data, const char* infix, const QString& stamp, int n) {
  // For data "/srv/acc", infix ".restore-" and n = 2 this gives "/srv/acc.restore-<stamp>-2"; n =
  // 1 adds no number. Sharing the parent lets a plain rename move between these names.
  std::string name = data.filename().string() + infix + stamp.toStdString();
  if (n > 1) name += '-' + std::to_string(n);
  return data.parent_path() / name;
}

// The reason line of a refusal, and what a run hands back.
class Outcome {
 public:
  Outcome(QString archiveName, QStringList leftovers)
      : name_(std::move(archiveName)), leftovers_(std::move(leftovers)) {}

  RestoreResult refuse(const QString& why) const {
    RestoreResult r;
    r.outcome = RestoreResult::Outcome::kRefused;
    r.reason = withLeftovers(why);
    r.leftovers = leftovers_;
    return r;
  }
  // `unsynced`: the errno of a failed sync of `parent` after the swap or the rename, or 0.
  RestoreResult done(fs::path kept, const fs::path& parent, int unsynced) const {
    // A failed sync still counts as done, because the swap has already happened; it only adds a
    // warning to `reason`.
    RestoreResult r;
    r.outcome = RestoreResult::Outcome::kDone;
    r.kept = std::move(kept);
    r.reason = withLeftovers(
        unsynced ? QStringLiteral("The data was restored, but the folder ") + text(parent) +
                       QStringLiteral(" could not be synced (") + systemReason(unsynced) +
                       QStringLiteral("); after a power cut it may hold the old data again.")
                 : QString());
    r.leftovers = leftovers_;
    return r;
  }

  RestoreResult damaged(const QString& what) const {
    return refuse(QStringLiteral("The backup ") + name_ + QStringLiteral(" is damaged (") + what +
                  QStringLiteral(")."));
  }
  RestoreResult noSwap(const QString& why) const {
    return refuse(QStringLiteral("This data folder cannot be swapped in one step here (") + why +
                  QStringLiteral("); restore it on the machine that holds the folder."));
  }
  RestoreResult noRoom(uint64_t bytes) const {
    // Rounds up to whole Kbytes: 2049 bytes give (2049 + 1023) / 1024 = 3.
    return refuse(QStringLiteral("Not enough space beside the data folder (") +
                  QString::number(qulonglong((bytes + 1023) / 1024)) + QStringLiteral(" Kbytes)."));
  }
  RestoreResult cannotWrite(const fs::path& folder, int err) const {
    return refuse(QStringLiteral("The folder ") + text(folder) +
                  QStringLiteral(" cannot be written (") + systemReason(err) +
                  QStringLiteral(")."));
  }
  RestoreResult archiveFault(const ArchiveFault& f, const fs::path& parent, uint64_t bytes) const {
    switch (f.kind) {
      case ArchiveFault::Kind::kUnreadable:
        return refuse(QStringLiteral("The backup ") + name_ + QStringLiteral(" cannot be read (") +
                      f.what + QStringLiteral(")."));
      case ArchiveFault::Kind::kNotBackup:
        return refuse(QStringLiteral("The file ") + name_ +
                      QStringLiteral(" is not a backup of a data folder."));
      case ArchiveFault::Kind::kNewer:
        return refuse(QStringLiteral("The backup ") + name_ +
                      QStringLiteral(" was made by a newer version of this program."));
      case ArchiveFault::Kind::kCannotWrite:
        // A used-up quota is reported like a full disk, since the free space measured beforehand
        // need not reflect it.
        return f.err == ENOSPC || f.err == EDQUOT ? noRoom(bytes) : cannotWrite(parent, f.err);
      case ArchiveFault::Kind::kDamaged:
      case ArchiveFault::Kind::kNone:
        break;
    }
    return damaged(f.what);
  }

 private:
  QString withLeftovers(const QString& why) const {
    // Either part may be missing: a clean success with no leftovers gives an empty text, and one
    // with leftovers gives the note alone.
    if (leftovers_.isEmpty()) return why;
    const QString note = QStringLiteral("A restore that did not finish left ") +
                         leftovers_.join(QStringLiteral(", ")) +
                         QStringLiteral(" beside the data folder; it is kept as it is.");
    return why.isEmpty() ? note : why + u' ' + note;
  }

  QString name_;
  QStringList leftovers_;
};

// Staging folders of earlier runs beside `data`.
QStringList leftoversBeside(const fs::path& data) {
  QStringList out;
  // The folder's own name is part of the prefix, so staging folders of a neighbouring data folder
  // are not listed. Kept folders, "<name>.before-restore-...", do not match either.
  const std::string prefix = data.filename().string() + ".restore-";
  std::error_code ec;
  for (fs::directory_iterator it(data.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().starts_with(prefix)) out << text(it->path());
  }
  out.sort();
  return out;
}

// Swaps `a` and `b` in one step: 0 or an errno value.
int exchange(const fs::path& a, const fs::path& b, const RestoreFaults& faults) {
  // A nonzero injected error is returned instead of making the call, so both folders stay where
  // they were.
  if (faults.exchange) {
    if (const int err = faults.exchange()) return err;
  }
  return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0 ? 0 : errno;
}

// Whether the file system under `staging` exchanges two folders in one step: two folders made
// inside it are swapped and removed. 0, or why not.
int probeExchange(const fs::path& staging, const RestoreFaults& faults) {
  const fs::path a = staging / ".swap-a", b = staging / ".swap-b";
  int err = 0;
  // If either folder cannot be made the exchange is skipped, but the loop below still clears
  // whichever one exists.
  if (::mkdir(a.c_str(), 0700) != 0 || ::mkdir(b.c_str(), 0700) != 0) err = errno;
  if (err == 0) err = exchange(a, b, faults);
  // Both must go: swapped in, the staging folder is the data folder.
  for (const fs::path& p : {a, b}) {
    int gone = faults.removeFolder ? faults.removeFolder(p) : 0;
    // ENOENT is accepted because a failed `mkdir` may have left nothing to remove.
    if (gone == 0 && ::rmdir(p.c_str()) != 0 && errno != ENOENT) gone = errno;
    // The first error is kept, so a failed removal does not hide why the exchange failed.
    if (err == 0) err = gone;
  }
  return err;
}

// Syncs the folder beside the data folder: 0 or an errno value.
int syncBeside(const fs::path& parent, const RestoreFaults& faults) {
  // This fault reaches only the syncs after the swap; those of the staging folder call
  // `syncFolder` directly.
  if (faults.syncFolder) {
    if (const int err = faults.syncFolder()) return err;
  }
  return syncFolder(parent);
}

// Removes the run's own staging folder, which holds only what it unpacked.
void removeStaging(const fs::path& staging) {
  std::error_code ec;
  // Call it only before the swap: afterwards this name holds the old data. Errors are dropped so
  // that the caller's own reason is the one reported; what remains is listed as a leftover by the
  // next run.
  fs::remove_all(staging, ec);
  syncFolder(staging.parent_path());
}

}  // namespace

void setRestoreFaults(const RestoreFaults* faults) { g_faults = faults; }

RestoreResult restoreDataFolder(const RestoreRequest& request) {
  const RestoreFaults none;
  const RestoreFaults& faults = g_faults ? *g_faults : none;
  auto step = [&faults](RestoreStep s) {
    if (faults.step) faults.step(s);
  };
  const QString name = QString::fromStdString(request.archive.filename().string());

  std::error_code ec;
  // Links are resolved first because the exchange acts on names: given a link, it would swap the
  // link and not the folder behind it.
  const fs::path data = fs::canonical(request.dataFolder, ec);
  if (ec) {
    return Outcome(name, {}).refuse(QStringLiteral("The data folder ") + text(request.dataFolder) +
                                    QStringLiteral(" cannot be reached (") +
                                    QString::fromStdString(ec.message()) + QStringLiteral(")."));
  }
  // An archive inside the data folder would be carried off with the old data by the swap.
  if (isInsideFolder(request.archive.parent_path(), data)) {
    RestoreResult r;
    r.outcome = RestoreResult::Outcome::kSourceInData;
    return r;
  }
  const fs::path parent = data.parent_path();
  const Outcome out(name, leftoversBeside(data));

  // A folder on a mount point of its own cannot be swapped with one beside it.
  struct stat dataStat = {};
  struct stat parentStat = {};
  if (!data.has_filename() || ::stat(data.c_str(), &dataStat) != 0 ||
      ::stat(parent.c_str(), &parentStat) != 0 || dataStat.st_dev != parentStat.st_dev)
    return out.noSwap(QStringLiteral("it is a mount point"));

  ArchiveReader reader(request.archive, faults);
  // The unpacked size is not known yet, hence 0 for the bytes.
  if (const ArchiveFault f = reader.open(); !f.ok()) return out.archiveFault(f, parent, 0);
  const uint64_t bytes = reader.bytes();
  // If the free space cannot be determined the check is skipped, and a full disk then shows up as
  // a write error while unpacking.
  if (const fs::space_info space = fs::space(parent, ec); !ec && space.available < bytes)
    return out.noRoom(bytes);

  // Held through the unpacking and the swap, so that this program saves nothing into a folder
  // about to be replaced. An early return releases them.
  std::vector<std::unique_ptr<data::TableHold>> holds;
  for (fs::directory_iterator it(data, ec), end; !ec && it != end; it.increment(ec)) {
    if (!isTableFile(it->path()) || !it->is_regular_file(ec)) continue;
    try {
      holds.push_back(std::make_unique<data::TableHold>(it->path()));
    } catch (const data::Error& e) {
      // A table the engine cannot open is replaced as it is; one in use is not.
      if (e.isLocked())
        return out.refuse(text(it->path().filename()) +
                          QStringLiteral(" is in use by another user or program."));
    }
  }
  // A listing that broke off may have left tables without a hold, so the run stops here.
  if (ec)
    return out.refuse(QStringLiteral("The data folder ") + text(data) +
                      QStringLiteral(" cannot be read (") + QString::fromStdString(ec.message()) +
                      QStringLiteral(")."));

  const QString stamp = request.started.toString(QStringLiteral("yyyyMMdd-HHmmss"));
  fs::path staging;
  for (int n = 1;; ++n) {
    staging = besideName(data, ".restore-", stamp, n);
    // `mkdir` fails on an existing name, so the folder is this run's own, which is what allows
    // `removeStaging` to delete it whole. Mode 0700 keeps other users out while it fills.
    if (::mkdir(staging.c_str(), 0700) == 0) break;
    if (errno != EEXIST || n >= kMaxSameSecond) return out.cannotWrite(parent, errno);
  }
  // Probed before unpacking, so that a file system without the exchange is found out before the
  // long work.
  if (const int err = probeExchange(staging, faults)) {
    removeStaging(staging);
    if (err == EINVAL || err == ENOSYS || err == EOPNOTSUPP)
      return out.noSwap(QStringLiteral("its file system cannot exchange two folders"));
    return out.cannotWrite(parent, err);
  }

  // Swapped in, it is the data folder: it and what it holds keep the old one's permissions.
  const mode_t mode = dataStat.st_mode & 07777;
  ArchiveFault unpacked = reader.unpack(staging, mode, request.progress);
  if (unpacked.ok()) {
    // The final mode is set only once the content is complete. A failure here becomes a write
    // fault and so shares the cleanup below.
    if (const int err = ::chmod(staging.c_str(), mode) == 0 ? syncFolder(staging) : errno)
      unpacked = {ArchiveFault::Kind::kCannotWrite, {}, err};
  }
  if (!unpacked.ok()) {
    removeStaging(staging);
    return out.archiveFault(unpacked, parent, bytes);
  }

  step(RestoreStep::kTableChecks);
  for (fs::directory_iterator it(staging, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    // Only tables whose name the schema knows are opened; other .dbf files go in unchecked.
    if (!isTableFile(p) || !data::schema::findTable(p.stem().string())) continue;
    try {
      // Opening is the whole test, and the hold ends at once. Unlike the holds above, a failure of
      // whatever kind refuses the restore.
      data::TableHold check(p);
    } catch (const data::Error& e) {
      removeStaging(staging);
      // An error that carries no engine status has its text in `reason()` instead.
      const dbf::Status& s = e.status();
      return out.damaged(text(p.filename()) + QStringLiteral(" does not open: ") +
                         (s.ok() ? e.reason() : QString::fromStdString(s.message())));
    }
  }
  // Tables after the point where the listing broke off were not checked, so the folder must not be
  // swapped in.
  if (ec) {
    removeStaging(staging);
    return out.cannotWrite(parent, ec.value());
  }

  step(RestoreStep::kBeforeSwap);
  // The last point at which the run can refuse. Once this succeeds the two names have changed
  // roles, and `removeStaging` would delete the old data.
  if (const int err = exchange(staging, data, faults)) {
    removeStaging(staging);
    return out.noSwap(systemReason(err));
  }
  step(RestoreStep::kAfterSwap);
  // Syncs the swap by itself before the old folder is renamed; a failure is remembered and does
  // not stop the run.
  int unsynced = syncBeside(parent, faults);
  step(RestoreStep::kBeforeKeptName);

  // The staging name now holds the old data.
  fs::path kept = staging;
  // Only a taken name leads to another try. If none of the 999 is free, `kept` still names the
  // staging path, where the old data is.
  for (int n = 1; n <= kMaxSameSecond; ++n) {
    const fs::path to = besideName(data, ".before-restore-", stamp, n);
    const int err = renameNoReplace(staging, to);
    if (err == 0) {
      kept = to;
      break;
    }
    if (err != EEXIST) break;  // it stays under the staging name, as good
  }
  // This sync covers the rename and runs even if the first one failed; the earlier error is the
  // one reported.
  if (const int err = syncBeside(parent, faults); unsynced == 0) unsynced = err;
  holds.clear();
  return out.done(kept, parent, unsynced);
}

}  // namespace tools
