#pragma once
// TSetExportDirectory: the export-folder chooser. A drive list and a folder list fill a path
// field, which may also be typed in; "Con&firm" hands the folder back.
//
// Calling contract: show it through ui::showModal; then read bFileSel and, when it is set,
// sFileLoc; destroy it. bFileSel is false when the window is made and is changed only by
// "Con&firm": set for a path, cleared (after the warning "No folder selected.") for an empty one;
// either way the window closes with QDialog::Accepted. "&Cancel", Escape and the close box leave
// bFileSel as it was. The folder is not checked: whoever writes into it reports what fails.

#include <QString>

#include "ui/window.h"

class QLineEdit;

namespace ui {
class DriveBox;
class FolderList;
}  // namespace ui

namespace clients {

class TSetExportDirectory : public ui::Window {
  Q_OBJECT

 public:
  explicit TSetExportDirectory(QWidget* owner);

  QString sFileLoc;       // read by the caller: the chosen folder, trimmed
  bool bFileSel = false;  // read by the caller: a folder was confirmed

 protected:
  void onShow() override;

 private:
  void buildLayout();
  void confirmClicked();

  ui::DriveBox* driveBox_ = nullptr;
  ui::FolderList* folderList_ = nullptr;
  QLineEdit* pathEdit_ = nullptr;
};

}  // namespace clients
