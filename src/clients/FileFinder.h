#pragma once
// FileFinder: the small modal file chooser that the image-file finder (GetImage.h) and the
// client-import file chooser (LoadCustomerFile.h) share. A drive box, a folder list and a file
// list fill a path field (which may also be typed in); "Browse" offers the open-file dialog;
// "Confirm" hands the path back, "Cancel" hands nothing back.
//
// Calling contract: show it through ui::showModal; then read bFileSel and, when it is true,
// sFileLoc; destroy it. Each showing starts with bFileSel false. "Confirm" with an empty path
// field warns "No file selected." and returns bFileSel false.

#include <QString>

#include "ui/window.h"

namespace ui {
class DriveBox;
class FileList;
class FolderList;
}  // namespace ui

class QLineEdit;

namespace clients {

class FileFinder : public ui::Window {
  Q_OBJECT

 public:
  bool bFileSel = false;  // read by the caller: a path was confirmed
  QString sFileLoc;       // read by the caller: the confirmed path, trimmed

 protected:
  struct Texts {
    QString title;
    QString label;   // above the path field
    QString filter;  // of the open-file dialog, in the platform's form (ui::openFileName)
  };
  FileFinder(QWidget* owner, const Texts& texts);

  void onShow() override;
  // The folder the lists open in; empty: the first drive's root.
  [[nodiscard]] virtual QString startFolder() const { return {}; }
  // After a path was confirmed into sFileLoc, before the window closes.
  virtual void confirmed() {}

 private:
  void buildLayout(const Texts& texts);
  void browseClicked();
  void confirmClicked();

  QString filter_;
  ui::DriveBox* driveBox_ = nullptr;
  ui::FolderList* folderList_ = nullptr;
  ui::FileList* fileList_ = nullptr;
  QLineEdit* pathEdit_ = nullptr;
};

}  // namespace clients
