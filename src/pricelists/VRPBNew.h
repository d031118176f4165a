#pragma once
// TNewPriceBreaksForm: the quantity price breaks of one stock item that has none: up to three
// prices, the first from one unit on, the others from the break quantities chosen. "Save" adds
// the item's row (PriceBreakRules.h) and closes; "Cancel" closes without writing.
//
// Calling contract: the stock window creates it, sets iCoyCode, sMatCode, dRRP and the caption,
// shows it through ui::showModal and destroys it; nothing is read back.

#include <QString>

#include "data/connection.h"
#include "ui/window.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class SpinEdit;
}

namespace pricelists {

class TNewPriceBreaksForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TNewPriceBreaksForm(QWidget* owner);

  int iCoyCode = 0;  // set by the caller: the company
  QString sMatCode;  // set by the caller: the item's code
  double dRRP = 0;   // set by the caller: the retail price the stock window shows

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void countChanged();
  void secondBreakChanged();
  void thirdBreakChanged();
  void save();

  data::Connection conn_;
  ui::SpinEdit* CountSpin_ = nullptr;
  QLabel* Break1Label_ = nullptr;
  QLineEdit* Price1Edit_ = nullptr;
  QLabel* SecondCaption_ = nullptr;
  ui::SpinEdit* Break2Spin_ = nullptr;
  QLabel* Break2Label_ = nullptr;
  QLineEdit* Price2Edit_ = nullptr;
  QLabel* ThirdCaption_ = nullptr;
  ui::SpinEdit* Break3Spin_ = nullptr;
  QLabel* Break3Label_ = nullptr;
  QLineEdit* Price3Edit_ = nullptr;
  QPushButton* SaveButton_ = nullptr;
  int shown_ = 0;  // the rows shown
};

}  // namespace pricelists
