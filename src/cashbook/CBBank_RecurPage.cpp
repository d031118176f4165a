/*
 * Keeps a company's recurring bank transactions: the grid and navigator choose a definition, the
 * fields show or change it, and a newly added one goes straight on to its schedule. The record
 * page base drives it through the overridden methods as the window's buttons change the edit mode.
 * Lookups for the bank account, ledger account and party run as their fields change and keep their
 * results; the proposed tax is worked out from the last two, the deposit or withdrawal choice and
 * the GST settings read in open(). Storing and deleting go through storeRecurring() and
 * deleteRecurring(), after which the table is read again and placed on a row before the grid
 * reloads.
 */
#include "cashbook/CBBank_RecurPage.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "cashbook/AcctLst.h"
#include "cashbook/BankKeys.h"
#include "cashbook/CBAcLst.h"
#include "cashbook/CBRecDet.h"
#include "clients/ClientList.h"
#include "common/format.h"
#include "common/link_key.h"
#include "common/number_text.h"
#include "data/company.h"
#include "data/query.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBActTr.h"
#include "data/tables/CBBnkAct.h"
#include "data/tables/CBRecTr.h"
#include "suppliers/CBSupVu.h"
#include "ui/amount_tax.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/number_field.h"
#include "ui/table_source.h"
#include "ui/window.h"

namespace cashbook {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBActTr = data::tables::CBActTr;
namespace CBBnkAct = data::tables::CBBnkAct;
namespace CBRecTr = data::tables::CBRecTr;

namespace {

// Used both for the page's own check and for the same refusal from storeRecurring(), so the user
// reads one wording.
const QString kAmountMissing = QStringLiteral("Transaction amount must be entered.");

// The default width suits the left column: a caption at 12 ends at 96, just short of the fields at
// 100.
QLabel* caption(QWidget* page, const QString& text, int x, int y, int w = 84) {
  return ui::makeLabel(page, text, {x, y, w, 22});
}

// The party's code goes into the journal's `SUPPCODE` or `CLIENTCODE`: it may be no wider.
constexpr int kPartyWidth = std::min(CBActTr::SUPPCODE.width, CBActTr::CLIENTCODE.width);

}  // namespace

TBankRecurPage::TBankRecurPage(ui::Window& window, data::Connection& conn)
    : ui::RecordPage(window, "RecurPage"),
      conn_(conn),
      RecTable_(conn, CBRecTr::kTable, CBRecTr::COYNO) {
  buildLayout();
}

// The grid and navigator are deleted later than `recSource_`, by the QWidget base, so they must
// let go of it first.
TBankRecurPage::~TBankRecurPage() { close(); }

void TBankRecurPage::buildLayout() {
  auto* type = ui::makeGroup(this, "RecTypeGroup", QStringLiteral("Type "), {12, 8, 250, 44});
  RecTypeGroup_ = type;
  WithdrawalRadio_ =
      ui::makeRadio(type, "WithdrawalRadio", QStringLiteral("Withdrawal"), {10, 20, 110, 20});
  DepositRadio_ =
      ui::makeRadio(type, "DepositRadio", QStringLiteral("Deposit"), {130, 20, 110, 20});

  caption(this, QStringLiteral("Bank Acct :"), 12, 58);
  // Not cut to the width of `BANKCODE`: a bank account too long for it is refused at the save.
  RecBankEdit_ = ui::makeEdit(this, "RecBankEdit", {100, 58, 170, 22});
  RecBankBtn_ = ui::makeLookupButton(this, "RecBankBtn", {274, 58, 26, 22});
  RecBankBtn_->setToolTip(QStringLiteral("View/select from bank account list"));
  RecBankDescLabel_ = ui::makeLabel(this, QString(), {308, 58, 266, 22}, "RecBankDescLabel");
  caption(this, QStringLiteral("Purpose :"), 12, 88);
  RecPurposeEdit_ =
      ui::makeEdit(this, "RecPurposeEdit", {100, 88, 130, 22}, CBAccDet::ACCTCODE.width);
  RecPurposeBtn_ = ui::makeLookupButton(this, "RecPurposeBtn", {234, 88, 26, 22});
  RecPurposeBtn_->setToolTip(QStringLiteral("View/select from account list"));
  RecPurposeDescLabel_ = ui::makeLabel(this, QString(), {268, 88, 306, 22}, "RecPurposeDescLabel");
  caption(this, QStringLiteral("Descr :"), 12, 118);
  RecDescrEdit_ = ui::makeEdit(this, "RecDescrEdit", {100, 118, 474, 22}, CBRecTr::DESCR.width);
  RecWhoLabel_ = caption(this, QStringLiteral("Supplier :"), 12, 148);
  RecWhoLabel_->setObjectName(QStringLiteral("RecWhoLabel"));
  RecWhoEdit_ = ui::makeEdit(this, "RecWhoEdit", {100, 148, 130, 22}, kPartyWidth);
  RecWhoBtn_ = ui::makeLookupButton(this, "RecWhoBtn", {234, 148, 26, 22});
  RecWhoNameLabel_ = ui::makeLabel(this, QString(), {268, 148, 306, 22}, "RecWhoNameLabel");
  caption(this, QStringLiteral("Amount :"), 12, 178);
  RecAmountEdit_ = ui::makeEdit(this, "RecAmountEdit", {100, 178, 100, 22}, 14);
  RecTaxLabel_ = caption(this, QStringLiteral("Tax :"), 214, 178, 36);
  RecTaxEdit_ = ui::makeEdit(this, "RecTaxEdit", {252, 178, 80, 22}, 14);
  caption(this, QStringLiteral("Next run :"), 350, 178, 70);
  RecNextRunPicker_ = new ui::DatePicker(this);
  RecNextRunPicker_->setObjectName(QStringLiteral("RecNextRunPicker"));
  RecNextRunPicker_->setGeometry(424, 178, 110, 22);

  RecDBGrid_ = new ui::BandedGrid(this);
  RecDBGrid_->setObjectName(QStringLiteral("RecDBGrid"));
  RecDBGrid_->setGeometry(12, 212, 562, 204);
  RecNavigator_ = new ui::Navigator(this);
  RecNavigator_->setObjectName(QStringLiteral("RecNavigator"));
  RecNavigator_->setGeometry(12, 424, 120, 26);
  SchedBitBtn_ =
      ui::makeButton(this, "SchedBitBtn", QStringLiteral("Schedule"), {464, 422, 110, 30});

  // The tax field is left out because applyTaxField() enables it by a rule of its own. The lookup
  // buttons are left out too: they also work while browsing, when their lists can only be viewed.
  entryFields({RecTypeGroup_, RecBankEdit_, RecPurposeEdit_, RecDescrEdit_, RecWhoEdit_,
               RecAmountEdit_, RecNextRunPicker_});
  browseControls({RecDBGrid_, RecNavigator_});
  ui::chainTabOrder({WithdrawalRadio_, DepositRadio_, RecBankEdit_, RecPurposeEdit_, RecDescrEdit_,
                     RecWhoEdit_, RecAmountEdit_, RecTaxEdit_, RecNextRunPicker_});

  ui::Window* w = &form();
  // The three lookups follow each keystroke but not the page's own filling; showRecord() and
  // clearRecord() run them once the fields are set.
  ui::on(RecBankEdit_, &QLineEdit::textChanged, w, [this] {
    if (!editState().isFilling()) bankLookup();
  });
  // The argument true marks a change by the user, which lets the lookup propose a description and
  // a tax amount. Showing a stored record passes false, so its saved values stay.
  ui::on(RecPurposeEdit_, &QLineEdit::textChanged, w, [this] {
    if (!editState().isFilling()) ledgerLookup(true);
  });
  ui::on(RecWhoEdit_, &QLineEdit::textChanged, w, [this] {
    if (!editState().isFilling()) partyLookup(true);
  });
  // Changes of the amount use the same proposal that recalc() uses when something else changes.
  ui::followAmount(*RecAmountEdit_, *RecTaxEdit_,
                   [this](double amount) { return proposedTax(amount); });
  // One button is enough to watch: the two share a parent, so Qt clears one when the other is
  // checked, and this signal fires in both directions.
  ui::on(DepositRadio_, &QRadioButton::toggled, w, [this] { typeChanged(); });
  ui::onClicked(RecBankBtn_, w, [this] { pickBank(); });
  ui::onClicked(RecPurposeBtn_, w, [this] { pickLedger(); });
  ui::onClicked(RecWhoBtn_, w, [this] { pickParty(); });
  ui::onClicked(SchedBitBtn_, w, [this] { scheduleClicked(); });
}

void TBankRecurPage::open(int coyCode) {
  coyCode_ = coyCode;
  const auto company = data::readCompany(conn_, coyCode);
  // A company that cannot be read counts as not registered.
  registered_ = company && company->gstEnabled;
  // `registered_` can be true only when `company` holds a value, so the test also guards the
  // dereference.
  gstRate_ = registered_ ? company->gstPercent : 0.0;
  RecTable_.setFilter(data::Filter().equal(CBRecTr::COYNO, coyCode));
  RecTable_.open();
  recSource_ = std::make_unique<ui::TableSource>(RecTable_);
  RecDBGrid_->setSource(
      recSource_.get(),
      {{CBRecTr::DESCR, QStringLiteral("Description"), {}, 140, {}},
       {CBRecTr::ACCTCODE, QStringLiteral("Ledger Account"), {}, 95, {}},
       {CBRecTr::BANKCODE, QStringLiteral("Bank account"), {}, 140, {}},
       {CBRecTr::AMOUNT, QStringLiteral("Amount"), QStringLiteral("0.00"), 65, {}},
       {{}, QStringLiteral("Trans Type"), {}, 75, [](const ui::GridSource& s, int row) -> QVariant {
          // This column has no field of its own; its text comes from `DEPOSIT`, where any value
          // but 0 is a deposit, the same test that showRecord() makes.
          return s.value(row, CBRecTr::DEPOSIT).toInt() != 0 ? QStringLiteral("Deposit")
                                                             : QStringLiteral("Withdrawal");
        }}});
  RecNavigator_->setSource(recSource_.get());
  // Row changes are followed only while browsing. A move during an edit would otherwise replace
  // what the user has typed.
  ui::on(recSource_.get(), &ui::GridSource::currentRowChanged, &form(), [this] {
    if (editState().browsing()) display();
  });
}

void TBankRecurPage::close() {
  // Both views drop the source before it is destroyed.
  RecDBGrid_->setSource(nullptr);
  RecNavigator_->setSource(nullptr);
  recSource_.reset();
}

bool TBankRecurPage::deposit() const { return DepositRadio_->isChecked(); }

bool TBankRecurPage::hasGst() const {
  // `ledger_` is tested first because it is dereferenced next. A wholly private account, with a
  // business share of 0, never carries GST here, whatever recurHasGst() answers.
  return ledger_ && recurHasGst(registered_, deposit(), *ledger_, party_) &&
         ledger_->businessPercent > 0;
}

// --- showing ------------------------------------------------------------------------------------

void TBankRecurPage::showRecord() {
  // The open test comes first, so the page can be shown before open() has run; it then looks the
  // same as for a company with no definitions.
  const bool any = RecTable_.isOpen() && !RecTable_.isEmpty();
  if (!any) {
    clearRecord();
    RecNextRunPicker_->setDate(QDate::currentDate());
    return;
  }
  auto text = [this](const data::Field& f) { return RecTable_.asString(f).trimmed(); };
  (RecTable_.asInteger(CBRecTr::DEPOSIT) != 0 ? DepositRadio_ : WithdrawalRadio_)->setChecked(true);
  RecBankEdit_->setText(text(CBRecTr::BANKCODE));
  RecPurposeEdit_->setText(text(CBRecTr::ACCTCODE));
  RecDescrEdit_->setText(text(CBRecTr::DESCR));
  RecWhoEdit_->setText(text(CBRecTr::WHO));
  RecAmountEdit_->setText(common::formatFloat(u"0.00", RecTable_.asFloat(CBRecTr::AMOUNT)));
  RecNextRunPicker_->setDate(RecTable_.asDate(CBRecTr::NEXTRUN));
  // Called directly because a radio button that was already checked sends no signal. The type has
  // to be settled before partyLookup(), which searches clients or suppliers by it.
  typeChanged();
  bankLookup();
  ledgerLookup(false);
  partyLookup(false);
  // Written last, so the field ends with the stored tax and not with a figure worked out along the
  // way.
  RecTaxEdit_->setText(common::formatFloat(u"", RecTable_.asFloat(CBRecTr::GSTAMT)));
}

// Gives a new entry its starting values: a withdrawal, zero amounts, today as the next run and the
// company's first bank account.
void TBankRecurPage::clearRecord() {
  WithdrawalRadio_->setChecked(true);
  typeChanged();
  RecAmountEdit_->setText(ui::moneyText(0));
  RecPurposeEdit_->clear();
  RecDescrEdit_->clear();
  RecWhoEdit_->clear();
  RecTaxEdit_->setText(ui::moneyText(0));
  RecNextRunPicker_->setDate(QDate::currentDate());
  QString first;
  data::Query q(conn_);
  // Ordering by `RECNO` makes the proposed account the one with the lowest record number. With no
  // accounts the field stays blank and bankLookup() leaves `bankOk_` false.
  q.setSql({QStringLiteral("SELECT BANKCODE, ACCTNO FROM CBBNKACT"),
            QStringLiteral("WHERE COYCODE =:sCoyCode ORDER BY RECNO")});
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode_));
  q.open();
  if (!q.isEmpty())
    first = common::joinKey(
        {q.asString(CBBnkAct::BANKCODE).trimmed(), q.asString(CBBnkAct::ACCTNO).trimmed()});
  RecBankEdit_->setText(first);
  bankLookup();
  ledgerLookup(false);
  partyLookup(false);
}

void TBankRecurPage::bankLookup() {
  const QString field = RecBankEdit_->text().trimmed();
  // Starts as false, so a blank field counts as no valid account without a query being made.
  bankOk_ = false;
  if (field.isEmpty()) {
    RecBankDescLabel_->clear();
  } else {
    data::Query q(conn_);
    q.setSql({QStringLiteral("SELECT DESC FROM CBBNKACT"),
              QStringLiteral("WHERE COYCODE =:sCoyCode AND BANKLINK =:sBankLink")});
    q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode_));
    // The field holds bank and account number as one text, so the link is built from the whole of
    // it.
    q.setString(QStringLiteral("sBankLink"), recurringBankLink(coyCode_, field));
    q.open();
    bankOk_ = !q.isEmpty();
    RecBankDescLabel_->setText(bankOk_ ? q.asString(CBBnkAct::DESC).trimmed()
                                       : QStringLiteral("Not found"));
  }
  // Held back while the page fills itself, so listeners hear only of changes that come from an
  // entry.
  if (!editState().isFilling()) emit entryChanged();
}

void TBankRecurPage::ledgerLookup(bool entering) {
  // `ledger_` stays empty when no account matches. hasGst(), proposedTax() and applyTaxField() all
  // test it before use.
  ledger_ = readRecurLedger(conn_, coyCode_, RecPurposeEdit_->text());
  ledgerOk_ = ledger_.has_value();
  // The account's description is proposed only for a new definition; an existing one keeps its own
  // text when its ledger account is changed.
  const bool adding = entering && editState().adding();
  if (RecPurposeEdit_->text().trimmed().isEmpty()) {
    RecPurposeDescLabel_->clear();
  } else if (ledger_) {
    if (adding) RecDescrEdit_->setText(ledger_->descr);
    RecPurposeDescLabel_->setText(ledger_->descr);
  } else {
    if (adding) RecDescrEdit_->clear();
    RecPurposeDescLabel_->setText(QStringLiteral("Not found!"));
  }
  // Comes after `ledger_` is replaced, because whether the tax field shows depends on the new
  // account.
  applyTaxField();
  if (entering) recalc();
  if (!editState().isFilling()) emit entryChanged();
}

// An unknown party is accepted: it is labelled miscellaneous, and no entryChanged() is sent as the
// other two lookups do.
void TBankRecurPage::partyLookup(bool entering) {
  const QString code = RecWhoEdit_->text().trimmed();
  party_ = readRecurParty(conn_, coyCode_, deposit(), code);
  if (code.isEmpty()) {
    RecWhoNameLabel_->clear();
  } else if (party_.found) {
    RecWhoNameLabel_->setText(party_.name);
    // The party's name goes in front of what is there, usually the text the ledger lookup
    // proposed: `Rates` with a party named `Council` becomes `Council Rates`.
    if (entering && editState().adding())
      RecDescrEdit_->setText(party_.name + QLatin1Char(' ') + RecDescrEdit_->text());
  } else {
    RecWhoNameLabel_->setText(deposit() ? QStringLiteral("Miscellaneous Client.")
                                        : QStringLiteral("Miscellaneous supplier."));
  }
  if (entering) recalc();
}

// While the page is being filled only the caption changes; showRecord() and clearRecord() look the
// party up themselves afterwards.
void TBankRecurPage::typeChanged() {
  RecWhoLabel_->setText(deposit() ? QStringLiteral("Client :") : QStringLiteral("Supplier :"));
  if (editState().isFilling()) return;
  // The same code is now sought among the other kind of party. Passing false leaves the
  // description alone, and the tax is then worked out separately.
  partyLookup(false);
  recalc();
}

std::optional<QString> TBankRecurPage::proposedTax(double amount) const {
  // No proposal is made while filling or browsing, which protects the stored tax, nor without a
  // ledger account, whose business share the sum needs.
  if (editState().isFilling() || editState().browsing() || !ledger_) return std::nullopt;
  return ui::taxText(shareAmount(amount, ledger_->businessPercent, hasGst(), gstRate_).gst);
}

// For changes other than the amount itself: the type, the ledger account or the party can each
// alter the tax.
void TBankRecurPage::recalc() {
  ui::proposeTax(*RecAmountEdit_, *RecTaxEdit_,
                 [this](double amount) { return proposedTax(amount); });
}

// The tax field: hidden for a wholly private account; otherwise shown when the company is
// registered and the account carries GST.
void TBankRecurPage::applyTaxField() {
  // Unlike hasGst(), this does not ask about the party or the type, so the field does not come and
  // go as those change.
  const bool shown = ledger_ && ledger_->businessPercent > 0 && registered_ && ledger_->gstApplies;
  RecTaxLabel_->setVisible(shown);
  RecTaxEdit_->setVisible(shown);
  // The field can be typed in only during an edit or an addition, so controlsChanged() calls this
  // again at each change of mode.
  RecTaxEdit_->setEnabled(shown && !editState().browsing());
}

// --- pickers ------------------------------------------------------------------------------------

void TBankRecurPage::pickBank() {
  TAcctSelForm list(this);
  list.sCoyCode = common::coyText(coyCode_);
  list.bUseBankLink = false;
  // While browsing the list is only for looking: its select button is off, and the result is
  // ignored even if the form is accepted.
  const bool choosing = !editState().browsing();
  list.BitBtn1->setEnabled(choosing);
  if (ui::showModal(list) != QDialog::Accepted || !choosing) return;
  // Set without a filling guard on purpose: the change signal runs bankLookup() for the chosen
  // account.
  RecBankEdit_->setText(common::joinKey({list.sBankCode.trimmed(), list.CodeHolder.trimmed()}));
  RecBankEdit_->setFocus();
}

void TBankRecurPage::pickLedger() {
  TAcctsListForm list(this);
  list.iCoyCode = coyCode_;
  // The ledger list is told the direction of the transaction: INC for a deposit, EXP for a
  // withdrawal.
  list.sTranType = deposit() ? QStringLiteral("INC") : QStringLiteral("EXP");
  const bool choosing = !editState().browsing();
  list.BitBtn1->setEnabled(choosing);
  if (ui::showModal(list) != QDialog::Accepted || !choosing) return;
  // The change signal runs ledgerLookup(true), so a picked account proposes description and tax
  // just as a typed one does.
  RecPurposeEdit_->setText(list.CodeHolder);
  RecPurposeEdit_->setFocus();
}

void TBankRecurPage::pickParty() {
  const bool choosing = !editState().browsing();
  // The type decides which list opens: clients for a deposit, suppliers for a withdrawal. Either
  // way the chosen code lands in the same field, where partyLookup() picks it up.
  if (deposit()) {
    clients::TClientListForm list(this);
    list.iCoyCode = coyCode_;
    list.SelectButton->setVisible(choosing);
    if (ui::showModal(list) == QDialog::Accepted && choosing) {
      RecWhoEdit_->setText(list.CodeHolder);
      RecWhoEdit_->setFocus();
    }
    return;
  }
  suppliers::TSupplierViewForm list(this);
  list.iCoyNo = coyCode_;
  list.setWindowTitle(choosing ? QStringLiteral("View/Select Suppliers")
                               : QStringLiteral("View Suppliers"));
  list.BitBtn3->setVisible(choosing);
  if (ui::showModal(list) != QDialog::Accepted || !choosing) return;
  RecWhoEdit_->setText(list.sSelCode);
  RecWhoEdit_->setFocus();
}

// --- schedules ----------------------------------------------------------------------------------

void TBankRecurPage::scheduleClicked() {
  if (RecTable_.isEmpty()) return;
  // Link and title come from the table's current row and not from the fields, which may hold
  // unsaved changes.
  openSchedule(RecTable_.asString(CBRecTr::TRANLINK).trimmed(),
               QStringLiteral("Edit recurring trans. schedule : ") +
                   RecTable_.asString(CBRecTr::DESCR).trimmed(),
               false);
}

void TBankRecurPage::openSchedule(const QString& tranLink, const QString& caption, bool isNew) {
  TRecTransDetForm schedule(&form());
  schedule.sTranLinkCode = tranLink;
  schedule.bNewSched = isNew;
  schedule.setWindowTitle(caption);
  ui::showModal(schedule);
  // The form's own flag decides, not how it was closed, so a schedule that was changed is picked
  // up even if the dialog was not accepted.
  if (!schedule.bSchedChanged) return;
  // The current record number is passed on, so the reload comes back to the same definition.
  reloadAt(RecTable_.recno());
  emit scheduleSaved();
}

// The number arrives by value, so it survives the refresh. Order matters: read the table again, go
// to the record, then let the grid and navigator follow. With 0 there is no record to look for,
// and the position is left to the refresh.
void TBankRecurPage::reloadAt(uint32_t recno) {
  RecTable_.refresh();
  if (recno != 0) RecTable_.gotoBookmark({recno});
  recSource_->reload();
}

// --- record buttons -----------------------------------------------------------------------------

bool TBankRecurPage::mayEdit() {
  if (RecTable_.isEmpty()) {
    ui::beep();
    return false;
  }
  // A stored definition starts out accepted. Each flag is set again when its field changes and the
  // lookup runs.
  bankOk_ = true;
  ledgerOk_ = true;
  return true;
}

bool TBankRecurPage::saveRecord(bool adding) {
  const QString amountText = RecAmountEdit_->text().trimmed();
  const auto amount = common::readNumber(amountText);
  // Blank and zero are both treated as a missing amount, while text such as `abc` gives no number
  // and falls to the next test, which quotes it.
  if (amountText.isEmpty() || (amount && *amount == 0)) {
    ui::showMessage(this, kAmountMissing);
    return false;
  }
  if (!amount) {
    // The text is handed to the base to be part of its refusal, so no box is opened here.
    nameInRefusal(ui::notANumberText(QStringLiteral("Amount"), amountText));
    return false;
  }
  RecurValues v;
  v.coyCode = coyCode_;
  v.deposit = deposit();
  v.bankAccount = RecBankEdit_->text();
  v.purpose = RecPurposeEdit_->text();
  v.descr = RecDescrEdit_->text();
  v.who = RecWhoEdit_->text();
  v.amount = *amount;
  v.nextRun = RecNextRunPicker_->date();
  // Record number 0 asks for a new definition; any other names the one to change.
  const RecurOutcome out = storeRecurring(conn_, v, adding ? 0 : RecTable_.recno());
  // Each refusal with a cause the user can correct gets its own message, and each returns false
  // without reloading, so the typed values remain in the fields.
  switch (out.refusal) {
    case RecurRefusal::kNone:
      break;
    case RecurRefusal::kNoAmount:
      ui::showMessage(this, kAmountMissing);
      return false;
    case RecurRefusal::kDuplicateLink:
      ui::refuse(this, QStringLiteral("Duplicate transaction codes are not permitted!"),
                 ui::MessageKind::Error);
      return false;
    case RecurRefusal::kNextRunTooEarly:
      ui::refuse(this,
                 QStringLiteral("Next run date cannot be earlier than last run ") +
                     common::shortDate(out.lastRun),
                 ui::MessageKind::Error);
      return false;
    // This and the next two messages take their limits from the field definitions, so the figures
    // shown follow the table.
    case RecurRefusal::kCodeTooLong:
      ui::refuse(this, QStringLiteral("The division, ledger account and party codes together are "
                                      "longer than the %1 characters of the transaction code.")
                           .arg(CBRecTr::TRANCODE.width));
      return false;
    case RecurRefusal::kLinkTooLong:
      ui::refuse(this, QStringLiteral("The transaction code and its reference number together "
                                      "are longer than the %1 characters of the link.")
                           .arg(CBRecTr::TRANLINK.width));
      return false;
    case RecurRefusal::kBankTooLong:
      ui::refuse(this, QStringLiteral("The bank code and account number together are longer than "
                                      "the %1 characters of the bank account field.")
                           .arg(CBRecTr::BANKCODE.width));
      return false;
    default:
      // The bank or ledger account, or the definition, another user deleted meanwhile: the
      // window's save refusal says what to check.
      return false;
  }
  // The outcome carries the record number, so a new definition becomes the current row as well as
  // a changed one.
  reloadAt(out.recno);
  // Has to follow the reload: openSchedule() returns to whatever row is current, which must by now
  // be the new definition.
  if (adding) openSchedule(out.tranLink, QStringLiteral("Create schedule for : ") + v.descr, true);
  return true;
}

bool TBankRecurPage::deleteRecord() {
  if (RecTable_.isEmpty()) return false;
  // The row to show next is found before the deletion, while the current row still exists to have
  // a neighbour.
  const data::Bookmark next = RecTable_.neighbour();
  if (!deleteRecurring(conn_, coyCode_, RecTable_.recno())) return false;
  RecTable_.refresh();
  // There is no valid neighbour when the last definition has gone, and the table is then left as
  // refreshed.
  if (next.valid()) RecTable_.gotoBookmark(next);
  recSource_->reload();
  return true;
}

QWidget* TBankRecurPage::firstField(ui::EditMode mode) {
  // A new entry starts at the ledger account, since clearRecord() has already proposed the bank
  // and the ledger account brings the description. An existing one starts at its description.
  return mode == ui::EditMode::Adding ? RecPurposeEdit_ : RecDescrEdit_;
}

void TBankRecurPage::controlsChanged(ui::EditMode mode) {
  // A definition being added has no stored link to open a schedule by, so the button waits until
  // it is saved. The open test comes first, for a mode change before open().
  SchedBitBtn_->setEnabled(mode != ui::EditMode::Adding && RecTable_.isOpen() &&
                           !RecTable_.isEmpty());
  applyTaxField();
}

}  // namespace cashbook
