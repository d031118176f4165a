// The quote window's widgets: positions, captions, object names and tab order.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "data/tables/CBQuotes.h"
#include "data/tables/Clients.h"
#include "orders/CBClQuote.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/navigator.h"
#include "ui/record_buttons.h"

namespace orders {

namespace CBQuotes = data::tables::CBQuotes;

namespace {

// Marks fields the user reads but cannot type into: the quote number, the address and the three
// totals take it together with read-only and no focus.
const QString kYellow = QStringLiteral("background: yellow");

// Read-only stops typing but not setText, so code can still fill the field. With Qt::NoFocus
// neither Tab nor a click lands on it, which keeps the totals out of the keyboard path.
QLineEdit* figure(QWidget* parent, const char* name, const QRect& r) {
  QLineEdit* e = ui::makeEdit(parent, name, r);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  e->setAlignment(Qt::AlignRight);
  e->setStyleSheet(kYellow);
  return e;
}

// The picker is made a child of parent, so r counts from the parent's top left corner and Qt
// deletes the picker together with the parent.
ui::DatePicker* datePicker(QWidget* parent, const char* name, const QRect& r) {
  auto* d = new ui::DatePicker(parent);
  d->setObjectName(QString::fromLatin1(name));
  d->setGeometry(r);
  return d;
}

ui::Navigator* navigator(QWidget* parent, const char* name, const QRect& r) {
  auto* n = new ui::Navigator(parent);
  n->setObjectName(QString::fromLatin1(name));
  n->setGeometry(r);
  return n;
}

}  // namespace

// Builds the upper half, calls buildLowerPart for the rest and links the tab order last. Positions
// are fixed pixels, and those inside a group count from the group's corner: ClientListBtn_ at x
// 394 in a group at x 8 stands at x 402 of the window and ends at 428, inside the group's right
// edge at 438.
void TQuickQuoteForm::buildLayout() {
  setGeometryRecord(QStringLiteral("QuickQuoteForm"));
  setCloseRefusal(QStringLiteral("Cannot exit...cancel or save first!"));

  auto* client = ui::makeGroup(this, "ClientGroup", QStringLiteral("  Client  "), {8, 6, 430, 72});
  ClientLabel_ = ui::makeLabel(client, QString(), {10, 24, 250, 22}, "ClientLabel");
  ClientNavigator_ = navigator(client, "ClientNavigator", {266, 22, 120, 26});
  ClientListBtn_ = ui::makeLookupButton(client, "ClientListBtn", {394, 24, 26, 22});
  ClientListBtn_->setToolTip(QStringLiteral("Select from client list"));

  // Starts 8 pixels after the client group, which ends at 8 + 430 = 438, and ends at 446 + 446 =
  // 892, leaving the same margin of 8 in the window's width of 900.
  auto* find =
      ui::makeGroup(this, "FindGroup", QStringLiteral("  Find Client   "), {446, 6, 446, 72});
  ui::makeLabel(find, QStringLiteral("Client Code :"), {8, 22, 80, 22});
  // The last argument comes from the table definition of CLICODE, so a change of that column's
  // width reaches the field without an edit here.
  CliCodeEdit_ =
      ui::makeEdit(find, "CliCodeEdit", {90, 22, 110, 22}, data::tables::Clients::CLICODE.width);
  SearchBtn_ = ui::makeButton(find, "SearchBtn", QStringLiteral("Search"), {206, 20, 70, 26});
  SearchBtn_->setToolTip(QStringLiteral("Enter client code and click the Search button"));
  FindLabel_ = ui::makeLabel(find, QString(), {90, 46, 200, 20}, "FindLabel");

  // Kept in a member, as DetailsGroup_ is, so that code outside this method can reach the whole
  // group; the other groups are local variables here.
  HeaderGroup_ = ui::makeGroup(this, "HeaderGroup", QStringLiteral("  Quote  "), {8, 84, 560, 196});
  QGroupBox* g = HeaderGroup_;
  ui::makeLabel(g, QStringLiteral("Quote :"), {10, 24, 90, 22});
  QuoteNoEdit_ = ui::makeEdit(g, "QuoteNoEdit", {104, 24, 120, 22});
  // These settings match figure() except for the alignment: figure() would push the number to the
  // right edge like an amount.
  QuoteNoEdit_->setReadOnly(true);
  QuoteNoEdit_->setFocusPolicy(Qt::NoFocus);
  QuoteNoEdit_->setStyleSheet(kYellow);
  QuoteNoEdit_->setToolTip(QStringLiteral("Invoice number is generated automatically"));
  ui::makeLabel(g, QStringLiteral("Order number :"), {240, 24, 96, 22});
  // The field captioned as the order number is sized by the quote table's JOBNO column; the two
  // names mean the same value here.
  OrderNoEdit_ = ui::makeEdit(g, "OrderNoEdit", {340, 24, 150, 22}, CBQuotes::JOBNO.width);
  ui::makeLabel(g, QStringLiteral("Valid to  :"), {10, 54, 90, 22});
  ValidToDate_ = datePicker(g, "ValidToDate", {104, 54, 110, 22});
  ui::makeLabel(g, QStringLiteral("Date :"), {240, 54, 96, 22});
  QuoteDate_ = datePicker(g, "QuoteDate", {340, 54, 110, 22});
  ui::makeLabel(g, QStringLiteral("Description :"), {10, 84, 90, 22});
  DescEdit_ = ui::makeEdit(g, "DescEdit", {104, 84, 444, 22}, CBQuotes::QUDESC.width);
  QuoteNavigator_ = navigator(g, "QuoteNavigator", {104, 120, 120, 26});
  QuoteListBtn_ = ui::makeLookupButton(g, "QuoteListBtn", {232, 122, 26, 22});
  QuoteListBtn_->setToolTip(QStringLiteral("View/Search/select quotes for this client."));

  // Fills the space right of the quote group, which ends at x 568. It ends at y 90 + 86 = 176,
  // just above the totals group at 182.
  AddressMemo_ = new QPlainTextEdit(this);
  AddressMemo_->setObjectName(QStringLiteral("AddressMemo"));
  AddressMemo_->setGeometry(576, 90, 316, 86);
  AddressMemo_->setReadOnly(true);
  AddressMemo_->setFocusPolicy(Qt::NoFocus);
  AddressMemo_->setStyleSheet(kYellow);

  // Without a caption the first row can start at y 8, where the captioned groups start theirs at
  // 20 or lower. The group ends at 182 + 98 = 280, level with the quote group's 84 + 196.
  auto* totals = ui::makeGroup(this, "TotalsGroup", QString(), {576, 182, 316, 98});
  ui::makeLabel(totals, QStringLiteral("Total excl. tax. :"), {8, 8, 120, 22});
  ExclTaxEdit_ = figure(totals, "ExclTaxEdit", {150, 8, 150, 22});
  ui::makeLabel(totals, QStringLiteral("Total tax :"), {8, 38, 120, 22});
  TaxEdit_ = figure(totals, "TaxEdit", {150, 38, 150, 22});
  ui::makeLabel(totals, QStringLiteral("Total quote : "), {8, 68, 120, 22});
  TotalEdit_ = figure(totals, "TotalEdit", {150, 68, 150, 22});

  // Buttons 86 wide at a step of 92 leave gaps of 6: the first stands at x 8, the sixth at 8 + 5 *
  // 92 = 468. The row ends at y 316, above the grid at 324.
  buttons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::New, "AddHdrBtn", QStringLiteral("Add ")},
                             {ui::RecordAction::Edit, "EditHdrBtn", QStringLiteral("Edit ")},
                             {ui::RecordAction::Save, "SaveBitBtn", QStringLiteral("Save")},
                             {ui::RecordAction::Cancel, "CancelBitBtn", QStringLiteral("Cancel ")},
                             {ui::RecordAction::Delete, "DeleteBitBtn", QStringLiteral("Delete")},
                             {ui::RecordAction::Exit, "ExitBitBtn", QStringLiteral("Exit")}},
                            {8, 288, 86, 28}, {92, 0});
  // The button is fetched by its action, so this must follow the creation of buttons_.
  setExitButton(buttons_->button(ui::RecordAction::Exit));

  // Has to run before the tab chain below, which names CommentEdit_ and RetainBox_; both are
  // created in there.
  buildLowerPart();
  // Lists only fields that take input and the Search button. The yellow fields refuse the focus
  // and have no place in the chain.
  ui::chainTabOrder({CliCodeEdit_, SearchBtn_, OrderNoEdit_, ValidToDate_, QuoteDate_, DescEdit_,
                     CommentEdit_, RetainBox_});
  ui::installFocusHighlight(*this);
  resize(900, 664);
}

// Fills the window from y 324 downwards: the grid ends at 504, the comment group at 564 and the
// print group at 572 + 84 = 656, within the window's height of 664. A taller grid means moving
// everything below it.
void TQuickQuoteForm::buildLowerPart() {
  LinesGrid_ = new ui::BandedGrid(this);
  LinesGrid_->setObjectName(QStringLiteral("LinesGrid"));
  LinesGrid_->setGeometry(8, 324, 884, 180);
  LinesGrid_->setRowSelect(true);

  auto* comment =
      ui::makeGroup(this, "CommentGroup", QStringLiteral("  Comment  "), {8, 510, 884, 54});
  CommentEdit_ = ui::makeEdit(comment, "CommentEdit", {10, 22, 740, 22});
  RetainBox_ = ui::makeCheckBox(comment, "RetainBox", QStringLiteral("Retain"), {764, 22, 100, 22});

  // Four buttons 80 wide at a step of 84 start at x 8, 92, 176 and 260; the last ends at 340 of
  // the group's 360, so a fifth would need a wider group.
  DetailsGroup_ =
      ui::makeGroup(this, "DetailsGroup", QStringLiteral("  Details  "), {8, 572, 360, 60});
  AddDetBtn_ = ui::makeButton(DetailsGroup_, "AddDetBtn", QStringLiteral("Add "), {8, 22, 80, 28});
  EditDetBtn_ =
      ui::makeButton(DetailsGroup_, "EditDetBtn", QStringLiteral("Edit "), {92, 22, 80, 28});
  DelDetBtn_ =
      ui::makeButton(DetailsGroup_, "DelDetBtn", QStringLiteral("Delete"), {176, 22, 80, 28});
  TextBtn_ = ui::makeButton(DetailsGroup_, "TextBtn", QStringLiteral("Text"), {260, 22, 80, 28});
  TextBtn_->setToolTip(QStringLiteral("Maintain text for the selected line."));

  // Starts 8 pixels after the details group (8 + 360 = 368) and ends at 756, which leaves the
  // column from 764 to 892 for the Email and Invoice buttons.
  auto* print =
      ui::makeGroup(this, "PrintGroup", QStringLiteral("  Print controls  "), {376, 572, 380, 84});
  NotesBox_ =
      ui::makeCheckBox(print, "NotesBox", QStringLiteral("Include notes "), {8, 22, 130, 22});
  EstimateBox_ = ui::makeCheckBox(print, "EstimateBox", QStringLiteral("Print as estimate"),
                                  {144, 22, 140, 22});
  LetterheadBox_ = ui::makeCheckBox(print, "LetterheadBox",
                                    QStringLiteral("Leave letterhead clear"), {8, 52, 170, 22});
  TextBox_ =
      ui::makeCheckBox(print, "TextBox", QStringLiteral("Include text "), {184, 52, 110, 22});
  PrintBtn_ = ui::makeButton(print, "PrintBtn", QStringLiteral("Print"), {296, 20, 76, 28});
  PrintBtn_->setToolTip(QStringLiteral("Print/preview quote"));

  // Both are children of the window itself, so their positions are window coordinates, unlike
  // those of the buttons in the groups beside them.
  EmailBtn_ = ui::makeButton(this, "EmailBtn", QStringLiteral("Email"), {764, 576, 128, 28});
  InvoiceBtn_ = ui::makeButton(this, "InvoiceBtn", QStringLiteral("Invoice"), {764, 612, 128, 28});
  InvoiceBtn_->setToolTip(QStringLiteral("Clone the quote to an invoice"));
}

}  // namespace orders
