#pragma once
// What the export formats of other programs share: the amount a journal row is exported at, the
// money text of the MYOB files, and how a text is kept to one field of one line in each kind of
// file. ExportText.h, ExportMYOB.h and ExportTrevant.h write with these.
//
// Amount basis of a journal row (its `AMOUNT` as stored, signed as stored):
//  (1) on an account with `DOMESTIC` 1, the business share as the statements and the GST return
//      count it (common::businessShare, its GST common::businessGst), read as stored: the writers
//      sign by `TRANTYPE` themselves;
//  (2) such a row is left out of the formats that leave out private rows when `ALLOCPER` is 100;
//  (3) on any other account, `AMOUNT` and `GSTAMT`.

#include <QDate>
#include <QString>

#include "tools/ExportSelection.h"

namespace tools {

struct RowBasis {
  double amount = 0;  // (1) or (3)
  double gst = 0;
  bool whollyPrivate = false;  // (2)
};
[[nodiscard]] RowBasis amountBasis(const JournalRow& row);

// `TRANTYPE` "E": an expense; any other value counts as income.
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
