/*
 * Lets the user choose a folder through three linked controls: a new drive resets the folder list,
 * and a new folder fills the path field. The links run one way, so typing a path does not move the
 * lists. Only the path field is read on confirming, and the answer stays in two public members for
 * the caller.
 */
#include "clients/QNVExport.h"

#include <QLineEdit>
#include <QPushButton>

#include "ui/factories.h"
#include "ui/file_lists.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/text_entry.h"

namespace clients {

TSetExportDirectory::TSetExportDirectory(QWidget* owner) : ui::Window(owner) { buildLayout(); }

void TSetExportDirectory::buildLayout() {
  setWindowTitle(QStringLiteral("Setting export destination"));
  resize(400, 360);
  ui::makeLabel(this, QStringLiteral("Export destination :"), {8, 8, 200, 20});
  driveBox_ = new ui::DriveBox(this);
  driveBox_->setObjectName(QStringLiteral("DriveComboBox1"));
  driveBox_->setGeometry(8, 30, 250, 24);
  folderList_ = new ui::FolderList(this);
  folderList_->setObjectName(QStringLiteral("DirectoryListBox1"));
  folderList_->setGeometry(8, 62, 250, 240);
  pathEdit_ = ui::makeEdit(this, "Edit1", {8, 312, 384, 24});
  ui::takesAnyText(*pathEdit_);  // a folder, never stored in a table

  auto* confirm =
      ui::makeButton(this, "ConfirmBtn", QStringLiteral("Con&firm"), {268, 62, 124, 28});
  confirm->setDefault(true);
  auto* cancel = ui::makeButton(this, "CancelBtn", QStringLiteral("&Cancel"), {268, 98, 124, 28});
  setCancelButton(cancel);

  connect(driveBox_, &ui::DriveBox::driveChanged, folderList_, &ui::FolderList::setFolder);
  connect(folderList_, &ui::FolderList::folderChanged, pathEdit_, &QLineEdit::setText);
  ui::onClicked(confirm, this, [this] { confirmClicked(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  ui::chainTabOrder({driveBox_, folderList_, pathEdit_, confirm, cancel});
  ui::installFocusHighlight(*this);
}

void TSetExportDirectory::onShow() {
  // The drives are read again first, because the folder list starts from the drive that is current
  // afterwards.
  driveBox_->refresh();
  folderList_->setFolder(driveBox_->drive());
}

void TSetExportDirectory::confirmClicked() {
  const QString path = pathEdit_->text().trimmed();
  // The text is already trimmed, so a path of blanks alone counts as empty; sFileLoc then keeps
  // its former value.
  if (path.isEmpty()) {
    bFileSel = false;
    ui::warning(this, QStringLiteral("No folder selected."));
  } else {
    sFileLoc = path;
    bFileSel = true;
  }
  accept();
}

}  // namespace clients
