/*
 * Collects one to three prices with their starting quantities and adds them as an item's new
 * price-break row. The count field drives the layout: countChanged() resets and shows rows, and a
 * change of the second break pulls the third along. `shown_` remembers the count laid out last,
 * which lets the layout tell a row being added from a fresh start. save() reads just the rows
 * within the count, and closes the window only when the row has been added.
 */
#include "pricelists/VRPBNew.h"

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
#include "ui/number_field.h"
#include "ui/widgets.h"

namespace pricelists {

namespace {

const QString kZero = QStringLiteral("0.00");
const QString kNotSaved = QStringLiteral("Could not save price(s).  Try again.");

// Gives "5+ :" for 5. The first row does not use it, as its quantity is fixed at one.
QString breakLabel(int quantity) { return QString::number(quantity) + QStringLiteral("+ :"); }

}  // namespace

TNewPriceBreaksForm::TNewPriceBreaksForm(QWidget* owner) : ui::Window(owner) {
  setObjectName(QStringLiteral("NewPriceBreaksForm"));
  buildLayout();
}

void TNewPriceBreaksForm::buildLayout() {
  resize(560, 250);
  ui::makeLabel(this, QStringLiteral("How many price breaks?"), {16, 18, 160, 22});
  CountSpin_ = new ui::SpinEdit(this, 1, 3, 1);
  CountSpin_->setObjectName(QStringLiteral("CountSpin"));
  CountSpin_->setGeometry(180, 16, 60, 24);

  ui::makeLabel(this, QStringLiteral("First break"), {16, 60, 110, 22});
  Break1Label_ = ui::makeLabel(this, QString(), {180, 60, 60, 22}, "Break1Label");
  Price1Edit_ = ui::makeEdit(this, "Price1Edit", {250, 60, 100, 22}, 14);

  SecondCaption_ = ui::makeLabel(this, QStringLiteral("Second break"), {16, 100, 110, 22});
  Break2Spin_ = new ui::SpinEdit(this, 1, 10, 2);
  Break2Spin_->setObjectName(QStringLiteral("Break2Spin"));
  Break2Spin_->setGeometry(120, 98, 54, 24);
  Break2Label_ = ui::makeLabel(this, QString(), {180, 100, 60, 22}, "Break2Label");
  Price2Edit_ = ui::makeEdit(this, "Price2Edit", {250, 100, 100, 22}, 14);

  ThirdCaption_ = ui::makeLabel(this, QStringLiteral("Third break"), {16, 140, 110, 22});
  Break3Spin_ = new ui::SpinEdit(this, 1, 20, 3);
  Break3Spin_->setObjectName(QStringLiteral("Break3Spin"));
  Break3Spin_->setGeometry(120, 138, 54, 24);
  Break3Label_ = ui::makeLabel(this, QString(), {180, 140, 60, 22}, "Break3Label");
  Price3Edit_ = ui::makeEdit(this, "Price3Edit", {250, 140, 100, 22}, 14);

  SaveButton_ = ui::makeButton(this, "SaveButton", QStringLiteral("Save"), {360, 200, 84, 30});
  QPushButton* cancel =
      ui::makeButton(this, "CancelButton", QStringLiteral("Cancel"), {456, 200, 84, 30});
  setCancelButton(cancel);

  // Connected once every widget exists, since the handlers write to fields of other rows. The
  // starting values therefore trigger nothing, and the quantity labels stay empty until
  // onActivate() has the rows laid out.
  ui::on(CountSpin_, &QSpinBox::valueChanged, this, [this] { countChanged(); });
  ui::on(Break2Spin_, &QSpinBox::valueChanged, this, [this] { secondBreakChanged(); });
  ui::on(Break3Spin_, &QSpinBox::valueChanged, this, [this] { thirdBreakChanged(); });
  ui::onClicked(SaveButton_, this, [this] { save(); });
  ui::onClicked(cancel, this, [this] { reject(); });
  ui::chainTabOrder({CountSpin_, Price1Edit_, Break2Spin_, Price2Edit_, Break3Spin_, Price3Edit_,
                     SaveButton_, cancel});
  ui::installFocusHighlight(*this);
}

void TNewPriceBreaksForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  // Zero stands for nothing laid out yet, which makes countChanged() start the first price at 0.00
  // whatever the count is.
  shown_ = 0;
  // setValue signals only a change: the rows are laid out again regardless.
  if (CountSpin_->value() == 1) countChanged();
  CountSpin_->setValue(1);
  Price1Edit_->setFocus();
}

void TNewPriceBreaksForm::onClose() { conn_.disconnect(); }

// A row added keeps the rows before it as the user left them; going down from three to two
// starts the two afresh.
void TNewPriceBreaksForm::countChanged() {
  const int count = CountSpin_->value();
  // Counts 1 and 2 put the first price back to 0.00; a count of 3 leaves it as typed unless
  // nothing has been laid out yet.
  if (count == 1 || count == 2 || shown_ == 0) {
    Break1Label_->setText(QStringLiteral("1+"));
    Price1Edit_->setText(kZero);
  }
  if (count == 2) {
    Price2Edit_->setText(kZero);
    // If the field already holds 2, the setValue below sends no signal, so the handler is called
    // directly; otherwise the signal runs it. Either way the label and the third break follow.
    if (Break2Spin_->value() == 2) secondBreakChanged();
    Break2Spin_->setValue(2);
  }
  if (count == 3) {
    // Reached when the count jumps from 1 to 3: the second row was not showing, so it gets its
    // starting values here. Coming from 2, it is kept.
    if (shown_ < 2) {
      Price2Edit_->setText(kZero);
      Break2Spin_->setValue(2);
      secondBreakChanged();
    }
    Price3Edit_->setText(kZero);
    // The third break starts one above the second: with 5 kept in the second row it becomes 6,
    // labelled "6+ :". The direct call that follows sets the label even when the value was 6
    // already and no signal came.
    Break3Spin_->setValue(Break2Spin_->value() + 1);
    thirdBreakChanged();
  }
  for (QWidget* w : {static_cast<QWidget*>(SecondCaption_), static_cast<QWidget*>(Break2Spin_),
                     static_cast<QWidget*>(Break2Label_), static_cast<QWidget*>(Price2Edit_)})
    w->setVisible(count >= 2);
  for (QWidget* w : {static_cast<QWidget*>(ThirdCaption_), static_cast<QWidget*>(Break3Spin_),
                     static_cast<QWidget*>(Break3Label_), static_cast<QWidget*>(Price3Edit_)})
    w->setVisible(count >= 3);
  // Set last, because the tests above need the count that was showing before this change.
  shown_ = count;
}

// Each change of the second break overwrites the third, even one the user had picked: choosing 4
// sets the third to 5. The top value 10 gives 11, well inside the third field's range.
void TNewPriceBreaksForm::secondBreakChanged() {
  Break2Label_->setText(breakLabel(Break2Spin_->value()));
  // The breaks are not compared: the user may lower the third below the second afterwards.
  Break3Spin_->setValue(Break2Spin_->value() + 1);
  thirdBreakChanged();
}

void TNewPriceBreaksForm::thirdBreakChanged() {
  Break3Label_->setText(breakLabel(Break3Spin_->value()));
}

void TNewPriceBreaksForm::save() {
  if (Price1Edit_->text().trimmed().isEmpty()) {
    ui::refuse(this, QStringLiteral("Please enter a value for the first price."));
    return;
  }
  const std::optional<double> first =
      ui::readNumberField(this, *Price1Edit_, QStringLiteral("First price"));
  if (!first) return;
  // Written as a negated comparison so that a value that is not a number is refused along with
  // zero and negatives.
  if (!(*first > 0)) {
    ui::refuse(this, QStringLiteral("First price must be greater than zero."));
    return;
  }
  const int count = CountSpin_->value();
  // Breaks are stored one step behind prices: `break1` is the quantity where `price2` begins,
  // `break2` where `price3` begins, and `price1` needs none. A count of 2 with 10.00, then 9.00
  // from 5 units, gives price1 10, break1 5 and price2 9; the third pair keeps its defaults.
  PriceBreakValues v;
  v.rrp = dRRP;
  v.price1 = *first;
  if (count >= 2) {
    const std::optional<double> second = common::readNumber(Price2Edit_->text());
    if (!second) return ui::refuse(this, kNotSaved);
    v.break1 = Break2Spin_->value();
    v.price2 = *second;
  }
  if (count >= 3) {
    const std::optional<double> third = common::readNumber(Price3Edit_->text());
    if (!third) return ui::refuse(this, kNotSaved);
    v.break2 = Break3Spin_->value();
    v.price3 = *third;
  }
  // Failure arrives here as an exception; the window then stays open with the entries intact.
  try {
    addPriceBreaks(conn_, iCoyCode, sMatCode, v);
  } catch (const data::Error&) {
    return ui::refuse(this, kNotSaved);
  }
  accept();
}

}  // namespace pricelists
