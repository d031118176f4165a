#pragma once
// TClientInvoiceSrchForm: the invoices of one client, with searches by number and by date, so
// that a refund paid out can name the invoice it refunds.
//
// Calling contract (ui::ListWindow): set sClientCoy and the caption, ui::showModal it; on
// QDialog::Accepted (only "Select" gives it) bSelected is true and sInvoiceNo holds the chosen
// `INVOICENO`, empty when the client has no invoices (callers ignore that). "Close" gives
// QDialog::Rejected with bSelected false.

#include <QString>

#include "data/query.h"
#include "ui/list_window.h"

class QLineEdit;

namespace ui {
class DatePicker;
}

namespace banking {

class TClientInvoiceSrchForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TClientInvoiceSrchForm(QWidget* owner);

  QString sClientCoy;  // set by the caller: client code "-" company
  QString sInvoiceNo;  // read by the caller

 protected:
  void openList() override;
  bool select() override;

 private:
  void findNumber();
  void findDate();
  void moveTo(int row);

  data::Query InvoiceQu_{connection()};
  QLineEdit* InvNoEdit_ = nullptr;
  ui::DatePicker* InvDatePicker_ = nullptr;
};

}  // namespace banking
