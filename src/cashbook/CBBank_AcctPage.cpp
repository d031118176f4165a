/*
 * Lists one company's bank accounts in a grid and edits the current one in the fields above it. A
 * row change in the grid source refills the fields while browsing; typing runs the bank and number
 * checks, whose two flags together decide whether the entry is valid. Saving gathers the fields
 * into a BankAccountValues and leaves the write to storeBankAccount, so the page's own table must
 * be reread and repositioned afterwards. Deleting follows the same path through deleteBankAccount.
 * open() must come before any of this, and close() before the connection is dropped.
 */
#include "cashbook/CBBank_AcctPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "cashbook/BankRules.h"
#include "cashbook/CBBnkVu.h"
#include "common/format.h"
#include "common/link_key.h"
#include "common/number_text.h"
#include "data/tables/CBBnkAct.h"
#include "ui/banded_grid.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/number_field.h"
#include "ui/table_source.h"
#include "ui/window.h"

namespace cashbook {

namespace CBBnkAct = data::tables::CBBnkAct;

namespace {

// This text is both written to the description field and compared with it later, so both uses must
// share the one constant.
const QString kDuplicateAccount = QStringLiteral("Duplicate Account!");

QLabel* caption(QWidget* page, const QString& text, int x, int y, int w = 130) {
  return ui::makeLabel(page, text, {x, y, w, 22});
}

}  // namespace

TBankAcctPage::TBankAcctPage(ui::Window& window, data::Connection& conn)
    : ui::RecordPage(window, "AcctPage"),
      conn_(conn),
      AcctTable_(conn, CBBnkAct::kTable, CBBnkAct::COYCODE) {
  buildLayout();
}

// The window normally calls close() before this runs, so close() has to bear being called twice.
TBankAcctPage::~TBankAcctPage() { close(); }

void TBankAcctPage::buildLayout() {
  caption(this, QStringLiteral("Bank Code No.:"), 12, 14);
  // A bank's code is at most 6 characters, the width of `CBBkHdr`'s.
  AcctBankEdit_ = ui::makeEdit(this, "AcctBankEdit", {150, 14, 90, 22}, 6);
  AcctBankEdit_->setToolTip(QStringLiteral("Enter an existing bank code"));
  BankLookupBtn_ = ui::makeLookupButton(this, "BankLookupBtn", {244, 14, 26, 22});
  AcctBankNameLabel_ = ui::makeLabel(this, QString(), {280, 14, 290, 22}, "AcctBankNameLabel");
  caption(this, QStringLiteral("Account Number :"), 12, 44);
  AcctNoEdit_ = ui::makeEdit(this, "AcctNoEdit", {150, 44, 180, 22}, CBBnkAct::ACCTNO.width);
  AcctNoEdit_->setToolTip(QStringLiteral("Enter the acct no in the form 9999999-99"));
  DefaultCheckBox_ = ui::makeCheckBox(this, "DefaultCheckBox",
                                      QStringLiteral("Use as default account"), {350, 44, 200, 22});
  caption(this, QStringLiteral("Description :"), 12, 74);
  AcctDescEdit_ = ui::makeEdit(this, "AcctDescEdit", {150, 74, 380, 22}, CBBnkAct::DESC.width);
  caption(this, QStringLiteral("Last Cheque No. :"), 12, 104);
  LastChqEdit_ = ui::makeEdit(this, "LastChqEdit", {150, 104, 120, 22}, 14);
  caption(this, QStringLiteral("Last Transaction No. :"), 290, 104, 150);
  LastTranEdit_ = ui::makeEdit(this, "LastTranEdit", {440, 104, 120, 22}, 14);
  ODCheckBox_ = ui::makeCheckBox(this, "ODCheckBox", QStringLiteral("Overdraft provision"),
                                 {12, 134, 180, 22});
  ODAmountLabel_ = caption(this, QStringLiteral("Overdraft amount :"), 200, 134);
  ODAmountEdit_ = ui::makeEdit(this, "ODAmountEdit", {330, 134, 120, 22}, 14);

  AcctGrid_ = new ui::BandedGrid(this);
  AcctGrid_->setObjectName(QStringLiteral("DBGrid1"));
  AcctGrid_->setGeometry(12, 170, 562, 250);
  AcctNav_ = new ui::Navigator(this);
  AcctNav_->setObjectName(QStringLiteral("DBNavigator2"));
  AcctNav_->setGeometry(12, 428, 120, 26);

  // The account number identifies the record: saveRecord reads this field while adding and takes
  // the stored number when editing.
  keyFields({AcctNoEdit_});
  entryFields({AcctBankEdit_, DefaultCheckBox_, AcctDescEdit_, LastChqEdit_, LastTranEdit_,
               ODCheckBox_, ODAmountEdit_});
  browseControls({AcctGrid_, AcctNav_});
  ui::chainTabOrder({AcctBankEdit_, AcctNoEdit_, DefaultCheckBox_, AcctDescEdit_, LastChqEdit_,
                     LastTranEdit_, ODCheckBox_, ODAmountEdit_});

  ui::Window* w = &form();
  ui::on(AcctBankEdit_, &QLineEdit::textChanged, w, [this] { acctBankChanged(); });
  ui::on(AcctNoEdit_, &QLineEdit::textChanged, w, [this] { acctNoChanged(); });
  // clicked comes from the user alone, not from setChecked, so neither filling the fields nor the
  // handler's own unticking starts the check for another default.
  ui::on(DefaultCheckBox_, &QCheckBox::clicked, w, [this](bool on) { defaultClicked(on); });
  // toggled, unlike clicked, also fires when code changes the box, so clearRecord hides the amount
  // simply by unticking it.
  connect(ODCheckBox_, &QCheckBox::toggled, this, [this](bool on) {
    ODAmountLabel_->setVisible(on);
    ODAmountEdit_->setVisible(on);
  });
  ui::onClicked(BankLookupBtn_, w, [this] { pickBank(); });
}

void TBankAcctPage::open(int coyCode) {
  coyCode_ = coyCode;
  // The filter is in place before the table opens, so the first row shown already belongs to the
  // company.
  AcctTable_.setFilter(data::Filter().equal(CBBnkAct::COYCODE, common::coyText(coyCode)));
  AcctTable_.open();
  acctSource_ = std::make_unique<ui::TableSource>(AcctTable_);
  AcctGrid_->setSource(
      acctSource_.get(),
      {{CBBnkAct::ACCTNO, QStringLiteral("Account No."), {}, 120, {}},
       {CBBnkAct::DESC, QStringLiteral("Description"), {}, 150, {}},
       {CBBnkAct::ODAMOUNT, QStringLiteral("O. D. Amount"), QStringLiteral("0.00"), 90, {}},
       ui::flagColumn(QStringLiteral("Set as default"), CBBnkAct::DEFAULT, 95),
       ui::flagColumn(QStringLiteral("O.D. allowed"), CBBnkAct::ALLOWOD, 95)});
  AcctNav_->setSource(acctSource_.get());
  ui::on(acctSource_.get(), &ui::GridSource::currentRowChanged, &form(), [this] {
    // Outside browsing the fields hold the user's entry, which a row change must not overwrite.
    if (editState().browsing()) display();
  });
}

void TBankAcctPage::close() {
  // The grid and navigator point at the source without owning it, so both are detached before it
  // is destroyed.
  AcctGrid_->setSource(nullptr);
  AcctNav_->setSource(nullptr);
  acctSource_.reset();
}

void TBankAcctPage::showRecord() {
  // With no account on file the same code fills the fields with blanks and zeros instead of
  // reading a row that is not there.
  const bool any = AcctTable_.isOpen() && !AcctTable_.isEmpty();
  auto text = [&](const data::Field& f) {
    return any ? AcctTable_.asString(f).trimmed() : QString();
  };
  auto number = [&](const data::Field& f) { return any ? AcctTable_.asInteger(f) : 0; };
  AcctBankEdit_->setText(text(CBBnkAct::BANKCODE));
  AcctNoEdit_->setText(text(CBBnkAct::ACCTNO));
  AcctDescEdit_->setText(text(CBBnkAct::DESC));
  LastChqEdit_->setText(QString::number(number(CBBnkAct::LASTCHQ)));
  LastTranEdit_->setText(QString::number(number(CBBnkAct::LASTREFNO)));
  DefaultCheckBox_->setChecked(number(CBBnkAct::DEFAULT) == 1);
  const bool od = number(CBBnkAct::ALLOWOD) == 1;
  ODCheckBox_->setChecked(od);
  // The stored amount is read only when overdraft is allowed; otherwise the field shows 0.00. On
  // an empty table od is false too, so no row is touched.
  ODAmountEdit_->setText(
      common::formatFloat(u"0.00", od ? AcctTable_.asFloat(CBBnkAct::ODAMOUNT) : 0.0));
  // Set directly because toggled stays silent when the box already had this state, as when the
  // page is first filled with an account without overdraft.
  ODAmountLabel_->setVisible(od);
  ODAmountEdit_->setVisible(od);
  // Called directly because textChanged does not fire when the next account has the same bank
  // code; the name is looked up afresh, which matters after a bank is renamed on the bank page.
  acctBankChanged();
}

void TBankAcctPage::clearRecord() {
  AcctBankEdit_->clear();
  AcctNoEdit_->clear();
  AcctDescEdit_->clear();
  AcctBankNameLabel_->clear();
  // The two counters start at different values because storeBankAccount refuses an account whose
  // last transaction and last cheque numbers are equal.
  LastTranEdit_->setText(QStringLiteral("1000000"));
  LastChqEdit_->setText(QStringLiteral("0"));
  ODAmountEdit_->setText(QStringLiteral("0.00"));
  DefaultCheckBox_->setChecked(false);
  ODCheckBox_->setChecked(false);
  // A blank entry counts as valid so far: missing codes are refused by saveRecord and
  // storeBankAccount, not while the user is still typing.
  acctBankOk_ = true;
  acctNoOk_ = true;
}

bool TBankAcctPage::mayEdit() {
  if (AcctTable_.isEmpty()) {
    ui::refuse(this, QStringLiteral("You cannot edit. No account exists.  Please click New to "
                                    "create one."));
    return false;
  }
  // An abandoned new account may have left this flag false, and acctNoChanged does nothing while
  // editing, so it would otherwise stay false and block the entry.
  acctNoOk_ = true;
  acctBankChanged();
  return true;
}

QWidget* TBankAcctPage::firstField(ui::EditMode mode) {
  return mode == ui::EditMode::Adding ? AcctBankEdit_ : AcctDescEdit_;
}

void TBankAcctPage::acctBankChanged() {
  const QString code = AcctBankEdit_->text().trimmed();
  // Three outcomes: an empty code gives a present but empty name, which is accepted with a blank
  // label; a known code gives its name; an unknown one gives no value, which shows the notice and
  // clears acctBankOk_.
  const auto name = code.isEmpty() ? std::optional<QString>(QString()) : bankName(conn_, code);
  AcctBankNameLabel_->setText(name ? *name : QStringLiteral("Bank code not found!"));
  acctBankOk_ = name.has_value();
  // While showRecord or clearRecord fills the fields, changes are not the user's and are not
  // announced.
  if (!editState().isFilling()) emit entryChanged();
}

void TBankAcctPage::acctNoChanged() {
  if (editState().isFilling() || !editState().adding()) return;
  const QString number = AcctNoEdit_->text().trimmed();
  // Suppose account 12 exists and 123 does not. Typing 12 clears the flag and puts the warning in
  // the description field; adding the 3 sets the flag again and removes the warning.
  acctNoOk_ = number.isEmpty() || !bankAccountExists(conn_, number);
  if (!acctNoOk_)
    AcctDescEdit_->setText(kDuplicateAccount);
  else if (AcctDescEdit_->text() == kDuplicateAccount)
    AcctDescEdit_->clear();  // the warning is not a description to keep
  emit entryChanged();
}

void TBankAcctPage::defaultClicked(bool on) {
  // Unticking can never create a second default, so it needs no check.
  if (!on || editState().browsing()) return;
  // An early warning only: storeBankAccount refuses a second default again at save, when another
  // user may have set one.
  if (otherDefaultAccount(conn_, coyCode_, AcctNoEdit_->text())) {
    ui::warning(this, QStringLiteral("Default account already set!"));
    DefaultCheckBox_->setChecked(false);
  }
}

bool TBankAcctPage::saveRecord(bool adding) {
  BankAccountValues a;
  a.coyCode = coyCode_;
  a.bankCode = AcctBankEdit_->text();
  // When editing, the stored number is used, so the update goes to the existing account whatever
  // the field holds.
  a.acctNo = adding ? AcctNoEdit_->text() : AcctTable_.asString(CBBnkAct::ACCTNO);
  a.description = AcctDescEdit_->text();
  a.isDefault = DefaultCheckBox_->isChecked();
  a.allowOd = ODCheckBox_->isChecked();
  if (a.bankCode.trimmed().isEmpty()) {
    ui::showMessage(this, QStringLiteral("Please enter a bank or account code."));
    return false;
  }
  // The refusal names a field that does not read as a number.
  auto notANumber = [this](const QString& caption, const QLineEdit* field, bool whole) {
    nameInRefusal(ui::notANumberText(caption, field->text(), whole));
    return false;
  };
  // Counters are compared as numbers: "1000000" and "1000000.0" are one value.
  const std::optional<qint64> lastChq = common::readWholeNumber(LastChqEdit_->text());
  if (!lastChq) return notANumber(QStringLiteral("Last Cheque No."), LastChqEdit_, true);
  const std::optional<qint64> lastTran = common::readWholeNumber(LastTranEdit_->text());
  if (!lastTran) return notANumber(QStringLiteral("Last Transaction No."), LastTranEdit_, true);
  // With overdraft off the hidden amount field is not read: leftover text there cannot block the
  // save, and an account that had 500.00 is stored with 0.
  const std::optional<double> od =
      a.allowOd ? common::readNumber(ODAmountEdit_->text()) : std::optional<double>(0.0);
  if (!od) return notANumber(QStringLiteral("Overdraft amount"), ODAmountEdit_, false);
  a.odAmount = *od;
  a.lastRefNo = *lastTran;
  a.lastChq = *lastChq;

  switch (storeBankAccount(conn_, a, adding)) {
    case AccountRefusal::kNone:
      break;
    case AccountRefusal::kSameCounters:
      ui::refuse(this, QStringLiteral("Last transaction number must not be the same as the last "
                                      "cheque number."));
      return false;
    case AccountRefusal::kBankCodeHasTransactions:
      ui::refuse(this, QStringLiteral("Cannot change the bank code!  Bank account ") +
                           a.acctNo.trimmed() + QStringLiteral(" has transactions."));
      return false;
    case AccountRefusal::kLinkTooLong:
      ui::refuse(this, QStringLiteral("The bank code and account number are too long together: "
                                      "the account link holds %1 characters.")
                           .arg(CBBnkAct::BANKLINK.width));
      return false;
    default:
      // No number, a bank or number another user changed meanwhile, a second default: the
      // window's save refusal says what to check.
      return false;
  }
  // storeBankAccount writes through the connection and not through this table, so the table is
  // reread, moved to the saved account by number, and only then shown again in the grid.
  AcctTable_.refresh();
  (void)AcctTable_.locate(CBBnkAct::ACCTNO, a.acctNo.trimmed());
  acctSource_->reload();
  return true;
}

bool TBankAcctPage::deleteRecord() {
  if (AcctTable_.isEmpty()) {
    ui::refuse(this, QStringLiteral("There is no bank account to delete."));
    return false;
  }
  const QString number = AcctTable_.asString(CBBnkAct::ACCTNO).trimmed();
  if (!ui::askYesNo(this, QStringLiteral("Confirm deletion of Bank account ") + number))
    return false;
  // The neighbour must be noted while the row still exists; after the deletion there is no current
  // row to find it from.
  const data::Bookmark next = AcctTable_.neighbour();
  if (deleteBankAccount(conn_, number) == AccountRefusal::kInUse) {
    ui::warning(this, QStringLiteral("Cannot Delete!  Bank account ") +
                          AcctTable_.asString(CBBnkAct::BANKCODE).trimmed() +
                          QStringLiteral(" is in use."));
    return false;
  }
  AcctTable_.refresh();
  // No valid neighbour means the deleted account was the only one listed, and there is nothing to
  // move to.
  if (next.valid()) AcctTable_.gotoBookmark(next);
  acctSource_->reload();
  return true;
}

void TBankAcctPage::pickBank() {
  TBankVuForm list(this);
  // The list can be opened at any time to look up banks, but a choice can be taken back only while
  // adding.
  list.SelectButton->setEnabled(editState().adding());
  ui::showModal(list);
  // Setting the text fires textChanged, so the chosen code goes through acctBankChanged like a
  // typed one.
  if (list.bSelected) AcctBankEdit_->setText(list.CodeHolder);
}

}  // namespace cashbook
