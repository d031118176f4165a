#pragma once
// TRefundNoteForm: the client refund note, a layout that is previewed or printed, never shown.
// It states an invoice's value, the refund paid against it and what is left: the revised taxable
// value and the GST still charged. It reads through a connection of its own, which it holds from
// the first render until it is destroyed.
//
// The refund is found by the payment's number (`TRANNUM`) and the client, so a refund paid by
// transfer or in cash, whose `CHEQUENO` is "0", is found as a cheque is.
//
// Callers go through showRefundNote(), which refuses an invoice number that is not whole.

#include <QString>
#include <memory>

#include "data/connection.h"
#include "report/layout.h"

class QWidget;

namespace banking {

class TRefundNoteForm : public report::Layout {
 public:
  TRefundNoteForm();
  ~TRefundNoteForm() override;

  // Set by the caller.
  int iCoyCode = 0;
  QString sInvNum;    // the invoice refunded
  QString sChequeNo;  // the refund payment's number
  QString sCliCode;   // the client refunded

  // The figures of the last render, as printed.
  double dAmount = 0, dGSTAmt = 0;

 private:
  void openData();

  data::Connection conn_;
  struct Figures;
  std::unique_ptr<Figures> f_;
};

// The invoice number of a refund note: a whole number; none otherwise.
[[nodiscard]] bool refundInvoiceNumberValid(const QString& invNum);

// Previews the refund note of invoice `invNum` refunded to client `cliCode` by payment
// `chequeNo`, beside `parent`. An invoice number that is not whole is refused with a message and
// nothing is previewed; false then.
bool showRefundNote(QWidget* parent, int coyCode, const QString& invNum, const QString& chequeNo,
                    const QString& cliCode);

}  // namespace banking
