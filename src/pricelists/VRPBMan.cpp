/*
 * Edits or deletes the price-break row of one stock item. Activation opens the connection, reads
 * the row and notes in `rowShown_` which of the three prices are in use; save() relies on those
 * flags, so it must run after activation. A write that succeeds closes the window with accept(),
 * and one that fails shows a message and leaves it open for another try. The connection stays open
 * from activation until the window closes.
 */
#include "pricelists/VRPBMan.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/number_text.h"
#include "data/error.h"
#include "pricelists/PriceBreakRules.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace pricelists {

namespace {

const QString kNotSaved = QStringLiteral("Could not save price(s).  Try again.");

}  // namespace

TPriceBreaksForm::TPriceBreaksForm(QWidget* owner) : ui::Window(owner) {
  setObjectName(QStringLiteral("PriceBreaksForm"));
  buildLayout();
}

void TPriceBreaksForm::buildLayout() {
  resize(560, 210);
  const char* labels[] = {"Break1Label", "Break2Label", "Break3Label"};
  const char* edits[] = {"Price1Edit", "Price2Edit", "Price3Edit"};
  for (int i = 0; i < 3; ++i) {
    BreakLabels_[size_t(i)] = ui::makeLabel(this, QString(), {60, 24 + 40 * i, 100, 22}, labels[i]);
    PriceEdits_[size_t(i)] = ui::makeEdit(this, edits[i], {170, 24 + 40 * i, 100, 22}, 14);
  }
  SaveButton_ = ui::makeButton(this, "SaveButton", QStringLiteral("Save"), {264, 160, 84, 30});
  DeleteButton_ =
      ui::makeButton(this, "DeleteButton", QStringLiteral("Delete"), {360, 160, 84, 30});
  QPushButton* cancel =
      ui::makeButton(this, "CancelButton", QStringLiteral("Cancel"), {456, 160, 84, 30});
  setCancelButton(cancel);
  ui::onClicked(SaveButton_, this, [this] { save(); });
  ui::onClicked(DeleteButton_, this, [this] { remove(); });
  ui::onClicked(cancel, this, [this] { reject(); });
  ui::chainTabOrder(
      {PriceEdits_[0], PriceEdits_[1], PriceEdits_[2], SaveButton_, DeleteButton_, cancel});
  ui::installFocusHighlight(*this);
}

// Reads by `iCoyCode` and `sMatCode`, so the caller must have set both before the window is shown.
void TPriceBreaksForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  const std::optional<PriceBreakValues> row = readPriceBreaks(conn_, iCoyCode, sMatCode);
  const PriceBreakValues v = row.value_or(PriceBreakValues{});
  const double prices[] = {v.price1, v.price2, v.price3};
  // The first price counts as present when it is not zero, the other two when their break quantity
  // is not zero. With price1 5.00, break1 10 and break2 0, the window shows "1 + :" and "10 + :"
  // and hides the third line; a second price of 0.00 would still show, because its break is 10.
  rowShown_ = {v.price1 != 0, v.break1 != 0, v.break2 != 0};
  const int quantities[] = {1, v.break1, v.break2};
  for (size_t i = 0; i < 3; ++i) {
    BreakLabels_[i]->setText(rowShown_[i] ? QString::number(quantities[i]) + QStringLiteral(" + :")
                                          : QString());
    PriceEdits_[i]->setText(QString::number(prices[i], 'f', 2));
    PriceEdits_[i]->setVisible(rowShown_[i]);
  }
  // Saving changes an existing row, so without one the button stays off.
  SaveButton_->setEnabled(row.has_value());
  if (!row) ui::refuse(this, QStringLiteral("Something wrong.  Could not find that product code."));
}

void TPriceBreaksForm::onClose() { conn_.disconnect(); }

// Reads all the shown prices before writing, so one unreadable entry leaves the stored row
// untouched. Hidden lines are skipped and passed on as 0.
void TPriceBreaksForm::save() {
  std::array<double, 3> prices{};
  for (size_t i = 0; i < 3; ++i) {
    if (!rowShown_[i]) continue;
    const std::optional<double> p = common::readNumber(PriceEdits_[i]->text());
    if (!p) return ui::refuse(this, kNotSaved);
    prices[i] = *p;
  }
  bool saved = false;
  // A false result and a data::Error both mean not saved, and end in the same message with the
  // typed prices still in the fields.
  try {
    saved = savePriceBreakPrices(conn_, iCoyCode, sMatCode, prices[0], prices[1], prices[2]);
  } catch (const data::Error&) {
    saved = false;
  }
  if (!saved) return ui::refuse(this, kNotSaved);
  accept();
}

void TPriceBreaksForm::remove() {
  bool removed = false;
  try {
    removed = deletePriceBreaks(conn_, iCoyCode, sMatCode);
  } catch (const data::Error&) {
    removed = false;
  }
  if (!removed) return ui::showMessage(this, QStringLiteral("Price break was not deleted."));
  accept();
}

}  // namespace pricelists
