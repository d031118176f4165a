/*
 * Shows one stock item's pieces in a grid over an open STKITEMS query and runs each button's
 * action on the row selected there. onActivate connects, reads the item's prices and fills the
 * grid; onClose takes a last total and lets go of the query and the connection. In between,
 * adding, editing, marking and deleting take the record number of the current row, pass the change
 * on with conn_, then call openItems to read the rows again and setButtons to match them. The
 * grid, the selection and the button states all depend on ItemsQu_, so a value needed after a
 * reload must be taken out before it.
 */
#include "stock/StkItems.h"

#include <QLabel>
#include <QPushButton>

#include "common/format.h"
#include "data/error.h"
#include "data/tables/Materials.h"
#include "data/tables/StkItems.h"
#include "labels/Choosers.h"
#include "stock/ItemDetailRules.h"
#include "stock/ItemEdit.h"
#include "stock/StockKeys.h"
#include "ui/banded_grid.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/table_source.h"

namespace stock {

namespace Materials = data::tables::Materials;
namespace StkItems = data::tables::StkItems;

namespace {
// The record number identifies a piece across reloads, where its row number may change; openItems
// selects it by name beside the other columns.
const QString kRecno = QStringLiteral("RECNO");
}

TStockItemsForm::TStockItemsForm(QWidget* owner) : ui::Window(owner) {
  setObjectName(QStringLiteral("StockItemsForm"));
  // Wide enough for the whole label button caption.
  resize(700, 400);
  ItemsGrid_ = new ui::BandedGrid(this);
  ItemsGrid_->setObjectName(QStringLiteral("ItemsGrid"));
  ItemsGrid_->setGeometry(8, 8, 500, 340);
  TotalLabel_ = ui::makeLabel(this, QString(), {8, 356, 300, 22}, "TotalLabel");
  int y = 8;
  // Each call places a button 34 below the last, 28 high with a gap of 6, so the order of the
  // calls is the order on screen: y runs 8, 42, 76 and on to 212 for Exit.
  auto button = [&](const char* name, const char* text) {
    QPushButton* b = ui::makeButton(this, name, QString::fromLatin1(text), {516, y, 176, 28});
    y += 34;
    return b;
  };
  AddButton_ = button("AddButton", "Add");
  EditButton_ = button("EditButton", "Edit");
  SoldButton_ = button("SoldButton", "Sold");
  ReturnButton_ = button("ReturnButton", "Return");
  DeleteButton_ = button("DeleteButton", "Delete");
  QPushButton* print = button("PrintButton", "Print labels - no bar codes");
  QPushButton* exit = button("ExitButton", "Exit");
  setExitButton(exit);
  ui::onClicked(AddButton_, this, [this] { enter(true); });
  ui::onClicked(EditButton_, this, [this] { enter(false); });
  ui::onClicked(SoldButton_, this, [this] { mark(true); });
  ui::onClicked(ReturnButton_, this, [this] { mark(false); });
  ui::onClicked(DeleteButton_, this, [this] { deletePiece(); });
  ui::onClicked(print, this, [this] { printLabels(); });
  ui::onClicked(exit, this, [this] { reject(); });
  // The source reads ItemsQu_ directly. Moving to another row can turn a sold piece into an unsold
  // one under the buttons, so they are set again at each change.
  source_ = new ui::QuerySource(ItemsQu_, this);
  connect(source_, &ui::GridSource::currentRowChanged, this,
          [this] { ui::guard(this, [this] { setButtons(); }); });
}

// The grid is a child widget, which Qt deletes only in the base destructor, after ItemsQu_ is
// gone. Detaching it here keeps it from reaching a source whose query no longer exists.
TStockItemsForm::~TStockItemsForm() { ItemsGrid_->setSource(nullptr); }

// Does its work once per showing: while open_ is set, a further activation returns at once and
// keeps the sales counts. After onClose has cleared open_, the next activation connects again and
// counts from zero.
void TStockItemsForm::onActivate() {
  if (open_) return;
  dNoSold = 0;
  dSalesValue = 0;
  setWindowTitle(QStringLiteral("Operating on details of:  ") + sMatCode + u' ' + sDesc);
  try {
    conn_.setHideDeleted(true);
    conn_.connect();
    data::Query item(conn_);
    item.setSql({QStringLiteral("SELECT MATPRICE, MATCOST FROM MATERIALS"),
                 QStringLiteral("WHERE MATCODECOY = :sKey AND COYCODE = :iCoyCode LIMIT 1")});
    item.setString(QStringLiteral("sKey"), matCodeCoy(sMatCode, iCoyCode));
    item.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
    item.open();
    // When no such item is found the prices keep the values they had, 0 on a first showing, and
    // the pieces are still listed.
    if (!item.isEmpty()) {
      itemPrice_ = item.asFloat(Materials::MATPRICE);
      itemCost_ = item.asFloat(Materials::MATCOST);
    }
    openItems(0);
    ItemsGrid_->setSource(
        source_, {{StkItems::BARCODE, QStringLiteral("Item Code"), {}, 120, {}},
                  {StkItems::ITEMDESC, QStringLiteral("Description"), {}, 200, {}},
                  {StkItems::ITEMPRICE, QStringLiteral("Price"), QStringLiteral("0.00"), 70, {}},
                  {StkItems::ITEMSTKD, QStringLiteral("In stock"), {}, 60, {}}});
    // Set only when the query is open and the grid attached. After an earlier failure it stays
    // false, which keeps Add disabled and makes onClose skip its total.
    open_ = true;
    bHadPieces = !ItemsQu_.isEmpty();
    dNoOfItems = piecesTotal(conn_, iCoyCode, sMatCode);
  } catch (const data::Error&) {
    ui::error(this, QStringLiteral("Unable to open all tables"));
  }
  showTotal();
  setButtons();
}

void TStockItemsForm::onClose() {
  if (open_) {
    try {
      // Read while the connection is still up, as the caller takes dNoOfItems after the window
      // closes. mark() does not refresh the total, so any change it made to the sum reaches the
      // caller through this read.
      dNoOfItems = piecesTotal(conn_, iCoyCode, sMatCode);
    } catch (const data::Error&) {
      // The total shown last stands.
    }
  }
  // The grid lets go first, then the query closes, then the connection it runs on.
  ItemsGrid_->setSource(nullptr);
  ItemsQu_.close();
  conn_.disconnect();
  open_ = false;
}

// Reads the pieces again and selects the one with this record number. With 0, or a number no
// longer there, it stays on the row number it had, or the last row if there are now fewer. After
// deleting row 2 of rows 0 to 4, min(2, 3) gives 2, the piece that followed; after deleting row 4,
// min(4, 3) gives 3.
void TStockItemsForm::openItems(uint32_t recno) {
  const int was = ItemsQu_.isOpen() ? ItemsQu_.row() : 0;
  ItemsQu_.close();
  // The fixed order by RECNO keeps row numbers comparable from one read to the next, which the
  // fallback to the old row needs.
  ItemsQu_.setSql({QStringLiteral("SELECT RECNO, * FROM STKITEMS"),
                   QStringLiteral("WHERE COYCODE = :iCoyCode AND STKCODE = :sMatCode"),
                   QStringLiteral("AND EDITION = :sCLSH ORDER BY RECNO")});
  ItemsQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  ItemsQu_.setString(QStringLiteral("sMatCode"), sMatCode);
  ItemsQu_.setString(QStringLiteral("sCLSH"), QStringLiteral("CLSH"));
  ItemsQu_.open();
  int at = std::min(was, ItemsQu_.rowCount() - 1);
  for (int r = 0; recno != 0 && r < ItemsQu_.rowCount(); ++r)
    if (ItemsQu_.valueAt(r, kRecno).toLongLong() == qlonglong(recno)) at = r;
  // With no rows the last row number is -1, so nothing is selected.
  if (at >= 0) ItemsQu_.setRow(at);
  source_->reload();
}

// 0 stands for no current piece, whether the query is closed or has no rows; callers test for it
// before they read a field.
uint32_t TStockItemsForm::currentRecno() const {
  return ItemsQu_.isOpen() && !ItemsQu_.isEmpty() ? uint32_t(ItemsQu_.asInteger(kRecno)) : 0;
}

// Sold and Return exclude each other through the SOLD field of the current row. Add needs no row,
// only an open window.
void TStockItemsForm::setButtons() {
  const bool any = currentRecno() != 0;
  const bool sold = any && ItemsQu_.asInteger(StkItems::SOLD) == 1;
  AddButton_->setEnabled(open_);
  EditButton_->setEnabled(any);
  DeleteButton_->setEnabled(any);
  SoldButton_->setEnabled(any && !sold);
  ReturnButton_->setEnabled(any && sold);
}

void TStockItemsForm::showTotal() {
  TotalLabel_->setText(QStringLiteral("Total items: ") + common::formatFloat(u"0.00", dNoOfItems));
}

// Add and edit share one dialog and one path for saving. The record number is taken before the
// dialog opens, so the edit goes to the piece the dialog was filled from.
void TStockItemsForm::enter(bool adding) {
  const uint32_t recno = currentRecno();
  if (!adding && recno == 0) return;
  TEditItemsForm dialog(this);
  // A new piece is proposed with the stock item's own description, its MATPRICE as price, its
  // MATCOST as buying price, its code as bar code, today's date and a quantity of 1.
  if (adding) {
    dialog.start(QStringLiteral("Adding details for stock item : ") + sDesc,
                 {sDesc, itemPrice_, itemCost_, sMatCode, QDate::currentDate(), 1}, true);
  } else {
    dialog.start(QStringLiteral("Editing item details in stock :") + sDesc,
                 {ItemsQu_.asString(StkItems::ITEMDESC), ItemsQu_.asFloat(StkItems::ITEMPRICE),
                  ItemsQu_.asFloat(StkItems::ITEMBUY), ItemsQu_.asString(StkItems::BARCODE),
                  ItemsQu_.asDate(StkItems::ITEMIN), ItemsQu_.asFloat(StkItems::ITEMSTKD)},
                 false);
  }
  if (ui::showModal(dialog) != 1) return;
  // Stays on the piece selected before, unless an add succeeds and gives a new record number to
  // select.
  uint32_t shown = recno;
  bool saved = false;
  try {
    if (adding) {
      const AddedPiece added = addPiece(conn_, iCoyCode, sMatCode, dialog.values());
      saved = added.refusal == PieceRefusal::kNone;
      if (saved) shown = added.recno;
      bHadPieces = bHadPieces || saved;
    } else {
      saved = changePiece(conn_, iCoyCode, recno, sMatCode, dialog.values()) == PieceRefusal::kNone;
    }
  } catch (const data::Error&) {
    saved = false;
  }
  // A refusal and a data error end in the same message, and the list is read again in both cases.
  if (!saved) ui::refuse(this, QStringLiteral("Save failed.  Try again."));
  openItems(shown);
  dNoOfItems = piecesTotal(conn_, iCoyCode, sMatCode);
  showTotal();
  setButtons();
}

void TStockItemsForm::mark(bool sold) {
  const uint32_t recno = currentRecno();
  if (recno == 0) return;
  // Taken before the update, because openItems replaces the row it is read from.
  const double price = ItemsQu_.asFloat(StkItems::ITEMPRICE);
  bool done = false;
  try {
    done = markPiece(conn_, iCoyCode, recno, sMatCode, sold, QDate::currentDate()) ==
           PieceRefusal::kNone;
  } catch (const data::Error&) {
    done = false;
  }
  if (done) {
    // These are net figures: selling pieces at 20 and 30 and then returning the first leaves 1 and
    // 30. Returning a piece sold in an earlier showing takes them below zero.
    dNoSold += sold ? 1 : -1;
    dSalesValue += sold ? price : -price;
  } else {
    ui::refuse(this, QStringLiteral("Update failed. Try again"));
  }
  openItems(recno);
  setButtons();
}

void TStockItemsForm::deletePiece() {
  const uint32_t recno = currentRecno();
  if (recno == 0) return;
  try {
    (void)stock::deletePiece(conn_, iCoyCode, recno, sMatCode);
  } catch (const data::Error&) {
    ui::refuse(this, QStringLiteral("Save failed.  Try again."));
  }
  // The record number is not passed on, since the piece may be gone; the selection falls to the
  // same row number instead.
  openItems(0);
  dNoOfItems = piecesTotal(conn_, iCoyCode, sMatCode);
  showTotal();
  setButtons();
}

// The current piece's bar code; none when there are no pieces, which prints nothing.
void TStockItemsForm::printLabels() {
  labels::TItemChangePrinterForm w(this);
  w.iCoyCode = iCoyCode;
  if (currentRecno() != 0) w.sMatCode = ItemsQu_.asString(StkItems::BARCODE);
  ui::showModal(w);
}

}  // namespace stock
