#pragma once
// TForeignCurrenyForm: the currency and exchange rate of the invoice shown in the billing window,
// set or removed (InvoiceCurrency.h); the foreign-currency layouts print with them. It works on
// the billing window's connection.
//
// Calling contract: make it with the billing window's connection, call setInvoice(), ui::showModal
// it, then show the invoice again. "Save" stores the rate typed (up to four decimals; empty or 0
// removes the currency) with the currency chosen, and closes; a rate that is no number, or below
// 0, is told and nothing is written. "Cancel" writes nothing.

#include <QString>

#include "data/connection.h"
#include "ui/window.h"

class QComboBox;
class QLineEdit;

namespace invoicing {

class TForeignCurrenyForm : public ui::Window {
  Q_OBJECT

 public:
  TForeignCurrenyForm(QWidget* owner, data::Connection& conn);

  // The invoice whose currency is set: the client's invoice `invoiceNo` of the company.
  void setInvoice(int coyCode, const QString& cliCode, const QString& invoiceNo);

 protected:
  void onActivate() override;

 private:
  void saveClicked();

  data::Connection& conn_;
  int coyCode_ = 0;
  QString cliCode_;
  QString invoiceNo_;
  bool shown_ = false;  // the invoice's currency is on screen
  QComboBox* CurrencyBox_ = nullptr;
  QLineEdit* RateEdit_ = nullptr;
};

}  // namespace invoicing
