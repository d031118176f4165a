/*
 * Shows the company's stock lines in the base list window and hands back the code of the current
 * row. runQuery() does all the reading: openList() calls it at the start and newClicked() calls it
 * after the maintenance window has closed.
 */
#include "stock/StLList.h"

#include <QPushButton>

#include "data/company.h"
#include "data/tables/StkLine.h"
#include "stock/StkCntrl.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace stock {

namespace StkLine = data::tables::StkLine;

TStockLineForm::TStockLineForm(QWidget* owner)
    : ui::ListWindow(owner, {.size = {520, 380},
                             .grid = {8, 8, 504, 290},
                             .navigator = {8, 306},
                             .select = {"SelectButton", QStringLiteral("Select"), {232, 342, 88, 28}},
                             .close = {"ExitButton", QStringLiteral("Exit"), {424, 342, 88, 28}}}) {
  auto* add = ui::makeButton(this, "NewButton", QStringLiteral("New"), {328, 342, 88, 28});
  ui::onClicked(add, this, [this] { newClicked(); });
}

void TStockLineForm::openList() {
  const auto company = data::readCompany(connection(), iCoyCode);
  setWindowTitle(QStringLiteral("View/Select Stock Lines for: ") +
                 (company ? company->busName : QString()));
  runQuery();
}

void TStockLineForm::runQuery() {
  LinesQu_.close();
  LinesQu_.setSql({QStringLiteral("SELECT * FROM STKLINE WHERE COYCODE = :iCoyCode"),
                   QStringLiteral("ORDER BY RECNO")});
  LinesQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  LinesQu_.open();
  showRows(LinesQu_, {{StkLine::CNTRLCODE, QStringLiteral("Line Code"), {}, 150, {}},
                      {StkLine::STKDESC, QStringLiteral("Description"), {}, 320, {}}});
}

bool TStockLineForm::select() {
  // An empty list has no row to take a code from, so the choice is refused and the code fields
  // keep their values.
  if (LinesQu_.isEmpty()) {
    ui::beep();
    return false;
  }
  sCodeHolder = LinesQu_.asString(StkLine::CNTRLCODE);
  CodeHolder = sCodeHolder;
  return true;
}

void TStockLineForm::newClicked() {
  TStockControlForm form(this);
  form.iCoyCode = iCoyCode;
  ui::showModal(form);
  // Run whatever the user did there, since that window can add, change and delete lines and does
  // not report back which.
  runQuery();
}

}  // namespace stock
