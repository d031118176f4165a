#pragma once
// TInvoiceSrchForm: the invoices of one client, in invoice-number order, with searches by number
// and by date; the billing window, the write-off window and the recurring set-up choose an
// invoice with it.
//
// Calling contract (ui::ListWindow): set iCoyCode, sCliCode and the caption; enable or disable
// BitBtn1 ("Select") for a list to choose from or only to look at; ui::showModal it. On
// QDialog::Accepted (only "Select" gives it) bSelected is true and sInvoiceNo and sClientCode
// name the chosen invoice (both empty when the client has none). "Close" gives QDialog::Rejected
// with bSelected false. Enter presses "Close".

#include <QString>

#include "data/query.h"
#include "ui/list_window.h"

class QLineEdit;

namespace ui {
class DatePicker;
}

namespace invoicing {

class TInvoiceSrchForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TInvoiceSrchForm(QWidget* owner);

  int iCoyCode = 0;     // set by the caller: the company
  QString sCliCode;     // set by the caller: the client whose invoices are listed
  QString sInvoiceNo;   // read by the caller: `INVOICENO` of the chosen invoice
  QString sClientCode;  // read by the caller: `CLICODE` of the chosen invoice
  QPushButton* const BitBtn1 = selectButton();

 protected:
  void openList() override;
  bool select() override;

 private:
  void findNumber();
  void findDate();
  void moveTo(int row);

  data::Query InvoicesQu_{connection()};
  QLineEdit* InvNoEdit_ = nullptr;
  ui::DatePicker* InvDatePicker_ = nullptr;
};

}  // namespace invoicing
