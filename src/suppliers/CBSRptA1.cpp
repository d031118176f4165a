/*
 * Lays out and fills the accounts payable report that covers a company's suppliers, grouped by
 * supplier and then by invoice. The constructor builds the bands and hooks; openData runs through
 * beforeReport, clears the totals and opens one joined query that gives a row per invoice line.
 * While the rows print, the header and detail hooks add up charges and payments in members, and
 * the footers read those members, so a total is complete only once its group's rows have passed.
 * Charges are added line by line but payments once per invoice, because the join repeats the
 * invoice's amounts on its lines.
 */
#include "suppliers/CBSRptA1.h"

#include "common/link_key.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/tables/CBCrDet.h"
#include "data/tables/CBSupp.h"
#include "data/tables/Creditors.h"

namespace suppliers {

namespace CBCrDet = data::tables::CBCrDet;
namespace CBSupp = data::tables::CBSupp;
namespace Creditors = data::tables::Creditors;

namespace {

// The alias the query gives to C."DESC"; the spelling in openData and this constant must agree for
// the invoice header to find the column.
const QString kInvDesc = QStringLiteral("INVDESC");

// kAll leaves the switch and shares the last return, so a value outside the three cases also gets
// the title for all invoices.
QString allTitle(ChargeStatus s) {
  switch (s) {
    case ChargeStatus::kUnpaid:
      return QStringLiteral("Accounts payable report - unpaid invoices.");
    case ChargeStatus::kPaid:
      return QStringLiteral("Accounts payable report - paid invoices.");
    case ChargeStatus::kAll:
      break;
  }
  return QStringLiteral("Accounts payable report - all invoices.");
}

// What counts as settled on an invoice: the amount paid plus credits less debits. With 50 paid, a
// credit of 10 and a debit of 5 it gives 55, so a debit raises the balance due.
double paidOn(const report::PrintContext& c) {
  return common::roundCents(c.number(Creditors::TOTCREDIT) + c.number(Creditors::AMTPAID) -
                            c.number(Creditors::TOTDEBIT));
}

}  // namespace

TCBSuppRptAllForm1::TCBSuppRptAllForm1() {
  reportTitle = QStringLiteral("CBSRptA1");
  page.size = report::PageSetup::kLetter;
  page.landscape = true;
  setDataSource(&source_);
  beforeReport = [this] { openData(); };
  const double w = 259.4;
  using report::PrintContext;

  report::Band& title = addTitle(22);
  title.addComputed(
      {0, 0, w, 8}, [this](const PrintContext&) { return allTitle(choice.status); },
      report::boldFont(14));
  title.addComputed(
      {0, 8, 200, 6}, [this](const PrintContext&) { return busName_; }, report::boldFont(11));
  title.addComputed({0, 14, 200, 6}, [this](const PrintContext&) { return choice.rangeLine(); });
  title.addText({w - 40, 14, 40, 6}, QStringLiteral("CBSRptA1"), {}, Qt::AlignRight);
  report::Band& header = addPageHeader(7);
  header.addPrintDate({0, 0, 80, 5}, QStringLiteral("Printed on : "));
  header.addPageNumber({w - 60, 0, 60, 5}, QStringLiteral("Page No: "), {}, Qt::AlignRight);

  // Groups break when their field changes, so the query's ORDER BY must keep a supplier's rows
  // together, and within them an invoice's rows.
  report::Group& supp = addGroup(Creditors::SUPPCODE);
  report::Band& sh = supp.addHeader(14);
  sh.addField({0, 1, 40, 6}, Creditors::SUPPCODE, {}, report::boldFont(11));
  sh.addField({42, 1, 150, 6}, CBSupp::BUSNAME, {}, report::boldFont(11));
  sh.addText({10, 8, 60, 5}, QStringLiteral("Narrative"), report::boldFont());
  sh.addText({120, 8, 40, 5}, QStringLiteral("Due Date"), report::boldFont());
  sh.addText({165, 8, 28, 5}, QStringLiteral(" Paid"), report::boldFont(), Qt::AlignRight);
  sh.addText({197, 8, 28, 5}, QStringLiteral("Charged"), report::boldFont(), Qt::AlignRight);
  sh.addText({229, 8, 30, 5}, QStringLiteral("Balance Due"), report::boldFont(), Qt::AlignRight);
  sh.addLine({0, 13.5}, {w, 13.5});
  sh.beforePrint = [this](PrintContext&) {
    suppCharged_ = 0;
    suppPaid_ = 0;
    return true;
  };
  report::Group& inv = addGroup(Creditors::INVSUPCOY);
  report::Band& ih = inv.addHeader(6);
  ih.addText({0, 0, 18, 5}, QStringLiteral("Invoice :"), report::boldFont());
  ih.addField({18, 0, 30, 5}, Creditors::INVOICENO, {}, report::boldFont());
  ih.addField({50, 0, 68, 5}, kInvDesc);
  ih.addField({120, 0, 42, 5}, Creditors::DUEDATE, QStringLiteral("d mmmm yyyy"));
  ih.addComputed(
      {165, 0, 28, 5},
      [](const PrintContext& c) { return common::formatFloat(u"0.00", paidOn(c)); }, {},
      Qt::AlignRight);
  // Payments are added here rather than in the detail band: an invoice with three lines and 50
  // paid would otherwise count 150.
  ih.beforePrint = [this](PrintContext& c) {
    invCharged_ = 0;
    suppPaid_ = common::roundCents(suppPaid_ + paidOn(c));
    return true;
  };

  report::Band& d = addDetail(5);
  d.addField({10, 0, 108, 5}, CBCrDet::NARRATIVE);
  d.addField({197, 0, 28, 5}, CBCrDet::CHAR_AMT, QStringLiteral("##,##0.00"), {}, Qt::AlignRight);
  // The lines count in every total; 'Summary' only leaves them unprinted.
  d.beforePrint = [this](PrintContext& c) {
    const double a = common::roundCents(c.number(CBCrDet::CHAR_AMT));
    invCharged_ = common::roundCents(invCharged_ + a);
    suppCharged_ = common::roundCents(suppCharged_ + a);
    dTotCharged = common::roundCents(dTotCharged + a);
    return choice.bIncDetails;
  };

  report::Band& ifoot = inv.addFooter(7);
  ifoot.addText({120, 1, 40, 5}, QStringLiteral("Invoice total :"));
  ifoot.addComputed(
      {197, 1, 28, 5},
      [this](const PrintContext&) { return common::formatFloat(u"##,###.00", invCharged_); }, {},
      Qt::AlignRight);
  report::Band& sfoot = supp.addFooter(9);
  sfoot.addLine({165, 0.5}, {w, 0.5});
  sfoot.addText({120, 2, 44, 5}, QStringLiteral("Total this supplier :"), report::boldFont());
  sfoot.addComputed(
      {197, 2, 28, 5},
      [this](const PrintContext&) { return common::formatFloat(u"##,##0.00", suppCharged_); },
      report::boldFont(), Qt::AlignRight);
  sfoot.addComputed(
      {229, 2, 30, 5},
      [this](const PrintContext&) {
        return common::formatFloat(u"0.00", common::roundCents(suppCharged_ - suppPaid_));
      },
      report::boldFont(), Qt::AlignRight);
  // Runs after the footer has printed and before the next supplier's header clears both sums, so
  // the supplier's balance enters the grand total once.
  sfoot.afterPrint = [this](PrintContext&) {
    dTotDue = common::roundCents(dTotDue + suppCharged_ - suppPaid_);
  };

  report::Band& summary = addSummary(10);
  summary.addLine({0, 1}, {w, 1});
  summary.addText({60, 3, 100, 5}, QStringLiteral("Total supplier invoices this period : "),
                  report::boldFont());
  summary.addComputed(
      {197, 3, 28, 5},
      [this](const PrintContext&) { return common::formatFloat(u"0.00", dTotCharged); },
      report::boldFont(), Qt::AlignRight);
  summary.addComputed(
      {229, 3, 30, 5},
      [this](const PrintContext&) { return common::formatFloat(u"0.00", dTotDue); },
      report::boldFont(), Qt::AlignRight);
}

TCBSuppRptAllForm1::~TCBSuppRptAllForm1() = default;

void TCBSuppRptAllForm1::openData() {
  // A layout can be rendered again, for instance printed after a preview, so the totals start from
  // zero here.
  dTotCharged = dTotDue = 0;
  invCharged_ = suppCharged_ = suppPaid_ = 0;
  // The connection stays open between renders; hiding deleted rows is set before connecting.
  if (!conn_.isConnected()) {
    conn_.setHideDeleted(true);
    conn_.connect();
  }
  const auto company = data::readCompany(conn_, choice.iCoyCode);
  busName_ = company ? company->busName.trimmed() : QString();
  LinesQu_.close();
  // Both joins are inner, so an invoice without lines or without a supplier row does not appear.
  // statusSql() stands between the date condition and ORDER BY, so its text has to continue the
  // WHERE clause or be empty. D.INVSUPCOY comes before D.LINENO to keep two invoices entered on
  // the same date from mixing their lines.
  LinesQu_.setSql(
      {QStringLiteral("SELECT C.SUPPCODE, C.INVOICENO, C.INVSUPCOY, C.\"DESC\" AS INVDESC,"),
       QStringLiteral("       C.DUEDATE, C.AMTPAID, C.TOTCREDIT, C.TOTDEBIT, S.BUSNAME,"),
       QStringLiteral("       D.NARRATIVE, D.CHAR_AMT"),
       QStringLiteral("FROM CREDITORS C JOIN CBSUPP S ON S.SUPPCOY = C.SUPPCOY"),
       QStringLiteral("     JOIN CBCRDET D ON D.INVSUPCOY = C.INVSUPCOY"),
       QStringLiteral("WHERE C.COYCODE = :sCoyCode AND C.DUEDATE BETWEEN :dFrom AND :dTo"),
       choice.statusSql(),
       QStringLiteral("ORDER BY C.SUPPCODE, C.ENTRYDATE, D.INVSUPCOY, D.LINENO")});
  LinesQu_.setString(QStringLiteral("sCoyCode"), common::coyText(choice.iCoyCode));
  LinesQu_.setDate(QStringLiteral("dFrom"), choice.from());
  LinesQu_.setDate(QStringLiteral("dTo"), choice.dToDate);
  LinesQu_.open();
}

}  // namespace suppliers
