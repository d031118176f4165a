/*
 * Runs the stock take window on one connection: a list of work rows, an editor for the count of
 * the current row, and the steps that fill, apply or drop the rows. Activation opens the tables,
 * and a move in the list then refreshes the fields through the record buttons. bTablesOpen_ tells
 * the other methods whether the list may be used; it is set only when every table has opened.
 * Updating and clearing go through withTableAlone(), which closes everything, reconnects for the
 * step and reopens. Saving and loading read the list again, so the grid follows what is stored.
 */
#include "stock/StkTake.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <initializer_list>
#include <memory>

#include "common/format.h"
#include "common/number_text.h"
#include "data/company.h"
#include "data/error.h"
#include "data/table.h"
#include "data/tables/CBCntrl.h"
#include "data/tables/Materials.h"
#include "data/tables/StkCntrl.h"
#include "data/tables/StkTake.h"
#include "report/preview.h"
#include "stock/StkTAud.h"
#include "stock/StkTakeSel.h"
#include "stock/StkVal.h"
#include "stock/StockKeys.h"
#include "stock/StockList.h"
#include "stock/StockTakeRules.h"
#include "ui/banded_grid.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/number_field.h"
#include "ui/widgets.h"

namespace stock {

namespace CBCntrl = data::tables::CBCntrl;
namespace Materials = data::tables::Materials;
namespace StkCntrl = data::tables::StkCntrl;
namespace StkTake = data::tables::StkTake;

namespace {

const QString kInUse =
    QStringLiteral("Could not clear the stock take table.  Make sure no one else is using it.");
const QString kNothingToUpdate =
    QStringLiteral("No stock take records exist. Nothing to update from.");

constexpr int kRowStep = 28;
// Row 4, the count, starts at 24 + 4 * 28 = 136; its field is 22 high and ends at 158, inside the
// group's height of 172.
int rowY(int row) { return 24 + row * kRowStep; }

// Makes a field that shows part of the current row but takes neither typing nor focus, which
// leaves the count as the one value of the row the user can change.
QLineEdit* shownField(QWidget* parent, const char* name, int row, int w) {
  QLineEdit* e = ui::makeEdit(parent, name, {134, rowY(row), w, 22});
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

}  // namespace

TStockTakeForm::TStockTakeForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// The connection is a member and is destroyed before the child widgets, which go with the base
// class. Closing here takes the grid, the navigator and the list off it while it still exists.
TStockTakeForm::~TStockTakeForm() { closeTables(); }

void TStockTakeForm::buildLayout() {
  setGeometryRecord(QStringLiteral("StockTakeForm"));
  resize(800, 400);

  StockItemGroup_ =
      ui::makeGroup(this, "StockItemGroup", QStringLiteral(" Stock Item  "), {8, 8, 430, 172});
  QGroupBox* g = StockItemGroup_;
  ui::makeLabel(g, QStringLiteral("Bar Code :"), {10, rowY(0), 120, 22});
  BarCodeEdit_ = shownField(g, "BarCodeEdit", 0, 200);
  ui::makeLabel(g, QStringLiteral("Code :"), {10, rowY(1), 120, 22});
  MatCodeEdit_ = shownField(g, "MatCodeEdit", 1, 200);
  DescLabel_ =
      ui::makeLabel(g, QStringLiteral("Description :"), {10, rowY(2), 120, 22}, "DescLabel");
  MatDescEdit_ = shownField(g, "MatDescEdit", 2, 286);
  AuthorLabel_ =
      ui::makeLabel(g, QStringLiteral("Author :"), {10, rowY(3), 120, 22}, "AuthorLabel");
  AuthorEdit_ = shownField(g, "AuthorEdit", 3, 286);
  CountLabel_ =
      ui::makeLabel(g, QStringLiteral("Number in stock :"), {10, rowY(4), 120, 22}, "CountLabel");
  CountEdit_ = ui::makeEdit(g, "CountEdit", {134, rowY(4), 100, 22}, StkTake::STKAMOUNT.width);

  SearchGroup_ = ui::makeGroup(this, "SearchGroup", QStringLiteral("Search"), {8, 186, 430, 110});
  ui::makeLabel(SearchGroup_, QStringLiteral("Search by code:"), {10, 22, 150, 22});
  SrchCodeEdit_ =
      ui::makeEdit(SearchGroup_, "SrchCodeEdit", {164, 22, 176, 22}, StkTake::MATCODE.width);
  SrchCodeButton_ =
      ui::makeButton(SearchGroup_, "SrchCodeButton", QStringLiteral("Find"), {346, 22, 72, 22});
  SrchDescLabel_ = ui::makeLabel(SearchGroup_, QStringLiteral("Search by description :"),
                                 {10, 50, 150, 22}, "SrchDescLabel");
  SrchDescEdit_ =
      ui::makeEdit(SearchGroup_, "SrchDescEdit", {164, 50, 254, 22}, StkTake::MATDESC.width);
  ui::makeLabel(SearchGroup_, QStringLiteral("Search by name:"), {10, 78, 150, 22});
  SrchNameEdit_ =
      ui::makeEdit(SearchGroup_, "SrchNameEdit", {164, 78, 254, 22}, StkTake::SRCHNAME.width);

  StockTakeGrid_ = new ui::BandedGrid(this);
  StockTakeGrid_->setObjectName(QStringLiteral("StockTakeGrid"));
  StockTakeGrid_->setGeometry(446, 14, 346, 250);
  DBNavigator1_ = new ui::Navigator(this);
  DBNavigator1_->setObjectName(QStringLiteral("DBNavigator1"));
  DBNavigator1_->setGeometry(446, 270, 120, 26);

  buttons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::Edit, "EditButton", QStringLiteral("Edit")},
                             {ui::RecordAction::Save, "SaveButton", QStringLiteral("Save")},
                             {ui::RecordAction::Cancel, "CancelButton", QStringLiteral("Cancel")},
                             {ui::RecordAction::Exit, "ExitButton", QStringLiteral("Exit")}},
                            {8, 308, 96, 30}, {104, 0});

  TakeButtons_ = new QWidget(this);
  TakeButtons_->setObjectName(QStringLiteral("TakeButtons"));
  TakeButtons_->setGeometry(8, 350, 784, 34);
  // One entry per button, tying its texts to the method it runs. Five buttons at a step of 158 put
  // the last at 632; with a width of 150 it ends at 782, just inside the panel's 784, so a sixth
  // would not fit.
  struct TakeButton {
    const char* name;
    const char* caption;
    const char* hint;
    void (TStockTakeForm::*act)();
  };
  int x = 0;
  for (const TakeButton& b :
       {TakeButton{"LoadButton", "Load", "Load stock take table from inventory",
                   &TStockTakeForm::load},
        TakeButton{"AuditButton", "Audit",
                   "Report to check actual stock level against items in inventory",
                   &TStockTakeForm::audit},
        TakeButton{"UpdateButton", "Update stock",
                   "Updates the stock levels in the inventory table and clears the stock take "
                   "table",
                   &TStockTakeForm::updateStock},
        TakeButton{"ValueButton", "Stock value",
                   "Run report to provide the value of stock on hand. Run immediately after "
                   "updating stock",
                   &TStockTakeForm::stockValue},
        TakeButton{"ClearButton", "Clear stock take",
                   "Clears the stock take records and allows you to create a new set.",
                   &TStockTakeForm::clearTake}}) {
    QPushButton* button =
        ui::makeButton(TakeButtons_, b.name, QString::fromLatin1(b.caption), {x, 2, 150, 30});
    button->setToolTip(QString::fromLatin1(b.hint));
    // The method pointer is copied into the lambda because b refers to a list that is gone once
    // the loop ends.
    ui::onClicked(button, this, [this, act = b.act] { (this->*act)(); });
    x += 158;
  }

  // Everything but the count waits while a count is entered: a search or a move would put the
  // count on another row, a clear or an update would take the row away.
  entryFields({CountEdit_});
  browseControls({SearchGroup_, StockTakeGrid_, DBNavigator1_, TakeButtons_});
  // The conversion to ui::RecordEditor is possible only inside this class, which inherits it
  // privately.
  buttons_->setEditor(this);
  setCancelButton(buttons_->button(ui::RecordAction::Cancel));
  list_ = new StockList(conn_, this, StkTake::kTable,
                        {StkTake::MATCODE, StkTake::MATDESC, StkTake::SRCHNAME});
  connect(list_, &ui::GridSource::currentRowChanged, this, [this] {
    // While a count is being entered, a change of row must not refill the fields, as that would
    // overwrite what was typed.
    if (editState().browsing()) ui::guard(this, [this] { buttons_->showRecord(); });
  });

  // The code is looked up when Find is clicked; the description and name searches below run at
  // each change of their text.
  ui::onClicked(SrchCodeButton_, this,
                [this] { searchFirst(StkTake::MATCODE, SrchCodeEdit_->text()); });
  ui::on(SrchDescEdit_, &QLineEdit::textChanged, this,
         [this](const QString& t) { searchFirst(StkTake::MATDESC, t); });
  ui::on(SrchNameEdit_, &QLineEdit::textChanged, this,
         [this](const QString& t) { searchFirst(StkTake::SRCHNAME, t); });
  ui::installFocusHighlight(*this);
}

// --- tables ----------------------------------------------------------------------------------

void TStockTakeForm::onActivate() {
  // Activation can come more than once, so tables already open are left alone. After a failed
  // opening the flag is still false and the next activation tries again.
  if (!bTablesOpen_) openTables();
  buttons_->showRecord();
}

// Opens the tables one after another, moving failedOn ahead of each step so that the handler can
// name the table that stopped it. The grid and the navigator get their source only after the last
// step, so a failure never leaves them on a half-opened set. Also called by withTableAlone() to
// bring the window back.
void TStockTakeForm::openTables() {
  QString failedOn = CBCntrl::kTable;
  try {
    conn_.setHideDeleted(true);
    conn_.connect();
    const auto company = data::readCompany(conn_, iCoyCode);
    setWindowTitle(QStringLiteral("Carrying out stock take for:  ") +
                   (company ? company->busName : QString()));
    failedOn = StkTake::kTable;
    list_->load(iCoyCode);
    failedOn = StkCntrl::kTable;
    {
      // Opened only to learn whether it can be; the object goes at the end of the block and no row
      // is read through it. The same goes for the items table below.
      data::Table config(conn_, StkCntrl::kTable, StkCntrl::COYCODE);
      config.open();
    }
    bookMode_ = readStockMode(conn_, iCoyCode) == StockMode::kBook;
    failedOn = Materials::kTable;
    {
      data::Table items(conn_, Materials::kTable, Materials::COYCODE);
      items.open();
    }
  } catch (const data::Error&) {
    // Lets go of whatever was opened before the failure and leaves bTablesOpen_ false, which
    // controlsChanged() relies on to disable the window's controls.
    closeTables();
    ui::error(this, QStringLiteral("Unable to open all tables...failed on ") + failedOn +
                        QStringLiteral(".dbf"));
    return;
  }
  StockTakeGrid_->setSource(list_, {{StkTake::MATCODE, QStringLiteral("Code"), {}, 90, {}},
                                    {StkTake::MATDESC, QStringLiteral("Description"), {}, 160, {}},
                                    {StkTake::STKAMOUNT, QStringLiteral("In stock"), {}, 60, {}}});
  DBNavigator1_->setSource(list_);
  bTablesOpen_ = true;
  DescLabel_->setText(bookMode_ ? QStringLiteral("Title :") : QStringLiteral("Description :"));
  SrchDescLabel_->setText(bookMode_ ? QStringLiteral("Search by title ;")
                                    : QStringLiteral("Search by description :"));
  AuthorLabel_->setVisible(bookMode_);
  AuthorEdit_->setVisible(bookMode_);
}

// Works from the users down to the connection: first the grid and navigator drop the list, then
// the list closes, then the connection goes. It runs at closing, after a failed opening, before a
// step that needs the table alone and again in the destructor, so each call here has to bear being
// repeated.
void TStockTakeForm::closeTables() {
  StockTakeGrid_->setSource(nullptr);
  DBNavigator1_->setSource(nullptr);
  list_->close();
  conn_.disconnect();
  bTablesOpen_ = false;
}

bool TStockTakeForm::canClose() { return editState().browsing(); }

void TStockTakeForm::onClose() { closeTables(); }

// --- the row shown and its count -------------------------------------------------------------

void TStockTakeForm::showRecord() {
  // With the tables closed or no rows, the text fields are blanked and the count is formatted from
  // 0, so nothing of an earlier row stays on show.
  const bool any = bTablesOpen_ && !list_->isEmpty();
  auto text = [&](const data::Field& f) { return any ? list_->item(f).toString() : QString(); };
  BarCodeEdit_->setText(text(StkTake::BARCODE));
  MatCodeEdit_->setText(text(StkTake::MATCODE));
  MatDescEdit_->setText(text(StkTake::MATDESC));
  AuthorEdit_->setText(text(StkTake::AUTHOR));
  CountEdit_->setText(
      common::formatFloat(u"", any ? list_->item(StkTake::STKAMOUNT).toDouble() : 0.0));
}

bool TStockTakeForm::mayEdit() {
  // The flag is tested first, so the list is not asked while the tables are closed.
  if (!bTablesOpen_ || list_->isEmpty()) {
    ui::showMessage(this, QStringLiteral("There are no records to edit."));
    return false;
  }
  return true;
}

QWidget* TStockTakeForm::firstField(ui::EditMode) { return CountEdit_; }

bool TStockTakeForm::saveRecord(bool) {
  // A count that is not a number keeps the window editing, named, the count selected to be
  // typed over.
  const std::optional<double> count = ui::readNumberField(this, *CountEdit_);
  if (!count) return false;
  // A write another user blocks is shown by the buttons' guard, the window still editing.
  if (!saveCount(conn_, iCoyCode, list_->currentRecno(), MatCodeEdit_->text(), *count)) {
    ui::refuse(this, QStringLiteral("This stock take entry is no longer on file.  Cancel to see "
                                    "the list as it is now."));
    return false;
  }
  list_->load(iCoyCode);  // the grid shows the count stored
  return true;
}

// The count field appears only during editing; when browsing, the grid's "In stock" column shows
// the figure. With the tables closed, the Edit button and the browse controls are disabled here,
// whatever the mode.
void TStockTakeForm::controlsChanged(ui::EditMode mode) {
  const bool editing = mode == ui::EditMode::Editing;
  CountLabel_->setVisible(editing);
  CountEdit_->setVisible(editing);
  if (!bTablesOpen_) {
    buttons_->button(ui::RecordAction::Edit)->setEnabled(false);
    for (QWidget* w :
         std::initializer_list<QWidget*>{SearchGroup_, StockTakeGrid_, DBNavigator1_, TakeButtons_})
      w->setEnabled(false);
  }
}

// --- searches --------------------------------------------------------------------------------

void TStockTakeForm::searchFirst(const QString& field, const QString& typed) {
  const QString text = typed.trimmed();
  // Clearing a search field also lands here, and the current row then stays where it is.
  if (!bTablesOpen_ || !editState().browsing() || text.isEmpty()) return;
  // A record number of 0 means no row matched, and the list does not move.
  if (const uint32_t recno = list_->firstContaining(field, text)) list_->showRecno(recno);
}

// --- the stock take's steps ------------------------------------------------------------------

void TStockTakeForm::load() {
  // The selection writes the work table on this window's connection; the list reads it afresh.
  list_->close();
  {
    // The selection window holds a query on this connection. The inner block destroys the window,
    // and the query with it, before the list is loaded again.
    TStockTakeSelectionForm w(this, conn_);
    w.iCoyCode = iCoyCode;
    ui::showModal(w);
  }
  list_->load(iCoyCode);
  // Refills the fields from the list just read, whether or not new rows were created.
  buttons_->showRecord();
}

template <class F>
void TStockTakeForm::withTableAlone(F end) {
  // Disconnecting is part of closing, so the step gets a fresh connection below. An error from
  // connecting, or one the step lets through, is shown here, and the tables are reopened in either
  // case.
  closeTables();
  try {
    conn_.setHideDeleted(true);
    conn_.connect();
    end();
  } catch (const data::Error& e) {
    ui::error(this, e.message());
  }
  openTables();
  buttons_->showRecord();
}

void TStockTakeForm::updateStock() {
  // Has to be asked before withTableAlone(), which closes the list.
  if (list_->isEmpty()) {
    ui::showMessage(this, kNothingToUpdate);
    return;
  }
  withTableAlone([this] {
    TakeEnded ended;
    // Caught here rather than in withTableAlone(), so that the message says the inventory update
    // failed. The return below leaves only the lambda, and the tables are still reopened.
    try {
      ui::HourglassCursor hourglass;
      ended = updateStockFromTake(conn_, iCoyCode);
    } catch (const data::Error& e) {
      ui::refuse(this, QStringLiteral("Inventory update did not complete successfully.\n\n") +
                           e.message());
      return;
    }
    if (ended.outcome == TakeEnd::kInUse) ui::refuse(this, kInUse);
    // Possible despite the check above, since the rows are read again after the list was closed. A
    // successful update shows no message; the reopened list shows the result.
    if (ended.outcome == TakeEnd::kNoRows) ui::showMessage(this, kNothingToUpdate);
  });
}

void TStockTakeForm::clearTake() {
  if (!ui::askYesNo(this, QStringLiteral("Clearing the stock take table means you need to load it "
                                         "again. Proceed?")))
    return;
  withTableAlone([this] {
    bool cleared = false;
    try {
      // Any outcome but kInUse counts as cleared, so a table that had no rows left is not reported
      // as a failure.
      cleared = clearStockTake(conn_, iCoyCode).outcome != TakeEnd::kInUse;
    } catch (const data::Error&) {
      cleared = false;  // the save rolled back: nothing was removed
    }
    if (!cleared) ui::refuse(this, kInUse);
  });
}

void TStockTakeForm::audit() {
  // The audit's layout has a connection of its own, so this window keeps its tables open
  // meanwhile.
  TStkTakeAuditForm w(this);
  w.iCoyCode = iCoyCode;
  ui::showModal(w);
}

void TStockTakeForm::stockValue() {
  auto layout = std::make_unique<TStockValueForm>();
  layout->iCoyCode = iCoyCode;
  report::showPreview(std::move(layout), this);
}

}  // namespace stock
