/*
 * Recomputes the totals stored in a data folder's tables from their detail rows and writes a line
 * of text for each disagreement. `booksCheck` points the environment at the folder, connects, lets
 * `Books` load the invoice headers and debtor rows, then runs the families that are switched on. A
 * typical check groups detail rows into maps with `eachRow`, then walks the owning rows and
 * compares. The checks from `checkLines` to `checkLedgers` work on the loaded headers and debtor
 * rows, so `readInvoices` has to run before them; the payment, bank and index checks read what
 * they need themselves. Faults collect in one list in call order.
 */
#include "support/books_check.h"

#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "common/folder_file.h"
#include "common/link_key.h"
#include "data/company.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBActTr.h"
#include "data/tables/CBBnkAct.h"
#include "data/tables/CBBnkTr.h"
#include "data/tables/CBChhdr.h"
#include "data/tables/CBChqDet.h"
#include "data/tables/CBCntrl.h"
#include "data/tables/CBInvoice.h"
#include "data/tables/CBNotes.h"
#include "data/tables/Cliledg.h"
#include "data/tables/Debtors.h"
#include "data/tables/InvDetail.h"
#include "data/tables/Tranjou.h"
#include "data/tables/Writeoff.h"
#include "data/tables/cliJobs.h"
#include "dbf/cdx_index.h"
#include "dbf/table.h"
#include "invoicing/InvoiceKeys.h"
#include "invoicing/LinePricing.h"

namespace testsupport {
namespace {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBActTr = data::tables::CBActTr;
namespace CBBnkAct = data::tables::CBBnkAct;
namespace CBBnkTr = data::tables::CBBnkTr;
namespace CBChhdr = data::tables::CBChhdr;
namespace CBChqDet = data::tables::CBChqDet;
namespace CBCntrl = data::tables::CBCntrl;
namespace CBInvoice = data::tables::CBInvoice;
namespace CBNotes = data::tables::CBNotes;
namespace Cliledg = data::tables::Cliledg;
namespace Debtors = data::tables::Debtors;
namespace InvDetail = data::tables::InvDetail;
namespace Tranjou = data::tables::Tranjou;
namespace Writeoff = data::tables::Writeoff;
namespace cliJobs = data::tables::cliJobs;

using Cents = qint64;

// Rounds to the nearest cent instead of cutting off: 19.99 * 100.0 is 1998.9999999999998 as a
// double, which must become 1999 and not 1998. Whole cents let the checks compare sums with == and
// no tolerance.
Cents cents(double v) { return std::llround(v * 100.0); }
// The way back, for messages only: 1999 gives "19.99".
QString money(Cents c) { return QString::number(double(c) / 100.0, 'f', 2); }

// Points FIELDWISE_DATA at the folder checked while its connection is made: a connection finds
// its folder through the alias only.
class DataFolderOverride {
 public:
  explicit DataFolderOverride(const std::filesystem::path& folder) {
    // The old value is copied into a string before `setenv` runs, since the pointer from `getenv`
    // may not stay valid once the variable is changed.
    if (const char* cur = std::getenv("FIELDWISE_DATA")) old_ = cur;
    setenv("FIELDWISE_DATA", folder.c_str(), 1);
  }
  ~DataFolderOverride() {
    // A variable that was not set before is removed again, as an empty value would not be the same
    // state for later code in the process.
    if (old_)
      setenv("FIELDWISE_DATA", old_->c_str(), 1);
    else
      unsetenv("FIELDWISE_DATA");
  }
  // A copy would restore the variable a second time, perhaps after someone else had set it.
  DataFolderOverride(const DataFolderOverride&) = delete;
  DataFolderOverride& operator=(const DataFolderOverride&) = delete;

 private:
  // Empty when the variable was not set at construction.
  std::optional<std::string> old_;
};

// One forward pass over `fields` of `table`, read by position in the row; a table the folder
// lacks has no rows.
void eachRow(data::Connection& conn, const data::TableName& table,
             std::initializer_list<const data::Field*> fields,
             const std::function<void(const data::RowView&)>& onRow) {
  // Looked up without regard to case, and before any SQL names the table. For the callers a
  // lacking table means sums of zero, so stored totals of 0.00 still agree with it.
  if (!common::findFileCaseBlind(conn.folder(), QString(table) + QStringLiteral(".dbf"))) return;
  QStringList names;
  // The SELECT keeps the order of `fields`, so the column numbers in a callback are positions in
  // the caller's list. Inserting a field in the middle of a list means renumbering the callback.
  for (const data::Field* f : fields) names << QString(*f);
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), table)});
  q.forEachRow(onRow);
}

QString text(const data::RowView& r, int column) { return r.asString(column).trimmed(); }
// Read through the text, so a blank or non-numeric company code becomes 0 and is grouped under
// company 0.
int coyOf(const data::RowView& r, int column) { return text(r, column).toInt(); }
Cents centsOf(const data::RowView& r, int column) { return cents(r.asFloat(column)); }

// An invoice as the debtor rows and settlements name it: company, client, number.
using InvoiceId = std::tuple<int, QString, qint64>;
// A client of a company.
using ClientId = std::pair<int, QString>;

QString label(int coy, const QString& cli, const QString& number) {
  return QStringLiteral("invoice %1 (%2, company %3)").arg(number, cli).arg(coy);
}
// Prints the number from its integer value, while `Header::name` shows the text as stored, so the
// same invoice may look different in two messages.
QString label(const InvoiceId& id) {
  return label(std::get<0>(id), std::get<1>(id), QString::number(std::get<2>(id)));
}

// One invoice header, reduced to what the checks use, with texts trimmed and amounts already in
// cents.
struct Header {
  int coy = 0;
  QString cli;
  QString number;
  // Empty when the stored text gives no invoice number. `checkNumbers` reports that; checks that
  // look up debtor rows by number skip such a header.
  std::optional<qint64> value;  // the number as a number
  QString key;                  // `INVCLICOY`
  Cents amount = 0;
  Cents gst = 0;
  bool coupon = false;
  bool projectLedger = false;
  bool jobInvoice = false;
  QString jobNo;
  [[nodiscard]] QString name() const { return label(coy, cli, number); }
};

// One debtor row. It carries two names for its invoice: `id` matches headers, receipts and
// write-offs, `key` matches the credit and debit notes.
struct Debtor {
  InvoiceId id;
  QString key;  // `INVCLILNK`
  Cents amount = 0;
  Cents paid = 0;
  Cents writtenOff = 0;
  Cents credit = 0;
  Cents debit = 0;
};

// A running total with its row count; the count serves the messages, the total the comparison.
struct Sum {
  Cents total = 0;
  int rows = 0;
  void add(Cents c) { total += c, ++rows; }
};

// Holds what the checks share, and a reference to a connection that must outlive it. The checks
// leave the headers and debtor rows unchanged, so after `readInvoices` they can run in another
// order or be left out. Calling `readInvoices` twice would append the same rows again and make
// invoices look duplicated.
class Books {
 public:
  explicit Books(data::Connection& conn) : conn_(conn) {}

  void readInvoices();
  void checkLines();
  void checkNumbers();
  void checkDebtors();
  void checkSettlements();
  void checkLedgers();
  void checkPayments();
  void checkBanks();
  void checkIndexes();

  QStringList faults;

 private:
  const invoicing::LinePricing& pricing(int coy);
  const Debtor* debtorOf(const InvoiceId& id) const;

  data::Connection& conn_;
  // Companies read so far, shared by `pricing` and `checkNumbers`. An entry may be empty: the
  // company was asked for and not found.
  std::map<int, std::optional<data::Company>> companies_;
  std::map<int, invoicing::LinePricing> pricings_;
  std::vector<Header> headers_;
  // A vector per invoice, because duplicate debtor rows are themselves something to report and
  // must not overwrite one another.
  std::map<InvoiceId, std::vector<Debtor>> debtors_;  // in record order
};

// Builds the pricing of a company at its first invoice line and keeps it, so a long line table
// does not read the company again for each row. The returned reference stays valid as more
// companies are added, since a `std::map` does not move its elements.
const invoicing::LinePricing& Books::pricing(int coy) {
  auto it = pricings_.find(coy);
  if (it != pricings_.end()) return it->second;
  auto& company = companies_[coy];
  if (!company) company = data::readCompany(conn_, coy);
  // A company that is not found gets a default `LinePricing`, so its lines can still be summed;
  // `checkNumbers` is where the absence is reported.
  return pricings_
      .emplace(coy, company ? invoicing::LinePricing(*company, false) : invoicing::LinePricing())
      .first->second;
}

// Gives the first row in record order when an invoice has several, or null when it has none.
// `front()` is sound because a vector enters the map only together with its first row.
const Debtor* Books::debtorOf(const InvoiceId& id) const {
  const auto it = debtors_.find(id);
  return it == debtors_.end() ? nullptr : &it->second.front();
}

void Books::readInvoices() {
  eachRow(conn_, CBInvoice::kTable,
          {&CBInvoice::COYCODE, &CBInvoice::CLICODE, &CBInvoice::INVOICENO, &CBInvoice::INVCLICOY,
           &CBInvoice::INVAMOUNT, &CBInvoice::INVGST, &CBInvoice::STATUS, &CBInvoice::LINKCODE,
           &CBInvoice::CLIJOBCOY, &CBInvoice::CLIJOBNO},
          [this](const data::RowView& r) {
            Header h;
            h.coy = coyOf(r, 0);
            h.cli = text(r, 1);
            h.number = text(r, 2);
            h.value = invoicing::invoiceNumber(h.number);
            h.key = text(r, 3);
            h.amount = centsOf(r, 4);
            h.gst = centsOf(r, 5);
            h.coupon = text(r, 6) == u"C";
            h.projectLedger = text(r, 7) == u"JC";
            // Any text in `CLIJOBCOY` marks a job invoice; the job itself is found later by
            // client, company and `JOBNO`.
            h.jobInvoice = !text(r, 8).isEmpty();
            h.jobNo = text(r, 9);
            headers_.push_back(std::move(h));
          });
  eachRow(conn_, Debtors::kTable,
          {&Debtors::COYCODE, &Debtors::CLICODE, &Debtors::INVOICENO, &Debtors::INVCLILNK,
           &Debtors::AMOUNT, &Debtors::AMTPAID, &Debtors::WROFF, &Debtors::TOTCREDIT,
           &Debtors::TOTDEBIT},
          [this](const data::RowView& r) {
            Debtor d;
            // The invoice number is read as an integer here and parsed from text for headers, so
            // both sides meet as the same `qint64` in an `InvoiceId`.
            d.id = {coyOf(r, 0), text(r, 1), r.asInteger(2)};
            d.key = text(r, 3);
            d.amount = centsOf(r, 4);
            d.paid = centsOf(r, 5);
            d.writtenOff = centsOf(r, 6);
            d.credit = centsOf(r, 7);
            d.debit = centsOf(r, 8);
            debtors_[d.id].push_back(d);
          });
}

// (1)
void Books::checkLines() {
  struct LineSums {
    Cents gross = 0;
    Cents gst = 0;
    int rows = 0;
  };
  std::map<QString, LineSums> byKey;
  eachRow(conn_, InvDetail::kTable,
          {&InvDetail::INVCLICOY, &InvDetail::COYCODE, &InvDetail::LINEAMT, &InvDetail::LINEGST},
          [&](const data::RowView& r) {
            LineSums& s = byKey[text(r, 0)];
            const double gst = r.asFloat(3);
            // Each line is rounded to cents before it is added. Two lines of 10.004 give 10.00 +
            // 10.00 = 20.00, where rounding the sum at the end would give 20.01.
            s.gross += cents(pricing(int(r.asInteger(1))).grossAmount(r.asFloat(2), gst));
            s.gst += cents(gst);
            ++s.rows;
          });
  std::set<QString> headerKeys;
  for (const Header& h : headers_) {
    // Recorded before the project-ledger skip, so that lines found on such an invoice are not
    // reported as having no header.
    headerKeys.insert(h.key);
    if (h.projectLedger) continue;
    const auto it = byKey.find(h.key);
    // An invoice without lines compares as zero: a header of 0.00 holds, any other amount is
    // reported with "its 0 lines".
    const LineSums s = it == byKey.end() ? LineSums{} : it->second;
    if (s.gross != h.amount)
      faults << QStringLiteral("%1: INVAMOUNT %2, its %3 lines %4")
                    .arg(h.name(), money(h.amount))
                    .arg(s.rows)
                    .arg(money(s.gross));
    if (s.gst != h.gst)
      faults << QStringLiteral("%1: INVGST %2, its %3 lines %4")
                    .arg(h.name(), money(h.gst))
                    .arg(s.rows)
                    .arg(money(s.gst));
  }
  // The reverse direction: the loop over headers cannot see a key that no header has.
  for (const auto& [key, s] : byKey)
    if (!headerKeys.count(key))
      faults << QStringLiteral("invoice key %1: lines without an invoice header (%2)")
                    .arg(key)
                    .arg(s.rows);
}

// (2)
void Books::checkNumbers() {
  // Counted per company, so two companies may both use number 100.
  std::map<std::pair<int, qint64>, int> uses;
  for (const Header& h : headers_) {
    if (!h.value) {
      faults << QStringLiteral("%1: the number is not a whole number above 0").arg(h.name());
      // Without a number there is nothing to count as a duplicate or to hold against LASTINV.
      continue;
    }
    // Testing for exactly 2 gives one message per number however many headers share it: the third
    // use raises the count to 3 and stays silent.
    if (++uses[{h.coy, *h.value}] == 2)
      faults << QStringLiteral("invoice number %1 of company %2: used by more than one header")
                    .arg(*h.value)
                    .arg(h.coy);
    auto& company = companies_[h.coy];
    if (!company) company = data::readCompany(conn_, h.coy);
    if (!company)
      faults << QStringLiteral("%1: the company has no CBCntrl row").arg(h.name());
    else if (*h.value > company->lastInv)
      faults << QStringLiteral("%1: above LASTINV %2").arg(h.name()).arg(company->lastInv);
  }
}

// (3)
void Books::checkDebtors() {
  std::set<InvoiceId> invoices;
  for (const Header& h : headers_) {
    if (!h.value) continue;
    const InvoiceId id{h.coy, h.cli, *h.value};
    // Entered before the coupon skip: a coupon needs no debtor row, but if it has one, that row
    // does have its header and must not be reported below.
    invoices.insert(id);
    if (h.coupon) continue;
    const auto it = debtors_.find(id);
    const size_t n = it == debtors_.end() ? 0 : it->second.size();
    // With no row there is nothing to compare and the header is done. With two or more the count
    // is reported and the amount of the first row is still compared.
    if (n != 1) {
      faults << QStringLiteral("%1: %2 debtor rows").arg(h.name()).arg(n);
      if (n == 0) continue;
    }
    const Cents amount = it->second.front().amount;
    if (amount != h.amount)
      faults << QStringLiteral("%1: Debtors AMOUNT %2, INVAMOUNT %3")
                    .arg(h.name(), money(amount), money(h.amount));
  }
  for (const auto& [id, rows] : debtors_)
    if (!invoices.count(id))
      faults << QStringLiteral("debtor row of %1: no invoice header").arg(label(id));
}

// (4)
void Books::checkSettlements() {
  std::map<InvoiceId, Sum> receipts, writeOffs;
  eachRow(conn_, Tranjou::kTable,
          {&Tranjou::PAYEE, &Tranjou::COYCODE, &Tranjou::CLICODE, &Tranjou::INVOICENO,
           &Tranjou::AMOUNT},
          [&](const data::RowView& r) {
            if (text(r, 0) != u"C") return;
            // Text that gives no invoice number is filed under 0. Unless the client has a debtor
            // row numbered 0, these receipts then surface below as receipts without a debtor row
            // instead of vanishing.
            const qint64 n = invoicing::invoiceNumber(text(r, 3)).value_or(0);
            receipts[{coyOf(r, 1), text(r, 2), n}].add(centsOf(r, 4));
          });
  eachRow(conn_, Writeoff::kTable,
          {&Writeoff::COYCODE, &Writeoff::CLICODE, &Writeoff::INVOICENO, &Writeoff::AMOUNT},
          [&](const data::RowView& r) {
            const qint64 n = invoicing::invoiceNumber(text(r, 2)).value_or(0);
            writeOffs[{coyOf(r, 0), text(r, 1), n}].add(centsOf(r, 3));
          });
  // Notes are grouped by their joined key text, as stored, because that is what a `CBNotes` row
  // has to name its invoice.
  std::map<QString, Sum> credits, debits;
  eachRow(conn_, CBNotes::kTable,
          {&CBNotes::CLICODE, &CBNotes::INVCODECOY, &CBNotes::CRDR, &CBNotes::CRDRAMOUNT},
          [&](const data::RowView& r) {
            if (text(r, 0).isEmpty()) return;  // a supplier's note
            (text(r, 2) == u"CR" ? credits : debits)[text(r, 1)].add(centsOf(r, 3));
          });

  // A null sum stands for no rows and counts as zero: AMTPAID 0.00 without receipts holds, AMTPAID
  // 50.00 without receipts is reported against 0.00.
  auto compare = [this](const QString& who, const char* field, Cents stored, const char* what,
                        const Sum* s) {
    const Cents sum = s ? s->total : 0;
    if (stored != sum)
      faults << QStringLiteral("%1: %2 %3, %4 %5")
                    .arg(who, QLatin1String(field), money(stored), QLatin1String(what), money(sum));
  };
  // Generic so that it serves both the maps keyed by invoice and those keyed by text. It uses
  // `find` because `[]` would add entries, and the loops below would then report them as
  // settlements.
  auto find = [](const auto& sums, const auto& key) -> const Sum* {
    const auto it = sums.find(key);
    return it == sums.end() ? nullptr : &it->second;
  };
  std::set<QString> debtorKeys;
  for (const auto& [id, rows] : debtors_) {
    // The first row stands for the invoice. Holding the full receipts against each duplicate would
    // add follow-on faults to the count that `checkDebtors` reports.
    const Debtor& d = rows.front();
    debtorKeys.insert(d.key);
    const QString who = label(id);
    compare(who, "AMTPAID", d.paid, "receipts", find(receipts, id));
    compare(who, "WROFF", d.writtenOff, "write-offs", find(writeOffs, id));
    compare(who, "TOTCREDIT", d.credit, "credit notes", find(credits, d.key));
    compare(who, "TOTDEBIT", d.debit, "debit notes", find(debits, d.key));
  }
  // Settlements of an invoice without a debtor row were not reached by the loop above, so they are
  // looked for from their own side.
  for (const auto& [id, s] : receipts)
    if (!debtors_.count(id))
      faults << QStringLiteral("%1 receipts of %2: no debtor row").arg(s.rows).arg(label(id));
  for (const auto& [id, s] : writeOffs)
    if (!debtors_.count(id))
      faults << QStringLiteral("%1 write-offs of %2: no debtor row").arg(s.rows).arg(label(id));
  for (const auto* notes : {&credits, &debits})
    for (const auto& [key, s] : *notes)
      if (!debtorKeys.count(key))
        faults << QStringLiteral("%1 notes of invoice key %2: no debtor row").arg(s.rows).arg(key);
}

// (5)
void Books::checkLedgers() {
  std::map<ClientId, Cents> billed, paid;
  // Here duplicate debtor rows all count, unlike in `checkSettlements`.
  for (const auto& [id, rows] : debtors_)
    for (const Debtor& d : rows) billed[{std::get<0>(id), std::get<1>(id)}] += d.amount;
  eachRow(conn_, Tranjou::kTable,
          {&Tranjou::PAYEE, &Tranjou::COYCODE, &Tranjou::CLICODE, &Tranjou::AMOUNT},
          [&](const data::RowView& r) {
            if (text(r, 0) == u"C") paid[{coyOf(r, 1), text(r, 2)}] += centsOf(r, 3);
          });
  std::set<ClientId> seen;
  eachRow(conn_, Cliledg::kTable,
          {&Cliledg::COYCODE, &Cliledg::CLICODE, &Cliledg::YTDBILLED, &Cliledg::YTDPAID},
          [&](const data::RowView& r) {
            const ClientId id{coyOf(r, 0), text(r, 1)};
            if (!seen.insert(id).second) return;  // the postings move the first row only
            const QString who =
                QStringLiteral("client %1, company %2").arg(id.second).arg(id.first);
            // `[]` supplies zero for a client with no debtor rows, so a ledger of 0.00 holds.
            if (centsOf(r, 2) != billed[id])
              faults << QStringLiteral("%1: YTDBILLED %2, its debtor rows %3")
                            .arg(who, money(centsOf(r, 2)), money(billed[id]));
            if (centsOf(r, 3) != paid[id])
              faults << QStringLiteral("%1: YTDPAID %2, its receipts %3")
                            .arg(who, money(centsOf(r, 3)), money(paid[id]));
          });

  // A job by `CLIENTCOY` and `JOBNO`.
  std::map<std::pair<QString, QString>, Cents> jobBilled;
  for (const Header& h : headers_) {
    // A header without a number cannot be matched to a debtor row, so it adds nothing to its job.
    if (!h.jobInvoice || !h.value) continue;
    // The job is charged with the debtor row's amount, not the header's. An invoice without a
    // debtor row adds nothing, which keeps that fault from being hidden in the job total.
    if (const Debtor* d = debtorOf({h.coy, h.cli, *h.value}))
      jobBilled[{common::joinKey({h.cli, common::coyText(h.coy)}), h.jobNo}] += d->amount;
  }
  std::set<std::pair<QString, QString>> jobs;
  eachRow(conn_, cliJobs::kTable,
          {&cliJobs::CLIENTCOY, &cliJobs::JOBNO, &cliJobs::TOTALBILL, &cliJobs::YTDBILLED},
          [&](const data::RowView& r) {
            const std::pair<QString, QString> id{text(r, 0), text(r, 1)};
            // Of several rows with the same client and job number, the first in the pass is the
            // one compared.
            if (!jobs.insert(id).second) return;
            const Cents sum = jobBilled[id];
            const QString who = QStringLiteral("job %1 of %2").arg(id.second, id.first);
            if (centsOf(r, 2) != sum)
              faults << QStringLiteral("%1: TOTALBILL %2, its invoices %3")
                            .arg(who, money(centsOf(r, 2)), money(sum));
            if (centsOf(r, 3) != sum)
              faults << QStringLiteral("%1: YTDBILLED %2, its invoices %3")
                            .arg(who, money(centsOf(r, 3)), money(sum));
          });
}

// (6)
void Books::checkPayments() {
  std::map<ClientId, QString> accountTypes;  // ledger accounts by company and code
  eachRow(conn_, CBAccDet::kTable, {&CBAccDet::COYCODE, &CBAccDet::ACCTCODE, &CBAccDet::TYPECODE},
          [&](const data::RowView& r) {
            // `emplace` keeps the first row when a company has the same account code twice.
            accountTypes.emplace(ClientId{coyOf(r, 0), text(r, 1)}, text(r, 2));
          });
  struct Line {
    QString acct;
    int lineNo = 0;
    Cents amount = 0;
  };
  std::map<QString, std::vector<Line>> lines;
  eachRow(conn_, CBChqDet::kTable,
          {&CBChqDet::CHQBNKCOY, &CBChqDet::COYCODE, &CBChqDet::ACCTNO, &CBChqDet::LINENO,
           &CBChqDet::TOT_AMT},
          [&](const data::RowView& r) {
            const QString acct = text(r, 2);
            const auto type = accountTypes.find({int(r.asInteger(1)), acct});
            // An account that is not found counts as not income. With 110.00 on an expense account
            // and 10.00 on an income account the lines sum to 110.00 - 10.00 = 100.00, the
            // payment's amount.
            const bool income = type != accountTypes.end() && type->second == u"INC";
            lines[text(r, 0)].push_back(
                {acct, int(r.asInteger(3)), income ? -centsOf(r, 4) : centsOf(r, 4)});
          });
  std::map<std::tuple<int, QString, QString>, QString> bankLinks;  // company, bank, account
  eachRow(conn_, CBBnkAct::kTable,
          {&CBBnkAct::COYCODE, &CBBnkAct::BANKCODE, &CBBnkAct::ACCTNO, &CBBnkAct::BANKLINK},
          [&](const data::RowView& r) {
            bankLinks.emplace(std::tuple{coyOf(r, 0), text(r, 1), text(r, 2)}, text(r, 3));
          });
  std::map<std::pair<QString, qint64>, std::vector<Cents>> cheques;  // by BANKLINK, TRANNUM
  eachRow(conn_, CBBnkTr::kTable,
          {&CBBnkTr::BANKLINK, &CBBnkTr::TRANNUM, &CBBnkTr::TRANTYPE, &CBBnkTr::AMOUNT},
          [&](const data::RowView& r) {
            // Kept as a list of amounts, not a sum, because the check needs to know how many
            // transactions there are: two that add up to the right figure are still wrong.
            if (text(r, 2) == u"CHQ")
              cheques[{text(r, 0), r.asInteger(1)}].push_back(centsOf(r, 3));
          });
  // The cash journal may hold a million rows: only those on a payment's bank link are counted.
  std::set<QString> paymentLinks;
  // The payment headers are read twice: this pass collects their bank links so the journal can be
  // filtered, and the pass at the end does the comparing.
  eachRow(conn_, CBChhdr::kTable, {&CBChhdr::BANKCODE, &CBChhdr::ACCTCODE, &CBChhdr::TRANNUM},
          [&](const data::RowView& r) {
            paymentLinks.insert(
                common::joinKey({text(r, 0), text(r, 1), QString::number(r.asInteger(2))}));
          });
  std::map<std::pair<QString, QString>, int> journal;  // by BNKLINKNO, SRCHCODE
  eachRow(conn_, CBActTr::kTable, {&CBActTr::BNKLINKNO, &CBActTr::SRCHCODE},
          [&](const data::RowView& r) {
            QString link = text(r, 0);
            // The link is looked up before it is moved into the key; the other order would search
            // for an empty string.
            if (paymentLinks.count(link)) ++journal[{std::move(link), text(r, 1)}];
          });
  // Looks up without inserting, since several keys are tried for each line and most may not exist.
  auto journalRows = [&journal](const QString& link, const QString& key) {
    const auto it = journal.find({link, key});
    return it == journal.end() ? 0 : it->second;
  };

  // Runs last because it draws on the lines, bank links, cheques and journal counts gathered
  // above.
  eachRow(
      conn_, CBChhdr::kTable,
      {&CBChhdr::COYCODE, &CBChhdr::BANKCODE, &CBChhdr::ACCTCODE, &CBChhdr::CHQBNKCOY,
       &CBChhdr::TRANNUM, &CBChhdr::AMOUNT},
      [&](const data::RowView& r) {
        const int coy = coyOf(r, 0);
        const QString bank = text(r, 1), acct = text(r, 2);
        const qint64 n = r.asInteger(4);
        const Cents amount = centsOf(r, 5);
        const QString who =
            QStringLiteral("payment %1 (%2, company %3)").arg(n).arg(text(r, 3)).arg(coy);
        // `[]` gives an empty list to a payment without lines, which then sums to 0.
        const std::vector<Line>& ls = lines[text(r, 3)];
        Cents sum = 0;
        for (const Line& l : ls) sum += l.amount;
        if (sum != amount)
          faults << QStringLiteral("%1: AMOUNT %2, its %3 lines %4")
                        .arg(who, money(amount))
                        .arg(ls.size())
                        .arg(money(sum));
        // A missing bank account rules out the transaction check, as its BANKLINK is unknown. The
        // journal check further down still runs, because its link is built from the payment's own
        // codes.
        const auto link = bankLinks.find({coy, bank, acct});
        if (link == bankLinks.end()) {
          faults << QStringLiteral("%1: no bank account %2 %3").arg(who, bank, acct);
        } else {
          const std::vector<Cents>& trans = cheques[{link->second, n}];
          const size_t want = ls.empty() ? 0 : 1;
          // The count is tested first, so `front()` is reached with exactly one transaction. Money
          // paid out is negative at the bank: a payment of 250.00 needs a transaction of -250.00.
          if (trans.size() != want)
            faults << QStringLiteral("%1: %2 bank transactions").arg(who).arg(trans.size());
          else if (want == 1 && trans.front() != -amount)
            faults << QStringLiteral("%1: bank transaction AMOUNT %2, payment %3")
                          .arg(who, money(trans.front()), money(amount));
        }
        // Has to be joined from the same parts as the entries of `paymentLinks`; otherwise the
        // journal rows would have been filtered out under a different key.
        const QString bnkLink = common::joinKey({bank, acct, QString::number(n)});
        const QString num = QString::number(n);
        for (const Line& l : ls) {
          int found = 0;
          // A search code may begin with the general company link code or with this company's own,
          // so both are tried and their counts added.
          for (const QString& head : {common::kCompanyLinkCode.toString(), common::coyText(coy)}) {
            found += journalRows(bnkLink,
                                 common::joinKey({head, l.acct, num, QString::number(l.lineNo)}));
            if (l.lineNo == 1) found += journalRows(bnkLink, common::joinKey({head, l.acct, num}));
          }
          // The total over the accepted forms must be 1, so a line journalled once in each of two
          // forms is reported with 2 rows.
          if (found != 1)
            faults << QStringLiteral("%1: line %2 has %3 cash-journal rows")
                          .arg(who)
                          .arg(l.lineNo)
                          .arg(found);
        }
      });
}

// (7)
void Books::checkBanks() {
  std::map<QString, Cents> moved;
  // Takes transactions of any type, where `checkPayments` looks at `CHQ` alone.
  eachRow(conn_, CBBnkTr::kTable, {&CBBnkTr::BANKLINK, &CBBnkTr::AMOUNT},
          [&](const data::RowView& r) { moved[text(r, 0)] += centsOf(r, 1); });
  eachRow(conn_, CBBnkAct::kTable, {&CBBnkAct::BANKLINK, &CBBnkAct::INITBAL, &CBBnkAct::CURRBAL},
          [&](const data::RowView& r) {
            // An opening balance of 100.00 with transactions of -30.00 and 5.00 must stand at
            // 75.00; an account without transactions must still stand at its opening balance.
            const Cents want = centsOf(r, 1) + moved[text(r, 0)];
            if (centsOf(r, 2) != want)
              faults << QStringLiteral("bank account %1: CURRBAL %2, INITBAL and transactions %3")
                            .arg(text(r, 0), money(centsOf(r, 2)), money(want));
          });
}

// The engine's own check of every tag of the table in `file`; empty when they hold.
std::string indexFault(const std::filesystem::path& file) {
  auto t = dbf::Table::open(file, {.readOnly = true});
  // A table or index that cannot be opened is returned as a fault too, so one bad file becomes a
  // line of the result and the remaining tables are still checked.
  if (!t.ok()) return t.status().toString();
  auto index = dbf::attachCdx(**t);
  if (!index.ok()) return index.status().toString();
  // No index attached to the table: nothing to verify, so it counts as holding.
  if (!*index) return {};
  dbf::Table& tab = **t;
  // The index check asks for records by number and compares their keys with the stored ones. The
  // callback copies one whole record, `recordLength` bytes, into the buffer it is given, and
  // passes a failed read back as the status.
  const dbf::Status st = (*index)->checkIndex(tab.recordCount(), [&tab](uint32_t r, uint8_t* buf) {
    auto rec = tab.read(r);
    if (!rec.ok()) return rec.status();
    std::memcpy(buf, rec->data(), tab.schema().recordLength);
    return dbf::Status::OK();
  });
  return st.ok() ? std::string() : st.toString();
}

// (8)
void Books::checkIndexes() {
  std::error_code ec;
  std::set<std::filesystem::path> tables;  // in name order, so the text is the same every run
  // Looks at the folder itself, not its subfolders, and accepts the extension in either case.
  for (const auto& entry : std::filesystem::directory_iterator(conn_.folder(), ec))
    if (QString::fromStdString(entry.path().filename().string())
            .endsWith(u".dbf", Qt::CaseInsensitive))
      tables.insert(entry.path());
  for (const auto& file : tables)
    if (const std::string fault = indexFault(file); !fault.empty())
      faults << QStringLiteral("%1: %2").arg(QString::fromStdString(file.filename().string()),
                                             QString::fromStdString(fault));
}

}  // namespace

std::string booksCheck(const std::filesystem::path& folder, const BooksFamilies& families) {
  std::error_code ec;
  // The overload with an error code does not throw, so a path that cannot be examined also ends in
  // this message.
  if (!std::filesystem::is_directory(folder, ec)) return "no data folder at " + folder.string();
  // Must stand before the connection is made, and stays in force until the function returns. Being
  // declared first it is destroyed last, so the variable is restored after the connection is gone,
  // also when a check throws.
  DataFolderOverride over(folder);
  data::Connection conn;
  conn.connect();
  Books books(conn);
  // Runs whatever families are chosen, so an unreadable invoice or debtor table throws even if
  // just the banks are checked.
  books.readInvoices();
  if (families.lines) books.checkLines();
  if (families.numbers) books.checkNumbers();
  if (families.debtors) books.checkDebtors();
  if (families.settlements) books.checkSettlements();
  if (families.ledgers) books.checkLedgers();
  if (families.payments) books.checkPayments();
  if (families.banks) books.checkBanks();
  if (families.indexes) books.checkIndexes();
  // An empty list joins to an empty string, which is the result callers compare with.
  return books.faults.join(u'\n').toStdString();
}

}  // namespace testsupport
