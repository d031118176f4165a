// The stock management window's widgets and the windows its buttons open.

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
#include "labels/CBBCodes.h"
#include "labels/Choosers.h"
#include "labels/LabelQueueRules.h"
#include "labels/MatLabs.h"
#include "orders/KNClientOrder.h"
#include "orders/StkOrder.h"
#include "pricelists/MatUpdate.h"
#include "pricelists/PLLoad.h"
#include "pricelists/VRPBMan.h"
#include "pricelists/VRPBNew.h"
#include "report/preview.h"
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
#include "stock/QNVMat.h"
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
#include "suppliers/CBAESup.h"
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

// Boxes are 22 high, so a step of 27 leaves 5 pixels between rows. Captions start at x 10 and are
// at most 148 wide where a box follows at kEditX, ending at 158, just short of the box column at
// 160.
constexpr int kRowStep = 27;
constexpr int kEditX = 160;

// Rows count from 0 and the first starts 22 down, below the group's title. Row 15, for instance,
// gives 22 + 15 * 27 = 427, so the check boxes placed 4 lower end at 453, inside a group 490 high.
int rowY(int row) { return 22 + row * kRowStep; }

// A name is passed for the labels kept in a member, so they can be found by it; fixed captions go
// without one. The default width suits the left column, and captions beside a second box pass 80
// instead.
QLabel* caption(QWidget* parent, const QString& text, int x, int row, int w = 148,
                const char* name = nullptr) {
  return ui::makeLabel(parent, text, {x, rowY(row), w, 22}, name);
}

// The box shares its row's y with the caption, so the same row number lines the two up. For a
// field that is not of type C the length passed is 0, because its width is not used as a text
// limit here.
QLineEdit* edit(QWidget* parent, const char* name, const data::Field& field, int x, int row,
                int w) {
  // A C field bounds its box, so a save never meets a text the row cannot hold.
  return ui::makeEdit(parent, name, {x, rowY(row), w, 22}, field.type == 'C' ? field.width : 0);
}

// A button made disabled: opens() below enables it with the window it opens ('Package items' is
// enabled by the item shown).
QPushButton* later(QWidget* parent, const char* name, const QString& text, const QRect& r) {
  QPushButton* b = ui::makeButton(parent, name, text, r);
  // The name given here is the one opens() looks for, so the two strings must match exactly.
  b->setEnabled(false);
  return b;
}

// A button of `parent` whose window has come: enabled, opening it.
template <class F>
void opens(QWidget* parent, const char* name, QWidget* context, F show) {
  // The button must already exist under this parent with this very name, since the result is used
  // without a test. That is why each opens() call comes after the loop or column that makes its
  // button. findChild also looks below direct children, so passing the group or bar is enough.
  auto* b = parent->findChild<QPushButton*>(QString::fromLatin1(name));
  b->setEnabled(true);
  ui::onClicked(b, context, std::move(show));
}

// A column of such buttons in a group, one under the other.
void laterColumn(QGroupBox* group, std::initializer_list<std::pair<const char*, const char*>> bs) {
  // Buttons are 26 high on a step of 30 and take their width from the group, so the group's
  // geometry must be set first. Five of them start at 22 and end at 142 + 26 = 168, which fits a
  // group 174 high; a sixth would need a taller group.
  int y = 22;
  for (const auto& [name, text] : bs) {
    later(group, name, QString::fromLatin1(text), {10, y, group->width() - 20, 26});
    y += 30;
  }
}

}  // namespace

// Meant to run once per window. Widgets are made first, then registered for editing, then
// connected, because later steps use the pointers set by earlier ones: the groups must exist
// before browseControls, and buttons_ and list_ before their signals are connected.
void TMaterialsForm::buildLayout() {
  setGeometryRecord(QStringLiteral("MaterialsForm"));
  resize(1210, 640);

  TopBar_ = new QWidget(this);
  TopBar_->setObjectName(QStringLiteral("TopBar"));
  TopBar_->setGeometry(8, 6, 760, 30);
  // x runs on through the two fixed buttons into the loop. Six buttons at a step of 124 start at 0
  // to 620 and the last ends at 740, inside the bar's 760.
  int x = 0;
  StockLinesButton_ =
      ui::makeButton(TopBar_, "StockLinesButton", QStringLiteral("Stock Lines"), {x, 2, 120, 26});
  x += 124;
  StockControlButton_ = ui::makeButton(TopBar_, "StockControlButton",
                                       QStringLiteral("Stock control"), {x, 2, 120, 26});
  x += 124;
  // Only the first entry spells out std::pair: the list's element type is deduced from it, and the
  // braces after it are converted to that type. Removing or reordering the first entry means
  // moving the std::pair too.
  for (const auto& [name, text] : {std::pair{"SuppliersButton", "Suppliers"},
                                   {"ClientOrdersButton", "Client orders"},
                                   {"SupplierOrdersButton", "Supplier orders"},
                                   {"StockTakeButton", "Stock take"}}) {
    later(TopBar_, name, QString::fromLatin1(text), {x, 2, 120, 26});
    x += 124;
  }

  // The window is a local object: its fields are filled before showModal, and what follows
  // showModal runs once it has closed. Anything refreshed there therefore sees the changes made in
  // it.
  opens(TopBar_, "SuppliersButton", this, [this] {
    suppliers::TAddEditSuppForm w(this);
    w.iCoyCode = iCoyCode;
    w.sSuppCoy.clear();
    ui::showModal(w);
    supplierChanged();  // the supplier shown may have been added, renamed or deleted
  });
  opens(TopBar_, "StockTakeButton", this, [this] {
    TStockTakeForm w(this);
    w.iCoyCode = iCoyCode;
    ui::showModal(w);
    reloadItems();  // the counts may have changed any item's quantity in stock
  });
  opens(TopBar_, "ClientOrdersButton", this, [this] {
    orders::TClientOrderForm w(this);
    w.iCoyCode = iCoyCode;
    w.sCliCode.clear();
    w.BitBtn7()->setEnabled(false);  // this window is already open below
    ui::showModal(w);
    reloadItems();  // providing goods moves the quantities in stock and on order
  });
  opens(TopBar_, "SupplierOrdersButton", this, [this] {
    orders::TStockOrderForm w(this);
    w.iCoyCode = iCoyCode;
    w.InventoryBtn()->setEnabled(false);  // this window is already open below
    ui::showModal(w);
    reloadItems();  // orders move the quantities in stock and on order
  });

  MaintainGroup_ =
      ui::makeGroup(this, "MaintainGroup", QStringLiteral("Maintain Stock"), {8, 42, 530, 490});
  QGroupBox* g = MaintainGroup_;
  caption(g, QStringLiteral("Bar Code :"), 10, 0);
  // Each box is made from the Materials field it stands for, so its length limit follows the table
  // definition. The column names do not always resemble the captions, so check the field given
  // here before relying on a member's name.
  BarCodeEdit_ = edit(g, "BarCodeEdit", Materials::BARCODE, kEditX, 0, 150);
  // Beside the box rather than in a box of its own, which would take the keys typed next.
  BarCodeDupLabel_ = caption(g, QString(), 316, 0, 208, "BarCodeDupLabel");
  BarCodeDupLabel_->setStyleSheet(QStringLiteral("color: red"));
  caption(g, QStringLiteral("Code/PLU :"), 10, 1);
  DisburseCodeEdit_ = edit(g, "DisburseCodeEdit", Materials::MATCODE, kEditX, 1, 180);
  // Lookup buttons stand 4 pixels after their box: this box ends at 160 + 180 = 340 and the button
  // starts at 344. Widening a box means moving its button and any label beyond it.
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
  SuppPickButton_ = ui::makeLookupButton(g, "SuppPickButton", {294, rowY(6), 26, 22});
  SuppPickButton_->setText(QStringLiteral("..."));
  SuppNameLabel_ = caption(g, QString(), 326, 6, 200, "SuppNameLabel");

  caption(g, QStringLiteral("In stock :"), 10, 7);
  // The quantity in stock is tied to NOITEMS, while ITEMSTOCK, despite its name, belongs to the
  // 'On Order' box below.
  QuantityEdit_ = edit(g, "QuantityEdit", Materials::NOITEMS, kEditX, 7, 90);
  AddLabel_ = caption(g, QStringLiteral("New stock :"), 272, 7, 80, "AddLabel");
  // Made directly rather than through edit(), as this box is tied to no Materials column and so
  // has no field width to take.
  AddEdit_ = ui::makeEdit(g, "AddEdit", {355, rowY(7), 90, 22});
  caption(g, QStringLiteral("Buy Price :"), 10, 8);
  BuyPriceEdit_ = edit(g, "BuyPriceEdit", Materials::MATBUY, kEditX, 8, 90);
  caption(g, QStringLiteral("On Order :"), 272, 8, 80);
  StockItemEdit_ = edit(g, "StockItemEdit", Materials::ITEMSTOCK, 355, 8, 90);
  caption(g, QStringLiteral("Trade : "), 10, 9);
  // Trade is tied to MATCOST, retail to MATPRICE and the buy price to MATBUY, so MATCOST is not
  // what the shop paid.
  TradePriceEdit_ = edit(g, "TradePriceEdit", Materials::MATCOST, kEditX, 9, 90);
  caption(g, QStringLiteral("Retail :"), 272, 9, 80);
  RetailPriceEdit_ = edit(g, "RetailPriceEdit", Materials::MATPRICE, 355, 9, 90);
  caption(g, QStringLiteral("Distributor price :"), 10, 10);
  // The distributor price is tied to the RETURNED column, whose name says nothing of a price.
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
  // This must come before lineEdit() is used below, because a combo box that is not editable has
  // no line edit and returns null.
  PubEditCB_->setEditable(true);
  // Without this, pressing Enter on a publisher typed by hand would add it to the drop-down list,
  // which is Qt's default for an editable box.
  PubEditCB_->setInsertPolicy(QComboBox::NoInsert);
  PubEditCB_->setGeometry(kEditX, rowY(13), 330, 22);
  PubEditCB_->lineEdit()->setMaxLength(Materials::PUBLISHER.width);
  PubPickButton_ = ui::makeLookupButton(g, "PubPickButton", {494, rowY(13), 26, 22});
  PubPickButton_->setText(QStringLiteral("..."));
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
    // name is a plain char pointer, so comparing it with == would compare addresses; the
    // string_view compares the text.
    const bool image = std::string_view(name) == "ImageButton";
    // Image alone is made enabled and connected in the loop; the others start disabled. The empty
    // rectangles do no harm because the row's layout sets each button's place and size.
    QPushButton* b = image ? ui::makeButton(ItemBar_, name, QString::fromLatin1(text), {})
                           : later(ItemBar_, name, QString::fromLatin1(text), {});
    if (image) ui::onClicked(b, this, [this] { showImage(); });
    itemRow->addWidget(b);
    // Keeps the first button made, which is 'Item details' only while that entry heads the list
    // and the member is still null when the loop starts.
    if (!ItemDetailsButton_) ItemDetailsButton_ = b;
  }
  opens(ItemBar_, "ItemDetailsButton", this, [this] { itemDetails(); });
  opens(ItemBar_, "LongDescButton", this, [this] { longDescription(); });
  PackageItemsButton_ = ItemBar_->findChild<QPushButton*>(QStringLiteral("PackageItemsButton"));
  // Connected here rather than through opens(), which would also enable the button whatever item
  // is shown.
  ui::onClicked(PackageItemsButton_, this, [this] { packageItems(); });

  // Buttons start at 8 with a step of 89, so the sixth starts at 8 + 5 * 89 = 453 and ends at 537,
  // in line with the right edge of the group above at 538.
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
  // A code is limited to the width of the column it is matched with, while the two text searches
  // below take any length. This search waits for the Find button; the other two run on each change
  // of their text.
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
    // The position in the array matters: entry 0 is made enabled and opens the list, and entry 6
    // is kept as SuppDetailsButton_. Insert or move an entry and both tests on i must follow.
    for (const auto& [name, text] : lists) {
      // Three buttons to a row, filled left to right. Entry 4 has column 4 % 3 = 1 and row 4 / 3 =
      // 1, so it stands at x 160, y 52; entry 6 begins the third row at y 82 and ends at 108,
      // inside the group's 114.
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
    // The mode is read when the button is clicked, not when the layout is built, so the report
    // follows whatever mode the window has by then.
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
    // The code comes from the box on screen, not from the list's current row.
    w.sMatCode = DisburseCodeEdit_->text();
    w.iCoyCode = iCoyCode;
    ui::showModal(w);
  });
  opens(ListsGroup_, "PackagesButton", this, [this] {
    TPackagesListForm w(this);
    w.iCoyCode = iCoyCode;
    ui::showModal(w);
    // An empty code means nothing was chosen there, and the item on screen stays as it was. The
    // code can still be read after closing because the window object lives until the end of this
    // function.
    if (!w.sCode.isEmpty()) showItem(w.sCode);
  });
  opens(ListsGroup_, "NoBuyPriceButton", this, [this] {
    TNoBuyPriceForm w(this);
    w.iCoyCode = iCoyCode;
    ui::showModal(w);
    if (!w.sCode.isEmpty()) showItem(w.sCode);
  });
  // Must run before browseControls and the loop over LabelsGroup_ below, which use the groups it
  // makes.
  buildSideGroups();

  entryFields({MaintainGroup_});
  // These two also lie inside MaintainGroup_, so they are registered both as part of the entry
  // group and as key fields.
  keyFields({DisburseCodeEdit_, CopyBarCodeButton_});
  browseControls({TopBar_, ItemBar_, SearchGroup_, ListsGroup_, SalesGroup_, UtilitiesGroup_,
                  StockGrid_, StockNavigator_, RecalcButton_});
  // Not the labels' check box: a new item may be saved with it ticked.
  for (QPushButton* b : LabelsGroup_->findChildren<QPushButton*>()) browseControls({b});
  buttons_->setEditor(this);
  // A new package's components are made once the item is saved and the window browses again.
  connect(buttons_, &ui::RecordButtons::saved, this, [this] {
    ui::guard(this, [this] {
      if (!newPackage_) return;
      // The pending package is taken out and the member emptied before any component is made, so a
      // failure or another save cannot create the same components twice. The test above guarantees
      // there is a value to take.
      const NewPackage p = *std::exchange(newPackage_, std::nullopt);
      createComponents(p.recno, p.code, p.description);
      buttons_->showRecord();
    });
  });
  // Qt calls slots in the order they were connected, so a new package gets its components before
  // the label count is asked for. The code is likewise taken out first, so one save asks only
  // once.
  connect(buttons_, &ui::RecordButtons::saved, this, [this] {
    ui::guard(this, [this] {
      if (const std::optional<QString> code = std::exchange(labelsAfterSave_, std::nullopt))
        askLabelCount(*code, QStringLiteral("Setting barcodes to print for : "));
    });
  });
  setCancelButton(buttons_->button(ui::RecordAction::Cancel));
  list_ = new StockList(conn_, this);
  connect(list_, &ui::GridSource::currentRowChanged, this, [this] {
    // Row changes during an add or edit are ignored; showing the new row then would write over
    // what the user has typed.
    if (editState().browsing()) ui::guard(this, [this] { buttons_->showRecord(); });
  });

  // The order follows the rows from top to bottom and left to right within a row, so New stock
  // comes between In stock and Buy Price. The lookup buttons are left out of the chain.
  ui::chainTabOrder({BarCodeEdit_,     DisburseCodeEdit_, SuppliersCodeEdit_,
                     LineCodeEdit_,    GroupEdit_,        DisburseDescriptionEdit_,
                     SuppCodeEdit_,    QuantityEdit_,     AddEdit_,
                     BuyPriceEdit_,    StockItemEdit_,    TradePriceEdit_,
                     RetailPriceEdit_, edDist_,           UnitsEdit_,
                     AuthorSrchEdit_,  AuthorEdit_,       PubEditCB_,
                     EdEdit_,          CheckBox1_,        CheckBox2_});
  // textChanged also fires when code sets the text, so the descriptions beside these boxes follow
  // a picked value or a newly shown item as well as typing.
  ui::on(LineCodeEdit_, &QLineEdit::textChanged, this, [this] { lineChanged(); });
  ui::on(GroupEdit_, &QLineEdit::textChanged, this, [this] { groupChanged(); });
  ui::on(SuppCodeEdit_, &QLineEdit::textChanged, this, [this] { supplierChanged(); });
  ui::on(BarCodeEdit_, &QLineEdit::textChanged, this, [this] { barCodeChanged(); });
  // The code is put into its stored form when the user leaves the box or presses Enter, since
  // rewriting it at each key would disturb typing. setText does not raise editingFinished, so this
  // cannot call itself.
  ui::on(DisburseCodeEdit_, &QLineEdit::editingFinished, this,
         [this] { DisburseCodeEdit_->setText(storedMatCode(DisburseCodeEdit_->text())); });
  ui::on(PubEditCB_, &QComboBox::editTextChanged, this, [this] {
    // Filling the box from a record also changes its text, so only a change made while adding or
    // editing, and not during filling, counts as the user's.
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
  ui::onClicked(SuppPickButton_, this, [this] { pickSupplier(); });
  ui::onClicked(PubPickButton_, this, [this] { pickPublisher(); });
  ui::onClicked(find, this, [this] { searchCode(); });
  ui::on(SrchDescEdit_, &QLineEdit::textChanged, this,
         [this](const QString& t) { searchAsTyped(Materials::MATDESC, t); });
  ui::on(SrchAltEdit_, &QLineEdit::textChanged, this,
         [this](const QString& t) { searchAsTyped(Materials::SRCHNAME, t); });
  ui::onClicked(RecalcButton_, this, [this] { showStockValue(readStockValue(conn_, iCoyCode)); });
  // Comes last, when the widgets built above and in buildSideGroups all exist.
  ui::installFocusHighlight(*this);
}

// The three groups form one column at x 1018 with 6 pixels between them: Sales ends at 216, Labels
// runs from 222 to 396 and Utilities from 402 to 546. Making one taller means moving those below
// it.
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
    // Two conditions must hold: the list was closed by accepting it, and it left a code.
    // Cancelling keeps the current item even if a code had been set.
    if (ui::showModal(w) == QDialog::Accepted && !w.CodeHolder.isEmpty()) showItem(w.CodeHolder);
  });
  opens(SalesGroup_, "UpdatePricesButton", this, [this] {
    TUpdatePricesForm w(this, conn_);
    w.iCoyCode = iCoyCode;
    ui::showModal(w);
    reloadItems();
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
  LabelsCheckBox_ = ui::makeCheckBox(LabelsGroup_, "LabelsCheckBox",
                                     QStringLiteral("Set up price labels (A4)"), {10, 22, 170, 26});
  // clicked is raised by the user's click but not by setChecked, so askLabelCount can clear the
  // tick without coming back here. During an add or edit the tick simply stays, as the item may
  // not be saved yet.
  ui::on(LabelsCheckBox_, &QCheckBox::clicked, this, [this](bool on) {
    if (!on || !editState().browsing()) return;
    const QString bar = BarCodeEdit_->text();
    // The bar code is preferred and the item code stands in when there is none, so an item without
    // a bar code can still have labels.
    askLabelCount(bar.isEmpty() ? DisburseCodeEdit_->text() : bar,
                  QStringLiteral("Setting labels to print for : "));
  });
  // The buttons begin at 52, below the check box that ends at 48, and the last ends at 142 + 26 =
  // 168 in a group 174 high.
  int y = 52;
  for (const auto& [name, text] : {std::pair{"A4SheetButton", "A4 sheet"},
                                   {"BarPricesButton", "Bar codes (prices)"},
                                   {"BarNoPricesButton", "Bar codes (no prices)"},
                                   {"NoBarCodeButton", "No bar code"}}) {
    later(LabelsGroup_, name, QString::fromLatin1(text), {10, y, 164, 26});
    y += 30;
  }
  opens(LabelsGroup_, "NoBarCodeButton", this, [this] {
    labels::TMatChangePrinterForm w(this);
    w.iCoyCode = iCoyCode;
    // With no items there is no current row to read, so the window opens with its own initial
    // code. The code is taken from the list's row rather than the edit box; the two bar code
    // windows below do the same.
    if (!list_->isEmpty()) w.sMatCode = list_->item(Materials::MATCODE).toString();
    ui::showModal(w);
  });
  opens(LabelsGroup_, "BarPricesButton", this, [this] {
    labels::TMatBarChangePrinterForm w(this);
    w.iCoyCode = iCoyCode;
    if (!list_->isEmpty()) w.sMatCode = list_->item(Materials::MATCODE).toString();
    ui::showModal(w);
  });
  opens(LabelsGroup_, "BarNoPricesButton", this, [this] {
    labels::TMatBarNPChangePrinterForm w(this);
    w.iCoyCode = iCoyCode;
    if (!list_->isEmpty()) w.sMatCode = list_->item(Materials::MATCODE).toString();
    ui::showModal(w);
  });
  opens(LabelsGroup_, "A4SheetButton", this, [this] { printA4Sheet(); });
  UtilitiesGroup_ =
      ui::makeGroup(this, "UtilitiesGroup", QStringLiteral("Utilities"), {1018, 402, 184, 144});
  laterColumn(UtilitiesGroup_, {{"LoadFileButton", "Load from file"},
                                {"UpdateFileButton", "Update from file"},
                                {"ExportButton", "Export"},
                                {"VolumeButton", "Volume discounts"}});
  opens(UtilitiesGroup_, "LoadFileButton", this, [this] {
    // Checked at each click, so loading is refused as soon as the first item exists, including one
    // added by hand since this window opened.
    if (hasItems()) {
      ui::refuse(this, QStringLiteral("You may not load from a text file.  There are already stock "
                                      "items.  Use 'Update from file' to update."));
      return;
    }
    pricelists::TLoadpricesForm w(this);
    w.iCoyCode = iCoyCode;
    w.bFrmCash = bfrmCash;
    ui::showModal(w);
    reloadItems();
    // A load can change both the items and their worth, so the list is read again and then the
    // totals; reloading alone is not relied on for the totals.
    showStockValue(readStockValue(conn_, iCoyCode));
  });
  opens(UtilitiesGroup_, "UpdateFileButton", this, [this] {
    pricelists::TMaterialsPriceUpdateForm w(this);
    w.iCoyCode = iCoyCode;
    w.bFrmCash = bfrmCash;
    ui::showModal(w);
    reloadItems();
    showStockValue(readStockValue(conn_, iCoyCode));
  });
  opens(UtilitiesGroup_, "ExportButton", this, [this] {
    TInventoryForm w(this);
    w.iCoyCode = iCoyCode;
    ui::showModal(w);
  });
  opens(UtilitiesGroup_, "VolumeButton", this, [this] { volumeDiscounts(); });
}

// The item on screen's price breaks: new ones when its company has no row for it.
void TMaterialsForm::volumeDiscounts() {
  if (list_->isEmpty()) return;
  // The trimmed code is used for the search, the new row and the title alike, so stray blanks in
  // the box cannot make an existing row look absent.
  const QString code = DisburseCodeEdit_->text().trimmed();
  const QString caption = code + QStringLiteral(" : ") + DisburseDescriptionEdit_->text();
  // A result of 0 means no row was found; that branch returns, so one click opens either the new
  // or the maintenance window, not both.
  if (findPriceBreakRow(conn_, iCoyCode, code) == 0) {
    pricelists::TNewPriceBreaksForm w(this);
    w.iCoyCode = iCoyCode;
    w.sMatCode = code;
    // The retail price is read from the screen text; text that is not a number gives 0 rather than
    // stopping the window from opening.
    w.dRRP = common::readNumber(RetailPriceEdit_->text()).value_or(0);
    w.setWindowTitle(QStringLiteral("Creating new price breaks for:  ") + caption);
    ui::showModal(w);
    return;
  }
  pricelists::TPriceBreaksForm w(this);
  w.iCoyCode = iCoyCode;
  w.sMatCode = code;
  w.setWindowTitle(QStringLiteral("Maintaining price breaks/volume discounts for:") + caption);
  ui::showModal(w);
}

// Serves both the tick box and the question after a save; the prefix only changes the title. An
// empty code opens no window, yet the tick is cleared in either case, so the box is ready for the
// next item.
void TMaterialsForm::askLabelCount(const QString& code, const QString& prefix) {
  if (!code.isEmpty()) {
    labels::TBarCodesForm w(this);
    w.iCoyCode = iCoyCode;
    w.sBarCode = code;
    w.setWindowTitle(prefix + code);
    ui::showModal(w);
  }
  LabelsCheckBox_->setChecked(false);
}

// The queue loses only what went to the printer or a PDF file: a preview closed without either
// keeps it, and rows queued while the preview was open stay for the next sheet.
void TMaterialsForm::printA4Sheet() {
  if (labels::queuedCount(conn_, iCoyCode) == 0) {
    ui::information(this, QStringLiteral("No labels are waiting to print. Tick 'Set up price labels "
                                         "(A4)' on an item to put its labels on the sheet."));
    return;
  }
  // Held by pointer, not as a local like the other windows, because ownership passes to the
  // preview, which can stay open after this function returns. sheet must not be used after the
  // move below.
  auto sheet = std::make_unique<labels::TMaterialsLabelForm>();
  sheet->iCoyCode = iCoyCode;
  // The sheet's record of what it printed outlives the sheet, which the preview may free first.
  const std::shared_ptr<const std::vector<uint32_t>> printed = sheet->printedRows();
  const int coy = iCoyCode;
  // Captures only the shared record and a copy of the company code, so it needs neither the sheet
  // nor this window's members. The rows are read when it runs, not when it is made.
  const auto takeOut = [printed, coy] {
    data::Connection conn;  // this window may have closed its own meanwhile
    conn.connect();
    labels::removeQueued(conn, coy, *printed);
  };
  report::showPreview(std::move(sheet), this, [this, takeOut](report::PreviewWindow& preview) {
    ui::on(&preview, &report::PreviewWindow::printed, this, takeOut);
    ui::on(&preview, &report::PreviewWindow::exported, this,
           [takeOut](report::ExportFormat format, const QString&) {
             // Exporting to any other format leaves the labels queued, so they appear on the next
             // sheet too.
             if (format == report::ExportFormat::Pdf) takeOut();
           });
  });
}

}  // namespace stock
