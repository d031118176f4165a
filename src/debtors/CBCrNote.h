#pragma once
// TCreditNoteForm: the one-page credit note of a client invoice (A4 portrait): the company, the
// client with its postal address, and the invoice value less its first credit note with the GST
// left, and the note's reason. Debit notes never print. A layout that is previewed, never shown:
// the caller sets its fields and previews it; each render reads again, on a connection of its
// own.

#include <QDate>
#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "report/data_sources.h"
#include "report/layout.h"

namespace debtors {

class TCreditNoteForm : public report::Layout {
 public:
  TCreditNoteForm();
  ~TCreditNoteForm() override;

  // Set by the caller: the company, the invoice number and its client.
  int iCoyCode = 0;
  QString sInvNum;
  QString sCliCode;

 private:
  void open();

  data::Connection conn_;
  data::Query ClientQu_{conn_};
  report::QueryDataSource clients_{ClientQu_};
  QString busName_;
  QString coyDesc_;
  QString address_[3];
  QString gstNumber_;
  QString invoiceNo_;  // the debtor row's
  double invoiceValue_ = 0;
  double creditValue_ = 0;
  double revised_ = 0;
  double gst_ = 0;
  QString reason_;
  QDate noteDate_;  // the credit note's own date
};

}  // namespace debtors
