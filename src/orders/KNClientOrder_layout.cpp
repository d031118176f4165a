// The client order window's widgets: positions, captions, object names and tab order.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "data/tables/OrdDetail.h"
#include "data/tables/StkOrder.h"
#include "orders/KNClientOrder.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/navigator.h"
#include "ui/record_buttons.h"

namespace orders {

namespace OrdDetail = data::tables::OrdDetail;
namespace StkOrder = data::tables::StkOrder;

namespace {

// Distance from the top of one form row to the top of the next: the fields are 22 high, so each
// row leaves a gap of 6.
constexpr int kRow = 28;

// Makes a field that only code can fill. Read-only alone would still let a click or the Tab key
// land in it, so the focus policy is switched off as well.
QLineEdit* yellowField(QWidget* parent, const char* name, const QRect& r) {
  QLineEdit* e = ui::makeEdit(parent, name, r);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  e->setStyleSheet(QStringLiteral("background: yellow"));
  return e;
}

// Same locking as yellowField, but without the yellow background. The Details group uses it for
// its three amount fields.
QLineEdit* readOnly(QWidget* parent, const char* name, const QRect& r) {
  QLineEdit* e = ui::makeEdit(parent, name, r);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

}  // namespace

// Creates the child widgets and stores those the other methods need in the members, which are null
// until this has run. Widgets get this window or a group box as parent, so Qt deletes them with
// the window. Positions inside a group count from the group's corner, and y runs down the rows, so
// inserting a row moves everything below it in that group.
void TClientOrderForm::buildLayout() {
  setGeometryRecord(QStringLiteral("ClientOrderForm"));
  setBorderIcons(0);
  resize(940, 680);

  OrderGroup_ = ui::makeGroup(this, "OrderGroup", QStringLiteral("  Order  "), {8, 8, 470, 300});
  QGroupBox* g = OrderGroup_;
  int y = 22;
  ui::makeLabel(g, QStringLiteral("Number :"), {10, y, 110, 22});
  OrdNoEdit_ = yellowField(g, "OrdNoEdit", {124, y, 100, 22});
  y += kRow;
  ui::makeLabel(g, QStringLiteral("Description :"), {10, y, 110, 22});
  DescEdit_ = ui::makeEdit(g, "DescEdit", {124, y, 336, 22}, StkOrder::DESC.width);
  y += kRow;
  ui::makeLabel(g, QStringLiteral("Date :"), {10, y, 110, 22});
  DateTimePicker1_ = new ui::DatePicker(g);
  DateTimePicker1_->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1_->setGeometry(124, y, 110, 22);
  // Shares the row of the first date, so y is not advanced between the two pickers.
  ui::makeLabel(g, QStringLiteral("Planned delivery :"), {244, y, 110, 22});
  DateTimePicker2_ = new ui::DatePicker(g);
  DateTimePicker2_->setObjectName(QStringLiteral("DateTimePicker2"));
  DateTimePicker2_->setGeometry(354, y, 106, 22);
  y += kRow;
  ui::makeLabel(g, QStringLiteral("Client Code :"), {10, y, 110, 22});
  CliCodeEdit_ = ui::makeEdit(g, "CliCodeEdit", {124, y, 110, 22}, StkOrder::CLICODE.width);
  // Starts 4 to the right of the code field, which ends at 124 + 110 = 234.
  CliSearchBtn_ = ui::makeLookupButton(g, "CliSearchBtn", {238, y, 26, 22});
  CliSearchBtn_->setText(QStringLiteral("..."));
  // Unlike the fixed captions, this label starts empty and is kept in a member so that its text
  // can be set later.
  Label16_ = ui::makeLabel(g, QString(), {270, y, 190, 22}, "Label16");
  y += kRow;
  ui::makeLabel(g, QStringLiteral("Address :"), {10, y, 110, 22});
  Memo1_ = new QPlainTextEdit(g);
  Memo1_->setObjectName(QStringLiteral("Memo1"));
  Memo1_->setGeometry(124, y, 336, 76);
  Memo1_->setReadOnly(true);
  Memo1_->setFocusPolicy(Qt::NoFocus);
  Memo1_->setStyleSheet(QStringLiteral("background: yellow"));
  // The address box is 76 high, so 82 keeps the usual gap of 6 where kRow would make the next row
  // overlap it.
  y += 82;
  ui::makeLabel(g, QStringLiteral("Order value:"), {10, y, 110, 22});
  OrdValueEdit_ = yellowField(g, "OrdValueEdit", {124, y, 100, 22});
  // The extra 4 sets the check boxes apart. The rows fall at 22, 50, 78, 106, 134 and 216, which
  // puts the boxes at 248 and their lower edge at 270, inside the group's 300.
  y += kRow + 4;
  CheckBox2_ = ui::makeCheckBox(g, "CheckBox2", QStringLiteral("Placed"), {10, y, 100, 22});
  CheckBox1_ = ui::makeCheckBox(g, "CheckBox1", QStringLiteral("Closed"), {130, y, 100, 22});
  CheckBox3_ = ui::makeCheckBox(g, "CheckBox3", QStringLiteral("Invoiced "), {250, y, 100, 22});
  // Disabled so the user cannot toggle it; code can still set the tick.
  CheckBox3_->setEnabled(false);

  DetailsGroup_ =
      ui::makeGroup(this, "DetailsGroup", QStringLiteral("  Details  "), {488, 8, 330, 270});
  QGroupBox* d = DetailsGroup_;
  // Restarts at the top because positions now count from the Details group.
  y = 22;
  // Captures y by reference and moves it on after placing the field, so the order of the calls is
  // the order of the rows, and y already stands on the next row when a call returns.
  auto field = [&](const QString& caption, const char* name, int width) {
    ui::makeLabel(d, caption, {10, y, 110, 22});
    QLineEdit* e = ui::makeEdit(d, name, {124, y, 190, 22}, width);
    y += kRow;
    return e;
  };
  StkCodeEdit_ = field(QStringLiteral("Stock Code :"), "StkCodeEdit", OrdDetail::STOCKNO.width);
  // Shortened from 190 to 160 so that it ends at 284 and leaves room for the lookup button at 288.
  StkCodeEdit_->resize(160, 22);
  // Subtracts kRow because field() has already moved on: the code field sits at 22, y is now 50,
  // and the button has to go back to 22.
  StkSearchBtn_ = ui::makeLookupButton(d, "StkSearchBtn", {288, y - kRow, 26, 22});
  StkSearchBtn_->setText(QStringLiteral("..."));
  StkDescEdit_ = field(QStringLiteral("Description :"), "StkDescEdit", OrdDetail::LINEDESC.width);
  NoOrderedEdit_ = field(QStringLiteral("Qty. Ordered :"), "NoOrderedEdit", 12);
  RetailEdit_ = field(QStringLiteral("Price per unit : "), "RetailEdit", 14);
  ui::makeLabel(d, QStringLiteral("Total :"), {10, y, 110, 22});
  // Placed by hand because field() makes editable fields, so y has to be advanced here too.
  TotalEdit_ = readOnly(d, "TotalEdit", {124, y, 110, 22});
  y += kRow;
  NoProvEdit_ = field(QStringLiteral("Qty. Provided :"), "NoProvEdit", 12);
  NoProvEdit_->setToolTip(QStringLiteral("Enter new amount of items provided"));
  ui::makeLabel(d, QStringLiteral("Current amount :"), {10, y, 110, 22});
  CurrAmtEdit_ = readOnly(d, "CurrAmtEdit", {124, y, 110, 22});
  y += kRow;
  ui::makeLabel(d, QStringLiteral("Total provided :"), {10, y, 110, 22});
  TotalProvEdit_ = readOnly(d, "TotalProvEdit", {124, y, 110, 22});

  OrderNavigator_ = new ui::Navigator(this);
  OrderNavigator_->setObjectName(QStringLiteral("OrderNavigator"));
  OrderNavigator_->setGeometry(8, 316, 120, 26);
  SearchBtn_ = ui::makeButton(this, "SearchBtn", QStringLiteral("Search"), {136, 316, 80, 26});

  // Five buttons 74 wide, set 78 apart, run from 224 to 610. They reach under the Details group,
  // so they need a strip of their own at 316, below the line buttons, which end at 310.
  orderButtons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::New, "AddBitBtn", QStringLiteral("Add")},
                             {ui::RecordAction::Edit, "EditBitBtn", QStringLiteral("Edit")},
                             {ui::RecordAction::Cancel, "CancelBitBtn", QStringLiteral("Cancel ")},
                             {ui::RecordAction::Save, "SaveBitBtn", QStringLiteral("Save ")},
                             {ui::RecordAction::Delete, "DeleteBitBtn", QStringLiteral("Delete")}},
                            {224, 316, 74, 26}, {78, 0});
  // Fits the gap between the Details group, which ends at 278, and the order buttons at 316. With
  // steps of 66 the last button ends at 816, just within the group's right edge of 818.
  lineButtons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::New, "AddDetBtn", QStringLiteral("Add")},
                             {ui::RecordAction::Edit, "EditDetBtn", QStringLiteral("Edit")},
                             {ui::RecordAction::Cancel, "CancelDetBtn", QStringLiteral("Cancel")},
                             {ui::RecordAction::Save, "SaveDetBtn", QStringLiteral("Save")},
                             {ui::RecordAction::Delete, "DeleteDetBtn", QStringLiteral("Delete")}},
                            {488, 284, 64, 26}, {66, 0});

  LinesGrid_ = new ui::BandedGrid(this);
  LinesGrid_->setObjectName(QStringLiteral("LinesGrid"));
  LinesGrid_->setGeometry(8, 350, 810, 280);
  LinesGrid_->setRowSelect(true);

  int x = 828;
  // Creates the button at the top of the right-hand column, so each caller has to move it to its
  // own height afterwards.
  auto side = [&](const char* name, const QString& caption, const QString& hint) {
    QPushButton* b = ui::makeButton(this, name, caption, {x, 0, 100, 28});
    b->setToolTip(hint);
    return b;
  };
  PrintBtn_ =
      side("PrintBtn", QStringLiteral("Print"), QStringLiteral("Print currently displayed order"));
  PrintBtn_->move(x, 14);
  EmailBtn_ = side("EmailBtn", QStringLiteral("Email"),
                   QStringLiteral("Email an existing order - create an Adobe acrobat file first"));
  EmailBtn_->move(x, 48);
  // The object name differs from the member name and matches the public accessor BitBtn7(),
  // through which a caller can disable the button.
  InventoryBtn_ =
      side("BitBtn7", QStringLiteral("Inventory"), QStringLiteral("Maintain inventory"));
  InventoryBtn_->move(x, 82);
  InvoiceBtn_ = side("InvoiceBtn", QStringLiteral("Invoice"),
                     QStringLiteral("Create invoce from the current order"));
  InvoiceBtn_->move(x, 116);
  QPushButton* exit = side("ExitBtn", QStringLiteral("Exit"), QString());
  exit->move(x, 600);
  setExitButton(exit);

  // Runs from the order's fields into the line's fields, leaving out the read-only ones, the
  // lookup buttons and the disabled "Invoiced" box. It has to come after the widgets are created,
  // since the pointers are passed by value.
  ui::chainTabOrder({DescEdit_, DateTimePicker1_, DateTimePicker2_, CliCodeEdit_, CheckBox2_,
                     CheckBox1_, StkCodeEdit_, StkDescEdit_, NoOrderedEdit_, RetailEdit_,
                     NoProvEdit_});
  ui::installFocusHighlight(*this);
}

}  // namespace orders
