#pragma once
// TGetImageFile: the image-file finder that the photo, logo and item-picture windows share
// (FileFinder.h), offering picture files to "Browse".
//
// Calling contract: optionally set sStartFolder; show it through ui::showModal; then read bFileSel
// and, when it is true, sFileLoc and sFileName; destroy it. A folder confirmed without a file comes
// back as it is: sFileLoc is the folder and sFileName its last name.

#include <QString>

#include "clients/FileFinder.h"

namespace clients {

// The part of `path` after its last '/' or '\' (paths typed on, or stored by, Windows machines
// use the latter); all of it when there is neither.
[[nodiscard]] QString fileNameOf(const QString& path);

class TGetImageFile : public FileFinder {
  Q_OBJECT

 public:
  explicit TGetImageFile(QWidget* owner);

  QString sStartFolder;  // set by the caller: the folder the lists open in (empty: the first drive)
  QString sFileName;     // read by the caller: the part of sFileLoc after its last separator

 protected:
  [[nodiscard]] QString startFolder() const override { return sStartFolder; }
  void confirmed() override { sFileName = fileNameOf(sFileLoc); }
};

}  // namespace clients
