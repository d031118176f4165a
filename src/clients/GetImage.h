#pragma once
// TGetImageFile: the small modal file chooser that the photo, logo and item-picture windows share.
// A drive box, a folder list and a file list fill a path field; "Browse" offers the open-file
// dialog; "Confirm" hands the path back.
//
// Calling contract: optionally set sStartFolder; show it through ui::showModal; then read bFileSel
// and, when it is true, sFileLoc and sFileName; destroy it. A folder confirmed without a file comes
// back as it is: sFileLoc is the folder and sFileName its last name.

#include <QString>

#include "ui/window.h"

class QLineEdit;

namespace ui {
class DriveBox;
class FileList;
class FolderList;
}  // namespace ui

namespace clients {

class TGetImageFile : public ui::Window {
  Q_OBJECT

 public:
  explicit TGetImageFile(QWidget* owner);

  QString sStartFolder;  // set by the caller: the folder the lists open in (empty: the first drive)
  bool bFileSel = false;  // read by the caller: a path was confirmed
  QString sFileLoc;       // read by the caller: the confirmed path, trimmed
  QString sFileName;      // read by the caller: the part of sFileLoc after its last separator

 protected:
  void onShow() override;

 private:
  void buildLayout();
  void browseClicked();
  void confirmClicked();

  ui::DriveBox* driveBox_ = nullptr;
  ui::FolderList* folderList_ = nullptr;
  ui::FileList* fileList_ = nullptr;
  QLineEdit* pathEdit_ = nullptr;
};

// The part of `path` after its last '/' or '\' (paths typed on, or stored by, Windows machines
// use the latter); all of it when there is neither.
[[nodiscard]] QString fileNameOf(const QString& path);

}  // namespace clients
