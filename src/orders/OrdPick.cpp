/*
 * Shows a supplier's sales between two dates and turns the chosen ones into order lines. setOrder
 * supplies the order before the window is shown; activation then connects, sets the dates,
 * attaches the grid and navigator to one shared row source and loads it. Both select buttons meet
 * in addLines, which saves through the order rules and records success in bUpDated for the caller.
 * Closing detaches the two views before the connection is dropped.
 */
#include "orders/OrdPick.h"

#include <QPushButton>

#include "data/error.h"
#include "data/tables/Materials.h"
#include "data/tables/SalesDet.h"
#include "orders/SaleRows.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"

namespace orders {

namespace Materials = data::tables::Materials;
namespace SalesDet = data::tables::SalesDet;

TOrderPickForm::TOrderPickForm(QWidget* owner) : ui::Window(owner) {
  buildLayout();
  wire();
}

// Detaches the views here as well as in onClose. The row source, grid and navigator are children
// deleted later by the base class, after conn_ has already been destroyed, so no view should still
// be reading rows by then.
TOrderPickForm::~TOrderPickForm() {
  Navigator_->setSource(nullptr);
  Grid_->setSource(nullptr);
}

void TOrderPickForm::buildLayout() {
  setGeometryRecord(QStringLiteral("OrderPickForm"));
  resize(640, 460);
  Grid_ = new ui::BandedGrid(this);
  Grid_->setObjectName(QStringLiteral("SalesGrid"));
  Grid_->setGeometry(8, 8, 624, 330);
  Grid_->setRowSelect(true);
  Navigator_ = new ui::Navigator(this);
  Navigator_->setObjectName(QStringLiteral("SalesNavigator"));
  Navigator_->setGeometry(8, 344, 120, 26);

  ui::makeLabel(this, QStringLiteral("Between :"), {8, 382, 70, 22});
  FromPicker_ = new ui::DatePicker(this);
  FromPicker_->setObjectName(QStringLiteral("FromPicker"));
  FromPicker_->setGeometry(80, 382, 100, 22);
  ui::makeLabel(this, QStringLiteral("and : "), {190, 382, 40, 22});
  ToPicker_ = new ui::DatePicker(this);
  ToPicker_->setObjectName(QStringLiteral("ToPicker"));
  ToPicker_->setGeometry(232, 382, 100, 22);
  RefreshBtn_ = ui::makeButton(this, "RefreshBtn", QStringLiteral("Refresh"), {344, 378, 90, 28});

  SelectCurrentBtn_ =
      ui::makeButton(this, "SelectCurrentBtn", QStringLiteral("Select Current"), {8, 422, 130, 28});
  SelectAllBtn_ =
      ui::makeButton(this, "SelectAllBtn", QStringLiteral("Select all"), {146, 422, 130, 28});
  ExitBtn_ = ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {542, 422, 90, 28});
  setExitButton(ExitBtn_);
  ui::chainTabOrder(
      {FromPicker_, ToPicker_, RefreshBtn_, SelectCurrentBtn_, SelectAllBtn_, ExitBtn_});
  ui::installFocusHighlight(*this);
}

void TOrderPickForm::wire() {
  rows_ = new SaleRows(this);
  ui::onClicked(RefreshBtn_, this, [this] { refreshClicked(); });
  ui::onClicked(SelectCurrentBtn_, this, [this] { selectCurrentClicked(); });
  ui::onClicked(SelectAllBtn_, this, [this] { selectAllClicked(); });
  ui::onClicked(ExitBtn_, this, [this] { done(QDialog::Rejected); });
}

// Must come before the window is shown: activation loads at once with this company and supplier.
// The values are copied, so a later change to the caller's context does not reach this window.
void TOrderPickForm::setOrder(const OrderContext& order) {
  order_ = order;
  setWindowTitle(QStringLiteral("Order pick list for : ") + order.suppName);
}

void TOrderPickForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  // The pickers are filled before refreshClicked below, which reads its range from them. With
  // today at 31 March, the range starts at 1 March.
  FromPicker_->setDate(today.addDays(-30));
  ToPicker_->setDate(today);
  Grid_->setSource(rows_,
                   {{Materials::MATCODE, QStringLiteral("Code"), {}, 140, {}},
                    {Materials::MATDESC, QStringLiteral("Description"), {}, 280, {}},
                    {Materials::MATPRICE, QStringLiteral("Price"), QStringLiteral("0.00"), 80, {}},
                    {SalesDet::SALEDATE, QStringLiteral("Sale date"), {}, 90, {}}});
  Navigator_->setSource(rows_);
  refreshClicked();
}

void TOrderPickForm::onClose() {
  Navigator_->setSource(nullptr);
  Grid_->setSource(nullptr);
  conn_.disconnect();
}

void TOrderPickForm::refreshClicked() {
  rows_->load(conn_, order_.coyCode, order_.suppCode,
              SaleRows::Dates{FromPicker_->date(), ToPicker_->date()});
}

void TOrderPickForm::selectCurrentClicked() {
  const int row = rows_->currentRow();
  // With no current row there is nothing to add, and the click passes without a message.
  if (row < 0) return;
  addLines({rows_->sale(row)});
}

void TOrderPickForm::selectAllClicked() {
  // The listed sales are copied out first and go to addLines as one batch, so a failure is
  // reported once and not per sale.
  std::vector<SaleLine> sales;
  sales.reserve(size_t(rows_->rowCount()));
  for (int row = 0; row < rows_->rowCount(); ++row) sales.push_back(rows_->sale(row));
  if (!sales.empty()) addLines(sales);
}

// A thrown data error and a returned refusal end alike: the same message, and bUpDated left as it
// was, so an earlier successful selection still counts.
void TOrderPickForm::addLines(const std::vector<SaleLine>& sales) {
  LineSaveOutcome out;
  try {
    out = addSaleLines(conn_, order_.coyCode, order_.headerRecno, sales);
  } catch (const data::Error&) {
    ui::refuse(this, QStringLiteral("Save did not succeed.  Try again."));
    return;
  }
  if (out.refusal != OrderRefusal::kNone) {
    ui::refuse(this, QStringLiteral("Save did not succeed.  Try again."));
    return;
  }
  bUpDated = true;
}

}  // namespace orders
