#pragma once
// TInvoicesMainForm: the invoice list. The company's invoice headers in one of four views (all,
// unpaid, paid, written off), by due date; the user pays the selected unpaid invoice through
// TInvoicePaymentForm (CBInvPay.h). It only reads. A view's balances are those of DebtorFigures.h,
// compared at cents:
//   Written off: a debtor row whose `WROFF` is not 0 and equals `AMOUNT`;
//   Unpaid:      a debtor row not written off whose outstanding balance is not 0 (over-paid too);
//   Paid:        a debtor row not written off, fully paid (outstanding 0, amount due not 0);
//   All:         every header, with a debtor row or without.
//
// Calling contract: set iCoyCode, ui::showModal it; nothing is read back.

#include "data/query.h"
#include "ui/list_window.h"

class QRadioButton;

namespace invoicing {

class TInvoicesMainForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TInvoicesMainForm(QWidget* owner);

  int iCoyCode = 0;  // set by the caller: the company

  enum class View { kAll, kUnpaid, kPaid, kWrittenOff };

 protected:
  void openList() override;
  // "Quick Pay": pays the selected unpaid invoice; the list stays open.
  bool select() override;

 private:
  void showView(View view);

  data::Query DebtorsQu_{connection()};
  View view_ = View::kAll;
  QRadioButton* radios_[4] = {};
};

}  // namespace invoicing
