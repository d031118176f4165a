#pragma once
// TGetBankAsciiFile: chooses the statement file the import window loads. The file chooser of the
// client folder with this window's captions and the statement file filter.
//
// Calling contract: ui::showModal it; read bFileSel and, when true, sFileLoc; destroy it.

#include "clients/FileFinder.h"

namespace banking {

class TGetBankAsciiFile : public clients::FileFinder {
  Q_OBJECT

 public:
  explicit TGetBankAsciiFile(QWidget* owner);
};

}  // namespace banking
