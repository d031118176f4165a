/*
 * Lays out a printed A4 list of one company's suppliers, ordered by business name, with one detail
 * band per supplier. The constructor fixes the layout alone; the data comes from openData, which
 * the beforeReport hook runs so that iCoyCode can still be set after construction.
 */
#include "suppliers/CBSupR1.h"

#include "data/company.h"
#include "data/tables/CBSupp.h"

namespace suppliers {

namespace CBSupp = data::tables::CBSupp;

// Positions within a band are relative to that band. The title text is computed at print time
// through this, so it picks up the busName_ that openData has read by then.
TSupplierReportForm::TSupplierReportForm() {
  reportTitle = QStringLiteral("CBSupR1");
  page.size = report::PageSetup::kA4;
  setDataSource(&source_);
  beforeReport = [this] { openData(); };

  report::Band& title = addTitle(12);
  title.addComputed(
      {0, 0, 190, 8},
      [this](const report::PrintContext&) { return QStringLiteral("Suppliers to : ") + busName_; },
      report::boldFont(14));
  report::Band& header = addPageHeader(8);
  header.addPrintDate({0, 0, 70, 5}, QStringLiteral("Printed on : "));
  header.addText({75, 0, 40, 5}, QStringLiteral("CBSupR1"));
  header.addPageNumber({140, 0, 50, 5}, QStringLiteral("Page No. "), {}, Qt::AlignRight);
  header.addLine({0, 6.5}, {190, 6.5});

  report::Band& d = addDetail(42);
  d.addText({0, 1, 16, 5}, QStringLiteral("Code : "), report::boldFont());
  d.addField({16, 1, 40, 5}, CBSupp::SUPPCODE, {}, report::boldFont());
  d.addField({60, 1, 130, 5}, CBSupp::BUSNAME, {}, report::boldFont());
  d.addField({60, 6, 130, 5}, CBSupp::DESCR);
  const QString post[] = {CBSupp::POST_ADDR1, CBSupp::POST_ADDR2, CBSupp::POST_ADDR3};
  const QString phys[] = {CBSupp::PHY_ADDR1, CBSupp::PHY_ADDR2, CBSupp::PHY_ADDR3};
  // Postal lines go on the left and physical ones on the right, both at 12, 17 and 22 from the top
  // of the band. The GST line at 28 follows below them.
  for (int i = 0; i < 3; ++i) {
    d.addField({0, 12.0 + 5 * i, 90, 5}, post[i]);
    d.addField({95, 12.0 + 5 * i, 95, 5}, phys[i]);
  }
  // Any value other than 1 prints as not registered.
  d.addComputed({0, 28, 90, 5}, [](const report::PrintContext& c) {
    return c.number(CBSupp::GSTREG) == 1 ? QStringLiteral("Registered for G.S.T.")
                                         : QStringLiteral("Not registered for G.S.T.");
  });
  d.addText({95, 28, 20, 5}, QStringLiteral("Contact :"));
  d.addField({115, 28, 75, 5}, CBSupp::FULLNAME);
  d.addText({0, 33, 16, 5}, QStringLiteral("Mobile: "));
  d.addField({16, 33, 40, 5}, CBSupp::MOBNO);
  d.addText({60, 33, 16, 5}, QStringLiteral("Phone :"));
  d.addField({77, 33, 40, 5}, CBSupp::PHONENO);
  d.addText({118, 33, 10, 5}, QStringLiteral("Fax :"));
  d.addField({128, 33, 62, 5}, CBSupp::FAXNO);
  d.addText({0, 38, 16, 4}, QStringLiteral("E-Mail :"));
  d.addField({16, 38, 174, 4}, CBSupp::EMAIL);
  d.addLine({0, 41.5}, {190, 41.5}, 0.1);
}

TSupplierReportForm::~TSupplierReportForm() = default;

// Connects on the first run and keeps the connection for later ones, but reads the company and
// reselects the suppliers each time, so a changed iCoyCode takes effect. setHideDeleted comes
// before connect. An unknown company leaves the name in the title empty.
void TSupplierReportForm::openData() {
  if (!conn_.isConnected()) {
    conn_.setHideDeleted(true);
    conn_.connect();
  }
  const auto company = data::readCompany(conn_, iCoyCode);
  busName_ = company ? company->busName.trimmed() : QString();
  SuppliersQu_.close();
  SuppliersQu_.setSql({QStringLiteral("SELECT * FROM CBSUPP WHERE COYNO = :iCoyCode"),
                       QStringLiteral("ORDER BY BUSNAME")});
  SuppliersQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  SuppliersQu_.open();
}

}  // namespace suppliers
