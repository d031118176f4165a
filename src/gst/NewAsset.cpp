/*
 * Runs the entry dialog for one asset, from empty fields to a stored record. On activation it
 * connects, finds the first day of the current asset year (`firstDay_`) and whether the company
 * has a depreciation control row (`bHasControl_`); the messages and the Save button depend on
 * these two for as long as the dialog is open. The field handlers only inform or hold Save back
 * while the user types. The decision lies with addAsset, which save() calls with the whole form
 * and whose refusal it turns into a message, leaving the dialog open for correction.
 */
#include "gst/NewAsset.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/format.h"
#include "common/number_text.h"
#include "data/company.h"
#include "data/error.h"
#include "data/query.h"
#include "data/tables/DepItem.h"
#include "data/tables/Materials.h"
#include "gst/AssetRules.h"
#include "stock/AllMatList.h"
#include "stock/DisList.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace gst {

namespace DepItem = data::tables::DepItem;
namespace Materials = data::tables::Materials;

TNewAssetForm::TNewAssetForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

void TNewAssetForm::buildLayout() {
  setBorderIcons(0);
  resize(600, 330);
  AssetGroup_ = ui::makeGroup(this, "AssetGroupBox", QString(), {12, 8, 576, 270});
  ui::makeLabel(AssetGroup_, QStringLiteral("Description : "), {12, 24, 200, 22});
  DescEdit_ = ui::makeEdit(AssetGroup_, "DescEdit", {236, 24, 320, 22}, DepItem::ITEMDESC.width);
  ui::makeLabel(AssetGroup_, QStringLiteral("Purchase price (minus sales tax) : "),
                {12, 54, 220, 22});
  PriceEdit_ = ui::makeEdit(AssetGroup_, "PriceEdit", {236, 54, 100, 22});
  ui::makeLabel(AssetGroup_, QStringLiteral("Date purchased :"), {12, 84, 200, 22});
  PurDate_ = new ui::DatePicker(AssetGroup_);
  PurDate_->setObjectName(QStringLiteral("PurDatePicker"));
  PurDate_->setGeometry(236, 84, 110, 22);
  auto* method = ui::makeGroup(AssetGroup_, "MethodGroupBox",
                               QStringLiteral("  Depreciation method  "), {380, 54, 176, 76});
  SLRadio_ = ui::makeRadio(method, "SLRadio", QStringLiteral("Straight line"), {10, 20, 156, 22});
  DVRadio_ =
      ui::makeRadio(method, "DVRadio", QStringLiteral("Diminishing value"), {10, 46, 156, 22});
  ui::makeLabel(AssetGroup_, QStringLiteral("Depreciation rate (% per year) :"),
                {12, 114, 200, 22});
  RateEdit_ = ui::makeEdit(AssetGroup_, "RateEdit", {236, 114, 100, 22});
  LinkCheck_ = ui::makeCheckBox(AssetGroup_, "LinkCheckBox", QStringLiteral("Link to inventory"),
                                {12, 148, 200, 22});
  ui::makeLabel(AssetGroup_, QStringLiteral("Inventory code :"), {12, 178, 200, 22});
  MatCodeEdit_ =
      ui::makeEdit(AssetGroup_, "MatCodeEdit", {236, 178, 140, 22}, DepItem::MATCODE.width);
  MatPick_ = ui::makeLookupButton(AssetGroup_, "MatSpeedButton", {380, 178, 26, 22});
  MatDescLabel_ = ui::makeLabel(AssetGroup_, QString(), {412, 178, 150, 22}, "MatDescLabel");
  ui::makeLabel(AssetGroup_, QStringLiteral("Cheque No. : "), {12, 232, 200, 22});
  ChequeEdit_ = ui::makeEdit(AssetGroup_, "ChequeEdit", {236, 232, 140, 22}, 20);
  SaveBitBtn_ = ui::makeButton(this, "SaveBitBtn", QStringLiteral("Save"), {404, 290, 88, 28});
  auto* cancel = ui::makeButton(this, "CancelBitBtn", QStringLiteral("Cancel"), {500, 290, 88, 28});
  setCancelButton(cancel);

  ui::chainTabOrder({DescEdit_, PriceEdit_, PurDate_, SLRadio_, DVRadio_, RateEdit_, LinkCheck_,
                     MatCodeEdit_, ChequeEdit_});
  ui::on(ChequeEdit_, &QLineEdit::textChanged, this, [this] { chequeChanged(); });
  // editingFinished comes when the field is left or Enter is pressed, so a half-typed price is not
  // judged at each key.
  ui::on(PriceEdit_, &QLineEdit::editingFinished, this, [this] { priceLeft(); });
  // textChanged also fires on setText, so a code put in by pickItem() gets its description looked
  // up like a typed one.
  ui::on(MatCodeEdit_, &QLineEdit::textChanged, this, [this] { matCodeChanged(); });
  ui::on(LinkCheck_, &QCheckBox::toggled, this, [this](bool on) {
    MatCodeEdit_->setEnabled(on);
    MatPick_->setEnabled(on);
  });
  ui::onClicked(MatPick_, this, [this] { pickItem(); });
  ui::onClicked(SaveBitBtn_, this, [this] { save(); });
  ui::onClicked(cancel, this, [this] { reject(); });
  ui::installFocusHighlight(*this);
}

void TNewAssetForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  setWindowTitle(QStringLiteral("Entering assets for  ") +
                 (company ? company->busName : QString()) + u' ' +
                 QStringLiteral("where no transaction record exists."));
  const auto year = currentAssetYear(conn_, iCoyCode);
  data::Query q(conn_);
  // Only the presence of a row matters here; no value is read from it.
  q.setSql({QStringLiteral("SELECT COYCODE FROM CBDEPCNTR WHERE COYCODE =:iCoyCode")});
  q.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  q.open();
  bHasControl_ = !q.isEmpty();
  // A null date when the company has no usable asset year; the default purchase date below tests
  // for that.
  firstDay_ = year ? year->first : QDate();
  AssetGroup_->setTitle(QStringLiteral("Entering an asset purchased prior to:  ") +
                        common::shortDate(firstDay_) + u'.');
  // The suggestion lies before the first day, as this form requires: a year starting 1 April 2026
  // gives 2 April 2025. Without a year, today stands in.
  PurDate_->setDate(firstDay_.isValid() ? firstDay_.addDays(-364) : QDate::currentDate());
  PriceEdit_->setText(QStringLiteral("0.00"));
  RateEdit_->setText(QStringLiteral("0.00"));
  SLRadio_->setChecked(true);
  LinkCheck_->setChecked(false);
  // Disabled by hand because toggled fires only when the state changes: on a box that is already
  // unticked, the setChecked(false) above emits nothing.
  MatCodeEdit_->setEnabled(false);
  MatPick_->setEnabled(false);
  SaveBitBtn_->setEnabled(bHasControl_);
}

// Runs at every change of the text, so Save goes off while the text matches a cheque in the ledger
// and comes back with the next change that does not.
void TNewAssetForm::chequeChanged() {
  if (chequeInLedger(conn_, iCoyCode, ChequeEdit_->text())) {
    SaveBitBtn_->setEnabled(false);
    ui::showMessage(this, QStringLiteral("This cheque exists in the ledger."));
    return;
  }
  // Back to `bHasControl_` rather than plain true, or typing a cheque number would enable Save for
  // a company without a control row.
  SaveBitBtn_->setEnabled(bHasControl_);
}

// An empty price passes without a message. Unreadable text is replaced by 0.00, while a readable
// price of zero or less stays as typed; both put the focus back in the field.
void TNewAssetForm::priceLeft() {
  const QString text = PriceEdit_->text().trimmed();
  if (text.isEmpty()) return;
  const auto price = common::readNumber(text);
  if (!price) {
    ui::showMessage(this, QStringLiteral("You must enter a valid price."));
    PriceEdit_->setText(QStringLiteral("0.00"));
    PriceEdit_->setFocus();
  } else if (*price <= 0) {
    ui::showMessage(this, QStringLiteral("You must enter a price greater than zero."));
    PriceEdit_->setFocus();
  }
}

// The label is information only: save() hands over a linked code whether or not it was found here.
void TNewAssetForm::matCodeChanged() {
  const QString code = MatCodeEdit_->text().trimmed();
  if (code.isEmpty()) return;
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT MATDESC FROM MATERIALS"),
            QStringLiteral("WHERE COYCODE =:iCoyCode AND MATCODE =:sMatCode")});
  q.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  q.setString(QStringLiteral("sMatCode"), code);
  q.open();
  MatDescLabel_->setText(q.isEmpty() ? QStringLiteral("Code not found.")
                                     : q.asString(Materials::MATDESC).trimmed());
}

// The company's items are picked from one of two lists: the plain list when STKLINE has no rows,
// otherwise the other. Both are stock::ItemPicker, so `take` sets up, shows and reads either one.
void TNewAssetForm::pickItem() {
  data::Query lines(conn_);
  lines.setSql({QStringLiteral("SELECT COYCODE FROM STKLINE LIMIT 1")});
  lines.open();
  auto take = [this](stock::ItemPicker& picker) {
    picker.iCoyCode = iCoyCode;
    picker.SelectButton->setEnabled(true);
    ui::showModal(picker);
    // Closing the list without a choice leaves the code already typed.
    if (picker.bSelected) MatCodeEdit_->setText(picker.CodeHolder);
  };
  if (lines.isEmpty()) {
    stock::TListMatCodesForm picker(this);
    take(picker);
  } else {
    stock::TListDisCodesForm picker(this);
    take(picker);
  }
}

void TNewAssetForm::save() {
  const auto price = common::readNumber(PriceEdit_->text().trimmed());
  const auto rate = common::readNumber(RateEdit_->text().trimmed());
  // readNumber gives no value for blank and for unreadable text alike, so the text itself is
  // tested too: "abc" stops here, while a blank field goes on as 0 and is left for addAsset to
  // judge.
  if ((!price && !PriceEdit_->text().trimmed().isEmpty()) ||
      (!rate && !RateEdit_->text().trimmed().isEmpty())) {
    ui::refuse(this, QStringLiteral("Check that all the fields are correct."));
    return;
  }
  // The values go in by position, so the order must follow NewAssetValues; description and cheque
  // number are both strings and would swap unnoticed. With the link box unticked the code is sent
  // empty, even if text remains in the disabled field.
  NewAssetValues v{DescEdit_->text(),
                   ChequeEdit_->text(),
                   PurDate_->date(),
                   price.value_or(0),
                   DVRadio_->isChecked(),
                   rate.value_or(0),
                   LinkCheck_->isChecked() ? MatCodeEdit_->text() : QString()};
  NewAssetOutcome out;
  try {
    out = addAsset(conn_, iCoyCode, v);
  } catch (const data::Error&) {
    // After a table fault the dialog stays open with its fields intact, so the user can press Save
    // again.
    ui::refuse(this, QStringLiteral("Asset depreciation schedule not generated."));
    ui::showMessage(this, QStringLiteral("Could not save the asset. Try again."));
    return;
  }
  QString text;
  // Success closes the dialog and returns from inside the switch; every other case only sets the
  // text for the one refusal shown at the end.
  switch (out.refusal) {
    case NewAssetRefusal::kNone:
      ui::showMessage(this, QStringLiteral("Asset depreciation schedule generated."));
      accept();
      return;
    case NewAssetRefusal::kNoCheque:
      text = QStringLiteral("You must enter a unique cheque/transaction number.");
      break;
    case NewAssetRefusal::kKeyInUse:
      text = QStringLiteral("Cheque/transaction number is already in use. Enter another.");
      break;
    case NewAssetRefusal::kChequeInLedger:
      text = QStringLiteral("This cheque exists in the ledger.");
      break;
    case NewAssetRefusal::kNotBeforeYear:
      text = QStringLiteral("The purchase date must be before  ") + common::shortDate(firstDay_) +
             u'.';
      break;
    case NewAssetRefusal::kNoPrice:
      text = QStringLiteral("Please enter a purchase price.");
      break;
    case NewAssetRefusal::kNoRate:
      text = QStringLiteral("Asset must have a depreciation rate.");
      break;
    // Both refusals share one text, which tells the user how the year has to be written.
    case NewAssetRefusal::kBadYear:
    case NewAssetRefusal::kNoControl:
      text = QStringLiteral(
          "The current year must be two years joined by \"/\" (as 2026/2027) with real first and "
          "last days.");
      break;
  }
  ui::refuse(this, text);
}

void TNewAssetForm::onClose() { conn_.disconnect(); }

}  // namespace gst
