#include "tools/CBArRes.h"

#include <QLabel>
#include <QPushButton>

#include "data/connection.h"
#include "tools/FolderBackup.h"
#include "tools/FolderRestore.h"
#include "ui/factories.h"
#include "ui/file_lists.h"
#include "ui/guard.h"
#include "ui/long_run.h"
#include "ui/messages.h"
#include "ui/widgets.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

const QString kSection = QStringLiteral("RestoreArchiveForm");
constexpr int kSteps = 1000;

QString withSlash(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

QString withoutSlash(const QString& folder) {
  return folder.size() > 1 && folder.endsWith(u'/') ? folder.chopped(1) : folder;
}

}  // namespace

TRestoreArchiveForm::TRestoreArchiveForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

TRestoreArchiveForm::~TRestoreArchiveForm() = default;

void TRestoreArchiveForm::buildLayout() {
  setWindowTitle(QStringLiteral("Tarvex Korvin : Restoring full system"));
  setGeometryRecord(kSection);
  resize(520, 520);
  ui::makeLabel(this, QStringLiteral("Select a drive to restore from"), {8, 8, 250, 20});
  driveBox_ = new ui::DriveBox(this);
  driveBox_->setObjectName(QStringLiteral("DriveComboBox1"));
  driveBox_->setGeometry(8, 28, 300, 24);
  ui::makeLabel(this, QStringLiteral("Select folder to restore from"), {8, 60, 250, 20});
  folderList_ = new ui::FolderList(this);
  folderList_->setObjectName(QStringLiteral("DirectoryListBox1"));
  folderList_->setGeometry(8, 80, 300, 170);
  fileList_ = new ui::FileList(this);
  fileList_->setObjectName(QStringLiteral("FileListBox1"));
  fileList_->setGeometry(8, 256, 300, 110);
  fileList_->setMask(QStringLiteral("*.zip"));
  restoreButton_ =
      ui::makeButton(this, "RestoreBtn", QStringLiteral("Restore"), {330, 28, 120, 30});
  exitButton_ = ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {330, 66, 120, 30});
  sourceLabel_ = ui::makeLabel(this, QString(), {8, 374, 504, 20}, "lbSource");
  destLabel_ = ui::makeLabel(this, QString(), {8, 396, 504, 20}, "lbDest");
  statusLabel_ = ui::makeLabel(this, QString(), {8, 418, 504, 20}, "lbStatus");
  reasonLabel_ = ui::makeLabel(this, QString(), {8, 440, 504, 48}, "lbReason");
  reasonLabel_->setWordWrap(true);
  reasonLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  progress_ = new ui::ProgressBar(this);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  progress_->setGeometry(8, 492, 504, 20);
  progress_->setRange(0, kSteps);
  for (QLabel* l : {sourceLabel_, destLabel_, reasonLabel_})
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  restoreButton_->setEnabled(false);

  setExitButton(exitButton_);
  setCancelButton(exitButton_);
  connect(driveBox_, &ui::DriveBox::driveChanged, folderList_, &ui::FolderList::setFolder);
  ui::on(folderList_, &ui::FolderList::folderChanged, this,
         [this](const QString& folder) { folderChanged(folder); });
  ui::on(fileList_, &ui::FileList::fileChanged, this,
         [this](const QString& path) { archiveChanged(path); });
  ui::onClicked(restoreButton_, this, [this] { restoreClicked(); });
  connect(exitButton_, &QPushButton::clicked, this, &QDialog::reject);
  ui::chainTabOrder({driveBox_, folderList_, fileList_, restoreButton_, exitButton_});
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
  opening_ = true;
  driveBox_->refresh();
  folderList_->setFolder(driveBox_->drive());
  opening_ = false;
}

void TRestoreArchiveForm::folderChanged(const QString& folder) {
  fileList_->setFolder(folder);
  archive_.clear();
  sourceLabel_->setText(QStringLiteral("Recovering from  ") + withSlash(folder));
  inData_ = !dataFolder_.empty() &&
            isInsideFolder(fs::path(withoutSlash(folder).toStdString()), dataFolder_);
  updateButtons();
  if (inData_ && !opening_) ui::refuse(this, QStringLiteral("Cannot recover from the database!"));
}

void TRestoreArchiveForm::archiveChanged(const QString& path) {
  archive_ = path;
  if (!path.isEmpty()) sourceLabel_->setText(QStringLiteral("Recovering from  ") + path);
  updateButtons();
}

void TRestoreArchiveForm::updateButtons() {
  restoreButton_->setEnabled(!running_ && !archive_.isEmpty() && !inData_);
  exitButton_->setEnabled(!running_);
}

void TRestoreArchiveForm::restoreClicked() {
  if (archive_.isEmpty() || inData_) return;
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
    request.archive = fs::path(archive_.toStdString());
    request.progress = [this, &shown, &run](uint64_t done, uint64_t total) {
      // The bar repaints itself; only a step it can show is handed to it.
      const int step = total ? int(done * kSteps / total) : 0;
      if (step != shown) progress_->setValue(shown = step);
      run.tick();
    };
    r = restoreDataFolder(request);
    running_ = false;
  }
  updateButtons();
  reasonLabel_->setText(r.reason);
  switch (r.outcome) {
    case RestoreResult::Outcome::kDone:
      progress_->setValue(kSteps);
      statusLabel_->setText(QStringLiteral("Recovery completed."));
      destLabel_->setText(QStringLiteral("Previous data kept in : ") +
                          QString::fromStdString(r.kept.string()));
      ui::beep();
      ui::showMessage(this, QStringLiteral("Recovery succeeded."));
      break;
    case RestoreResult::Outcome::kSourceInData:
      statusLabel_->clear();
      inData_ = true;
      updateButtons();
      ui::refuse(this, QStringLiteral("Cannot recover from the database!"));
      break;
    case RestoreResult::Outcome::kRefused:
      statusLabel_->setText(QStringLiteral("Recovery failed. Was the database in use?"));
      break;
  }
}

bool TRestoreArchiveForm::canClose() { return !running_ && ui::Window::canClose(); }

}  // namespace tools
