#pragma once
// Bank statement files of seven New Zealand banks: a statement file read into lines, and one line
// of a bank's export converted into the fields of one bank transaction of the statement import.
// Every function here is pure. Statement files come from outside, so a line that does not convert
// gives a failure naming the line and the value, never a guessed date or amount. Amounts and
// dates follow fixed New Zealand rules (decimal ".", no thousands separator, day/month/year),
// never the machine's locale.
//
// A conversion lists the fields it filled in the order the import window fills them: the window
// applies its narrative memory when the narrative is filled, recalculates the tax when the amount
// is filled and proposes a reference when the type changes, so a later step overrides an earlier
// one. What was filled before a failure stays filled.

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace banking {

// The bank list of the import window, in its order.
enum class StatementBank { kANZ, kBNZ, kWestpac, kASB, kTSB, kKiwiBank, kNational };
[[nodiscard]] const QStringList& statementBankNames();

// The lines of a statement file in file order: LF or CR LF line ends; text that is not valid
// UTF-8 is read as Windows-1252; one Ctrl-Z ending the file is not text.
[[nodiscard]] QStringList statementLines(QByteArrayView file);

// A statement amount: an optional leading "-", digits, and at most two decimals after ".", blanks
// around it ignored. None for anything else, and for an amount a 14.2 field cannot hold.
[[nodiscard]] std::optional<qint64> statementCents(QStringView text);
// A date written day/month/year with "/": one or two digits for day and month, four for the year,
// blanks around it ignored. None for anything else and for a day the calendar lacks.
[[nodiscard]] std::optional<QDate> statementDate(QStringView text);

// The window fields a conversion fills, as its steps.
enum class StatementFill {
  kNarrative,
  kAmount,  // empty text leaves the amount blank (amount() none)
  kDate,
  kWithdrawal,  // the type becomes Withdrawal
  kCheque,      // the type becomes Cheque/Payment
  kReference,   // the reference becomes the cheque number
};

// The window's account, which a BNZ line must name.
struct StatementAccount {
  QString bankCode;  // as typed
  QString acctNo;
};

struct StatementLine {
  std::vector<StatementFill> steps;  // in filling order
  QString narrative;
  std::optional<qint64> cents;  // the amount with its sign, in cents; none when blank
  QDate date;
  QString reference;  // the cheque number of a cheque line
  // The bank's files carry cheque numbers (Westpac and ASB).
  bool chequeNumbers = false;
  // Why the conversion stopped, naming the line and the value; empty when it went through.
  QString failure;

  [[nodiscard]] bool failed() const { return !failure.isEmpty(); }
  [[nodiscard]] bool filled(StatementFill f) const;
};

// Converts `line` (number `lineNo` of its file, counted from 1) as a line of `bank`'s export.
// A line empty once blanks are trimmed, and a BNZ line of another record type or another account,
// fill nothing and do not fail. A line holding a control character other than a tab fills nothing
// and fails (common/text_file.h).
[[nodiscard]] StatementLine convertStatementLine(StatementBank bank, QStringView line, int lineNo,
                                                 const StatementAccount& account = {});

}  // namespace banking
