/*
 * Turns a journal row into the signed amounts an export shows, and values into the text of one
 * field. amountBasis fills one share input and uses it twice, first with the row's private split
 * and then with the split cleared. The text helpers build on each other: oneLine drops line
 * breaks, plainText also drops double quotes, csvText and unquotedText add their own comma rule,
 * and quotedCsvText starts from oneLine because it keeps quotes by doubling them.
 */
#include "tools/ExportRules.h"

#include "common/business_share.h"
#include "common/format.h"

namespace tools {

namespace {

const QDate kDayZero(1899, 12, 30);

QString oneLine(const QString& text) {
  QString t = text;
  t.replace(u'\r', u' ');
  t.replace(u'\n', u' ');
  return t;
}

}  // namespace

bool isExpense(const JournalRow& row) { return row.tranType.trimmed() == u"E"; }

RowBasis amountBasis(const JournalRow& row) {
  const QString type = row.typeCode.trimmed();
  const bool income = type.compare(u"INC", Qt::CaseInsensitive) == 0;
  const bool expense = type.compare(u"EXP", Qt::CaseInsensitive) == 0;
  // The statements read a row's side only on the accounts they show (4).
  const bool ledger = income || expense;
  common::CashLineShareInput line{
      .amount = row.amount,
      .gst = row.gstAmt,
      .busAmt = row.busAmt,
      .allocPer = double(row.allocPer),
      .privateRow = !row.splitSource.trimmed().isEmpty(),
      .against = ledger && common::movesAgainstType(income, row.tranType, row.reason),
      .income = income,
      .journal = ledger && common::isJournalRow(row.reason)};
  RowBasis b;
  b.expense = ledger ? expense : isExpense(row);
  // Must run before the resets below, which clear the split that the business share depends on.
  if (row.domestic == 1) {
    b.amount = common::businessShare(line).amount;
    b.gst = common::businessGst(line);
    b.whollyPrivate = row.allocPer == 100;
  }
  // The whole amount and its GST, signed by the same rule (3).
  line.privateRow = false;
  line.busAmt = 0;
  line.allocPer = 0;
  b.whole = common::wholeAmount(line);
  if (row.domestic != 1) {
    b.amount = b.whole;
    b.gst = common::businessShare(line).gst;
  }
  return b;
}

QString generalNumber(double v) { return common::formatFloat(u"", v); }

QString exportDate(const QDate& d) { return common::shortDate(d.isValid() ? d : kDayZero); }

QString moneyText(double v) {
  const QString t = QStringLiteral("$") + common::formatFloat(u"0.00", v);
  // The 7 counts the dollar sign: $999.99 stays bare, $1000.00 has 8 characters and is quoted.
  return t.size() > 7 ? u'"' + t + u'"' : t;
}

QString plainText(const QString& text) {
  QString t = oneLine(text);
  t.replace(u'"', u'\'');
  return t;
}

QString csvText(const QString& text) {
  QString t = plainText(text);
  // A spreadsheet takes a cell that starts so for a formula, and would run it.
  if (!t.isEmpty() && QStringView(u"=+-@").contains(t.front())) t.prepend(u'\'');
  return t.contains(u',') ? u'"' + t + u'"' : t;
}

QString unquotedText(const QString& text) {
  QString t = plainText(text);
  t.replace(u',', u';');
  return t;
}

QString quotedCsvText(const QString& text) {
  QString t = oneLine(text);
  if (!t.contains(u',') && !t.contains(u'"')) return t;
  // Doubling comes before the outer quotes are added, so those stay single: 3" pipe becomes "3""
  // pipe".
  t.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return u'"' + t + u'"';
}

}  // namespace tools
