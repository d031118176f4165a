#pragma once
// TLoadSupplierListFile: the file picker of both price-list windows ("Get List"), the small file
// chooser of clients/FileFinder.h offering text and comma-delimited files to "Browse". It does not
// test that the path names a file: the run says so when it cannot read it.
//
// Calling contract: show it through ui::showModal; then read bFileSel and, when it is true,
// sFileLoc, the confirmed path as chosen or typed (trimmed); destroy it.

#include "clients/FileFinder.h"

namespace pricelists {

class TLoadSupplierListFile : public clients::FileFinder {
  Q_OBJECT

 public:
  explicit TLoadSupplierListFile(QWidget* owner);
};

}  // namespace pricelists
