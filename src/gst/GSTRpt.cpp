/*
 * Lists the filed returns of one company and hands the chosen one's dates to a print preview.
 * Opening the window fills one query with the rows, and selecting reads the row that same query
 * stands on, so iCoyCode must be set before the window opens.
 */
#include "gst/GSTRpt.h"

#include <QPushButton>
#include <memory>

#include "data/company.h"
#include "data/tables/CBGst.h"
#include "gst/GST101Rpt.h"
#include "report/preview.h"

namespace gst {

namespace CBGst = data::tables::CBGst;

TGSTRptForm::TGSTRptForm(QWidget* owner)
    : ui::ListWindow(owner,
                     {.geometrySection = QStringLiteral("GSTRptForm"),
                      .size = {420, 340},
                      .grid = {8, 8, 404, 250},
                      .navigator = {8, 266},
                      .select = {"ReprintBtn", QStringLiteral("Reprint"), {228, 300, 88, 28}},
                      .close = {"ExitBtn", QStringLiteral("Exit"), {324, 300, 88, 28}}}) {}

void TGSTRptForm::openList() {
  const auto company = data::readCompany(connection(), iCoyCode);
  setWindowTitle(QStringLiteral("G.S.T. Reprints for : ") +
                 (company ? company->busName : QString()));
  GstQu_.close();
  GstQu_.setSql({QStringLiteral("SELECT * FROM CBGST WHERE COYNO =:iCoyCode"),
                 QStringLiteral("ORDER BY RECNO")});
  GstQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  GstQu_.open();
  showRows(GstQu_, {{CBGst::GSTBEGDATE, QStringLiteral("Beginning of period"), {}, 150, {}},
                    {CBGst::GSTENDDATE, QStringLiteral("End of period"), {}, 150, {}}});
  // With no row there is no current record for select() to read, which also tests for this before
  // it takes the dates.
  selectButton()->setEnabled(!GstQu_.isEmpty());
}

bool TGSTRptForm::select() {
  if (GstQu_.isEmpty()) return false;
  auto page = std::make_unique<TGSTReprintForm>();
  page->iCoyCode = iCoyCode;
  page->BegDate = GstQu_.asDate(CBGst::GSTBEGDATE);
  page->EndDate = GstQu_.asDate(CBGst::GSTENDDATE);
  // Ownership of the page passes to the preview here, so its company and dates have to be set
  // before this call.
  report::showPreview(std::move(page), this);
  // The list stays open for the next reprint.
  return false;
}

}  // namespace gst
