/*
 * Lists the pieces of one item and books the typed quantity against the piece under the cursor.
 * promptForPiece() fills the public fields and shows the window; onActivate() words it for the
 * action and opens the query, and changeStatus() books the piece through takePiece(). The results
 * are reset on activation and written only after a successful booking, so closing the window
 * reports a quantity of 0.
 */
#include "stock/ItemsPrompt.h"

#include <QLineEdit>
#include <QPushButton>

#include "common/format.h"
#include "common/number_text.h"
#include "data/error.h"
#include "stock/ItemDetailRules.h"
#include "ui/banded_grid.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/number_field.h"
#include "ui/table_source.h"

namespace stock {

namespace {
const QString kRecno = QStringLiteral("RECNO");
}

TItemsPromptForm::TItemsPromptForm(QWidget* owner) : ui::Window(owner) {
  setObjectName(QStringLiteral("ItemsPromptForm"));
  resize(700, 360);
  ItemsGrid_ = new ui::BandedGrid(this);
  ItemsGrid_->setObjectName(QStringLiteral("ItemsGrid"));
  ItemsGrid_->setGeometry(8, 8, 684, 280);
  ui::makeLabel(this, QStringLiteral("Quantity :"), {8, 298, 80, 22});
  edQty = ui::makeEdit(this, "edQty", {92, 298, 80, 22});
  edQty->setText(QStringLiteral("1"));
  ActionButton_ = ui::makeButton(this, "ActionButton", QString(), {184, 296, 150, 28});
  QPushButton* close =
      ui::makeButton(this, "CloseButton", QStringLiteral("Close"), {342, 296, 84, 28});
  setExitButton(close);
  ui::onClicked(ActionButton_, this, [this] { changeStatus(); });
  ui::onClicked(close, this, [this] { reject(); });
  source_ = new ui::QuerySource(ItemsQu_, this);
}

// Child widgets are destroyed by the base class, after the members, so the grid lets go of its
// source while the query still exists.
TItemsPromptForm::~TItemsPromptForm() { ItemsGrid_->setSource(nullptr); }

void TItemsPromptForm::onActivate() {
  // Cleared on each activation, so a window closed without a booking cannot hand back an earlier
  // result.
  dNoItems = 0;
  dSalesValue = 0;
  sItemDesc.clear();
  const PromptAction action = promptAction(sAction);
  // A return keeps the quantity its caller put in the box before showing the window; the other
  // actions start at 1.
  if (action != PromptAction::kReturn) edQty->setText(QStringLiteral("1"));
  const QString item = sMatCode + u' ' + sDesc;
  switch (action) {
    case PromptAction::kOrder:
      setWindowTitle(QStringLiteral("Ordering detail items of:  ") + item);
      ActionButton_->setText(QStringLiteral("Order item"));
      break;
    case PromptAction::kInvoice:
      setWindowTitle(QStringLiteral("Invoicing detail items of:  ") + item);
      ActionButton_->setText(QStringLiteral("Invoice item"));
      break;
    case PromptAction::kReturn:
      setWindowTitle(QStringLiteral("Returning item ") + item + QStringLiteral(" to stock."));
      ActionButton_->setText(QStringLiteral("Return item"));
      break;
    case PromptAction::kSale:
      setWindowTitle(QStringLiteral("Fullfilling detail items of:  ") + item);
      ActionButton_->setText(QStringLiteral("Sell selected item"));
      break;
    case PromptAction::kOther:
      setWindowTitle(QStringLiteral("Fullfilling detail items of:  ") + item);
      ActionButton_->setText(QStringLiteral("Item fullfilled"));
      break;
  }
  try {
    conn_.setHideDeleted(true);
    conn_.connect();
    ItemsQu_.close();
    // RECNO is selected by name because changeStatus() passes it on to say which piece is meant.
    ItemsQu_.setSql({QStringLiteral("SELECT RECNO, * FROM STKITEMS"),
                     QStringLiteral("WHERE COYCODE = :iCoyCode AND STKCODE = :sMatCode"),
                     QStringLiteral("AND EDITION = :sCLSH ORDER BY RECNO")});
    ItemsQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
    ItemsQu_.setString(QStringLiteral("sMatCode"), sMatCode);
    ItemsQu_.setString(QStringLiteral("sCLSH"), QStringLiteral("CLSH"));
    ItemsQu_.open();
    ItemsGrid_->setSource(source_);
    source_->reload();
  } catch (const data::Error&) {
    ui::error(this, QStringLiteral("Unable to open all tables"));
  }
  // After a failed open or with no pieces listed the window stays up, but nothing can be booked.
  ActionButton_->setEnabled(ItemsQu_.isOpen() && !ItemsQu_.isEmpty());
}

void TItemsPromptForm::onClose() {
  // Taken down in the reverse order of opening: grid, query, connection.
  ItemsGrid_->setSource(nullptr);
  ItemsQu_.close();
  conn_.disconnect();
}

void TItemsPromptForm::changeStatus() {
  if (!ItemsQu_.isOpen() || ItemsQu_.isEmpty()) return;
  const auto quantity = ui::readNumberField(this, *edQty);
  if (!quantity) return;  // nothing is taken; the prompt stays
  PromptTaken taken;
  try {
    taken = takePiece(conn_, iCoyCode, uint32_t(ItemsQu_.asInteger(kRecno)), sMatCode,
                      promptAction(sAction), *quantity, QDate::currentDate());
  } catch (const data::Error&) {
    // A data error is turned into a refusal, so both kinds of failure share the message below and
    // leave the window open.
    taken.refusal = PieceRefusal::kNotFound;
  }
  if (taken.refusal != PieceRefusal::kNone) {
    // Nothing was changed, so nothing is taken; the user may choose again.
    ui::refuse(this, QStringLiteral("Update failed. Try again"));
    return;
  }
  // Copied only now that the booking has succeeded; a failed attempt followed by closing still
  // reports 0.
  dSalesValue = taken.salesValue;
  sItemDesc = taken.itemDesc;
  dNoItems = *quantity;
  done(1);
}

// The result of the modal call is not needed: a quantity of 0 already tells the caller that
// nothing was chosen.
PieceChosen promptForPiece(QWidget* owner, int coyCode, const QString& matCode, const QString& desc,
                           const QString& action, double returnUnits) {
  TItemsPromptForm prompt(owner);
  prompt.iCoyCode = coyCode;
  prompt.sMatCode = matCode;
  prompt.sDesc = desc;
  prompt.sAction = action;
  // Must come before showing, since onActivate() leaves the box alone for a return. Here 2.5 units
  // appear as 2.50.
  if (promptAction(action) == PromptAction::kReturn)
    prompt.edQty->setText(common::formatFloat(u"0.00", returnUnits));
  ui::showModal(prompt);
  return {prompt.dNoItems, prompt.dSalesValue, prompt.sItemDesc};
}

}  // namespace stock
