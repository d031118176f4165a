/*
 * Lets the user choose a target folder, has backupDataFolder write the data folder into an archive
 * there, and reports the outcome. The text of the folder field leads: a change to it, typed or set
 * by code, passes through folderTyped, which derives target_, usable_ and the state of 'Back Up'
 * from it. onActivate must know the data folder before it fills that field, since the button
 * depends on whether the target lies inside it. The last drive and folder travel between openings
 * in an ini section, read in onActivate and written in onClose.
 */
#include "tools/CBArchiv.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <system_error>

#include "common/cp1252.h"
#include "common/geometry.h"
#include "common/ini_file.h"
#include "data/connection.h"
#include "tools/FolderBackup.h"
#include "ui/factories.h"
#include "ui/text_entry.h"
#include "ui/guard.h"
#include "ui/long_run.h"
#include "ui/messages.h"
#include "ui/platform.h"
#include "ui/widgets.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

const QString kSection = QStringLiteral("CBArchiveForm");
constexpr int kSteps = 1000;

QString withSlash(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

QString withoutSlash(const QString& folder) {
  return folder.size() > 1 && folder.endsWith(u'/') ? folder.chopped(1) : folder;
}

fs::path pathOf(const QString& folder) { return fs::path(withoutSlash(folder).toStdString()); }

// The mount point of the drive that holds `folder`: the longest root that contains it.
QString driveOf(const QString& folder) {
  // Both sides end in '/', so the root "/media/a/" is not taken for the start of "/media/ab/". For
  // "/media/a/bk/" both "/" and "/media/a/" match and the longer wins, giving "/media/a". With no
  // match the result is empty.
  const QString f = withSlash(folder);
  QString best;
  for (const ui::Drive& d : ui::drives()) {
    const QString root = withSlash(d.root);
    if (f.startsWith(root) && root.size() > best.size()) best = root;
  }
  return withoutSlash(best);
}

// A typed folder, "~" standing for the home folder as a shell reads it.
QString typedFolder(const QString& text, const QString& home) {
  const QString t = text.trimmed();
  if (t == u"~") return home;
  if (t.startsWith(QStringLiteral("~/"))) return home + t.mid(1);
  return t;
}

// Serves two questions: whether a target is a drive's root, and, asked about drive_ on opening,
// whether the remembered drive is mounted, since one missing from the list gives false.
bool isDriveRoot(const QString& folder) {
  const QString f = withoutSlash(folder);
  for (const ui::Drive& d : ui::drives())
    if (withoutSlash(d.root) == f) return true;
  return false;
}

}  // namespace

TCBArchiveForm::TCBArchiveForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

TCBArchiveForm::~TCBArchiveForm() = default;

void TCBArchiveForm::buildLayout() {
  setWindowTitle(QStringLiteral("Tarvex Korvin - Backing up complete system"));
  setGeometryRecord(kSection);
  resize(520, 300);
  ui::makeLabel(this, QStringLiteral("Save to :"), {8, 12, 70, 20});
  folderEdit_ = ui::makeEdit(this, "FolderEdit", {80, 8, 300, 24});
  ui::takesAnyText(*folderEdit_);
  auto* folderButton =
      ui::makeButton(this, "FolderButton", QStringLiteral("..."), {386, 8, 48, 24});
  backUpButton_ = ui::makeButton(this, "BackupBtn", QStringLiteral("Back Up"), {80, 44, 120, 30});
  exitButton_ = ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {212, 44, 120, 30});
  sourceLabel_ = ui::makeLabel(this, QString(), {8, 90, 504, 20}, "lbSource");
  targetLabel_ = ui::makeLabel(this, QString(), {8, 112, 504, 20}, "lbTarget");
  capacityLabel_ = ui::makeLabel(this, QString(), {8, 134, 504, 20}, "lbCapacity");
  statusLabel_ = ui::makeLabel(this, QString(), {8, 156, 504, 20}, "lbStatus");
  progress_ = new ui::ProgressBar(this);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  progress_->setGeometry(8, 178, 504, 20);
  progress_->setRange(0, kSteps);
  notesLabel_ = ui::makeLabel(this, QString(), {8, 202, 504, 90}, "lbNotes");
  notesLabel_->setWordWrap(true);
  notesLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  for (QLabel* l : {sourceLabel_, targetLabel_})
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);

  setExitButton(exitButton_);
  setCancelButton(exitButton_);
  ui::on(folderEdit_, &QLineEdit::textChanged, this, [this](const QString&) { folderTyped(); });
  ui::onClicked(folderButton, this, [this] { chooseClicked(); });
  ui::onClicked(backUpButton_, this, [this] { backUpClicked(); });
  connect(exitButton_, &QPushButton::clicked, this, &QDialog::reject);
  ui::chainTabOrder({folderEdit_, folderButton, backUpButton_, exitButton_});
}

QString TCBArchiveForm::home() const {
  return homeFolder.isEmpty() ? QDir::homePath() : homeFolder;
}

void TCBArchiveForm::onActivate() {
  const common::IniFile ini = common::programIni(common::kGeometryIni);
  drive_ = ini.readString(kSection, u"Drive");
  const QString remembered = ini.readString(kSection, u"Folder");
  {
    // Only to learn where the data folder is: no table is opened, and none stays held. A folder
    // that cannot be reached (its error shown by the window's guard) leaves nothing to back up.
    backUpButton_->setEnabled(false);
    data::Connection conn;
    // If this throws, the line that enables the button again is not reached, so 'Back Up' is still
    // disabled when the error is shown.
    conn.connect();
    dataFolder_ = conn.folder();
    backUpButton_->setEnabled(true);
  }
  sourceLabel_->setText(QStringLiteral("Source Database is : ") +
                        withSlash(QString::fromStdString(dataFolder_.string())));
  capacityLabel_->clear();

  const bool mounted = drive_.isEmpty() || isDriveRoot(drive_);
  // Take the folder "/media/a/bk/" on the drive "/media/a". With the drive in and the folder
  // there, it is offered; with the drive out, it is offered too and the refusal below follows;
  // with the drive in but the folder gone, the home folder is offered instead.
  const bool there = !remembered.isEmpty() && QFileInfo(remembered).isDir();
  {
    // folderTyped runs inside setText; with opening_ set it still fills in the target but leaves
    // drive_ alone.
    opening_ = true;
    // The stick last saved to stays offered while it is out, so that the user sees why.
    folderEdit_->setText(there || (!mounted && !remembered.isEmpty()) ? withoutSlash(remembered)
                                                                      : home());
    opening_ = false;
  }
  // The button is disabled only now, because folderTyped has just set it by the target alone and
  // would undo an earlier call. The next change of the text sets it anew.
  if (!mounted) {
    backUpButton_->setEnabled(false);
    ui::refuse(this, QStringLiteral("There is nothing connected to the selected drive."));
    return;
  }
  if (targetInData()) {
    backUpButton_->setEnabled(false);
    ui::refuse(this, QStringLiteral("Cannot archive to the same folder as the database!"));
  }
}

void TCBArchiveForm::folderTyped() {
  const QString typed = typedFolder(folderEdit_->text(), home());
  if (typed.isEmpty()) {
    target_.clear();
    targetLabel_->clear();
    capacityLabel_->clear();
    usable_ = false;
  } else {
    setTarget(typed);
  }
  // Only a target in the data folder disables the button. An empty or missing folder leaves it
  // enabled, and backUpClicked then says what is wrong.
  backUpButton_->setEnabled(!targetInData());
  // A path still being typed mostly names no folder, so usable_ is false and the names passed on
  // the way do not change drive_.
  if (opening_ || !usable_) return;
  // The drive is remembered by a folder below its root, so that a root picked on a passing stick
  // does not make the next opening look for that stick.
  if (!isDriveRoot(target_)) {
    const QString drive = driveOf(target_);
    if (!drive.isEmpty()) drive_ = drive;
  }
}

void TCBArchiveForm::chooseClicked() {
  const QString typed = typedFolder(folderEdit_->text(), home());
  const std::optional<QString> chosen =
      ui::chooseFolder(this, QStringLiteral("Back up to"),
                       !typed.isEmpty() && QFileInfo(typed).isDir() ? typed : home());
  if (!chosen) return;
  // setText runs folderTyped before it returns, so targetInData below looks at the folder just
  // chosen.
  folderEdit_->setText(QDir::toNativeSeparators(*chosen));
  if (targetInData())
    ui::refuse(this, QStringLiteral("Cannot archive to the same folder as the database!"));
}

void TCBArchiveForm::setTarget(const QString& folder) {
  target_ = withSlash(folder);
  targetLabel_->setText(QStringLiteral("Archiving to ") + target_);
  const QFileInfo info(withoutSlash(folder));
  // Must be set before showCapacity, which can take usable_ back to false but does not grant it.
  usable_ = info.isDir() && info.isReadable();
  showCapacity();
}

void TCBArchiveForm::showCapacity() {
  std::error_code ec;
  // Passing ec makes a failure come back as a code instead of an exception. A folder whose space
  // cannot be read counts as unusable; as this also runs after a backup, a drive gone by then is
  // noticed here.
  const fs::space_info space = fs::space(pathOf(target_), ec);
  if (ec) {
    capacityLabel_->clear();
    usable_ = false;
    return;
  }
  // available is the space an unprivileged process may use, which can be less than what is free.
  // The division rounds down: 10,000,000 bytes show as 9765.
  capacityLabel_->setText(QStringLiteral("Space on drive is...") +
                          QString::number(qulonglong(space.available / 1024)) +
                          QStringLiteral("Kbytes."));
}

bool TCBArchiveForm::targetInData() const {
  return !target_.isEmpty() && isInsideFolder(pathOf(target_), dataFolder_);
}

void TCBArchiveForm::backUpClicked() {
  if (!usable_) {
    ui::refuse(this, target_.isEmpty()
                         ? QStringLiteral("Type or choose the folder to save to.")
                         : QStringLiteral("The folder ") + withoutSlash(target_) +
                               QStringLiteral(" does not exist."));
    return;
  }
  if (targetInData()) {
    ui::refuse(this, QStringLiteral("Cannot backup to same folder as database. Please change "
                                    "folder."));
    return;
  }
  BackupResult r;
  {
    ui::HourglassCursor hourglass;
    ui::LongRun run({backUpButton_, exitButton_});
    running_ = true;
    notesLabel_->clear();
    statusLabel_->setText(QStringLiteral("Backing up. Please wait."));
    statusLabel_->repaint();
    progress_->setValue(0);
    int shown = 0;
    BackupRequest request;
    request.dataFolder = dataFolder_;
    request.targetFolder = pathOf(target_);
    // shown and run are held by reference, so request must not be used beyond this block. One
    // third done gives step 333; a call that repeats the step last shown skips the bar but still
    // ticks run.
    request.progress = [this, &shown, &run](uint64_t done, uint64_t total) {
      // The bar repaints itself; only a step it can show is handed to it.
      const int step = total ? int(done * kSteps / total) : 0;
      if (step != shown) progress_->setValue(shown = step);
      run.tick();
    };
    r = backupDataFolder(request);
    running_ = false;
  }
  showCapacity();  // less now, by the archive
  // The notes are filled in before the outcome is looked at, so a failed run lists its unchecked
  // tables too.
  QStringList notes;
  for (const QString& table : r.unchecked)
    notes << table + QStringLiteral(" could not be checked; copied as it is.");
  notesLabel_->setText(notes.join(u'\n'));
  switch (r.outcome) {
    case BackupResult::Outcome::kDone:
      progress_->setValue(kSteps);
      statusLabel_->setText(QStringLiteral("Backup finished successfully."));
      // A sync or record error accompanies a backup that is otherwise done: it is told as a
      // warning and the status stays at success.
      if (!r.syncError.isEmpty()) ui::warning(this, r.syncError);
      if (!r.recordError.isEmpty()) ui::warning(this, r.recordError);
      break;
    case BackupResult::Outcome::kTargetInData:
      ui::refuse(this, QStringLiteral("Cannot backup to same folder as database. Please change "
                                      "folder."));
      statusLabel_->clear();
      break;
    case BackupResult::Outcome::kFailed: {
      QString text = QStringLiteral("Unable to proceed with archive! Failed on ") + r.failedOn;
      if (!r.reason.isEmpty()) text += QStringLiteral("\n\n") + r.reason;
      ui::refuse(this, text);
      statusLabel_->setText(QStringLiteral("Backup failed!"));
      break;
    }
  }
}

// The progress callback writes to this window's widgets, so the window must not go away while
// backupDataFolder runs.
bool TCBArchiveForm::canClose() { return !running_ && ui::Window::canClose(); }

void TCBArchiveForm::onClose() {
  common::IniFile ini = common::programIni(common::kGeometryIni);
  // A path the file cannot hold would come back as another: it is not remembered at all.
  if (common::fitsCp1252(drive_)) (void)ini.writeString(kSection, u"Drive", drive_);
  // Tested apart from the drive, so one value that does not fit does not keep the other from being
  // saved. A value that is skipped leaves what the file held before, and a failed write does not
  // stop the closing.
  if (!target_.isEmpty() && common::fitsCp1252(target_))
    (void)ini.writeString(kSection, u"Folder", target_);
}

}  // namespace tools
