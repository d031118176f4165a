#pragma once
// TVoltarosBarCodeForm: asks for the bar code of a quantity-break item that has none. It only
// collects the text; the caller stores it.
//
// Calling contract: create, ui::showModal; on QDialog::Accepted ('Save') read sBarCode; destroy.
// 'Cancel' closes with QDialog::Rejected and hands back nothing. The dialog has no close box.

#include <QString>

#include "ui/window.h"

class QLineEdit;
class QPushButton;

namespace invoicing {

class TVoltarosBarCodeForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TVoltarosBarCodeForm(QWidget* owner);

  // Out: the last text of four or more characters typed, as typed; empty when there was none.
  QString sBarCode;

 protected:
  void onActivate() override;

 private:
  void textChanged();

  QLineEdit* BarCodeEdit_ = nullptr;
  QPushButton* SaveBtn_ = nullptr;
};

}  // namespace invoicing
