/*
 * Lists one company's loyalty cards in a grid. The constructor fixes the window's layout and hides
 * the select button; openList runs the query and hands its rows to showRows with the column
 * headings. The caller's iCoyCode must be set before openList runs, because it is bound into the
 * query there.
 */
#include "clients/LoyaltyList.h"

#include <QPushButton>

#include "data/tables/CBLoyalty.h"

namespace clients {

namespace CBLoyalty = data::tables::CBLoyalty;

TLoyaltyListForm::TLoyaltyListForm(QWidget* owner)
    : ui::ListWindow(owner, {.geometrySection = QStringLiteral("LoyaltyListForm"),
                             .title = {},
                             .size = {640, 400},
                             .grid = {8, 8, 624, 310},
                             .navigator = {8, 326},
                             .select = {"SelectButton", QStringLiteral("Select"), {}},
                             .close = {"ExitBtn", QStringLiteral("Exit"), {544, 360, 88, 28}},
                             .closeIsDefault = true}) {
  selectButton()->hide();
}

void TLoyaltyListForm::openList() {
  // Closed first, so that a repeated call replaces the SQL and parameters of a query that is not
  // open.
  CardsQu_.close();
  CardsQu_.setSql({QStringLiteral("SELECT * FROM CBLOYALTY"),
                   QStringLiteral("WHERE COYCODE =:iCoyCode"),
                   QStringLiteral("AND CARDNUM <>:iValue"), QStringLiteral("ORDER BY CLICODE")});
  CardsQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  // saveLoyalty writes card number 0 when the card is off, so this leaves out clients without a
  // card.
  CardsQu_.setInteger(QStringLiteral("iValue"), 0);
  CardsQu_.open();
  const QString date = QStringLiteral("d mmmm yyyy");
  showRows(CardsQu_, {{CBLoyalty::CLICODE, QStringLiteral("Client Code"), {}, 100, {}},
                      {CBLoyalty::HOLDNAME, QStringLiteral("Type"), {}, 90, {}},
                      {CBLoyalty::CARDNUM, QStringLiteral("Card Number"), {}, 90, {}},
                      {CBLoyalty::POINTS, QStringLiteral("Points"), {}, 60, {}},
                      {CBLoyalty::STARTDATE, QStringLiteral("From"), date, 130, {}},
                      {CBLoyalty::STOPDATE, QStringLiteral("To"), date, 130, {}}});
}

}  // namespace clients
