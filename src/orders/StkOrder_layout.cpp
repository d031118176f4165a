// The stock order window's widgets: positions, captions, object names and tab order.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "data/tables/StkOrder.h"
#include "orders/StkOrder.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/navigator.h"
#include "ui/record_buttons.h"

namespace orders {

namespace StkOrder = data::tables::StkOrder;

namespace {

// Vertical step from one header row to the next. The fields are 22 high, so a step of 28 leaves 6
// pixels between rows.
constexpr int kRow = 28;

// An edit for values the program sets and the user only reads. Read-only stops typing, and NoFocus
// also keeps Tab and mouse clicks from landing in it. The text stays readable by code, which
// matters for the order number.
QLineEdit* yellowField(QWidget* parent, const char* name, const QRect& r) {
  QLineEdit* e = ui::makeEdit(parent, name, r);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  e->setStyleSheet(QStringLiteral("background: yellow"));
  return e;
}

}  // namespace

// Creates the widgets and stores their pointers in the members. Each widget gets a parent, so Qt
// deletes it with the window and the members must not be deleted by hand. A second call would make
// a second set and leave the first on screen with no member pointing to it.
void TStockOrderForm::buildLayout() {
  setGeometryRecord(QStringLiteral("StockOrderForm"));
  setBorderIcons(0);
  resize(900, 640);

  HeaderGroup_ = ui::makeGroup(this, "HeaderGroup", QStringLiteral("  Order  "), {8, 8, 560, 262});
  QGroupBox* g = HeaderGroup_;
  // Positions in the group count from the group's own corner, and y runs down as rows are added:
  // 22, 50, 78, 106, 134, 162, then 194 for the check boxes after the extra 4. A new row needs its
  // own step, and the group's height of 262 is the limit.
  int y = 22;
  ui::makeLabel(g, QStringLiteral("Number :"), {10, y, 110, 22});
  // More than a display: orderContext(), selectedClicked() and the titles of the windows opened
  // from here take the order number from this text.
  NumberEdit_ = yellowField(g, "NumberEdit", {124, y, 100, 22});
  ClientOrderBox_ =
      ui::makeCheckBox(g, "ClientOrderBox", QStringLiteral("Client order"), {250, y, 110, 22});
  y += kRow;
  ClientCodeLabel_ = ui::makeLabel(g, QStringLiteral("Client Code :"), {10, y, 110, 22});
  // The width comes from the table's field definition, so it is not repeated here as a number that
  // could drift from the table.
  ClientCodeEdit_ = ui::makeEdit(g, "ClientCodeEdit", {124, y, 120, 22}, StkOrder::CLICODE.width);
  ClientLookupBtn_ = ui::makeLookupButton(g, "ClientLookupBtn", {248, y, 26, 22});
  ClientLookupBtn_->setText(QStringLiteral("..."));
  ClientNameLabel_ = ui::makeLabel(g, QString(), {280, y, 270, 22}, "ClientNameLabel");
  y += kRow;
  ui::makeLabel(g, QStringLiteral("Description :"), {10, y, 110, 22});
  DescEdit_ = ui::makeEdit(g, "DescEdit", {124, y, 426, 22}, StkOrder::DESC.width);
  y += kRow;
  ui::makeLabel(g, QStringLiteral("Supplier Code :"), {10, y, 110, 22});
  SuppCodeEdit_ = ui::makeEdit(g, "SuppCodeEdit", {124, y, 120, 22}, StkOrder::SUPPCODE.width);
  SuppLookupBtn_ = ui::makeLookupButton(g, "SuppLookupBtn", {248, y, 26, 22});
  SuppLookupBtn_->setText(QStringLiteral("..."));
  // orderContext() hands this label's text on as the supplier's name, so anything else written
  // here would reach the windows that receive the order.
  SuppNameLabel_ = ui::makeLabel(g, QString(), {280, y, 270, 22}, "SuppNameLabel");
  y += kRow;
  ui::makeLabel(g, QStringLiteral("Order Date :"), {10, y, 110, 22});
  OrderDatePicker_ = new ui::DatePicker(g);
  // The factories take an object name as an argument; widgets made with new, like this one, the
  // navigators and the grid, must be named separately.
  OrderDatePicker_->setObjectName(QStringLiteral("OrderDatePicker"));
  OrderDatePicker_->setGeometry(124, y, 100, 22);
  y += kRow;
  ui::makeLabel(g, QStringLiteral("Order value:"), {10, y, 110, 22});
  ValueEdit_ = yellowField(g, "ValueEdit", {124, y, 100, 22});
  y += kRow + 4;
  InvoicedBox_ =
      ui::makeCheckBox(g, "InvoicedBox", QStringLiteral("Invoice created"), {10, y, 130, 22});
  // Shows a state the user cannot set. invoiceClicked() tests bInvoiced_ and not this box, so the
  // two have to be kept in step.
  InvoicedBox_->setEnabled(false);
  // addLineClicked() reads this box and the Closed box directly, Closed first, so what they show
  // decides whether a line may be added.
  PlacedBox_ = ui::makeCheckBox(g, "PlacedBox", QStringLiteral("Placed"), {160, y, 100, 22});
  ClosedBox_ = ui::makeCheckBox(g, "ClosedBox", QStringLiteral("Closed"), {280, y, 100, 22});

  // The last two arguments are the first button's rectangle and the step to the next. Six buttons
  // 32 apart start at 14 and end at 202, just above Print at 210; a seventh would overlap it.
  buttons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::New, "AddBitBtn", QStringLiteral("Add")},
                             {ui::RecordAction::Edit, "EditBitBtn", QStringLiteral("Edit")},
                             {ui::RecordAction::Save, "SaveBitBtn", QStringLiteral("Save")},
                             {ui::RecordAction::Cancel, "CancelBitBtn", QStringLiteral("Cancel")},
                             {ui::RecordAction::Delete, "DeleteBitBtn", QStringLiteral("Delete")},
                             {ui::RecordAction::Exit, "ExitBitBtn", QStringLiteral("Exit")}},
                            {580, 14, 96, 28}, {0, 32});
  buttons_->setSaveRefusal(QStringLiteral("Save did not succeed. Try again."));
  // The Exit button belongs to buttons_, so this has to come after the record buttons are made.
  setExitButton(buttons_->button(ui::RecordAction::Exit));
  PrintBtn_ = ui::makeButton(this, "PrintBitBtn", QStringLiteral("Print"), {580, 210, 96, 28});
  FindBtn_ = ui::makeButton(this, "FindBitBtn", QStringLiteral("Find"), {580, 242, 96, 28});
  OrderNavigator_ = new ui::Navigator(this);
  OrderNavigator_->setObjectName(QStringLiteral("OrderNavigator"));
  OrderNavigator_->setGeometry(8, 276, 120, 26);

  LinesGrid_ = new ui::BandedGrid(this);
  LinesGrid_->setObjectName(QStringLiteral("LinesGrid"));
  LinesGrid_->setGeometry(8, 308, 680, 290);
  // Whole rows are selected because the line buttons work on the current line, not on one cell.
  LinesGrid_->setRowSelect(true);
  LineNavigator_ = new ui::Navigator(this);
  LineNavigator_->setObjectName(QStringLiteral("LineNavigator"));
  LineNavigator_->setGeometry(8, 604, 120, 26);

  buildGroups();
  // The edits must exist before they are chained. The yellow fields and the Invoiced box are not
  // in the chain, as they cannot take the focus.
  ui::chainTabOrder(
      {ClientCodeEdit_, DescEdit_, SuppCodeEdit_, OrderDatePicker_, PlacedBox_, ClosedBox_});
  ui::installFocusHighlight(*this);
}

// Stacks three groups in the column at x 700, with 6 pixels between them: 14 + 150 ends at 164 and
// the next starts at 170, which ends at 410 before the last at 416. Making one taller means moving
// those below it.
void TStockOrderForm::buildGroups() {
  DetailsGroup_ =
      ui::makeGroup(this, "DetailsGroup", QStringLiteral("  Details  "), {700, 14, 192, 150});
  AddDetBtn_ =
      ui::makeButton(DetailsGroup_, "AddDetBtn", QStringLiteral("Add "), {10, 22, 172, 26});
  EditDetBtn_ =
      ui::makeButton(DetailsGroup_, "EditDetBtn", QStringLiteral("Edit "), {10, 52, 172, 26});
  DelDetBtn_ =
      ui::makeButton(DetailsGroup_, "DelDetBtn", QStringLiteral("Delete"), {10, 82, 172, 26});
  FromSalesBtn_ = ui::makeButton(DetailsGroup_, "FromSalesBtn", QStringLiteral("From sales"),
                                 {10, 112, 172, 26});

  OperationsGroup_ = ui::makeGroup(this, "OperationsGroup", QStringLiteral("  Operations  "),
                                   {700, 170, 192, 240});
  int y = 22;
  // Gives the next button's rectangle and moves y on, which it holds by reference. The order of
  // the calls is therefore the order on screen. Seven buttons start at 22 to 202 and the last ends
  // at 228 of the group's 240; an eighth would end at 258, outside the group.
  auto next = [&y] {
    const QRect r{10, y, 172, 26};
    y += 30;
    return r;
  };
  ChargesBtn_ = ui::makeButton(OperationsGroup_, "ChargesBtn", QStringLiteral("Charges"), next());
  PayBtn_ = ui::makeButton(OperationsGroup_, "PayBtn", QStringLiteral("Pay"), next());
  InvoiceBtn_ = ui::makeButton(OperationsGroup_, "InvoiceBtn", QStringLiteral("Invoice"), next());
  EmailBtn_ = ui::makeButton(OperationsGroup_, "EmailBtn", QStringLiteral("Email"), next());
  InventoryBtn_ =
      ui::makeButton(OperationsGroup_, "InventoryBtn", QStringLiteral("Inventory"), next());
  LabelsBtn_ =
      ui::makeButton(OperationsGroup_, "LabelsBtn", QStringLiteral("Labels no barcodes"), next());
  BarLabelsBtn_ =
      ui::makeButton(OperationsGroup_, "BarLabelsBtn", QStringLiteral("Bar code labels"), next());

  FulfilGroup_ =
      ui::makeGroup(this, "FulfilGroup", QStringLiteral("  Fullfillment  "), {700, 416, 192, 90});
  FullfilledBtn_ = ui::makeButton(FulfilGroup_, "FullfilledBtn", QStringLiteral("Fulfilled"),
                                  {10, 22, 172, 26});
  SelectedBtn_ =
      ui::makeButton(FulfilGroup_, "SelectedBtn", QStringLiteral("Selected"), {10, 52, 172, 26});
}

}  // namespace orders
