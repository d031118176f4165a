#include "stock/QNVMat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "common/format.h"
#include "common/link_key.h"
#include "common/number_text.h"
#include "data/company.h"
#include "data/error.h"
#include "data/query.h"
#include "data/tables/CBSupp.h"
#include "data/tables/Materials.h"
#include "data/tables/StckGrp.h"
#include "data/tables/StkLine.h"
#include "stock/AllMatList.h"
#include "stock/CBStkUpdate.h"
#include "stock/DisList.h"
#include "stock/ItemColumns.h"
#include "stock/ItemDetailRules.h"
#include "stock/KNLongDesc.h"
#include "stock/ListPack.h"
#include "stock/PackItems.h"
#include "stock/QNVDetDi.h"
#include "stock/QNVExpInv.h"
#include "stock/QNVImage.h"
#include "stock/QNVSalesDisp.h"
#include "stock/QNVSalesList.h"
#include "stock/QNVStats.h"
#include "stock/SGrpList.h"
#include "stock/Sktbelowzero.h"
#include "stock/StLList.h"
#include "stock/StkCntrl.h"
#include "stock/StkConfig.h"
#include "stock/StkItems.h"
#include "stock/StkLGrpR.h"
#include "stock/StkRepl.h"
#include "stock/StkTake.h"
#include "stock/Stknobuy.h"
#include "stock/StockList.h"
#include "stock/StockRules.h"
#include "ui/banded_grid.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"

namespace stock {

namespace CBSupp = data::tables::CBSupp;
namespace Materials = data::tables::Materials;
namespace StckGrp = data::tables::StckGrp;
namespace StkLine = data::tables::StkLine;

namespace {

const QString kZeroCount = QStringLiteral("00");
const QString kZeroMoney = QStringLiteral("0.00");
const QString kPackage = QStringLiteral("PACKAGE");

constexpr int kRowStep = 27;
constexpr int kEditX = 160;

int rowY(int row) { return 22 + row * kRowStep; }

QLabel* caption(QWidget* parent, const QString& text, int x, int row, int w = 148,
                const char* name = nullptr) {
  return ui::makeLabel(parent, text, {x, rowY(row), w, 22}, name);
}

QLineEdit* edit(QWidget* parent, const char* name, const data::Field& field, int x, int row,
                int w) {
  // A C field bounds its box, so a save never meets a text the row cannot hold.
  return ui::makeEdit(parent, name, {x, rowY(row), w, 22}, field.type == 'C' ? field.width : 0);
}

// A button whose window comes with a later piece of work: shown, never enabled.
QPushButton* later(QWidget* parent, const char* name, const QString& text, const QRect& r) {
  QPushButton* b = ui::makeButton(parent, name, text, r);
  b->setEnabled(false);
  return b;
}

// A button of `parent` whose window has come: enabled, opening it.
template <class F>
void opens(QWidget* parent, const char* name, QWidget* context, F show) {
  auto* b = parent->findChild<QPushButton*>(QString::fromLatin1(name));
  b->setEnabled(true);
  ui::onClicked(b, context, std::move(show));
}

// A column of such buttons in a group, one under the other.
void laterColumn(QGroupBox* group, std::initializer_list<std::pair<const char*, const char*>> bs) {
  int y = 22;
  for (const auto& [name, text] : bs) {
    later(group, name, QString::fromLatin1(text), {10, y, group->width() - 20, 26});
    y += 30;
  }
}

std::optional<double> number(const QLineEdit* e) { return common::readNumber(e->text()); }

}  // namespace

TMaterialsForm::TMaterialsForm(QWidget* owner)
    : ui::Window(owner),
      StkCntrlTable_(conn_, StkLine::kTable, StkLine::STKCOY),
      StckGrpTable_(conn_, StckGrp::kTable, StckGrp::STKCOY),
      CBSuppTable_(conn_, CBSupp::kTable, CBSupp::COYNO) {
  buildLayout();
}

TMaterialsForm::~TMaterialsForm() { closeTables(); }

void TMaterialsForm::buildLayout() {
  setGeometryRecord(QStringLiteral("MaterialsForm"));
  resize(1210, 640);

  TopBar_ = new QWidget(this);
  TopBar_->setObjectName(QStringLiteral("TopBar"));
  TopBar_->setGeometry(8, 6, 760, 30);
  int x = 0;
  StockLinesButton_ =
      ui::makeButton(TopBar_, "StockLinesButton", QStringLiteral("Stock Lines"), {x, 2, 120, 26});
  x += 124;
  StockControlButton_ = ui::makeButton(TopBar_, "StockControlButton",
                                       QStringLiteral("Stock control"), {x, 2, 120, 26});
  x += 124;
  for (const auto& [name, text] : {std::pair{"SuppliersButton", "Suppliers"},
                                   {"ClientOrdersButton", "Client orders"},
                                   {"SupplierOrdersButton", "Supplier orders"},
                                   {"StockTakeButton", "Stock take"}}) {
    later(TopBar_, name, QString::fromLatin1(text), {x, 2, 120, 26});
    x += 124;
  }

  opens(TopBar_, "StockTakeButton", this, [this] {
    TStockTakeForm w(this);
    w.iCoyCode = iCoyCode;
    ui::showModal(w);
    // The counts may have changed any item's quantity in stock.
    const uint32_t recno = list_->isEmpty() ? 0 : list_->currentRecno();
    list_->load(iCoyCode);
    if (recno != 0) list_->showRecno(recno);
    buttons_->showRecord();
  });

  MaintainGroup_ =
      ui::makeGroup(this, "MaintainGroup", QStringLiteral("Maintain Stock"), {8, 42, 530, 490});
  QGroupBox* g = MaintainGroup_;
  caption(g, QStringLiteral("Bar Code :"), 10, 0);
  BarCodeEdit_ = edit(g, "BarCodeEdit", Materials::BARCODE, kEditX, 0, 150);
  // Beside the box rather than in a box of its own, which would take the keys typed next.
  BarCodeDupLabel_ = caption(g, QString(), 316, 0, 208, "BarCodeDupLabel");
  BarCodeDupLabel_->setStyleSheet(QStringLiteral("color: red"));
  caption(g, QStringLiteral("Code/PLU :"), 10, 1);
  DisburseCodeEdit_ = edit(g, "DisburseCodeEdit", Materials::MATCODE, kEditX, 1, 180);
  CopyBarCodeButton_ = ui::makeLookupButton(g, "CopyBarCodeButton", {344, rowY(1), 26, 22});
  CopyBarCodeButton_->setText(QStringLiteral("="));
  CopyBarCodeButton_->setToolTip(QStringLiteral("Make Code/PLU the same as the bar code"));
  caption(g, QStringLiteral("Supplier's stock code :"), 10, 2);
  SuppliersCodeEdit_ = edit(g, "SuppliersCodeEdit", Materials::BUSCODE, kEditX, 2, 120);
  caption(g, QStringLiteral("Line :"), 10, 3);
  LineCodeEdit_ = edit(g, "LineCodeEdit", Materials::STKLINE, kEditX, 3, 130);
  LinePickButton_ = ui::makeLookupButton(g, "LinePickButton", {294, rowY(3), 26, 22});
  LinePickButton_->setText(QStringLiteral("..."));
  LineDescLabel_ = caption(g, QString(), 326, 3, 200, "LineDescLabel");
  caption(g, QStringLiteral("Group :"), 10, 4);
  GroupEdit_ = edit(g, "GroupEdit", Materials::STKGROUP, kEditX, 4, 130);
  GroupPickButton_ = ui::makeLookupButton(g, "GroupPickButton", {294, rowY(4), 26, 22});
  GroupPickButton_->setText(QStringLiteral("..."));
  GroupDescLabel_ = caption(g, QString(), 326, 4, 200, "GroupDescLabel");
  DescLabel_ = caption(g, QStringLiteral("Description :"), 10, 5, 138, "DescLabel");
  DisburseDescriptionEdit_ = edit(g, "DisburseDescriptionEdit", Materials::MATDESC, kEditX, 5, 360);
  caption(g, QStringLiteral("Supplier :"), 10, 6);
  SuppCodeEdit_ = edit(g, "SuppCodeEdit", Materials::SUPPCODE, kEditX, 6, 130);
  later(g, "SuppPickButton", QStringLiteral("..."), {294, rowY(6), 26, 22});
  SuppNameLabel_ = caption(g, QString(), 326, 6, 200, "SuppNameLabel");

  caption(g, QStringLiteral("In stock :"), 10, 7);
  QuantityEdit_ = edit(g, "QuantityEdit", Materials::NOITEMS, kEditX, 7, 90);
  AddLabel_ = caption(g, QStringLiteral("New stock :"), 272, 7, 80, "AddLabel");
  AddEdit_ = ui::makeEdit(g, "AddEdit", {355, rowY(7), 90, 22});
  caption(g, QStringLiteral("Buy Price :"), 10, 8);
  BuyPriceEdit_ = edit(g, "BuyPriceEdit", Materials::MATBUY, kEditX, 8, 90);
  caption(g, QStringLiteral("On Order :"), 272, 8, 80);
  StockItemEdit_ = edit(g, "StockItemEdit", Materials::ITEMSTOCK, 355, 8, 90);
  caption(g, QStringLiteral("Trade : "), 10, 9);
  TradePriceEdit_ = edit(g, "TradePriceEdit", Materials::MATCOST, kEditX, 9, 90);
  caption(g, QStringLiteral("Retail :"), 272, 9, 80);
  RetailPriceEdit_ = edit(g, "RetailPriceEdit", Materials::MATPRICE, 355, 9, 90);
  caption(g, QStringLiteral("Distributor price :"), 10, 10);
  edDist_ = edit(g, "edDist", Materials::RETURNED, kEditX, 10, 90);
  caption(g, QStringLiteral("Unit :"), 272, 10, 80);
  UnitsEdit_ = edit(g, "UnitsEdit", Materials::UNITS, 355, 10, 90);
  caption(g, QStringLiteral("Alternate search code :"), 10, 11);
  AuthorSrchEdit_ = edit(g, "AuthorSrchEdit", Materials::SRCHNAME, kEditX, 11, 200);
  AuthorLabel_ = caption(g, QStringLiteral("Author :"), 10, 12, 138, "AuthorLabel");
  AuthorEdit_ = edit(g, "AuthorEdit", Materials::AUTHOR, kEditX, 12, 360);
  PubLabel_ = caption(g, QStringLiteral("Publisher :"), 10, 13, 138, "PubLabel");
  PubEditCB_ = new QComboBox(g);
  PubEditCB_->setObjectName(QStringLiteral("PubEditCB"));
  PubEditCB_->setEditable(true);
  PubEditCB_->setInsertPolicy(QComboBox::NoInsert);
  PubEditCB_->setGeometry(kEditX, rowY(13), 330, 22);
  PubEditCB_->lineEdit()->setMaxLength(Materials::PUBLISHER.width);
  PubPickButton_ = later(g, "PubPickButton", QStringLiteral("..."), {494, rowY(13), 26, 22});
  EdLabel_ = caption(g, QStringLiteral("Edition : "), 10, 14, 138, "EdLabel");
  EdEdit_ = edit(g, "EdEdit", Materials::EDITION, kEditX, 14, 120);
  CheckBox1_ = ui::makeCheckBox(g, "CheckBox1", QStringLiteral("Has been discontinued."),
                                {10, rowY(15) + 4, 220, 22});
  CheckBox2_ = ui::makeCheckBox(g, "CheckBox2", QStringLiteral("Is a package"),
                                {272, rowY(15) + 4, 150, 22});

  ItemBar_ = new QWidget(this);
  ItemBar_->setObjectName(QStringLiteral("ItemBar"));
  ItemBar_->setGeometry(8, 538, 530, 30);
  // In a row that closes up when 'Item details' is hidden.
  auto* itemRow = new QHBoxLayout(ItemBar_);
  itemRow->setContentsMargins(0, 2, 0, 2);
  for (const auto& [name, text] : {std::pair{"ItemDetailsButton", "Item details"},
                                   {"LongDescButton", "Long Description"},
                                   {"PackageItemsButton", "Package items"},
                                   {"ImageButton", "Image"}}) {
    const bool image = std::string_view(name) == "ImageButton";
    QPushButton* b = image ? ui::makeButton(ItemBar_, name, QString::fromLatin1(text), {})
                           : later(ItemBar_, name, QString::fromLatin1(text), {});
    if (image) ui::onClicked(b, this, [this] { showImage(); });
    itemRow->addWidget(b);
    if (!ItemDetailsButton_) ItemDetailsButton_ = b;
  }
  opens(ItemBar_, "ItemDetailsButton", this, [this] { itemDetails(); });
  opens(ItemBar_, "LongDescButton", this, [this] { longDescription(); });
  PackageItemsButton_ = ItemBar_->findChild<QPushButton*>(QStringLiteral("PackageItemsButton"));
  ui::onClicked(PackageItemsButton_, this, [this] { packageItems(); });

  buttons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::New, "AddButton", QStringLiteral("Add")},
                             {ui::RecordAction::Edit, "EditButton", QStringLiteral("Edit")},
                             {ui::RecordAction::Cancel, "CancelButton", QStringLiteral("Cancel")},
                             {ui::RecordAction::Save, "SaveButton", QStringLiteral("Save")},
                             {ui::RecordAction::Delete, "DeleteButton", QStringLiteral("Delete")},
                             {ui::RecordAction::Exit, "ExitButton", QStringLiteral("Exit")}},
                            {8, 576, 84, 28}, {89, 0});

  StockGrid_ = new ui::BandedGrid(this);
  StockGrid_->setObjectName(QStringLiteral("StockGrid"));
  StockGrid_->setGeometry(546, 42, 464, 300);
  StockNavigator_ = new ui::Navigator(this);
  StockNavigator_->setObjectName(QStringLiteral("StockNavigator"));
  StockNavigator_->setGeometry(546, 350, 120, 26);
  RecalcButton_ =
      ui::makeButton(this, "RecalcButton", QStringLiteral("Recalc totals"), {674, 350, 110, 26});
  TotalValueLabel_ = ui::makeLabel(this, QString(), {794, 346, 216, 18}, "TotalValueLabel");
  TotalItemsLabel_ = ui::makeLabel(this, QString(), {794, 364, 216, 18}, "TotalItemsLabel");

  SearchGroup_ = ui::makeGroup(this, "SearchGroup", QStringLiteral("Search"), {546, 388, 464, 112});
  ui::makeLabel(SearchGroup_, QStringLiteral("Search by code :"), {10, 22, 160, 22});
  SrchCodeEdit_ =
      ui::makeEdit(SearchGroup_, "SrchCodeEdit", {174, 22, 200, 22}, Materials::MATCODE.width);
  QPushButton* find =
      ui::makeButton(SearchGroup_, "SrchCodeButton", QStringLiteral("Find"), {380, 22, 72, 22});
  SrchDescLabel_ = ui::makeLabel(SearchGroup_, QStringLiteral("Search by description :"),
                                 {10, 50, 160, 22}, "SrchDescLabel");
  SrchDescEdit_ = ui::makeEdit(SearchGroup_, "SrchDescEdit", {174, 50, 278, 22});
  ui::makeLabel(SearchGroup_, QStringLiteral("Alternate search code :"), {10, 78, 160, 22});
  SrchAltEdit_ = ui::makeEdit(SearchGroup_, "SrchAltEdit", {174, 78, 278, 22});

  ListsGroup_ = ui::makeGroup(this, "ListsGroup", QStringLiteral("Lists"), {546, 506, 464, 114});
  {
    const std::pair<const char*, const char*> lists[] = {
        {"ListSelectButton", "List/Select"},         {"FullListButton", "Full list"},
        {"BySupplierButton", "By supplier"},         {"NoBuyPriceButton", "No buy price"},
        {"StockCardButton", "Stock card"},           {"PackagesButton", "Packages"},
        {"SuppDetailsButton", "Suppliers - details"}};
    int i = 0;
    for (const auto& [name, text] : lists) {
      const QRect place{10 + (i % 3) * 150, 22 + (i / 3) * 30, 144, 26};
      QPushButton* b = i == 0 ? ui::makeButton(ListsGroup_, name, QString::fromLatin1(text), place)
                              : later(ListsGroup_, name, QString::fromLatin1(text), place);
      if (i == 0) ui::onClicked(b, this, [this] { listSelect(); });
      if (i == 6) SuppDetailsButton_ = b;
      ++i;
    }
  }
  opens(ListsGroup_, "FullListButton", this, [this] {
    TStockRptsForm w(this);
    w.iCoyCode = iCoyCode;
    w.bHasBooks = mode_ == StockMode::kBook;
    w.bHasclothing = mode_ == StockMode::kClothing;
    ui::showModal(w);
  });
  opens(ListsGroup_, "BySupplierButton", this, [this] {
    TMatAuditRptForm w(this);
    w.iCoyCode = iCoyCode;
    w.bIsBooks = mode_ == StockMode::kBook;
    ui::showModal(w);
  });
  opens(ListsGroup_, "SuppDetailsButton", this, [this] {
    TDetAuditRptForm w(this);
    w.iCoyCode = iCoyCode;
    ui::showModal(w);
  });
  opens(ListsGroup_, "StockCardButton", this, [this] {
    TMatStatsForm w(this);
    w.sMatCode = DisburseCodeEdit_->text();
    w.iCoyCode = iCoyCode;
    ui::showModal(w);
  });
  opens(ListsGroup_, "PackagesButton", this, [this] {
    TPackagesListForm w(this);
    w.iCoyCode = iCoyCode;
    ui::showModal(w);
    if (!w.sCode.isEmpty()) showItem(w.sCode);
  });
  opens(ListsGroup_, "NoBuyPriceButton", this, [this] {
    TNoBuyPriceForm w(this);
    w.iCoyCode = iCoyCode;
    ui::showModal(w);
    if (!w.sCode.isEmpty()) showItem(w.sCode);
  });
  buildSideGroups();
  ui::makeHelpLabel(this, 1120, 612);

  entryFields({MaintainGroup_});
  keyFields({DisburseCodeEdit_, CopyBarCodeButton_});
  browseControls({TopBar_, ItemBar_, SearchGroup_, ListsGroup_, SalesGroup_, LabelsGroup_,
                  UtilitiesGroup_, StockGrid_, StockNavigator_, RecalcButton_});
  buttons_->setEditor(this);
  // A new package's components are made once the item is saved and the window browses again.
  connect(buttons_, &ui::RecordButtons::saved, this, [this] {
    ui::guard(this, [this] {
      if (!newPackage_) return;
      const NewPackage p = *std::exchange(newPackage_, std::nullopt);
      createComponents(p.recno, p.code, p.description);
      buttons_->showRecord();
    });
  });
  setCancelButton(buttons_->button(ui::RecordAction::Cancel));
  list_ = new StockList(conn_, this);
  connect(list_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { buttons_->showRecord(); });
  });

  ui::chainTabOrder({BarCodeEdit_,     DisburseCodeEdit_, SuppliersCodeEdit_,
                     LineCodeEdit_,    GroupEdit_,        DisburseDescriptionEdit_,
                     SuppCodeEdit_,    QuantityEdit_,     AddEdit_,
                     BuyPriceEdit_,    StockItemEdit_,    TradePriceEdit_,
                     RetailPriceEdit_, edDist_,           UnitsEdit_,
                     AuthorSrchEdit_,  AuthorEdit_,       PubEditCB_,
                     EdEdit_,          CheckBox1_,        CheckBox2_});
  ui::on(LineCodeEdit_, &QLineEdit::textChanged, this, [this] { lineChanged(); });
  ui::on(GroupEdit_, &QLineEdit::textChanged, this, [this] { groupChanged(); });
  ui::on(SuppCodeEdit_, &QLineEdit::textChanged, this, [this] { supplierChanged(); });
  ui::on(BarCodeEdit_, &QLineEdit::textChanged, this, [this] { barCodeChanged(); });
  ui::on(DisburseCodeEdit_, &QLineEdit::editingFinished, this,
         [this] { DisburseCodeEdit_->setText(storedMatCode(DisburseCodeEdit_->text())); });
  ui::on(PubEditCB_, &QComboBox::editTextChanged, this, [this] {
    if (!editState().browsing() && !editState().isFilling()) pubChanged_ = true;
  });
  ui::onClicked(CopyBarCodeButton_, this, [this] { copyBarCode(); });
  ui::onClicked(StockLinesButton_, this, [this] { stockLinesClicked(); });
  ui::onClicked(StockControlButton_, this, [this] {
    TStockConfigForm form(this);
    form.iCoyCode = iCoyCode;
    ui::showModal(form);
  });
  ui::onClicked(LinePickButton_, this, [this] { pickLine(); });
  ui::onClicked(GroupPickButton_, this, [this] { pickGroup(); });
  ui::onClicked(find, this, [this] { searchCode(); });
  ui::on(SrchDescEdit_, &QLineEdit::textChanged, this,
         [this](const QString& t) { searchAsTyped(Materials::MATDESC, t); });
  ui::on(SrchAltEdit_, &QLineEdit::textChanged, this,
         [this](const QString& t) { searchAsTyped(Materials::SRCHNAME, t); });
  ui::onClicked(RecalcButton_, this, [this] { showStockValue(readStockValue(conn_, iCoyCode)); });
  ui::installFocusHighlight(*this);
}

void TMaterialsForm::buildSideGroups() {
  SalesGroup_ =
      ui::makeGroup(this, "SalesGroup", QStringLiteral("Sales/restocking"), {1018, 42, 184, 174});
  laterColumn(SalesGroup_, {{"SalesSettingsButton", "Sales Settings"},
                            {"SpecialsButton", "Specials"},
                            {"UpdatePricesButton", "Update prices"},
                            {"ReplenishButton", "Replenishing"},
                            {"LevelBelowButton", "Level below 2"}});
  opens(SalesGroup_, "SalesSettingsButton", this, [this] { salesSettings(); });
  // The group is a browse control, so the list's "Select" is only reached while browsing.
  opens(SalesGroup_, "SpecialsButton", this, [this] {
    TListSaleItemsForm w(this);
    w.iCoyCode = iCoyCode;
    if (ui::showModal(w) == QDialog::Accepted && !w.CodeHolder.isEmpty()) showItem(w.CodeHolder);
  });
  opens(SalesGroup_, "UpdatePricesButton", this, [this] {
    TUpdatePricesForm w(this, conn_);
    w.iCoyCode = iCoyCode;
    ui::showModal(w);
    const uint32_t recno = list_->isEmpty() ? 0 : list_->currentRecno();
    list_->load(iCoyCode);
    if (recno != 0) list_->showRecno(recno);
    buttons_->showRecord();
  });
  opens(SalesGroup_, "ReplenishButton", this, [this] { replenish(); });
  opens(SalesGroup_, "LevelBelowButton", this, [this] {
    TStockBelowZeroForm w(this);
    w.iCoyCode = iCoyCode;
    ui::showModal(w);
    if (!w.sCode.isEmpty()) showItem(w.sCode);
  });
  LabelsGroup_ =
      ui::makeGroup(this, "LabelsGroup", QStringLiteral("Labels"), {1018, 222, 184, 174});
  QCheckBox* a4 = ui::makeCheckBox(LabelsGroup_, "LabelsCheckBox",
                                   QStringLiteral("Set up price labels (A4)"), {10, 22, 170, 26});
  a4->setEnabled(false);
  int y = 52;
  for (const auto& [name, text] : {std::pair{"A4SheetButton", "A4 sheet"},
                                   {"BarPricesButton", "Bar codes (prices)"},
                                   {"BarNoPricesButton", "Bar codes (no prices)"},
                                   {"NoBarCodeButton", "No bar code"}}) {
    later(LabelsGroup_, name, QString::fromLatin1(text), {10, y, 164, 26});
    y += 30;
  }
  UtilitiesGroup_ =
      ui::makeGroup(this, "UtilitiesGroup", QStringLiteral("Utilities"), {1018, 402, 184, 144});
  laterColumn(UtilitiesGroup_, {{"LoadFileButton", "Load from file"},
                                {"UpdateFileButton", "Update from file"},
                                {"ExportButton", "Export"},
                                {"VolumeButton", "Volume discounts"}});
  opens(UtilitiesGroup_, "ExportButton", this, [this] {
    TInventoryForm w(this);
    w.iCoyCode = iCoyCode;
    ui::showModal(w);
  });
}

// --- showing and closing ---------------------------------------------------------------------

void TMaterialsForm::onActivate() {
  bUseScales = false;
  TotalValueLabel_->clear();
  TotalItemsLabel_->clear();
  if (!bTablesOpen_) openTables();
  if (!bTablesOpen_) {
    buttons_->showRecord();
    return;
  }
  const auto company = data::readCompany(conn_, iCoyCode);
  setWindowTitle(QStringLiteral("Stock management for :  ") +
                 (company ? company->busName : QString()));
  bUseScales = company && company->useMat2;
  buttons_->showRecord();
  setModeDisplay();
  pubChanged_ = false;
  showStockValue(readStockValue(conn_, iCoyCode));
}

void TMaterialsForm::openTables() {
  try {
    conn_.setHideDeleted(true);
    conn_.connect();
    list_->load(iCoyCode);
    StockGrid_->setSource(list_,
                          {{Materials::MATCODE, QStringLiteral("Code"), {}, 110, {}},
                           {Materials::MATDESC, QStringLiteral("Description"), {}, 200, {}},
                           {Materials::MATPRICE, QStringLiteral("Price"), kZeroMoney, 70, {}},
                           {Materials::NOITEMS, QStringLiteral("In stock"), {}, 60, {}}});
    StockNavigator_->setSource(list_);
    for (data::Table* t : {&StkCntrlTable_, &StckGrpTable_, &CBSuppTable_}) t->open();
    StckGrpTable_.setMasterLink(StkCntrlTable_, StkLine::STKCOY);
    CBSuppTable_.setFilter(data::Filter().equal(CBSupp::COYNO, iCoyCode));
    mode_ = readStockMode(conn_, iCoyCode);
    bTablesOpen_ = true;
    lineFound_ = false;
  } catch (const data::Error&) {
    // Marked closed, so the next showing tries again.
    closeTables();
    ui::error(this, QStringLiteral("Unable to open all tables"));
  }
}

void TMaterialsForm::closeTables() {
  StockGrid_->setSource(nullptr);
  StockNavigator_->setSource(nullptr);
  list_->close();
  for (data::Table* t : {&StkCntrlTable_, &StckGrpTable_, &CBSuppTable_}) t->close();
  conn_.disconnect();
  bTablesOpen_ = false;
}

bool TMaterialsForm::canClose() { return editState().browsing(); }

void TMaterialsForm::onClose() {
  if (bTablesOpen_ && mode_ == StockMode::kBook) {
    const QString why = pubList_.write(conn_.folder());
    if (!why.isEmpty())
      ui::warning(this, QStringLiteral("The publisher list was not saved.\n\n") + why);
  }
  closeTables();
  pubList_ = PubList();
}

void TMaterialsForm::setModeDisplay() {
  const bool book = mode_ == StockMode::kBook;
  const bool clothing = mode_ == StockMode::kClothing;
  // 'Item details' and 'Suppliers - details' belong to the item details of clothing mode.
  ItemDetailsButton_->setVisible(clothing);
  SuppDetailsButton_->setVisible(clothing);
  DescLabel_->setText(book ? QStringLiteral("Title :") : QStringLiteral("Description :"));
  if (book) {
    AuthorLabel_->setText(QStringLiteral("Author :"));
    PubLabel_->setText(QStringLiteral("Publisher :"));
    EdLabel_->setText(QStringLiteral("Edition : "));
    SrchDescLabel_->setText(QStringLiteral("Search by title ;"));
  } else if (clothing) {
    AuthorLabel_->setText(QStringLiteral("Size :"));
    PubLabel_->setText(QStringLiteral("Brand name :"));
    EdLabel_->setText(QStringLiteral("Colour :"));
    SrchDescLabel_->setText(QStringLiteral("Search by description :"));
  } else {
    SrchDescLabel_->setText(QStringLiteral("Search by description :"));
  }
  for (QWidget* w : std::initializer_list<QWidget*>{AuthorLabel_, AuthorEdit_, PubLabel_,
                                                    PubEditCB_, PubPickButton_, EdLabel_, EdEdit_})
    w->setVisible(book || clothing);
  if (book || clothing) {
    pubList_ = PubList::read(conn_.folder());
    loadPublishers();
  }
}

void TMaterialsForm::loadPublishers() {
  const auto filling = editState().filling();
  const QString shown = PubEditCB_->currentText();
  PubEditCB_->clear();
  PubEditCB_->addItems(pubList_.offered());
  PubEditCB_->setEditText(shown);
}

void TMaterialsForm::showStockValue(const StockValue& v) {
  TotalValueLabel_->setText(QStringLiteral("Total value:  ") +
                            common::formatFloat(u"0.00", v.value));
  TotalItemsLabel_->setText(QStringLiteral("Total items:  ") +
                            common::formatFloat(u"0.00", v.items));
}

// --- the item --------------------------------------------------------------------------------

void TMaterialsForm::showRecord() {
  const bool any = bTablesOpen_ && !list_->isEmpty();
  auto text = [&](const data::Field& f) { return any ? list_->item(f).toString() : QString(); };
  auto shown = [&](const data::Field& f, QStringView format) {
    return any ? common::formatFloat(format, list_->item(f).toDouble()) : QString();
  };
  BarCodeDupLabel_->clear();
  BarCodeEdit_->setText(text(Materials::BARCODE));
  DisburseCodeEdit_->setText(text(Materials::MATCODE));
  SuppliersCodeEdit_->setText(text(Materials::BUSCODE));
  LineCodeEdit_->setText(text(Materials::STKLINE));
  GroupEdit_->setText(text(Materials::STKGROUP));
  DisburseDescriptionEdit_->setText(text(Materials::MATDESC));
  SuppCodeEdit_->setText(text(Materials::SUPPCODE));
  QuantityEdit_->setText(shown(Materials::NOITEMS, u""));
  BuyPriceEdit_->setText(shown(Materials::MATBUY, u"0.00"));
  TradePriceEdit_->setText(shown(Materials::MATCOST, u"0.00"));
  RetailPriceEdit_->setText(shown(Materials::MATPRICE, u"0.00"));
  edDist_->setText(shown(Materials::RETURNED, u"0.00"));
  UnitsEdit_->setText(text(Materials::UNITS));
  StockItemEdit_->setText(shown(Materials::ITEMSTOCK, u""));
  CheckBox1_->setChecked(any && list_->item(Materials::MATACTIVE).toLongLong() == 0);
  CheckBox2_->setChecked(text(Materials::SUBGROUP) == kPackage);
  PackageItemsButton_->setEnabled(CheckBox2_->isChecked());
  AuthorSrchEdit_->setText(text(Materials::SRCHNAME));
  if (mode_ != StockMode::kPlain) {
    AuthorEdit_->setText(text(Materials::AUTHOR));
    EdEdit_->setText(text(Materials::EDITION));
    PubEditCB_->setEditText(text(Materials::PUBLISHER));
  }
}

void TMaterialsForm::clearRecord() {
  BarCodeDupLabel_->clear();
  for (QLineEdit* e :
       {BarCodeEdit_, DisburseCodeEdit_, LineCodeEdit_, GroupEdit_, DisburseDescriptionEdit_,
        SuppCodeEdit_, SuppliersCodeEdit_, UnitsEdit_, AuthorSrchEdit_})
    e->clear();
  QuantityEdit_->setText(kZeroCount);
  for (QLineEdit* e : {TradePriceEdit_, RetailPriceEdit_, BuyPriceEdit_, StockItemEdit_, edDist_})
    e->setText(kZeroMoney);
  CheckBox1_->setChecked(false);
  CheckBox2_->setChecked(false);
  if (mode_ != StockMode::kPlain) {
    AuthorEdit_->clear();
    EdEdit_->clear();
    PubEditCB_->setEditText(QString());
  }
}

bool TMaterialsForm::mayEdit() {
  if (list_->isEmpty()) {
    ui::refuse(this, QStringLiteral("There are no stock items to edit."));
    return false;
  }
  AddEdit_->setText(kZeroCount);
  return true;
}

QWidget* TMaterialsForm::firstField(ui::EditMode mode) {
  return mode == ui::EditMode::Adding ? static_cast<QWidget*>(BarCodeEdit_)
                                      : DisburseDescriptionEdit_;
}

void TMaterialsForm::controlsChanged(ui::EditMode mode) {
  const bool editing = mode == ui::EditMode::Editing;
  // Stock on hand is changed only through "New stock :" once the item is stored.
  QuantityEdit_->setEnabled(mode == ui::EditMode::Adding);
  AddLabel_->setVisible(editing && iAccess == 1);
  AddEdit_->setVisible(editing && iAccess == 1);
  if (!editing) AddEdit_->setText(kZeroCount);
  CheckBox1_->setEnabled(editing);
  // An item becomes a package only when added; its components are kept in the package window.
  CheckBox2_->setEnabled(mode == ui::EditMode::Adding);
  if (!bTablesOpen_) {
    for (auto a : {ui::RecordAction::New, ui::RecordAction::Edit, ui::RecordAction::Delete})
      buttons_->button(a)->setEnabled(false);
    for (QWidget* w :
         std::initializer_list<QWidget*>{SearchGroup_, StockGrid_, StockNavigator_, RecalcButton_})
      w->setEnabled(false);
  }
}

bool TMaterialsForm::saveRecord(bool adding) {
  if (adding && storedMatCode(DisburseCodeEdit_->text()).size() < kMinCodeLength) {
    ui::refuse(this, QStringLiteral("Stock code must be at least four characters!"));
    return false;
  }
  StockItemValues v;
  v.code = DisburseCodeEdit_->text();
  v.barCode = BarCodeEdit_->text();
  v.busCode = SuppliersCodeEdit_->text();
  v.description = DisburseDescriptionEdit_->text();
  v.line = LineCodeEdit_->text();
  v.group = GroupEdit_->text();
  v.suppCode = SuppCodeEdit_->text();
  v.units = UnitsEdit_->text();
  v.srchName = AuthorSrchEdit_->text();
  v.modeFields = mode_ != StockMode::kPlain;
  v.author = AuthorEdit_->text();
  v.publisher = PubEditCB_->currentText();
  v.edition = EdEdit_->text();
  v.package = adding && CheckBox2_->isChecked();
  // A box that is not a number stops the save without a message; the focus goes to it, its
  // text selected, so the user sees which one and can type over it.
  QLineEdit* const count = adding ? QuantityEdit_ : AddEdit_;
  const bool noNewStock = !adding && count->text().trimmed().isEmpty();
  for (QLineEdit* e :
       {count, BuyPriceEdit_, StockItemEdit_, TradePriceEdit_, RetailPriceEdit_, edDist_})
    if (!(e == count && noNewStock) && !number(e)) {
      e->setFocus();
      return false;
    }
  v.trade = *number(TradePriceEdit_);
  v.retail = *number(RetailPriceEdit_);
  v.buy = *number(BuyPriceEdit_);
  v.onOrder = *number(StockItemEdit_);
  v.distributor = *number(edDist_);
  const double counted = noNewStock ? 0 : *number(count);

  StockRefusal refusal;
  uint32_t recno = 0;
  if (adding) {
    const AddedItem added = addStockItem(conn_, iCoyCode, v, counted, QDate::currentDate());
    refusal = added.refusal;
    recno = added.recno;
  } else {
    const double newStock = counted;
    recno = list_->currentRecno();
    refusal = changeStockItem(conn_, iCoyCode, recno, v, newStock, CheckBox1_->isChecked());
  }
  switch (refusal) {
    case StockRefusal::kNone:
      break;
    case StockRefusal::kShortCode:
      ui::refuse(this, QStringLiteral("Stock code must be at least four characters!"));
      return false;
    case StockRefusal::kNoCode:
      ui::refuse(this, QStringLiteral("Code field required!"), ui::MessageKind::Warning);
      return false;
    case StockRefusal::kDuplicate:
      ui::refuse(this, QStringLiteral("Duplicate Stock code not permitted."));
      return false;
    default:
      ui::refuse(this, QStringLiteral("This item is no longer on file.  Cancel to see the list "
                                      "as it is now."));
      return false;
  }
  if (mode_ == StockMode::kBook && pubChanged_ && pubList_.add(PubEditCB_->currentText()))
    loadPublishers();
  pubChanged_ = false;
  list_->load(iCoyCode);  // the totals wait for 'Recalc totals'
  list_->showRecno(recno);
  if (v.package) newPackage_ = NewPackage{recno, storedMatCode(v.code), v.description};
  return true;
}

bool TMaterialsForm::deleteRecord() {
  if (list_->isEmpty()) return false;
  if (CheckBox2_->isChecked()) {
    ui::refuse(this, QStringLiteral("You cannot delete a package.  Remove its components first."));
    return false;
  }
  if (!ui::askYesNo(this, QStringLiteral("Confirm you want to delete this entry?"))) return false;
  const QString code = list_->item(Materials::MATCODE).toString();
  switch (deleteStockItem(conn_, iCoyCode, list_->currentRecno(), code)) {
    case StockRefusal::kIsPackage:
      ui::refuse(this,
                 QStringLiteral("You cannot delete a package.  Remove its components first."));
      return false;
    case StockRefusal::kHasDetails:
      ui::refuse(this,
                 QStringLiteral("Cannot delete.  This item has details.  Delete them first."));
      return false;
    case StockRefusal::kInUse:
      ui::warning(this, QStringLiteral("Cannot Delete!  Code %1 is in use.").arg(code));
      return false;
    default:
      break;  // deleted, or gone already: either way the list is read again
  }
  list_->load(iCoyCode);  // on the item after it, as it takes its place
  return true;
}

// --- look-ups while typing -------------------------------------------------------------------

void TMaterialsForm::lineChanged() {
  if (!bTablesOpen_) return;
  const QString code = LineCodeEdit_->text();
  if (code.isEmpty()) {
    LineDescLabel_->clear();
  } else if (StkCntrlTable_.seek(common::joinKey({code, QString::number(iCoyCode)}))) {
    lineFound_ = true;
    LineDescLabel_->setText(StkCntrlTable_.asString(StkLine::STKDESC));
  } else {
    LineDescLabel_->setText(QStringLiteral("Could not find this stock line."));
  }
}

void TMaterialsForm::stockLinesClicked() {
  TStockControlForm form(this);
  form.iCoyCode = iCoyCode;
  ui::showModal(form);
  if (!bTablesOpen_) return;
  // Lines and groups may have changed under the item shown.
  StkCntrlTable_.refresh();
  StckGrpTable_.refresh();
  lineChanged();
  groupChanged();
}

void TMaterialsForm::showImage() {
  if (list_->isEmpty()) return;  // no current item
  const QString code = DisburseCodeEdit_->text();
  showItemImage(this, conn_.folder(), code, common::joinKey({code, QString::number(iCoyCode)}));
}

void TMaterialsForm::itemDetails() {
  if (list_->isEmpty()) return;  // no current item
  if (CheckBox2_->isChecked()) {
    ui::refuse(this, QStringLiteral("You cannot add item details to a stock package. Select "
                                    "'Package items' instead."));
    return;
  }
  const uint32_t recno = list_->currentRecno();
  const QString code = list_->item(Materials::MATCODE).toString();
  TStockItemsForm w(this);
  w.iCoyCode = iCoyCode;
  w.sMatCode = code;
  w.sDesc = list_->item(Materials::MATDESC).toString();
  ui::showModal(w);
  try {
    storePieceTotal(conn_, iCoyCode, code, w.dNoOfItems, w.bHadPieces);
  } catch (const data::Error&) {
    ui::refuse(this, QStringLiteral("Save failed.  Try again."));
  }
  list_->load(iCoyCode);
  list_->showRecno(recno);
  buttons_->showRecord();
}

void TMaterialsForm::salesSettings() {
  if (list_->isEmpty()) return;  // no current item
  const uint32_t recno = list_->currentRecno();
  TSalesSettingsForm w(this, conn_);
  w.iCoyCode = iCoyCode;
  w.iRecNo = recno;
  w.sMatCode = list_->item(Materials::MATCODE).toString();
  w.sDescription = DisburseDescriptionEdit_->text();
  w.sBarCode = BarCodeEdit_->text();
  w.bUseScales = bUseScales;
  w.setWindowTitle(QStringLiteral("Sales settings for: ") + DisburseCodeEdit_->text() + u' ' +
                   DisburseDescriptionEdit_->text());
  ui::showModal(w);
  list_->load(iCoyCode);
  list_->showRecno(recno);
  buttons_->showRecord();
}

void TMaterialsForm::replenish() {
  if (list_->isEmpty()) {
    ui::refuse(this, QStringLiteral("Please create a stock item first."));
    return;
  }
  if (list_->item(Materials::MATACTIVE).toLongLong() != 1) {
    ui::refuse(this,
               QStringLiteral("This item has been discontinued.  Replenishment is disabled."));
    return;
  }
  const uint32_t recno = list_->currentRecno();
  TStockReplenishForm w(this, conn_);
  w.iCoyCode = iCoyCode;
  w.iRecNo = recno;
  w.sMatCode = list_->item(Materials::MATCODE).toString();
  w.setWindowTitle(QStringLiteral("Replenishment rules for : ") + DisburseDescriptionEdit_->text());
  ui::showModal(w);
  list_->load(iCoyCode);
  list_->showRecno(recno);
  buttons_->showRecord();
}

void TMaterialsForm::createComponents(uint32_t recno, const QString& code, const QString& desc) {
  TPackageItemsForm w(this);
  w.iCoyCode = iCoyCode;
  w.sMatCode = code;
  w.setWindowTitle(QStringLiteral("Maintain package: ") + desc);
  ui::showModal(w);
  // A package left without components is an ordinary item again.
  if (!w.bHasComponents) {
    try {
      unmarkPackage(conn_, iCoyCode, code);
    } catch (const data::Error&) {
      ui::refuse(this, QStringLiteral("Save failed.  Try again."));
    }
  }
  list_->load(iCoyCode);
  list_->showRecno(recno);
}

void TMaterialsForm::packageItems() {
  if (list_->isEmpty()) return;  // no current item
  if (list_->item(Materials::LINKCODE).toString().trimmed() == u"SC") {
    ui::refuse(this, QStringLiteral("Weighing items cannot be made into packages."));
    return;
  }
  createComponents(list_->currentRecno(), list_->item(Materials::MATCODE).toString(),
                   DisburseDescriptionEdit_->text());
  buttons_->showRecord();
}

void TMaterialsForm::longDescription() {
  if (list_->isEmpty()) return;  // no current item
  if (CheckBox1_->isChecked()) {
    ui::refuse(this, QStringLiteral("Item has been discontinued."));
    return;
  }
  TLongDescForm w(this);
  w.setWindowTitle(QStringLiteral("Long description for : ") + DisburseDescriptionEdit_->text());
  w.sStockCode = DisburseCodeEdit_->text();
  w.iCoyCode = iCoyCode;
  w.dataFolder = conn_.folder();
  ui::showModal(w);
}

void TMaterialsForm::listSelect() {
  // The flat list when no company has a line at all.
  data::Query lines(conn_);
  lines.setSql({QStringLiteral("SELECT CNTRLCODE FROM STKLINE LIMIT 1")});
  lines.open();
  std::unique_ptr<ItemPicker> picker;
  if (lines.isEmpty())
    picker = std::make_unique<TListMatCodesForm>(this);
  else
    picker = std::make_unique<TListDisCodesForm>(this);
  picker->iCoyCode = iCoyCode;
  picker->SelectButton->setEnabled(editState().browsing());
  ui::showModal(*picker);
  if (picker->bSelected) showItem(picker->CodeHolder);
}

void TMaterialsForm::pickLine() {
  TStockLineForm list(this);
  list.iCoyCode = iCoyCode;
  list.SelectButton->setEnabled(!editState().browsing());
  if (ui::showModal(list) == QDialog::Accepted) LineCodeEdit_->setText(list.sCodeHolder);
}

void TMaterialsForm::pickGroup() {
  TStockGroupListForm list(this);
  list.iCoyCode = iCoyCode;
  list.sLineCode = LineCodeEdit_->text();
  list.SelectButton->setEnabled(!editState().browsing());
  if (ui::showModal(list) == QDialog::Accepted) GroupEdit_->setText(list.sCodeHolder);
}

void TMaterialsForm::groupChanged() {
  if (!bTablesOpen_) return;
  const QString code = GroupEdit_->text();
  // Among the groups of the line last found.
  if (code.isEmpty())
    GroupDescLabel_->clear();
  else if (lineFound_ && StckGrpTable_.locate(StckGrp::STKGRP, code))
    GroupDescLabel_->setText(StckGrpTable_.asString(StckGrp::GRPDESC));
  else
    GroupDescLabel_->setText(QStringLiteral("Could not find this stock group."));
}

void TMaterialsForm::supplierChanged() {
  if (!bTablesOpen_) return;
  const QString code = SuppCodeEdit_->text();
  if (code.isEmpty())
    SuppNameLabel_->clear();
  else if (CBSuppTable_.locate(CBSupp::SUPPCODE, code))
    SuppNameLabel_->setText(CBSuppTable_.asString(CBSupp::BUSNAME));
  else
    SuppNameLabel_->setText(QStringLiteral("Supplier code not found."));
}

void TMaterialsForm::barCodeChanged() {
  if (!editState().adding() || editState().isFilling()) return;
  // A warning only: the save does not test bar codes.
  BarCodeDupLabel_->setText(barCodeInUse(conn_, iCoyCode, BarCodeEdit_->text())
                                ? QStringLiteral("This is a duplicated bar code.")
                                : QString());
}

void TMaterialsForm::copyBarCode() {
  if (BarCodeEdit_->text().isEmpty())
    ui::showMessage(this, QStringLiteral("No bar code entered.  Nothing to copy."));
  else
    DisburseCodeEdit_->setText(BarCodeEdit_->text());
}

// --- searches --------------------------------------------------------------------------------

uint32_t TMaterialsForm::searchFirst(const QString& field, const QString& text) {
  // The first hit in stored order is all a search shows.
  const std::vector<uint32_t> hit = selectItems(conn_, {.coyCode = iCoyCode,
                                                        .likeField = field,
                                                        .likePattern = u'%' + text + u'%',
                                                        .firstOnly = true});
  return hit.empty() ? 0 : hit.front();
}

void TMaterialsForm::showItem(const QString& matCode) {
  const std::vector<uint32_t> hit =
      selectItems(conn_, {.coyCode = iCoyCode, .code = matCode, .firstOnly = true});
  if (!hit.empty()) list_->showRecno(hit.front());
}

bool TMaterialsForm::findMatCode(const QString& code) {
  uint32_t recno = searchFirst(Materials::MATCODE, code);
  if (!recno) recno = searchFirst(Materials::BARCODE, code);
  if (!recno) return false;
  return list_->showRecno(recno);
}

void TMaterialsForm::searchCode() {
  // SQL folds the letters a to z itself, so a try that differs from an earlier one only in them
  // finds nothing new; the others help with letters it does not fold.
  auto folded = [](QString s) {
    for (QChar& c : s)
      if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
    return s;
  };
  const QString typed = SrchCodeEdit_->text();
  QStringList tried;
  for (const QString& code : {typed.trimmed().toUpper(), typed.toLower(), typed}) {
    if (tried.contains(folded(code))) continue;
    tried << folded(code);
    if (findMatCode(code)) return;
  }
}

void TMaterialsForm::searchAsTyped(const QString& field, const QString& text) {
  if (!bTablesOpen_ || !editState().browsing() || text.trimmed().isEmpty()) return;
  if (const uint32_t recno = searchFirst(field, text.trimmed())) list_->showRecno(recno);
}

}  // namespace stock
