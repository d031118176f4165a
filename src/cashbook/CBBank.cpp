#include "cashbook/CBBank.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <cmath>
#include <optional>

#include "cashbook/BankKeys.h"
#include "cashbook/CBBnkVu.h"
#include "common/format.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/error.h"
#include "ui/banded_grid.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"
#include "ui/widgets.h"

namespace cashbook {

namespace {

const QString kSaveFailed =
    QStringLiteral("Save did not succeed - make sure you have entered all the key fields!");
const QString kDuplicateAccount = QStringLiteral("Duplicate Account!");

namespace CBBkHdr = data::tables::CBBkHdr;
namespace CBBnkAct = data::tables::CBBnkAct;
namespace CBCntrl = data::tables::CBCntrl;

// The three lines of each address, in the order of their edits.
constexpr data::Field kPostAddr[] = {CBBkHdr::POST_ADDR1, CBBkHdr::POST_ADDR2, CBBkHdr::POST_ADDR3};
constexpr data::Field kPhyAddr[] = {CBBkHdr::PHY_ADDR1, CBBkHdr::PHY_ADDR2, CBBkHdr::PHY_ADDR3};

QVariant yesNo(const ui::GridSource& s, int row, const QString& field) {
  return s.value(row, field).toInt() == 1 ? QStringLiteral("Yes") : QStringLiteral("No");
}

// A counter typed as a number ("1000000", "1000000.0"); none unless it is a whole number.
std::optional<qint64> wholeNumber(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v) || std::floor(v) != v || std::fabs(v) > 1e12) return std::nullopt;
  return static_cast<qint64>(v);
}

QLineEdit* addEdit(QWidget* page, const char* name, int x, int y, int w, int maxLength) {
  auto* e = new QLineEdit(page);
  e->setObjectName(QString::fromLatin1(name));
  e->setGeometry(x, y, w, 22);
  e->setMaxLength(maxLength);
  return e;
}

QLabel* addLabel(QWidget* page, const QString& text, int x, int y, int w = 130) {
  auto* l = new QLabel(text, page);
  l->setGeometry(x, y, w, 22);
  return l;
}

}  // namespace

TBankMainForm::TBankMainForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

TBankMainForm::~TBankMainForm() = default;

void TBankMainForm::buildLayout() {
  setGeometryRecord(QStringLiteral("BankMainForm"));
  setCloseRefusal(QStringLiteral("Cannot exit.  Save or cancel first!"));
  setWindowTitle(QStringLiteral("Maintain Bank"));
  resize(720, 520);

  PageControl1_ = new ui::PageControl(this);
  PageControl1_->setObjectName(QStringLiteral("PageControl1"));
  PageControl1_->setGeometry(8, 8, 590, 504);
  PageControl1_->addTab(buildBankPage(), QStringLiteral("Bank Information"));
  PageControl1_->addTab(buildAcctPage(), QStringLiteral("Bank Account(s)"));
  auto* openBal = new QWidget;
  openBal->setObjectName(QStringLiteral("OpenBalPage"));
  PageControl1_->addTab(openBal, QStringLiteral("Opening balances"));
  auto* recur = new QWidget;
  recur->setObjectName(QStringLiteral("RecurPage"));
  PageControl1_->addTab(recur, QStringLiteral("Recurring Transactions"));

  const char* names[] = {"ExitBitBtn",   "NewBitBtn",  "EditBitBtn",
                         "CancelBitBtn", "SaveBitBtn", "DeleteBitBtn"};
  const char* captions[] = {"Exit", "New", "Edit", "Cancel", "Save", "Delete"};
  QPushButton* b[6];
  for (int i = 0; i < 6; ++i) {
    b[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
    b[i]->setObjectName(QString::fromLatin1(names[i]));
    b[i]->setGeometry(612, 40 + i * 40, 96, 30);
  }
  ExitBitBtn_ = b[0];
  NewBitBtn_ = b[1];
  EditBitBtn_ = b[2];
  CancelBitBtn_ = b[3];
  SaveBitBtn_ = b[4];
  DeleteBitBtn_ = b[5];
  auto* help = new QLabel(QStringLiteral("F1 - Help"), this);
  help->setGeometry(620, 480, 80, 20);

  ui::onClicked(ExitBitBtn_, this, [this] { reject(); });
  ui::onClicked(NewBitBtn_, this, [this] { newClicked(); });
  ui::onClicked(EditBitBtn_, this, [this] { editClicked(); });
  ui::onClicked(CancelBitBtn_, this, [this] { cancelClicked(); });
  ui::onClicked(SaveBitBtn_, this, [this] { saveClicked(); });
  ui::onClicked(DeleteBitBtn_, this, [this] { deleteClicked(); });
  connect(PageControl1_, &QTabWidget::currentChanged, this,
          [this] { ui::guard(this, [this] { pageChanged(); }); });
  connect(&editState(), &ui::EditState::modeChanged, this, [this] { changeControls(); });
  ui::installFocusHighlight(*this);
  changeControls();
}

QWidget* TBankMainForm::buildBankPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("BankPage"));
  addLabel(page, QStringLiteral("Bank Code No.:"), 12, 14);
  BankCodeEdit_ = addEdit(page, "BankCodeEdit", 150, 14, 90, 6);
  BankCodeEdit_->setToolTip(QStringLiteral("Enter first 5 - 7 numbers of account no"));
  DupCodeLabel_ = addLabel(page, QString(), 250, 14, 200);
  DupCodeLabel_->setObjectName(QStringLiteral("DupCodeLabel"));
  DupCodeLabel_->setStyleSheet(QStringLiteral("color: red"));
  addLabel(page, QStringLiteral("Name :"), 12, 44);
  BankNameEdit_ = addEdit(page, "BankNameEdit", 150, 44, 380, 50);
  addLabel(page, QStringLiteral("Branch :"), 12, 74);
  BranchEdit_ = addEdit(page, "BranchEdit", 150, 74, 220, 25);

  addLabel(page, QStringLiteral("Postal Address :"), 12, 108);
  addLabel(page, QStringLiteral("Physical Address :"), 292, 108);
  for (int i = 0; i < 3; ++i) {
    const QByteArray post = "PostAddr" + QByteArray::number(i + 1) + "Edit";
    const QByteArray phy = "PhyAddr" + QByteArray::number(i + 1) + "Edit";
    PostAddrEdit_[i] = addEdit(page, post.constData(), 12, 134 + i * 28, 250, 25);
    PhyAddrEdit_[i] = addEdit(page, phy.constData(), 292, 134 + i * 28, 250, 25);
  }
  addLabel(page, QStringLiteral("Postal Code :"), 12, 226);
  PostCodeEdit_ = addEdit(page, "PostCodeEdit", 150, 226, 90, 10);
  addLabel(page, QStringLiteral("Phone No. :"), 12, 256);
  PhoneEdit_ = addEdit(page, "PhoneEdit", 150, 256, 180, 25);
  addLabel(page, QStringLiteral("Fax  No :"), 12, 286);
  FaxEdit_ = addEdit(page, "FaxEdit", 150, 286, 180, 25);
  addLabel(page, QStringLiteral("E-Mail :"), 12, 316);
  EmailEdit_ = addEdit(page, "EmailEdit", 150, 316, 300, 40);
  addLabel(page, QStringLiteral("Contact Name :"), 12, 346);
  ContactEdit_ = addEdit(page, "ContactEdit", 150, 346, 300, 40);
  DefAcctLabel_ = addLabel(page, QStringLiteral("Default account number :"), 12, 376, 170);
  DefAcctEdit_ = addEdit(page, "DefAcctEdit", 190, 376, 200, 20);
  DefAcctEdit_->setReadOnly(true);

  BankNav_ = new ui::Navigator(page);
  BankNav_->setObjectName(QStringLiteral("DBNavigator1"));
  BankNav_->setGeometry(12, 420, 120, 26);

  setTabOrder(BankCodeEdit_, BankNameEdit_);
  setTabOrder(BankNameEdit_, BranchEdit_);
  QWidget* prev = BranchEdit_;
  for (QLineEdit* e :
       {PostAddrEdit_[0], PostAddrEdit_[1], PostAddrEdit_[2], PhyAddrEdit_[0], PhyAddrEdit_[1],
        PhyAddrEdit_[2], PostCodeEdit_, PhoneEdit_, FaxEdit_, EmailEdit_, ContactEdit_}) {
    setTabOrder(prev, e);
    prev = e;
  }
  connect(BankCodeEdit_, &QLineEdit::textChanged, this,
          [this] { ui::guard(this, [this] { bankCodeChanged(); }); });
  return page;
}

QWidget* TBankMainForm::buildAcctPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("AcctPage"));
  addLabel(page, QStringLiteral("Bank Code No.:"), 12, 14);
  AcctBankEdit_ = addEdit(page, "AcctBankEdit", 150, 14, 90, 6);
  AcctBankEdit_->setToolTip(QStringLiteral("Enter an existing bank code"));
  BankLookupBtn_ = new QPushButton(QStringLiteral("..."), page);
  BankLookupBtn_->setObjectName(QStringLiteral("BankLookupBtn"));
  BankLookupBtn_->setGeometry(244, 14, 26, 22);
  AcctBankNameLabel_ = addLabel(page, QString(), 280, 14, 290);
  AcctBankNameLabel_->setObjectName(QStringLiteral("AcctBankNameLabel"));
  addLabel(page, QStringLiteral("Account Number :"), 12, 44);
  AcctNoEdit_ = addEdit(page, "AcctNoEdit", 150, 44, 180, 20);
  AcctNoEdit_->setToolTip(QStringLiteral("Enter the acct no in the form 9999999-99"));
  DefaultCheckBox_ = new QCheckBox(QStringLiteral("Use as default account"), page);
  DefaultCheckBox_->setObjectName(QStringLiteral("DefaultCheckBox"));
  DefaultCheckBox_->setGeometry(350, 44, 200, 22);
  addLabel(page, QStringLiteral("Description :"), 12, 74);
  AcctDescEdit_ = addEdit(page, "AcctDescEdit", 150, 74, 380, 50);
  addLabel(page, QStringLiteral("Last Cheque No. :"), 12, 104);
  LastChqEdit_ = addEdit(page, "LastChqEdit", 150, 104, 120, 14);
  addLabel(page, QStringLiteral("Last Transaction No. :"), 290, 104, 150);
  LastTranEdit_ = addEdit(page, "LastTranEdit", 440, 104, 120, 14);
  ODCheckBox_ = new QCheckBox(QStringLiteral("Overdraft provision"), page);
  ODCheckBox_->setObjectName(QStringLiteral("ODCheckBox"));
  ODCheckBox_->setGeometry(12, 134, 180, 22);
  ODAmountLabel_ = addLabel(page, QStringLiteral("Overdraft amount :"), 200, 134);
  ODAmountEdit_ = addEdit(page, "ODAmountEdit", 330, 134, 120, 14);

  AcctGrid_ = new ui::BandedGrid(page);
  AcctGrid_->setObjectName(QStringLiteral("DBGrid1"));
  AcctGrid_->setGeometry(12, 170, 562, 250);
  AcctNav_ = new ui::Navigator(page);
  AcctNav_->setObjectName(QStringLiteral("DBNavigator2"));
  AcctNav_->setGeometry(12, 428, 120, 26);

  setTabOrder(AcctBankEdit_, AcctNoEdit_);
  setTabOrder(AcctNoEdit_, DefaultCheckBox_);
  setTabOrder(DefaultCheckBox_, AcctDescEdit_);
  setTabOrder(AcctDescEdit_, LastChqEdit_);
  setTabOrder(LastChqEdit_, LastTranEdit_);
  setTabOrder(LastTranEdit_, ODCheckBox_);
  setTabOrder(ODCheckBox_, ODAmountEdit_);

  connect(AcctBankEdit_, &QLineEdit::textChanged, this,
          [this] { ui::guard(this, [this] { acctBankChanged(); }); });
  connect(AcctNoEdit_, &QLineEdit::textChanged, this,
          [this] { ui::guard(this, [this] { acctNoChanged(); }); });
  connect(DefaultCheckBox_, &QCheckBox::clicked, this,
          [this](bool on) { ui::guard(this, [this, on] { defaultClicked(on); }); });
  connect(ODCheckBox_, &QCheckBox::toggled, this, [this](bool on) {
    ODAmountLabel_->setVisible(on);
    ODAmountEdit_->setVisible(on);
  });
  ui::onClicked(BankLookupBtn_, this, [this] { pickBank(); });
  return page;
}

// --- opening and the buttons ------------------------------------------------------------------

void TBankMainForm::onActivate() {
  if (initialised_) return;
  initialised_ = true;
  bUpdated = false;
  PageControl1_->setCurrentIndex(kBankPage);
  openTables();
  displayBank();
  displayAccount();
  changeControls();
}

void TBankMainForm::openTables() {
  conn_.setHideDeleted(true);
  conn_.connect();
  CBCntrlTable_.open();
  coyCode_ = CBCntrlTable_.isEmpty() ? 0 : int(CBCntrlTable_.asInteger(CBCntrl::COYCODE));
  for (data::Table* t :
       {&BankTable_, &BankChkTable_, &AcctChkTable_, &BankAcctsTable_, &TranTable_})
    t->open();
  const QString coy = common::coyText(coyCode_);
  AcctTable_.setFilter(data::Filter().equal(CBBnkAct::COYCODE, coy));
  AcctTable_.open();
  DefaultChkTable_.setFilter(
      data::Filter().equal(CBBnkAct::COYCODE, coy).equal(CBBnkAct::DEFAULT, 1));
  DefaultChkTable_.open();

  bankSource_ = std::make_unique<ui::TableSource>(BankTable_);
  BankNav_->setSource(bankSource_.get());
  connect(bankSource_.get(), &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { displayBank(); });
  });
  acctSource_ = std::make_unique<ui::TableSource>(AcctTable_);
  AcctGrid_->setSource(
      acctSource_.get(),
      {{CBBnkAct::ACCTNO, QStringLiteral("Account No."), {}, 120, {}},
       {CBBnkAct::DESC, QStringLiteral("Description"), {}, 150, {}},
       {CBBnkAct::ODAMOUNT, QStringLiteral("O. D. Amount"), QStringLiteral("0.00"), 90, {}},
       {{},
        QStringLiteral("Set as default"),
        {},
        95,
        [](const ui::GridSource& s, int r) { return yesNo(s, r, CBBnkAct::DEFAULT); }},
       {{}, QStringLiteral("O.D. allowed"), {}, 95, [](const ui::GridSource& s, int r) {
          return yesNo(s, r, CBBnkAct::ALLOWOD);
        }}});
  AcctNav_->setSource(acctSource_.get());
  connect(acctSource_.get(), &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { displayAccount(); });
  });
}

bool TBankMainForm::entryValid() const {
  switch (PageControl1_->currentIndex()) {
    case kBankPage:
      return bankValid_;
    case kAcctPage:
      return acctBankOk_ && acctNoOk_;
    default:
      return false;
  }
}

void TBankMainForm::changeControls() {
  const bool browsing = editState().browsing();
  const int page = PageControl1_->currentIndex();
  const bool maintained = page == kBankPage || page == kAcctPage;
  NewBitBtn_->setEnabled(browsing && maintained);
  EditBitBtn_->setEnabled(browsing && maintained);
  DeleteBitBtn_->setEnabled(browsing && maintained);
  ExitBitBtn_->setEnabled(browsing);
  CancelBitBtn_->setEnabled(!browsing);
  SaveBitBtn_->setEnabled(!browsing && entryValid());
  // The opening-balance and recurring pages are not in use yet: never chosen.
  for (int p : {kBankPage, kAcctPage}) {
    const bool on = browsing || p == page;
    PageControl1_->setPageEnabled(p, on);
    PageControl1_->setTabEnabled(p, on);
  }
  for (int p : {kOpenBalPage, kRecurPage}) {
    PageControl1_->setPageEnabled(p, false);
    PageControl1_->setTabEnabled(p, false);
  }

  const bool bankEntry = !browsing && page == kBankPage;
  BankCodeEdit_->setEnabled(bankEntry && editState().adding());
  for (QLineEdit* e : {BankNameEdit_, BranchEdit_, PostAddrEdit_[0], PostAddrEdit_[1],
                       PostAddrEdit_[2], PhyAddrEdit_[0], PhyAddrEdit_[1], PhyAddrEdit_[2],
                       PostCodeEdit_, PhoneEdit_, FaxEdit_, EmailEdit_, ContactEdit_})
    e->setEnabled(bankEntry);
  BankNav_->setEnabled(browsing);

  const bool acctEntry = !browsing && page == kAcctPage;
  AcctNoEdit_->setEnabled(acctEntry && editState().adding());
  for (QWidget* w : {static_cast<QWidget*>(AcctBankEdit_), static_cast<QWidget*>(DefaultCheckBox_),
                     static_cast<QWidget*>(AcctDescEdit_), static_cast<QWidget*>(LastChqEdit_),
                     static_cast<QWidget*>(LastTranEdit_), static_cast<QWidget*>(ODCheckBox_),
                     static_cast<QWidget*>(ODAmountEdit_)})
    w->setEnabled(acctEntry);
  AcctGrid_->setEnabled(browsing);
  AcctNav_->setEnabled(browsing);
}

void TBankMainForm::pageChanged() {
  if (!initialised_) return;
  if (PageControl1_->currentIndex() == kAcctPage && editState().browsing()) displayAccount();
  changeControls();
}

void TBankMainForm::newClicked() {
  const int page = PageControl1_->currentIndex();
  if (page != kBankPage && page != kAcctPage) return;
  if (!editState().startAdd()) return;
  if (page == kBankPage) {
    clearBank();
    changeControls();
    BankCodeEdit_->setFocus();
  } else {
    clearAccount();
    changeControls();
    AcctBankEdit_->setFocus();
  }
}

void TBankMainForm::editClicked() {
  const int page = PageControl1_->currentIndex();
  if (page == kBankPage) {
    if (BankTable_.isEmpty()) {
      ui::beep();
      ui::showMessage(
          this, QStringLiteral("You cannot edit.  Please click New to create a bank record."));
      return;
    }
    bankValid_ = true;
    editState().startEdit();
    changeControls();
    BankNameEdit_->setFocus();
  } else if (page == kAcctPage) {
    if (AcctTable_.isEmpty()) {
      ui::beep();
      ui::showMessage(
          this,
          QStringLiteral("You cannot edit. No account exists.  Please click New to create one."));
      return;
    }
    acctBankOk_ = true;
    acctNoOk_ = true;
    editState().startEdit();
    acctBankChanged();
    changeControls();
    AcctDescEdit_->setFocus();
  }
}

void TBankMainForm::cancelClicked() {
  editState().cancel();
  if (PageControl1_->currentIndex() == kBankPage)
    displayBank();
  else
    displayAccount();
  changeControls();
}

void TBankMainForm::saveClicked() {
  const int page = PageControl1_->currentIndex();
  const bool saved = editState().save(
      [this, page] { return page == kBankPage ? saveBank() : page == kAcctPage && saveAccount(); });
  if (!saved) {
    ui::showMessage(this, kSaveFailed);
    return;
  }
  bUpdated = true;
  if (page == kBankPage)
    displayBank();
  else
    displayAccount();
  changeControls();
}

void TBankMainForm::deleteClicked() {
  if (PageControl1_->currentIndex() == kBankPage)
    deleteBank();
  else if (PageControl1_->currentIndex() == kAcctPage)
    deleteAccount();
}

void TBankMainForm::onClose() {
  BankNav_->setSource(nullptr);
  AcctNav_->setSource(nullptr);
  AcctGrid_->setSource(nullptr);
  bankSource_.reset();
  acctSource_.reset();
  conn_.disconnect();
}

// --- bank page --------------------------------------------------------------------------------

void TBankMainForm::displayBank() {
  displaying_ = true;
  const bool any = !BankTable_.isEmpty();
  auto text = [&](const QString& f) { return any ? BankTable_.asString(f).trimmed() : QString(); };
  BankCodeEdit_->setText(text(CBBkHdr::BANKCODE));
  BankNameEdit_->setText(text(CBBkHdr::NAME));
  BranchEdit_->setText(text(CBBkHdr::BRANCH));
  for (int i = 0; i < 3; ++i) {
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
  DefAcctLabel_->setVisible(!defAcct.isEmpty());
  DefAcctEdit_->setVisible(!defAcct.isEmpty());
  DupCodeLabel_->clear();
  displaying_ = false;
}

void TBankMainForm::clearBank() {
  displaying_ = true;
  for (QLineEdit* e :
       {BankCodeEdit_, BankNameEdit_, BranchEdit_, PostAddrEdit_[0], PostAddrEdit_[1],
        PostAddrEdit_[2], PhyAddrEdit_[0], PhyAddrEdit_[1], PhyAddrEdit_[2], PostCodeEdit_,
        PhoneEdit_, FaxEdit_, EmailEdit_, ContactEdit_, DefAcctEdit_})
    e->clear();
  DefAcctLabel_->hide();
  DefAcctEdit_->hide();
  DupCodeLabel_->clear();
  bankValid_ = false;
  displaying_ = false;
}

void TBankMainForm::bankCodeChanged() {
  if (displaying_ || !editState().adding()) return;
  const QString code = BankCodeEdit_->text().trimmed();
  DupCodeLabel_->clear();
  if (code.isEmpty()) {
    bankValid_ = false;
  } else if (BankChkTable_.seek(code)) {
    bankValid_ = false;
    DupCodeLabel_->setText(QStringLiteral("Duplicate bank Code."));
  } else {
    bankValid_ = true;
  }
  changeControls();
}

bool TBankMainForm::saveBank() {
  // Stored trimmed: every lookup of a bank code trims what was typed, so a code kept with a
  // leading blank could never be found again.
  const QString code = BankCodeEdit_->text().trimmed();
  if (code.isEmpty()) {
    ui::showMessage(this, QStringLiteral("Please enter a bank code."));
    return false;
  }
  const bool adding = editState().adding();
  if (adding && BankChkTable_.seek(code)) return false;  // another user added it meanwhile
  if (adding)
    BankTable_.append();
  else
    BankTable_.edit();
  try {
    if (adding) BankTable_.setValue(CBBkHdr::BANKCODE, code);
    BankTable_.setValue(CBBkHdr::NAME, BankNameEdit_->text());
    BankTable_.setValue(CBBkHdr::BRANCH, BranchEdit_->text());
    for (int i = 0; i < 3; ++i) {
      BankTable_.setValue(kPostAddr[i], PostAddrEdit_[i]->text());
      BankTable_.setValue(kPhyAddr[i], PhyAddrEdit_[i]->text());
    }
    BankTable_.setValue(CBBkHdr::POSTCODE, PostCodeEdit_->text());
    BankTable_.setValue(CBBkHdr::PHONENO, PhoneEdit_->text());
    BankTable_.setValue(CBBkHdr::FAXNO, FaxEdit_->text());
    BankTable_.setValue(CBBkHdr::EMAIL, EmailEdit_->text());
    BankTable_.setValue(CBBkHdr::CONTACT, ContactEdit_->text());
    BankTable_.post();
  } catch (const data::Error&) {
    BankTable_.cancel();
    return false;
  }
  bankSource_->reload();
  if (adding) acctSource_->reload();
  return true;
}

void TBankMainForm::deleteBank() {
  if (BankTable_.isEmpty()) {
    ui::beep();
    ui::showMessage(this, QStringLiteral("There is no bank to delete."));
    return;
  }
  const QString name = BankTable_.asString(CBBkHdr::NAME).trimmed();
  if (!ui::askYesNo(this, QStringLiteral("Confirm deletion of Bank ") + name)) return;
  const QString code = BankTable_.asString(CBBkHdr::BANKCODE).trimmed();
  if (BankAcctsTable_.seek(code)) {
    ui::warning(this, QStringLiteral("Delete bank accounts before deleting bank!"));
    return;
  }
  BankTable_.remove();
  bankSource_->reload();
  displayBank();
  changeControls();
}

// --- accounts page ----------------------------------------------------------------------------

void TBankMainForm::displayAccount() {
  displaying_ = true;
  const bool any = !AcctTable_.isEmpty();
  auto text = [&](const QString& f) { return any ? AcctTable_.asString(f).trimmed() : QString(); };
  auto number = [&](const QString& f) { return any ? AcctTable_.asInteger(f) : 0; };
  AcctBankEdit_->setText(text(CBBnkAct::BANKCODE));
  AcctNoEdit_->setText(text(CBBnkAct::ACCTNO));
  AcctDescEdit_->setText(text(CBBnkAct::DESC));
  LastChqEdit_->setText(QString::number(number(CBBnkAct::LASTCHQ)));
  LastTranEdit_->setText(QString::number(number(CBBnkAct::LASTREFNO)));
  DefaultCheckBox_->setChecked(number(CBBnkAct::DEFAULT) == 1);
  const bool od = number(CBBnkAct::ALLOWOD) == 1;
  ODCheckBox_->setChecked(od);
  ODAmountEdit_->setText(
      common::formatFloat(u"0.00", od ? AcctTable_.asFloat(CBBnkAct::ODAMOUNT) : 0.0));
  ODAmountLabel_->setVisible(od);
  ODAmountEdit_->setVisible(od);
  displaying_ = false;
  acctBankChanged();
}

void TBankMainForm::clearAccount() {
  displaying_ = true;
  AcctBankEdit_->clear();
  AcctNoEdit_->clear();
  AcctDescEdit_->clear();
  AcctBankNameLabel_->clear();
  LastTranEdit_->setText(QStringLiteral("1000000"));
  LastChqEdit_->setText(QStringLiteral("0"));
  ODAmountEdit_->setText(QStringLiteral("0.00"));
  DefaultCheckBox_->setChecked(false);
  ODCheckBox_->setChecked(false);
  acctBankOk_ = true;
  acctNoOk_ = true;
  displaying_ = false;
}

void TBankMainForm::acctBankChanged() {
  const QString code = AcctBankEdit_->text().trimmed();
  if (code.isEmpty()) {
    AcctBankNameLabel_->clear();
    acctBankOk_ = true;
  } else if (BankChkTable_.seek(code)) {
    AcctBankNameLabel_->setText(BankChkTable_.asString(CBBkHdr::NAME).trimmed());
    acctBankOk_ = true;
  } else {
    AcctBankNameLabel_->setText(QStringLiteral("Bank code not found!"));
    acctBankOk_ = false;
  }
  if (!displaying_) changeControls();
}

void TBankMainForm::acctNoChanged() {
  if (displaying_ || !editState().adding()) return;
  const QString number = AcctNoEdit_->text().trimmed();
  acctNoOk_ = number.isEmpty() || !AcctChkTable_.seek(number);
  if (!acctNoOk_)
    AcctDescEdit_->setText(kDuplicateAccount);
  else if (AcctDescEdit_->text() == kDuplicateAccount)
    AcctDescEdit_->clear();  // the warning is not a description to keep
  changeControls();
}

void TBankMainForm::defaultClicked(bool on) {
  if (!on || editState().browsing()) return;
  const QString own = AcctNoEdit_->text().trimmed();
  for (DefaultChkTable_.first(); !DefaultChkTable_.eof(); DefaultChkTable_.next()) {
    if (DefaultChkTable_.asString(CBBnkAct::ACCTNO).trimmed() != own) {
      ui::warning(this, QStringLiteral("Default account already set!"));
      DefaultCheckBox_->setChecked(false);
      return;
    }
  }
}

bool TBankMainForm::saveAccount() {
  const QString code = AcctBankEdit_->text().trimmed();
  const QString number = AcctNoEdit_->text().trimmed();
  if (code.isEmpty()) {
    ui::showMessage(this, QStringLiteral("Please enter a bank or account code."));
    return false;
  }
  if (number.isEmpty()) return false;
  const std::optional<qint64> lastTran = wholeNumber(LastTranEdit_->text());
  const std::optional<qint64> lastChq = wholeNumber(LastChqEdit_->text());
  bool odOk = true;
  const double odAmount =
      ODCheckBox_->isChecked() ? ODAmountEdit_->text().trimmed().toDouble(&odOk) : 0.0;
  if (!lastTran || !lastChq || !odOk || !std::isfinite(odAmount)) return false;
  // Compared as numbers: "1000000" and "1000000.0" are the same counter value.
  if (*lastTran == *lastChq) {
    ui::beep();
    ui::showMessage(
        this,
        QStringLiteral("Last transaction number must not be the same as the last cheque number."));
    return false;
  }
  if (!BankChkTable_.seek(code)) return false;  // the bank is gone since the code was typed
  const bool adding = editState().adding();
  if (adding && AcctChkTable_.seek(number)) return false;
  if (!adding) {
    // The transactions carry the account's link; a new bank code would leave them behind.
    const QString oldCode = AcctTable_.asString(CBBnkAct::BANKCODE).trimmed();
    const QString oldLink = AcctTable_.asString(CBBnkAct::BANKLINK).trimmed();
    if (oldCode != code && !oldLink.isEmpty() && TranTable_.seek(oldLink)) {
      ui::beep();
      ui::showMessage(this, QStringLiteral("Cannot change the bank code!  Bank account ") +
                                AcctTable_.asString(CBBnkAct::ACCTNO).trimmed() +
                                QStringLiteral(" has transactions."));
      return false;
    }
  }
  const QString acctNo = adding ? number : AcctTable_.asString(CBBnkAct::ACCTNO).trimmed();
  // The transactions find the account by its whole link; a cut one would lose them.
  const QString link = bankLink(coyCode_, code, acctNo);
  if (link.size() > CBBnkAct::BANKLINK.width) {
    ui::beep();
    ui::showMessage(this, QStringLiteral("The bank code and account number are too long together: "
                                         "the account link holds %1 characters.")
                              .arg(CBBnkAct::BANKLINK.width));
    return false;
  }
  if (adding)
    AcctTable_.append();
  else
    AcctTable_.edit();
  try {
    if (adding) {
      AcctTable_.setValue(CBBnkAct::ACCTNO, acctNo);
      AcctTable_.setValue(CBBnkAct::BUSCODE, QString());
      AcctTable_.setValue(CBBnkAct::COYCODE, common::coyText(coyCode_));
      for (const data::Field& f :
           {CBBnkAct::OPENBAL, CBBnkAct::INITBAL, CBBnkAct::CURRBAL, CBBnkAct::RUNBAL})
        AcctTable_.setValue(f, 0.0);
    }
    AcctTable_.setValue(CBBnkAct::BANKCODE, code);
    AcctTable_.setValue(CBBnkAct::DESC, AcctDescEdit_->text());
    AcctTable_.setValue(CBBnkAct::LASTREFNO, qlonglong(*lastTran));
    AcctTable_.setValue(CBBnkAct::BANKLINK, link);
    AcctTable_.setValue(CBBnkAct::DEFAULT, DefaultCheckBox_->isChecked() ? 1 : 0);
    AcctTable_.setValue(CBBnkAct::BRALLOC, 0);
    AcctTable_.setValue(CBBnkAct::BRANCH, QStringLiteral("0"));
    AcctTable_.setValue(CBBnkAct::LINKCODE, bankAccountLinkCode(coyCode_));
    AcctTable_.setValue(CBBnkAct::LASTCHQ, qlonglong(*lastChq));
    AcctTable_.setValue(CBBnkAct::ALLOWOD, ODCheckBox_->isChecked() ? 1 : 0);
    AcctTable_.setValue(CBBnkAct::ODAMOUNT, common::roundCents(odAmount));
    AcctTable_.post();
  } catch (const data::Error&) {
    AcctTable_.cancel();
    return false;
  }
  acctSource_->reload();
  return true;
}

void TBankMainForm::deleteAccount() {
  if (AcctTable_.isEmpty()) {
    ui::beep();
    ui::showMessage(this, QStringLiteral("There is no bank account to delete."));
    return;
  }
  const QString number = AcctTable_.asString(CBBnkAct::ACCTNO).trimmed();
  if (!ui::askYesNo(this, QStringLiteral("Confirm deletion of Bank account ") + number)) return;
  const QString link = AcctTable_.asString(CBBnkAct::BANKLINK).trimmed();
  if (!link.isEmpty() && TranTable_.seek(link)) {
    ui::warning(this, QStringLiteral("Cannot Delete!  Bank account ") +
                          AcctTable_.asString(CBBnkAct::BANKCODE).trimmed() +
                          QStringLiteral(" is in use."));
    return;
  }
  AcctTable_.remove();
  acctSource_->reload();
  displayAccount();
  changeControls();
}

void TBankMainForm::pickBank() {
  TBankVuForm list(this);
  list.SelectButton->setEnabled(editState().adding() && PageControl1_->currentIndex() == kAcctPage);
  list.bSelected = false;
  ui::showModal(list);
  if (list.bSelected) AcctBankEdit_->setText(list.CodeHolder);
}

}  // namespace cashbook
