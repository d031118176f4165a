/*
 * Keeps the edit boxes, the item list and the look-up tables in step while the user browses, edits
 * and searches stock. They share one connection, which activation opens and closing gives up. The
 * list's current row decides which item the boxes show, and a record number carries that position
 * across a reload: methods that open another window note it first, reload the list, then return to
 * it. Saving and deleting hand the values to separate rule functions and turn the refusal that
 * comes back into a message. The line look-up positions the table that the groups are linked to,
 * so it has to run before the group look-up.
 */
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
#include "suppliers/CBSupVu.h"
#include "ui/banded_grid.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/number_field.h"

namespace stock {

namespace CBSupp = data::tables::CBSupp;
namespace Materials = data::tables::Materials;
namespace StckGrp = data::tables::StckGrp;
namespace StkLine = data::tables::StkLine;

namespace {

const QString kZeroCount = QStringLiteral("0");
// Serves both as the text of an empty money box and as the display format of the grid's Price
// column.
const QString kZeroMoney = QStringLiteral("0.00");
const QString kPackage = QStringLiteral("PACKAGE");

// Empty when the text is not a number; saveRecord dereferences the result, so it checks the boxes
// first.
std::optional<double> number(const QLineEdit* e) { return common::readNumber(e->text()); }

}  // namespace

// The tables are built on conn_, which must therefore stay declared before them in the class.
// Nothing is opened here; that waits for the first activation.
TMaterialsForm::TMaterialsForm(QWidget* owner)
    : ui::Window(owner),
      StkCntrlTable_(conn_, StkLine::kTable, StkLine::STKCOY),
      StckGrpTable_(conn_, StckGrp::kTable, StckGrp::STKCOY),
      CBSuppTable_(conn_, CBSupp::kTable, CBSupp::COYNO) {
  buildLayout();
}

// After a normal close this runs closeTables a second time, so closeTables has to work on tables
// that are already closed.
TMaterialsForm::~TMaterialsForm() { closeTables(); }

// --- showing and closing ---------------------------------------------------------------------

void TMaterialsForm::reloadItems() {
  // Record number 0 stands for "no item", so an empty list is reloaded without trying to return to
  // a row.
  const uint32_t recno = list_->isEmpty() ? 0 : list_->currentRecno();
  list_->load(iCoyCode);
  if (recno != 0) list_->showRecno(recno);
  buttons_->showRecord();
}

void TMaterialsForm::onActivate() {
  bUseScales = false;
  // Cleared before anything can fail, so a failed opening does not leave the totals of an earlier
  // showing on screen.
  TotalValueLabel_->clear();
  TotalItemsLabel_->clear();
  if (!bTablesOpen_) openTables();
  // openTables reports its outcome only through this flag. On failure the record is still shown,
  // which blanks the boxes because showRecord tests the same flag.
  if (!bTablesOpen_) {
    buttons_->showRecord();
    return;
  }
  const auto company = data::readCompany(conn_, iCoyCode);
  setWindowTitle(QStringLiteral("Stock management for :  ") +
                 (company ? company->busName : QString()));
  // A company that cannot be read counts as one without scales.
  bUseScales = company && company->useMat2;
  // Price breaks are offered only where their table is: the program never makes it.
  UtilitiesGroup_->findChild<QPushButton*>(QStringLiteral("VolumeButton"))
      ->setEnabled(hasPriceBreakTable(conn_));
  buttons_->showRecord();
  setModeDisplay();
  // Cleared after the record and the publisher list have been filled in, so that only changes made
  // from here on count as the user's.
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
    // Ties the groups to the current row of the line table: whenever lineChanged seeks a line, the
    // groups on offer become those of that line.
    StckGrpTable_.setMasterLink(StkCntrlTable_, StkLine::STKCOY);
    CBSuppTable_.setFilter(data::Filter().equal(CBSupp::COYNO, iCoyCode));
    mode_ = readStockMode(conn_, iCoyCode);
    // Set last, after every step that can throw, so the flag is true only when all the tables are
    // ready.
    bTablesOpen_ = true;
    lineFound_ = false;
  } catch (const data::Error&) {
    // Marked closed, so the next showing tries again.
    closeTables();
    ui::error(this, QStringLiteral("Unable to open all tables"));
  }
}

void TMaterialsForm::closeTables() {
  // The grid and the navigator let go of the list before it is closed, and the connection goes
  // last because the list and the tables depend on it.
  StockGrid_->setSource(nullptr);
  StockNavigator_->setSource(nullptr);
  list_->close();
  for (data::Table* t : {&StkCntrlTable_, &StckGrpTable_, &CBSuppTable_}) t->close();
  conn_.disconnect();
  bTablesOpen_ = false;
}

// Anything typed but not saved would be lost on closing, so only the browsing state lets the
// window go.
bool TMaterialsForm::canClose() { return editState().browsing(); }

void TMaterialsForm::onClose() {
  if (bTablesOpen_ && mode_ == StockMode::kBook) {
    // Must come before closeTables, since the folder is taken from the connection. A failed write
    // gives a warning but does not stop the close.
    const QString why = pubList_.write(conn_.folder());
    if (!why.isEmpty())
      ui::warning(this, QStringLiteral("The publisher list was not saved.\n\n") + why);
  }
  closeTables();
  // Dropped so that the next showing starts from the list on file and not from this one.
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
    // Plain mode sets no captions for author, publisher and edition because the loop below hides
    // those fields.
    SrchDescLabel_->setText(QStringLiteral("Search by description :"));
  }
  for (QWidget* w : std::initializer_list<QWidget*>{AuthorLabel_, AuthorEdit_, PubLabel_,
                                                    PubEditCB_, PubPickButton_, EdLabel_, EdEdit_})
    w->setVisible(book || clothing);
  if (book || clothing) {
    // Read on each activation in book and clothing mode, though only book mode adds to the list
    // and writes it back.
    pubList_ = PubList::read(conn_.folder());
    loadPublishers();
  }
}

void TMaterialsForm::loadPublishers() {
  // Marks the changes below as made by the program, for handlers that ask whether the boxes are
  // being filled.
  const auto filling = editState().filling();
  // Clearing the box also removes the text in its edit line, so the text is kept here and put back
  // once the new choices are in.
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
  // With closed tables or an empty list every box gets an empty text and every tick box is
  // cleared, and list_->item is not called at all.
  const bool any = bTablesOpen_ && !list_->isEmpty();
  auto text = [&](const data::Field& f) { return any ? list_->item(f).toString() : QString(); };
  // The format decides how a number looks: prices use "0.00", so 12.5 shows as 12.50, while the
  // two counts pass an empty format.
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
  // MATACTIVE holds 0 for a discontinued item. Testing `any` first keeps the box unticked when
  // there is no item.
  CheckBox1_->setChecked(any && list_->item(Materials::MATACTIVE).toLongLong() == 0);
  // An item is a package when its SUBGROUP holds exactly this word; the tick then decides whether
  // its components can be opened, and deleteRecord and itemDetails rely on it too.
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
  // Number boxes start at zero instead of blank because saveRecord wants a number in each of them,
  // even for a new item whose prices are not known yet.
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
  // Starts each edit with no new stock, so a figure typed in an earlier edit cannot be added
  // again.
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
  // The box for new stock makes sense only for an item that is already stored; while adding, the
  // opening count goes in QuantityEdit_.
  AddLabel_->setVisible(editing && iAccess == 1);
  AddEdit_->setVisible(editing && iAccess == 1);
  if (!editing) AddEdit_->setText(kZeroCount);
  // Adding has no use for this tick: addStockItem is not given it, whereas changeStockItem is.
  CheckBox1_->setEnabled(editing);
  // An item becomes a package only when added; its components are kept in the package window.
  CheckBox2_->setEnabled(mode == ui::EditMode::Adding);
  // Ticked while adding, it waits for the save; ticked while browsing, it asks at once.
  LabelsCheckBox_->setEnabled(bTablesOpen_ && !editing);
  if (mode == ui::EditMode::Browsing) LabelsCheckBox_->setChecked(false);
  // A run of new items keeps the choice of the last one saved, so it is not ticked for each.
  if (mode == ui::EditMode::Adding) LabelsCheckBox_->setChecked(labelNewItems_);
  // Comes after the general settings above so that it overrides them: without tables there is
  // nothing to add, edit, search or total.
  if (!bTablesOpen_) {
    for (auto a : {ui::RecordAction::New, ui::RecordAction::Edit, ui::RecordAction::Delete})
      buttons_->button(a)->setEnabled(false);
    for (QWidget* w :
         std::initializer_list<QWidget*>{SearchGroup_, StockGrid_, StockNavigator_, RecalcButton_})
      w->setEnabled(false);
  }
}

bool TMaterialsForm::saveRecord(bool adding) {
  // Measures the code in the form it will be stored in, not as typed. It comes before the number
  // checks, so a short code is the first thing reported. Returning false from here on means that
  // nothing was saved.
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
  // Tells the rules whether author, publisher and edition count; in plain mode those boxes are
  // hidden and may hold anything.
  v.modeFields = mode_ != StockMode::kPlain;
  v.author = AuthorEdit_->text();
  v.publisher = PubEditCB_->currentText();
  v.edition = EdEdit_->text();
  // False for every edit, whatever the box shows, so only a newly added item can be handed on as a
  // package.
  v.package = adding && CheckBox2_->isChecked();
  // A box that is not a number stops the save, named, with the focus on it and its text selected
  // to be typed over ("0.001.20" was refused without a word).
  QLineEdit* const count = adding ? QuantityEdit_ : AddEdit_;
  // While editing, a blank box means no new stock and is let through the check below as 0. With
  // "5" typed, 5 goes to changeStockItem; while adding, a blank count is not excused.
  const bool noNewStock = !adding && count->text().trimmed().isEmpty();
  for (QLineEdit* e :
       {count, BuyPriceEdit_, StockItemEdit_, TradePriceEdit_, RetailPriceEdit_, edDist_})
    if (!(e == count && noNewStock) && !ui::readNumberField(this, *e)) return false;
  // These dereferences rely on the loop above having returned already if a box held no number.
  v.trade = *number(TradePriceEdit_);
  v.retail = *number(RetailPriceEdit_);
  v.buy = *number(BuyPriceEdit_);
  v.onOrder = *number(StockItemEdit_);
  v.distributor = *number(edDist_);
  const double counted = noNewStock ? 0 : *number(count);

  // Both branches leave a refusal and a record number behind, so the rest of the method does not
  // need to know which one ran. A new item gets its number from addStockItem, an edited one has
  // that of the current row.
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
    // Any other refusal is taken to mean that the record has gone; the boxes are left as they are
    // until the user cancels.
    default:
      ui::refuse(this, QStringLiteral("This item is no longer on file.  Cancel to see the list "
                                      "as it is now."));
      return false;
  }
  // The publisher joins the list only in book mode and only when the user touched the box. The
  // drop-down is refilled when add reports true; the file is not written until the window closes.
  if (mode_ == StockMode::kBook && pubChanged_ && pubList_.add(PubEditCB_->currentText()))
    loadPublishers();
  pubChanged_ = false;
  list_->load(iCoyCode);  // the totals wait for 'Recalc totals'
  // Goes back to the saved item by its record number, which was taken before the reload.
  list_->showRecno(recno);
  // Keeps the record number, code and description, the three things createComponents needs, with
  // the code in its stored form because that is what the item is now filed under.
  if (v.package) newPackage_ = NewPackage{recno, storedMatCode(v.code), v.description};
  // An item without a bar code queues its item code, as the box does while browsing: an empty
  // code would print whichever item has no bar code.
  if (adding) labelNewItems_ = LabelsCheckBox_->isChecked();
  if (adding && LabelsCheckBox_->isChecked())
    labelsAfterSave_ = v.barCode.isEmpty() ? storedMatCode(v.code) : v.barCode;
  return true;
}

bool TMaterialsForm::deleteRecord() {
  if (list_->isEmpty()) return false;
  // Answers from the tick already on screen, before the user is asked to confirm. deleteStockItem
  // makes its own check and can still refuse the item as a package below.
  if (CheckBox2_->isChecked()) {
    ui::refuse(this, QStringLiteral("You cannot delete a package.  Remove its components first."));
    return false;
  }
  if (!ui::askYesNo(this, QStringLiteral("Confirm you want to delete this entry?"))) return false;
  // Taken while the row is still there, for the call and for the message that names the code.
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
  // The boxes can change while the tables are closed, for instance when showRecord blanks them,
  // and a look-up would then have nothing to search.
  if (!bTablesOpen_) return;
  const QString code = LineCodeEdit_->text();
  if (code.isEmpty()) {
    LineDescLabel_->clear();
  } else if (StkCntrlTable_.seek(common::joinKey({code, QString::number(iCoyCode)}))) {
    // Finding the line has also moved the linked group table to its groups. The flag stays true
    // until the tables are opened again, so group look-ups go on using the last line found.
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
  // The order matters: groupChanged searches among the groups of the line that lineChanged has
  // just found.
  lineChanged();
  groupChanged();
}

void TMaterialsForm::showImage() {
  if (list_->isEmpty()) return;  // no current item
  const QString code = DisburseCodeEdit_->text();
  // The picture is recorded under the item code and the company number joined with a dash, so item
  // AB12 of company 3 uses the section "AB12-3".
  showItemImage(this, conn_.folder(), code, common::joinKey({code, QString::number(iCoyCode)}));
}

void TMaterialsForm::itemDetails() {
  if (list_->isEmpty()) return;  // no current item
  // A package is made up of other items, so it cannot have pieces of its own recorded as well.
  if (CheckBox2_->isChecked()) {
    ui::refuse(this, QStringLiteral("You cannot add item details to a stock package. Select "
                                    "'Package items' instead."));
    return;
  }
  // Record number and code are read before the window opens, as they are needed again once it has
  // closed and the list is reloaded.
  const uint32_t recno = list_->currentRecno();
  const QString code = list_->item(Materials::MATCODE).toString();
  TStockItemsForm w(this);
  w.iCoyCode = iCoyCode;
  w.sMatCode = code;
  w.sDesc = list_->item(Materials::MATDESC).toString();
  ui::showModal(w);
  try {
    // The window only reports its piece count and whether there were pieces; storing the total on
    // the item happens here. If that fails, the user is told and the list is still reloaded below.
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
  // Noted for the return after the reload, which is there to pick up whatever the settings window
  // changed on the item.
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
  // Read from the record and not from the tick box; 1 is the value of an item still in use.
  if (list_->item(Materials::MATACTIVE).toLongLong() != 1) {
    ui::refuse(this,
               QStringLiteral("This item has been discontinued.  Replenishment is disabled."));
    return;
  }
  const uint32_t recno = list_->currentRecno();
  // This window works on the same connection as the item list, and finds its item by the record
  // number and the code set below.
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

// Takes the item as parameters instead of reading the current row, so a caller can name any
// record. It leaves the list on that item but does not refresh the boxes; packageItems does that
// itself afterwards.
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
  // Needed even when nothing was unmarked or the unmarking failed, because the list has to show
  // what is now on file.
  list_->load(iCoyCode);
  list_->showRecno(recno);
}

void TMaterialsForm::packageItems() {
  if (list_->isEmpty()) return;  // no current item
  // LINKCODE "SC" marks an item sold by weight. The test comes first, so no package window opens
  // for such an item.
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
  // Asks only whether any row exists, so a single row is enough, and it names no company on
  // purpose of the rule above.
  lines.setSql({QStringLiteral("SELECT CNTRLCODE FROM STKLINE LIMIT 1")});
  lines.open();
  std::unique_ptr<ItemPicker> picker;
  if (lines.isEmpty())
    picker = std::make_unique<TListMatCodesForm>(this);
  else
    picker = std::make_unique<TListDisCodesForm>(this);
  picker->iCoyCode = iCoyCode;
  // Choosing an item moves the list to another row, so it is allowed only while browsing; during
  // an edit the list can be looked at but not used to leave the record.
  picker->SelectButton->setEnabled(editState().browsing());
  ui::showModal(*picker);
  if (picker->bSelected) showItem(picker->CodeHolder);
}

void TMaterialsForm::pickLine() {
  TStockLineForm list(this);
  list.iCoyCode = iCoyCode;
  // The opposite of listSelect: the choice goes into an edit box, so it is allowed only while
  // adding or editing. The same holds for the group, supplier and publisher pickers.
  list.SelectButton->setEnabled(!editState().browsing());
  if (ui::showModal(list) == QDialog::Accepted) LineCodeEdit_->setText(list.sCodeHolder);
}

void TMaterialsForm::pickGroup() {
  TStockGroupListForm list(this);
  list.iCoyCode = iCoyCode;
  // The line code now in the box goes along, saved or not, so the picker knows which line the
  // group is wanted for.
  list.sLineCode = LineCodeEdit_->text();
  list.SelectButton->setEnabled(!editState().browsing());
  if (ui::showModal(list) == QDialog::Accepted) GroupEdit_->setText(list.sCodeHolder);
}

void TMaterialsForm::pickSupplier() {
  suppliers::TSupplierViewForm list(this);
  list.iCoyNo = iCoyCode;
  list.BitBtn3->setEnabled(!editState().browsing());
  // An accepted window without a code leaves the box as it was, so a supplier already entered is
  // not wiped.
  if (ui::showModal(list) == QDialog::Accepted && !list.sSelCode.isEmpty())
    SuppCodeEdit_->setText(list.sSelCode);
}

// A publisher (or a brand) is chosen among the suppliers: the box takes the supplier's name.
void TMaterialsForm::pickPublisher() {
  suppliers::TSupplierViewForm list(this);
  list.iCoyNo = iCoyCode;
  list.BitBtn3->setEnabled(!editState().browsing());
  if (ui::showModal(list) != QDialog::Accepted || list.sSelCode.isEmpty()) return;
  // The picker returns a code, but the item keeps a name, so the name is looked up among this
  // company's suppliers. A code that is not found leaves the box unchanged.
  if (CBSuppTable_.locate(CBSupp::SUPPCODE, list.sSelCode))
    PubEditCB_->setEditText(CBSuppTable_.asString(CBSupp::BUSNAME));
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
  // The search covers this company's suppliers only, because openTables set that filter on the
  // table.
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
  // An item already on file would match its own bar code, so the test runs only for a new one, and
  // not while the program itself fills the boxes.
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
  // Returns 0 when nothing matches, which callers test as "not found". The text may stand anywhere
  // in the field: "B12" becomes %B12% and finds AB123.
  return hit.empty() ? 0 : hit.front();
}

bool TMaterialsForm::hasItems() {
  data::Query q(conn_);
  // Stops at the first row, as only its existence matters, and asks the database directly instead
  // of relying on what the list has loaded.
  q.setSql({QStringLiteral("SELECT COYCODE FROM MATERIALS WHERE COYCODE = :iCoyCode LIMIT 1")});
  q.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  q.open();
  return !q.isEmpty();
}

void TMaterialsForm::showItem(const QString& matCode) {
  // Matches the whole code, unlike searchFirst, because the code comes from a picker. If the item
  // is not found, the list stays where it is.
  const std::vector<uint32_t> hit =
      selectItems(conn_, {.coyCode = iCoyCode, .code = matCode, .firstOnly = true});
  if (!hit.empty()) list_->showRecno(hit.front());
}

bool TMaterialsForm::findMatCode(const QString& code) {
  uint32_t recno = searchFirst(Materials::MATCODE, code);
  // Bar codes are tried only when no item code contains the text, so a partial match on an item
  // code wins over an exact bar code.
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
  // For "ab1" the three forms all fold to AB1, so one search is made. For "é1a" the first is É1A
  // and the second folds to é1A, which differs and is tried as well; the third folds like the
  // second and is skipped.
  for (const QString& code : {typed.trimmed().toUpper(), typed.toLower(), typed}) {
    if (tried.contains(folded(code))) continue;
    tried << folded(code);
    if (findMatCode(code)) return;
  }
}

void TMaterialsForm::searchAsTyped(const QString& field, const QString& text) {
  // Skipped during an edit because a hit would move the list off the record being changed. Blank
  // text is skipped because its pattern would match the first item of the company.
  if (!bTablesOpen_ || !editState().browsing() || text.trimmed().isEmpty()) return;
  // Without a hit the current row stays, so the display does not jump while a word is half typed.
  if (const uint32_t recno = searchFirst(field, text.trimmed())) list_->showRecno(recno);
}

}  // namespace stock
