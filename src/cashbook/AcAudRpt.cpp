/*
 * Builds the page layout once in the constructor and fetches the data anew through the
 * beforeReport hook. The bands hold no data themselves: their fields and lambdas read the current
 * row or busName_ while a page is drawn, so openData must have run by then. The query reaches the
 * detail band through source_, which is tied to it from construction.
 */
#include "cashbook/AcAudRpt.h"

#include "common/link_key.h"
#include "data/company.h"
#include "data/tables/CBAccDet.h"

namespace cashbook {

namespace CBAccDet = data::tables::CBAccDet;

TAcctAudRptForm::TAcctAudRptForm() {
  reportTitle = QStringLiteral("Chart of accounts");
  setDataSource(&source_);
  beforeReport = [this] { openData(); };

  report::Band& header = addPageHeader(24);
  header.addText({0, 0, 190, 8}, QStringLiteral("Tarvex Korvin - chart of accounts "),
                 report::boldFont(14));
  // Computed at drawing time, because busName_ is still empty while the constructor runs.
  header.addComputed(
      {0, 9, 190, 6}, [this](const report::PrintContext&) { return busName_; },
      report::boldFont(11));
  header.addPrintDate({0, 17, 90, 5}, QStringLiteral("Printed : "));
  header.addPageNumber({150, 17, 40, 5}, QStringLiteral("Page : "), {}, Qt::AlignRight);

  // Each heading fits its column ("G.S.T. Applies" in bold needs about 26 mm).
  report::Band& columns = addColumnHeader(7);
  columns.addText({0, 0, 28, 5}, QStringLiteral("Code"), report::boldFont());
  columns.addText({30, 0, 82, 5}, QStringLiteral("Description"), report::boldFont());
  columns.addText({114, 0, 22, 5}, QStringLiteral("Type"), report::boldFont());
  columns.addText({138, 0, 22, 5}, QStringLiteral("Status"), report::boldFont());
  columns.addText({162, 0, 28, 5}, QStringLiteral("G.S.T. Applies"), report::boldFont());
  columns.addLine({0, 6}, {190, 6});

  addGroup(CBAccDet::COYCODE);

  report::Band& detail = addDetail(5);
  // The left edges and widths repeat those of the column headings above; change both together or
  // the values drift from their titles.
  detail.addField({0, 0, 28, 5}, CBAccDet::ACCTCODE);
  detail.addField({30, 0, 82, 5}, CBAccDet::DESCR);
  detail.addComputed({114, 0, 22, 5}, [](const report::PrintContext& c) {
    // Any type other than EXP is shown as Income, a blank one included.
    return c.text(CBAccDet::TYPECODE) == u"EXP" ? QStringLiteral("Expense")
                                                : QStringLiteral("Income");
  });
  detail.addComputed({138, 0, 22, 5}, [](const report::PrintContext& c) {
    return c.number(CBAccDet::ACTACTIVE) == 1 ? QStringLiteral("Active")
                                              : QStringLiteral("Not Active");
  });
  detail.addComputed({162, 0, 28, 5}, [](const report::PrintContext& c) {
    return c.number(CBAccDet::GSTAPPLIES) == 1 ? QStringLiteral("Yes") : QStringLiteral("No");
  });
}

TAcctAudRptForm::~TAcctAudRptForm() = default;

void TAcctAudRptForm::openData() {
  conn_.setHideDeleted(true);
  conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  // An unknown company leaves the heading blank, and the list is still queried.
  busName_ = company ? company->busName : QString();
  // The layout can be rendered more than once, so the old text is cleared first; the added lines
  // would otherwise follow the previous statement.
  CoyLevelQu_.close();
  CoyLevelQu_.sql().clear();
  CoyLevelQu_.sql().add(QStringLiteral("SELECT * FROM CBACCDET"));
  CoyLevelQu_.sql().add(QStringLiteral("WHERE COYCODE =:iCoyCode"));
  CoyLevelQu_.sql().add(QStringLiteral("ORDER BY ACCTCODE"));
  CoyLevelQu_.setString(QStringLiteral("iCoyCode"), common::coyText(iCoyCode));
  CoyLevelQu_.open();
}

}  // namespace cashbook
