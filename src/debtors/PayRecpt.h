#pragma once
// TPaymentReceipt: the one-page "Payment Receipt" of one receipt: the company, the client with
// its postal address, the day it paid and one line per journal row of that client, invoice and
// receipt key. A layout that is previewed, never shown: the caller sets its fields and previews
// it; each render reads again, on a connection of its own.

#include <QDate>
#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "report/data_sources.h"
#include "report/layout.h"

namespace debtors {

class TPaymentReceipt : public report::Layout {
 public:
  TPaymentReceipt();
  ~TPaymentReceipt() override;

  // Set by the caller, all text: the company code, the client, the invoice and the receipt key.
  QString iCoyCode;
  QString sCliCode;
  QString sInvNum;
  QString sRef;

 private:
  void open();

  data::Connection conn_;
  data::Query ClientQu_{conn_};
  data::Query PaymentQu_{conn_};
  report::QueryDataSource clients_{ClientQu_};
  report::QueryDataSource payments_{PaymentQu_};
  QString busName_;
  QString address_[3];
  bool taxInvoice_ = false;  // the company is registered for GST
  QString gstNumber_;
  QDate paid_;
};

}  // namespace debtors
