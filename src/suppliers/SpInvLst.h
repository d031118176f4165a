#pragma once
// TInvoiceListForm: the invoices of one supplier (`Creditors` by the supplier key), to choose one
// by its number. The note and refund windows open it.
//
// Calling contract (ui::ListWindow): set sSuppCoy, enable BitBtn1 ("Select") only while the
// caller can take a number, ui::showModal it; after QDialog::Accepted (only "Select" gives it)
// bSelected is true and CodeHolder holds the chosen `INVOICENO`. With no invoice "Select" is
// disabled; "Close" gives QDialog::Rejected with bSelected false and CodeHolder empty.

#include <QString>

#include "data/query.h"
#include "ui/list_window.h"

namespace suppliers {

class TInvoiceListForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TInvoiceListForm(QWidget* owner);

  QString sSuppCoy;  // set by the caller: the supplier key, company first
  // "Select"; the caller enables it while it is adding or editing.
  QPushButton* const BitBtn1 = selectButton();

 protected:
  void openList() override;
  bool select() override;

 private:
  data::Query CreditorsQu_{connection()};
};

}  // namespace suppliers
