/*
 * Shows and edits the sale settings of one stock item, leaving the reading and storing to the
 * functions of SaleSettingsRules.h. onActivate loads the stored values and disables the panel;
 * Edit enables it and sets editing_, without which the discount warnings, the extras dialog and
 * Save do nothing or refuse. filling_ is set during the load, so that a tick made by code is not
 * taken for the user's. Save gathers the controls into one SaleSettings and keeps the window open
 * when an amount is refused or the database fails. The extras text goes its own way: its dialog
 * stores it on acceptance, without waiting for Save.
 */
#include "stock/QNVSalesDisp.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/format.h"
#include "common/number_text.h"
#include "data/error.h"
#include "stock/ExtraEdit.h"
#include "stock/SaleSettingsRules.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace stock {

namespace {

// Shown in two places: when the percent box takes the focus while a dollar amount stands, and when
// saveSaleSettings answers kBothDiscounts.
const QString kPercentWarning =
    QStringLiteral("Discount percent cannot be set if flat discount has a value.");
const QString kDollarWarning =
    QStringLiteral("To set a dollar value discount, the percent discount must be zero");

// An empty amount counts as 0; none when the text is no number.
std::optional<double> amount(const QLineEdit* e) {
  const QString t = e->text().trimmed();
  if (t.isEmpty()) return 0.0;
  return common::readNumber(t);
}

// Text that is no number counts as not set, so "abc" in one box raises no warning on entering the
// other; saveSettings refuses it later. "0.00" reads as 0 and is not set either.
bool nonZero(const QLineEdit* e) {
  const auto v = amount(e);
  return v && *v != 0;
}

ui::DatePicker* makeDate(QWidget* parent, const char* name, const QRect& r) {
  auto* d = new ui::DatePicker(parent);
  d->setObjectName(QString::fromLatin1(name));
  d->setGeometry(r);
  return d;
}

}  // namespace

// Builds and wires the controls but reads no data: the caller sets iCoyCode, iRecNo and the other
// public fields after construction, so loading has to wait for onActivate.
TSalesSettingsForm::TSalesSettingsForm(QWidget* owner, data::Connection& conn)
    : ui::Window(owner), conn_(conn) {
  setObjectName(QStringLiteral("SalesSettingsForm"));
  setGeometryRecord(QStringLiteral("SalesSettingsForm"));
  resize(520, 330);
  SettingsPanel_ =
      ui::makeGroup(this, "SettingsPanel", QStringLiteral("  Settings  "), {8, 8, 504, 270});
  QGroupBox* p = SettingsPanel_;
  ExtrasCheckBox_ =
      ui::makeCheckBox(p, "ExtrasCheckBox", QStringLiteral("Extras prompt"), {12, 24, 230, 24});
  SpecialCheckBox_ =
      ui::makeCheckBox(p, "SpecialCheckBox", QStringLiteral("On special"), {12, 52, 230, 24});
  BuyPriceCheckBox_ = ui::makeCheckBox(p, "BuyPriceCheckBox", QStringLiteral("Buy price visible"),
                                       {12, 80, 230, 24});
  WarnCheckBox_ =
      ui::makeCheckBox(p, "WarnCheckBox", QStringLiteral("Warn on discount."), {12, 108, 230, 24});
  PriceCalcCheckBox_ =
      ui::makeCheckBox(p, "PriceCalcCheckBox", QStringLiteral("Turn on price calculation option"),
                       {12, 136, 260, 24});
  ScaleCheckBox_ = ui::makeCheckBox(p, "ScaleCheckBox", QStringLiteral("Weigh on checkout scale"),
                                    {12, 164, 230, 24});
  QLabel* percentLabel = ui::makeLabel(p, QStringLiteral("Percent decrease:"), {262, 24, 116, 22});
  PercentEdit_ = ui::makeEdit(p, "PercentEdit", {380, 24, 116, 22});
  QLabel* dollarLabel = ui::makeLabel(p, QStringLiteral("Dollar decrease :"), {262, 52, 116, 22});
  DollarEdit_ = ui::makeEdit(p, "DollarEdit", {380, 52, 116, 22});
  QLabel* startLabel = ui::makeLabel(p, QStringLiteral("Special starts"), {262, 80, 116, 22});
  StartDate_ = makeDate(p, "StartDate", {380, 80, 116, 22});
  QLabel* finishLabel = ui::makeLabel(p, QStringLiteral("Finishes :"), {262, 108, 116, 22});
  FinishDate_ = makeDate(p, "FinishDate", {380, 108, 116, 22});
  ui::makeLabel(p, QStringLiteral("Expires by :"), {262, 200, 116, 22});
  ExpiryDate_ = makeDate(p, "ExpiryDate", {380, 200, 116, 22});
  // Each caption is listed beside its field so that showSpecialFields hides them together. The
  // expiry date is left out and stays visible whether or not the item is on special.
  specialFields_ = {percentLabel, PercentEdit_, dollarLabel, DollarEdit_,
                    startLabel,   StartDate_,   finishLabel, FinishDate_};

  QPushButton* edit =
      ui::makeButton(this, "EditButton", QStringLiteral("Edit"), {236, 290, 84, 28});
  QPushButton* save =
      ui::makeButton(this, "SaveButton", QStringLiteral("Save"), {332, 290, 84, 28});
  QPushButton* cancel =
      ui::makeButton(this, "CancelButton", QStringLiteral("Cancel"), {428, 290, 84, 28});
  setCancelButton(cancel);
  setExitButton(cancel);
  ui::chainTabOrder({ExtrasCheckBox_, SpecialCheckBox_, BuyPriceCheckBox_, WarnCheckBox_,
                     PriceCalcCheckBox_, ScaleCheckBox_, PercentEdit_, DollarEdit_, StartDate_,
                     FinishDate_, ExpiryDate_, edit, save, cancel});
  // Both discount boxes report their focus events to eventFilter, which checks each against the
  // other.
  PercentEdit_->installEventFilter(this);
  DollarEdit_->installEventFilter(this);
  ui::on(SpecialCheckBox_, &QCheckBox::toggled, this, [this] { showSpecialFields(); });
  ui::on(ExtrasCheckBox_, &QCheckBox::toggled, this, [this](bool on) { extrasTicked(on); });
  ui::onClicked(edit, this, [this] {
    editing_ = true;
    SettingsPanel_->setEnabled(true);
  });
  ui::onClicked(save, this, [this] { saveSettings(); });
  ui::onClicked(cancel, this, [this] { reject(); });
}

// Fills the controls from the stored settings and returns the window to its read-only state. When
// no settings are read, the defaults of SaleSettings are shown instead.
void TSalesSettingsForm::onActivate() {
  const auto shown = readSaleSettings(conn_, iCoyCode, iRecNo, sMatCode, QDate::currentDate());
  const SaleSettings s = shown ? shown->settings : SaleSettings{};
  // setChecked emits toggled at once, so a stored extras prompt would otherwise reach extrasTicked
  // as if the user had ticked the box.
  filling_ = true;
  ExtrasCheckBox_->setChecked(s.extrasPrompt);
  SpecialCheckBox_->setChecked(s.onSpecial);
  BuyPriceCheckBox_->setChecked(s.buyPriceVisible);
  WarnCheckBox_->setChecked(s.warnOnDiscount);
  PriceCalcCheckBox_->setChecked(s.priceCalculation);
  // Remembered because saveSettings needs the same answer: a hidden scale box must save as false.
  scaleShown_ = scaleBoxShown(shown ? shown->hasItems : 1, bUseScales);
  ScaleCheckBox_->setHidden(!scaleShown_);
  ScaleCheckBox_->setChecked(scaleShown_ && s.weighOnScale);
  PercentEdit_->setText(common::formatFloat(u"0.00", s.percentOff));
  DollarEdit_->setText(common::formatFloat(u"0.00", s.dollarOff));
  // A date that is not set leaves its picker as it stands, and saveSettings passes on whatever the
  // picker then holds.
  if (s.specialStarts.isValid()) StartDate_->setDate(s.specialStarts);
  if (s.finishes.isValid()) FinishDate_->setDate(s.finishes);
  if (s.expiresBy.isValid()) ExpiryDate_->setDate(s.expiresBy);
  filling_ = false;
  editing_ = false;
  SettingsPanel_->setEnabled(false);
  // Needed besides the toggled connection: setChecked emits nothing when the state does not
  // change, as when an unticked box is loaded as unticked.
  showSpecialFields();
}

void TSalesSettingsForm::showSpecialFields() {
  const bool on = SpecialCheckBox_->isChecked();
  for (QWidget* w : specialFields_) w->setHidden(!on);
}

// Warns when the user enters one discount box while the other holds an amount: with 5.00 in
// DollarEdit_, focus on PercentEdit_ shows kPercentWarning. The event is passed on to the base
// class in either case.
bool TSalesSettingsForm::eventFilter(QObject* watched, QEvent* event) {
  // A warning only: the typing goes on.
  // Not when the focus comes back from the warning's own box or another window.
  if (event->type() == QEvent::FocusIn && editing_ &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
    if (watched == PercentEdit_ && nonZero(DollarEdit_)) {
      ui::refuse(this, kPercentWarning);
    } else if (watched == DollarEdit_ && nonZero(PercentEdit_)) {
      ui::refuse(this, kDollarWarning);
    }
  }
  return ui::Window::eventFilter(watched, event);
}

// Opens the extras text for editing when the user ticks the box; unticking it leaves the stored
// text alone.
void TSalesSettingsForm::extrasTicked(bool on) {
  if (!on || filling_ || !editing_) return;
  // An empty optional means no prompt is stored yet, which selects the "New" caption and starts
  // the dialog with empty text.
  const auto stored = readExtrasPrompt(conn_, iCoyCode, sMatCode);
  TExtrasForm w(this);
  w.setWindowTitle((stored ? QStringLiteral("Editing extras prompt for : ")
                           : QStringLiteral("New extras prompt for : ")) +
                   sDescription);
  w.sText = stored.value_or(QString());
  if (ui::showModal(w) != QDialog::Accepted) return;
  // The text is stored here, not held until Save. A false result and a database error give the
  // same message.
  try {
    if (!saveExtrasPrompt(conn_, iCoyCode, sMatCode, w.sText, sBarCode))
      ui::refuse(this, QStringLiteral("Could not update prompt.  Try again."));
  } catch (const data::Error&) {
    ui::refuse(this, QStringLiteral("Could not update prompt.  Try again."));
  }
}

// Checks that both amounts are numbers before building the settings; the rule against two
// discounts is left to saveSaleSettings.
void TSalesSettingsForm::saveSettings() {
  if (!editing_) {
    ui::refuse(this, QStringLiteral("Click Edit button to edit fields."));
    return;
  }
  const auto percent = amount(PercentEdit_);
  const auto dollars = amount(DollarEdit_);
  if (!percent) {
    ui::refuse(this, QStringLiteral("The percent decrease is not a number."));
    return;
  }
  if (!dollars) {
    ui::refuse(this, QStringLiteral("The dollar decrease is not a number."));
    return;
  }
  SaleSettings s;
  s.extrasPrompt = ExtrasCheckBox_->isChecked();
  s.onSpecial = SpecialCheckBox_->isChecked();
  s.buyPriceVisible = BuyPriceCheckBox_->isChecked();
  s.warnOnDiscount = WarnCheckBox_->isChecked();
  s.priceCalculation = PriceCalcCheckBox_->isChecked();
  s.weighOnScale = scaleShown_ && ScaleCheckBox_->isChecked();
  // Read even while the special fields are hidden, so unticking "On special" does not clear the
  // amounts by itself.
  s.percentOff = *percent;
  s.dollarOff = *dollars;
  s.specialStarts = StartDate_->date();
  s.finishes = FinishDate_->date();
  s.expiresBy = ExpiryDate_->date();
  SaleSettingsRefusal refusal = SaleSettingsRefusal::kNone;
  try {
    refusal = saveSaleSettings(conn_, iCoyCode, iRecNo, sMatCode, s);
  } catch (const data::Error& e) {
    ui::refuse(this, QStringLiteral("Save failed.  Try again.\n\n") + e.message());
    return;
  }
  switch (refusal) {
    case SaleSettingsRefusal::kBothDiscounts:
      // The window stays open in edit mode so that one of the two amounts can be set to zero.
      ui::refuse(this, kPercentWarning);
      return;
    case SaleSettingsRefusal::kNotFound:
      // Unlike two discounts, this cannot be mended by editing, so the window closes after the
      // message.
      ui::refuse(this, QStringLiteral("This stock item is no longer on file."));
      break;
    case SaleSettingsRefusal::kNone:
      break;
  }
  editing_ = false;
  accept();
}

}  // namespace stock
