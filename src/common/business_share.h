#pragma once
// The business share of a cash-journal line (`CBActTr`): the one rule every reader of business
// amounts uses (reports, statements, the GST return). Stored `BUSAMT` is not a share by itself:
// cash, payment and import lines store 0, register, detail and journal lines the whole `AMOUNT`,
// and only a split line stores the share.

#include <QStringView>

namespace common {

struct CashLineShareInput {
  double amount = 0;        // AMOUNT
  double gst = 0;           // GSTAMT
  double busAmt = 0;        // BUSAMT as stored
  double allocPer = 0;      // the account's ALLOCPER: the private percentage
  bool privateRow = false;  // SPLITSOURC set: the private counterpart of a split
  bool against = false;     // moves money against its account's type (movesAgainstType)
  bool income = false;      // the account is an income account ("INC")
  bool journal = false;     // a journal row (`REASON` "JNL"): credit stored +, debit stored -
};

struct BusinessShare {
  double amount = 0;                 // the share, negative for a line against its account's type
  double gst = 0;                    // the line's GST, signed as the share
  [[nodiscard]] double net() const;  // the share net of GST, in cents
};

// 0 for a private counterpart row; `BUSAMT` when the writer split the line (neither 0 nor
// `AMOUNT`); else `AMOUNT` x (100 - `ALLOCPER`) / 100 in cents. A line against its account's
// type counts negative, its GST with it.
// `ALLOCPER` applies to expense lines only: output tax is due on the whole supply, so an income
// line counts whole unless its writer split it.
// A journal row's side is its stored sign read by its account's type, never `against`: on an
// income account as stored (a credit raises it), on an expense account reversed (a debit, stored
// negative, raises it), GST with it; so a balanced journal moves the books by equal sides.
[[nodiscard]] BusinessShare businessShare(const CashLineShareInput& line);

// The GST of the line's business share, signed as businessShare: 0 for a private counterpart row;
// `GSTAMT` when the writer split the line (it stored the share's GST); else `GSTAMT` x
// (100 - `ALLOCPER`) / 100 in cents (an expense line's), as every other writer stores the whole
// amount's GST.
[[nodiscard]] double businessGst(const CashLineShareInput& line);

// The line's whole amount, signed as businessShare signs the share: 0 for a private counterpart
// row, whose amount is already in the whole amount of the line it was split from.
[[nodiscard]] double wholeAmount(const CashLineShareInput& line);

// The private share of a line: wholeAmount less the business share, signed as both, so that
// share + private = whole for every line. On an expense account with a private percent it is
// the part the percent keeps out of the business; on a line its writer split (`BUSAMT` stored)
// it is `AMOUNT` less `BUSAMT`, which is what the split's counterpart row holds, so the private
// share is counted once, on the source line, whether or not a counterpart row was written; an
// income line has none unless its writer split it.
[[nodiscard]] double privateShare(const CashLineShareInput& line);

// The private share as owner's drawings, signed as a debit: money the owner took out of the
// business (a private expense paid) raises them; money that came back (a refund of a private
// expense, the private part of a deposit to an income account) lowers them.
[[nodiscard]] double drawings(const CashLineShareInput& line);

// Every figure of a line at once, each as the function named beside it gives it, the shared steps
// worked out once: for the readers that take them all from a million lines.
struct LineShares {
  double business = 0;     // businessShare().amount
  double gst = 0;          // businessShare().gst
  double businessGst = 0;  // businessGst()
  double whole = 0;        // wholeAmount()
  double drawings = 0;     // drawings()
};
[[nodiscard]] LineShares lineShares(const CashLineShareInput& line);

// Whether a line moves money against its account's type: `TRANTYPE` "E" on an income account,
// "I" on an expense account, and a payment line (`REASON` "CHQ") on an income account.
[[nodiscard]] bool movesAgainstType(bool incomeAccount, QStringView tranType, QStringView reason);

// Whether `REASON` marks a journal row ("JNL"), blanks and case aside.
[[nodiscard]] bool isJournalRow(QStringView reason);

}  // namespace common
