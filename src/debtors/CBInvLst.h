#pragma once
// TClientInvoiceListForm: the client-invoice picker. It lists every invoice of one client of the
// company and hands back the invoice number chosen.
//
// Calling contract (ui::ListWindow): set iCoyCode (the company code as text, as its callers hold
// it), sCliCode and the caption; enable or disable BitBtn1 ("Select") for a list to choose from
// or only to look at; ui::showModal it; on QDialog::Accepted (only "Select" gives it) read
// CodeHolder, the chosen `INVOICENO`; bSelected tells the same. Enter presses "Close".

#include <QString>

#include "data/query.h"
#include "ui/list_window.h"

namespace debtors {

class TClientInvoiceListForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TClientInvoiceListForm(QWidget* owner);

  QString iCoyCode;  // set by the caller: the company code as text
  QString sCliCode;  // set by the caller: the client whose invoices are listed
  QPushButton* const BitBtn1 = selectButton();

 protected:
  void openList() override;
  bool select() override;

 private:
  data::Query InvoicesQu_{connection()};
};

}  // namespace debtors
