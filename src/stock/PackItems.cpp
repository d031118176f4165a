/*
 * Edits the components of one stock package: a grid of stored lines above, the fields of one line
 * below. The mode (browsing, adding or editing) decides which controls work and whether row
 * changes refill the fields, so it is set before setControls() and the field-filling methods are
 * called. A code found by getStockItem() sets the unit prices, from which the line prices are
 * worked out as the units change. Saving and deleting go through the package rules and then read
 * the list again with getPackageItems().
 */
#include "stock/PackItems.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "common/format.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "data/error.h"
#include "data/tables/StkItems.h"
#include "stock/DisList.h"
#include "stock/ItemDetailRules.h"
#include "ui/banded_grid.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace stock {

namespace StkItems = data::tables::StkItems;

namespace {
const QString kRecno = QStringLiteral("RECNO");
QString money(double v) { return common::formatFloat(u"0.00", v); }
}  // namespace

TPackageItemsForm::TPackageItemsForm(QWidget* owner) : ui::Window(owner) {
  setObjectName(QStringLiteral("PackageItemsForm"));
  setGeometryRecord(QStringLiteral("PackageItemsForm"));
  resize(620, 420);
  PackageGrid_ = new ui::BandedGrid(this);
  PackageGrid_->setObjectName(QStringLiteral("PackageGrid"));
  PackageGrid_->setGeometry(8, 8, 604, 180);
  PackageNavigator_ = new ui::Navigator(this);
  PackageNavigator_->setObjectName(QStringLiteral("PackageNavigator"));
  PackageNavigator_->setGeometry(8, 194, 120, 26);

  ComponentGroup_ = ui::makeGroup(this, "ComponentGroup", QStringLiteral("Package component"),
                                  {8, 226, 500, 180});
  QGroupBox* g = ComponentGroup_;
  // Rows are 30 apart: row 0 starts at 22 and row 4 at 142, ending at 164 within the group's
  // height of 180.
  auto row = [](int i) { return 22 + i * 30; };
  ui::makeLabel(g, QStringLiteral("Code : "), {10, row(0), 130, 22});
  CodeEdit_ = ui::makeEdit(g, "CodeEdit", {144, row(0), 180, 22}, StkItems::ITEMCODE.width);
  CodePickButton_ = ui::makeLookupButton(g, "CodePickButton", {328, row(0), 26, 22});
  CodePickButton_->setText(QStringLiteral("..."));
  ui::makeLabel(g, QStringLiteral("Description :"), {10, row(1), 130, 22});
  DescEdit_ = ui::makeEdit(g, "DescEdit", {144, row(1), 346, 22}, StkItems::ITEMDESC.width);
  ui::makeLabel(g, QStringLiteral("Number of units :"), {10, row(2), 130, 22});
  NoItemsEdit_ = ui::makeEdit(g, "NoItemsEdit", {144, row(2), 80, 22});
  ui::makeLabel(g, QStringLiteral("Retail price:"), {10, row(3), 130, 22});
  SaleEdit_ = ui::makeEdit(g, "SaleEdit", {144, row(3), 100, 22});
  ui::makeLabel(g, QStringLiteral("Trade price:"), {10, row(4), 130, 22});
  TradeEdit_ = ui::makeEdit(g, "TradeEdit", {144, row(4), 100, 22});

  int y = 226;
  // Stacks the buttons downwards by moving y on after each one, so the order of the calls below is
  // the order on screen, from 226 to 376.
  auto button = [&](const char* name, const char* text) {
    QPushButton* b = ui::makeButton(this, name, QString::fromLatin1(text), {516, y, 96, 26});
    y += 30;
    return b;
  };
  AddButton_ = button("AddButton", "Add to package");
  EditButton_ = button("EditButton", "Edit");
  SaveButton_ = button("SaveButton", "Save");
  CancelButton_ = button("CancelButton", "Cancel ");
  DeleteButton_ = button("DeleteButton", "Delete");
  ExitButton_ = button("ExitButton", "Exit");
  setExitButton(ExitButton_);
  setCancelButton(CancelButton_);

  source_ = new ui::QuerySource(PackageQu_, this);
  connect(source_, &ui::GridSource::currentRowChanged, this, [this] {
    // While adding or editing, the fields hold what the user typed, and a row change must not
    // overwrite it.
    if (mode_ == Mode::kBrowsing) ui::guard(this, [this] { displayFields(); });
  });
  ui::onClicked(AddButton_, this, [this] { addClicked(); });
  ui::onClicked(EditButton_, this, [this] { editClicked(); });
  ui::onClicked(SaveButton_, this, [this] { saveClicked(); });
  ui::onClicked(CancelButton_, this, [this] {
    // The mode changes first because setControls() reads it, and because the code look-up set off
    // by displayFields() would fill in fresh prices if it still said adding.
    mode_ = Mode::kBrowsing;
    setControls();
    displayFields();
  });
  ui::onClicked(DeleteButton_, this, [this] { deleteClicked(); });
  ui::onClicked(ExitButton_, this, [this] { reject(); });
  ui::onClicked(CodePickButton_, this, [this] { pickCode(); });
  ui::on(CodeEdit_, &QLineEdit::textChanged, this, [this] { codeChanged(); });
  ui::on(NoItemsEdit_, &QLineEdit::textChanged, this, [this] { unitsChanged(); });
  ui::chainTabOrder({CodeEdit_, DescEdit_, NoItemsEdit_, SaleEdit_, TradeEdit_});
  ui::installFocusHighlight(*this);
}

// The grid and navigator outlive the query, which is a member, so they are detached from it here.
TPackageItemsForm::~TPackageItemsForm() {
  PackageGrid_->setSource(nullptr);
  PackageNavigator_->setSource(nullptr);
}

void TPackageItemsForm::onActivate() {
  // Another activation while the data is open must not reset the mode and drop an entry in
  // progress.
  if (open_) return;
  mode_ = Mode::kBrowsing;
  // Stand as unit prices until a look-up finds real ones.
  dMatPrice = 1;
  dTradeprice = 1;
  try {
    conn_.setHideDeleted(true);
    conn_.connect();
    getPackageItems(0);
    PackageGrid_->setSource(source_,
                            {{StkItems::ITEMCODE, QStringLiteral("Code"), {}, 140, {}},
                             {StkItems::ITEMDESC, QStringLiteral("Description"), {}, 300, {}},
                             {StkItems::ITEMSTKD, QStringLiteral("No. of items"), {}, 90, {}}});
    PackageNavigator_->setSource(source_);
    open_ = true;
  } catch (const data::Error&) {
    ui::error(this, QStringLiteral("Unable to open all tables"));
  }
  bHasComponents = open_ && !PackageQu_.isEmpty();
  // A package without components opens straight in adding mode. Controls are set first, because
  // initFields() moves the focus only into an enabled group.
  if (open_ && !bHasComponents) {
    mode_ = Mode::kAdding;
    setControls();
    initFields();
  } else {
    setControls();
    displayFields();
  }
}

void TPackageItemsForm::onClose() {
  if (open_) {
    try {
      // Asked again while the connection is still up, so the flag tells what is stored when the
      // window closes.
      bHasComponents = hasComponents(conn_, iCoyCode, sMatCode);
    } catch (const data::Error&) {
      // What the window knew last stands.
    }
  }
  PackageGrid_->setSource(nullptr);
  PackageNavigator_->setSource(nullptr);
  PackageQu_.close();
  conn_.disconnect();
  // Lets the next activation connect and load again.
  open_ = false;
}

// Reads the lines again and puts the cursor on record `recno`; 0, or a record not in the list,
// keeps the former row number as far as it exists. With the cursor on row 4 of 5 and one line
// deleted, min(4, 3) gives row 3. An empty list gives -1, and the cursor is not moved.
void TPackageItemsForm::getPackageItems(uint32_t recno) {
  const int was = PackageQu_.isOpen() ? PackageQu_.row() : 0;
  PackageQu_.close();
  PackageQu_.setSql({QStringLiteral("SELECT RECNO, * FROM STKITEMS"),
                     QStringLiteral("WHERE COYCODE = :iCoyCode AND STKCODE = :sMatCode"),
                     QStringLiteral("AND ITEMCOY = :sPackage ORDER BY RECNO")});
  PackageQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  PackageQu_.setString(QStringLiteral("sMatCode"), sMatCode);
  PackageQu_.setString(QStringLiteral("sPackage"), QStringLiteral("PACKAGE"));
  PackageQu_.open();
  int at = std::min(was, PackageQu_.rowCount() - 1);
  for (int r = 0; recno != 0 && r < PackageQu_.rowCount(); ++r)
    if (PackageQu_.valueAt(r, kRecno).toLongLong() == qlonglong(recno)) at = r;
  if (at >= 0) PackageQu_.setRow(at);
  source_->reload();
}

// Record numbers handed out here stand for a real line; 0 means there is none, which the callers
// test for.
uint32_t TPackageItemsForm::currentRecno() const {
  return PackageQu_.isOpen() && !PackageQu_.isEmpty() ? uint32_t(PackageQu_.asInteger(kRecno)) : 0;
}

void TPackageItemsForm::setControls() {
  const bool browsing = mode_ == Mode::kBrowsing;
  ComponentGroup_->setEnabled(!browsing);
  for (QWidget* w : std::initializer_list<QWidget*>{AddButton_, EditButton_, ExitButton_,
                                                    PackageGrid_, PackageNavigator_})
    w->setEnabled(browsing);
  CancelButton_->setEnabled(true);
  DeleteButton_->setEnabled(browsing);
  // Off at first when adding: codeChanged() turns it on once the code is found. When editing, the
  // code is fixed and Save is available at once.
  SaveButton_->setEnabled(mode_ == Mode::kEditing);
  CodeEdit_->setEnabled(mode_ == Mode::kAdding);
  CodePickButton_->setEnabled(mode_ == Mode::kAdding);
}

void TPackageItemsForm::initFields() {
  // Keeps unitsChanged() from working out prices from the former component while the fields are
  // being reset.
  displaying_ = true;
  CodeEdit_->clear();
  DescEdit_->clear();
  NoItemsEdit_->setText(QStringLiteral("1"));
  TradeEdit_->setText(QStringLiteral("0.00"));
  SaleEdit_->setText(QStringLiteral("0.00"));
  displaying_ = false;
  if (ComponentGroup_->isEnabled()) CodeEdit_->setFocus();
}

void TPackageItemsForm::displayFields() {
  if (currentRecno() == 0) {
    initFields();
    return;
  }
  // Marks the changes as the program's own: unitsChanged() then leaves the stored prices alone,
  // and getStockItem() may fall back on the current line.
  displaying_ = true;
  DescEdit_->setText(PackageQu_.asString(StkItems::ITEMDESC));
  TradeEdit_->setText(money(PackageQu_.asFloat(StkItems::ITEMBUY)));
  NoItemsEdit_->setText(money(PackageQu_.asFloat(StkItems::ITEMSTKD)));
  SaleEdit_->setText(money(PackageQu_.asFloat(StkItems::ITEMPRICE)));
  // Last, so that the look-up finds the unit prices of the component shown.
  CodeEdit_->setText(PackageQu_.asString(StkItems::ITEMCODE));
  displaying_ = false;
}

// Tells whether `code` can be used as a component and, if so, keeps its unit prices for later
// changes of the units. The package itself is refused. When adding, it also fills in the
// description and both prices.
bool TPackageItemsForm::getStockItem(const QString& code) {
  const ComponentItem item = findComponentItem(conn_, iCoyCode, code);
  if (!item.found) {
    // A component whose item has gone keeps the unit prices of its stored line.
    if (displaying_ && currentRecno() != 0) {
      const UnitPrices unit = lineUnitPrices(PackageQu_.asFloat(StkItems::ITEMPRICE),
                                             PackageQu_.asFloat(StkItems::ITEMBUY),
                                             PackageQu_.asFloat(StkItems::ITEMSTKD));
      dMatPrice = unit.retail;
      dTradeprice = unit.trade;
    }
    return false;
  }
  // Both the text given and the code of the item found are compared, so a look-up that answers a
  // different text with the package itself is refused too.
  if (code == sMatCode || item.matCode == sMatCode) {
    ui::refuse(this, QStringLiteral("You cannot include the package as a component."));
    return false;
  }
  dMatPrice = item.unitRetail;
  dTradeprice = item.unitTrade;
  // In the other modes only the unit prices are taken over, so the description and prices of a
  // stored line are not replaced by those of the stock item.
  if (mode_ == Mode::kAdding) {
    // Units typed before the code was found count as they would typed after it.
    const auto typed = common::readNumber(NoItemsEdit_->text());
    // With 3 units at 4.50 each the price becomes 13.50; a blank, unreadable or zero number counts
    // as 1 and gives 4.50.
    const double units = typed && *typed != 0 ? *typed : 1;
    DescEdit_->setText(item.description);
    SaleEdit_->setText(money(units * dMatPrice));
    TradeEdit_->setText(money(units * dTradeprice));
  }
  return true;
}

// Runs for typing, for a picked code and for displayFields() alike. Only adding ties Save to the
// result; when editing it stays as setControls() left it.
void TPackageItemsForm::codeChanged() {
  const QString code = CodeEdit_->text().trimmed();
  if (code.isEmpty() || !open_) {
    if (mode_ == Mode::kAdding) SaveButton_->setEnabled(false);
    return;
  }
  const bool found = getStockItem(code);
  if (mode_ == Mode::kAdding) SaveButton_->setEnabled(found);
}

void TPackageItemsForm::unitsChanged() {
  if (mode_ == Mode::kBrowsing || displaying_) return;
  const auto units = common::readNumber(NoItemsEdit_->text());
  // A number that is blank, half typed or zero leaves the prices as they are until it can be read.
  if (!units || *units == 0) return;
  // Prices are for the whole line: 2.5 units at 4.00 give 10.00. A price typed by hand is replaced
  // when the units change after it.
  SaleEdit_->setText(money(*units * dMatPrice));
  TradeEdit_->setText(money(*units * dTradeprice));
}

void TPackageItemsForm::pickCode() {
  TListDisCodesForm picker(this);
  picker.iCoyCode = iCoyCode;
  picker.SelectButton->setEnabled(true);
  ui::showModal(picker);
  // Setting the text sets off codeChanged(), which looks the item up and fills in the rest, just
  // as if the code had been typed.
  if (picker.bSelected) CodeEdit_->setText(picker.CodeHolder);
}

void TPackageItemsForm::addClicked() {
  mode_ = Mode::kAdding;
  // Enables the group before initFields(), which otherwise would not put the focus in the code
  // box.
  setControls();
  initFields();
}

void TPackageItemsForm::editClicked() {
  if (currentRecno() == 0) {
    ui::refuse(
        this, QStringLiteral("No items for this package.  Click 'Add to package' to create some."));
    return;
  }
  mode_ = Mode::kEditing;
  setControls();
  DescEdit_->setFocus();
}

// Checks the units and the retail price, stores the line, then shows it as saved. Each refusal
// returns with the mode unchanged, so the entry stays in the fields for another try.
void TPackageItemsForm::saveClicked() {
  if (mode_ == Mode::kBrowsing) return;
  const auto units = common::readNumber(NoItemsEdit_->text());
  if (!units || *units == 0) {
    ui::refuse(this, QStringLiteral("Please make sure there is at least one unit for this item."));
    return;
  }
  const auto retail = common::readNumber(SaleEdit_->text());
  if (SaleEdit_->text().trimmed().isEmpty() || !retail) {
    ui::refuse(this, QStringLiteral("Please enter a non-zero amount for the price."));
    return;
  }
  if (*retail <= 0) {
    ui::refuse(this, QStringLiteral("Pleae enter an amount greater than zero for the sale price."));
    return;
  }
  // Unlike the retail price, a trade price that cannot be read is not refused and is stored as 0.
  const auto trade = common::readNumber(TradeEdit_->text());
  ComponentValues v{CodeEdit_->text().trimmed(), DescEdit_->text(), *units, *retail,
                    trade.value_or(0)};
  // Names the line to change when editing; when adding it is replaced by the new record's number,
  // so the cursor lands on the line just saved.
  uint32_t recno = currentRecno();
  bool saved = false;
  bool pricesSet = false;
  try {
    if (mode_ == Mode::kAdding) {
      const AddedComponent added = addComponent(conn_, iCoyCode, sMatCode, v);
      saved = added.refusal == PackageRefusal::kNone;
      pricesSet = saved && added.pricesSet;
      if (saved) recno = added.recno;
    } else {
      saved = changeComponent(conn_, iCoyCode, recno, sMatCode, v) == PackageRefusal::kNone;
    }
  } catch (const data::Error&) {
    // An exception counts as a refusal, and both get the same message below.
    saved = false;
  }
  if (!saved) {
    ui::refuse(this, QStringLiteral("Something went wrong.  The item was not saved. Try again."));
    return;
  }
  bHasComponents = true;
  // Back to browsing before the list is read again, so that row changes, controls and fields all
  // follow the stored line.
  mode_ = Mode::kBrowsing;
  getPackageItems(recno);
  setControls();
  displayFields();
  if (pricesSet)
    ui::showMessage(
        this, QStringLiteral("The package's prices are now its first component's: "
                             "retail %1, trade %2.  Each component added later adds "
                             "its prices to them.")
                  .arg(money(common::roundCents(v.retail)), money(common::roundCents(v.trade))));
}

void TPackageItemsForm::deleteClicked() {
  const uint32_t recno = currentRecno();
  if (mode_ != Mode::kBrowsing || recno == 0) return;
  try {
    (void)deleteComponent(conn_, iCoyCode, recno, sMatCode);
  } catch (const data::Error&) {
    ui::refuse(this, QStringLiteral("Something went wrong.  The item was not saved. Try again."));
  }
  // Read again even after an error, so the grid shows what is really stored. The cursor stays at
  // the same row number or moves to the new last row.
  getPackageItems(0);
  bHasComponents = !PackageQu_.isEmpty();
  // With no line left this resets the fields, and the window stays in browsing mode.
  displayFields();
}

}  // namespace stock
