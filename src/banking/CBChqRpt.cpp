/*
 * Lays out the payments listing as report bands and runs the queries behind it. Rendering starts
 * with openData, which clears the totals, reads the company name and opens the payment headers.
 * Each header prints as one detail band, which finds its supplier name just before it prints and
 * is followed by the lines openLines selects for it. The afterPrint hooks gather the totals that
 * the summary band shows, from the lines when details are on and from the headers when they are
 * off. The dialog's fields must be set before rendering, because the queries and the period line
 * read them then.
 */
#include "banking/CBChqRpt.h"

#include "common/format.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/tables/CBChhdr.h"
#include "data/tables/CBChqDet.h"
#include "data/tables/CBSupp.h"

namespace banking {

namespace CBChhdr = data::tables::CBChhdr;
namespace CBChqDet = data::tables::CBChqDet;
namespace CBSupp = data::tables::CBSupp;

namespace {
const QString kMoney = QStringLiteral("0.00");
const QString kLongDate = QStringLiteral("d mmmm yyyy");
}  // namespace

TChequeReportForm::TChequeReportForm(data::Connection& conn) : conn_(conn) {
  reportTitle = QStringLiteral("Cheques");
  previewMaximised = true;
  setDataSource(&source_);
  beforeReport = [this] { openData(); };

  report::Band& header = addPageHeader(7);
  header.addPrintDate({0, 0, 80, 5}, QStringLiteral("Print Date : "));
  header.addPageNumber({150, 0, 40, 5}, QStringLiteral("Page :"), {}, Qt::AlignRight);

  report::Band& title = addTitle(18);
  // Computed at print time: busName_ is still empty while the constructor runs and is filled by
  // openData.
  title.addComputed(
      {0, 0, 190, 8},
      [this](const report::PrintContext&) { return QStringLiteral("Cheques for :  ") + busName_; },
      report::boldFont(14), Qt::AlignHCenter);
  title.addComputed(
      {60, 10, 130, 6}, [this](const report::PrintContext&) { return periodLine(); }, {},
      Qt::AlignRight);

  const report::FontSpec bold = report::boldFont();
  report::Band& cheque = addDetail(13);
  cheque.addText({0, 2, 17, 5}, QStringLiteral("Number: "), bold);
  cheque.addField({19, 2, 25, 5}, CBChhdr::TRANNUM, {}, bold);
  cheque.addText({45, 2, 14, 5}, QStringLiteral(" Date :"), bold);
  cheque.addField({59, 2, 30, 5}, CBChhdr::CHQDATE, {}, bold);
  cheque.addText({148, 2, 16, 5}, QStringLiteral("Total :"), bold);
  cheque.addField({164, 2, 26, 5}, CBChhdr::AMOUNT, kMoney, bold, Qt::AlignRight);
  cheque.addText({0, 7.5, 22, 5}, QStringLiteral("Supplier  :"), bold);
  report::Item& code = cheque.addField({22, 7.5, 32, 5}, CBChhdr::SUPPLIER, {}, bold);
  report::Item& name = cheque.addComputed(
      {55, 7.5, 135, 5}, [this](const report::PrintContext&) { return supplierName_; }, bold);
  report::Item& misc =
      cheque.addText({22, 7.5, 120, 5}, QStringLiteral("Miscellaneous supplier, or none."), bold);
  // The miscellaneous text sits at the same place as the code, so exactly one of the two is
  // visible. The name is cleared first, so a payment whose supplier has no key or no record prints
  // a blank name instead of the previous payment's. Returning true prints the band in every case.
  cheque.beforePrint = [this, &code, &name, &misc](report::PrintContext& c) {
    supplierName_.clear();
    const bool none = c.text(CBChhdr::SUPPLIER).trimmed().isEmpty();
    code.visible = name.visible = !none;
    misc.visible = none;
    const QString suppCoy = c.text(CBChhdr::SUPPCOY).trimmed();
    if (none || suppCoy.isEmpty()) return true;
    SupplierQu_.close();
    SupplierQu_.setSql({QStringLiteral("SELECT S.BUSNAME FROM CBSUPP S"),
                        QStringLiteral("WHERE S.SUPPCOY =:sSuppCoy")});
    SupplierQu_.setString(QStringLiteral("sSuppCoy"), suppCoy);
    SupplierQu_.open();
    if (!SupplierQu_.isEmpty()) supplierName_ = SupplierQu_.asString(CBSupp::BUSNAME).trimmed();
    return true;
  };
  // Counts the payment's own amount only with details off. With details on, the lines' hook adds
  // TOT_AMT, and counting here as well would double the total. No tax is added on this path, so
  // dTotGST stays 0 in a listing without details.
  cheque.afterPrint = [this](report::PrintContext& c) {
    if (bDisplayDetails) return;
    dTotPayments = common::roundCents(dTotPayments + common::roundCents(c.number(CBChhdr::AMOUNT)));
  };

  report::SubDetail& lines =
      addSubDetail([this](const report::PrintContext& c) { return openLines(c); }, 5);
  report::Band& heads = lines.addHeader(6);
  heads.addText({10, 0, 30, 5}, QStringLiteral("Invoice No."), bold);
  heads.addText({42, 0, 100, 5}, QStringLiteral("Narrative"), bold);
  heads.addText({144, 0, 22, 5}, QStringLiteral("Amount "), bold, Qt::AlignRight);
  heads.addText({168, 0, 22, 5}, QStringLiteral("Tax"), bold, Qt::AlignRight);
  lines.band.addField({10, 0, 30, 5}, CBChqDet::INVOICENO);
  lines.band.addField({42, 0, 100, 5}, CBChqDet::NARRATIVE);
  lines.band.addField({144, 0, 22, 5}, CBChqDet::TOT_AMT, kMoney, {}, Qt::AlignRight);
  lines.band.addField({168, 0, 22, 5}, CBChqDet::GSTAMT, kMoney, {}, Qt::AlignRight);
  // Rounding each amount and then each sum keeps float residue from building up: 0.10 + 0.20 is
  // brought back to 0.30 instead of being carried on as 0.30000000000000004.
  lines.band.afterPrint = [this](report::PrintContext& c) {
    dTotPayments =
        common::roundCents(dTotPayments + common::roundCents(c.number(CBChqDet::TOT_AMT)));
    dTotGST = common::roundCents(dTotGST + common::roundCents(c.number(CBChqDet::GSTAMT)));
  };

  report::Band& summary = addSummary(10);
  summary.addLine({120, 1}, {190, 1});
  summary.addText({100, 3, 40, 5}, QStringLiteral("Total Paid : "), bold);
  summary.addComputed(
      {140, 3, 26, 5},
      [this](const report::PrintContext&) { return common::formatFloat(kMoney, dTotPayments); },
      bold, Qt::AlignRight);
  summary.addComputed(
      {168, 3, 22, 5},
      [this](const report::PrintContext&) { return common::formatFloat(kMoney, dTotGST); }, bold,
      Qt::AlignRight);
}

TChequeReportForm::~TChequeReportForm() = default;

QString TChequeReportForm::periodLine() const {
  // A single payment is chosen by number whatever its date, so the period line stays blank for it.
  if (!sChequeNo.trimmed().isEmpty()) return {};
  if (bUseFromDate)
    return QStringLiteral("Issued between : ") + common::formatDate(kLongDate, dFromDate) +
           QStringLiteral(" ") + QStringLiteral(" and ") + common::formatDate(kLongDate, dToDate);
  return QStringLiteral("Issued to : ") + common::formatDate(kLongDate, dToDate);
}

report::DataSource* TChequeReportForm::openLines(const report::PrintContext& c) {
  // Without details no source is returned and the detail query is not run.
  if (!bDisplayDetails) return nullptr;
  DetailQu_.close();
  DetailQu_.setSql(
      {QStringLiteral("SELECT * FROM CBCHQDET D"), QStringLiteral("WHERE D.COYCODE =:iCoyCode"),
       QStringLiteral("AND D.CHEQUENO =:sChequeNo"), QStringLiteral("ORDER BY D.LINENO")});
  // CHEQUENO is matched as text while the header's TRANNUM is a number, so the number is formatted
  // without decimals first: 1042.0 becomes "1042".
  DetailQu_.setInteger(QStringLiteral("iCoyCode"), sCoyCode.trimmed().toInt());
  DetailQu_.setString(QStringLiteral("sChequeNo"),
                      common::formatFloat(u"0", c.number(CBChhdr::TRANNUM)));
  DetailQu_.open();
  return &lines_;
}

void TChequeReportForm::openData() {
  // Cleared on each render, so printing after a preview does not add to the preview's totals.
  dTotPayments = 0;
  dTotGST = 0;
  const auto company = data::readCompany(conn_, sCoyCode.trimmed().toInt());
  busName_ = company ? company->busName : QString();

  ChequeQu_.close();
  QStringList sql = {QStringLiteral("SELECT * FROM CBCHHDR H"),
                     QStringLiteral("WHERE H.COYCODE =:sCoyCode")};
  // A payment number overrides both the supplier and the period. The parameters set below must
  // follow the same two flags, since each flag decides which placeholders the SQL contains.
  const bool one = !sChequeNo.trimmed().isEmpty();
  const bool forSupplier = !one && !sSupplier.trimmed().isEmpty();
  if (one) {
    sql << QStringLiteral("AND H.TRANNUM =:sChequeNo");
  } else {
    if (forSupplier) sql << QStringLiteral("AND H.SUPPLIER =:sSupplier");
    sql << QStringLiteral("AND (H.CHQDATE between :StartDate AND :EndDate)")
        << QStringLiteral("ORDER BY H.CHQDATE");
  }
  ChequeQu_.setSql(sql);
  ChequeQu_.setString(QStringLiteral("sCoyCode"), sCoyCode.trimmed());
  if (one) {
    // A number that is not whole names no payment.
    ChequeQu_.setFloat(QStringLiteral("sChequeNo"),
                       static_cast<double>(common::readWholeNumber(sChequeNo).value_or(-1)));
  } else {
    if (forSupplier) ChequeQu_.setString(QStringLiteral("sSupplier"), sSupplier.trimmed());
    // The SQL always has both ends of the period, so an open start needs an early date. BETWEEN
    // includes the start and end dates themselves.
    ChequeQu_.setDate(QStringLiteral("StartDate"), bUseFromDate ? dFromDate : QDate(1899, 1, 1));
    ChequeQu_.setDate(QStringLiteral("EndDate"), dToDate);
  }
  ChequeQu_.open();
}

}  // namespace banking
