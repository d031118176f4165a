#include "tools/ExportText.h"

#include <QStringList>

#include "common/business_share.h"
#include "common/format.h"
#include "common/rounding.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

fs::path fileIn(const fs::path& folder, QStringView name) {
  return folder / name.toString().toStdString();
}

QString twoDecimals(double v) { return common::formatFloat(u"0.00", v); }

// A spreadsheet user reads the columns by their names; the sixth is empty in every row.
const QString kExcelHeading = QStringLiteral(
    "Transaction Number,Date,Account,Supplier,Client,,Bank Account,Description,Amount,"
    "Business Amount,GST,Split Destination,Origin");

// Writes one entry per row the file keeps, in order; `entry` gives it for a row kept.
ExportOutcome writeRows(const fs::path& path, const JournalRows& journal, bool keepPrivate,
                        const QString& heading, QString (*entry)(const JournalRow&),
                        const ExportProgress& progress) {
  std::vector<const JournalRow*> kept;
  kept.reserve(journal.size());
  for (const JournalRow& row : journal)
    if (keepPrivate || !amountBasis(row).whollyPrivate) kept.push_back(&row);
  const int first = heading.isEmpty() ? 0 : 1;
  ExportOutcome out;
  out.why = writeLinesFile(
      path, int(kept.size()) + first,
      [&](int i) { return i < first ? heading : entry(*kept[size_t(i - first)]); }, progress);
  out.written = out.why.isEmpty();
  return out;
}

}  // namespace

QString cashManLine(const JournalRow& row) {
  const RowBasis b = amountBasis(row);
  if (b.whollyPrivate) return {};
  return QStringList{exportDate(row.tranDate),
                     generalNumber(double(row.tranNum)),
                     unquotedText(row.acctCode),
                     generalNumber(b.moneyIn(common::roundCents(b.amount - b.gst))),
                     generalNumber(b.moneyIn(b.gst)),
                     QStringLiteral("0"),
                     unquotedText(row.desc)}
      .join(u',');
}

QString excelLine(const JournalRow& row) {
  // A journal row stores a credit + and a debit -; its amount and GST are shown on the side the
  // reports and the journal window give it (a debit raises an expense), as a payment or receipt
  // of its account is, and the business amount as the statements count it.
  const bool ledger = row.typeCode.compare(u"INC", Qt::CaseInsensitive) == 0 ||
                      row.typeCode.compare(u"EXP", Qt::CaseInsensitive) == 0;
  const bool turned =
      common::isJournalRow(row.reason) && row.typeCode.compare(u"INC", Qt::CaseInsensitive) != 0;
  const auto side = [&](double v) { return turned ? 0.0 - v : v; };  // no negative zero
  const double basis = amountBasis(row).amount;
  return QStringList{generalNumber(double(row.tranNum)),
                     exportDate(row.tranDate),
                     csvText(row.acctCode),
                     csvText(row.suppCode),
                     csvText(row.clientCode),
                     QString(),
                     csvText(row.bankAcct),
                     csvText(row.desc),
                     generalNumber(side(row.amount)),
                     generalNumber(ledger ? basis : side(basis)),
                     generalNumber(side(row.gstAmt)),
                     csvText(row.splitDest),
                     csvText(row.reason)}
      .join(u',');
}

QString quickenEntry(const JournalRow& row) {
  const RowBasis b = amountBasis(row);
  if (b.whollyPrivate) return {};
  const double total = b.moneyIn(b.amount);
  return QStringList{QStringLiteral("D") + exportDate(row.tranDate),
                     QStringLiteral("T") + twoDecimals(total),
                     QStringLiteral("N") + generalNumber(double(row.tranNum)),
                     QStringLiteral("M") + plainText(row.desc),
                     QStringLiteral("S[Cash]"),
                     QStringLiteral("$") + twoDecimals(0.0 - total),
                     QStringLiteral("^")}
      .join(QStringLiteral("\r\n"));
}

ExportOutcome exportCashMan(const fs::path& folder, const JournalRows& journal,
                            const ExportProgress& progress) {
  return writeRows(fileIn(folder, kCashManFileName), journal, false, {}, cashManLine, progress);
}

ExportOutcome exportExcel(const fs::path& folder, const JournalRows& journal,
                          const ExportProgress& progress) {
  return writeRows(fileIn(folder, kExcelFileName), journal, true, kExcelHeading, excelLine,
                   progress);
}

ExportOutcome exportQIF(const fs::path& folder, const JournalRows& journal,
                        const ExportProgress& progress) {
  return writeRows(fileIn(folder, kQuickenFileName), journal, false, QStringLiteral("!Type:Cash"),
                   quickenEntry, progress);
}

}  // namespace tools
