#pragma once
// TCoyChequeListForm: the company's payment headers, oldest first, optionally of one account or
// one supplier, with a search that moves to a payment by its number; hands back the chosen
// payment's number.
//
// Calling contract (ui::ListWindow): set iCoyCode, and sAcctNo or sSuppCode to narrow the list,
// enable or disable BitBtn2 ("Select"), ui::showModal it; on QDialog::Accepted sNoHolder holds
// the chosen `TRANNUM` as a plain number ("0" when the list was empty); it is empty until then.

#include <QString>

#include "data/query.h"
#include "ui/list_window.h"

class QLineEdit;

namespace banking {

class TCoyChequeListForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TCoyChequeListForm(QWidget* owner);

  int iCoyCode = 0;   // set by the caller
  QString sSuppCode;  // set by the caller: only this supplier's payments
  QString sAcctNo;    // set by the caller: only this account's payments (before sSuppCode)
  QString sNoHolder;  // read by the caller
  // "Select"; callers enable it when they can take a number.
  QPushButton* const BitBtn2 = selectButton();

 protected:
  void openList() override;
  bool select() override;

 private:
  void goTo();

  data::Query ChequeQu_{connection()};
  QLineEdit* Edit1_ = nullptr;
};

}  // namespace banking
