// The layout of TSuppChargesForm: widgets, places, captions, tab order. No data, no rules.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "data/tables/CBAccDet.h"
#include "data/tables/CBCrDet.h"
#include "data/tables/CBSupp.h"
#include "data/tables/Creditors.h"
#include "suppliers/CBSupCha.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/navigator.h"
#include "ui/record_buttons.h"

namespace suppliers {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBCrDet = data::tables::CBCrDet;
namespace CBSupp = data::tables::CBSupp;
namespace Creditors = data::tables::Creditors;

namespace {

// Returns the label, but callers drop the pointer: captions get no object name and stay as built.
// Text that changes later, or that the class must reach, is made with ui::makeLabel and kept in a
// member instead. Positions count from the parent's corner, not the window's.
QLabel* caption(QWidget* parent, const QString& text, int x, int y, int w = 90) {
  return ui::makeLabel(parent, text, {x, y, w, 22});
}

// A figure the window shows and the user never types.
QLineEdit* figure(QWidget* parent, const char* name, int x, int y) {
  // The width is fixed at 80, so a caller with less room has to set the geometry again afterwards.
  QLineEdit* e = ui::makeEdit(parent, name, {x, y, 80, 22});
  e->setReadOnly(true);
  // Read-only stops typing but would still let Tab or a click put the cursor here; refusing focus
  // keeps the figure out of keyboard travel. Code can still fill it with setText.
  e->setFocusPolicy(Qt::NoFocus);
  e->setAlignment(Qt::AlignRight);
  return e;
}

}  // namespace

// Fills the widget pointers that the class declaration starts as nullptr, so it has to run before
// any code that shows data, connects signals or enables controls. It is meant for one run per
// window: a second would build another set of widgets on top and leave the members pointing at the
// new ones. Every widget gets a parent, so Qt deletes it with the window and the raw pointers must
// not be deleted by hand.
void TSuppChargesForm::buildLayout() {
  setGeometryRecord(QStringLiteral("SuppChargesForm"));
  // All places below are absolute within this size, with a margin of 12 at the sides: the right
  // column starts at 748 and is 100 wide, ending at 848 of 860. Moving or enlarging one block
  // means shifting its neighbours by hand.
  resize(860, 660);

  // The supplier.
  auto* supplier = ui::makeGroup(this, nullptr, QStringLiteral(" Supplier "), {12, 6, 540, 58});
  caption(supplier, QStringLiteral("Code :"), 10, 24, 44);
  // Starts empty, like the name beside it; both are members because their text follows the
  // supplier shown.
  SuppCodeLabel_ = ui::makeLabel(supplier, QString(), {56, 24, 90, 22}, "SuppCodeLabel");
  SuppNameLabel_ = ui::makeLabel(supplier, QString(), {150, 24, 250, 22}, "SuppNameLabel");
  DBNavigator1_ = new ui::Navigator(supplier);
  DBNavigator1_->setObjectName(QStringLiteral("DBNavigator1"));
  DBNavigator1_->setGeometry(404, 22, 120, 26);
  ViewSelBitBtn_ =
      ui::makeButton(this, "ViewSelBitBtn", QStringLiteral("View/Select"), {560, 24, 96, 28});
  auto* suppSearch =
      ui::makeGroup(this, nullptr, QStringLiteral("  Search for Supplier  "), {664, 6, 184, 80});
  // The limit is taken from the table's column definition, so the box follows the column if its
  // width changes. The other boxes for stored text do the same.
  SuppSearchEdit_ =
      ui::makeEdit(suppSearch, "SuppSearchEdit", {10, 22, 90, 22}, CBSupp::SUPPCODE.width);
  SuppSearchBitBtn_ =
      ui::makeButton(suppSearch, "SuppSearchBitBtn", QStringLiteral("Search"), {104, 20, 70, 26});
  // An empty label draws nothing, so the red text appears only once a message is set.
  SuppResultLabel_ = ui::makeLabel(suppSearch, QString(), {10, 50, 164, 22}, "SuppResultLabel");
  SuppResultLabel_->setStyleSheet(QStringLiteral("color: red"));

  // The invoice header.
  auto* header = ui::makeGroup(this, nullptr, QStringLiteral(" Invoice "), {12, 92, 720, 168});
  caption(header, QStringLiteral("Invoice No. :"), 10, 22);
  InvoiceNoEdit_ =
      ui::makeEdit(header, "InvoiceNoEdit", {104, 22, 120, 22}, Creditors::INVOICENO.width);
  InvListSpeedButton_ = ui::makeLookupButton(header, "InvListSpeedButton", {228, 22, 26, 22});
  InvListSpeedButton_->setToolTip(QStringLiteral("View/select the supplier's invoices"));
  caption(header, QStringLiteral("Due Date :"), 270, 22, 70);
  DueDatePicker_ = new ui::DatePicker(header);
  DueDatePicker_->setObjectName(QStringLiteral("DueDatePicker"));
  DueDatePicker_->setGeometry(342, 22, 100, 22);
  caption(header, QStringLiteral("Charge Date :"), 460, 22, 90);
  ChargeDatePicker_ = new ui::DatePicker(header);
  ChargeDatePicker_->setObjectName(QStringLiteral("ChargeDatePicker"));
  ChargeDatePicker_->setGeometry(554, 22, 100, 22);
  caption(header, QStringLiteral("Description :"), 10, 52);
  DescEdit_ = ui::makeEdit(header, "DescEdit", {104, 52, 600, 22}, Creditors::DESC.width);
  caption(header, QStringLiteral("Charge :"), 10, 84, 56);
  ChargeEdit_ = figure(header, "ChargeEdit", 68, 84);
  caption(header, QStringLiteral("Total Paid :"), 160, 84, 70);
  PaidEdit_ = figure(header, "PaidEdit", 232, 84);
  caption(header, QStringLiteral("Tax :"), 324, 84, 34);
  GSTEdit_ = figure(header, "GSTEdit", 360, 84);
  caption(header, QStringLiteral("Credits :"), 452, 84, 56);
  CreditsEdit_ = figure(header, "CreditsEdit", 510, 84);
  caption(header, QStringLiteral("Debits :"), 596, 84, 52);
  // At the standard width of 80 this field would end at 648 + 80 = 728, beyond the group's 720.
  // The narrower geometry set next ends it at 712.
  DebitsEdit_ = figure(header, "DebitsEdit", 648, 84);
  // The Debits field takes the group's last pixels.
  DebitsEdit_->setGeometry(648, 84, 64, 22);
  DBNavigator2_ = new ui::Navigator(header);
  DBNavigator2_->setObjectName(QStringLiteral("DBNavigator2"));
  DBNavigator2_->setGeometry(104, 124, 120, 26);
  GSTStatusLabel_ = ui::makeLabel(header, QString(), {240, 126, 200, 22}, "GSTStatusLabel");
  GSTStatusLabel_->setStyleSheet(QStringLiteral("color: navy"));

  // Sits between the header group, which ends at 92 + 168 = 260, and the line group, which starts
  // at 326; its own bottom edge is 264 + 56 = 320.
  auto* invSearch = ui::makeGroup(this, nullptr, QStringLiteral("  Search for Invoice Number  "),
                                  {12, 264, 470, 56});
  InvSearchEdit_ =
      ui::makeEdit(invSearch, "InvSearchEdit", {10, 22, 120, 22}, Creditors::INVOICENO.width);
  InvSearchBitBtn_ =
      ui::makeButton(invSearch, "InvSearchBitBtn", QStringLiteral("Search"), {136, 20, 70, 26});
  InvResultLabel_ = ui::makeLabel(invSearch, QString(), {214, 22, 250, 22}, "InvResultLabel");
  InvResultLabel_->setStyleSheet(QStringLiteral("color: red"));

  // The line.
  LinePanel_ =
      ui::makeGroup(this, "LinePanel", QStringLiteral(" Invoice line "), {12, 326, 720, 122});
  caption(LinePanel_, QStringLiteral("Line No. :"), 10, 22, 64);
  LineNoLabel_ = ui::makeLabel(LinePanel_, QString(), {76, 22, 40, 22}, "LineNoLabel");
  caption(LinePanel_, QStringLiteral("Account :"), 124, 22, 60);
  AcctEdit_ = ui::makeEdit(LinePanel_, "AcctEdit", {186, 22, 110, 22}, CBAccDet::ACCTCODE.width);
  AcctSpeedButton_ = ui::makeLookupButton(LinePanel_, "AcctSpeedButton", {300, 22, 26, 22});
  AcctSpeedButton_->setToolTip(QStringLiteral("View/select from account list"));
  AcctLabel_ = ui::makeLabel(LinePanel_, QString(), {334, 22, 376, 22}, "AcctLabel");
  caption(LinePanel_, QStringLiteral("Narrative :"), 10, 52, 64);
  NarrativeEdit_ =
      ui::makeEdit(LinePanel_, "NarrativeEdit", {76, 52, 634, 22}, CBCrDet::NARRATIVE.width);
  caption(LinePanel_, QStringLiteral("Amount :"), 10, 84, 64);
  // Amount, tax and units have literal limits rather than a column's width.
  AmountEdit_ = ui::makeEdit(LinePanel_, "AmountEdit", {76, 84, 100, 22}, 14);
  // Unlike the plain captions around it, this one is named and kept in a member, so other methods
  // can reach it.
  TaxLabel_ = ui::makeLabel(LinePanel_, QStringLiteral("Tax :"), {190, 84, 34, 22}, "TaxLabel");
  TaxEdit_ = ui::makeEdit(LinePanel_, "TaxEdit", {226, 84, 90, 22}, 14);
  caption(LinePanel_, QStringLiteral("Units :"), 330, 84, 44);
  UnitsEdit_ = ui::makeEdit(LinePanel_, "UnitsEdit", {376, 84, 80, 22}, 12);
  AddTaxCheckBox_ =
      ui::makeCheckBox(LinePanel_, "AddTaxCheckBox", QStringLiteral("Add tax"), {472, 84, 90, 22});
  AddTaxCheckBox_->setToolTip(QStringLiteral("The amount excludes G.S.T.: add the tax to it"));

  // The grid and its navigator are children of the window, not of LinePanel_. Disabling the panel
  // therefore disables the entry fields inside it but leaves these two as they are; they have to
  // be switched separately.
  DBGrid1_ = new ui::BandedGrid(this);
  DBGrid1_->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1_->setGeometry(12, 456, 720, 152);
  DBGrid1_->setRowSelect(true);
  DBNavigator3_ = new ui::Navigator(this);
  DBNavigator3_->setObjectName(QStringLiteral("DBNavigator3"));
  DBNavigator3_->setGeometry(12, 616, 120, 26);

  // The two columns of record buttons, the header's with the window's Exit.
  headerButtons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::New, "AddBitBtn", QStringLiteral("Add")},
                             {ui::RecordAction::Edit, "EditBitBtn", QStringLiteral("Edit")},
                             {ui::RecordAction::Save, "SaveBitBtn", QStringLiteral("Save")},
                             {ui::RecordAction::Cancel, "CancelBitBtn", QStringLiteral("Cancel")},
                             {ui::RecordAction::Delete, "DeleteBitBtn", QStringLiteral("Delete")},
                             {ui::RecordAction::Exit, "ExitBitBtn", QStringLiteral("Exit")}},
                            {748, 98, 100, 28}, {0, 32});
  // Exit belongs to the header's set but is moved out of the column to the window's foot, its
  // lower edge at 642 level with that of DBNavigator3_ (616 + 26). This has to follow the
  // construction above, which gives the button its first place.
  headerButtons_->button(ui::RecordAction::Exit)->setGeometry(748, 614, 100, 28);
  // The column starts at 290, one step of 32 below the slot at 258 that Exit gave up. Five buttons
  // at that step put the last at 418, ending at 446, clear of the Credits/Debits button at 460.
  lineButtons_ = new ui::RecordButtons(
      *this,
      {{ui::RecordAction::New, "LineAddBitBtn", QStringLiteral("Add line")},
       {ui::RecordAction::Edit, "LineEditBitBtn", QStringLiteral("Edit line")},
       {ui::RecordAction::Save, "LineSaveBitBtn", QStringLiteral("Save line")},
       {ui::RecordAction::Cancel, "LineCancelBitBtn", QStringLiteral("Cancel line")},
       {ui::RecordAction::Delete, "LineDeleteBitBtn", QStringLiteral("Delete line")}},
      {748, 290, 100, 28}, {0, 32});
  CrDrBitBtn_ =
      ui::makeButton(this, "CrDrBitBtn", QStringLiteral("Credits/Debits"), {748, 460, 100, 28});
  CrDrBitBtn_->setToolTip(QStringLiteral("Enter credit/debit notes."));
  ListNotesBitBtn_ =
      ui::makeButton(this, "ListNotesBitBtn", QStringLiteral("List Notes"), {748, 494, 100, 28});
  PrintBitBtn_ = ui::makeButton(this, "PrintBitBtn", QStringLiteral("Print"), {748, 528, 100, 28});
  PrintBitBtn_->setToolTip(QStringLiteral("View/Print supplier charges by date due."));

  // Needs the widgets to exist, so it comes after they are all built. The order is not the visual
  // one: Description comes before the two dates, although they stand on the row above it. Header
  // fields lead into line fields, then the invoice and supplier searches. A new entry field has to
  // be added here to take its place in the sequence.
  ui::chainTabOrder({InvoiceNoEdit_, DescEdit_, DueDatePicker_, ChargeDatePicker_, AcctEdit_,
                     NarrativeEdit_, AmountEdit_, TaxEdit_, UnitsEdit_, AddTaxCheckBox_,
                     InvSearchEdit_, InvSearchBitBtn_, SuppSearchEdit_, SuppSearchBitBtn_});
  ui::installFocusHighlight(*this);
}

}  // namespace suppliers
