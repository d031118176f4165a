/*
 * Shows and edits one client's loyalty record: discount, customer type and, when active, the card.
 * onActivate connects, loads the card types and the record, and decides between a new record, open
 * for entry at once, and an existing one, locked until Edit. Much of the logic hangs on change
 * signals: putting a type name into HoldNameEdit_ runs typeChanged, which finds the type,
 * refreshes the totals and may propose a number, and setting the number runs cardNumberChanged.
 * These fire for values set by code as well, so the order of the loading steps matters. Saving
 * hands the raw field texts to saveLoyalty.
 */
#include "clients/ClientLoyalty.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "clients/KNDiscounts.h"
#include "clients/LoyaltyList.h"
#include "common/folder_file.h"
#include "common/format.h"
#include "data/error.h"
#include "data/query.h"
#include "data/tables/CBCustDisc.h"
#include "data/tables/CBLoyalty.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace clients {

namespace CBCustDisc = data::tables::CBCustDisc;
namespace CBLoyalty = data::tables::CBLoyalty;

namespace {
QString money(double v) { return common::formatFloat(u"0.00", v); }
}  // namespace

TClientLoyaltyForm::TClientLoyaltyForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

void TClientLoyaltyForm::buildLayout() {
  setGeometryRecord(QStringLiteral("ClientLoyaltyForm"));
  resize(600, 450);
  // Holds the record's fields, so that one setEnabled call locks or frees them together. The
  // buttons along the bottom are children of the window and stay usable while the panel is locked.
  Panel_ = new QWidget(this);
  Panel_->setObjectName(QStringLiteral("Panel1"));
  Panel_->setGeometry(8, 8, 584, 384);

  ui::makeLabel(Panel_, QStringLiteral("Discount :"), {8, 10, 80, 22});
  DiscountEdit_ = ui::makeEdit(Panel_, "DiscountEdit", {92, 10, 80, 22});
  auto* custType = ui::makeGroup(Panel_, "CustTypeGroup", QStringLiteral("  Customer type  "),
                                 {200, 0, 200, 44});
  CashRadio_ = ui::makeRadio(custType, "CashRadio", QStringLiteral("Cash"), {12, 18, 80, 22});
  InvRadio_ = ui::makeRadio(custType, "InvoiceRadio", QStringLiteral("Invoice"), {100, 18, 90, 22});
  LoyActiveCheck_ = ui::makeCheckBox(Panel_, "LoyActiveCheck",
                                     QStringLiteral("Loyalty card active"), {8, 54, 200, 22});

  // A child of Panel_, so it is locked with the rest, but it can be hidden by itself when the
  // client has no active card.
  CardPanel_ = new QWidget(Panel_);
  CardPanel_->setObjectName(QStringLiteral("CardPanel"));
  CardPanel_->setGeometry(0, 80, 584, 304);
  ui::makeLabel(CardPanel_, QStringLiteral("Available Card Types"), {8, 0, 170, 20});
  TypeList_ = new QListWidget(CardPanel_);
  TypeList_->setObjectName(QStringLiteral("CardTypeList"));
  TypeList_->setGeometry(8, 22, 170, 150);
  auto label = [this](const QString& text, int y) {
    return ui::makeLabel(CardPanel_, text, {192, y, 150, 22});
  };
  label(QStringLiteral("Short Description  :"), 22);
  // Chosen from the list: a type typed letter by letter would be looked up, and refused, at each.
  HoldNameEdit_ =
      ui::makeEdit(CardPanel_, "HoldNameEdit", {346, 22, 180, 22}, CBLoyalty::HOLDNAME.width);
  // Read-only stops typing but not setText(), which still emits textChanged; a click in the list
  // and the loading of a record both reach typeChanged that way.
  HoldNameEdit_->setReadOnly(true);
  label(QStringLiteral("Card Number :"), 52);
  CardNumEdit_ = ui::makeEdit(CardPanel_, "CardNumEdit", {346, 52, 130, 22}, 13);
  label(QStringLiteral("Card id (from card) :"), 82);
  LinkCodeEdit_ =
      ui::makeEdit(CardPanel_, "LinkCodeEdit", {346, 82, 130, 22}, CBLoyalty::LINKCODE.width);
  label(QStringLiteral("Card active from :"), 112);
  StartDate_ = new ui::DatePicker(CardPanel_);
  StartDate_->setObjectName(QStringLiteral("StartDatePicker"));
  StartDate_->setGeometry(346, 112, 110, 22);
  label(QStringLiteral("To :"), 142);
  StopDate_ = new ui::DatePicker(CardPanel_);
  StopDate_->setObjectName(QStringLiteral("StopDatePicker"));
  StopDate_->setGeometry(346, 142, 110, 22);
  PointsLabel_ = ui::makeLabel(CardPanel_, QString(), {8, 190, 300, 22}, "PointsLabel");
  ValueLabel_ = ui::makeLabel(CardPanel_, QString(), {8, 216, 300, 22}, "ValueLabel");
  RedeemLabel_ = ui::makeLabel(CardPanel_, QString(), {8, 242, 300, 22}, "RedeemLabel");
  auto* cardList =
      ui::makeButton(CardPanel_, "CardListBtn", QStringLiteral("Card list"), {346, 190, 130, 28});
  cardList->setToolTip(QStringLiteral("List existing client loyalty cards"));

  // The panel ends at 8 + 384 = 392, which leaves a gap of 12 above the buttons.
  const int y = 404;
  SaveBtn_ = ui::makeButton(this, "SaveBtn", QStringLiteral("Save"), {8, y, 88, 30});
  auto* cancel = ui::makeButton(this, "CancelBtn", QStringLiteral("Cancel"), {104, y, 88, 30});
  DeleteBtn_ = ui::makeButton(this, "DeleteBtn", QStringLiteral("Delete "), {200, y, 88, 30});
  EditBtn_ = ui::makeButton(this, "EditBtn", QStringLiteral("Edit"), {296, y, 88, 30});
  DiscountsBtn_ =
      ui::makeButton(this, "DiscountsBtn", QStringLiteral("Discounts"), {464, y, 128, 30});
  DiscountsBtn_->setToolTip(QStringLiteral("Maintain inventory group level discounts."));
  setCancelButton(cancel);
  setExitButton(cancel);

  ui::chainTabOrder({DiscountEdit_, CashRadio_, InvRadio_, LoyActiveCheck_, TypeList_, CardNumEdit_,
                     LinkCodeEdit_, StartDate_, StopDate_, cardList, SaveBtn_, cancel, DeleteBtn_,
                     EditBtn_, DiscountsBtn_});
  ui::onClicked(LoyActiveCheck_, this, [this] { activeClicked(); });
  // Clicking the type already shown sets the same text, emits no change and so leaves a card
  // number the user has edited alone.
  ui::on(TypeList_, &QListWidget::itemClicked, this,
         [this](QListWidgetItem* item) { HoldNameEdit_->setText(item->text()); });
  ui::on(HoldNameEdit_, &QLineEdit::textChanged, this, [this] { typeChanged(); });
  ui::on(CardNumEdit_, &QLineEdit::textChanged, this, [this] { cardNumberChanged(); });
  ui::onClicked(cardList, this, [this] { cardListClicked(); });
  ui::onClicked(SaveBtn_, this, [this] { saveClicked(); });
  ui::onClicked(cancel, this, [this] { reject(); });
  ui::onClicked(DeleteBtn_, this, [this] { deleteClicked(); });
  ui::onClicked(EditBtn_, this, [this] { editClicked(); });
  ui::onClicked(DiscountsBtn_, this, [this] { discountsClicked(); });
  ui::installFocusHighlight(*this);
}

void TClientLoyaltyForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  // The button is offered only when the discount table's file exists in the data folder, whatever
  // the case of its name.
  DiscountsBtn_->setVisible(
      common::findFileCaseBlind(conn_.folder(), CBCustDisc::kTable + QStringLiteral(".dbf"))
          .has_value());
  types_ = cardTypes(conn_, iCoyCode);
  TypeList_->clear();
  for (const CardType& t : types_) TypeList_->addItem(t.name);

  data::Query record(conn_);
  record.setSql({QStringLiteral("SELECT * FROM CBLOYALTY"),
                 QStringLiteral("WHERE COYCODE =:iCoyCode"),
                 QStringLiteral("AND CLICODE =:sCliCode")});
  record.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  record.setString(QStringLiteral("sCliCode"), sCliCode.trimmed());
  record.open();
  // No row for this company and code means that the client has no loyalty record yet. This flag
  // decides below what is filled in and unlocked, and later whether a card number is proposed.
  bNew_ = record.isEmpty();
  // A new card runs for a year from today unless the user picks its dates.
  StartDate_->setDate(QDate::currentDate());
  // Counted as 365 days, so across a 29 February the end falls one day before the same date of the
  // next year. An inactive record keeps these defaults, as its stored dates are not loaded.
  StopDate_->setDate(QDate::currentDate().addDays(365));
  if (bNew_) {
    DiscountEdit_->setText(money(10));
    LoyActiveCheck_->setChecked(false);
  } else {
    DiscountEdit_->setText(money(record.asFloat(CBLoyalty::DISCOUNT)));
    (record.asString(CBLoyalty::CUSTTYPE).trimmed() == QStringLiteral("CASH") ? CashRadio_
                                                                              : InvRadio_)
        ->setChecked(true);
    // Must be set before the type name goes in below, because typeChanged shows the totals from
    // it.
    points_ = record.asFloat(CBLoyalty::POINTS);
    const bool active = record.asInteger(CBLoyalty::LOYACTIVE) == 1;
    LoyActiveCheck_->setChecked(active);
    if (active) {
      // The dates go in before the card number, whose change handler may replace them. In the
      // other order the stored dates would overwrite the ones it sets.
      StartDate_->setDate(record.asDate(CBLoyalty::STARTDATE));
      StopDate_->setDate(record.asDate(CBLoyalty::STOPDATE));
      // A card numbered 0 gets this year's dates (cardNumberChanged).
      CardNumEdit_->setText(QString::number(record.asInteger(CBLoyalty::CARDNUM)));
      LinkCodeEdit_->setText(record.asString(CBLoyalty::LINKCODE));
    }
    // Looked up only now, so that an unknown type is told once the record is in the fields.
    if (active) HoldNameEdit_->setText(record.asString(CBLoyalty::HOLDNAME).trimmed());
  }
  // setChecked() emits no clicked signal, so activeClicked has not run and the card fields must be
  // shown or hidden here.
  showCardFields(LoyActiveCheck_->isChecked());
  showTotals();
  // A new record can be filled in at once; an existing one waits for editClicked, and only an
  // existing one can be edited or deleted.
  Panel_->setEnabled(bNew_);
  EditBtn_->setEnabled(!bNew_);
  DeleteBtn_->setEnabled(!bNew_);
  if (bNew_) DiscountEdit_->setFocus();
}

void TClientLoyaltyForm::showCardFields(bool on) { CardPanel_->setVisible(on); }

void TClientLoyaltyForm::activeClicked() {
  // The box has already changed when the click arrives, so it is unticked again if there is no
  // type to choose. Switching a card off is not held up by this check.
  if (LoyActiveCheck_->isChecked() && types_.empty()) {
    LoyActiveCheck_->setChecked(false);
    ui::refuse(this, QStringLiteral("Please create a loyalty card first."));
    return;
  }
  showCardFields(LoyActiveCheck_->isChecked());
}

void TClientLoyaltyForm::typeChanged() {
  const QString name = HoldNameEdit_->text().trimmed();
  // An empty name leaves type_ and the totals as they are, without a message.
  if (name.isEmpty()) return;
  type_ = findCardType(conn_, iCoyCode, name);
  // Comes before the refusal so that the labels already fit the result: for an unknown type the
  // dollar value is 0.00 and the redemption line is blank.
  showTotals();
  if (!type_) {
    ui::refuse(this, QStringLiteral("Could not find that loyalty card type. If you deleted it "
                                    "change client's card."));
    return;
  }
  // Only a new record gets a proposed number. Without this return, loading an existing client
  // would replace the stored card number and id as soon as the type name is set.
  if (!bNew_) return;
  const QString proposed = QString::number(proposedCardNumber(conn_, iCoyCode, *type_));
  CardNumEdit_->setText(proposed);
  LinkCodeEdit_->setText(proposed);
}

void TClientLoyaltyForm::cardNumberChanged() {
  // Compares text, not a number: "0" with blanks around it matches, but "00" or an empty field
  // does not. The dates then run for 365 days from today.
  if (CardNumEdit_->text().trimmed() != QStringLiteral("0")) return;
  StartDate_->setDate(QDate::currentDate());
  StopDate_->setDate(QDate::currentDate().addDays(365));
}

// With 120 points and a type worth 0.05 a point, the labels show 120.00 and 6.00. Without a type
// the value counts as 0.
void TClientLoyaltyForm::showTotals() {
  PointsLabel_->setText(QStringLiteral("Total points : ") + money(points_));
  ValueLabel_->setText(QStringLiteral("Total dollar value :") +
                       money(points_ * (type_ ? type_->dollarValue : 0)));
  RedeemLabel_->setText(type_ ? QStringLiteral("Min. points for redemption : ") +
                                    money(type_->minPoints)
                              : QString());
}

void TClientLoyaltyForm::saveClicked() {
  const LoyaltyValues v{.discount = DiscountEdit_->text(),
                        .cash = CashRadio_->isChecked(),
                        .cardActive = LoyActiveCheck_->isChecked(),
                        .cardType = HoldNameEdit_->text(),
                        .cardNumber = CardNumEdit_->text(),
                        .cardId = LinkCodeEdit_->text(),
                        .start = StartDate_->date(),
                        .stop = StopDate_->date()};
  LoyaltyRefusal refusal = LoyaltyRefusal::kNone;
  try {
    // The last argument is true for a new record or after Edit, and false when an existing record
    // was merely opened.
    refusal = saveLoyalty(conn_, iCoyCode, sCliCode, v, bNew_ || bEditing_);
  } catch (const data::Error&) {
    refusal = LoyaltyRefusal::kNotANumber;  // the save was undone whole
  }
  // Only kNone closes the window. After a refusal it stays open with the entries untouched, so the
  // user can correct them and save again.
  switch (refusal) {
    case LoyaltyRefusal::kNone:
      accept();
      return;
    case LoyaltyRefusal::kCardNumber:
      ui::refuse(this,
                 QStringLiteral("Duplicate loyalty card number. Or not in the specified range!"));
      return;
    case LoyaltyRefusal::kNotANumber:
      ui::refuse(this, QStringLiteral("Save failed. Try again."));
      return;
  }
}

void TClientLoyaltyForm::editClicked() {
  // Remembered until the save, which passes it on to saveLoyalty; enabling the panel alone would
  // not tell the save that Edit was pressed.
  bEditing_ = true;
  Panel_->setEnabled(true);
  DiscountEdit_->setFocus();
}

void TClientLoyaltyForm::deleteClicked() {
  if (!ui::askYesNo(this, QStringLiteral("Deletion removes all customer's points. Proceed?")))
    return;
  (void)deleteLoyalty(conn_, iCoyCode, sCliCode);
  accept();
}

void TClientLoyaltyForm::discountsClicked() {
  // Works on this window's connection, which stays open throughout because the form is modal and
  // onClose disconnects only when this window closes.
  TKNDiscountsForm form(this, conn_);
  form.iCoyCode = iCoyCode;
  form.sCliCode = sCliCode;
  form.setWindowTitle(QStringLiteral("Client group discount maintenance"));
  ui::showModal(form);
}

void TClientLoyaltyForm::cardListClicked() {
  // Unlike the discounts form, this one is not given conn_, only the company.
  TLoyaltyListForm list(this);
  list.iCoyCode = iCoyCode;
  list.setWindowTitle(QStringLiteral("Loyalty cards list.  All current cards."));
  ui::showModal(list);
}

// Ends the connection that onActivate opened.
void TClientLoyaltyForm::onClose() { conn_.disconnect(); }

}  // namespace clients
