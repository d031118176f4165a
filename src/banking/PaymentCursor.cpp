/*
 * Steps through a company's payment headers and keeps the detail lines of the current one in view.
 * headers_ does the moving; link_ is a second cursor on the same table, placed by follow() on the
 * current header's `CHQBNKCOY`, and lines_ hangs from it as its detail. A move must therefore end
 * in follow(), or the lines would still belong to the former payment.
 */
#include "banking/PaymentCursor.h"

#include "data/connection.h"
#include "data/error.h"
#include "data/tables/CBChhdr.h"
#include "data/tables/CBChqDet.h"
#include "data/tables/CBCntrl.h"

namespace banking {

namespace CBChhdr = data::tables::CBChhdr;
namespace CBChqDet = data::tables::CBChqDet;
namespace CBCntrl = data::tables::CBCntrl;

PaymentCursor::PaymentCursor(data::Connection& conn, int coyCode)
    : coy_(coyCode),
      company_(conn, CBCntrl::kTable, CBCntrl::COYCODE),
      headers_(conn, CBChhdr::kTable, CBChhdr::COYCODE),
      link_(conn, CBChhdr::kTable, CBChhdr::CHQBNKCOY),
      lines_(conn, CBChqDet::kTable, CBChqDet::CHQBNKCOY) {
  company_.open();
  company_.seek(coyCode);
  headers_.setMasterLink(company_, CBCntrl::COYCODE, CBChhdr::COYCODE);
  headers_.open();
  link_.open();
  lines_.setMasterLink(link_, CBChhdr::CHQBNKCOY);
  lines_.open();
  // The seek can leave the cursor on another company's row, so the code is compared. Closing
  // headers_ makes isEmpty() true, which turns the moves and searches into no-ops.
  if (!company_.isEmpty() && company_.asInteger(CBCntrl::COYCODE) != coyCode) {
    // No control row: no payments in sight either.
    headers_.close();
  }
  follow();
}

void PaymentCursor::follow() {
  // A closed master leaves no line in sight.
  const auto h = header();
  if (h) {
    link_.open();
    // A key that is not found closes the link, so another payment's lines are not shown under this
    // header.
    if (!link_.seek(h->chqBnkCoy)) link_.close();
  } else {
    link_.close();
  }
  if (lines_.isOpen()) lines_.first();
}

bool PaymentCursor::isEmpty() const { return !headers_.isOpen() || headers_.isEmpty(); }

void PaymentCursor::first() {
  if (isEmpty()) return;
  headers_.first();
  follow();
}
void PaymentCursor::prior() {
  if (isEmpty()) return;
  headers_.prior();
  follow();
}
void PaymentCursor::next() {
  if (isEmpty()) return;
  headers_.next();
  // Stepping past the end goes back to the last payment, so follow() has a row to work from.
  if (headers_.eof()) headers_.last();
  follow();
}
void PaymentCursor::last() {
  if (isEmpty()) return;
  headers_.last();
  follow();
}

// With no payments both ends are reported at once.
bool PaymentCursor::atFirst() const { return isEmpty() || headers_.bof(); }
bool PaymentCursor::atLast() const { return isEmpty() || headers_.eof(); }

bool PaymentCursor::locateNumber(qint64 number) {
  if (isEmpty()) return false;
  if (!headers_.locate(CBChhdr::TRANNUM, number)) return false;
  follow();
  return true;
}

// Record number 0 stands for no record, as in header(). A bookmark that cannot be reached throws,
// and that becomes false here so reload() can fall back.
bool PaymentCursor::locateRecno(uint32_t recno) {
  if (isEmpty() || recno == 0) return false;
  try {
    headers_.gotoBookmark(data::Bookmark{recno});
  } catch (const data::Error&) {
    return false;
  }
  follow();
  return true;
}

void PaymentCursor::reload(uint32_t recno) {
  if (!headers_.isOpen()) return;
  // headers_ and link_ are separate cursors on one table, so each needs its own refresh. If
  // `recno` can no longer be reached, or is 0, the last payment becomes current.
  headers_.refresh();
  // With no payment in sight the link was closed; follow() opens it again.
  if (link_.isOpen()) link_.refresh();
  if (!locateRecno(recno)) last();
  follow();
}

// Returns a copy of the current row, so it stays as read when the cursor moves on.
std::optional<rows::Header> PaymentCursor::header() const {
  if (isEmpty() || headers_.recno() == 0) return std::nullopt;
  const data::Table& q = headers_;
  rows::Header h;
  h.recno = q.recno();
  h.bankCode = q.asString(CBChhdr::BANKCODE).trimmed();
  h.acctNo = q.asString(CBChhdr::ACCTCODE).trimmed();
  h.chqBnkCoy = q.asString(CBChhdr::CHQBNKCOY).trimmed();
  h.supplier = q.asString(CBChhdr::SUPPLIER).trimmed();
  h.cliCode = q.asString(CBChhdr::CLICODE).trimmed();
  h.refund = q.asInteger(CBChhdr::CLIREFUND) == 1;
  h.type = payTypeOf(q.asString(CBChhdr::PAYTYPE));
  h.number = q.asInteger(CBChhdr::TRANNUM);
  h.date = q.asDate(CBChhdr::CHQDATE);
  h.amount = q.asFloat(CBChhdr::AMOUNT);
  h.gst = q.asFloat(CBChhdr::GSTAMT);
  h.numLines = int(q.asInteger(CBChhdr::NUMLINES));
  h.confirmed = q.asInteger(CBChhdr::CONFIRMED) != 0;
  h.gstLocked = q.asInteger(CBChhdr::GSTCALC) != 0;
  return h;
}

}  // namespace banking
