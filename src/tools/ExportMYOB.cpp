/*
 * Selects a company's cheques with their lines, and turns bank, journal and cheque rows into a
 * pair of comma-separated text files. exportMYOB drives the run: it selects the journal rows, has
 * myobJournal join them to the bank rows and write the first file, and only after that succeeds
 * selects the cheques for myobCheques. Both writers give writeLinesFile a function that makes one
 * entry per index, entry 0 being the heading; a later entry holds several lines. The selections
 * report failure by throwing data::Error, which exportMYOB turns into the outcome's text, while a
 * direct caller of selectCheques must catch it.
 */
#include "tools/ExportMYOB.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "common/link_key.h"
#include "data/connection.h"
#include "data/error.h"
#include "data/query.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBChhdr.h"
#include "data/tables/CBChqDet.h"

namespace tools {

namespace fs = std::filesystem;
namespace CBAccDet = data::tables::CBAccDet;
namespace CBChhdr = data::tables::CBChhdr;
namespace CBChqDet = data::tables::CBChqDet;

namespace {

const QString kJournalHeading =
    QStringLiteral("Journal Number, Date, Memo, Account No, Debit Amount, Credit Amount, Job");
const QString kSpendHeading = QStringLiteral(
    "Cheque Account, Cheque No., Date, Co./Last Name, Memo, Allocation Account, Amount, GST "
    "Amount, Job");
const QString kLineEnd = QStringLiteral("\r\n");

fs::path fileIn(const fs::path& folder, QStringView name) {
  return folder / name.toString().toStdString();
}

QString trimmed(const data::RowView& r, int column) {
  const std::string_view t = r.text(column);
  return QString::fromUtf8(t.data(), qsizetype(t.size())).trimmed();
}

// Joins bank rows to their journal rows. The separator keeps the two parts apart: without it
// account "12" with number 3 and account "1" with number 23 would both give "123".
QString journalKey(const QString& bankAcct, qint64 tranNum) {
  return bankAcct.trimmed() + u'\x1f' + QString::number(tranNum);
}

// The two amount columns: `debit` says which holds the money text of |v|.
QString sides(double v, bool debit) {
  // The sign is dropped because the column carries it. The result already holds the comma between
  // the two columns, so callers join it as one item that fills two.
  const QString m = moneyText(std::abs(v));
  return debit ? m + u',' : u',' + m;
}

// Whether a ledger row goes in the Debit column: a row raising an expense, or lowering income,
// on the side the statements give it (ExportRules.h (4), (5)): a refund deposited onto an expense
// account or a client refund paid from an income account goes in the other column, so every
// journal balances against its bank line.
bool ledgerDebit(const JournalRow& row) {
  // An expense of 20 gives true and one of -20 false; income of 20 gives false and of -20 true.
  // Zero counts as not negative, so it is a debit on an expense and a credit on income.
  const RowBasis b = amountBasis(row);
  return (b.whole >= 0) == b.expense;
}

}  // namespace

// Three queries are joined in memory: the headers of the period, the company's account codes, then
// the company's cheque lines, matched to the headers by trimmed cheque number.
std::vector<Cheque> selectCheques(data::Connection& conn, int coyCode, const QDate& from,
                                  const QDate& to) {
  const QString coy = common::coyText(coyCode);
  std::vector<Cheque> cheques;
  struct Found {
    quint32 recNo;
    size_t at;
  };
  // Cheque has no record number, so it is kept here beside the cheque's position until the sort is
  // done.
  std::vector<Found> order;
  QHash<QString, std::vector<size_t>> byNumber;
  {
    data::Query q(conn);
    q.setSql({QStringLiteral("SELECT %1, %2, %3, RECNO FROM %4")
                  .arg(CBChhdr::CHEQUENO, CBChhdr::CHQDATE, CBChhdr::AMOUNT, CBChhdr::kTable),
              QStringLiteral("WHERE %1 = :sCoyCode").arg(CBChhdr::COYCODE),
              QStringLiteral("AND (%1 BETWEEN :StartDate AND :EndDate)").arg(CBChhdr::CHQDATE)});
    q.setString(QStringLiteral("sCoyCode"), coy);
    q.setDate(QStringLiteral("StartDate"), from);
    q.setDate(QStringLiteral("EndDate"), to);
    q.forEachRow([&](const data::RowView& r) {
      cheques.push_back({trimmed(r, 0), r.asDate(1), r.asFloat(2), {}});
      order.push_back({quint32(r.asInteger(3)), cheques.size() - 1});
    });
  }
  // The comparison reads the dates through positions in cheques, so that vector must stay unmoved
  // until the sort ends; only afterwards are its elements moved out.
  std::stable_sort(order.begin(), order.end(), [&](const Found& a, const Found& b) {
    const QDate& da = cheques[a.at].chqDate;
    const QDate& db = cheques[b.at].chqDate;
    return da != db ? da < db : a.recNo < b.recNo;
  });
  std::vector<Cheque> sorted;
  sorted.reserve(cheques.size());
  for (const Found& f : order) sorted.push_back(std::move(cheques[f.at]));
  cheques = std::move(sorted);
  // Built after the sort because it stores positions in the sorted vector; built earlier, it would
  // attach lines to the wrong cheques.
  for (size_t i = 0; i < cheques.size(); ++i) byNumber[cheques[i].chequeNo].push_back(i);
  if (cheques.empty()) return cheques;

  QSet<QString> accounts;
  {
    data::Query q(conn);
    q.setSql({QStringLiteral("SELECT %1 FROM %2").arg(CBAccDet::ACCTCODE, CBAccDet::kTable),
              QStringLiteral("WHERE %1 = :sCoyCode").arg(CBAccDet::COYCODE)});
    q.setString(QStringLiteral("sCoyCode"), coy);
    q.forEachRow([&](const data::RowView& r) { accounts.insert(trimmed(r, 0)); });
  }

  struct Line {
    quint32 recNo;
    size_t cheque;
    ChequeLine line;
  };
  std::vector<Line> lines;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, RECNO FROM %7")
                .arg(CBChqDet::CHEQUENO, CBChqDet::CHQDATE, CBChqDet::TOT_AMT, CBChqDet::GSTAMT,
                     CBChqDet::NARRATIVE, CBChqDet::ACCTNO, CBChqDet::kTable),
            QStringLiteral("WHERE %1 = :iCoyCode").arg(CBChqDet::COYCODE)});
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.forEachRow([&](const data::RowView& r) {
    // Only the number is matched; the line's own date is not tested against the period. If two
    // headers of the period are numbered 105, a line numbered 105 goes to both.
    const auto it = byNumber.constFind(trimmed(r, 0));
    if (it == byNumber.constEnd()) return;
    QString acct = trimmed(r, 5);
    // A cheque whose lines are all dropped here ends with none, and myobCheques then leaves it
    // out. The test must precede the move of acct below.
    if (!accounts.contains(acct)) return;
    const ChequeLine line{r.asDate(1), r.asFloat(2), r.asFloat(3), trimmed(r, 4), std::move(acct)};
    for (const size_t at : *it) lines.push_back({quint32(r.asInteger(6)), at, line});
  });
  // One sort over the lines of all cheques is enough: handing them out in this order leaves each
  // cheque's own lines in stored order.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const Line& a, const Line& b) { return a.recNo < b.recNo; });
  for (Line& l : lines) cheques[l.cheque].lines.push_back(std::move(l.line));
  return cheques;
}

ExportOutcome myobJournal(const fs::path& folder, const BankRows& bank, const JournalRows& journal,
                          const QString& bankCode, const ExportProgress& progress) {
  // The groups point into the caller's journal rows, and journals below into its bank rows, so
  // both must stay unchanged until the file is written.
  QHash<QString, std::vector<const JournalRow*>> rowsOf;
  for (const JournalRow& row : journal)
    rowsOf[journalKey(row.bankAcct, row.tranNum)].push_back(&row);  // by date: the selection's
  std::vector<const BankRow*> journals;
  for (const BankRow& b : bank)
    if (b.source.trimmed().compare(u"TRNFR", Qt::CaseInsensitive) != 0) journals.push_back(&b);
  const QString code = quotedCsvText(bankCode);
  const auto entry = [&](int i) {
    // Returned without a line end, since writeLinesFile adds one after each entry; a journal adds
    // its own as well, and so gets its empty line.
    if (i == 0) return kJournalHeading;
    const BankRow& b = *journals[size_t(i - 1)];
    const QString number = generalNumber(double(b.tranNum));
    // Six items make the heading's seven columns, as sides fills two; the empty last item is the
    // Job column.
    QString text = QStringList{number, exportDate(b.tranDate),         quotedCsvText(b.reason),
                               code,   sides(b.amount, b.amount >= 0), QString()}
                       .join(u',');
    const auto rows = rowsOf.constFind(journalKey(b.bankAcct, b.tranNum));
    if (rows != rowsOf.constEnd())
      for (const JournalRow* row : *rows)
        text += kLineEnd + QStringList{number,
                                       exportDate(row->tranDate),
                                       quotedCsvText(row->desc),
                                       quotedCsvText(row->expCode),
                                       sides(row->amount, ledgerDebit(*row)),
                                       QString()}
                               .join(u',');
    return text + kLineEnd;  // the empty line that ends the journal
  };
  ExportOutcome out;
  // One more than the journals, for the heading: three journals make entries 0 to 3. With no
  // journals the heading alone is written and counts as success. Progress counts entries, not
  // lines.
  out.why = writeLinesFile(fileIn(folder, kMyobJournalFileName), int(journals.size()) + 1, entry,
                           progress);
  out.written = out.why.isEmpty();
  return out;
}

ExportOutcome myobCheques(const fs::path& folder, const std::vector<Cheque>& cheques,
                          const QString& chequeCode, const ExportProgress& progress) {
  const fs::path path = fileIn(folder, kMyobSpendFileName);
  std::vector<const Cheque*> kept;
  for (const Cheque& c : cheques)
    if (!c.lines.empty()) kept.push_back(&c);
  ExportOutcome out;
  // written stays false here, and why is filled only if the old file could not be removed.
  if (kept.empty()) {
    out.message = kNoCheques.toString();
    out.why = removeStaleFile(path);
    return out;
  }
  const QString code = quotedCsvText(chequeCode);
  const auto entry = [&](int i) {
    if (i == 0) return kSpendHeading;
    const Cheque& c = *kept[size_t(i - 1)];
    const QString number = quotedCsvText(c.chequeNo);
    QString text =
        QStringList{code, number, exportDate(c.chqDate), QString(), moneyText(c.amount), QString()}
            .join(u',');
    // The line rows repeat the cheque's number but carry their own date, which may differ from the
    // cheque's.
    for (const ChequeLine& l : c.lines)
      text += kLineEnd + QStringList{QString(),
                                     number,
                                     exportDate(l.chqDate),
                                     QString(),
                                     quotedCsvText(l.narrative),
                                     quotedCsvText(l.acctCode),
                                     moneyText(l.totAmt),
                                     moneyText(l.gstAmt)}
                             .join(u',');
    return text + kLineEnd;
  };
  out.why = writeLinesFile(path, int(kept.size()) + 1, entry, progress);
  out.written = out.why.isEmpty();
  return out;
}

ExportOutcome exportMYOB(data::Connection& conn, int coyCode, const QDate& from, const QDate& to,
                         const BankRows& bank, const QString& chequeCode, const QString& bankCode,
                         const ExportProgress& progress) {
  return exportMYOB(conn, conn.folder(), coyCode, from, to, bank, chequeCode, bankCode, progress);
}

ExportOutcome exportMYOB(data::Connection& conn, const fs::path& folder, int coyCode,
                         const QDate& from, const QDate& to, const BankRows& bank,
                         const QString& chequeCode, const QString& bankCode,
                         const ExportProgress& progress) {
  // A total of 0 tells the receiver that rows are still being found. progress may be empty, so it
  // is tested before the call.
  const auto found = [&](int rows) {
    if (progress) progress(rows, 0);
  };
  ExportOutcome out;
  try {
    const JournalRows journal = selectJournal(conn, coyCode, from, to, found);
    out = myobJournal(folder, bank, journal, bankCode, progress);
  } catch (const data::Error& e) {
    out.why = e.message();
  }
  // A failed selection and a failed write both arrive here with written false and the reason in
  // why; the cheque file is then not touched.
  if (!out.written) return out;
  std::vector<Cheque> cheques;
  try {
    cheques = selectCheques(conn, coyCode, from, to);
  } catch (const data::Error& e) {
    // out still holds the journal's success, so it must be reset. The journal file already written
    // stays in the folder.
    out.written = false;
    out.message = kNoCheques.toString();
    out.why = e.message();
    return out;
  }
  // This outcome replaces the journal's, so a run without cheques to write reports written as
  // false although the journal file is in place.
  return myobCheques(folder, cheques, chequeCode, progress);
}

}  // namespace tools
