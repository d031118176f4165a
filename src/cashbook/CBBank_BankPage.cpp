/*
 * Shows one bank at a time, moved through with a navigator, and adds, changes or deletes it. The
 * table and its source feed the fields while browsing; while adding, each change of the code is
 * checked against the banks on file and the outcome kept in bankValid_. Saving and deleting go
 * through storeBank and deleteBank on the window's connection, after which the table is reread and
 * put back on a sensible row. As on the accounts page, open() needs a live connection and close()
 * must come before it ends.
 */
#include "cashbook/CBBank_BankPage.h"

#include <QLabel>
#include <QLineEdit>

#include "cashbook/BankRules.h"
#include "data/tables/CBBkHdr.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"
#include "ui/window.h"

namespace cashbook {

namespace CBBkHdr = data::tables::CBBkHdr;

namespace {
// These four arrays run in step with PostAddrEdit_ and PhyAddrEdit_: index i is the same address
// line in all of them, so a line added to one has to be added to the others and to the loops of 3.
constexpr data::Field kPostAddr[] = {CBBkHdr::POST_ADDR1, CBBkHdr::POST_ADDR2, CBBkHdr::POST_ADDR3};
constexpr data::Field kPhyAddr[] = {CBBkHdr::PHY_ADDR1, CBBkHdr::PHY_ADDR2, CBBkHdr::PHY_ADDR3};
constexpr const char* kPostNames[] = {"PostAddr1Edit", "PostAddr2Edit", "PostAddr3Edit"};
constexpr const char* kPhyNames[] = {"PhyAddr1Edit", "PhyAddr2Edit", "PhyAddr3Edit"};

QLabel* caption(QWidget* page, const QString& text, int x, int y, int w = 130) {
  return ui::makeLabel(page, text, {x, y, w, 22});
}
}  // namespace

TBankPage::TBankPage(ui::Window& window, data::Connection& conn)
    : ui::RecordPage(window, "BankPage"),
      conn_(conn),
      BankTable_(conn, CBBkHdr::kTable, CBBkHdr::BANKCODE) {
  buildLayout();
}

TBankPage::~TBankPage() { close(); }

void TBankPage::buildLayout() {
  caption(this, QStringLiteral("Bank Code No.:"), 12, 14);
  BankCodeEdit_ = ui::makeEdit(this, "BankCodeEdit", {150, 14, 90, 22}, CBBkHdr::BANKCODE.width);
  BankCodeEdit_->setToolTip(QStringLiteral("Enter first 5 - 7 numbers of account no"));
  DupCodeLabel_ = ui::makeLabel(this, QString(), {250, 14, 200, 22}, "DupCodeLabel");
  DupCodeLabel_->setStyleSheet(QStringLiteral("color: red"));
  caption(this, QStringLiteral("Name :"), 12, 44);
  BankNameEdit_ = ui::makeEdit(this, "BankNameEdit", {150, 44, 380, 22}, CBBkHdr::NAME.width);
  caption(this, QStringLiteral("Branch :"), 12, 74);
  BranchEdit_ = ui::makeEdit(this, "BranchEdit", {150, 74, 220, 22}, CBBkHdr::BRANCH.width);

  caption(this, QStringLiteral("Postal Address :"), 12, 108);
  caption(this, QStringLiteral("Physical Address :"), 292, 108);
  for (size_t i = 0; i < 3; ++i) {
    // The address rows fall at 134, 162 and 190, which leaves the last one, 22 high, clear of the
    // postal code at 226.
    const int y = 134 + int(i) * 28;
    PostAddrEdit_[i] = ui::makeEdit(this, kPostNames[i], {12, y, 250, 22}, kPostAddr[i].width);
    PhyAddrEdit_[i] = ui::makeEdit(this, kPhyNames[i], {292, y, 250, 22}, kPhyAddr[i].width);
  }
  caption(this, QStringLiteral("Postal Code :"), 12, 226);
  PostCodeEdit_ = ui::makeEdit(this, "PostCodeEdit", {150, 226, 90, 22}, CBBkHdr::POSTCODE.width);
  caption(this, QStringLiteral("Phone No. :"), 12, 256);
  PhoneEdit_ = ui::makeEdit(this, "PhoneEdit", {150, 256, 180, 22}, CBBkHdr::PHONENO.width);
  caption(this, QStringLiteral("Fax  No :"), 12, 286);
  FaxEdit_ = ui::makeEdit(this, "FaxEdit", {150, 286, 180, 22}, CBBkHdr::FAXNO.width);
  caption(this, QStringLiteral("E-Mail :"), 12, 316);
  EmailEdit_ = ui::makeEdit(this, "EmailEdit", {150, 316, 300, 22}, CBBkHdr::EMAIL.width);
  caption(this, QStringLiteral("Contact Name :"), 12, 346);
  ContactEdit_ = ui::makeEdit(this, "ContactEdit", {150, 346, 300, 22}, CBBkHdr::CONTACT.width);
  DefAcctLabel_ = caption(this, QStringLiteral("Default account number :"), 12, 376, 170);
  DefAcctEdit_ = ui::makeEdit(this, "DefAcctEdit", {190, 376, 200, 22}, CBBkHdr::DEFAULTACC.width);
  // The default account is display only: it is in neither field list below, and saveRecord does
  // not pass it on.
  DefAcctEdit_->setReadOnly(true);

  BankNav_ = new ui::Navigator(this);
  BankNav_->setObjectName(QStringLiteral("DBNavigator1"));
  BankNav_->setGeometry(12, 420, 120, 26);

  // The code identifies the bank and is read from this field only while adding; an existing bank
  // keeps its code.
  keyFields({BankCodeEdit_});
  entryFields({BankNameEdit_, BranchEdit_, PostAddrEdit_[0], PostAddrEdit_[1], PostAddrEdit_[2],
               PhyAddrEdit_[0], PhyAddrEdit_[1], PhyAddrEdit_[2], PostCodeEdit_, PhoneEdit_,
               FaxEdit_, EmailEdit_, ContactEdit_});
  browseControls({BankNav_});
  ui::chainTabOrder({BankCodeEdit_, BankNameEdit_, BranchEdit_, PostAddrEdit_[0], PostAddrEdit_[1],
                     PostAddrEdit_[2], PhyAddrEdit_[0], PhyAddrEdit_[1], PhyAddrEdit_[2],
                     PostCodeEdit_, PhoneEdit_, FaxEdit_, EmailEdit_, ContactEdit_});
  // This also fires when showRecord and clearRecord set the code; bankCodeChanged ignores those
  // calls itself.
  ui::on(BankCodeEdit_, &QLineEdit::textChanged, &form(), [this] { bankCodeChanged(); });
}

void TBankPage::open() {
  // No company filter is set, unlike on the accounts page: banks are shared by all companies.
  BankTable_.open();
  bankSource_ = std::make_unique<ui::TableSource>(BankTable_);
  BankNav_->setSource(bankSource_.get());
  ui::on(bankSource_.get(), &ui::GridSource::currentRowChanged, &form(), [this] {
    // Rereading the table or moving its row during an edit must not replace what the user has
    // typed.
    if (editState().browsing()) display();
  });
}

void TBankPage::close() {
  // The navigator keeps a plain pointer to the source, so it is detached before the source is
  // destroyed. Both steps can be repeated, as the destructor calls this again.
  BankNav_->setSource(nullptr);
  bankSource_.reset();
}

void TBankPage::showRecord() {
  // An empty or unopened table yields blank fields rather than a read from a missing row.
  const bool any = BankTable_.isOpen() && !BankTable_.isEmpty();
  auto text = [&](const data::Field& f) {
    return any ? BankTable_.asString(f).trimmed() : QString();
  };
  BankCodeEdit_->setText(text(CBBkHdr::BANKCODE));
  BankNameEdit_->setText(text(CBBkHdr::NAME));
  BranchEdit_->setText(text(CBBkHdr::BRANCH));
  for (size_t i = 0; i < 3; ++i) {
    PostAddrEdit_[i]->setText(text(kPostAddr[i]));
    PhyAddrEdit_[i]->setText(text(kPhyAddr[i]));
  }
  PostCodeEdit_->setText(text(CBBkHdr::POSTCODE));
  PhoneEdit_->setText(text(CBBkHdr::PHONENO));
  FaxEdit_->setText(text(CBBkHdr::FAXNO));
  EmailEdit_->setText(text(CBBkHdr::EMAIL));
  ContactEdit_->setText(text(CBBkHdr::CONTACT));
  const QString defAcct = text(CBBkHdr::DEFAULTACC);
  DefAcctEdit_->setText(defAcct);
  // A bank without a default account shows neither the caption nor an empty box.
  DefAcctLabel_->setVisible(!defAcct.isEmpty());
  DefAcctEdit_->setVisible(!defAcct.isEmpty());
  // Removes a duplicate notice left over from a new bank that was cancelled.
  DupCodeLabel_->clear();
}

void TBankPage::clearRecord() {
  for (QLineEdit* e :
       {BankCodeEdit_, BankNameEdit_, BranchEdit_, PostAddrEdit_[0], PostAddrEdit_[1],
        PostAddrEdit_[2], PhyAddrEdit_[0], PhyAddrEdit_[1], PhyAddrEdit_[2], PostCodeEdit_,
        PhoneEdit_, FaxEdit_, EmailEdit_, ContactEdit_, DefAcctEdit_})
    e->clear();
  DefAcctLabel_->hide();
  DefAcctEdit_->hide();
  DupCodeLabel_->clear();
  // A new bank starts invalid because its code is still blank; bankCodeChanged turns this true
  // once an unused code is typed. The accounts page differs, starting valid and refusing blanks at
  // save.
  bankValid_ = false;
}

bool TBankPage::mayEdit() {
  if (BankTable_.isEmpty()) {
    ui::refuse(this, QStringLiteral("You cannot edit.  Please click New to create a bank record."));
    return false;
  }
  // The code of an existing bank is not checked again, so the flag is set here; a cancelled new
  // bank may have left it false.
  bankValid_ = true;
  return true;
}

QWidget* TBankPage::firstField(ui::EditMode mode) {
  return mode == ui::EditMode::Adding ? BankCodeEdit_ : BankNameEdit_;
}

void TBankPage::bankCodeChanged() {
  if (editState().isFilling() || !editState().adding()) return;
  const QString code = BankCodeEdit_->text().trimmed();
  DupCodeLabel_->clear();
  // An empty code is invalid but gets no notice, a code on file is invalid and gets the red
  // notice, and an unused code is valid. The old notice is cleared first, so it goes as soon as
  // the code stops clashing.
  bankValid_ = !code.isEmpty() && !bankExists(conn_, code);
  if (!code.isEmpty() && !bankValid_)
    DupCodeLabel_->setText(QStringLiteral("Duplicate bank Code."));
  emit entryChanged();
}

bool TBankPage::saveRecord(bool adding) {
  BankValues b;
  // When editing, the code comes from the table row, so the save always goes to the bank that was
  // opened.
  b.code = adding ? BankCodeEdit_->text() : BankTable_.asString(CBBkHdr::BANKCODE);
  b.name = BankNameEdit_->text();
  b.branch = BranchEdit_->text();
  for (size_t i = 0; i < 3; ++i) {
    b.postAddr[i] = PostAddrEdit_[i]->text();
    b.phyAddr[i] = PhyAddrEdit_[i]->text();
  }
  b.postCode = PostCodeEdit_->text();
  b.phone = PhoneEdit_->text();
  b.fax = FaxEdit_->text();
  b.email = EmailEdit_->text();
  b.contact = ContactEdit_->text();
  // storeBank checks the code again at save time, since the check made while typing can be out of
  // date by then. A missing code gets its own message; the other refusals just return false.
  const BankRefusal refusal = storeBank(conn_, b, adding);
  if (refusal == BankRefusal::kNoCode)
    ui::showMessage(this, QStringLiteral("Please enter a bank code."));
  // A duplicate or vanished code: another user added or deleted the bank meanwhile.
  if (refusal != BankRefusal::kNone) return false;
  // The write bypassed this table, so it is reread first; it is opened on BANKCODE, which lets
  // seek find the saved bank by its code alone.
  BankTable_.refresh();
  (void)BankTable_.seek(b.code.trimmed());
  bankSource_->reload();
  return true;
}

bool TBankPage::deleteRecord() {
  if (BankTable_.isEmpty()) {
    ui::refuse(this, QStringLiteral("There is no bank to delete."));
    return false;
  }
  const QString name = BankTable_.asString(CBBkHdr::NAME).trimmed();
  if (!ui::askYesNo(this, QStringLiteral("Confirm deletion of Bank ") + name)) return false;
  // Taken before the deletion, while the current row can still tell which bank stands next to it.
  const data::Bookmark next = BankTable_.neighbour();
  // A bank that still has accounts is refused, and the page stays on it unchanged.
  if (deleteBank(conn_, BankTable_.asString(CBBkHdr::BANKCODE)) == BankRefusal::kHasAccounts) {
    ui::warning(this, QStringLiteral("Delete bank accounts before deleting bank!"));
    return false;
  }
  BankTable_.refresh();
  // After the last bank is deleted there is no valid neighbour, and reloading the source is all
  // that remains.
  if (next.valid()) BankTable_.gotoBookmark(next);
  bankSource_->reload();
  return true;
}

}  // namespace cashbook
