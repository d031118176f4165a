#pragma once
// TLongDescForm: the long description of one stock code, kept per company in `LongDesc.ini` of
// the data folder (ItemDetailRules.h).
//
// The caller creates it, sets the caption ("Long description for : " + the description),
// iCoyCode, sStockCode and dataFolder, shows it modally and frees it; nothing is read back.

#include <QString>
#include <filesystem>

#include "ui/window.h"

class QPlainTextEdit;

namespace stock {

class TLongDescForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TLongDescForm(QWidget* owner);

  int iCoyCode = 0;
  QString sStockCode;
  std::filesystem::path dataFolder;  // the folder of the stock window's connection

 protected:
  void onActivate() override;

 private:
  void acceptText();
  void clearText();

  QPlainTextEdit* Memo1_ = nullptr;
};

}  // namespace stock
