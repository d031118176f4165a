/*
 * Lets the user pick a price-list source and a file, then updates a company's stock prices from it
 * through a ListRun. Activating the window resets each choice and selects the book or the general
 * source list by the company's stock mode. Choosing a source shows the options it uses; ticking
 * new items brings in a supplier code, and bCanCont records whether that code was found. getList()
 * must supply a path before update() can be clicked; update() copies the fields into RunOptions
 * and starts the run, and runStepped() and runEnded() report on it.
 */
#include "pricelists/MatUpdate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "pricelists/ListFields.h"
#include "pricelists/ListSource.h"
#include "pricelists/Sources.h"
#include "stock/StockKeys.h"
#include "suppliers/CBSupVu.h"
#include "ui/banded_grid.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace pricelists {

namespace {

const QString kNoInvoiceLines = QStringLiteral(
    "Please set up the invoice lines (in Key Codes) so materials can be billed once loaded.");

}  // namespace

TMaterialsPriceUpdateForm::TMaterialsPriceUpdateForm(QWidget* owner) : PriceListForm(owner) {
  setGeometryRecord(QStringLiteral("MaterialsPriceUpdateForm"));
  buildLayout();
}

void TMaterialsPriceUpdateForm::buildLayout() {
  resize(660, 470);
  ui::makeLabel(this, QStringLiteral("Price list is from  :"), {12, 14, 130, 22});
  ComboBox1_ = new QComboBox(this);
  ComboBox1_->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1_->setGeometry(146, 12, 300, 24);
  // Row i of the box is entry i of updateEntries(false), and chosenSource() looks the source up by
  // that index, so the box must not be sorted or given rows of its own. ComboBox2_ pairs with
  // updateEntries(true) in the same way.
  for (const SourceEntry& e : updateEntries(false)) ComboBox1_->addItem(e.caption);
  ComboBox2_ = new QComboBox(this);
  ComboBox2_->setObjectName(QStringLiteral("ComboBox2"));
  ComboBox2_->setGeometry(146, 12, 300, 24);
  for (const SourceEntry& e : updateEntries(true)) ComboBox2_->addItem(e.caption);
  // Both boxes occupy the same place; onActivate() shows the one that fits the stock mode.
  ComboBox2_->hide();

  GSTCheckBox_ = ui::makeCheckBox(this, "GSTCheckBox",
                                  QStringLiteral("Add G.S.T. to listed prices"), {12, 46, 240, 22});
  NewItemsCheckBox_ = ui::makeCheckBox(this, "NewItemsCheckBox", QStringLiteral("Create new items"),
                                       {12, 72, 240, 22});
  VoltarosBox_ = ui::makeGroup(this, "VoltarosBox", QStringLiteral("  Circuva/Voltaros update  "),
                               {270, 38, 378, 58});
  ui::makeLabel(VoltarosBox_, QStringLiteral("Currency conversion multiplier :"),
                {10, 24, 200, 22});
  MultiplierEdit_ = ui::makeEdit(VoltarosBox_, "MultiplierEdit", {214, 24, 100, 22}, 12);

  SuppLabel_ = ui::makeLabel(this, QStringLiteral("Supplier Code :"), {12, 104, 110, 22});
  SuppCodeEdit_ = ui::makeEdit(this, "SuppCodeEdit", {126, 104, 120, 22}, 10);
  SuppPickButton_ = ui::makeLookupButton(this, "SuppPickButton", {250, 104, 24, 22});
  SuppNameLabel_ = ui::makeLabel(this, QString(), {280, 104, 360, 22}, "SuppNameLabel");

  InvLineLabel_ = ui::makeLabel(this, QStringLiteral("Default Invoice Line : "), {12, 136, 300, 20},
                                "InvLineLabel");
  InvLinesGrid_ = makeInvoiceLineGrid({12, 158, 400, 150});
  ImportBox_ = ui::makeGroup(this, "ImportBox", QStringLiteral("  Import  "), {424, 158, 224, 80});
  LinesGroupsCheckBox_ =
      ui::makeCheckBox(ImportBox_, "LinesGroupsCheckBox",
                       QStringLiteral("Includes lines and groups"), {10, 22, 204, 22});
  DistPriceCheckBox_ =
      ui::makeCheckBox(ImportBox_, "DistPriceCheckBox",
                       QStringLiteral("Includes distributor price"), {10, 46, 204, 22});

  StatusLabel_ = ui::makeLabel(this, QString(), {12, 396, 636, 22}, "StatusLabel");
  StatusLabel_->setFrameShape(QFrame::Panel);
  StatusLabel_->setFrameShadow(QFrame::Sunken);
  makeRunControls({12, 364, 530, 22}, {552, 362, 96, 26});
  GetListButton_ =
      ui::makeButton(this, "GetListButton", QStringLiteral("Get List"), {12, 428, 100, 30});
  UpdateButton_ =
      ui::makeButton(this, "UpdateButton", QStringLiteral("Update"), {122, 428, 100, 30});
  ExitButton_ = ui::makeButton(this, "ExitButton", QStringLiteral("Exit"), {548, 428, 100, 30});
  setExitButton(ExitButton_);

  // Connected only after everything is built: the first addItem() moves a box's index from -1 to 0
  // and signals it, and sourceChosen() would then use widgets that do not exist yet.
  ui::on(ComboBox1_, &QComboBox::currentIndexChanged, this, [this] { sourceChosen(); });
  ui::on(NewItemsCheckBox_, &QCheckBox::toggled, this, [this](bool on) { newItemsToggled(on); });
  ui::on(SuppCodeEdit_, &QLineEdit::textChanged, this, [this] { supplierChanged(); });
  ui::onClicked(SuppPickButton_, this, [this] { pickSupplier(); });
  ui::onClicked(GetListButton_, this, [this] { getList(); });
  ui::onClicked(UpdateButton_, this, [this] { update(); });
  connect(ExitButton_, &QPushButton::clicked, this, &QDialog::accept);
  ui::chainTabOrder({ComboBox1_, MultiplierEdit_, GSTCheckBox_, NewItemsCheckBox_, SuppCodeEdit_,
                     InvLinesGrid_, GetListButton_, UpdateButton_, ExitButton_});
  ui::installFocusHighlight(*this);
}

// --- opening and closing ---------------------------------------------------------------------

void TMaterialsPriceUpdateForm::onActivate() {
  openCommon(QStringLiteral("Update price lists from selected supplier for:  "));
  bLoading = false;
  // The invoice line grid is hidden with bFrmCash, so the user cannot pick a line and it is fixed
  // at 4.
  if (bFrmCash) iInvLine = 4;
  // Offered as the supplier code when new items are first ticked; a code found later replaces it.
  lastSupplier_ = firstSupplier();
  // Unticked before the fields are hidden: its handler hides them too.
  NewItemsCheckBox_->setChecked(false);
  // Called directly as well, because setChecked(false) signals nothing when the box was already
  // unticked.
  showSupplierFields(false);
  GSTCheckBox_->setChecked(false);
  StatusLabel_->setText(QStringLiteral("No file selected."));
  GetListButton_->setEnabled(true);
  UpdateButton_->setEnabled(false);
  // Without new items no supplier is needed, so an update may start with the code left empty.
  bCanCont = true;
  bIsBooks = stock::readStockMode(conn_, iCoyCode) == stock::StockMode::kBook;
  ComboBox1_->setVisible(!bIsBooks);
  ComboBox2_->setVisible(bIsBooks);
  QComboBox* list = bIsBooks ? ComboBox2_ : ComboBox1_;
  if (list->count() > 0) list->setCurrentIndex(0);
  // Called directly because setCurrentIndex(0) signals nothing when the first row is already
  // current. It must follow the setting of bIsBooks, which decides the list chosenSource() reads.
  sourceChosen();
}

void TMaterialsPriceUpdateForm::onClose() { closeCommon(); }

// --- the source, new items and their supplier ---------------------------------------------------

const ListSource* TMaterialsPriceUpdateForm::chosenSource() const {
  const QComboBox* list = bIsBooks ? ComboBox2_ : ComboBox1_;
  const auto& entries = updateEntries(bIsBooks);
  const int i = list->currentIndex();
  // An empty box has index -1 and gives null, which sourceChosen() and update() both accept.
  return i >= 0 && i < int(entries.size()) ? entries[size_t(i)].source : nullptr;
}

// The GST tick is offered exactly where the source adds GST, so a hidden tick never adds it.
void TMaterialsPriceUpdateForm::sourceChosen() {
  const ListSource* source = chosenSource();
  const bool gst = source && source->info().addsGst;
  GSTCheckBox_->setVisible(gst);
  if (!gst) GSTCheckBox_->setChecked(false);
  VoltarosBox_->setVisible(source && source->info().options == SourceOptions::kMultiplier);
  // update() reads the multiplier and both import ticks even while they are hidden, so each choice
  // of source puts them back to their defaults; 0.00 means no multiplier was asked for.
  MultiplierEdit_->setText(QStringLiteral("0.00"));
  ImportBox_->setVisible(source && source->info().options == SourceOptions::kOwnExport);
  LinesGroupsCheckBox_->setChecked(true);
  DistPriceCheckBox_->setChecked(false);
}

void TMaterialsPriceUpdateForm::newItemsToggled(bool on) {
  if (!on) {
    SuppCodeEdit_->clear();
    showSupplierFields(false);
    // Must come after clear(): emptying a filled code runs supplierChanged(), which sets bCanCont
    // to false, and update() would then ask for a supplier nobody needs.
    bCanCont = true;
    GetListButton_->setEnabled(!bLoading);
    return;
  }
  // New items take their `LINENO` from the selected invoice line, so with none set up Get List
  // goes off; unticking the box turns it on again.
  if (!bFrmCash && !hasInvoiceLines()) {
    GetListButton_->setEnabled(false);
    ui::refuse(this, kNoInvoiceLines);
  }
  showSupplierFields(true);
  invoiceLineMoved();
  // setText signals only a change: the same code is looked up again regardless.
  if (SuppCodeEdit_->text() == lastSupplier_) supplierChanged();
  // The comparison comes before this call because afterwards the texts would match, and a changed
  // code would be looked up twice. If lastSupplier_ is empty, nothing is signalled here and the
  // direct lookup is what sets bCanCont to false.
  SuppCodeEdit_->setText(lastSupplier_);
}

void TMaterialsPriceUpdateForm::showSupplierFields(bool on) {
  for (QWidget* w :
       std::initializer_list<QWidget*>{SuppLabel_, SuppCodeEdit_, SuppPickButton_, SuppNameLabel_})
    w->setVisible(on);
  InvLineLabel_->setVisible(on && !bFrmCash);
  InvLinesGrid_->setVisible(on && !bFrmCash);
}

void TMaterialsPriceUpdateForm::invoiceLineMoved() {
  InvLineLabel_->setText(QStringLiteral("Selected stock invoice line : %1").arg(iInvLine));
}

// Runs at each change of the text, so bCanCont follows the code as it is typed: with only AB1 on
// file, "A" and "AB" give false and "AB1" gives true. lastSupplier_ takes only codes that were
// found, so ticking new items again brings back the last good one.
void TMaterialsPriceUpdateForm::supplierChanged() {
  const QString code = SuppCodeEdit_->text();
  if (code.isEmpty()) {
    SuppNameLabel_->clear();
    bCanCont = false;
    return;
  }
  const std::optional<QString> name = supplierName(code);
  bCanCont = name.has_value();
  if (name) lastSupplier_ = code;
  SuppNameLabel_->setText(name ? *name : QStringLiteral("Cannot find this supplier code."));
}

void TMaterialsPriceUpdateForm::pickSupplier() {
  suppliers::TSupplierViewForm picker(this);
  picker.iCoyNo = iCoyCode;
  picker.BitBtn3->setEnabled(true);
  // Setting the text runs supplierChanged(), so a picked code goes through the same lookup as a
  // typed one. A cancelled picker leaves the code as it was.
  if (ui::showModal(picker) == QDialog::Accepted) SuppCodeEdit_->setText(picker.sSelCode);
}

// --- the run -----------------------------------------------------------------------------------

void TMaterialsPriceUpdateForm::getList() {
  const std::optional<QString> path = chooseList();
  // When no path comes back, an earlier choice is dropped too: the name is emptied and Update goes
  // off.
  sFileName = path.value_or(QString());
  UpdateButton_->setEnabled(path.has_value());
  StatusLabel_->setText(path ? QStringLiteral("Updating price list from:  ") + *path
                             : QStringLiteral("No file selected."));
}

void TMaterialsPriceUpdateForm::update() {
  const ListSource* source = chosenSource();
  if (!source) return;
  // bCanCont is false only while new items are ticked and the supplier code is empty or unknown.
  if (!bCanCont) {
    ui::refuse(this, bIsBooks ? QStringLiteral("Please select a supplier code that matches the "
                                               "list source.")
                              : QStringLiteral("Please select a supplier."));
    return;
  }
  RunOptions options;
  options.coyCode = iCoyCode;
  options.createItems = NewItemsCheckBox_->isChecked();
  options.suppCode = options.createItems ? SuppCodeEdit_->text() : QString();
  options.invLine = iInvLine;
  options.addGst = GSTCheckBox_->isChecked();
  options.gstPercent = dGSTPercent;
  // Text that is no number becomes 0, the same as no multiplier, and the source's refusal() sees
  // that value before anything starts.
  options.multiplier = readListNumber(MultiplierEdit_->text().trimmed()).value_or(0);
  options.linesAndGroups = LinesGroupsCheckBox_->isChecked();
  options.distributorPrice = DistPriceCheckBox_->isChecked();
  // Asked before any button is disabled, so a refusal leaves the window ready for another try.
  if (const QString why = source->refusal(conn_, RunKind::kUpdate, options); !why.isEmpty()) {
    ui::refuse(this, why);
    return;
  }
  // Set before the run starts because runStepped() and runEnded() take their texts from it. It
  // stays the source of this run even if the box is moved meanwhile.
  runSource_ = source;
  startRun(*source, RunKind::kUpdate, options);
  for (QWidget* w : std::initializer_list<QWidget*>{GetListButton_, ExitButton_, UpdateButton_})
    w->setEnabled(false);
  if (bIsBooks) InvLinesGrid_->setEnabled(false);
}

// The retailer's main list counts its lines in the status line; both its tables go line by line.
void TMaterialsPriceUpdateForm::runStepped(const ListRun& run) {
  // For other sources the status line keeps the path getList() put there.
  if (runSource_->info().options != SourceOptions::kMultiplier) return;
  StatusLabel_->setText(
      QStringLiteral("Updating Voltaros Price list. %1 Updated.").arg(run.result().linesRead));
}

void TMaterialsPriceUpdateForm::runEnded(const ListRun& run) {
  const RunResult& r = run.result();
  // The same condition as in newItemsToggled(): with new items ticked, a list can be fetched only
  // with bFrmCash or when invoice lines exist.
  GetListButton_->setEnabled(!NewItemsCheckBox_->isChecked() || bFrmCash || hasInvoiceLines());
  ExitButton_->setEnabled(true);
  InvLinesGrid_->setEnabled(true);
  // Another update needs a list chosen again through getList(), whatever the outcome of this one.
  UpdateButton_->setEnabled(false);
  if (r.state == RunState::kCompleted) {
    ui::showMessage(this, QStringLiteral("Price list update completed."));
    if (const QString notes = runNotes(r); !notes.isEmpty()) ui::showMessage(this, notes);
    return;
  }
  if (r.state == RunState::kCancelled) {
    ui::refuse(this, QStringLiteral("Price list update cancelled at line %1. Nothing was changed.")
                         .arg(r.failedLine));
    return;
  }
  ui::refuse(this, (r.headline.isEmpty() ? runSource_->info().updateFailure : r.headline) + u' ' +
                       r.failure + QStringLiteral(" Nothing was changed."));
  ui::showMessage(this,
                  QStringLiteral("Price list update failed. Make sure you have the correct list."));
}

}  // namespace pricelists
