#pragma once
// TSelectSuppCharges: the unpaid lines (`STATUS` "U") of one supplier's invoices, to be paid one
// at a time; a panel shows the line under the cursor with its account's description.
//
// Calling contract (ui::ListWindow): set iCoyNo, sSuppCoy and, when wanted, a caption of its own,
// ui::showModal it. "Pay this one" gives QDialog::Accepted with sInvoiceNo, sAcctNo, sInvSupLine
// and sLineDesc of the chosen line; it is disabled while there is no line. "Exit" gives
// QDialog::Rejected.

#include <QString>

#include "data/query.h"
#include "ui/list_window.h"

class QLabel;

namespace suppliers {

class TSelectSuppCharges : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TSelectSuppCharges(QWidget* owner);

  int iCoyNo = 0;       // set by the caller: the company (this picker's name for iCoyCode)
  QString sSuppCoy;     // set by the caller: the supplier key, company first
  QString sInvoiceNo;   // read by the caller: `INVOICENO` of the chosen line
  QString sAcctNo;      // read by the caller: `ACCTNO`, the line's ledger account
  QString sInvSupLine;  // read by the caller: `INVSUPLINE`, the line's key
  QString sLineDesc;    // read by the caller: `NARRATIVE`

 protected:
  void openList() override;
  bool select() override;

 private:
  void showLine();

  data::Query CBCrDetQu_{connection()};
  data::Query AccountQu_{connection()};
  QLabel* InvNoLabel_ = nullptr;
  QLabel* AcctLabel_ = nullptr;
  QLabel* AcctDescLabel_ = nullptr;
  QLabel* NarrativeLabel_ = nullptr;
  QLabel* AmountLabel_ = nullptr;
  QLabel* TaxCaption_ = nullptr;
  QLabel* TaxLabel_ = nullptr;
};

}  // namespace suppliers
