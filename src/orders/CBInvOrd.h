#pragma once
// TInvOrderForm: the supplier's invoice of a stock order. The user types the supplier's invoice
// number, the dates and the expense account; "Save" makes the supplier charge of the order's
// value with its one line "Stock purchases." and links it to the order (OrderRules.h (10)). From
// then on it is an ordinary supplier charge, changed in the charges window and paid by "Pay".
//
// Calling contract: call setOrder() with the order, set the title, set today when a test needs
// another date, ui::showModal it (Accepted: the invoice was made), destroy it. "Save" needs an
// invoice number the supplier has not used and an expense account of the company.

#include <QDate>
#include <QString>

#include "data/connection.h"
#include "orders/OrderContext.h"
#include "ui/window.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class DatePicker;
}

namespace orders {

class TInvOrderForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TInvOrderForm(QWidget* owner);
  ~TInvOrderForm() override;

  int iCoyCode = 0;                    // the company: set by setOrder()
  QString sSuppCode;                   // the order's supplier: set by setOrder()
  QDate today = QDate::currentDate();  // the dates offered count from it; tests set it

  void setOrder(const OrderContext& order);

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void wire();
  void invoiceNoChanged();
  void accountChanged();
  void lookupClicked();
  void saveClicked();
  void updateSave();

  data::Connection conn_;
  OrderContext order_;
  bool numberNew_ = false;  // the invoice number is typed and the supplier has no such invoice
  bool accountOk_ = false;  // the account is an expense account of the company

  QLineEdit* InvoiceNoEdit_ = nullptr;
  QLabel* StatusLabel_ = nullptr;
  ui::DatePicker* ReceivedPicker_ = nullptr;
  ui::DatePicker* DuePicker_ = nullptr;
  QLineEdit* AcctCodeEdit_ = nullptr;
  QPushButton* AcctLookupBtn_ = nullptr;
  QLabel* AcctDescLabel_ = nullptr;
  QPushButton* SaveBtn_ = nullptr;
  QPushButton* ExitBtn_ = nullptr;
};

}  // namespace orders
