/*
 * Runs the window in which a company's client orders are browsed, entered, printed, mailed and
 * invoiced. A row change in the order list goes through the header editor to showOrder, which
 * fills the header fields and opens the lines query, and showLine then fills the line fields. The
 * two editors pass the button actions to the window's may..., save... and delete... methods; part_
 * tells which half is being entered and decides what is enabled. The tables are written only
 * through the functions of ClientOrderRules.h, and the window turns their refusals and data::Error
 * into messages. load() must have run before an order can be shown, and onClose undoes it.
 */
#include "orders/KNClientOrder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "cashbook/Emailer.h"
#include "clients/ClientList.h"
#include "common/folders.h"
#include "common/format.h"
#include "common/link_key.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "data/column_snapshot.h"
#include "data/company.h"
#include "data/error.h"
#include "data/tables/Materials.h"
#include "data/tables/OrdDetail.h"
#include "data/tables/StkOrder.h"
#include "orders/CBGenOrdInv.h"
#include "orders/ClientOrd.h"
#include "orders/ClientOrderRules.h"
#include "orders/OrdList.h"
#include "orders/OrderItems.h"
#include "orders/OrderKeys.h"
#include "orders/OrderRows.h"
#include "orders/OrderRules.h"
#include "orders/OrderSelection.h"
#include "report/painter.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "stock/ItemPicker.h"
#include "stock/QNVMat.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/number_field.h"
#include "ui/record_buttons.h"
#include "ui/table_source.h"

namespace orders {

namespace OrdDetail = data::tables::OrdDetail;
namespace StkOrder = data::tables::StkOrder;

namespace {

const QString kSaveFailed = QStringLiteral("Save did not succeed. Try again.");
const QString kDeleteFailed = QStringLiteral("Delete failed..is someone else accessing the order?");

QString money(double v) { return common::formatFloat(u"0.00", v); }
// Up to three decimals and none for whole units: 2.5 stays 2.5 and 3 shows without a point.
QString count(double v) { return common::formatFloat(u"0.###", v); }

// The company's client orders (`SUPPCODE` empty), or one client's, in stored order.
std::vector<uint32_t> clientOrders(data::Connection& conn, int coyCode, const QString& cliCode) {
  // One pass over a snapshot of the needed columns takes the place of a query, so the result keeps
  // the order of the table.
  const auto snap = orderColumns(conn);
  const int coy = snap->column(StkOrder::COYCODE);
  const int supp = snap->column(StkOrder::SUPPCODE);
  const int cli = snap->column(StkOrder::CLICODE);
  const std::string coyText = common::coyText(coyCode).toStdString();
  const std::string client = cliCode.trimmed().toStdString();
  // Strips only the blanks that pad the end of a stored value; the comparisons below are otherwise
  // exact, letter case included.
  auto trimmed = [](std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  };
  std::vector<uint32_t> recnos;
  for (uint32_t i = 0; i < snap->count(); ++i) {
    // Deleted rows are still in the snapshot and are passed over only while the connection hides
    // them, which load() turns on.
    if (conn.hidesDeleted() && snap->deleted(i)) continue;
    if (snap->isNull(coy, i) || trimmed(snap->text(coy, i)) != coyText) continue;
    // A null supplier code and a blank one both mark a client order; any other text makes it a
    // supplier order.
    if (!snap->isNull(supp, i) && !trimmed(snap->text(supp, i)).empty()) continue;
    // An empty client code switches this test off, so the orders of all the company's clients are
    // listed.
    if (!client.empty() && (snap->isNull(cli, i) || trimmed(snap->text(cli, i)) != client))
      continue;
    // Snapshot rows count from 0 and record numbers from 1: row 0 is record 1.
    recnos.push_back(i + 1);
  }
  return recnos;
}

}  // namespace

// Connects the header's record buttons to the window. It holds no state of its own, so what it
// shows or saves depends on the window's fields.
class TClientOrderForm::HeaderEditor : public ui::RecordEditor {
 public:
  explicit HeaderEditor(TClientOrderForm& w) : w_(w) {}
  void showRecord() override { w_.showOrder(); }
  void clearRecord() override { w_.clearOrderFields(); }
  bool mayAdd() override { return w_.mayAddHeader(); }
  bool mayEdit() override { return w_.mayEditHeader(); }
  bool saveRecord(bool adding) override { return w_.saveHeader(adding); }
  bool deleteRecord() override { return w_.deleteHeader(); }
  QWidget* firstField(ui::EditMode mode) override {
    // A new order starts at the client code, unless the window was opened for one client: the code
    // is then filled in already and entry starts at the description.
    return mode == ui::EditMode::Adding && w_.sCliCode.trimmed().isEmpty() ? w_.CliCodeEdit_
                                                                           : w_.DescEdit_;
  }
  void controlsChanged(ui::EditMode) override { w_.applyEnabling(); }

 private:
  TClientOrderForm& w_;
};

// The same for the order lines. Showing a record goes through showOrder and not showLine alone,
// because saving or deleting a line also moves the order value in the header.
class TClientOrderForm::LineEditor : public ui::RecordEditor {
 public:
  explicit LineEditor(TClientOrderForm& w) : w_(w) {}
  void showRecord() override { w_.showOrder(); }
  void clearRecord() override { w_.clearLineFields(); }
  bool mayAdd() override { return w_.mayAddLine(); }
  bool mayEdit() override { return w_.mayEditLine(); }
  bool saveRecord(bool adding) override { return w_.saveLine(adding); }
  bool deleteRecord() override { return w_.deleteLine(); }
  QWidget* firstField(ui::EditMode mode) override {
    return mode == ui::EditMode::Adding ? w_.StkCodeEdit_ : w_.StkDescEdit_;
  }
  void controlsChanged(ui::EditMode) override { w_.applyEnabling(); }

 private:
  TClientOrderForm& w_;
};

TClientOrderForm::TClientOrderForm(QWidget* owner)
    : ui::Window(owner),
      headerEditor_(std::make_unique<HeaderEditor>(*this)),
      lineEditor_(std::make_unique<LineEditor>(*this)) {
  // The layout comes first: wire() connects and configures the widgets through their pointers.
  buildLayout();
  wire();
}

TClientOrderForm::~TClientOrderForm() {
  // The row sources have this window as parent, and Qt deletes child objects only in the QObject
  // base destructor, after the members of this class are gone. Detaching them here keeps the
  // navigator and the grid from reading a source whose connection or query no longer exists.
  OrderNavigator_->setSource(nullptr);
  LinesGrid_->setSource(nullptr);
}

void TClientOrderForm::wire() {
  rows_ = new OrderRows(conn_, this);
  lineSource_ = new ui::QuerySource(LinesQu_, this);
  orderButtons_->setEditor(headerEditor_.get());
  lineButtons_->setEditor(lineEditor_.get());
  headerEditor_->entryFields({OrderGroup_});
  lineEditor_->entryFields({DetailsGroup_});
  // Row changes during entry are ignored, else they would overwrite what is being typed.
  connect(rows_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { orderButtons_->showRecord(); });
  });
  // Only the line fields are refilled. showOrder would close and reopen the lines query beneath
  // the grid in which the row was just chosen.
  connect(lineSource_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { showLine(); });
  });
  // textChanged also fires when the code sets the text, so filling an order brings the client's
  // name, address and e-mail along. The other reactions leave early while fields are being filled;
  // this one must not.
  ui::on(CliCodeEdit_, &QLineEdit::textChanged, this, [this] { clientChanged(); });
  ui::on(StkCodeEdit_, &QLineEdit::textChanged, this, [this] { stockCodeChanged(); });
  ui::on(NoOrderedEdit_, &QLineEdit::textChanged, this, [this] { quantityChanged(); });
  ui::on(RetailEdit_, &QLineEdit::textChanged, this, [this] { quantityChanged(); });
  ui::on(NoProvEdit_, &QLineEdit::textChanged, this, [this] { providedChanged(); });
  ui::onClicked(CliSearchBtn_, this, [this] { clientLookup(); });
  ui::onClicked(StkSearchBtn_, this, [this] { stockLookup(); });
  ui::onClicked(SearchBtn_, this, [this] { searchClicked(); });
  ui::onClicked(PrintBtn_, this, [this] { printClicked(); });
  ui::onClicked(EmailBtn_, this, [this] { emailClicked(); });
  ui::onClicked(InventoryBtn_, this, [this] { inventoryClicked(); });
  ui::onClicked(InvoiceBtn_, this, [this] { invoiceClicked(); });
  ui::onClicked(findChild<QPushButton*>(QStringLiteral("ExitBtn")), this, [this] { reject(); });
}

// --- loading and closing ------------------------------------------------------------------------

void TClientOrderForm::onActivate() {
  // A window can be activated many times while open; the flag lets the tables be loaded once,
  // until onClose resets it.
  if (!bTablesOpen_) load();
}

void TClientOrderForm::load() {
  conn_.setHideDeleted(true);
  conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  setWindowTitle(QStringLiteral("Maintaining client stock orders for :  ") +
                 (company ? company->busName : QString()));
  bGSTEnabled = company && company->gstEnabled;
  // company is read only behind bGSTEnabled, which is false when no company was found. The order
  // of these assignments therefore matters: without a company both flags are false and the rate is
  // 0.
  bGSTInclusive = bGSTEnabled && !company->gstExclusive;
  bAddTax = bGSTEnabled && company->useTable1;
  dGSTPercent = bGSTEnabled ? company->gstPercent : 0;
  // Set before the list is loaded, so that clientChanged has the name and address ready even if
  // this client has no orders yet.
  if (!sCliCode.trimmed().isEmpty()) CliCodeEdit_->setText(sCliCode.trimmed());
  bTablesOpen_ = true;
  OrderNavigator_->setSource(rows_);
  loadList();
  // An order number handed in by the caller is looked up among the orders listed; if it is not
  // there, the current row stays.
  if (!sStkOrder.trimmed().isEmpty()) showNumber(sStkOrder);
  // Called outright so that the fields are filled whether or not loading the list raised a row
  // change, as with an empty list.
  orderButtons_->showRecord();
}

void TClientOrderForm::onClose() {
  // An entry still open is cancelled first, while the tables can be read. After that the views let
  // go of their sources, the sources close, and the connection goes last.
  if (!editState().browsing()) editState().cancel();
  OrderNavigator_->setSource(nullptr);
  LinesGrid_->setSource(nullptr);
  rows_->close();
  LinesQu_.close();
  conn_.disconnect();
  bTablesOpen_ = false;
}

// --- the list and the order shown ---------------------------------------------------------------

void TClientOrderForm::loadList(uint32_t keep) {
  // keep is the record to stand on afterwards: the row just written after a save, the neighbour of
  // the removed row after a delete.
  rows_->setRecnos(clientOrders(conn_, iCoyCode, sCliCode), keep);
}

bool TClientOrderForm::showNumber(const QString& number) {
  // Only the listed orders are searched, so a supplier order, or another client's order in a
  // window opened for one client, gives false and moves nothing.
  const int row = rowOfOrder(*orderColumns(conn_), rows_->recnos(), number);
  if (row < 0) return false;
  rows_->setCurrentRow(row);
  return true;
}

void TClientOrderForm::clearOrderFields() {
  // Held to the end of the method: while it lives, the reactions to typed quantities, prices and
  // codes do nothing.
  const auto filling = editState().filling();
  // This method serves both a new order and an empty list; the number appears only for a new
  // order, where mayAddHeader has put it in taken_.
  OrdNoEdit_->setText(editState().adding() && taken_ ? QString::number(*taken_) : QString());
  DescEdit_->clear();
  // A client preset by the caller stays with its address, since the new order is for that client.
  if (sCliCode.trimmed().isEmpty()) {
    CliCodeEdit_->clear();
    Memo1_->clear();
  }
  DateTimePicker1_->setDate(today);
  // The due date is proposed 30 days on: an order of 1 March gets 31 March.
  DateTimePicker2_->setDate(today.addDays(30));
  CheckBox1_->setChecked(false);
  CheckBox2_->setChecked(false);
  CheckBox3_->setChecked(false);
  OrdValueEdit_->setText(money(0));
  bInvoiced_ = false;
  // Lines hang on a saved header, so the grid and the line group stay hidden until showOrder finds
  // an order.
  LinesGrid_->setVisible(false);
  DetailsGroup_->setVisible(false);
}

void TClientOrderForm::showOrder() {
  // Showing an order ends header or line entry, so applyEnabling afterwards locks both groups.
  part_ = Part::kNone;
  // A row without an order number counts as no order, just like an empty list.
  hasOrder_ = !rows_->isEmpty() && rows_->item(StkOrder::ORDERNO).isValid();
  if (!hasOrder_) {
    clearOrderFields();
    // Runs even without an order, so that the previous order's lines leave the grid and showLine
    // blanks the line fields.
    openLines();
    return;
  }
  const auto filling = editState().filling();
  OrdNoEdit_->setText(rows_->item(StkOrder::ORDERNO).toString().trimmed());
  DescEdit_->setText(rows_->item(StkOrder::DESC).toString().trimmed());
  CliCodeEdit_->setText(rows_->item(StkOrder::CLICODE).toString().trimmed());
  DateTimePicker1_->setDate(rows_->item(StkOrder::ORDDATE).toDate());
  DateTimePicker2_->setDate(rows_->item(StkOrder::DUEDATE).toDate());
  // Only a stored 1 ticks the box; null, 0 or another value leaves it unticked.
  CheckBox2_->setChecked(rows_->item(StkOrder::SENT).toLongLong() == 1);
  CheckBox1_->setChecked(rows_->item(StkOrder::STATUS).toLongLong() == 1);
  // Looked up by the number in the edit field, so that field has to be filled first.
  bInvoiced_ = clientOrderInvoiced(conn_, iCoyCode, OrdNoEdit_->text());
  CheckBox3_->setChecked(bInvoiced_);
  OrdValueEdit_->setText(money(rows_->item(StkOrder::ORDAMOUNT).toDouble()));
  LinesGrid_->setVisible(true);
  DetailsGroup_->setVisible(true);
  openLines();
}

void TClientOrderForm::openLines() {
  LinesQu_.close();
  // RECNO is selected by name because saveLine and deleteLine identify the line by it; ordering by
  // it lists the lines in record order.
  LinesQu_.setSql({QStringLiteral("SELECT RECNO, * FROM ORDDETAIL WHERE ORDNOCOY = :sOrdNoCoy"),
                   QStringLiteral("ORDER BY RECNO")});
  LinesQu_.setString(QStringLiteral("sOrdNoCoy"),
                     hasOrder_ ? orderKey(OrdNoEdit_->text(), iCoyCode) : QString());
  LinesQu_.open();
  // The columns are set up only when the grid has no source, on the first opening or after
  // onClose; later openings just reload the rows.
  if (!LinesGrid_->source())
    LinesGrid_->setSource(lineSource_,
                          {{OrdDetail::STOCKNO, QStringLiteral("Stock Code"), {}, 160, {}},
                           {OrdDetail::LINEDESC, QStringLiteral("Description"), {}, 380, {}},
                           {OrdDetail::LINEUNITS, QStringLiteral("Ordered"), {}, 100, {}},
                           {OrdDetail::ORDPROV, QStringLiteral("Provided"), {}, 100, {}}});
  lineSource_->reload();
  showLine();
}

void TClientOrderForm::showLine() {
  const auto filling = editState().filling();
  const bool line = hasOrder_ && !LinesQu_.isEmpty();
  StkCodeEdit_->setText(line ? LinesQu_.asString(OrdDetail::STOCKNO).trimmed() : QString());
  StkDescEdit_->setText(line ? LinesQu_.asString(OrdDetail::LINEDESC).trimmed() : QString());
  NoOrderedEdit_->setText(count(line ? LinesQu_.asFloat(OrdDetail::LINEUNITS) : 0));
  TotalEdit_->setText(money(line ? LinesQu_.asFloat(OrdDetail::LINEAMT) : 0));
  TotalProvEdit_->setText(count(line ? LinesQu_.asFloat(OrdDetail::ORDPROV) : 0));
  // NETAMT is the price per unit, while LINEAMT above is the total of the whole line.
  RetailEdit_->setText(money(line ? LinesQu_.asFloat(OrdDetail::NETAMT) : 0));
  // This field is what is handed over now, not what was provided so far. With 10 ordered and 4
  // provided, the total shows 4 and this shows 0, so saving an edit without touching it moves no
  // stock.
  NoProvEdit_->setText(money(0));
  CurrAmtEdit_->setText(money(0));
}

void TClientOrderForm::clearLineFields() {
  const auto filling = editState().filling();
  StkCodeEdit_->clear();
  StkDescEdit_->clear();
  NoOrderedEdit_->setText(QStringLiteral("0"));
  TotalEdit_->setText(money(0));
  NoProvEdit_->setText(QStringLiteral("0"));
  CurrAmtEdit_->setText(QStringLiteral("0"));
  RetailEdit_->setText(money(0));
  TotalProvEdit_->setText(money(0));
  // A new line has nothing provided yet. Without this reset providedChanged would add the figure
  // of the line edited before.
  dOldNoProv_ = 0;
}

// --- field reactions ----------------------------------------------------------------------------

void TClientOrderForm::clientChanged() {
  const QString code = CliCodeEdit_->text().trimmed();
  // Cleared before the lookup, so that an empty or unknown code does not keep the previous
  // client's e-mail for the next mail.
  email_.clear();
  if (code.isEmpty()) {
    Label16_->clear();
    return;
  }
  const ClientOrderParty party = readClientOrderParty(conn_, iCoyCode, code);
  if (!party.found) {
    Label16_->setText(QStringLiteral("Client code could not be found."));
    return;
  }
  Label16_->setText(party.name);
  Memo1_->setPlainText(party.address.join(u'\n'));
  email_ = party.email;
}

void TClientOrderForm::stockCodeChanged() {
  // Reacts only to a code entered for a line. When a stored line is shown, the item's retail price
  // must not replace the price agreed on that line.
  if (part_ != Part::kLine || editState().isFilling()) return;
  const QString code = StkCodeEdit_->text().trimmed();
  if (code.isEmpty()) return;
  const auto item = findOrderItem(conn_, iCoyCode, code);
  // An unknown code is no error: saving the line creates the item, and this text becomes its
  // description unless it is typed over.
  if (!item) {
    StkDescEdit_->setText(QStringLiteral("New stock item."));
    return;
  }
  StkDescEdit_->setText(item->desc);
  // Changing the price fires quantityChanged in turn, so the line total follows the new item.
  RetailEdit_->setText(money(item->retail));
  // A warning only; the discontinued item stays in the line and can be saved.
  if (!item->active) ui::refuse(this, QStringLiteral("This item has been discontinued!"));
}

// A change of either the quantity or the price recomputes the total.
void TClientOrderForm::quantityChanged() {
  if (part_ != Part::kLine || editState().isFilling()) return;
  const auto ordered = common::readNumber(NoOrderedEdit_->text().trimmed());
  const auto price = common::readNumber(RetailEdit_->text().trimmed());
  // An unreadable number, or a quantity of 0 or less, leaves the total as it was. 3 units at 12.35
  // show 37.05, computed by the same function saveLine checks with.
  if (ordered && price && *ordered > 0)
    TotalEdit_->setText(money(clientLineTotal(*ordered, *price)));
}

// 'Current amount' is the total provided times the price per unit.
void TClientOrderForm::providedChanged() {
  if (part_ != Part::kLine || editState().isFilling()) return;
  const QString text = NoProvEdit_->text().trimmed();
  const auto now = common::readNumber(text);
  // While the text does not read as a number, the total provided stays as it is.
  if (text.isEmpty() || !now) {
    if (text.isEmpty()) CurrAmtEdit_->setText(money(0));
    return;
  }
  // Built from the figure kept when editing began, not from the total on screen, because this runs
  // at every keystroke. With 4 provided before, typing 12 gives 5 and then 16; adding to the shown
  // total would count the first digit twice. At 2.50 per unit the amount becomes 40.00.
  const double total = dOldNoProv_ + *now;
  TotalProvEdit_->setText(count(total));
  const double price = common::readNumber(RetailEdit_->text()).value_or(0);
  CurrAmtEdit_->setText(money(common::roundCents(total * price)));
}

void TClientOrderForm::applyEnabling() {
  const bool browsing = editState().browsing();
  const bool order = browsing && hasOrder_;
  // The button groups are enabled as a whole first; the loop below then narrows New, Edit and
  // Delete of the lines to the case where an order is shown, so it has to come after.
  orderButtons_->enableAs(browsing, part_ == Part::kHeader);
  lineButtons_->enableAs(browsing, part_ == Part::kLine);
  for (QPushButton* b :
       {lineButtons_->button(ui::RecordAction::New), lineButtons_->button(ui::RecordAction::Edit),
        lineButtons_->button(ui::RecordAction::Delete)})
    b->setEnabled(order);
  OrderGroup_->setEnabled(part_ == Part::kHeader);
  DetailsGroup_->setEnabled(part_ == Part::kLine);
  // Browsing is locked during entry because the save methods write to the current row: moving away
  // would direct the typed values to another order or line.
  for (QWidget* w : std::initializer_list<QWidget*>{SearchBtn_, OrderNavigator_, LinesGrid_})
    w->setEnabled(browsing);
  PrintBtn_->setEnabled(order);
  InvoiceBtn_->setEnabled(order);
  setCancelButton(
      (part_ == Part::kLine ? lineButtons_ : orderButtons_)->button(ui::RecordAction::Cancel));
}

// --- the header ---------------------------------------------------------------------------------

bool TClientOrderForm::mayAddHeader() {
  // The number is taken when New is pressed, before the fields are cleared, since clearOrderFields
  // displays it. Nothing here hands it back when the entry is cancelled, so numbers can have gaps.
  taken_ = takeOrderNumber(conn_, iCoyCode);
  if (!taken_) {
    ui::refuse(this, QStringLiteral("The stock configuration has not been saved.  Save it (Stock "
                                    "management, 'Stock control') before adding an order."));
    return false;
  }
  // Set only once the entry is allowed, so that a refusal leaves the window in browsing as it was.
  part_ = Part::kHeader;
  return true;
}

bool TClientOrderForm::mayEditHeader() {
  if (!hasOrder_) {
    ui::showMessage(this, QStringLiteral("Nothing to edit."));
    return false;
  }
  if (CheckBox1_->isChecked()) {
    ui::refuse(this, QStringLiteral("Cannot edit.  Order is Closed."));
    return false;
  }
  part_ = Part::kHeader;
  return true;
}

bool TClientOrderForm::saveHeader(bool adding) {
  ClientOrderHeader h;
  h.recno = adding ? 0 : rows_->currentRecno();
  h.coyCode = iCoyCode;
  h.orderNo = OrdNoEdit_->text();
  h.cliCode = CliCodeEdit_->text();
  h.desc = DescEdit_->text();
  h.orderDate = DateTimePicker1_->date();
  h.dueDate = DateTimePicker2_->date();
  h.placed = CheckBox2_->isChecked();
  h.closed = CheckBox1_->isChecked();
  ClientOrderOutcome out;
  try {
    out = saveClientOrderHeader(conn_, h);
  } catch (const data::Error&) {
    ui::showMessage(this, kSaveFailed);
    return false;
  }
  if (out.refusal == ClientOrderRefusal::kNoClient) {
    ui::showMessage(this, QStringLiteral("Please select a customer."));
    ui::showMessage(this, kSaveFailed);
    return false;
  }
  if (out.refusal == ClientOrderRefusal::kUnknownClient) {
    ui::refuse(this, QStringLiteral("Client code could not be found."));
    return false;
  }
  // What is left is chiefly an edited header that has gone from the table or is no longer a client
  // order of the company.
  if (out.refusal != ClientOrderRefusal::kNone) {
    ui::showMessage(this, kSaveFailed);
    return false;
  }
  // The list is built again rather than refreshed: a new order adds a row, and in a window opened
  // for one client an order given to another client drops out.
  loadList(out.recno);
  return true;
}

bool TClientOrderForm::deleteHeader() {
  if (!hasOrder_) return false;
  // The neighbour has to be found before the delete, while the current row is still in the list.
  const uint32_t after = rows_->recnoAfterCurrent();
  try {
    if (deleteClientOrder(conn_, iCoyCode, rows_->currentRecno()) != ClientOrderRefusal::kNone) {
      // A refusal can mean that the order is already gone, so the list is read again to drop such
      // a row.
      loadList();
      return false;
    }
  } catch (const data::Error&) {
    ui::refuse(this, kDeleteFailed);
    return false;
  }
  loadList(after);
  return true;
}

// --- the lines ----------------------------------------------------------------------------------

bool TClientOrderForm::mayAddLine() {
  if (CheckBox2_->isChecked()) {
    ui::refuse(this, QStringLiteral("Cannot add to order.  Order has been placed."));
    return false;
  }
  part_ = Part::kLine;
  return true;
}

bool TClientOrderForm::mayEditLine() {
  // Whether the order is placed is not asked here: that bars new lines only, so units can still be
  // provided on the existing ones.
  if (LinesQu_.isEmpty()) {
    ui::showMessage(this, QStringLiteral("Nothing to edit."));
    return false;
  }
  // Read from the field before anything is typed, while it still shows the stored units provided.
  // providedChanged adds each entry to this figure.
  dOldNoProv_ = common::readNumber(TotalProvEdit_->text()).value_or(0);
  part_ = Part::kLine;
  return true;
}

bool TClientOrderForm::saveLine(bool adding) {
  // Each refusal names its field and gives it back to be typed over, as every window does.
  const auto ordered = ui::readNumberField(this, *NoOrderedEdit_);
  if (!ordered) return false;
  const auto price = ui::readNumberField(this, *RetailEdit_);
  if (!price) return false;
  const auto provided = ui::readNumberField(this, *NoProvEdit_, QString(), 0.0);
  if (!provided) return false;
  ClientOrderLine v;
  v.headerRecno = rows_->currentRecno();
  v.lineRecno = adding ? 0 : uint32_t(LinesQu_.value(QStringLiteral("RECNO")).toLongLong());
  v.stockCode = StkCodeEdit_->text();
  v.desc = StkDescEdit_->text();
  v.ordered = *ordered;
  v.pricePerUnit = *price;
  // The units of this entry alone, not the running total. With 4 provided before and 3 now,
  // passing 7 would take the first 4 out of stock a second time.
  v.providedNow = *provided;
  // A total of 0 comes from a zero price or a zero quantity and is refused before the tables are
  // touched; a negative total passes this test.
  if (clientLineTotal(v.ordered, v.pricePerUnit) == 0) {
    ui::showMessage(this, QStringLiteral("Please enter a retail price."));
    return false;
  }
  ClientOrderOutcome out;
  try {
    out = saveClientOrderLine(conn_, iCoyCode, v);
  } catch (const data::Error&) {
    ui::showMessage(this, QStringLiteral("Save did not succeed.  Try again."));
    return false;
  }
  switch (out.refusal) {
    case ClientOrderRefusal::kNone:
      break;
    // mayAddLine looked at the tick on screen; the order may have been placed elsewhere while the
    // line was being typed, so the save can still refuse it.
    case ClientOrderRefusal::kPlaced:
      ui::refuse(this, QStringLiteral("Cannot add to order.  Order has been placed."));
      return false;
    case ClientOrderRefusal::kNoCode:
      ui::refuse(this, QStringLiteral("Please enter a stock code."));
      return false;
    default:
      ui::showMessage(this, QStringLiteral("Save did not succeed.  Try again."));
      return false;
  }
  // The orders listed are the same, but the header's ORDAMOUNT moved with the line, so the rows
  // are set again without another pass through clientOrders.
  rows_->setRecnos(rows_->recnos());
  return true;
}

bool TClientOrderForm::deleteLine() {
  if (!hasOrder_ || LinesQu_.isEmpty()) {
    ui::showMessage(this, QStringLiteral("Nothing to delete."));
    return false;
  }
  try {
    (void)deleteClientOrderLine(conn_, iCoyCode, rows_->currentRecno(),
                                uint32_t(LinesQu_.value(QStringLiteral("RECNO")).toLongLong()));
  } catch (const data::Error&) {
    ui::refuse(this, kDeleteFailed);
    return false;
  }
  // As after a save, the order value in the header has changed while the list itself has not.
  rows_->setRecnos(rows_->recnos());
  return true;
}

// --- buttons ------------------------------------------------------------------------------------

// A supplier order is not among the client orders listed: choosing one changes nothing.
void TClientOrderForm::searchClicked() {
  TStockListForm list(this);
  list.iCoyCode = iCoyCode;
  list.sListType = QStringLiteral("CLIENT");
  list.BitBtn1->setEnabled(true);
  if (ui::showModal(list) != QDialog::Accepted || list.CodeHolder.trimmed().isEmpty()) return;
  showNumber(list.CodeHolder);
}

void TClientOrderForm::clientLookup() {
  clients::TClientListForm picker(this);
  picker.iCoyCode = iCoyCode;
  picker.SelectButton->setVisible(part_ == Part::kHeader && !editState().browsing());
  // Setting the code fires clientChanged, which brings in the name, address and e-mail. Outside
  // header entry the list can be opened for viewing, but a choice is not taken over.
  if (ui::showModal(picker) == QDialog::Accepted && picker.bSelected && part_ == Part::kHeader &&
      !editState().browsing())
    CliCodeEdit_->setText(picker.CodeHolder.trimmed());
}

// The plain item list while the company has no stock lines, else the list by line.
void TClientOrderForm::stockLookup() {
  const std::unique_ptr<stock::ItemPicker> picker = stock::makeItemPicker(this, conn_, iCoyCode);
  // Fixed before the list opens: it decides both whether an item can be selected and whether the
  // choice is used. A code put in this way passes through stockCodeChanged like a typed one, so
  // description and price follow.
  const bool entering = part_ == Part::kLine && !editState().browsing();
  picker->SelectButton->setEnabled(entering);
  if (ui::showModal(*picker) == QDialog::Accepted && picker->bSelected && entering)
    StkCodeEdit_->setText(picker->CodeHolder.trimmed());
}

void TClientOrderForm::printClicked() {
  // The preview takes ownership of the layout, so it is made on the heap; emailClicked is done
  // with its layout before returning and keeps it on the stack.
  auto layout = std::make_unique<TClientOrder>();
  layout->iCoyCode = iCoyCode;
  layout->sOrdNum = OrdNoEdit_->text().trimmed();
  layout->sCliCode = CliCodeEdit_->text().trimmed();
  report::showPreview(std::move(layout), this);
}

void TClientOrderForm::emailClicked() {
  // One fixed file name, so each mailing replaces the PDF of the one before.
  const QString file = QString::fromStdString((common::installFolder() / "order.pdf").string());
  TClientOrder layout;
  layout.iCoyCode = iCoyCode;
  layout.sOrdNum = OrdNoEdit_->text().trimmed();
  layout.sCliCode = CliCodeEdit_->text().trimmed();
  report::WriteResult written;
  {
    // The renderer lives only in this block and is gone, with the PDF written, before the mail
    // window attaches the file.
    report::PageRenderer pages(layout);
    written = report::writePdf(pages, file);
  }
  if (!written) {
    ui::refuse(this, QStringLiteral("The file ") + file + QStringLiteral(" could not be written."),
               ui::MessageKind::Error);
    return;
  }
  const QString cliCode = CliCodeEdit_->text().trimmed();
  cashbook::TEmailOrderForm form(this);
  form.iCoyCode = iCoyCode;
  form.sEmailAddress = email_;
  form.sFileLoc = file;
  form.CheckBox2()->setVisible(true);
  ui::showModal(form);
  const QString address = form.sNewAddr.trimmed();
  // The remembered address changes only when it was really stored, so the window and the client's
  // row stay in agreement. An empty address means nothing to store.
  if (!address.isEmpty() && storeClientEmail(conn_, iCoyCode, cliCode, address)) email_ = address;
}

void TClientOrderForm::inventoryClicked() {
  stock::TMaterialsForm materials(this);
  materials.iCoyCode = iCoyCode;
  materials.sGroup.clear();
  materials.bfrmCash = true;
  ui::showModal(materials);
}

void TClientOrderForm::invoiceClicked() {
  if (bInvoiced_) {
    ui::refuse(this, QStringLiteral("An invoice has already been generated!"));
    return;
  }
  TGenerateOrderInvoiceForm form(this);
  form.iCoyCode = iCoyCode;
  form.sCliCode = CliCodeEdit_->text().trimmed();
  form.sOrdNum = OrdNoEdit_->text().trimmed();
  form.pricing.registered = bGSTEnabled;
  form.pricing.rate = dGSTPercent;
  // A company without GST counts as exclusive as well; only a GST company whose prices include the
  // tax gives false here.
  form.pricing.exclusive = !bGSTEnabled || !bGSTInclusive;
  form.pricing.stockExTax = bAddTax;
  // Each line is read by its row number, and the order's stored lines are taken, not the edit
  // fields.
  for (int r = 0; r < LinesQu_.rowCount(); ++r) {
    auto at = [&](const QString& f) { return lineSource_->value(r, f); };
    // The values follow the member order of InvoiceSourceLine; the last three are all doubles, so
    // a swap would compile unnoticed. Units are those ordered, not those provided: a line of 10
    // with 4 provided is invoiced for 10.
    form.lines.push_back({at(OrdDetail::STOCKNO).toString().trimmed(),
                          at(OrdDetail::LINEDESC).toString().trimmed(),
                          at(OrdDetail::LINEUNITS).toDouble(), at(OrdDetail::NETAMT).toDouble(),
                          at(OrdDetail::LINEDISC).toDouble()});
  }
  form.setWindowTitle(QStringLiteral("Generate invoice from order : ") + form.sOrdNum);
  ui::showModal(form);
  // The tables are asked again instead of trusting how the dialog closed, since it may have been
  // cancelled or the run may have failed.
  bInvoiced_ = clientOrderInvoiced(conn_, iCoyCode, OrdNoEdit_->text());
  CheckBox3_->setChecked(bInvoiced_);
}

}  // namespace orders
