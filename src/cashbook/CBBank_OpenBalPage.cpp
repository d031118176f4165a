/*
 * Works out and stores the opening balance of one bank account, with the bank code and account
 * number as the key to everything else on the page. A change of either, whether typed, picked or
 * reached through the navigator, ends in lookupAccount(), which sets `found_` and `entered_`,
 * fills the figures and decides what may be entered. Statement, deposits and cheques then flow
 * through recompute() into the opening balance field, whose text updateClicked() reads back,
 * checks and stores. open() supplies the company and the rows that enter() later shows. Code that
 * fills several fields does so under the window's filling guard, which keeps the lookup and
 * recompute handlers quiet.
 */
#include "cashbook/CBBank_OpenBalPage.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "banking/CBChqEnt.h"
#include "cashbook/BankKeys.h"
#include "cashbook/BankRules.h"
#include "cashbook/CBAcLst.h"
#include "cashbook/CBBnkTr.h"
#include "common/format.h"
#include "common/link_key.h"
#include "common/number_text.h"
#include "data/query.h"
#include "data/tables/CBBkHdr.h"
#include "data/tables/CBBnkAct.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/masked_edit.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"
#include "ui/window.h"

namespace cashbook {

namespace CBBkHdr = data::tables::CBBkHdr;
namespace CBBnkAct = data::tables::CBBnkAct;

namespace {

// Has the same two-decimal shape as money(), so a reset field looks like a computed one.
const QString kZero = QStringLiteral("0.00");
// The two captions are constants because updateClicked() quotes them when it refuses an amount, so
// the message names the field exactly as the screen does.
const QString kStatementCaption = QStringLiteral("Balance Amount  (from statement):");
const QString kChequesCaption = QStringLiteral("Minus cheques written not on statement :");

QString money(double v) { return common::formatFloat(u"0.00", v); }

// An amount field: empty and a lone "-" count as nothing typed yet.
bool typedNothing(const QString& text) {
  // Lets a user begin a negative amount such as -250 without the lone sign being recomputed at
  // once, or refused at the save as not a number.
  const QString t = text.trimmed();
  return t.isEmpty() || t == u"-";
}

}  // namespace

// Only the widgets are made here; no rows are read until open() has set the company filter.
TBankOpenBalPage::TBankOpenBalPage(ui::Window& window, data::Connection& conn)
    : form_(window), conn_(conn), accounts_(conn, CBBnkAct::kTable, CBBnkAct::COYCODE) {
  setObjectName(QStringLiteral("OpenBalPage"));
  buildLayout();
}

// The child widgets are deleted by the QWidget base after this class's members are gone, so the
// navigator has to let go of `source_` here, while it still exists.
TBankOpenBalPage::~TBankOpenBalPage() { close(); }

void TBankOpenBalPage::buildLayout() {
  auto caption = [this](const QString& text, int y) {
    return ui::makeLabel(this, text, {12, y, 250, 22});
  };
  caption(QStringLiteral("Bank"), 14);
  OBBankEdit_ = ui::makeEdit(this, "OBBankEdit", {270, 14, 90, 22}, CBBkHdr::BANKCODE.width);
  caption(QStringLiteral("Account No."), 44);
  OBAcctEdit_ = ui::makeEdit(this, "OBAcctEdit", {270, 44, 170, 22}, CBBnkAct::ACCTNO.width);
  OBAcctBtn_ = ui::makeLookupButton(this, "OBAcctBtn", {444, 44, 26, 22});
  OBAcctBtn_->setToolTip(QStringLiteral("View/select from bank account list"));
  OBAcctDescLabel_ = ui::makeLabel(this, QString(), {270, 70, 300, 22}, "OBAcctDescLabel");

  caption(QStringLiteral("Startup Date  :"), 110);
  // The mask's digit groups match the dd/mm/yyyy text that lookupAccount() writes into the field.
  OBStartDateEdit_ = new ui::MaskedEdit(this, QStringLiteral("!99/99/0000;1;_"));
  OBStartDateEdit_->setObjectName(QStringLiteral("OBStartDateEdit"));
  OBStartDateEdit_->setGeometry(270, 110, 100, 22);
  caption(kStatementCaption, 140);
  OBStatementEdit_ = ui::makeEdit(this, "OBStatementEdit", {270, 140, 110, 22}, 14);
  caption(QStringLiteral("Plus deposits not on statement :"), 170);
  OBDepositsEdit_ = ui::makeEdit(this, "OBDepositsEdit", {270, 170, 110, 22}, 14);
  OBDepositsEdit_->setReadOnly(true);
  OBDepositsEdit_->setFocusPolicy(Qt::NoFocus);
  OBDepositsBtn_ =
      ui::makeButton(this, "OBDepositsBtn", QStringLiteral("Deposits"), {390, 168, 90, 26});
  caption(kChequesCaption, 200);
  OBChequesEdit_ = ui::makeEdit(this, "OBChequesEdit", {270, 200, 110, 22}, 14);
  OBChequesBtn_ =
      ui::makeButton(this, "OBChequesBtn", QStringLiteral("Cheques"), {390, 198, 90, 26});
  // Cheque entry counts these cheques: the total is not typed.
  OBChequesEdit_->setReadOnly(true);
  OBOpenBalLabel_ = ui::makeLabel(this, QStringLiteral("Opening Balance :"), {12, 240, 250, 22},
                                  "OBOpenBalLabel");
  OBOpenBalEdit_ = ui::makeEdit(this, "OBOpenBalEdit", {270, 240, 110, 22}, 14);
  OBOpenBalEdit_->setReadOnly(true);
  OBOpenBalEdit_->setFocusPolicy(Qt::NoFocus);
  // Figures the page works out: shown on the window's colour, as a label is.
  for (QLineEdit* e : {OBDepositsEdit_, OBOpenBalEdit_})
    e->setStyleSheet(QStringLiteral("background: palette(window)"));
  OBUpdateBtn_ = ui::makeButton(this, "OBUpdateBtn", QStringLiteral("UpDate"), {270, 280, 110, 30});

  OBNavigator_ = new ui::Navigator(this);
  OBNavigator_->setObjectName(QStringLiteral("OBNavigator"));
  OBNavigator_->setGeometry(12, 428, 120, 26);
  ui::chainTabOrder(
      {OBBankEdit_, OBAcctEdit_, OBStartDateEdit_, OBStatementEdit_, OBChequesEdit_, OBUpdateBtn_});

  ui::Window* w = &form_;
  // Each keystroke in either key field looks the account up again, so the figures and buttons
  // belong to what the fields say now. Complaints about a wrong code wait for editingFinished.
  ui::on(OBBankEdit_, &QLineEdit::textChanged, w, [this] {
    if (!form_.editState().isFilling()) lookupAccount();
  });
  ui::on(OBAcctEdit_, &QLineEdit::textChanged, w, [this] {
    if (!form_.editState().isFilling()) lookupAccount();
  });
  ui::on(OBBankEdit_, &QLineEdit::editingFinished, w, [this] { bankLeft(); });
  ui::on(OBAcctEdit_, &QLineEdit::editingFinished, w, [this] { acctLeft(); });
  ui::on(OBStatementEdit_, &QLineEdit::textChanged, w, [this] { statementChanged(); });
  ui::on(OBChequesEdit_, &QLineEdit::textChanged, w, [this] {
    if (!form_.editState().isFilling() && !typedNothing(OBChequesEdit_->text())) recompute();
  });
  // Runs without a filling check, so it also fires when the page itself writes the field;
  // lookupAccount() allows for that by setting the button last.
  ui::on(OBOpenBalEdit_, &QLineEdit::textChanged, w, [this] { openingChanged(); });
  ui::onClicked(OBAcctBtn_, w, [this] { pickAccount(); });
  ui::onClicked(OBDepositsBtn_, w, [this] { depositsClicked(); });
  ui::onClicked(OBChequesBtn_, w, [this] { chequesClicked(); });
  ui::onClicked(OBUpdateBtn_, w, [this] { updateClicked(); });
  // Nothing may be entered or saved until a lookup has found an account.
  setEntryEnabled(false);
  OBUpdateBtn_->setEnabled(false);
}

void TBankOpenBalPage::open(int coyCode) {
  coyCode_ = coyCode;
  // The filter is set before the table opens, so the navigator steps through this company's
  // accounts only.
  accounts_.setFilter(data::Filter().equal(CBBnkAct::COYCODE, common::coyText(coyCode)));
  accounts_.open();
  source_ = std::make_unique<ui::TableSource>(accounts_);
  OBNavigator_->setSource(source_.get());
  // `linkActive_` is false until enter() sets it, so moves of the row before then leave the fields
  // alone.
  ui::on(source_.get(), &ui::GridSource::currentRowChanged, &form_, [this] {
    if (linkActive_) showCurrentAccount();
  });
}

void TBankOpenBalPage::close() {
  // The navigator is detached before the source it points to is destroyed. With `source_` empty,
  // reloadAccounts() does nothing.
  OBNavigator_->setSource(nullptr);
  source_.reset();
}

void TBankOpenBalPage::reloadAccounts() {
  if (!source_) return;
  // The table is read again first, so that the source passes on the new rows and not the old ones.
  accounts_.refresh();
  source_->reload();
}

// Without an active link the key controls go dead as well as the entry fields. bankLeft() and
// acctLeft() ignore a disabled field, so no refusal of a code can follow the one shown here.
void TBankOpenBalPage::enter(bool linkActive) {
  linkActive_ = linkActive;
  // The casts give the braced list a single element type; without them the loop could not deduce
  // one from the different widget classes.
  for (QWidget* w : {static_cast<QWidget*>(OBBankEdit_), static_cast<QWidget*>(OBAcctEdit_),
                     static_cast<QWidget*>(OBAcctBtn_), static_cast<QWidget*>(OBNavigator_)})
    w->setEnabled(linkActive);
  if (!linkActive) {
    setEntryEnabled(false);
    OBUpdateBtn_->setEnabled(false);
    ui::refuse(this, QStringLiteral("Must have an active Company!"), ui::MessageKind::Error);
    return;
  }
  // A company with no accounts leaves the fields as they are.
  if (!accounts_.isEmpty()) showCurrentAccount();
}

void TBankOpenBalPage::showCurrentAccount() {
  {
    // Unguarded, the first setText() would look up the new bank with the old account number: going
    // from AA/111 to BB/222 would query BB/111 on the way. The guard ends with this block, and one
    // lookup follows for the finished pair.
    const auto filling = form_.editState().filling();
    OBBankEdit_->setText(accounts_.asString(CBBnkAct::BANKCODE).trimmed());
    OBAcctEdit_->setText(accounts_.asString(CBBnkAct::ACCTNO).trimmed());
  }
  lookupAccount();
}

// The start-up date, statement, cheques and the deposits button: usable only for an account whose
// books are not started yet.
void TBankOpenBalPage::setEntryEnabled(bool on) {
  for (QWidget* w :
       {static_cast<QWidget*>(OBStartDateEdit_), static_cast<QWidget*>(OBStatementEdit_),
        static_cast<QWidget*>(OBChequesEdit_), static_cast<QWidget*>(OBDepositsBtn_),
        static_cast<QWidget*>(OBChequesBtn_)})
    w->setEnabled(on);
}

// Sorts the account into one of four states. Not found: zeros, with entry and "UpDate" off.
// Already entered: the stored balance is shown and both are off. Postings but no opening balance:
// the current balance is shown, entry is off and "UpDate" on. Not started: zeros, with both on.
// The other methods rely on `found_` and `entered_` as left here.
void TBankOpenBalPage::lookupAccount() {
  const QString bank = OBBankEdit_->text().trimmed();
  const QString acct = OBAcctEdit_->text().trimmed();
  // Both flags drop before the query, so a blank bank or account number counts as not found.
  found_ = false;
  entered_ = false;
  OBAcctDescLabel_->clear();
  if (!bank.isEmpty() && !acct.isEmpty()) {
    data::Query q(conn_);
    q.setSql({QStringLiteral("SELECT DESC, INITBAL, CURRBAL, STARTDATE FROM CBBNKACT"),
              QStringLiteral("WHERE COYCODE =:sCoyCode AND BANKLINK =:sBankLink")});
    q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode_));
    // `BANKLINK` is matched against one key made of company, bank code and account number, so the
    // two fields are never compared separately.
    q.setString(QStringLiteral("sBankLink"), bankLink(coyCode_, bank, acct));
    q.open();
    found_ = !q.isEmpty();
    if (found_) {
      OBAcctDescLabel_->setText(q.asString(CBBnkAct::DESC).trimmed());
      const double initBal = q.asFloat(CBBnkAct::INITBAL);
      const double currBal = q.asFloat(CBBnkAct::CURRBAL);
      // `INITBAL` itself is the marker: any value but 0 means the opening balance was entered.
      entered_ = initBal != 0.0;
      const auto filling = form_.editState().filling();
      // A started account shows its stored date; any other is offered today's, which can be typed
      // over when entry is on.
      const QDate start = entered_ ? q.asDate(CBBnkAct::STARTDATE) : QDate::currentDate();
      OBStartDateEdit_->setValue(common::formatDate(u"dd/mm/yyyy", start));
      // Only the total is read from the account, so the three parts start at zero even when an
      // opening balance is shown.
      for (QLineEdit* e : {OBStatementEdit_, OBDepositsEdit_, OBChequesEdit_}) e->setText(kZero);
      // For example, `INITBAL` 0 with `CURRBAL` 350 shows "Current balance is :" and 350.00, with
      // the parts locked; "UpDate" then offers that 350.00 as the opening balance. With `INITBAL`
      // 1200 the current balance plays no part and 1200.00 is shown.
      const bool adopt = !entered_ && currBal != 0.0;
      OBOpenBalLabel_->setText(adopt ? QStringLiteral("Current balance is :")
                                     : QStringLiteral("Opening Balance :"));
      OBOpenBalEdit_->setText(entered_ ? money(initBal) : adopt ? money(currBal) : kZero);
      setEntryEnabled(!entered_ && !adopt);
    }
  }
  if (!found_) {
    // No figures of the account shown before stay beside a number that is no account.
    const auto filling = form_.editState().filling();
    for (QLineEdit* e : {OBStatementEdit_, OBDepositsEdit_, OBChequesEdit_, OBOpenBalEdit_})
      e->setText(kZero);
    OBOpenBalLabel_->setText(QStringLiteral("Opening Balance :"));
    setEntryEnabled(false);
  }
  // Has to come last: writing 0.00 into the opening balance field above can run openingChanged(),
  // which turns the button off for a zero, and a found account that is not started needs it on.
  OBUpdateBtn_->setEnabled(found_ && !entered_);
}

// Codes are checked when their field is left, not at every key: a code typed one character at a
// time is no bank code until it is whole.
void TBankOpenBalPage::bankLeft() {
  // `refusing_` stops a second box when the first one takes the focus away.
  if (!OBBankEdit_->isEnabled() || refusing_) return;
  const QString code = OBBankEdit_->text().trimmed();
  // The cheap tests come first, so the database is asked only about a code not just refused. Only
  // the last refusal is remembered: after XX and then YY are refused, XX is refused again.
  if (code.isEmpty() || code == refusedBank_ || bankExists(conn_, code)) return;
  refusedBank_ = code;
  refusing_ = true;  // the box takes the focus from the next field, which is left in turn
  ui::refuse(this, QStringLiteral("Must enter a valid bank code!"), ui::MessageKind::Error);
  refusing_ = false;
}

void TBankOpenBalPage::acctLeft() {
  // `found_` is up to date here, because every change of the text has already run the lookup.
  if (!OBAcctEdit_->isEnabled() || found_ || refusing_) return;
  const QString bank = OBBankEdit_->text().trimmed();
  const QString acct = OBAcctEdit_->text().trimmed();
  // Bank and number are remembered together, so the same number under another bank is refused
  // afresh.
  const QString key = bank + QLatin1Char('-') + acct;
  // A bank code not on file has its own refusal.
  if (acct.isEmpty() || bank.isEmpty() || key == refusedAcct_ || !bankExists(conn_, bank)) return;
  refusedAcct_ = key;
  refusing_ = true;
  ui::refuse(this, QStringLiteral("Could not find that bank account!"));
  refusing_ = false;
}

void TBankOpenBalPage::statementChanged() {
  if (form_.editState().isFilling() || typedNothing(OBStatementEdit_->text())) return;
  const auto statement = common::readNumber(OBStatementEdit_->text());
  if (!statement) return;  // reported at "UpDate"
  if (*statement == 0) {
    OBOpenBalEdit_->setText(money(0));
    return;
  }
  // recompute() would count a blank as 0 anyway; writing the 0 shows the user the figure that was
  // used.
  for (QLineEdit* e : {OBDepositsEdit_, OBChequesEdit_})
    if (e->text().trimmed().isEmpty()) e->setText(QStringLiteral("0"));
  recompute();
}

void TBankOpenBalPage::recompute() {
  // A part that does not read as a number counts as 0 while typing goes on; updateClicked() is
  // where it gets named. A statement of 1000.00 with deposits of 200.00 and cheques of 150.00
  // gives 1050.00.
  auto amount = [](const QLineEdit* e) { return common::readNumber(e->text()).value_or(0.0); };
  OBOpenBalEdit_->setText(money(
      openingBalance(amount(OBStatementEdit_), amount(OBDepositsEdit_), amount(OBChequesEdit_))));
}

void TBankOpenBalPage::openingChanged() {
  const QString text = OBOpenBalEdit_->text().trimmed();
  const auto value = common::readNumber(text);
  // For a found account that is not started, only text that reads as exactly zero turns the button
  // off: 0.00 does, while -50.00, a blank or unreadable text leaves it on.
  OBUpdateBtn_->setEnabled(found_ && !entered_ && (text.isEmpty() || !value || *value != 0));
}

void TBankOpenBalPage::depositsClicked() {
  if (!linkActive_) {
    ui::refuse(this, QStringLiteral("No link active...cannot enter deposits."),
               ui::MessageKind::Error);
    return;
  }
  TCBBankTranForm deposits(&form_);
  // The form takes its company, account and mode from these members, so they are set before it is
  // shown.
  deposits.sActCoy = common::coyText(coyCode_);
  deposits.bExportTotal = true;
  deposits.bLinkActive = true;
  deposits.presetAccount(OBBankEdit_->text(), OBAcctEdit_->text());
  if (ui::showModal(deposits) != QDialog::Accepted) return;
  // The total replaces the earlier one and is not added to it. A cancelled form has returned above
  // and leaves the figures unchanged.
  OBDepositsEdit_->setText(money(deposits.TranTotal));
  recompute();
  // Overrides openingChanged() when the parts cancel out: a statement of -200.00 with deposits of
  // 200.00 gives 0.00, which would otherwise leave the button off.
  OBUpdateBtn_->setEnabled(found_ && !entered_);
}

void TBankOpenBalPage::chequesClicked() {
  if (!linkActive_) {
    ui::refuse(this, QStringLiteral("No link active...cannot enter cheques."),
               ui::MessageKind::Error);
    return;
  }
  const QString bank = OBBankEdit_->text().trimmed();
  const QString acct = OBAcctEdit_->text().trimmed();
  banking::TChqEntryForm cheques(&form_);
  cheques.sActCoy = common::coyText(coyCode_);
  cheques.bExportTotal = true;
  cheques.sBankCode = bank;
  cheques.sBankAcct = acct;
  cheques.setWindowTitle(QStringLiteral("Creating opening balance transactions for  ") + bank +
                         u'-' + acct);
  // The account is fixed, so the cheques entered go to the account this page is showing.
  cheques.AcctNoEdit->setEnabled(false);
  if (ui::showModal(cheques) != QDialog::Accepted) return;
  OBChequesEdit_->setText(money(cheques.ChequeTotal));
  // Called outright because the field's change handler stays silent when the new total has the
  // same text as the old one.
  recompute();
  OBUpdateBtn_->setEnabled(found_ && !entered_);
}

void TBankOpenBalPage::pickAccount() {
  TAcctSelForm list(this);
  list.bUseBankLink = false;
  list.sCoyCode = common::coyText(coyCode_);
  if (ui::showModal(list) != QDialog::Accepted) return;
  {
    // Both codes are replaced under the guard, so one lookup follows and not one for each field.
    const auto filling = form_.editState().filling();
    OBBankEdit_->setText(list.sBankCode.trimmed());
    OBAcctEdit_->setText(list.CodeHolder.trimmed());
  }
  lookupAccount();
}

// Checks run from the cheapest to the last question: amounts, date, the account's overdraft rules,
// then the confirmation. Any return before the store leaves the account as it was.
void TBankOpenBalPage::updateClicked() {
  if (!found_) return;
  // An amount that does not read as a number is named, and nothing is saved.
  for (const auto& [edit, name] : {std::pair{OBStatementEdit_, kStatementCaption},
                                   std::pair{OBChequesEdit_, kChequesCaption}}) {
    // Disabled fields are passed over, since they take no part when a current balance is adopted.
    if (edit->isEnabled() && !typedNothing(edit->text()) && !common::readNumber(edit->text())) {
      ui::refuse(this, QStringLiteral("'%1' is not a valid amount: %2")
                           .arg(edit->text().trimmed(), name.trimmed()));
      return;
    }
  }
  OpeningBalanceValues v;
  v.coyCode = coyCode_;
  v.bankCode = OBBankEdit_->text();
  v.acctNo = OBAcctEdit_->text();
  // The balance is read from the total field and not from its parts, so a computed balance and an
  // adopted one are saved by the same path.
  v.balance = common::readNumber(OBOpenBalEdit_->text()).value_or(0.0);
  v.startDate = common::parseShortDate(OBStartDateEdit_->value()).value_or(QDate());
  if (!v.startDate.isValid()) {
    ui::refuse(this, QStringLiteral("'%1' is not a valid date").arg(OBStartDateEdit_->text()));
    return;
  }
  // The rules are asked before anything is written, so that the two overdraft cases can be put to
  // the user as questions; answering No ends the save.
  switch (checkOpeningBalance(conn_, v)) {
    case OpeningRefusal::kNone:
      break;
    case OpeningRefusal::kBeyondFacility:
      ui::beep();
      if (!ui::askYesNo(this, QStringLiteral("Balance exceeds overdraft limit....proceed?")))
        return;
      break;
    case OpeningRefusal::kOverdraftNotPermitted:
      ui::beep();
      if (!ui::askYesNo(this, QStringLiteral("Overdraft not permitted....proceed?"))) return;
      ui::showMessage(this, QStringLiteral("Change account to allow overdraft!"));
      break;
    default:
      // Changed by another user since it was shown: show it as it is now.
      lookupAccount();
      return;
  }
  if (!ui::askYesNo(this, QStringLiteral("Confirm saving opening balances."))) return;
  // The account may have changed while the questions were on the screen, so the store gives a
  // result of its own, and a refusal brings up the account as it now stands.
  if (storeOpeningBalance(conn_, v, true) != OpeningRefusal::kNone) {
    lookupAccount();
    return;
  }
  reloadAccounts();
  lookupAccount();
  // Sent after the page has caught up with the stored balance, so whoever listens finds it already
  // showing the new state.
  emit saved();
}

}  // namespace cashbook
