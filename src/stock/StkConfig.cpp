/*
 * Runs a window with two record editors over one connection: the company's single stock
 * configuration row, and the list of customer numbers it holds at suppliers. Each editor adapter
 * forwards button events to the form, whose may... methods open a part for editing, whose save and
 * delete methods hand values to the stock rules and then query again, and whose show methods fill
 * the fields. The two parts share part_, which says which panel is being edited, and open_, which
 * says whether the queries can be read. Activation must connect and open both queries before the
 * navigator is given its source. Return to browsing clears the editing state for both parts.
 */
#include "stock/StkConfig.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/number_text.h"
#include "data/company.h"
#include "data/error.h"
#include "data/tables/CBSupp.h"
#include "data/tables/StkCntrl.h"
#include "data/tables/StkCust.h"
#include "stock/StockConfigRules.h"
#include "suppliers/CBSupVu.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/number_field.h"
#include "ui/record_buttons.h"
#include "ui/table_source.h"

namespace stock {

namespace CBSupp = data::tables::CBSupp;
namespace StkCntrl = data::tables::StkCntrl;
namespace StkCust = data::tables::StkCust;

namespace {

// Name of the record number column that the numbers query selects ahead of the other columns;
// openNumbers, saveNumber and deleteNumber identify a row by it.
const QString kRecno = QStringLiteral("RECNO");
const QString kSaveFailed = QStringLiteral("Save failed.  Try again.");

// A stored number in its shortest general form; empty when unset.
QString general(const QVariant& v) {
  // Up to 15 significant digits without trailing zeros: 1234.0 gives "1234" and 0.5 gives "0.5".
  // From 1e15 upwards the result switches to exponent form, "1e+15".
  return v.isNull() || !v.isValid() ? QString() : QString::number(v.toDouble(), 'g', 15);
}

}  // namespace

// Adapter between the configuration buttons and the form. It holds no state of its own, so the
// form must outlive it; the form does, because it owns the editor.
class TStockConfigForm::ConfigEditor : public ui::RecordEditor {
 public:
  explicit ConfigEditor(TStockConfigForm& w) : w_(w) {}
  void showRecord() override { w_.showConfig(); }
  bool mayEdit() override { return w_.mayEditConfig(); }
  // The adding flag is ignored: this part has no Add button, and saveStockConfig is given the
  // company rather than a record number. A first configuration is entered through Edit.
  bool saveRecord(bool) override { return w_.saveConfig(); }
  bool deleteRecord() override { return w_.deleteConfig(); }
  QWidget* firstField(ui::EditMode) override { return w_.KeyEdit_; }
  void controlsChanged(ui::EditMode) override { w_.applyEnabling(); }

 private:
  TStockConfigForm& w_;
};

// The same adapter for customer numbers. Unlike the configuration it supports adding, so it also
// clears the fields and passes the adding flag on to saveNumber.
class TStockConfigForm::CustEditor : public ui::RecordEditor {
 public:
  explicit CustEditor(TStockConfigForm& w) : w_(w) {}
  void showRecord() override { w_.showNumber(); }
  void clearRecord() override {
    // Clearing a filled code fires textChanged, and supplierChanged then empties the supplier
    // name, so the label needs no line here.
    w_.SuppCodeEdit_->clear();
    w_.CustNumEdit_->clear();
  }
  bool mayAdd() override { return w_.mayAddNumber(); }
  bool mayEdit() override { return w_.mayEditNumber(); }
  bool saveRecord(bool adding) override { return w_.saveNumber(adding); }
  bool deleteRecord() override { return w_.deleteNumber(); }
  QWidget* firstField(ui::EditMode) override { return w_.SuppCodeEdit_; }
  void controlsChanged(ui::EditMode) override { w_.applyEnabling(); }

 private:
  TStockConfigForm& w_;
};

TStockConfigForm::TStockConfigForm(QWidget* owner)
    : ui::Window(owner),
      configEditor_(std::make_unique<ConfigEditor>(*this)),
      custEditor_(std::make_unique<CustEditor>(*this)) {
  // The may... methods set part_ and numberAdding_ when an edit begins, and this one handler
  // resets them however it ends, by save, cancel or delete. Without it a cancelled Edit on an
  // empty list would leave numberAdding_ set, and the next save of an existing number would be
  // treated as an addition.
  connect(&editState(), &ui::EditState::modeChanged, this, [this](ui::EditMode mode) {
    if (mode == ui::EditMode::Browsing) {
      part_ = Part::kNone;
      numberAdding_ = false;
    }
  });
  buildLayout();
}

// Members such as NumbersQu_ are destroyed before the base class deletes the child widgets. The
// navigator is therefore detached here, while the query behind its source still exists.
TStockConfigForm::~TStockConfigForm() { CustNavigator_->setSource(nullptr); }

void TStockConfigForm::buildLayout() {
  setGeometryRecord(QStringLiteral("StockConfigForm"));
  setBorderIcons(0);
  resize(560, 440);

  ConfigPanel_ = ui::makeGroup(this, "ConfigPanel", QStringLiteral(" Stock Configuration  "),
                               {8, 8, 544, 200});
  QGroupBox* c = ConfigPanel_;
  // Top of field row i inside the panel, 28 pixels apart: row(0) is 24, row(3) is 108, and the
  // last, row(5), is 164. With a height of 22 it ends at 186, inside the panel's 200.
  auto row = [](int i) { return 24 + i * 28; };
  ui::makeLabel(c, QStringLiteral("Unique code :"), {10, row(0), 140, 22});
  KeyEdit_ = ui::makeEdit(c, "KeyEdit", {154, row(0), 160, 22}, StkCntrl::STKKEY.width);
  ui::makeLabel(c, QStringLiteral("Description :"), {10, row(1), 140, 22});
  DescEdit_ = ui::makeEdit(c, "DescEdit", {154, row(1), 380, 22}, StkCntrl::DESC.width);
  ui::makeLabel(c, QStringLiteral("Last bar code: "), {10, row(2), 140, 22});
  LastBarEdit_ = ui::makeEdit(c, "LastBarEdit", {154, row(2), 160, 22}, StkCntrl::LASTBARC.width);
  ui::makeLabel(c, QStringLiteral("Last Stock Order :"), {10, row(3), 140, 22});
  // The order and slip fields are given no column width, unlike the text fields; saveConfig checks
  // their content through readNumberField instead.
  LastOrderEdit_ = ui::makeEdit(c, "LastOrderEdit", {154, row(3), 100, 22});
  ui::makeLabel(c, QStringLiteral("Last Sales Slip No. :"), {10, row(4), 140, 22});
  LastSlipEdit_ = ui::makeEdit(c, "LastSlipEdit", {154, row(4), 100, 22});
  BookCheckBox_ =
      ui::makeCheckBox(c, "BookCheckBox", QStringLiteral("Use book labels"), {10, row(5), 200, 22});
  configButtons_ = new ui::RecordButtons(
      *this,
      {{ui::RecordAction::Edit, "ConfigEditButton", QStringLiteral("Edit")},
       {ui::RecordAction::Cancel, "ConfigCancelButton", QStringLiteral("Cancel")},
       {ui::RecordAction::Save, "ConfigSaveButton", QStringLiteral("Save")},
       {ui::RecordAction::Delete, "ConfigDeleteButton", QStringLiteral("Delete")},
       {ui::RecordAction::Exit, "ExitButton", QStringLiteral("Exit")}},
      {8, 214, 84, 28}, {90, 0});

  CustPanel_ = ui::makeGroup(this, "CustPanel", QStringLiteral("  Your customer number(s)  "),
                             {8, 252, 544, 110});
  QGroupBox* p = CustPanel_;
  ui::makeLabel(p, QStringLiteral("For Supplier :"), {10, 24, 100, 22});
  SuppCodeEdit_ = ui::makeEdit(p, "SuppCodeEdit", {114, 24, 120, 22}, StkCust::SUPPCODE.width);
  SuppPickButton_ = ui::makeLookupButton(p, "SuppPickButton", {238, 24, 26, 22});
  SuppPickButton_->setText(QStringLiteral("..."));
  SuppNameLabel_ = ui::makeLabel(p, QString(), {270, 24, 264, 22}, "SuppNameLabel");
  ui::makeLabel(p, QStringLiteral("Number :"), {10, 52, 100, 22});
  CustNumEdit_ = ui::makeEdit(p, "CustNumEdit", {114, 52, 200, 22}, StkCust::CUSTNUM.width);
  // Outside the panel, which is disabled while browsing.
  CustNavigator_ = new ui::Navigator(this);
  CustNavigator_->setObjectName(QStringLiteral("CustNavigator"));
  CustNavigator_->setGeometry(8, 368, 120, 26);
  custButtons_ = new ui::RecordButtons(
      *this,
      {{ui::RecordAction::Edit, "CustEditButton", QStringLiteral("Edit")},
       {ui::RecordAction::New, "CustAddButton", QStringLiteral("Add")},
       {ui::RecordAction::Cancel, "CustCancelButton", QStringLiteral("Cancel")},
       {ui::RecordAction::Save, "CustSaveButton", QStringLiteral("Save")},
       {ui::RecordAction::Delete, "CustDeleteButton", QStringLiteral("Delete")}},
      {8, 402, 84, 28}, {90, 0});

  // Editors are attached only now because their callbacks reach applyEnabling, which uses both
  // button sets, both panels and the navigator. All of these must exist first.
  configButtons_->setEditor(configEditor_.get());
  custButtons_->setEditor(custEditor_.get());
  numberSource_ = new ui::QuerySource(NumbersQu_, this);
  // Moving the current row redraws the number only while browsing. During an edit, a row change
  // caused by a reload must not overwrite what the user has typed.
  connect(numberSource_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { custButtons_->showRecord(); });
  });
  ui::on(SuppCodeEdit_, &QLineEdit::textChanged, this, [this] { supplierChanged(); });
  ui::onClicked(SuppPickButton_, this, [this] { pickSupplier(); });
  ui::chainTabOrder({KeyEdit_, DescEdit_, LastBarEdit_, LastOrderEdit_, LastSlipEdit_,
                     BookCheckBox_, SuppCodeEdit_, CustNumEdit_});
  ui::installFocusHighlight(*this);
}

void TStockConfigForm::onActivate() {
  // Activation can happen again while the window is open, for example when the supplier list
  // closes. Reopening then would lose the current row and redraw over an edit.
  if (open_) return;
  try {
    conn_.setHideDeleted(true);
    conn_.connect();
    const auto company = data::readCompany(conn_, iCoyCode);
    busName_ = company ? company->busName : QString();
    setWindowTitle(QStringLiteral("Maintain stock configuration for :  ") + busName_);
    openConfig();
    openNumbers(0);
    CustNavigator_->setSource(numberSource_);
    // Set last, so that it is true only when the connection and both queries succeeded. After a
    // failure it stays false: the show methods give blank fields, the may... methods refuse, and a
    // later activation tries again.
    open_ = true;
  } catch (const data::Error&) {
    ui::error(this, QStringLiteral("Unable to open all tables"));
  }
  // Explicit redraws are needed because anything shown while the queries were being opened still
  // saw open_ as false and came out blank.
  configButtons_->showRecord();
  custButtons_->showRecord();
}

void TStockConfigForm::onClose() {
  // The navigator lets go of the rows before the connection closes. Clearing open_ then lets the
  // next activation open everything afresh.
  CustNavigator_->setSource(nullptr);
  conn_.disconnect();
  open_ = false;
}

// Run at opening and after each save or delete, so the fields show what is stored. Should a
// company have several rows, the one with the lowest RECNO is used; with none the query is empty,
// which mayEditConfig treats as a new configuration.
void TStockConfigForm::openConfig() {
  ConfigQu_.close();
  ConfigQu_.setSql({QStringLiteral("SELECT * FROM STKCNTRL WHERE COYCODE = :iCoyCode"),
                    QStringLiteral("ORDER BY RECNO LIMIT 1")});
  ConfigQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  ConfigQu_.open();
}

// Reads the list again and chooses the current row. A non-zero recno selects that record if it is
// still present; 0 means stay near the former position.
void TStockConfigForm::openNumbers(uint32_t recno) {
  // The position must be taken before the query is closed; a query that was not open counts as row
  // 0.
  const int was = NumbersQu_.isOpen() ? NumbersQu_.row() : 0;
  NumbersQu_.close();
  // The company's own: another company's numbers are not shown, changed or counted.
  NumbersQu_.setSql({QStringLiteral("SELECT RECNO, * FROM STKCUST WHERE COYCODE = :iCoyCode"),
                     QStringLiteral("ORDER BY RECNO")});
  NumbersQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  NumbersQu_.open();
  // Rows count from 0, so this keeps the place or falls back to the last row. Deleting row 2 of
  // three leaves two rows, and min(2, 1) gives row 1. An empty list gives -1, and no row is set.
  int at = std::min(was, NumbersQu_.rowCount() - 1);
  for (int r = 0; recno != 0 && r < NumbersQu_.rowCount(); ++r)
    if (NumbersQu_.valueAt(r, kRecno).toLongLong() == qlonglong(recno)) at = r;
  if (at >= 0) NumbersQu_.setRow(at);
  numberSource_->reload();
}

void TStockConfigForm::showConfig() {
  // The query may be read only when it is open and has a row; otherwise each field is blanked and
  // the box unchecked.
  const bool any = open_ && !ConfigQu_.isEmpty();
  KeyEdit_->setText(any ? ConfigQu_.asString(StkCntrl::STKKEY) : QString());
  DescEdit_->setText(any ? ConfigQu_.asString(StkCntrl::DESC) : QString());
  LastBarEdit_->setText(any ? ConfigQu_.asString(StkCntrl::LASTBARC) : QString());
  LastOrderEdit_->setText(any ? general(ConfigQu_.value(StkCntrl::LASTSTKORD)) : QString());
  LastSlipEdit_->setText(any ? general(ConfigQu_.value(StkCntrl::LASTSLIPNO)) : QString());
  BookCheckBox_->setChecked(any && ConfigQu_.asInteger(StkCntrl::BOOKLIST) == 1);
}

void TStockConfigForm::showNumber() {
  const bool any = open_ && !NumbersQu_.isEmpty();
  SuppCodeEdit_->setText(any ? NumbersQu_.asString(StkCust::SUPPCODE) : QString());
  CustNumEdit_->setText(any ? NumbersQu_.asString(StkCust::CUSTNUM) : QString());
  // Called directly because setText sends textChanged only when the text differs. Two numbers in a
  // row for the same supplier would otherwise skip the lookup.
  supplierChanged();
}

// Runs on each change to the code, typed, picked or loaded, so the name follows the text while it
// is still incomplete. The result is only shown: an unknown code does not stop the save here.
void TStockConfigForm::supplierChanged() {
  const QString code = SuppCodeEdit_->text();
  // Without a code there is nothing to look up, and while open_ is false there may be no
  // connection to ask.
  if (code.isEmpty() || !open_) {
    SuppNameLabel_->clear();
    return;
  }
  SuppQu_.close();
  SuppQu_.setSql({QStringLiteral("SELECT BUSNAME FROM CBSUPP"),
                  QStringLiteral("WHERE COYNO = :iCoyCode AND SUPPCODE = :sCode LIMIT 1")});
  SuppQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  SuppQu_.setString(QStringLiteral("sCode"), code);
  SuppQu_.open();
  SuppNameLabel_->setText(SuppQu_.isEmpty() ? QStringLiteral("Supplier code not found.")
                                            : SuppQu_.asString(CBSupp::BUSNAME));
}

// The button sits in the customer number panel, so it is only reached while a number is added
// or edited.
void TStockConfigForm::pickSupplier() {
  // The company must be set before the list is shown. The selection is taken only if the list was
  // accepted with a code and a number is still being edited; setting the text then triggers the
  // name lookup.
  suppliers::TSupplierViewForm list(this);
  list.iCoyNo = iCoyCode;
  list.BitBtn3->setEnabled(part_ == Part::kCust);
  if (ui::showModal(list) == QDialog::Accepted && part_ == Part::kCust && !list.sSelCode.isEmpty())
    SuppCodeEdit_->setText(list.sSelCode);
}

// Recomputes both parts from the mode and part_, so either editor may call it, in any order and
// repeatedly. While browsing part_ is kNone, so both panels are disabled and only the navigator
// and the buttons respond.
void TStockConfigForm::applyEnabling() {
  const bool browsing = editState().browsing();
  const bool config = part_ == Part::kConfig;
  const bool cust = part_ == Part::kCust;
  configButtons_->enableAs(browsing, config);
  custButtons_->enableAs(browsing, cust);
  ConfigPanel_->setEnabled(config);
  CustPanel_->setEnabled(cust);
  CustNavigator_->setEnabled(browsing);
  // The window's cancel button follows the part being edited; while browsing it is the
  // configuration's.
  setCancelButton((cust ? custButtons_ : configButtons_)->button(ui::RecordAction::Cancel));
}

// --- the configuration
// ----------------------------------------------------------------------------

bool TStockConfigForm::mayEditConfig() {
  if (!open_) return false;
  // Claims the window for this part before the mode changes, since applyEnabling reads part_ to
  // decide which panel to enable.
  part_ = Part::kConfig;
  if (ConfigQu_.isEmpty()) {
    // A new configuration; the unique code keeps what it showed.
    auto f = editState().filling();
    DescEdit_->setText(QStringLiteral("Stock configuration for  ") + busName_);
    LastBarEdit_->clear();
    LastOrderEdit_->clear();
    LastSlipEdit_->setText(QStringLiteral("0"));
    BookCheckBox_->setChecked(false);
  }
  return true;
}

bool TStockConfigForm::saveConfig() {
  if (KeyEdit_->text().isEmpty()) {
    ui::showMessage(this, QStringLiteral("Please include a key code."));
    return false;
  }
  StockConfigValues v;
  v.key = KeyEdit_->text();
  v.description = DescEdit_->text();
  v.lastBarCode = LastBarEdit_->text();
  // The raw text is kept because a blank order field reads as a number too. Only a non-blank field
  // sets lastStockOrder, so blank stays distinct from a typed 0.
  const QString order = LastOrderEdit_->text().trimmed();
  const auto orderNo = ui::readNumberField(this, *LastOrderEdit_, QString(), 0.0);
  // An unreadable number ends the save before anything is written, and returning false keeps the
  // user's entries on screen.
  if (!orderNo) return false;
  const auto slipNo = ui::readNumberField(this, *LastSlipEdit_);
  if (!slipNo) return false;
  if (!order.isEmpty()) v.lastStockOrder = *orderNo;
  v.lastSlipNo = *slipNo;
  v.bookList = BookCheckBox_->isChecked();
  try {
    if (saveStockConfig(conn_, iCoyCode, v) == ConfigRefusal::kNoKey) {
      ui::showMessage(this, QStringLiteral("Please include a key code."));
      return false;
    }
  } catch (const data::Error&) {
    ui::showMessage(this, kSaveFailed);
    return false;
  }
  openConfig();
  return true;
}

bool TStockConfigForm::deleteConfig() {
  if (!open_) return false;
  deleteStockConfig(conn_, iCoyCode);
  openConfig();
  // The numbers are queried and redrawn too, since this delete was started from the configuration
  // buttons and the other panel would otherwise keep showing its earlier rows.
  openNumbers(0);
  custButtons_->showRecord();
  return true;
}

// --- customer numbers
// -----------------------------------------------------------------------------

bool TStockConfigForm::mayAddNumber() {
  if (!open_) return false;
  part_ = Part::kCust;
  return true;
}

bool TStockConfigForm::mayEditNumber() {
  if (!open_) return false;
  part_ = Part::kCust;
  // Edit on an empty list becomes an addition. The buttons still report an edit, so numberAdding_
  // carries the difference through to saveNumber.
  if (NumbersQu_.isEmpty()) {
    numberAdding_ = true;
    auto f = editState().filling();
    SuppCodeEdit_->clear();
    CustNumEdit_->clear();
  }
  return true;
}

bool TStockConfigForm::saveNumber(bool adding) {
  adding = adding || numberAdding_;
  // Record number 0 stands for a new number. Editing record 57 passes 57 to the save, and
  // openNumbers(57) then finds that row again wherever it now stands.
  const uint32_t recno =
      adding || NumbersQu_.isEmpty() ? 0 : uint32_t(NumbersQu_.value(kRecno).toLongLong());
  try {
    const ConfigRefusal r =
        saveCustomerNumber(conn_, iCoyCode, recno, {SuppCodeEdit_->text(), CustNumEdit_->text()});
    if (r == ConfigRefusal::kNoSupplier) {
      ui::showMessage(this, QStringLiteral("Please include a supplier code."));
      return false;
    }
    if (r != ConfigRefusal::kNone) {
      ui::showMessage(this, kSaveFailed);
      return false;
    }
  } catch (const data::Error&) {
    ui::showMessage(this, kSaveFailed);
    return false;
  }
  // A new number is the last of the company's.
  openNumbers(recno);
  if (adding && !NumbersQu_.isEmpty()) {
    // openNumbers(0) kept the former position, so the row is moved here to the highest RECNO, and
    // the source is reloaded a second time to pick up that change.
    NumbersQu_.setRow(NumbersQu_.rowCount() - 1);
    numberSource_->reload();
  }
  return true;
}

bool TStockConfigForm::deleteNumber() {
  if (!open_ || NumbersQu_.isEmpty()) return false;
  deleteCustomerNumber(conn_, iCoyCode, uint32_t(NumbersQu_.value(kRecno).toLongLong()));
  // With 0 the selection stays at the same position, which is now the following number, or moves
  // to the new last row if the last one was deleted.
  openNumbers(0);
  return true;
}

}  // namespace stock
