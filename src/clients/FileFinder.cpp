/*
 * Lets the user reach a path by list, dialog or typing, with the path field as the single meeting
 * point. A drive change moves the folder list, a folder change refills the file list, and folder
 * and file choices both overwrite the field. Confirm reads only that field, stores it in sFileLoc
 * and calls the confirmed() hook before closing.
 */
#include "clients/FileFinder.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/file_lists.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/platform.h"
#include "ui/text_entry.h"

namespace clients {

FileFinder::FileFinder(QWidget* owner, const Texts& texts)
    : ui::Window(owner), filter_(texts.filter) {
  buildLayout(texts);
}

void FileFinder::buildLayout(const Texts& texts) {
  setWindowTitle(texts.title);
  resize(560, 350);

  driveBox_ = new ui::DriveBox(this);
  driveBox_->setObjectName(QStringLiteral("DriveComboBox1"));
  driveBox_->setGeometry(8, 8, 220, 24);
  folderList_ = new ui::FolderList(this);
  folderList_->setObjectName(QStringLiteral("DirectoryListBox1"));
  folderList_->setGeometry(8, 40, 220, 240);
  fileList_ = new ui::FileList(this);
  fileList_->setObjectName(QStringLiteral("FileListBox1"));
  fileList_->setGeometry(236, 40, 180, 240);

  auto* label = new QLabel(texts.label, this);
  label->setObjectName(QStringLiteral("Label1"));
  label->setGeometry(8, 288, 200, 20);
  pathEdit_ = new QLineEdit(this);
  pathEdit_->setObjectName(QStringLiteral("Edit1"));
  ui::takesAnyText(*pathEdit_);  // a file name, never stored in a table
  pathEdit_->setGeometry(8, 310, 408, 24);

  auto* browse = new QPushButton(QStringLiteral("Browse"), this);
  browse->setObjectName(QStringLiteral("BrowseBtn"));
  browse->setGeometry(424, 40, 128, 28);
  auto* confirm = new QPushButton(QStringLiteral("Confirm"), this);
  confirm->setObjectName(QStringLiteral("ConfirmBtn"));
  confirm->setGeometry(424, 272, 128, 28);
  confirm->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelBtn"));
  cancel->setGeometry(424, 306, 128, 28);
  setCancelButton(cancel);

  connect(driveBox_, &ui::DriveBox::driveChanged, folderList_, &ui::FolderList::setFolder);
  // The folder itself goes into the field, so confirming without picking a file returns the
  // folder's path.
  connect(folderList_, &ui::FolderList::folderChanged, this, [this](const QString& folder) {
    pathEdit_->setText(folder);
    fileList_->setFolder(folder);
  });
  connect(fileList_, &ui::FileList::fileChanged, this,
          [this](const QString& path) { pathEdit_->setText(path); });
  ui::onClicked(browse, this, [this] { browseClicked(); });
  ui::onClicked(confirm, this, [this] { confirmClicked(); });
  connect(cancel, &QPushButton::clicked, this, [this] {
    bFileSel = false;
    reject();
  });
  ui::installFocusHighlight(*this);
}

// startFolder is asked here rather than in the constructor: a derived override is not reachable
// while the base is being built, and callers set their start folder after construction.
void FileFinder::onShow() {
  bFileSel = false;
  driveBox_->refresh();
  const QString start = startFolder();
  // A start folder that is empty or no longer exists falls back to the current drive.
  folderList_->setFolder(!start.isEmpty() && QFileInfo(start).isDir() ? start : driveBox_->drive());
}

void FileFinder::browseClicked() {
  // The chosen path is kept as chosen: file names here are case-sensitive, so the lower-case
  // copy the finders once showed would name another file, or none.
  const auto chosen = ui::openFileName(this, QString(), filter_, folderList_->folder());
  // Browse only fills the field, and the user still has to confirm. A cancelled dialog returns no
  // value and leaves the field unchanged.
  if (chosen) pathEdit_->setText(*chosen);
}

// The path is not checked for existence, so a caller that needs a real file must test it. On the
// empty branch sFileLoc keeps its earlier value, which is why bFileSel has to be read first.
void FileFinder::confirmClicked() {
  const QString path = pathEdit_->text().trimmed();
  if (path.isEmpty()) {
    bFileSel = false;
    ui::warning(this, QStringLiteral("No file selected."));
    reject();
    return;
  }
  sFileLoc = path;
  bFileSel = true;
  // Must follow the assignment of sFileLoc, since TGetImageFile's override derives sFileName from
  // it.
  confirmed();
  accept();
}

}  // namespace clients
