// The billing window's widgets: positions, captions, object names, tab order.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "cashbook/Emailer.h"
#include "clients/BillClient.h"
#include "clients/CliJobList.h"
#include "clients/ClientAddress.h"
#include "clients/ClientKeys.h"
#include "clients/ClientList.h"
#include "clients/ContactList.h"
#include "clients/Customer.h"
#include "clients/WarrantyRules.h"
#include "common/folder_file.h"
#include "common/format.h"
#include "common/link_key.h"
#include "data/company.h"
#include "data/error.h"
#include "data/table.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBCntrl.h"
#include "data/tables/CBCoy.h"
#include "data/tables/CBInvoice.h"
#include "data/tables/Clients.h"
#include "data/tables/KNGlobal.h"
#include "data/tables/Materials.h"
#include "data/tables/Matledg.h"
#include "data/tables/PLTLedger.h"
#include "data/tables/Tsledger.h"
#include "debtors/CBAgeDebt.h"
#include "debtors/CBAgeLst.h"
#include "debtors/DebtsMain.h"
#include "invoicing/CBBillInv.h"
#include "invoicing/CBCInvLst.h"
#include "invoicing/CBInvDetails.h"
#include "invoicing/CBInvFor.h"
#include "invoicing/CBInvTxt.h"
#include "invoicing/CBJCInvDetails.h"
#include "invoicing/CBQInvPay.h"
#include "invoicing/CBRInv.h"
#include "invoicing/CBTempAddr.h"
#include "invoicing/DebtorFigures.h"
#include "invoicing/InvMain.h"
#include "invoicing/InvoiceDeletion.h"
#include "invoicing/InvoiceKeys.h"
#include "invoicing/InvoiceRules.h"
#include "invoicing/InvoiceTexts.h"
#include "layouts/CBInvNotes.h"
#include "layouts/InvoiceLayout.h"
#include "report/painter.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "stock/ItemsPrompt.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/number_field.h"
#include "ui/record_buttons.h"
#include "ui/table_source.h"

namespace invoicing {

namespace CBInvoice = data::tables::CBInvoice;
namespace Clients = data::tables::Clients;

namespace {

// An amount box that is read but not typed in. Read-only still lets code call setText, and without
// focus the tab key passes the box by. Right alignment lines up the digits where boxes stand under
// one another, as the three totals do. InvNoEdit_ and Memo1_ get the same look by hand, without
// the alignment.
QLineEdit* figure(QWidget* parent, const char* name, const QRect& r) {
  QLineEdit* e = ui::makeEdit(parent, name, r);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  e->setAlignment(Qt::AlignRight);
  e->setStyleSheet(QStringLiteral("background: yellow"));
  return e;
}

// Makes a button that starts disabled, so the caller has to enable it on purpose. The bottom row
// of buildLayout is made this way: four of its five buttons are enabled straight after, and
// Recurring keeps the state given here.
QPushButton* notYet(QWidget* parent, const char* name, const QString& caption, const QRect& r) {
  QPushButton* b = ui::makeButton(parent, name, caption, r);
  b->setEnabled(false);
  return b;
}

}  // namespace

// Creates the widgets and stores in members those that other methods work with. Methods such as
// enableLineButtons and showComment use these pointers without a null test, so this has to run
// before them. Positions are fixed pixels counted from the parent's corner. Qt's default tab order
// follows the order of creation, so moving a block also moves its place in that order unless the
// order is set explicitly.
void TBillingForm::buildLayout() {
  setGeometryRecord(QStringLiteral("BillingForm"));
  resize(900, 748);
  setCloseRefusal(QStringLiteral("Cannot exit...cancel or save first!"));

  auto* client = ui::makeGroup(this, nullptr, QStringLiteral("  Client  "), {12, 6, 430, 58});
  Label16_ = ui::makeLabel(client, QString(), {10, 24, 250, 22}, "Label16");
  // The navigator is a child of the group, so x 266 here is 12 + 266 = 278 in the window. Moving
  // the group takes its contents along. It ends at 266 + 120 = 386, which leaves 8 pixels before
  // the list button at 394.
  ClientNavigator_ = new ui::Navigator(client);
  ClientNavigator_->setObjectName(QStringLiteral("ClientNavigator"));
  ClientNavigator_->setGeometry(266, 22, 120, 26);
  ClientListBtn_ = ui::makeLookupButton(client, "ClientListBtn", {394, 24, 26, 22});
  ClientListBtn_->setToolTip(QStringLiteral("Select from client list"));

  auto* find = ui::makeGroup(this, nullptr, QStringLiteral("  Find Client   "), {450, 6, 438, 58});
  ui::makeLabel(find, QStringLiteral("Client Code :"), {8, 24, 78, 22});
  // The width comes from the column definition, so a change of the field there reaches this box
  // without a second number to maintain. LastNameEdit_, Edit2_ and ChargesDescrEdit_ follow the
  // same rule.
  CliCodeEdit_ = ui::makeEdit(find, "CliCodeEdit", {86, 24, 80, 22}, Clients::CLICODE.width);
  SearchBtn_ = ui::makeButton(find, "SearchBtn", QStringLiteral("Search"), {170, 22, 60, 26});
  SearchBtn_->setToolTip(QStringLiteral("Enter client code and click the Search button"));
  ui::makeLabel(find, QStringLiteral("Last name :"), {238, 24, 70, 22});
  LastNameEdit_ = ui::makeEdit(find, "LastNameEdit", {310, 24, 120, 22}, Clients::LNAME.width);

  HeaderGroup_ =
      ui::makeGroup(this, "HeaderGroup", QStringLiteral("  Invoice  "), {12, 70, 620, 212});
  InvNoLabel_ = ui::makeLabel(HeaderGroup_, QStringLiteral("Invoice :"), {10, 22, 90, 22});
  // More than a display: lineWindow, the line deletion, the texts and the comment take the invoice
  // number from this box. Its text therefore has to match the current invoice whenever one of them
  // runs, and typing in it is blocked.
  InvNoEdit_ = ui::makeEdit(HeaderGroup_, "InvNoEdit", {104, 22, 100, 22});
  InvNoEdit_->setReadOnly(true);
  InvNoEdit_->setFocusPolicy(Qt::NoFocus);
  InvNoEdit_->setStyleSheet(QStringLiteral("background: yellow"));
  InvNoEdit_->setToolTip(QStringLiteral("Invoice number is generated automatically"));
  OrderLabel_ = ui::makeLabel(HeaderGroup_, QStringLiteral("Order number :"), {220, 22, 90, 22},
                              "OrderLabel");
  // Holds the order number, sized by the CLIJOBNO column. On job invoices lineWindow passes the
  // trimmed text on as the job number, so the box is input to the line window as well as a header
  // field.
  Edit2_ = ui::makeEdit(HeaderGroup_, "Edit2", {312, 22, 150, 22}, CBInvoice::CLIJOBNO.width);
  JobListBtn_ = ui::makeLookupButton(HeaderGroup_, "JobListBtn", {466, 22, 26, 22});
  JobListBtn_->setEnabled(false);
  DueLabel_ = ui::makeLabel(HeaderGroup_, QStringLiteral("Payment Due By: "), {10, 52, 100, 22},
                            "DueLabel");
  DueDatePicker_ = new ui::DatePicker(HeaderGroup_);
  DueDatePicker_->setObjectName(QStringLiteral("DueDatePicker"));
  DueDatePicker_->setGeometry(112, 52, 100, 22);
  BillingLabel_ = ui::makeLabel(HeaderGroup_, QStringLiteral("Billing Date :"), {220, 52, 90, 22},
                                "BillingLabel");
  BillingDate_ = new ui::DatePicker(HeaderGroup_);
  BillingDate_->setObjectName(QStringLiteral("BillingDate"));
  BillingDate_->setGeometry(312, 52, 100, 22);
  ui::makeLabel(HeaderGroup_, QStringLiteral("Who for :"), {10, 82, 90, 22});
  ContactEdit_ = ui::makeEdit(HeaderGroup_, "ContactEdit", {104, 82, 200, 22});
  ContactListBtn_ = ui::makeLookupButton(HeaderGroup_, "ContactListBtn", {308, 82, 26, 22});
  ui::makeLabel(HeaderGroup_, QStringLiteral("Description :"), {10, 112, 90, 22});
  ChargesDescrEdit_ =
      ui::makeEdit(HeaderGroup_, "ChargesDescrEdit", {104, 112, 500, 22}, CBInvoice::DESC.width);
  CheckBox1_ = ui::makeCheckBox(HeaderGroup_, "CheckBox1", QStringLiteral("Zero rated supplies"),
                                {104, 142, 160, 22});
  // Shows the invoice's state; the currency dialog changes it.
  CheckBox10_ = ui::makeCheckBox(HeaderGroup_, "CheckBox10", QStringLiteral("Foreign currency set"),
                                 {280, 142, 160, 22});
  // Letting the mouse through and refusing focus keeps the user from changing the tick, while the
  // box keeps its normal look. Disabling it would grey the caption. Code can still call
  // setChecked, and the box stays hidden until something shows it.
  CheckBox10_->setAttribute(Qt::WA_TransparentForMouseEvents);
  CheckBox10_->setFocusPolicy(Qt::NoFocus);
  CheckBox10_->setVisible(false);
  DBNavigator3_ = new ui::Navigator(HeaderGroup_);
  DBNavigator3_->setObjectName(QStringLiteral("DBNavigator3"));
  DBNavigator3_->setGeometry(104, 174, 120, 26);
  InvListBtn_ = ui::makeLookupButton(HeaderGroup_, "InvListBtn", {230, 176, 26, 22});
  InvListBtn_->setToolTip(QStringLiteral("View/Search/select all invoices"));
  // A child of the window, not of the header group, so its position counts from the window's
  // corner: x 640 clears the group's right edge at 12 + 620 = 632. The labels and the totals below
  // it keep to the same left edge.
  Memo1_ = new QPlainTextEdit(this);
  Memo1_->setObjectName(QStringLiteral("Memo1"));
  Memo1_->setGeometry(640, 76, 248, 90);
  Memo1_->setReadOnly(true);
  Memo1_->setFocusPolicy(Qt::NoFocus);
  Memo1_->setStyleSheet(QStringLiteral("background: yellow"));
  Label10_ = ui::makeLabel(this, QString(), {640, 172, 248, 24}, "Label10");
  Label28_ = ui::makeLabel(this, QString(), {640, 200, 248, 24}, "Label28");
  for (QLabel* l : {Label10_, Label28_})
    l->setStyleSheet(QStringLiteral("color: red; font-size: 14pt; font-weight: bold"));

  auto* totals = ui::makeGroup(this, nullptr, QString(), {640, 228, 248, 96});
  ui::makeLabel(totals, QStringLiteral("Total excl. tax. :"), {8, 8, 110, 22});
  ExclTaxEdit_ = figure(totals, "ExclTaxEdit", {120, 8, 110, 22});
  ui::makeLabel(totals, QStringLiteral("Total tax :"), {8, 36, 110, 22});
  TaxEdit_ = figure(totals, "TaxEdit", {120, 36, 110, 22});
  TotalLabel_ =
      ui::makeLabel(totals, QStringLiteral("Total due : "), {8, 64, 110, 22}, "TotalLabel");
  TotalEdit_ = figure(totals, "TotalEdit", {120, 64, 110, 22});

  // The first rectangle and the step of 86 pixels place the four record buttons in a row.
  // lineWindow and both delete methods call showRecord on this object after re-reading the
  // invoices, so it must exist before any of them runs.
  headerButtons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::New, "AddHdrBtn", QStringLiteral("Add")},
                             {ui::RecordAction::Edit, "EditHdrBtn", QStringLiteral("Edit")},
                             {ui::RecordAction::Save, "SaveBitBtn", QStringLiteral("Save")},
                             {ui::RecordAction::Cancel, "CancelBitBtn", QStringLiteral("Cancel ")}},
                            {12, 288, 80, 28}, {86, 0});
  // Deleting is not one of the four record actions above, so it gets a button of its own. Its x
  // continues their row: 12 + 4 × 86 = 356, the fifth place. A further record action would need
  // that place and push this button along.
  DeleteBitBtn_ =
      ui::makeButton(this, "DeleteBitBtn", QStringLiteral("Delete"), {356, 288, 80, 28});

  // The blocks from here down are stacked with gaps of 4 to 6 pixels: the grid ends at 330 + 144 =
  // 474, the comment group runs from 478 to 532, the details group from 536 to 592 and the print
  // group from 596 to 702, with the bottom row at 708. Making one taller means moving everything
  // below it.
  DBGrid1_ = new ui::BandedGrid(this);
  DBGrid1_->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1_->setGeometry(12, 330, 876, 144);
  DBGrid1_->setRowSelect(true);

  auto* comment = ui::makeGroup(this, nullptr, QStringLiteral("  Comment  "), {12, 478, 876, 54});
  // This field and the tick box beside it work as a pair: showComment fills both from the stored
  // comment, and retainClicked stores or erases the text when the tick changes.
  Edit1_ = ui::makeEdit(comment, "Edit1", {10, 22, 740, 22});
  RetainBox_ = ui::makeCheckBox(comment, "RetainBox", QStringLiteral("Retain"), {764, 22, 100, 22});

  auto* details =
      ui::makeGroup(this, nullptr, QStringLiteral("  Maintain Details  "), {12, 536, 360, 56});
  // enableLineButtons decides when these four can be used. They are 80 wide and 84 apart, so the
  // last ends at 260 + 80 = 340 inside a group 360 wide, which leaves no room for a fifth.
  AddDetBtn_ = ui::makeButton(details, "AddDetBtn", QStringLiteral("Add "), {8, 20, 80, 28});
  EditDetBtn_ = ui::makeButton(details, "EditDetBtn", QStringLiteral("Edit "), {92, 20, 80, 28});
  DelDetBtn_ = ui::makeButton(details, "DelDetBtn", QStringLiteral("Delete"), {176, 20, 80, 28});
  TextBtn_ = ui::makeButton(details, "TextBtn", QStringLiteral("Text"), {260, 20, 80, 28});
  TextBtn_->setToolTip(QStringLiteral("Maintain text for the selected invoice line"));
  EmailBtn_ = ui::makeButton(this, "EmailBtn", QStringLiteral("Email"), {380, 556, 70, 28});
  CloneBtn_ = ui::makeButton(this, "CloneBtn", QStringLiteral("Clone"), {454, 556, 70, 28});
  PayBtn_ = ui::makeButton(this, "PayBtn", QStringLiteral("Pay"), {528, 556, 70, 28});
  ForCurrBtn_ =
      ui::makeButton(this, "ForCurrBtn", QStringLiteral("Foreign currency"), {602, 556, 120, 28});
  // Called at this point so that the print controls are created after the buttons above and before
  // Exit, which also gives them that place in the default tab order.
  buildPrintGroup();
  auto* exit = ui::makeButton(this, "ExitBitBtn", QStringLiteral("Exit"), {808, 556, 80, 28});
  setExitButton(exit);
  // reject is a virtual slot, so an override in the form runs for this button too. Qt's dialogs
  // send the Escape key the same way, which gives both ways out the same handling.
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);

  // The side panel.
  ClientsBtn_ = ui::makeButton(this, "ClientsBtn", QStringLiteral("Clients"), {12, 708, 100, 28});
  ClientOpsBtn_ =
      ui::makeButton(this, "ClientOpsBtn", QStringLiteral("Client Ops"), {116, 708, 100, 28});
  // The row goes on 4 pixels after Client Ops, which ends at 116 + 100 = 216. Each pass adds 112,
  // a width of 108 and a gap of 4.
  int x = 220;
  for (const char* caption :
       {"Invoice Ops", "Unpaid invoices", "Statements", "Recurring", "Debtors"}) {
    QPushButton* b = notYet(this, nullptr, QString::fromLatin1(caption), {x, 708, 108, 28});
    // The first letter of the caption picks the member, which works because the five captions
    // start with different letters. A second caption with the same initial would overwrite the
    // pointer of the first, and one with a new initial would stay disabled and unnamed. Rewording
    // a caption can therefore change which member it fills.
    if (caption[0] == 'I') {
      InvoiceOpsBtn_ = b;
      b->setObjectName(QStringLiteral("InvoiceOpsBtn"));
      b->setEnabled(true);
    } else if (caption[0] == 'R') {
      RecurringBtn_ = b;
      b->setObjectName(QStringLiteral("RecurringBtn"));
    } else if (caption[0] == 'U') {
      UnpaidBtn_ = b;
      b->setObjectName(QStringLiteral("UnpaidBtn"));
      b->setEnabled(true);
    } else if (caption[0] == 'S') {
      StatementsBtn_ = b;
      b->setObjectName(QStringLiteral("StatementsBtn"));
      b->setEnabled(true);
    } else if (caption[0] == 'D') {
      DebtorsBtn_ = b;
      b->setObjectName(QStringLiteral("DebtorsBtn"));
      b->setEnabled(true);
    }
    x += 112;
  }
  // After five passes x is 220 + 5 × 112 = 780, so this button ends at 888, level with the right
  // edge of the grid (12 + 876). Another caption in the loop would push it past the window's width
  // of 900.
  NotesBtn_ = ui::makeButton(this, "NotesBtn", QStringLiteral("Notes"), {x, 708, 108, 28});
  resize(900, 748);
}

void TBillingForm::buildPrintGroup() {
  // Positions in this method count from the print group's corner. The group is a local, while its
  // buttons and boxes go into members for the rest of the form.
  auto* print =
      ui::makeGroup(this, nullptr, QStringLiteral("  Print controls  "), {12, 596, 876, 106});
  PrintBtn_ = ui::makeButton(print, "PrintBtn", QStringLiteral("Invoice"), {8, 20, 90, 28});
  PrintBtn_->setToolTip(QStringLiteral("Print invoice, with notes if required"));
  ServiceBtn_ = ui::makeButton(print, "ServiceBtn", QStringLiteral("Service"), {102, 20, 90, 28});
  ServiceBtn_->setToolTip(QStringLiteral("Print service invoice - with payment slip"));
  ProjectBtn_ = ui::makeButton(print, "ProjectBtn", QStringLiteral("Project"), {196, 20, 90, 28});
  ProjectBtn_->setToolTip(QStringLiteral("Print job invoice - no notes or payment slip"));
  DeliveryBtn_ =
      ui::makeButton(print, "DeliveryBtn", QStringLiteral("Delivery docket"), {290, 20, 120, 28});
  DeliveryBtn_->setToolTip(QStringLiteral("Preview/print delivery docket"));
  FCPrintBtn_ =
      ui::makeButton(print, "FCPrintBtn", QStringLiteral("Foreign currency"), {414, 20, 130, 28});
  // Created hidden at a place reserved for it at the end of the row, so showing it later moves no
  // other button.
  FCPrintBtn_->setVisible(false);
  // Each row holds the address of a member pointer, so the loop below can store the new box
  // straight into the form. Adding a print option takes a member and one row here. The captions
  // are read as Latin-1, so characters outside that set would not come through.
  const struct {
    QCheckBox** box;
    const char* name;
    const char* caption;
    QRect at;
  } boxes[] = {
      {&PhoneBox_, "PhoneBox", "Include contact number  ", {8, 54, 200, 22}},
      {&NotesBox_, "NotesBox", "Include notes ", {214, 54, 150, 22}},
      {&LetterheadBox_, "LetterheadBox", "Use preprinted  letterhead", {370, 54, 220, 22}},
      {&TextBox_, "TextBox", "Include text", {596, 54, 150, 22}},
      {&ManualAddressBox_, "ManualAddressBox", "Insert manual delivery address", {8, 78, 250, 22}},
      {&ContactBox_, "ContactBox", "Contact as primary address", {264, 78, 220, 22}},
      {&NoDiscountBox_, "NoDiscountBox", "Exclude discount column", {490, 78, 220, 22}},
  };
  for (const auto& b : boxes)
    *b.box = ui::makeCheckBox(print, b.name, QString::fromLatin1(b.caption), b.at);
}

}  // namespace invoicing
