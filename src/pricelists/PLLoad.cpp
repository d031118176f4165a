/*
 * Runs the window that loads a supplier's stock list into a company's stock. Activation resets the
 * window, reads the company's stock lines and selects the first source; sourceChosen then shows
 * the options that source takes. Get List picks the file and enables Load, which checks the
 * choices, collects them through runOptions and starts the run, or hands a Zarn table to a window
 * of its own. The run reports back through runStepped and runEnded, which use runSource_, so that
 * is set before the run starts. The option controls are themselves the state: runOptions reads
 * them afresh for the run, the layout text and the failure text.
 */
#include "pricelists/PLLoad.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "data/tables/StckGrp.h"
#include "data/tables/StkLine.h"
#include "pricelists/ListFields.h"
#include "pricelists/ListLayout.h"
#include "pricelists/ListSource.h"
#include "pricelists/Sources.h"
#include "pricelists/ZarnImport.h"
#include "stock/StLList.h"
#include "stock/StockKeys.h"
#include "suppliers/CBSupVu.h"
#include "ui/banded_grid.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace pricelists {

namespace StckGrp = data::tables::StckGrp;
namespace StkLine = data::tables::StkLine;

namespace {

// Shown on activation when the grid has no lines to offer. Get List is then disabled, and with it
// the way to enable Load.
const QString kNoInvoiceLines = QStringLiteral(
    "Please set up the invoice lines (in Key Codes) so materials can be billed once loaded.");

}  // namespace

// The queries are built before the body runs because buildLayout wraps GroupsQu_ in the
// navigator's source.
TLoadpricesForm::TLoadpricesForm(QWidget* owner)
    : PriceListForm(owner), LinesQu_(conn_), GroupsQu_(conn_) {
  buildLayout();
}

// The query members are destroyed before Qt deletes the child widgets, so the navigator must let
// go of its source while GroupsQu_ still exists.
TLoadpricesForm::~TLoadpricesForm() { GroupNavigator_->setSource(nullptr); }

void TLoadpricesForm::buildLayout() {
  resize(660, 664);
  SourceLabel_ = ui::makeLabel(this, QStringLiteral("Stock list is from  :"), {12, 14, 130, 22});
  ComboBox1_ = new QComboBox(this);
  ComboBox1_->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1_->setGeometry(146, 12, 300, 24);
  // Rows are added in the order of loadEntries, and chosenSource uses the row as an index into
  // those entries. Sorting the box or adding a row of its own would select the wrong source.
  for (const SourceEntry& e : loadEntries(false)) ComboBox1_->addItem(e.caption);
  ComboBox2_ = new QComboBox(this);
  // Lies exactly over ComboBox1_; onActivate shows one of the two, according to the stock mode.
  ComboBox2_->setObjectName(QStringLiteral("ComboBox2"));
  ComboBox2_->setGeometry(146, 12, 300, 24);
  for (const SourceEntry& e : loadEntries(true)) ComboBox2_->addItem(e.caption);
  ComboBox2_->hide();

  SuppLabel_ = ui::makeLabel(this, QStringLiteral("Supplier's Code is: "), {12, 48, 130, 22});
  SuppCodeEdit_ = ui::makeEdit(this, "SuppCodeEdit", {146, 48, 120, 22}, 10);
  SuppPickButton_ = ui::makeLookupButton(this, "SuppPickButton", {270, 48, 24, 22});
  SuppNameLabel_ = ui::makeLabel(this, QString(), {300, 48, 340, 22}, "SuppNameLabel");

  GSTCheckBox_ = ui::makeCheckBox(this, "GSTCheckBox", QStringLiteral("Add G.S.T. to prices"),
                                  {12, 80, 240, 22});

  InvLineLabel_ = ui::makeLabel(this, QStringLiteral("Select the required invoice line"),
                                {12, 112, 300, 20}, "InvLineLabel");
  InvLinesGrid_ = makeInvoiceLineGrid({12, 134, 400, 150});

  buildOptionBoxes();

  // Below the option boxes: what a list of the chosen source must look like.
  LayoutLabel_ = ui::makeLabel(this, QString(), {12, 456, 636, 96}, "LayoutLabel");
  LayoutLabel_->setWordWrap(true);
  LayoutLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LayoutLabel_->setFrameShape(QFrame::StyledPanel);
  LayoutLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  StatusLabel_ = ui::makeLabel(this, QString(), {12, 592, 636, 22}, "StatusLabel");
  StatusLabel_->setFrameShape(QFrame::Panel);
  StatusLabel_->setFrameShadow(QFrame::Sunken);
  makeRunControls({12, 560, 530, 22}, {552, 558, 96, 26});
  GetListButton_ =
      ui::makeButton(this, "GetListButton", QStringLiteral("Get List"), {12, 622, 100, 30});
  LoadButton_ = ui::makeButton(this, "LoadButton", QStringLiteral("Load"), {122, 622, 100, 30});
  ExitButton_ = ui::makeButton(this, "ExitButton", QStringLiteral("Exit"), {548, 622, 100, 30});
  setExitButton(ExitButton_);

  // Connected after the boxes are filled: the first addItem already changes the current index, and
  // sourceChosen would then run before the controls it sets exist.
  ui::on(ComboBox1_, &QComboBox::currentIndexChanged, this, [this] { sourceChosen(); });
  ui::on(SuppCodeEdit_, &QLineEdit::textChanged, this, [this] { supplierChanged(); });
  ui::onClicked(SuppPickButton_, this, [this] { pickSupplier(); });
  ui::onClicked(GetListButton_, this, [this] { getList(); });
  ui::onClicked(LoadButton_, this, [this] { load(); });
  connect(ExitButton_, &QPushButton::clicked, this, &QDialog::accept);
  // Names controls made by buildOptionBoxes, so it has to come after that call.
  ui::chainTabOrder({ComboBox1_, SuppCodeEdit_, GSTCheckBox_, InvLinesGrid_, CreateLinesRadio_,
                     ByLineRadio_, StkLineEdit_, GetListButton_, LoadButton_, ExitButton_});
  ui::installFocusHighlight(*this);
}

// Builds the option controls of all the sources at once. The Korimart, Voltaros, import and
// name-line boxes start at the same point, 12,292; this works because sourceChosen ties each to
// different SourceOptions values and so shows one of them at most.
void TLoadpricesForm::buildOptionBoxes() {
  HaldensBox_ = ui::makeGroup(this, "HaldensBox", QStringLiteral(" Haldens Price List Import "),
                              {424, 112, 224, 110});
  // Qt makes radio buttons exclude one another among those of the same parent, so each pair gets a
  // group box to itself. Pairs sharing a parent would switch each other off.
  QGroupBox* choice = ui::makeGroup(HaldensBox_, "HaldensLinesGroup",
                                    QStringLiteral(" Lines and Groups "), {10, 24, 204, 76});
  CreateLinesRadio_ = ui::makeRadio(choice, "CreateLinesRadio",
                                    QStringLiteral("Create Lines and groups"), {10, 22, 190, 22});
  IgnoreLinesRadio_ = ui::makeRadio(choice, "IgnoreLinesRadio",
                                    QStringLiteral("Ignore lines and groups"), {10, 46, 190, 22});

  KorimartBox_ = ui::makeGroup(this, "KorimartBox", QStringLiteral(" Pluvo/Korimart Import  "),
                               {12, 292, 636, 156});
  DivisionGroup_ = ui::makeGroup(KorimartBox_, "DivisionGroup", QStringLiteral(" Import Division "),
                                 {10, 24, 210, 76});
  ByLineRadio_ = ui::makeRadio(DivisionGroup_, "ByLineRadio",
                               QStringLiteral("By Stock Line and Group"), {10, 22, 196, 22});
  EntireListRadio_ = ui::makeRadio(DivisionGroup_, "EntireListRadio",
                                   QStringLiteral("Entire Price List"), {10, 46, 196, 22});
  // Takes the same place as DivisionGroup_; sourceChosen shows one or the other inside the shared
  // box.
  PluvoLinesGroup_ = ui::makeGroup(KorimartBox_, "PluvoLinesGroup",
                                   QStringLiteral(" Lines and Groups "), {10, 24, 210, 76});
  CreatePluvoLinesRadio_ =
      ui::makeRadio(PluvoLinesGroup_, "CreatePluvoLinesRadio",
                    QStringLiteral("Create Lines and groups"), {10, 22, 196, 22});
  IgnorePluvoLinesRadio_ =
      ui::makeRadio(PluvoLinesGroup_, "IgnorePluvoLinesRadio",
                    QStringLiteral("Ignore lines and groups"), {10, 46, 196, 22});
  LineGroupBox_ = ui::makeGroup(KorimartBox_, "LineGroupBox", QStringLiteral(" Lines and Groups "),
                                {230, 18, 396, 128});
  ui::makeLabel(LineGroupBox_, QStringLiteral("Stock LIne :"), {10, 24, 80, 22});
  StkLineEdit_ =
      ui::makeEdit(LineGroupBox_, "StkLineEdit", {92, 24, 150, 22}, StkLine::CNTRLCODE.width);
  QPushButton* linePick =
      ui::makeLookupButton(LineGroupBox_, "StkLinePickButton", {246, 24, 24, 22});
  StkLineDescLabel_ =
      ui::makeLabel(LineGroupBox_, QString(), {10, 50, 376, 22}, "StkLineDescLabel");
  GroupNavigator_ = new ui::Navigator(LineGroupBox_);
  GroupNavigator_->setObjectName(QStringLiteral("GroupNavigator"));
  GroupNavigator_->setGeometry(10, 80, 120, 26);
  GroupDescLabel_ = ui::makeLabel(LineGroupBox_, QString(), {140, 82, 246, 22}, "GroupDescLabel");
  // Made once over GroupsQu_ but not yet given to the navigator; lineChanged attaches it when the
  // groups of a line have been read.
  groupsSource_ = new ui::QuerySource(GroupsQu_, this);

  VoltarosBox_ = ui::makeGroup(this, "VoltarosBox", QStringLiteral("  Circuva/Voltaros import  "),
                               {12, 292, 636, 110});
  ui::makeLabel(VoltarosBox_, QStringLiteral("Currency conversion multiplier :"),
                {10, 26, 200, 22});
  MultiplierEdit_ = ui::makeEdit(VoltarosBox_, "MultiplierEdit", {214, 26, 100, 22}, 12);
  LookupProgressLabel_ =
      ui::makeLabel(VoltarosBox_, QString(), {10, 54, 616, 20}, "LookupProgressLabel");
  ListProgressLabel_ =
      ui::makeLabel(VoltarosBox_, QString(), {10, 78, 616, 20}, "ListProgressLabel");
  ImportBox_ = ui::makeGroup(this, "ImportBox", QStringLiteral("  Import  "), {12, 292, 300, 56});
  LinesGroupsCheckBox_ =
      ui::makeCheckBox(ImportBox_, "LinesGroupsCheckBox",
                       QStringLiteral("Includes lines and groups"), {10, 22, 280, 22});
  DistPriceCheckBox_ = ui::makeCheckBox(
      this, "DistPriceCheckBox", QStringLiteral("Includes distributor price."), {262, 80, 240, 22});
  NameLineBox_ =
      ui::makeGroup(this, "NameLineBox", QStringLiteral("MYOB stock import."), {12, 292, 300, 60});
  NameLineCheckBox_ =
      ui::makeCheckBox(NameLineBox_, "NameLineCheckBox",
                       QStringLiteral("Create line and matching group"), {10, 22, 280, 22});

  // One button of the pair is enough: choosing the other switches this one off, which also signals
  // toggled.
  ui::on(ByLineRadio_, &QRadioButton::toggled, this, [this] { divisionChosen(); });
  // Both ticks are part of runOptions, from which the layout text is worked out, so the text is
  // rebuilt when either changes.
  ui::on(LinesGroupsCheckBox_, &QCheckBox::toggled, this, [this] { showLayout(); });
  ui::on(DistPriceCheckBox_, &QCheckBox::toggled, this, [this] { showLayout(); });
  ui::on(StkLineEdit_, &QLineEdit::textChanged, this, [this] { lineChanged(); });
  ui::onClicked(linePick, this, [this] { pickLine(); });
  ui::on(GroupNavigator_, &ui::Navigator::clicked, this, [this] { showGroup(); });
}

// --- opening and closing ---------------------------------------------------------------------

void TLoadpricesForm::onActivate() {
  // Everything a previous showing may have left behind is reset here. The stock mode must be known
  // before sourceChosen runs, since chosenSource uses it to pick the box and the entries.
  openCommon(QStringLiteral("Import stock lists for:  "));
  bHasSupp = false;
  GSTCheckBox_->setChecked(false);
  StatusLabel_->setText(QStringLiteral("No file selected"));
  sFileName.clear();
  LinesQu_.close();
  // The lines stay open while the window is in use: lineChanged searches these rows instead of
  // asking the database at every keystroke.
  LinesQu_.setSql({QStringLiteral("SELECT * FROM STKLINE WHERE COYCODE = :iCoyCode"),
                   QStringLiteral("ORDER BY STKCOY")});
  LinesQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  LinesQu_.open();
  // The first line in STKCOY order is the one offered at first; with no stock lines the code stays
  // empty.
  currentLine_ = LinesQu_.isEmpty() ? QString() : LinesQu_.asString(StkLine::CNTRLCODE);

  InvLineLabel_->setVisible(!bFrmCash);
  InvLinesGrid_->setVisible(!bFrmCash);
  // Enabled again first, because an earlier activation may have disabled it for want of invoice
  // lines.
  GetListButton_->setEnabled(true);
  // With bFrmCash set the grid is hidden and nobody can choose a line. The fixed 4 passes the
  // check in load, which refuses 1 and 2.
  if (bFrmCash) {
    iInvLine = 4;
  } else if (!hasInvoiceLines()) {
    GetListButton_->setEnabled(false);
    ui::refuse(this, kNoInvoiceLines);
  }
  showSupplierFields(true);

  bIsBooks = stock::readStockMode(conn_, iCoyCode) == stock::StockMode::kBook;
  ComboBox1_->setVisible(!bIsBooks);
  ComboBox2_->setVisible(bIsBooks);
  QComboBox* list = bIsBooks ? ComboBox2_ : ComboBox1_;
  if (list->count() > 0) list->setCurrentIndex(0);
  // Called directly because setCurrentIndex signals only a change: if row 0 was already current,
  // the options would otherwise keep their old state.
  sourceChosen();
  // Load stays off until getList has a file.
  LoadButton_->setEnabled(false);
  bLoading = false;
}

void TLoadpricesForm::onClose() {
  // The navigator is detached before its query closes, so that it does not read from a closed one.
  GroupNavigator_->setSource(nullptr);
  GroupsQu_.close();
  LinesQu_.close();
  closeCommon();
}

// --- the source and its options ----------------------------------------------------------------

const ListSource* TLoadpricesForm::chosenSource() const {
  const QComboBox* list = bIsBooks ? ComboBox2_ : ComboBox1_;
  const auto& entries = loadEntries(bIsBooks);
  const int i = list->currentIndex();
  // With nothing selected the index is -1 and the result is null, which the callers have to check
  // for.
  return i >= 0 && i < int(entries.size()) ? entries[size_t(i)].source : nullptr;
}

// Shows the controls of the chosen source and puts the options back to their defaults, so that a
// tick or multiplier set for one source does not carry over to the next.
void TLoadpricesForm::sourceChosen() {
  const ListSource* source = chosenSource();
  const SourceOptions options = source ? source->info().options : SourceOptions::kNone;
  HaldensBox_->setVisible(options == SourceOptions::kLinesAndGroups);
  CreateLinesRadio_->setChecked(true);
  const bool gst = source && source->info().addsGst;
  GSTCheckBox_->setEnabled(gst);
  // Disabling a check box does not clear it, and runOptions reads the tick alone; a tick left here
  // would add G.S.T. for a source that does not offer it.
  if (!gst) GSTCheckBox_->setChecked(false);
  const bool division = options == SourceOptions::kImportDivision;
  const bool pluvo = options == SourceOptions::kPluvoLines;
  KorimartBox_->setVisible(division || pluvo);
  DivisionGroup_->setVisible(division);
  PluvoLinesGroup_->setVisible(pluvo);
  CreatePluvoLinesRadio_->setChecked(true);
  // setChecked signals only if the button was off, so divisionChosen is also called directly to
  // show the line and group.
  if (division) {
    ByLineRadio_->setChecked(true);
    divisionChosen();
  } else {
    LineGroupBox_->hide();
  }
  const bool multiplier = options == SourceOptions::kMultiplier;
  VoltarosBox_->setVisible(multiplier);
  MultiplierEdit_->setText(QStringLiteral("0.00"));
  LookupProgressLabel_->clear();
  ListProgressLabel_->clear();
  // A source with a currency multiplier has no use for the supplier fields in this window, so they
  // make way for it.
  showSupplierFields(!multiplier);
  const bool own = options == SourceOptions::kOwnExport;
  ImportBox_->setVisible(own);
  LinesGroupsCheckBox_->setChecked(true);
  DistPriceCheckBox_->setVisible(own);
  DistPriceCheckBox_->setChecked(false);
  NameLineBox_->setVisible(options == SourceOptions::kLineFromName);
  if (source) NameLineBox_->setTitle(source->info().name + QStringLiteral(" stock import."));
  NameLineCheckBox_->setChecked(true);
  if (source == &zarnTable())
    StatusLabel_->setText(QStringLiteral("Look in : C:\\ZARNELS\\Data\\STOCK.DBF or similar."));
  // Comes last, since the layout depends on the options that were reset above.
  showLayout();
}

// Asks the source for its layout under the options now set. An empty layout blanks the label, and
// source is used only when the layout is not empty, which covers the case of no source.
void TLoadpricesForm::showLayout() {
  const ListSource* source = chosenSource();
  const ListLayout layout =
      source ? probeLayout(*source, runOptions(), RunKind::kLoad) : ListLayout();
  LayoutLabel_->setText(layout.empty()
                            ? QString()
                            : QStringLiteral("%1 list layout. ").arg(source->info().name) +
                                  layoutText(layout));
}

void TLoadpricesForm::showSupplierFields(bool on) {
  for (QWidget* w :
       std::initializer_list<QWidget*>{SuppLabel_, SuppCodeEdit_, SuppPickButton_, SuppNameLabel_})
    w->setVisible(on);
}

// Hiding the box does more than tidy the window: the navigator inside it then counts as hidden, so
// runOptions leaves the group empty for an entire list.
void TLoadpricesForm::divisionChosen() {
  const bool byLine = ByLineRadio_->isChecked();
  LineGroupBox_->setVisible(byLine);
  if (!byLine) return;
  // setText signals only a change: the same code is looked up again regardless.
  if (StkLineEdit_->text() == currentLine_) lineChanged();
  // If the text differs, this sets off lineChanged by its signal; if not, it does nothing and the
  // direct call above has done the work. Either way the lookup runs once, and a mistyped code is
  // replaced by the last one found.
  StkLineEdit_->setText(currentLine_);
}

// Runs at every keystroke and wants an exact match. With lines AB and ABC, typing A finds nothing,
// AB reads the groups of AB, and ABC then replaces them with its own. If two rows share a code,
// the first in STKCOY order is taken.
void TLoadpricesForm::lineChanged() {
  const QString code = StkLineEdit_->text();
  if (code.isEmpty()) {
    StkLineDescLabel_->clear();
    return;
  }
  for (int r = 0; r < LinesQu_.rowCount(); ++r) {
    if (LinesQu_.valueAt(r, StkLine::CNTRLCODE).toString() != code) continue;
    // Makes the match the current row, because the asString calls below read the description and
    // the key from there.
    LinesQu_.setRow(r);
    currentLine_ = code;
    StkLineDescLabel_->setText(LinesQu_.asString(StkLine::STKDESC));
    // Detached before the query is closed and given new SQL; it is attached again once the new
    // groups are open and the source has reloaded.
    GroupNavigator_->setSource(nullptr);
    GroupsQu_.close();
    // By the line's key: another company's line of the same code has groups of its own.
    GroupsQu_.setSql({QStringLiteral("SELECT * FROM STCKGRP"),
                      QStringLiteral("WHERE STKCOY = :sKey AND COYCODE = :iCoyCode"),
                      QStringLiteral("ORDER BY RECNO")});
    GroupsQu_.setString(QStringLiteral("sKey"), LinesQu_.asString(StkLine::STKCOY));
    GroupsQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
    GroupsQu_.open();
    groupsSource_->reload();
    GroupNavigator_->setSource(groupsSource_);
    // Undoes the hiding that an unknown code, perhaps a half-typed one, caused before.
    GroupNavigator_->show();
    GroupDescLabel_->show();
    showGroup();
    return;
  }
  StkLineDescLabel_->setText(QStringLiteral("Stock line not found."));
  // Hiding the navigator also keeps the group of the line found earlier out of the run, since
  // runOptions takes a group only while the navigator is visible. currentLine_ keeps the last code
  // found.
  GroupNavigator_->hide();
  GroupDescLabel_->hide();
}

// Shows the description of the query's current row; a line without groups gives an empty text.
void TLoadpricesForm::showGroup() {
  GroupDescLabel_->setText(GroupsQu_.isOpen() && !GroupsQu_.isEmpty()
                               ? GroupsQu_.asString(StckGrp::GRPDESC)
                               : QString());
}

void TLoadpricesForm::pickLine() {
  stock::TStockLineForm picker(this);
  picker.iCoyCode = iCoyCode;
  picker.SelectButton->setEnabled(true);
  // Setting the text brings in the line and its groups through lineChanged, just as typing the
  // code would.
  if (ui::showModal(picker) == QDialog::Accepted) StkLineEdit_->setText(picker.sCodeHolder);
}

// --- the supplier ------------------------------------------------------------------------------

void TLoadpricesForm::supplierChanged() {
  // Runs on every change of the text, so bHasSupp tells whether the code now in the box names a
  // supplier. load relies on that instead of looking the code up again.
  const QString code = SuppCodeEdit_->text();
  if (code.isEmpty()) {
    SuppNameLabel_->clear();
    bHasSupp = false;
    return;
  }
  const std::optional<QString> name = supplierName(code);
  bHasSupp = name.has_value();
  SuppNameLabel_->setText(name ? *name : QStringLiteral("Cannot find this supplier code."));
}

void TLoadpricesForm::pickSupplier() {
  suppliers::TSupplierViewForm picker(this);
  picker.iCoyNo = iCoyCode;
  picker.BitBtn3->setEnabled(true);
  // The picked code goes through supplierChanged like a typed one, which sets the name and
  // bHasSupp.
  if (ui::showModal(picker) == QDialog::Accepted) SuppCodeEdit_->setText(picker.sSelCode);
}

// --- the run -----------------------------------------------------------------------------------

void TLoadpricesForm::getList() {
  // Backing out of the choice also drops a file picked earlier: the name is cleared and Load goes
  // off, so Load is never on without a file from the latest Get List.
  const std::optional<QString> path = chooseList();
  sFileName = path.value_or(QString());
  LoadButton_->setEnabled(path.has_value());
  StatusLabel_->setText(path ? QStringLiteral("Loading stock list from:  ") + *path
                             : QStringLiteral("No file selected"));
}

// Takes one snapshot of the window's choices. Controls that do not belong to the source are read
// too, at whatever they hold, so a source must look only at the options it offers.
RunOptions TLoadpricesForm::runOptions() const {
  const ListSource* source = chosenSource();
  RunOptions options;
  options.coyCode = iCoyCode;
  options.suppCode = SuppCodeEdit_->text();
  options.invLine = iInvLine;
  options.addGst = GSTCheckBox_->isChecked();
  options.gstPercent = dGSTPercent;
  // Three sets of controls can answer whether lines are to be created, and the source decides
  // which one counts. Sources without such a choice get the state of the Haldens button, which
  // sourceChosen sets to on.
  switch (source ? source->info().options : SourceOptions::kNone) {
    case SourceOptions::kPluvoLines:
      options.createLines = CreatePluvoLinesRadio_->isChecked();
      break;
    case SourceOptions::kLineFromName:
      options.createLines = NameLineCheckBox_->isChecked();
      break;
    default:
      options.createLines = CreateLinesRadio_->isChecked();
  }
  // Text that is not a number becomes 0, the same value as the initial "0.00".
  options.multiplier = readListNumber(MultiplierEdit_->text().trimmed()).value_or(0);
  options.linesAndGroups = LinesGroupsCheckBox_->isChecked();
  options.distributorPrice = DistPriceCheckBox_->isChecked();
  options.byLineAndGroup = ByLineRadio_->isChecked();
  options.line = StkLineEdit_->text();
  // The group counts only if the navigator is not hidden, by itself or through a box around it,
  // and the query has a row to read. Otherwise options.group stays empty.
  if (GroupNavigator_->isVisibleTo(this) && GroupsQu_.isOpen() && !GroupsQu_.isEmpty())
    options.group = GroupsQu_.asString(StckGrp::STKGRP);
  return options;
}

// Checks run from the window's own choices to the database and then the source's own refusal; the
// first that fails ends the load with nothing started and Load still enabled, so the user can
// correct the choice and try again.
void TLoadpricesForm::load() {
  const ListSource* source = chosenSource();
  if (!source) return;
  if (iInvLine == 1 || iInvLine == 2) {
    ui::refuse(this, QStringLiteral(
                         "Please select an appropriate invoice line ... 1 and 2 are reserved."));
    return;
  }
  // Book stock needs a known supplier whatever the source; other stock needs one only if the
  // source says so.
  if ((bIsBooks || source->info().needsSupplier) && !bHasSupp) {
    ui::refuse(this, QStringLiteral("Please select a supplier code that matches the list source."));
    return;
  }
  // Branches off after the invoice line and supplier checks but before the empty-stock check and
  // refusal, which therefore do not apply to this source here.
  if (source == &zarnTable()) {
    loadZarn();
    return;
  }
  if (source->info().loadsEmptyStockOnly && companyHasItems(conn_, iCoyCode)) {
    ui::refuse(this, QStringLiteral("Cannot load the inventory.  It already exists. Use update."));
    return;
  }
  // The same options are checked by refusal and given to the run, so what was approved is what
  // gets loaded.
  const RunOptions options = runOptions();
  if (const QString why = source->refusal(conn_, RunKind::kLoad, options); !why.isEmpty()) {
    ui::refuse(this, why);
    return;
  }
  // Must be set before the run starts, because runStepped and runEnded use it without a null
  // check.
  runSource_ = source;
  startRun(*source, RunKind::kLoad, options);
  // These are disabled after startRun has returned and enabled again by runEnded. The order relies
  // on the run not ending inside startRun, or the controls would stay disabled.
  for (QWidget* w :
       std::initializer_list<QWidget*>{GetListButton_, ExitButton_, InvLinesGrid_, LoadButton_})
    w->setEnabled(false);
  StatusLabel_->setText(QStringLiteral("Loading stock list....please wait."));
}

// The table is merged by its own window, which says how it went; this one repeats it.
void TLoadpricesForm::loadZarn() {
  // Turned off whatever the outcome, so another attempt begins with Get List.
  LoadButton_->setEnabled(false);
  const QString didNotComplete =
      QStringLiteral("Stock list load did not complete. You may need to run update.");
  // The name is checked before the import window is opened, so a wrong file never gets that far.
  if (!isZarnFileName(sFileName)) {
    ui::refuse(this, QStringLiteral("File must be 'STOCK.DBF'. Note the capitals."));
    ui::showMessage(this, didNotComplete);
    return;
  }
  TZarnImportForm form(this);
  form.iCoyCode = iCoyCode;
  form.sFileName = sFileName;
  ui::showModal(form);
  // A reference into the form, valid because the form lives on the stack until this method
  // returns.
  const ZarnResult& r = form.result();
  if (r.state == ZarnState::kSucceeded) {
    ui::showMessage(this, zarnOutcome(r));
    return;
  }
  ui::refuse(this, zarnOutcome(r) + (r.failure.isEmpty() ? QString() : u' ' + r.failure));
  ui::showMessage(this, didNotComplete);
}

void TLoadpricesForm::runStepped(const ListRun& run) {
  const int n = run.result().linesRead;
  // The source's progress text holds a place for the count; a source without one leaves the label
  // as load set it.
  if (const QString& progress = runSource_->info().progress; !progress.isEmpty())
    StatusLabel_->setText(progress.arg(n));
  // Both labels show the same count, the number of lines read so far.
  if (runSource_->info().options == SourceOptions::kMultiplier) {
    LookupProgressLabel_->setText(
        QStringLiteral("Loading Voltaros stock Look up. %1 Loaded.").arg(n));
    ListProgressLabel_->setText(QStringLiteral("Loading Voltaros price list. %1 Loaded.").arg(n));
  }
}

void TLoadpricesForm::runEnded(const ListRun& run) {
  const RunResult& r = run.result();
  // LoadButton_ is left out on purpose: the next load needs a new Get List.
  for (QWidget* w : std::initializer_list<QWidget*>{GetListButton_, ExitButton_, InvLinesGrid_})
    w->setEnabled(true);
  LoadButton_->setEnabled(false);
  // A source that counts its lines leaves the count in view.
  if (runSource_->info().progress.isEmpty()) StatusLabel_->clear();
  // The notes come in a second message, and only if the run has some to give.
  if (r.state == RunState::kCompleted) {
    ui::showMessage(
        this, QStringLiteral("Stock list load completed. %1 successfully loaded.").arg(r.stored));
    if (const QString notes = runNotes(r); !notes.isEmpty()) ui::showMessage(this, notes);
    return;
  }
  // Tells the line at which the run stopped.
  if (r.state == RunState::kCancelled) {
    ui::refuse(this, QStringLiteral("Stock list load cancelled at line %1. Nothing was stored.")
                         .arg(r.failedLine));
    return;
  }
  // Works out the layout again to put the failure in terms of the list's fields. It may find
  // nothing to add, and the text is then left out.
  const QString where =
      failedFieldText(probeLayout(*runSource_, runOptions(), RunKind::kLoad), r.failure);
  // The run's headline takes precedence over the source's general one. For Korimart without a
  // headline the message starts "Importing of Korimart stock list failed.", goes on with the
  // failure and the field, and ends "Nothing was stored."
  ui::refuse(this, (r.headline.isEmpty() ? runSource_->info().loadFailure : r.headline) + u' ' +
                       r.failure + (where.isEmpty() ? QString() : u' ' + where) +
                       QStringLiteral(" Nothing was stored."));
  // Nothing was stored, so an update has nothing to update: the layout is what to check.
  ui::showMessage(this, bIsBooks
                            ? QStringLiteral("Stock list load failed. Make sure you have the "
                                             "correct list.")
                            : QStringLiteral("Stock list load did not complete. Check the list "
                                             "against the layout shown in the window."));
}

}  // namespace pricelists
