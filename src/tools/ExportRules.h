#pragma once
// What the export formats of other programs share: the amount a journal row is exported at, the
// money text of the MYOB files, and how a text is kept to one field of one line in each kind of
// file. ExportText.h, ExportMYOB.h and ExportTrevant.h write with these.
//
// Amount basis of a journal row:
//  (1) on an account with `DOMESTIC` 1, the business share as the statements and the GST return
//      count it (common::businessShare, its GST common::businessGst);
//  (2) such a row is left out of the formats that leave out private rows when `ALLOCPER` is 100;
//  (3) on any other account, `AMOUNT` and `GSTAMT` whole;
//  (4) signed as the statements count the row on its account, by the same rule: on an income or
//      expense account (`TYPECODE` "INC", "EXP") positive when the row raises the account, so a
//      journal debit raises an expense and a credit income, and a row that moves money against
//      its account's type (common::movesAgainstType: a client refund paid on an income account,
//      a refund deposited onto an expense account) counts negative; on an account of another
//      type as stored;
//  (5) the row is on the expense side when its account is an expense account, on an account of
//      another type when its `TRANTYPE` is "E". The formats that sign money in and out take the
//      expense side's amounts negated (RowBasis::moneyIn), so every file shows a row on the side
//      the statements give it, whatever `TRANTYPE` its writer stored.

#include <QDate>
#include <QString>

#include "tools/ExportSelection.h"

namespace tools {

struct RowBasis {
  double amount = 0;           // (1) or (3), signed (4)
  double gst = 0;              // its GST, signed as it
  double whole = 0;            // `AMOUNT` signed (4): the side of a row whose share is 0
  bool expense = false;        // (5)
  bool whollyPrivate = false;  // (2)
  // `v` (an amount of this row signed (4)) as money in: negated on the expense side.
  [[nodiscard]] double moneyIn(double v) const { return expense ? 0.0 - v : v; }  // no -0
};
[[nodiscard]] RowBasis amountBasis(const JournalRow& row);

// `TRANTYPE` "E": an expense; any other value counts as income. Only an account of neither
// type is read so (5).
[[nodiscard]] bool isExpense(const JournalRow& row);

// What every writer's run gives back to the window.
struct ExportOutcome {
  bool written = false;
  QString message;  // a refusal of the run's own, shown with a beep before "Export failed."
  QString why;      // what the file system or a table said, for the log and the tests
};

// A general number and a short date as the interchange pair writes them; the empty date as day 0.
[[nodiscard]] QString generalNumber(double v);
[[nodiscard]] QString exportDate(const QDate& d);

// "$" and the amount with two decimals, in double quotes when longer than 7 characters.
[[nodiscard]] QString moneyText(double v);

// A text on one line with no double quote in it: a line break becomes a blank, `"` becomes `'`.
[[nodiscard]] QString plainText(const QString& text);
// plainText, quoted when it holds a comma (a spreadsheet's CSV); a text that begins with `=`, `+`,
// `-` or `@` gets a leading apostrophe, so that a spreadsheet shows it as text, not a formula.
[[nodiscard]] QString csvText(const QString& text);
// plainText with each comma as a semicolon: for a file that has no quoting.
[[nodiscard]] QString unquotedText(const QString& text);
// A text on one line, quoted when it holds a comma or a double quote, each `"` inside doubled.
[[nodiscard]] QString quotedCsvText(const QString& text);

}  // namespace tools
