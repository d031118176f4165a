/*
 * Prints the debtor rows of one company whose balance is not zero, in order of due date, with a
 * total at the end. openData() runs as beforeReport: it resets the totals, loads the client names
 * into a map and opens the debtor query that drives the detail band. For each row beforePrint sets
 * outstanding_, the cells print from the row, the map and that member, and afterPrint adds it to
 * total_, which the summary prints last.
 */
#include "debtors/CBOutInv.h"

#include "common/format.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/tables/Clients.h"
#include "data/tables/Debtors.h"

namespace debtors {

namespace Clients = data::tables::Clients;
namespace Debtors = data::tables::Debtors;

namespace {
constexpr double kWidth = 190;  // A4 portrait inside 10 mm margins
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
// Must match the alias given to the balance in the SELECT of openData().
const QString kOutstanding = QStringLiteral("OUTSTAND");

QString money(double v) { return common::formatFloat(u"0.00", v); }

// Column left edges and widths: Date, Days, Invoice, Customer, Amount, Outstanding.
struct Col {
  double left, width;
  Qt::Alignment align;
};
// The headings, detail cells and summary all take their places from this table, so a column is
// moved here alone. The last one ends at 164 + 26 = 190, the full kWidth.
constexpr Col kCols[6] = {{0, 22, kLeft},  {24, 12, kRight},  {40, 22, kRight},
                          {66, 70, kLeft}, {138, 24, kRight}, {164, 26, kRight}};
}  // namespace

TCBOutstandingInvoiceForm::TCBOutstandingInvoiceForm() {
  reportTitle = QStringLiteral("Outstanding invoice report");
  setDataSource(&source_);
  beforeReport = [this] { openData(); };

  report::Band& header = addPageHeader(7);
  header.addPageNumber({0, 0, 40, 5}, QStringLiteral("Page :  "), {}, kLeft);
  header.addPrintDate({kWidth - 60, 0, 60, 5}, QStringLiteral("Printed on : "),
                      QStringLiteral("d mmmm yyyy"), {}, kRight);

  report::Band& title = addTitle(16);
  title.addText({0, 0, kWidth, 7}, QStringLiteral("Outstanding invoice report"),
                report::boldFont(13), Qt::AlignHCenter | Qt::AlignVCenter);
  title.addComputed(
      {0, 8, kWidth, 6}, [this](const report::PrintContext&) { return busName_; }, {},
      Qt::AlignHCenter | Qt::AlignVCenter);

  report::Band& heads = addColumnHeader(8);
  const QString titles[6] = {QStringLiteral("Date"),    QStringLiteral("Days"),
                             QStringLiteral("Invoice"), QStringLiteral("Customer"),
                             QStringLiteral("Amount"),  QStringLiteral("Outstanding")};
  for (int i = 0; i < 6; ++i)
    heads.addText({kCols[i].left, 0, kCols[i].width, 6}, titles[i], report::boldFont(),
                  kCols[i].align);
  heads.addLine({0, 7}, {kWidth, 7});

  report::Band& detail = addDetail(5);
  auto at = [](int i) { return QRectF(kCols[i].left, 0, kCols[i].width, 5); };
  detail.addComputed(
      at(0),
      [](const report::PrintContext& c) {
        return common::shortDate(c.value(Debtors::ENTRYDATE).toDate());
      },
      {}, kLeft);
  detail.addComputed(
      at(1),
      [](const report::PrintContext& c) {
        // Days count from the entry date to today, while the rows are sorted by due date, so the
        // column need not run in order. An invoice entered on 1 March and printed on 31 March
        // shows 30; one dated ahead shows a negative number.
        const QDate entered = c.value(Debtors::ENTRYDATE).toDate();
        return entered.isValid() ? QString::number(entered.daysTo(QDate::currentDate()))
                                 : QString();
      },
      {}, kRight);
  detail.addComputed(
      at(2),
      [](const report::PrintContext& c) {
        // The number is cast to an integer so that it prints without decimals.
        return QString::number(qint64(c.number(Debtors::INVOICENO)));
      },
      {}, kRight);
  detail.addComputed(
      at(3),
      [this](const report::PrintContext& c) {
        // The key is trimmed here as it was when the map was filled; otherwise padding would make
        // the lookup miss. A client not in the map prints a blank name.
        return names_.value(c.text(Debtors::CLIENTCOY).trimmed());
      },
      {}, kLeft);
  detail.addComputed(
      at(4), [](const report::PrintContext& c) { return money(c.number(Debtors::AMOUNT)); }, {},
      kRight);
  detail.addComputed(
      at(5), [this](const report::PrintContext&) { return money(outstanding_); }, {}, kRight);
  // Fixes the row's balance once, so the Outstanding cell and the total use the same rounded
  // figure.
  detail.beforePrint = [this](report::PrintContext& c) {
    outstanding_ = common::roundCents(c.number(kOutstanding));
    return true;
  };
  // Once the row is placed, so a row moved onto the next page is counted once.
  detail.afterPrint = [this](report::PrintContext&) {
    // Rounding at each step keeps binary fractions from building up over a long list. Negative
    // balances lower the total: 100.50 followed by -20.25 gives 80.25.
    total_ = common::roundCents(total_ + outstanding_);
  };

  report::Band& summary = addSummary(10);
  summary.addLine({kCols[5].left, 1}, {kWidth, 1});
  // The label starts at the Customer column and ends at 66 + 96 = 162, the right edge of the
  // Amount column, just before the total.
  summary.addText({kCols[3].left, 3, 96, 5}, QStringLiteral("Total outstanding :"),
                  report::boldFont(), kRight);
  report::FontSpec totalFont = report::boldFont();
  totalFont.underline = true;
  summary.addComputed(
      {kCols[5].left, 3, kCols[5].width, 5},
      [this](const report::PrintContext&) { return money(total_); }, totalFont, kRight);
}

TCBOutstandingInvoiceForm::~TCBOutstandingInvoiceForm() = default;

void TCBOutstandingInvoiceForm::openData() {
  // The object may be rendered more than once; without this reset the second run would add to the
  // total of the first.
  total_ = 0;
  outstanding_ = 0;
  conn_.setHideDeleted(true);
  if (!conn_.isConnected()) conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  busName_ = company ? company->busName.trimmed() : QString();
  caption_ = QStringLiteral("Outstanding invoices for : ") + busName_;
  // Replaces the plain title set in the constructor, now that the company name is known.
  reportTitle = caption_;

  names_.clear();
  // The names are read once for the whole company, which spares a query for each invoice printed.
  data::Query clients(conn_);
  clients.setSql({QStringLiteral("SELECT CLIENTCOY, FULLNAME FROM CLIENTS"),
                  QStringLiteral("WHERE COYCODE = :sCoyCode")});
  clients.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  clients.open();
  for (int r = 0; r < clients.rowCount(); ++r)
    names_.insert(clients.valueAt(r, Clients::CLIENTCOY).toString().trimmed(),
                  clients.valueAt(r, Clients::FULLNAME).toString().trimmed());

  DebtorsQu_.close();
  // With AMOUNT 110, TOTDEBIT 10, AMTPAID 50, TOTCREDIT 20 and nothing written off or refunded,
  // OUTSTAND is 120 - 70 = 50. The filter repeats the rounded expression, so a remainder below
  // half a cent counts as settled, while overpaid invoices stay in with a negative balance. A null
  // in any of the six columns makes the comparison null and drops the row.
  DebtorsQu_.setSql(
      {QStringLiteral("SELECT ENTRYDATE, INVOICENO, CLIENTCOY, AMOUNT,"),
       QStringLiteral("  ROUND((AMOUNT + TOTDEBIT) - (AMTPAID + TOTCREDIT + WROFF + REFUND), 2)"
                      " AS OUTSTAND"),
       QStringLiteral("FROM DEBTORS WHERE COYCODE = :sCoyCode"),
       QStringLiteral("AND ROUND((AMOUNT + TOTDEBIT) - (AMTPAID + TOTCREDIT + WROFF + REFUND), 2)"
                      " <> 0"),
       QStringLiteral("ORDER BY DUEDATE")});
  DebtorsQu_.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  DebtorsQu_.open();
}

}  // namespace debtors
