#include "layouts/AccountStatement.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "common/format.h"
#include "common/rounding.h"
#include "data/query.h"
#include "data/tables/CBInvoice.h"
#include "data/tables/CBNotes.h"
#include "data/tables/Debtors.h"
#include "data/tables/Tranjou.h"
#include "data/tables/Writeoff.h"

namespace layouts {

namespace CBInvoice = data::tables::CBInvoice;
namespace CBNotes = data::tables::CBNotes;
namespace Debtors = data::tables::Debtors;
namespace Tranjou = data::tables::Tranjou;
namespace Writeoff = data::tables::Writeoff;

namespace {

using Ctx = report::PrintContext;

constexpr double kWidth = 195.9;
constexpr double kRow = 5.0;
constexpr double kHeadings = 8.0;
constexpr double kFooter = 8.0;
const QString kDate = QStringLiteral("dd mmmm yyyy");
const QString kMoney = QStringLiteral("0.00");

double cents(const QVariant& v) { return common::roundCents(v.toDouble()); }

// The period conditions on `field`, their parameters bound by bindRange.
QString rangeSql(const QString& field, const DateRange& r) {
  QString sql;
  if (r.from.isValid()) sql += QStringLiteral(" AND %1 >= :dFrom").arg(field);
  if (r.after.isValid()) sql += QStringLiteral(" AND %1 > :dAfter").arg(field);
  if (r.upTo.isValid()) sql += QStringLiteral(" AND %1 <= :dUpTo").arg(field);
  return sql;
}

void bindRange(data::Query& q, const DateRange& r) {
  if (r.from.isValid()) q.setDate(QStringLiteral("dFrom"), r.from);
  if (r.after.isValid()) q.setDate(QStringLiteral("dAfter"), r.after);
  if (r.upTo.isValid()) q.setDate(QStringLiteral("dUpTo"), r.upTo);
}

// Opens `select` over the client's rows of the company in `range` of `dateField`.
void openClientQuery(data::Query& q, const QString& select, const QString& coy, const QString& code,
                     const QString& dateField, const DateRange& range, const QString& tail) {
  q.setSql({select, QStringLiteral("WHERE COYCODE =:sCoyCode AND CLICODE =:sCliCode") +
                        rangeSql(dateField, range) + tail});
  q.setString(QStringLiteral("sCoyCode"), coy);
  q.setString(QStringLiteral("sCliCode"), code);
  bindRange(q, range);
  q.open();
}

// One list of a statement: headings over the columns, a row per entry, a total under it.
struct Column {
  QString field;
  QString heading;  // over the column; right-aligned over numbers
  double left, right;
  QString format;
  bool number = false;
};

// An invoice the statement bills: its amount and GST, and what remains of its amount once the
// statement's receipts, write-offs and notes of it are taken off.
struct Remains {
  double amount = 0, tax = 0, left = 0;
  void bill(double a, double g) {
    amount += a;
    tax += g;
    left += a;
  }
  // The GST part of what remains, in the invoice's proportion of GST to amount.
  [[nodiscard]] double gst() const {
    return amount == 0 ? 0 : common::roundCents(tax * common::roundCents(left) / amount);
  }
};

// Whether `d` is in `r` as rangeSql's conditions have it: an empty date is before every date.
bool inRange(const QDate& d, const DateRange& r) {
  if (r.from.isValid() && !(d.isValid() && d >= r.from)) return false;
  if (r.after.isValid() && !(d.isValid() && d > r.after)) return false;
  return !r.upTo.isValid() || !d.isValid() || d <= r.upTo;
}

// The invoice a row names, as the debtor row's whole number; none for a text that is no whole
// number, which names no invoice.
std::optional<qint64> invoiceNumber(const QString& text) {
  bool whole = false;
  const qint64 n = QStringView(text).trimmed().toLongLong(&whole);
  return whole ? std::optional(n) : std::nullopt;
}

}  // namespace

AccountStatement::AccountStatement(QWidget* owner, StatementDesign design, QString invoicesHeading)
    : StatementLayout(owner, nullptr, std::move(design)),
      invoices_({Debtors::INVOICENO, Debtors::DUEDATE, Debtors::AMOUNT, CBInvoice::DESC,
                 Debtors::GSTAMOUNT},
                {}),
      receipts_({Tranjou::AMOUNT, Tranjou::PAY_DATE, Tranjou::INVOICENO, Tranjou::NARRATIVE,
                 Tranjou::GSTAMT},
                {}),
      writeOffs_({Writeoff::AMOUNT, Writeoff::ENT_DATE, Writeoff::INVOICENO, Writeoff::NARRATIVE,
                  Writeoff::GSTAMT},
                 {}),
      notes_(
          {CBNotes::CRDR, CBNotes::DESC, CBNotes::CRDRAMOUNT, CBNotes::CRDR_DATE, CBNotes::GSTAMT},
          {}) {
  buildInvoices(invoicesHeading);
  buildReceipts();
  buildWriteOffs();
  buildNotes();
}

AccountStatement::~AccountStatement() = default;

bool AccountStatement::showThanks() const {
  return !bInclPayment && common::roundCents(figures_.paid) != 0;
}

namespace {

// Adds a list over `source`: its headings (the first one bold, as the list's caption), rows and
// a total of `totalField` under `totalCaption`, printed only when the source has rows.
void addList(report::Layout& layout, report::MemoryDataSource& source,
             const std::vector<Column>& columns, const QString& totalCaption,
             const Column& totalColumn, const double& total) {
  report::SubDetail& list = layout.addSubDetail(
      [&source](const Ctx&) -> report::DataSource* {
        return source.rowCount() > 0 ? &source : nullptr;
      },
      kRow);
  report::Band& head = list.addHeader(kHeadings);
  head.addLine({0, kHeadings - 0.5}, {kWidth, kHeadings - 0.5}, 0.1);
  const report::FontSpec bold = report::boldFont(10);
  for (const Column& c : columns) {
    // A heading over numbers may reach into the gap on its left.
    const double left = c.number ? std::max(0.0, c.left - 14) : c.left;
    if (!c.heading.isEmpty())
      head.addText({left, 2, c.right - left, kRow}, c.heading, bold,
                   c.number ? Qt::AlignRight : Qt::AlignLeft);
    list.band.addField({c.left, 0, c.right - c.left, kRow}, c.field, c.format, {},
                       c.number ? Qt::AlignRight : Qt::AlignLeft);
  }
  report::Band& foot = list.addFooter(kFooter);
  foot.addLine({totalColumn.left, 0.5}, {totalColumn.right, 0.5}, 0.1);
  foot.addText({0, 1.5, totalColumn.left - 2, kRow}, totalCaption, bold, Qt::AlignRight);
  foot.addComputed(
      {totalColumn.left, 1.5, totalColumn.right - totalColumn.left, kRow},
      [&total](const Ctx&) { return common::formatFloat(kMoney, total); }, bold, Qt::AlignRight);
}

}  // namespace

void AccountStatement::buildInvoices(const QString& heading) {
  const std::vector<Column> columns = {
      {Debtors::INVOICENO, heading, 0, 28, {}},
      {Debtors::DUEDATE, QStringLiteral("Due date"), 30, 68, kDate},
      {Debtors::AMOUNT, QStringLiteral("Amount"), 70, 100, kMoney, true},
      {CBInvoice::DESC, {}, 104, 170, {}},
      {Debtors::GSTAMOUNT, QStringLiteral("G.S.T."), 172, kWidth, kMoney, true}};
  addList(*this, invoices_, columns, QStringLiteral("Total billed :"), columns[2], listedBilled_);
}

void AccountStatement::buildReceipts() {
  const std::vector<Column> columns = {
      {Tranjou::AMOUNT, QStringLiteral("Amount paid"), 42, 68, kMoney, true},
      {Tranjou::PAY_DATE, QStringLiteral("Pay Date"), 72, 110, kDate},
      {Tranjou::INVOICENO, {}, 112, 132, {}},
      {Tranjou::NARRATIVE, {}, 134, 172, {}},
      {Tranjou::GSTAMT, {}, 174, kWidth, kMoney, true}};
  addList(*this, receipts_, columns, QStringLiteral("Total Paid :"), columns[0], listedPaid_);
  subDetails().back()->header()->addText({0, 2, 28, kRow}, QStringLiteral("Payments "),
                                         report::boldFont(10));
}

void AccountStatement::buildWriteOffs() {
  const std::vector<Column> columns = {
      {Writeoff::AMOUNT, QStringLiteral("Amount Written Off"), 42, 68, kMoney, true},
      {Writeoff::ENT_DATE, QStringLiteral("Entry Date"), 72, 110, kDate},
      {Writeoff::INVOICENO, {}, 112, 132, {}},
      {Writeoff::NARRATIVE, {}, 134, 172, {}},
      {Writeoff::GSTAMT, {}, 174, kWidth, kMoney, true}};
  addList(*this, writeOffs_, columns, QStringLiteral("Total Written off :"), columns[0],
          listedWrittenOff_);
  subDetails().back()->header()->addText({0, 2, 28, kRow}, QStringLiteral("Write Offs "),
                                         report::boldFont(10));
}

void AccountStatement::buildNotes() {
  const std::vector<Column> columns = {
      {CBNotes::CRDR, QStringLiteral("Credits/Debits"), 0, 30, {}},
      {CBNotes::DESC, {}, 32, 80, {}},
      {CBNotes::CRDRAMOUNT, QStringLiteral("Credit/Debit Amount"), 82, 124, kMoney, true},
      {CBNotes::CRDR_DATE, QStringLiteral("Credit/Debit Date"), 128, 166, kDate},
      {CBNotes::GSTAMT, {}, 170, kWidth, kMoney, true}};
  addList(*this, notes_, columns, QStringLiteral("Total Credits/Debits"), columns[2], listedNotes_);
}

void AccountStatement::clearAccount() {
  for (report::MemoryDataSource* s : {&invoices_, &receipts_, &writeOffs_, &notes_}) s->setRows({});
  listedBilled_ = listedPaid_ = listedWrittenOff_ = listedNotes_ = 0;
}

void AccountStatement::startAccount(const QString& code, const DateRange& invoiceRange,
                                    bool billAll, const DateRange& others, bool orderInvoices) {
  clearAccount();
  data::Connection& conn = connection();
  const QString coy = iCoyCode.trimmed();

  // Each invoice's description, by its number, from the client's invoices of the company.
  std::unordered_map<QString, QString> descs;
  {
    data::Query q(conn);
    openClientQuery(q, QStringLiteral("SELECT INVOICENO, \"DESC\" FROM CBINVOICE"), coy, code, {},
                    {}, {});
    for (q.first(); !q.eof(); q.next())
      descs.emplace(q.asString(CBInvoice::INVOICENO).trimmed(), q.asString(CBInvoice::DESC));
  }
  // What remains of each invoice counted in the billed total, by its number, for the GST part of
  // what is due.
  std::unordered_map<qint64, Remains> remains;
  double billed = 0;
  {
    // Billing every invoice reads them all in one statement and lists those in the range.
    data::Query q(conn);
    openClientQuery(q, QStringLiteral("SELECT INVOICENO, DUEDATE, AMOUNT, GSTAMOUNT FROM DEBTORS"),
                    coy, code, Debtors::DUEDATE, billAll ? DateRange() : invoiceRange,
                    orderInvoices ? QStringLiteral(" ORDER BY DUEDATE") : QString());
    std::vector<QVariantList> rows;
    for (q.first(); !q.eof(); q.next()) {
      const qint64 number = std::llround(q.asFloat(Debtors::INVOICENO));
      const double amount = cents(q.value(Debtors::AMOUNT));
      const double gst = cents(q.value(Debtors::GSTAMOUNT));
      billed += amount;
      remains[number].bill(amount, gst);
      if (billAll && !inRange(q.asDate(Debtors::DUEDATE), invoiceRange)) continue;
      const QString no = QString::number(number);
      const auto d = descs.find(no);
      rows.push_back(
          {no, q.value(Debtors::DUEDATE), amount, d == descs.end() ? QString() : d->second, gst});
      listedBilled_ += amount;
    }
    invoices_.setRows(std::move(rows));
  }
  // Moves what remains of the invoice a row names by `amount`, when the statement bills it; a
  // row that names none brings its own GST, signed as `amount`.
  double otherGst = 0;
  auto settle = [&remains, &otherGst](const QString& invoiceNo, double amount, double gst) {
    const std::optional<qint64> number = invoiceNumber(invoiceNo);
    const auto it = number ? remains.find(*number) : remains.end();
    if (it != remains.end())
      it->second.left += amount;
    else
      otherGst += amount < 0 ? -gst : gst;
  };

  {
    data::Query q(conn);
    openClientQuery(
        q, QStringLiteral("SELECT AMOUNT, PAY_DATE, INVOICENO, NARRATIVE, GSTAMT FROM TRANJOU"),
        coy, code, Tranjou::PAY_DATE, others,
        QStringLiteral(" AND PAYEE <> 'S' ORDER BY PAY_DATE"));
    std::vector<QVariantList> rows;
    for (q.first(); !q.eof(); q.next()) {
      rows.push_back({cents(q.value(Tranjou::AMOUNT)), q.value(Tranjou::PAY_DATE),
                      q.asString(Tranjou::INVOICENO), q.asString(Tranjou::NARRATIVE),
                      cents(q.value(Tranjou::GSTAMT))});
      listedPaid_ += rows.back()[0].toDouble();
      settle(q.asString(Tranjou::INVOICENO), -rows.back()[0].toDouble(), rows.back()[4].toDouble());
    }
    if (bInclPayment) receipts_.setRows(std::move(rows));
  }
  const double paid = listedPaid_;

  double writtenOff = 0, credits = 0, debits = 0;
  if (bInclPayment) {
    data::Query w(conn);
    openClientQuery(
        w, QStringLiteral("SELECT AMOUNT, ENT_DATE, INVOICENO, NARRATIVE, GSTAMT FROM WRITEOFF"),
        coy, code, Writeoff::ENT_DATE, others, QStringLiteral(" ORDER BY ENT_DATE"));
    std::vector<QVariantList> rows;
    for (w.first(); !w.eof(); w.next()) {
      rows.push_back({cents(w.value(Writeoff::AMOUNT)), w.value(Writeoff::ENT_DATE),
                      w.asString(Writeoff::INVOICENO), w.asString(Writeoff::NARRATIVE),
                      cents(w.value(Writeoff::GSTAMT))});
      writtenOff += rows.back()[0].toDouble();
      settle(w.asString(Writeoff::INVOICENO), -rows.back()[0].toDouble(),
             rows.back()[4].toDouble());
    }
    listedWrittenOff_ = writtenOff;
    writeOffs_.setRows(std::move(rows));

    data::Query n(conn);
    openClientQuery(
        n,
        QStringLiteral(
            "SELECT CRDR, \"DESC\", CRDRAMOUNT, CRDR_DATE, GSTAMT, INVCODLINE FROM CBNOTES"),
        coy, code, CBNotes::CRDR_DATE, others, QStringLiteral(" ORDER BY CRDR_DATE"));
    rows.clear();
    for (n.first(); !n.eof(); n.next()) {
      const QString kind = n.asString(CBNotes::CRDR).trimmed();
      const double amount = cents(n.value(CBNotes::CRDRAMOUNT));
      const double gst = cents(n.value(CBNotes::GSTAMT));
      if (kind == u"CR") {
        credits += amount;
        settle(n.asString(CBNotes::INVCODLINE), -amount, gst);
      } else if (kind == u"DR") {
        debits += amount;
        settle(n.asString(CBNotes::INVCODLINE), amount, gst);
      }
      // A debit note is listed against the client: its amount and GST negated.
      const double sign = kind == u"DR" ? -1 : 1;
      rows.push_back({kind, n.asString(CBNotes::DESC), sign * amount, n.value(CBNotes::CRDR_DATE),
                      sign * gst});
      listedNotes_ += sign * amount;
    }
    notes_.setRows(std::move(rows));
  }

  figures_.paid = common::roundCents(paid);
  figures_.due = common::roundCents(billed + debits - (writtenOff + credits + paid));
  double tax = otherGst;
  for (const auto& [no, r] : remains) tax += r.gst();
  figures_.tax = common::roundCents(tax);
  for (double* t : {&listedBilled_, &listedPaid_, &listedWrittenOff_, &listedNotes_})
    *t = common::roundCents(*t);
}

}  // namespace layouts
