#pragma once
// TLoadCustomerFile: the file chooser of the client import (FileFinder.h), offering comma
// delimited files to "Browse".
//
// Calling contract: show it through ui::showModal; then read bFileSel and, when it is true,
// sFileLoc, the confirmed path; destroy it.

#include "clients/FileFinder.h"

namespace clients {

class TLoadCustomerFile : public FileFinder {
  Q_OBJECT

 public:
  explicit TLoadCustomerFile(QWidget* owner);
};

}  // namespace clients
