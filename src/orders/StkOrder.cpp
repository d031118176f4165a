/*
 * Runs the window that browses, adds, edits, deletes, prints and completes a company's stock
 * orders. load() opens the connection and fills rows_; a change of row there makes the record
 * buttons call showOrder() through HeaderEditor, which fills the header fields and has openLines()
 * query the order's lines. The buttons also ask HeaderEditor whether an add or edit may start, and
 * to save or delete. Later steps read bTablesOpen_, hasOrder_, taken_ and supplierFound_, so these
 * must be set before the fields and controls are refreshed. Handlers that change an order show its
 * record again afterwards.
 */
#include "orders/StkOrder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <initializer_list>

#include "banking/CBChqEnt.h"
#include "cashbook/Emailer.h"
#include "clients/ClientList.h"
#include "common/folder_file.h"
#include "common/folders.h"
#include "common/format.h"
#include "common/link_key.h"
#include "common/number_text.h"
#include "data/company.h"
#include "data/error.h"
#include "data/table.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBCntrl.h"
#include "data/tables/CBSupp.h"
#include "data/tables/Clients.h"
#include "data/tables/Creditors.h"
#include "data/tables/KNGlobal.h"
#include "data/tables/Materials.h"
#include "data/tables/OrdDetail.h"
#include "data/tables/StkCntrl.h"
#include "data/tables/StkOrder.h"
#include "orders/OrdList.h"
#include "orders/OrderKeys.h"
#include "orders/OrderRows.h"
#include "orders/OrderRules.h"
#include "orders/OrderSelection.h"
#include "orders/QNVOrd.h"
#include "report/painter.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "stock/QNVMat.h"
#include "suppliers/CBSupCha.h"
#include "suppliers/CBSupVu.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/number_field.h"
#include "ui/record_buttons.h"
#include "ui/table_source.h"

namespace orders {

namespace CBSupp = data::tables::CBSupp;
namespace Clients = data::tables::Clients;
namespace OrdDetail = data::tables::OrdDetail;
namespace StkOrder = data::tables::StkOrder;

namespace {

// Shared by the header and line deletes, for a data::Error only; a refusal returned as an outcome
// is handled separately.
const QString kDeleteFailed = QStringLiteral("Delete failed..is someone else accessing the order?");

QString money(double v) { return ui::moneyText(v); }

// The tables the window needs; one that does not open leaves the window unloaded.
const data::TableName* const kTables[] = {&data::tables::CBCntrl::kTable,
                                          &data::tables::StkCntrl::kTable,
                                          &StkOrder::kTable,
                                          &OrdDetail::kTable,
                                          &data::tables::Materials::kTable,
                                          &CBSupp::kTable,
                                          &Clients::kTable,
                                          &data::tables::Creditors::kTable};

}  // namespace

// Passes the record buttons' requests on to the window's private members, so the rules themselves
// stay in TStockOrderForm. It keeps only a reference; the window owns it through headerEditor_.
class TStockOrderForm::HeaderEditor : public ui::RecordEditor {
 public:
  explicit HeaderEditor(TStockOrderForm& w) : w_(w) {}
  void showRecord() override { w_.showOrder(); }
  void clearRecord() override { w_.clearFields(); }
  bool mayAdd() override { return w_.mayAddHeader(); }
  bool mayEdit() override { return w_.mayEditHeader(); }
  bool saveRecord(bool adding) override { return w_.saveHeader(adding); }
  bool deleteRecord() override { return w_.deleteHeader(); }
  // Uses the result supplierChanged() left behind instead of querying again. An empty code counts
  // as found here; saveHeader() is what turns it down.
  [[nodiscard]] bool entryValid() const override { return w_.supplierFound_; }
  QWidget* firstField(ui::EditMode mode) override {
    if (mode == ui::EditMode::Adding && w_.ClientOrderBox_->isChecked()) return w_.ClientCodeEdit_;
    return w_.DescEdit_;
  }
  void controlsChanged(ui::EditMode) override { w_.applyEnabling(); }

 private:
  TStockOrderForm& w_;
};

TStockOrderForm::TStockOrderForm(QWidget* owner)
    : ui::Window(owner), headerEditor_(std::make_unique<HeaderEditor>(*this)) {
  // wire() connects the widgets and hands them to the editor, so the layout has to be built first.
  // headerEditor_ already exists by then, because the initializer list creates it.
  buildLayout();
  wire();
}

// rows_ and lineSource_ are children of this window, so Qt deletes them after members such as
// conn_ and LinesQu_ have gone. Taking them off the grid and navigators first keeps those widgets
// from reading a source whose data is no longer there. onClose() does the same, but a window can
// be destroyed without being closed.
TStockOrderForm::~TStockOrderForm() {
  OrderNavigator_->setSource(nullptr);
  LineNavigator_->setSource(nullptr);
  LinesGrid_->setSource(nullptr);
}

void TStockOrderForm::wire() {
  rows_ = new OrderRows(conn_, this);
  lineSource_ = new ui::QuerySource(LinesQu_, this);
  buttons_->setEditor(headerEditor_.get());
  headerEditor_->entryFields({HeaderGroup_});
  headerEditor_->browseControls({PrintBtn_, FindBtn_, OrderNavigator_, LinesGrid_, LineNavigator_,
                                 DetailsGroup_, OperationsGroup_});
  // A change of row is shown only while browsing; during an add or edit it would overwrite what
  // has been typed.
  connect(rows_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { buttons_->showRecord(); });
  });
  ui::on(SuppCodeEdit_, &QLineEdit::textChanged, this, [this] { supplierChanged(); });
  ui::on(ClientCodeEdit_, &QLineEdit::textChanged, this, [this] { clientChanged(); });
  ui::on(ClientOrderBox_, &QCheckBox::toggled, this, [this] { clientOrderToggled(); });
  ui::onClicked(SuppLookupBtn_, this, [this] { supplierLookup(); });
  ui::onClicked(ClientLookupBtn_, this, [this] { clientLookup(); });
  ui::onClicked(FindBtn_, this, [this] { findClicked(); });
  ui::onClicked(PrintBtn_, this, [this] { printClicked(); });
  ui::onClicked(DelDetBtn_, this, [this] { deleteLineClicked(); });
  ui::onClicked(FullfilledBtn_, this, [this] { completeClicked(); });
  ui::onClicked(ChargesBtn_, this, [this] { chargesClicked(); });
  ui::onClicked(PayBtn_, this, [this] { payClicked(); });
  ui::onClicked(InventoryBtn_, this, [this] { inventoryClicked(); });
  ui::onClicked(EmailBtn_, this, [this] { emailClicked(); });
  ui::onClicked(AddDetBtn_, this, [this] { addLineClicked(); });
  ui::onClicked(EditDetBtn_, this, [this] { editLineClicked(); });
  ui::onClicked(FromSalesBtn_, this, [this] { fromSalesClicked(); });
  ui::onClicked(InvoiceBtn_, this, [this] { invoiceClicked(); });
  ui::onClicked(SelectedBtn_, this, [this] { selectedClicked(); });
  ui::onClicked(LabelsBtn_, this, [this] { labelsClicked(false); });
  ui::onClicked(BarLabelsBtn_, this, [this] { labelsClicked(true); });
}

// --- loading and closing ------------------------------------------------------------------------

void TStockOrderForm::onActivate() {
  // Later activations do nothing once a load has succeeded. onClose() clears the flag, so an
  // activation after closing loads again.
  if (!bTablesOpen_) load();
}

void TStockOrderForm::load() {
  try {
    conn_.setHideDeleted(true);
    conn_.connect();
    // Each table is opened and dropped at once: only whether it opens matters, and a failure goes
    // to the catch below.
    for (const data::TableName* t : kTables) data::Table(conn_, *t).open();
    readSettings();
    loadList();
    // Set last, so that an error in readSettings() or loadList() also counts as not loaded.
    bTablesOpen_ = true;
  } catch (const data::Error&) {
    bTablesOpen_ = false;
  }
  if (!bTablesOpen_) {
    ui::refuse(this, QStringLiteral("Could not open all tables."));
    buttons_->setEditor(nullptr);
    buttons_->update();  // before the window's own: it enables the browse controls again
    for (QWidget* w : std::initializer_list<QWidget*>{
             HeaderGroup_, PrintBtn_, FindBtn_, OrderNavigator_, LinesGrid_, LineNavigator_,
             DetailsGroup_, OperationsGroup_, FulfilGroup_})
      w->setEnabled(false);
    return;
  }
  OrderNavigator_->setSource(rows_);
  // The result is ignored on purpose: a number that is not in the list leaves the current row
  // where loadList() put it.
  if (!sStkOrder.trimmed().isEmpty()) showNumber(sStkOrder);
  buttons_->showRecord();
}

void TStockOrderForm::readSettings() {
  const auto company = data::readCompany(conn_, iCoyCode);
  setWindowTitle(QStringLiteral("Maintaining stock orders for :  ") +
                 (company ? company->busName : QString()));
  bCoyGST = company && company->gstEnabled;
  dGSTPercent = company ? company->gstPercent : 0;
  // True unless the company has useTable1 set, so with no company record bAddGST is true while
  // bCoyGST is false and dGSTPercent is 0.
  bAddGST = !(company && company->useTable1);
  bGSTEnabled = false;
  // This table is optional and therefore not in kTables. Looking for the file first keeps a
  // missing one from raising an error that would make load() give up on the whole window.
  bKNInst = common::findFileCaseBlind(conn_.folder(), QStringLiteral("KNGlobal.dbf")).has_value();
  bClSh = false;
  if (bKNInst) {
    data::Table global(conn_, data::tables::KNGlobal::kTable, data::tables::KNGlobal::COYCODE);
    global.open();
    // The seek comes first, because the field may only be read once a record for this company has
    // been found.
    bClSh = global.seek(iCoyCode) && global.asInteger(data::tables::KNGlobal::CLOTHING) == 1;
  }
  // Which operations depend on the cash book is left open: the flag is kept for the windows that
  // may read it, and changes no button.
  CBInst = false;
  if (common::findFileCaseBlind(conn_.folder(), QStringLiteral("CBAccDet.dbf"))) {
    data::Query accounts(conn_);
    // Only the existence of an account matters, so one record is enough.
    accounts.setSql(
        {QStringLiteral("SELECT RECNO FROM CBACCDET WHERE COYCODE = :sCoyCode LIMIT 1")});
    accounts.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
    accounts.open();
    CBInst = !accounts.isEmpty();
  }
}

// Closing never asks: an unsaved add or edit is dropped.
bool TStockOrderForm::canClose() { return true; }

void TStockOrderForm::onClose() {
  // An unfinished add or edit is dropped while the rows and the connection are still there. After
  // that the order is widgets, then data, then connection, so nothing reads from something already
  // closed.
  if (!editState().browsing()) editState().cancel();
  OrderNavigator_->setSource(nullptr);
  LineNavigator_->setSource(nullptr);
  LinesGrid_->setSource(nullptr);
  rows_->close();
  LinesQu_.close();
  conn_.disconnect();
  bTablesOpen_ = false;
}

// --- the list and the order shown ---------------------------------------------------------------

void TStockOrderForm::loadList(uint32_t keep) {
  // keep is the record number to stay on: saveHeader() passes the saved order, deleteHeader() the
  // one that followed the deleted order.
  rows_->setRecnos(supplierOrders(conn_, iCoyCode, sSuppCode.trimmed()), keep);
}

bool TStockOrderForm::showNumber(const QString& number) {
  // Searches only the rows already loaded. An order outside the list gives a negative row, and the
  // function returns false without moving the current row.
  const int row = rowOfOrder(*orderColumns(conn_), rows_->recnos(), number);
  if (row < 0) return false;
  rows_->setCurrentRow(row);
  return true;
}

void TStockOrderForm::clearFields() {
  // Held until the function returns. While it lives, clientOrderToggled() sees that fields are
  // being filled and does not move the focus.
  const auto filling = editState().filling();
  // In an add this is the number mayAddHeader() has just taken; otherwise the field is left blank.
  NumberEdit_->setText(editState().adding() && taken_ ? QString::number(*taken_) : QString());
  DescEdit_->clear();
  SuppCodeEdit_->clear();
  SuppNameLabel_->clear();
  OrderDatePicker_->setDate(today);
  InvoicedBox_->setChecked(false);
  PlacedBox_->setChecked(false);
  ClosedBox_->setChecked(false);
  ClientOrderBox_->setChecked(false);
  ClientCodeEdit_->clear();
  ClientNameLabel_->clear();
  // Called directly because setChecked() emits toggled only when the state changes; a box that was
  // already clear would leave the client fields' visibility as it was.
  clientOrderToggled();
  ValueEdit_->setText(money(0));
  bInvoiced_ = false;
  // The lines belong to an order, so they stay hidden until one is shown; openLines() decides
  // their visibility again.
  LinesGrid_->setVisible(false);
  LineNavigator_->setVisible(false);
}

void TStockOrderForm::showOrder() {
  // An empty list and a current row without a valid order number are treated alike. openLines()
  // and applyEnabling() both rely on this flag.
  hasOrder_ = !rows_->isEmpty() && rows_->item(StkOrder::ORDERNO).isValid();
  if (!hasOrder_) {
    clearFields();
    // Still needed without an order: it closes the query, which would otherwise keep the lines of
    // the order shown before.
    openLines();
    return;
  }
  const auto filling = editState().filling();
  NumberEdit_->setText(rows_->item(StkOrder::ORDERNO).toString().trimmed());
  DescEdit_->setText(rows_->item(StkOrder::DESC).toString().trimmed());
  const QString client = rows_->item(StkOrder::CLICODE).toString().trimmed();
  // The tick comes from the client code, so an order is a client order exactly when CLICODE is not
  // blank.
  ClientOrderBox_->setChecked(!client.isEmpty());
  ClientCodeEdit_->setText(client);
  clientOrderToggled();
  SuppCodeEdit_->setText(rows_->item(StkOrder::SUPPCODE).toString().trimmed());
  OrderDatePicker_->setDate(rows_->item(StkOrder::ORDDATE).toDate());
  PlacedBox_->setChecked(rows_->item(StkOrder::SENT).toLongLong() == 1);
  ClosedBox_->setChecked(rows_->item(StkOrder::STATUS).toLongLong() == 1);
  // Not read from the order row but looked up by number, so NumberEdit_ must be filled before
  // this. That is also why the record is shown again after the charges window closes.
  bInvoiced_ = orderInvoiced(conn_, iCoyCode, NumberEdit_->text());
  InvoicedBox_->setChecked(bInvoiced_);
  ValueEdit_->setText(money(rows_->item(StkOrder::ORDAMOUNT).toDouble()));
  openLines();
}

void TStockOrderForm::openLines() {
  LinesQu_.close();
  LinesQu_.setSql({QStringLiteral("SELECT RECNO, * FROM ORDDETAIL WHERE ORDNOCOY = :sOrdNoCoy"),
                   QStringLiteral("ORDER BY RECNO")});
  // The key is built from the number on screen and the company, so the caller must have filled
  // NumberEdit_ and set hasOrder_ first.
  LinesQu_.setString(QStringLiteral("sOrdNoCoy"),
                     hasOrder_ ? orderKey(NumberEdit_->text(), iCoyCode) : QString());
  LinesQu_.open();
  // The columns are set up once; later calls only reload the source. onClose() takes the source
  // away, so the next load sets them up again.
  if (!LinesGrid_->source()) {
    LinesGrid_->setSource(
        lineSource_,
        {{OrdDetail::STOCKNO, QStringLiteral("Stock Code"), {}, 130, {}},
         {OrdDetail::LINEDESC, QStringLiteral("Description"), {}, 260, {}},
         {OrdDetail::LINEUNITS, QStringLiteral("No. Ordered"), {}, 80, {}},
         {OrdDetail::ORDPROV, QStringLiteral("No. Provided"), {}, 80, {}},
         {OrdDetail::LINEAMT, QStringLiteral("Amount"), QStringLiteral("0.00"), 90, {}}});
    LineNavigator_->setSource(lineSource_);
  }
  lineSource_->reload();
  LinesGrid_->setVisible(hasOrder_);
  LineNavigator_->setVisible(hasOrder_);
}

// --- field reactions ----------------------------------------------------------------------------

void TStockOrderForm::supplierChanged() {
  const QString code = SuppCodeEdit_->text().trimmed();
  // The e-mail address and GST flag are reset before the lookup, so a code that is blank or not
  // found cannot keep those of the previous supplier.
  suppEmail_.clear();
  bGSTEnabled = false;
  supplierFound_ = true;
  if (code.isEmpty()) {
    SuppNameLabel_->clear();
  } else {
    data::Query q(conn_);
    q.setSql({QStringLiteral("SELECT BUSNAME, GSTREG, EMAIL FROM CBSUPP"),
              QStringLiteral("WHERE SUPPCODE = :sSuppCode AND COYNO = :iCoyCode"),
              QStringLiteral("ORDER BY RECNO LIMIT 1")});
    q.setString(QStringLiteral("sSuppCode"), code);
    q.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
    q.open();
    supplierFound_ = !q.isEmpty();
    if (supplierFound_) {
      SuppNameLabel_->setText(q.asString(CBSupp::BUSNAME).trimmed());
      bGSTEnabled = q.asInteger(CBSupp::GSTREG) == 1;
      suppEmail_ = q.asString(CBSupp::EMAIL).trimmed();
    } else {
      SuppNameLabel_->setText(QStringLiteral("Cannot find this supplier code."));
    }
  }
  // entryValid() depends on supplierFound_, so the buttons have to be refreshed at each change of
  // the code while adding or editing.
  if (!editState().browsing()) buttons_->update();
}

void TStockOrderForm::clientChanged() {
  const QString code = ClientCodeEdit_->text().trimmed();
  if (code.isEmpty()) {
    ClientNameLabel_->clear();
    return;
  }
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT FULLNAME FROM CLIENTS"),
            QStringLiteral("WHERE CLICODE = :sCliCode AND COYCODE = :sCoyCode"),
            QStringLiteral("ORDER BY RECNO LIMIT 1")});
  q.setString(QStringLiteral("sCliCode"), code);
  q.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  q.open();
  // An unknown client is only reported in the label. Unlike an unknown supplier it sets no flag,
  // so entryValid() is not affected.
  ClientNameLabel_->setText(q.isEmpty() ? QStringLiteral("Client code could not be found.")
                                        : q.asString(Clients::FULLNAME).trimmed());
}

void TStockOrderForm::clientOrderToggled() {
  const bool on = ClientOrderBox_->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{ClientCodeLabel_, ClientCodeEdit_,
                                                    ClientLookupBtn_, ClientNameLabel_})
    w->setVisible(on);
  // The focus moves only when the box is ticked during an add or edit, not while a record is being
  // filled in or browsed.
  if (on && !editState().browsing() && !editState().isFilling()) ClientCodeEdit_->setFocus();
}

void TStockOrderForm::supplierLookup() {
  suppliers::TSupplierViewForm picker(this);
  picker.iCoyNo = iCoyCode;
  picker.BitBtn3->setEnabled(!editState().browsing());
  // The list can also be opened while browsing, but a choice made then is dropped. During an add
  // or edit, setting the text runs supplierChanged(), which fetches the name, GST flag and
  // address.
  if (ui::showModal(picker) == QDialog::Accepted && !editState().browsing() &&
      !picker.sSelCode.isEmpty())
    SuppCodeEdit_->setText(picker.sSelCode);
}

void TStockOrderForm::clientLookup() {
  clients::TClientListForm picker(this);
  picker.iCoyCode = iCoyCode;
  picker.SelectButton->setVisible(!editState().browsing());
  if (ui::showModal(picker) == QDialog::Accepted && picker.bSelected && !editState().browsing())
    ClientCodeEdit_->setText(picker.CodeHolder.trimmed());
}

// --- the header ---------------------------------------------------------------------------------

// The number is taken, and stored, before the header exists: a cancelled add leaves a gap.
bool TStockOrderForm::mayAddHeader() {
  taken_ = takeOrderNumber(conn_, iCoyCode);
  if (!taken_) {
    ui::refuse(this, QStringLiteral("The stock configuration has not been saved.  Save it (Stock "
                                    "management, 'Stock control') before adding an order."));
    return false;
  }
  return true;
}

bool TStockOrderForm::mayEditHeader() {
  if (!hasOrder_) {
    ui::showMessage(this, QStringLiteral("Nothing to edit."));
    return false;
  }
  // Editing has not started yet, so the box still shows the stored status. An order can thus be
  // closed through an edit, but once saved as closed it cannot be edited here again.
  if (ClosedBox_->isChecked()) {
    ui::refuse(this, QStringLiteral("Cannot edit order, it has been closed."));
    return false;
  }
  return true;
}

bool TStockOrderForm::saveHeader(bool adding) {
  if (SuppCodeEdit_->text().trimmed().isEmpty()) {
    ui::refuse(this, QStringLiteral("Please select a supplier."));
    return false;
  }
  OrderHeader h;
  h.recno = adding ? 0 : rows_->currentRecno();
  // Record number 0 stands for a new header, so an edit without a current record must stop here or
  // it would be passed on as an add.
  if (!adding && h.recno == 0) return false;
  h.coyCode = iCoyCode;
  h.orderNo = NumberEdit_->text();
  h.suppCode = SuppCodeEdit_->text();
  h.forClient = ClientOrderBox_->isChecked();
  h.cliCode = ClientCodeEdit_->text();
  h.desc = DescEdit_->text();
  h.orderDate = OrderDatePicker_->date();
  // Text that is not a number is saved as 0.
  h.amount = common::readNumber(ValueEdit_->text()).value_or(0);
  h.placed = PlacedBox_->isChecked();
  h.closed = ClosedBox_->isChecked();
  HeaderOutcome out;
  try {
    out = saveOrderHeader(conn_, h);
  } catch (const data::Error&) {
    return false;
  }
  if (out.refusal != OrderRefusal::kNone) return false;
  // The list is read again, as an add brings a new row, and the saved order is kept as the current
  // one.
  loadList(out.recno);
  return true;
}

bool TStockOrderForm::deleteHeader() {
  if (!hasOrder_) return false;
  // Must be read before the delete, while the order still has its place in the list.
  const uint32_t after = rows_->recnoAfterCurrent();
  try {
    if (deleteOrder(conn_, iCoyCode, rows_->currentRecno()) != OrderRefusal::kNone) {
      // A refused delete reads the list again too, so that it matches what is stored.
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

void TStockOrderForm::applyEnabling() {
  buttons_->button(ui::RecordAction::Exit)->setEnabled(true);  // closes in any state
  // After a failed load the controls stay as load() left them, disabled; going on would enable
  // some of them again.
  if (!bTablesOpen_) return;
  const bool browsing = editState().browsing();
  const bool order = browsing && hasOrder_;
  // For display only: the tick comes from orderInvoiced(), and saveHeader() does not store it.
  InvoicedBox_->setEnabled(false);
  PrintBtn_->setEnabled(order);
  FindBtn_->setEnabled(browsing);
  for (QPushButton* b : {AddDetBtn_, EditDetBtn_, DelDetBtn_, FromSalesBtn_}) b->setEnabled(order);
  for (QPushButton* b : {ChargesBtn_, PayBtn_, InvoiceBtn_, EmailBtn_}) b->setEnabled(order);
  for (QPushButton* b : {LabelsBtn_, BarLabelsBtn_}) b->setEnabled(order);
  // Fulfilment needs an order on show that is not closed, and is off during an add or edit.
  FulfilGroup_->setEnabled(order && !ClosedBox_->isChecked());
}

// --- buttons ------------------------------------------------------------------------------------

// A client order is not among the supplier orders listed: choosing one changes nothing.
void TStockOrderForm::findClicked() {
  TStockListForm list(this);
  list.iCoyCode = iCoyCode;
  list.sListType = QStringLiteral("SUPP");
  list.BitBtn1->setEnabled(true);
  if (ui::showModal(list) != QDialog::Accepted || list.CodeHolder.trimmed().isEmpty()) return;
  showNumber(list.CodeHolder);
}

void TStockOrderForm::deleteLineClicked() {
  if (!hasOrder_ || LinesQu_.isEmpty()) {
    ui::showMessage(this, QStringLiteral("Nothing to delete."));
    return;
  }
  const QString placed = QStringLiteral("Cannot delete line.  Order has been placed.");
  // Tests the status on screen. deleteOrderLine() can still answer kPlaced, and then the same
  // message is shown.
  if (PlacedBox_->isChecked()) {
    ui::refuse(this, placed);
    return;
  }
  LineDeleteOutcome out;
  try {
    out = deleteOrderLine(conn_, iCoyCode, rows_->currentRecno(),
                          uint32_t(LinesQu_.value(QStringLiteral("RECNO")).toLongLong()));
  } catch (const data::Error&) {
    ui::refuse(this, kDeleteFailed);
    return;
  }
  if (out.refusal == OrderRefusal::kPlaced) ui::refuse(this, placed);
  if (out.refusal == OrderRefusal::kNoLine || out.refusal == OrderRefusal::kNoOrder)
    ui::showMessage(this, QStringLiteral("Nothing to delete."));
  // Refusals come through here as well, so the window is refreshed either way. The same record
  // numbers are handed back without a new supplierOrders() query, since deleting a line does not
  // remove an order.
  rows_->setRecnos(rows_->recnos());
  buttons_->showRecord();
}

void TStockOrderForm::completeClicked() {
  if (!hasOrder_) return;
  ui::beep();
  if (!ui::askYesNo(this, QStringLiteral("This completes, and closes, the order. Proceed?")))
    return;
  CompletionOutcome out;
  try {
    out = completeOrder(conn_, iCoyCode, rows_->currentRecno());
  } catch (const data::Error&) {
    ui::refuse(this, QStringLiteral("The order could not be completed. Is someone else accessing "
                                    "the order or its stock items?"));
    return;
  }
  // Only a missing stock item gets a message here, naming its code. Any other refusal just leads
  // to the refresh below, which shows the order's state.
  if (out.refusal == OrderRefusal::kItemMissing)
    ui::refuse(this, QStringLiteral("Stock code ") + out.missingCode +
                         QStringLiteral(" is not in the stock file.  The order has not been "
                                        "completed."));
  rows_->setRecnos(rows_->recnos());
  buttons_->showRecord();
}

void TStockOrderForm::chargesClicked() {
  suppliers::TSuppChargesForm charges(this);
  charges.iCoyCode = iCoyCode;
  charges.sSuppCode = SuppCodeEdit_->text().trimmed();
  ui::showModal(charges);
  buttons_->showRecord();  // a charge made there may have invoiced the order
}

void TStockOrderForm::payClicked() {
  banking::TChqEntryForm pay(this);
  // Only the company is passed on; the order's supplier and value are not carried into the
  // payment.
  pay.sActCoy = common::coyText(iCoyCode);
  pay.sRefNo.clear();
  pay.bExportTotal = false;
  ui::showModal(pay);
}

void TStockOrderForm::inventoryClicked() {
  stock::TMaterialsForm materials(this);
  materials.iCoyCode = iCoyCode;
  materials.sGroup.clear();
  materials.bfrmCash = true;
  ui::showModal(materials);
}

void TStockOrderForm::printClicked() {
  auto layout = std::make_unique<TOrderForm>();
  layout->iCoyCode = iCoyCode;
  layout->sOrdNum = NumberEdit_->text().trimmed();
  // The preview takes ownership of the layout, which therefore lives on the heap; emailClicked()
  // needs its layout only within the function.
  report::showPreview(std::move(layout), this);
}

// The file is replaced only once the whole PDF is written, so a failed export leaves the last
// e-mail's file and opens no e-mail window.
void TStockOrderForm::emailClicked() {
  const QString file =
      QString::fromStdString((common::installFolder() / "stockorder.pdf").string());
  TOrderForm layout;
  layout.iCoyCode = iCoyCode;
  layout.sOrdNum = NumberEdit_->text().trimmed();
  report::WriteResult written;
  {
    report::PageRenderer pages(layout);
    written = report::writePdf(pages, file);
  }
  if (!written) {
    ui::refuse(this, QStringLiteral("The file ") + file + QStringLiteral(" could not be written."),
               ui::MessageKind::Error);
    return;
  }
  const QString suppCode = SuppCodeEdit_->text().trimmed();
  cashbook::TEmailOrderForm form(this);
  form.iCoyCode = iCoyCode;
  // The address supplierChanged() found, blank if there was none.
  form.sEmailAddress = suppEmail_;
  form.sType = QStringLiteral("ORDER");
  form.bUseStandText = true;
  form.sFileLoc = file;
  form.edSubject()->setText(QStringLiteral("Stock order."));
  form.CheckBox2()->setVisible(true);
  ui::showModal(form);
  const QString address = form.sNewAddr.trimmed();
  // A blank address means there is nothing to keep on the supplier.
  if (address.isEmpty()) return;
  // Cut short, the address would no longer reach the supplier.
  if (address.size() > CBSupp::EMAIL.width) {
    ui::refuse(this, QStringLiteral("The address ") + address +
                         QStringLiteral(" is longer than a supplier record holds; it was not "
                                        "kept on supplier ") +
                         suppCode + u'.');
    return;
  }
  // The copy in memory follows only when the address was stored. supplierChanged() runs only when
  // the code changes, so without this the next e-mail for the same order would still offer the old
  // address.
  if (storeSupplierEmail(conn_, iCoyCode, suppCode, address)) suppEmail_ = address;
}

}  // namespace orders
