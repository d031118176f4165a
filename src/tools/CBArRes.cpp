/*
 * Lets the user pick one backup archive and, after a confirmation, puts its contents in place of
 * the data folder. Opening the window finds the data folder first and only then fills in the
 * source folder, because a change of that text runs folderChanged, which refills the list and
 * decides whether the source lies in the data folder. A pick in the list arrives in
 * archiveChanged. The fields archive_, inData_ and running_ decide through updateButtons what may
 * be pressed, and restoreClicked hands the work to restoreDataFolder and shows its outcome.
 */
#include "tools/CBArRes.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/format.h"
#include "data/connection.h"
#include "tools/FolderBackup.h"
#include "tools/FolderRestore.h"
#include "tools/RestoreArchive.h"
#include "ui/factories.h"
#include "ui/file_lists.h"
#include "ui/guard.h"
#include "ui/long_run.h"
#include "ui/messages.h"
#include "ui/platform.h"
#include "ui/text_entry.h"
#include "ui/widgets.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

const QString kSection = QStringLiteral("RestoreArchiveForm");
constexpr int kSteps = 1000;

QString withSlash(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

// "/" alone keeps its slash, since cutting it would leave an empty name.
QString withoutSlash(const QString& folder) {
  return folder.size() > 1 && folder.endsWith(u'/') ? folder.chopped(1) : folder;
}

// A typed folder, "~" standing for the home folder as a shell reads it.
QString typedFolder(const QString& text, const QString& home) {
  const QString t = text.trimmed();
  if (t == u"~") return home;
  // Only the tilde is dropped: with the home folder "/home/u", "~/bk" becomes "/home/u/bk". A form
  // such as "~name" is left as typed.
  if (t.startsWith(QStringLiteral("~/"))) return home + t.mid(1);
  return t;
}

// When the archive's run began, as its manifest tells; empty when it cannot be read, which the
// restore itself then reports.
QString archiveDate(const fs::path& archive) {
  const RestoreFaults none;
  ArchiveReader reader(archive, none);
  if (!reader.open().ok()) return {};
  const QDateTime when = reader.manifest().date;
  return when.isValid() ? common::shortDate(when.date()) + u' ' +
                              when.time().toString(QStringLiteral("HH:mm"))
                        : QString();
}

}  // namespace

TRestoreArchiveForm::TRestoreArchiveForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

TRestoreArchiveForm::~TRestoreArchiveForm() = default;

void TRestoreArchiveForm::buildLayout() {
  setWindowTitle(QStringLiteral("Tarvex Korvin : Restoring full system"));
  setGeometryRecord(kSection);
  resize(520, 400);
  ui::makeLabel(this, QStringLiteral("Restore from :"), {8, 12, 90, 20});
  folderEdit_ = ui::makeEdit(this, "FolderEdit", {100, 8, 300, 24});
  ui::takesAnyText(*folderEdit_);
  auto* folderButton =
      ui::makeButton(this, "FolderButton", QStringLiteral("..."), {406, 8, 48, 24});
  ui::makeLabel(this, QStringLiteral("Select the backup to restore"), {8, 40, 250, 20});
  fileList_ = new ui::FileList(this);
  fileList_->setObjectName(QStringLiteral("FileListBox1"));
  fileList_->setGeometry(8, 60, 392, 150);
  fileList_->setMask(QStringLiteral("*.zip"));
  restoreButton_ =
      ui::makeButton(this, "RestoreBtn", QStringLiteral("Restore"), {410, 60, 102, 30});
  exitButton_ = ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {410, 98, 102, 30});
  sourceLabel_ = ui::makeLabel(this, QString(), {8, 220, 504, 20}, "lbSource");
  destLabel_ = ui::makeLabel(this, QString(), {8, 242, 504, 20}, "lbDest");
  statusLabel_ = ui::makeLabel(this, QString(), {8, 264, 504, 20}, "lbStatus");
  reasonLabel_ = ui::makeLabel(this, QString(), {8, 286, 504, 60}, "lbReason");
  reasonLabel_->setWordWrap(true);
  reasonLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  progress_ = new ui::ProgressBar(this);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  progress_->setGeometry(8, 352, 504, 20);
  progress_->setRange(0, kSteps);
  for (QLabel* l : {sourceLabel_, destLabel_, reasonLabel_})
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  restoreButton_->setEnabled(false);

  setExitButton(exitButton_);
  setCancelButton(exitButton_);
  ui::on(folderEdit_, &QLineEdit::textChanged, this,
         [this](const QString&) { folderChanged(typedFolder(folderEdit_->text(), home())); });
  // Refused once the folder is typed whole, not at each letter on the way.
  ui::on(folderEdit_, &QLineEdit::editingFinished, this, [this] { refuseDataFolder(); });
  ui::onClicked(folderButton, this, [this] { chooseClicked(); });
  ui::on(fileList_, &ui::FileList::fileChanged, this,
         [this](const QString& path) { archiveChanged(path); });
  ui::onClicked(restoreButton_, this, [this] { restoreClicked(); });
  connect(exitButton_, &QPushButton::clicked, this, &QDialog::reject);
  ui::chainTabOrder({folderEdit_, folderButton, fileList_, restoreButton_, exitButton_});
}

QString TRestoreArchiveForm::home() const {
  return homeFolder.isEmpty() ? QDir::homePath() : homeFolder;
}

void TRestoreArchiveForm::onActivate() {
  {
    // Only to learn where the data folder is: no table is opened, and none stays held. A folder
    // that cannot be reached (its error shown by the window's guard) leaves nothing to restore to.
    data::Connection conn;
    conn.connect();
    dataFolder_ = conn.folder();
  }
  destLabel_->setText(QStringLiteral("Restoring to : ") +
                      withSlash(QString::fromStdString(dataFolder_.string())));
  // Comes last, since setText runs folderChanged at once and that compares the source with
  // dataFolder_, which must be known by then.
  folderEdit_->setText(home());
}

void TRestoreArchiveForm::chooseClicked() {
  const QString typed = typedFolder(folderEdit_->text(), home());
  const std::optional<QString> chosen =
      ui::chooseFolder(this, QStringLiteral("Restore from"),
                       !typed.isEmpty() && QFileInfo(typed).isDir() ? typed : home());
  if (!chosen) return;
  // By the time setText returns, folderChanged has set inData_ for the chosen folder, so the check
  // below judges the new choice and not the one before.
  folderEdit_->setText(QDir::toNativeSeparators(*chosen));
  refusedFor_.clear();  // a choice is told every time
  refuseDataFolder();
}

void TRestoreArchiveForm::refuseDataFolder() {
  // Texts are compared as typed, so "~" and the same home folder written out each get their own
  // message. A text that is let through is recorded too, so going back to a refused folder after
  // another one brings the message again.
  if (inData_ && refusedFor_ != folderEdit_->text())
    ui::refuse(this, QStringLiteral("Cannot recover from the database!"));
  refusedFor_ = folderEdit_->text();
}

void TRestoreArchiveForm::folderChanged(const QString& folder) {
  if (folder.isEmpty())
    fileList_->clear();  // an empty folder name would list the program's working folder
  else
    fileList_->setFolder(folder);
  // Cleared after the list is refilled, so that no pick from the previous folder, nor one reported
  // during the refill, stays ready to restore.
  archive_.clear();
  sourceLabel_->setText(folder.isEmpty() ? QString()
                                         : QStringLiteral("Recovering from  ") + withSlash(folder));
  inData_ = !dataFolder_.empty() && !folder.isEmpty() &&
            isInsideFolder(fs::path(withoutSlash(folder).toStdString()), dataFolder_);
  updateButtons();
}

void TRestoreArchiveForm::archiveChanged(const QString& path) {
  archive_ = path;
  // An empty path drops the pick and so disables 'Restore'; the label is left as it stands.
  if (!path.isEmpty()) sourceLabel_->setText(QStringLiteral("Recovering from  ") + path);
  updateButtons();
}

void TRestoreArchiveForm::updateButtons() {
  // The whole rule for both buttons is here, so a change to any of the three fields must be
  // followed by a call to this function.
  restoreButton_->setEnabled(!running_ && !archive_.isEmpty() && !inData_);
  exitButton_->setEnabled(!running_);
}

void TRestoreArchiveForm::restoreClicked() {
  if (archive_.isEmpty() || inData_) return;
  const fs::path archive(archive_.toStdString());
  // An archive that cannot be read gives an empty date, and the question below then simply leaves
  // out the " made ..." part.
  const QString date = archiveDate(archive);
  // The data folder is replaced whole: the user confirms which backup, by its date.
  if (!ui::askOkCancel(
          this, QStringLiteral("Restore the backup ") +
                    QString::fromStdString(archive.filename().string()) +
                    (date.isEmpty() ? QString() : QStringLiteral(" made ") + date) +
                    QStringLiteral("?  The data in ") +
                    QString::fromStdString(dataFolder_.string()) +
                    QStringLiteral(" is replaced by it and kept beside it.")))
    return;
  // Declared outside the block because the block ends the wait cursor and the LongRun before the
  // outcome is shown.
  RestoreResult r;
  {
    ui::HourglassCursor hourglass;
    running_ = true;
    updateButtons();
    ui::LongRun run({restoreButton_, exitButton_});
    reasonLabel_->clear();
    statusLabel_->setText(QStringLiteral("Recovering Korvin database."));
    statusLabel_->repaint();
    progress_->setValue(0);
    int shown = 0;
    RestoreRequest request;
    request.dataFolder = dataFolder_;
    request.archive = archive;
    if (started.isValid()) request.started = started;
    // The callback refers to shown and run, which live only in this block, so request must not be
    // used beyond it.
    request.progress = [this, &shown, &run](uint64_t done, uint64_t total) {
      // The bar repaints itself; only a step it can show is handed to it.
      const int step = total ? int(done * kSteps / total) : 0;
      // With 3 of 8 done the step is 3 * 1000 / 8 = 375; a total of 0 gives step 0 instead of a
      // division by zero. run.tick() is called even when the bar does not move.
      if (step != shown) progress_->setValue(shown = step);
      run.tick();
    };
    r = restoreDataFolder(request);
    running_ = false;
  }
  // Called after the block, so that the buttons' final state comes from the fields, whatever the
  // end of run did to them.
  updateButtons();
  reasonLabel_->setText(r.reason);
  switch (r.outcome) {
    case RestoreResult::Outcome::kDone:
      // Set outright, as the last progress call need not have reached the full count.
      progress_->setValue(kSteps);
      statusLabel_->setText(QStringLiteral("Recovery completed."));
      destLabel_->setText(QStringLiteral("Previous data kept in : ") +
                          QString::fromStdString(r.kept.string()));
      ui::beep();
      ui::showMessage(this, QStringLiteral("Recovery succeeded.  The previous data is kept in ") +
                                QString::fromStdString(r.kept.string()) + u'.');
      break;
    case RestoreResult::Outcome::kSourceInData:
      statusLabel_->clear();
      // restoreDataFolder reports here that the source lies in the data folder although inData_
      // was false; recording it keeps 'Restore' disabled until the folder text changes.
      inData_ = true;
      updateButtons();
      ui::refuse(this, QStringLiteral("Cannot recover from the database!"));
      break;
    case RestoreResult::Outcome::kRefused:
      statusLabel_->setText(QStringLiteral("Recovery failed. Was the database in use?"));
      break;
  }
}

// restoreDataFolder calls back into this window's widgets, so the window must stay until it has
// returned.
bool TRestoreArchiveForm::canClose() { return !running_ && ui::Window::canClose(); }

}  // namespace tools
