/*
 * Lays out and fills the bank statement: page heading, columns, one detail line per transaction
 * and a summary with the two totals. The constructor only describes the bands; their functions
 * read the members at print time, so the caller can set account and dates after construction.
 * Before a report, beforeReport runs openData, which clears the totals and opens the query that
 * source_ feeds to the bands. Each printed detail line then adds to the totals that the summary
 * shows.
 */
#include "cashbook/CBBnkSRpt.h"

#include "cashbook/CBBnkTr_account.h"
#include "common/format.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/tables/CBBnkAct.h"
#include "data/tables/CBBnkTr.h"

namespace cashbook {

namespace CBBnkAct = data::tables::CBBnkAct;
namespace CBBnkTr = data::tables::CBBnkTr;

namespace {
const QString kStatementMoney = QStringLiteral("$#0.00");
// The account's own columns, named apart from the transaction's.
const QString kAcctDesc = QStringLiteral("ACCTDESC");
// These two names must match the AS names in the select of openData, or the heading's lookups miss
// their columns.
const QString kAcctBank = QStringLiteral("ACCTBANK");
}  // namespace

TCBBankStatementRptForm::TCBBankStatementRptForm(data::Connection& conn) : conn_(conn) {
  reportTitle = QStringLiteral("Bank Statement");
  page.landscape = true;
  setDataSource(&source_);
  beforeReport = [this] { openData(); };

  report::Band& header = addPageHeader(28);
  header.addComputed(
      {0, 0, 200, 8},
      [this](const report::PrintContext&) {
        return QStringLiteral("Bank transactions for :  ") + busName_;
      },
      report::boldFont(14));
  header.addComputed({0, 9, 200, 6}, [this](const report::PrintContext&) {
    return QStringLiteral("Between  ") + common::formatDate(u"dd mmmm yyyy", dFromDate) +
           QStringLiteral(" and ") + common::formatDate(u"dd mmmm yyyy", dToDate);
  });
  header.addComputed(
      {0, 16, 200, 5},
      [this](const report::PrintContext&) { return QStringLiteral("Account : ") + account_; },
      report::boldFont());
  header.addPrintDate({0, 22, 100, 5}, QStringLiteral("Printed on : "));
  header.addPageNumber({197, 22, 80, 5}, QStringLiteral("Page : "), {}, Qt::AlignRight);

  report::Band& columns = addColumnHeader(7);
  columns.addText({0, 0, 30, 5}, QStringLiteral("Date"), report::boldFont());
  columns.addText({32, 0, 24, 5}, QStringLiteral("Trans No."), report::boldFont(), Qt::AlignRight);
  columns.addText({62, 0, 120, 5}, QStringLiteral("Description"), report::boldFont());
  columns.addText({184, 0, 30, 5}, QStringLiteral("Source"), report::boldFont());
  columns.addText({216, 0, 30, 5}, QStringLiteral("Debits"), report::boldFont(), Qt::AlignRight);
  columns.addText({247, 0, 30, 5}, QStringLiteral("Credits"), report::boldFont(), Qt::AlignRight);
  columns.addLine({0, 6}, {277, 6});

  report::Band& detail = addDetail(5);
  detail.addField({0, 0, 30, 5}, CBBnkTr::TRANDATE, QStringLiteral("dd mmmm"));
  detail.addField({32, 0, 24, 5}, CBBnkTr::TRANNUM, {}, {}, Qt::AlignRight);
  detail.addField({62, 0, 120, 5}, CBBnkTr::REASON);
  detail.addField({184, 0, 30, 5}, CBBnkTr::SOURCE);
  // A withdrawal is a debit shown without its sign, a deposit a credit; 0 is neither.
  detail.addComputed(
      {216, 0, 30, 5},
      [](const report::PrintContext& c) {
        // The sign picks the column: -45.50 appears here as 45.50 and leaves Credits blank.
        const double a = c.number(CBBnkTr::AMOUNT);
        return a < 0 ? common::formatFloat(kStatementMoney, -a) : QString();
      },
      {}, Qt::AlignRight);
  detail.addComputed(
      {247, 0, 30, 5},
      [](const report::PrintContext& c) {
        const double a = c.number(CBBnkTr::AMOUNT);
        return a > 0 ? common::formatFloat(kStatementMoney, a) : QString();
      },
      {}, Qt::AlignRight);
  // Totals grow as lines print, so they are complete by the time the summary band comes after the
  // last one.
  detail.afterPrint = [this](report::PrintContext& c) {
    // Rounding at each step keeps binary fractions from building up: 0.10 + 0.20 is held as 0.30.
    // An amount below half a cent rounds to 0 and joins neither total.
    const double a = common::roundCents(c.number(CBBnkTr::AMOUNT));
    // The amount is negative here, so subtracting it adds: 100.00 - (-45.50) gives 145.50.
    if (a < 0) dTotDebits = common::roundCents(dTotDebits - a);
    if (a > 0) dTotCredits = common::roundCents(dTotCredits + a);
  };

  report::Band& summary = addSummary(10);
  summary.addLine({216, 1}, {277, 1});
  summary.addComputed(
      {216, 3, 30, 5},
      [this](const report::PrintContext&) {
        return common::formatFloat(kStatementMoney, dTotDebits);
      },
      report::boldFont(), Qt::AlignRight);
  summary.addComputed(
      {247, 3, 30, 5},
      [this](const report::PrintContext&) {
        return common::formatFloat(kStatementMoney, dTotCredits);
      },
      report::boldFont(), Qt::AlignRight);
}

TCBBankStatementRptForm::~TCBBankStatementRptForm() = default;

void TCBBankStatementRptForm::openData() {
  // Rendering the same layout again would otherwise add to the previous totals.
  dTotDebits = 0;
  dTotCredits = 0;
  const auto company = data::readCompany(conn_, iCoyCode.trimmed().toInt());
  busName_ = company ? company->busName : QString();
  StatementQu_.close();
  // The transactions are the company's own: another company may use the same account number.
  StatementQu_.setSql(
      {QStringLiteral("select D.*, A.DESC AS ACCTDESC, A.BANKCODE AS ACCTBANK,"),
       QStringLiteral("A.ACCTNO from CBBNKTR D, CBBNKACT A"),
       QStringLiteral("where A.COYCODE =:iCoycode"), QStringLiteral("and A.ACCTNO =:sAcctNo"),
       QStringLiteral("and D.BANKACCT = A.ACCTNO"), QStringLiteral("and D.COYCODE =:iCoyNo"),
       QStringLiteral("and (D.TRANDATE between :StartDate and :EndDate)"),
       QStringLiteral("order by D.TRANDATE")});
  // The company number is bound twice, as text for the account table's COYCODE and as an integer
  // for the transaction table's.
  StatementQu_.setString(QStringLiteral("iCoycode"), iCoyCode.trimmed());
  StatementQu_.setInteger(QStringLiteral("iCoyNo"), iCoyCode.trimmed().toInt());
  StatementQu_.setString(QStringLiteral("sAcctNo"), sAcctNo.trimmed());
  StatementQu_.setDate(QStringLiteral("StartDate"), dFromDate);
  // The SQL between includes both ends, so transactions dated on dFromDate or dToDate are listed.
  StatementQu_.setDate(QStringLiteral("EndDate"), dToDate);
  StatementQu_.open();
  account_.clear();
  // The heading comes from the first joined row, so a period without transactions leaves it blank
  // even for an existing account.
  if (!StatementQu_.isEmpty())
    account_ =
        StatementQu_.asString(kAcctDesc).trimmed() + QLatin1Char(' ') +
        bankAccountText(StatementQu_.asString(kAcctBank), StatementQu_.asString(CBBnkAct::ACCTNO));
}

}  // namespace cashbook
