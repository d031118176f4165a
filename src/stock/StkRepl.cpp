/*
 * Shows one item's replenishment rules and saves them back. onActivate fills the fields from the
 * stored rules; saveRules checks the typed levels, writes them and closes the window only when the
 * write is accepted, leaving it open for correction after a refusal.
 */
#include "stock/StkRepl.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "common/format.h"
#include "common/number_text.h"
#include "data/error.h"
#include "stock/SaleSettingsRules.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/number_field.h"

namespace stock {

// The connection is only referred to, never opened or closed here, so it must be connected before
// the window is shown and outlive it.
TStockReplenishForm::TStockReplenishForm(QWidget* owner, data::Connection& conn)
    : ui::Window(owner), conn_(conn) {
  setObjectName(QStringLiteral("StockReplenishForm"));
  resize(360, 170);
  AutoCheckBox_ = ui::makeCheckBox(this, "AutoCheckBox", QStringLiteral("Auto replenish on"),
                                   {16, 12, 200, 24});
  ui::makeLabel(this, QStringLiteral("Minimum stock level :"), {16, 46, 160, 22});
  MinStockEdit_ = ui::makeEdit(this, "MinStockEdit", {180, 46, 120, 22});
  ui::makeLabel(this, QStringLiteral("Maximum order level :"), {16, 76, 160, 22});
  MaxOrderLevelEdit_ = ui::makeEdit(this, "MaxOrderLevelEdit", {180, 76, 120, 22});
  QPushButton* save =
      ui::makeButton(this, "SaveButton", QStringLiteral("Save"), {168, 124, 84, 28});
  QPushButton* cancel =
      ui::makeButton(this, "CancelButton", QStringLiteral("Cancel"), {260, 124, 84, 28});
  setCancelButton(cancel);
  setExitButton(cancel);
  ui::chainTabOrder({AutoCheckBox_, MinStockEdit_, MaxOrderLevelEdit_, save, cancel});
  ui::onClicked(save, this, [this] { saveRules(); });
  ui::onClicked(cancel, this, [this] { reject(); });
}

void TStockReplenishForm::onActivate() {
  const auto rules = readReplenishRules(conn_, iCoyCode, iRecNo, sMatCode);
  // When no rules can be read, the fields show the defaults of ReplenishRules.
  const ReplenishRules r = rules.value_or(ReplenishRules{});
  AutoCheckBox_->setChecked(r.autoReplenish);
  MinStockEdit_->setText(common::formatFloat(u"0.00", r.minimum));
  MaxOrderLevelEdit_->setText(common::formatFloat(u"0.00", r.maximum));
}

// Goes from the specific message to the general one: a missing maximum, then a level that does not
// read, then the result of the save.
void TStockReplenishForm::saveRules() {
  const auto maximum = common::readNumber(MaxOrderLevelEdit_->text());
  const bool automatic = AutoCheckBox_->isChecked();
  // A maximum that does not read compares unequal to 0.0, so "abc" passes here and is dealt with
  // below, while "0" is refused. With automatic replenishment off, 0 is allowed.
  if (automatic && (MaxOrderLevelEdit_->text().trimmed().isEmpty() || maximum == 0.0)) {
    ui::refuse(this, QStringLiteral("Please enter a maximum order level amount."));
    return;
  }
  // A level that does not read is named, the field given back.
  const bool typedMaximum = !MaxOrderLevelEdit_->text().trimmed().isEmpty();
  if (typedMaximum && !maximum && !ui::readNumberField(this, *MaxOrderLevelEdit_)) return;
  const auto minimum = common::readNumber(MinStockEdit_->text());
  if (!minimum && !MinStockEdit_->text().trimmed().isEmpty() &&
      !ui::readNumberField(this, *MinStockEdit_))
    return;
  // Starts as a refusal, so a level without a value, which skips the save, ends in the general
  // message below.
  ReplenishRefusal refusal = ReplenishRefusal::kNotFound;
  if (minimum && maximum) {
    try {
      refusal =
          saveReplenishRules(conn_, iCoyCode, iRecNo, sMatCode, {automatic, *minimum, *maximum});
    } catch (const data::Error&) {
      refusal = ReplenishRefusal::kNotFound;
    }
  }
  // The save can refuse for want of a maximum too, and the user then sees the same message as for
  // the check above.
  if (refusal == ReplenishRefusal::kNoMaximum) {
    ui::refuse(this, QStringLiteral("Please enter a maximum order level amount."));
    return;
  }
  if (refusal != ReplenishRefusal::kNone) {
    ui::refuse(this, QStringLiteral(
                         "Save did not succeed.  Try again.  Make sure you have entered values."));
    return;
  }
  accept();
}

}  // namespace stock
