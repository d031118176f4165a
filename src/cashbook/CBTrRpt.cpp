/*
 * Lays out and fills an audit of the cash-journal lines of one bank account. The constructor
 * builds the bands once, and their computed items read the members only while printing, so they
 * show what the caller set and what openData found after construction. openData runs before the
 * report: it reads the company name, the four totals and the detail lines. The totals and the
 * lines filter on the same company, account and dates, and must go on doing so if the figures at
 * the end are to match the lines above. While the lines print, each supplier code is looked up in
 * turn.
 */
#include "cashbook/CBTrRpt.h"

#include "common/format.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/tables/CBActTr.h"
#include "data/tables/CBSupp.h"

namespace cashbook {

namespace CBActTr = data::tables::CBActTr;
namespace CBSupp = data::tables::CBSupp;

namespace {
const QString kMoney = QStringLiteral("0.00");
}  // namespace

TTransactionAuditRptForm::TTransactionAuditRptForm(data::Connection& conn) : conn_(conn) {
  reportTitle = QStringLiteral("Journal Audit Report");
  page.landscape = true;
  setDataSource(&source_);
  // The caller fills in the account and dates after construction, so the query behind source_
  // cannot be opened here and waits for this hook.
  beforeReport = [this] { openData(); };

  // Landscape A4 leaves 277 mm between the margins.
  report::Band& header = addPageHeader(34);
  header.addText({0, 0, 200, 8}, QStringLiteral("Journal Audit Report"), report::boldFont(14));
  header.addComputed(
      {0, 9, 200, 6},
      [this](const report::PrintContext&) {
        return QStringLiteral("Cash journal audit report for :  ") + busName_;
      },
      report::boldFont(11));
  header.addComputed({0, 16, 200, 5}, [this](const report::PrintContext&) {
    return QStringLiteral("Transactions for : ") + sBankDesc;
  });
  header.addComputed({0, 22, 200, 5}, [this](const report::PrintContext&) {
    return bFromDate ? QStringLiteral("From : ") + common::shortDate(dFromDate) +
                           QStringLiteral(" to ") + common::shortDate(dToDate)
                     : QStringLiteral("To : ") + common::shortDate(dToDate);
  });
  header.addPrintDate({0, 28, 100, 5}, QStringLiteral("Printed on : "));
  header.addPageNumber({197, 28, 80, 5}, QStringLiteral("Page : "), {}, Qt::AlignRight);

  // The headings and the detail fields below share their left edges and widths, in millimetres;
  // move them together. The last column ends at 256 + 21 = 277, the full width.
  report::Band& columns = addColumnHeader(7);
  columns.addText({0, 0, 40, 5}, QStringLiteral("Account"), report::boldFont());
  columns.addText({42, 0, 120, 5}, QStringLiteral("Narrative"), report::boldFont());
  columns.addText({164, 0, 24, 5}, QStringLiteral("Trans No."), report::boldFont(), Qt::AlignRight);
  columns.addText({192, 0, 36, 5}, QStringLiteral("Date"), report::boldFont());
  columns.addText({230, 0, 24, 5}, QStringLiteral("Total"), report::boldFont(), Qt::AlignRight);
  columns.addText({256, 0, 21, 5}, QStringLiteral("Tax"), report::boldFont(), Qt::AlignRight);
  columns.addLine({0, 6}, {277, 6});

  report::Group& group = addGroup(CBActTr::ACCTCODE);
  report::Band& groupHeader = group.addHeader(7);
  groupHeader.addField({0, 1, 100, 5}, CBActTr::ACCTCODE, {}, report::boldFont());

  // The supplier's name takes a line above the narrative; a line without one prints on one line.
  report::Band& detail = addDetail(5);
  report::Item& supplier = detail.addComputed(
      {42, 0, 120, 5}, [this](const report::PrintContext&) { return suppName_; },
      report::boldFont(9));
  std::vector<report::Item*> line = {
      &detail.addField({0, 0, 40, 5}, CBActTr::ACCTCODE),
      &detail.addField({42, 0, 120, 5}, CBActTr::DESC),
      &detail.addField({164, 0, 24, 5}, CBActTr::TRANNUM, {}, {}, Qt::AlignRight),
      &detail.addField({192, 0, 36, 5}, CBActTr::TRANDATE, QStringLiteral("d mmmm yyyy")),
      &detail.addField({230, 0, 24, 5}, CBActTr::AMOUNT, kMoney, {}, Qt::AlignRight),
      &detail.addField({256, 0, 21, 5}, CBActTr::GSTAMT, kMoney, {}, Qt::AlignRight)};
  // The lambda outlives this constructor. `line` is a local vector and is therefore captured by
  // copy, while `detail` and `supplier` refer to parts of the layout itself. Position, height and
  // visibility are set on every line, with or without a supplier, because the same items print all
  // the lines and would otherwise keep the state of the line before.
  detail.beforePrint = [this, &detail, &supplier, line](report::PrintContext& c) {
    const QString code = c.text(CBActTr::SUPPCODE).trimmed();
    suppName_ = code.isEmpty() ? QString() : supplierName(code);
    bFoundSupp = !suppName_.isEmpty();
    supplier.visible = bFoundSupp;
    // With a supplier the six fields start at 5 mm and the band is 10 mm high; without one they
    // start at 0 and the band is 5 mm high.
    const double top = bFoundSupp ? 5 : 0;
    for (report::Item* i : line) i->rect.moveTop(top);
    detail.height = top + 5;
    return true;
  };

  // The two totals print as amounts only; the GST appears just as a difference in the last row.
  // Income of 1100.00 with 100.00 GST and expense of 550.00 with 50.00 GST end in 550.00 and
  // 50.00. Both differences turn negative when the expense side is the larger.
  report::Band& summary = addSummary(24);
  summary.addLine({150, 1}, {277, 1});
  summary.addText({150, 3, 60, 5}, QStringLiteral("Total Income : "), report::boldFont());
  summary.addComputed(
      {230, 3, 24, 5},
      [this](const report::PrintContext&) { return common::formatFloat(kMoney, dInc); }, {},
      Qt::AlignRight);
  summary.addText({150, 9, 60, 5}, QStringLiteral("Total Expense : "), report::boldFont());
  summary.addComputed(
      {230, 9, 24, 5},
      [this](const report::PrintContext&) { return common::formatFloat(kMoney, dExp); }, {},
      Qt::AlignRight);
  summary.addLine({230, 15}, {277, 15});
  summary.addComputed(
      {230, 17, 24, 5},
      [this](const report::PrintContext&) {
        // Both totals are already in cents, but subtracting doubles can leave a binary remainder,
        // as 0.3 - 0.1 gives 0.19999999999999998; rounding again removes it.
        return common::formatFloat(kMoney, common::roundCents(dInc - dExp));
      },
      report::boldFont(), Qt::AlignRight);
  summary.addComputed(
      {256, 17, 21, 5},
      [this](const report::PrintContext&) {
        return common::formatFloat(kMoney, common::roundCents(dIncGST - dExpGST));
      },
      report::boldFont(), Qt::AlignRight);
}

TTransactionAuditRptForm::~TTransactionAuditRptForm() = default;

// Shared by sum and openData, so the totals and the lines start on the same day. BETWEEN needs a
// lower bound even when the user gave none, and it includes both end dates.
QDate TTransactionAuditRptForm::startDate() const {
  // Unticked: everything up to 'To', from the first date the books can hold.
  return bFromDate ? dFromDate : QDate(1900, 1, 1);
}

// Adds up one column over the lines of one type. A column name cannot be a query parameter, so
// `field` is put into the SQL text and must be a column constant, as in openData; all other values
// are bound.
double TTransactionAuditRptForm::sum(const QString& field, const QString& type) {
  SumQu_.close();
  SumQu_.setSql({QStringLiteral("SELECT SUM(C.%1) FROM CBACTTR C").arg(field),
                 QStringLiteral("WHERE C.COYCODE =:sCoyCode"),
                 QStringLiteral("AND C.BANKACCT =:sAcctNo"),
                 QStringLiteral("AND C.TRANTYPE =:sType"),
                 QStringLiteral("AND (C.TRANDATE BETWEEN :StartDate AND :EndDate)")});
  SumQu_.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  SumQu_.setString(QStringLiteral("sAcctNo"), sAcctNo);
  SumQu_.setString(QStringLiteral("sType"), type);
  SumQu_.setDate(QStringLiteral("StartDate"), startDate());
  SumQu_.setDate(QStringLiteral("EndDate"), dToDate);
  SumQu_.open();
  // SUM over no lines still returns a row, holding NULL, which reads as 0.0; the empty test covers
  // a result without any row. The column has no alias, so it is fetched by the first name the
  // result reports.
  const double v = SumQu_.isEmpty() ? 0.0 : SumQu_.value(SumQu_.fieldNames().value(0)).toDouble();
  SumQu_.close();
  return common::roundCents(v);
}

// Runs one query for each printed line that carries a supplier code. The company is bound as a
// number here, whereas the journal queries bind it as text. An unknown code or a blank name gives
// an empty string, and the line then prints without its supplier row.
QString TTransactionAuditRptForm::supplierName(const QString& suppCode) {
  SuppQu_.close();
  SuppQu_.setSql({QStringLiteral("SELECT BUSNAME FROM CBSUPP"),
                  QStringLiteral("WHERE COYNO =:iCoyCode"),
                  QStringLiteral("AND SUPPCODE =:sSuppcode")});
  SuppQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  SuppQu_.setString(QStringLiteral("sSuppcode"), suppCode);
  SuppQu_.open();
  return SuppQu_.isEmpty() ? QString() : SuppQu_.asString(CBSupp::BUSNAME).trimmed();
}

void TTransactionAuditRptForm::openData() {
  const auto company = data::readCompany(conn_, iCoyCode);
  busName_ = company ? company->busName : QString();
  dInc = sum(CBActTr::AMOUNT, QStringLiteral("I"));
  dIncGST = sum(CBActTr::GSTAMT, QStringLiteral("I"));
  dExp = sum(CBActTr::AMOUNT, QStringLiteral("E"));
  dExpGST = sum(CBActTr::GSTAMT, QStringLiteral("E"));
  DetailQu_.close();
  DetailQu_.setSql({QStringLiteral("SELECT * FROM CBACTTR C"),
                    QStringLiteral("WHERE C.COYCODE =:sCoyCode"),
                    QStringLiteral("AND C.BANKACCT =:sAcctNo"),
                    QStringLiteral("AND (C.TRANDATE BETWEEN :StartDate AND :EndDate)"),
                    // By account first, so that each account is one group with one header.
                    QStringLiteral("ORDER BY C.ACCTCODE,C.TRANDATE,C.TRANNUM")});
  DetailQu_.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  DetailQu_.setString(QStringLiteral("sAcctNo"), sAcctNo);
  DetailQu_.setDate(QStringLiteral("StartDate"), startDate());
  DetailQu_.setDate(QStringLiteral("EndDate"), dToDate);
  DetailQu_.open();
}

}  // namespace cashbook
