/*
 * Runs the import window: a statement file fills a grid, a chosen line fills the entry fields, and
 * Accept posts the entry. The window is either browsing or, while adding_ is set, working on one
 * entry; refreshControls enables the controls to match. Much of the logic runs from change
 * signals, so setting a field in code also starts the lookups, proposals and checks that typing
 * would start, and filling_ silences some of them during a reset. The grid rows, lines_ and taken_
 * share one index. current_ holds the last account found and is the one that counters, duplicate
 * checks and posting use.
 */
#include "banking/CBImportWin.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <cmath>
#include <memory>

#include "banking/CBClRecp.h"
#include "banking/CBGetFil.h"
#include "cashbook/AcctLst.h"
#include "cashbook/CBAcLst.h"
#include "common/format.h"
#include "common/gst.h"
#include "common/link_key.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/error.h"
#include "data/query.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBBkHdr.h"
#include "data/tables/CBBnkAct.h"
#include "suppliers/CBSpCha.h"
#include "ui/amount_tax.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/number_field.h"
#include "ui/table_source.h"
#include "ui/text_entry.h"

namespace banking {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBBkHdr = data::tables::CBBkHdr;
namespace CBBnkAct = data::tables::CBBnkAct;

namespace {

const QString kNotImported = QStringLiteral(
    "Selected record not imported! It could be a duplicate cheque or for the wrong bank.");
// values() passes on the position of the source in this list, so reordering it changes what is
// posted. "CHEQUE" is also the exact text that sourceChanged looks for.
const QStringList kSources = {
    QStringLiteral("EFTPOS"),        QStringLiteral("Credit Card"),
    QStringLiteral("Cash"),          QStringLiteral("Electronic Transfer"),
    QStringLiteral("CHEQUE"),        QStringLiteral("AP"),
    QStringLiteral("Direct Credit"), QStringLiteral("Direct Debit")};
// The enum value as a position among the type radio buttons, for use with type() and setType().
constexpr int kCheque = static_cast<int>(ImportType::kCheque);

}  // namespace

TImportTextForm::TImportTextForm(QWidget* owner)
    : ui::Window(owner), CBBnkActTable_(conn_, CBBnkAct::kTable, CBBnkAct::COYCODE) {
  buildLayout();
}

// Detaches the navigator while the table source and the table behind it still exist, also when
// onClose has not run.
TImportTextForm::~TImportTextForm() { DBNavigator1_->setSource(nullptr); }

void TImportTextForm::buildLayout() {
  setGeometryRecord(QStringLiteral("ImportTextForm"));
  setBorderIcons(0);
  resize(780, 600);

  BankGroup_ = ui::makeGroup(this, "BankGroup", QStringLiteral(" Bank Account "), {8, 8, 372, 92});
  ui::makeLabel(BankGroup_, QStringLiteral("Bank Acct  :"), {10, 24, 80, 22});
  BankCodeEdit_ =
      ui::makeEdit(BankGroup_, "BankCodeEdit", {92, 24, 80, 24}, CBBnkAct::BANKCODE.width);
  AcctNoEdit_ = ui::makeEdit(BankGroup_, "AcctNoEdit", {178, 24, 130, 24}, CBBnkAct::ACCTNO.width);
  AcctListBtn_ = ui::makeLookupButton(BankGroup_, "AcctListBtn", {314, 24, 26, 24});
  AcctListBtn_->setToolTip(QStringLiteral("View/select from bank account list"));
  AcctDescLabel_ = ui::makeLabel(BankGroup_, QString(), {92, 56, 270, 22}, "AcctDescLabel");

  ui::makeLabel(this, QStringLiteral("Select your bank :"), {392, 14, 120, 22});
  BankComboBox_ = new QComboBox(this);
  BankComboBox_->setObjectName(QStringLiteral("BankComboBox"));
  BankComboBox_->setGeometry(392, 38, 170, 24);
  // bank() casts the list position to StatementBank, so the items must keep the order of
  // statementBankNames().
  BankComboBox_->addItems(statementBankNames());
  // Starts with no bank chosen, because a guess would read the file in the wrong layout.
  BankComboBox_->setCurrentIndex(-1);
  GetFileBtn_ =
      ui::makeButton(this, "GetFileBtn", QStringLiteral("Get bank File"), {572, 34, 120, 30});
  GetFileBtn_->setToolTip(QStringLiteral("Find the import file"));
  DBNavigator1_ = new ui::Navigator(this);
  DBNavigator1_->setObjectName(QStringLiteral("DBNavigator1"));
  DBNavigator1_->setGeometry(392, 72, 120, 26);

  DetailGroup_ = ui::makeGroup(this, "DetailGroup", QStringLiteral(" Transaction Details "),
                               {8, 108, 640, 234});
  RadioGroup1_ =
      ui::makeGroup(DetailGroup_, "RadioGroup1", QStringLiteral(" Type "), {10, 22, 150, 150});
  const char* typeNames[] = {"DepositRadio", "WithdrawalRadio", "ChequeRadio", "InterestRadio",
                             "FeesRadio"};
  const QStringList typeCaptions = {QStringLiteral("Deposit"), QStringLiteral("Withdrawal"),
                                    QStringLiteral("Cheque/Payment"), QStringLiteral("Interest"),
                                    QStringLiteral("Fees/Debits")};
  // The position of a button is its ImportType value, so names and captions must follow the order
  // of that enum.
  for (int i = 0; i < 5; ++i) {
    types_.push_back(
        ui::makeRadio(RadioGroup1_, typeNames[i], typeCaptions[i], {10, 22 + i * 24, 130, 22}));
    // A change toggles two buttons, one off and one on; acting on the one switched on handles the
    // change once.
    ui::on(types_.back(), &QRadioButton::toggled, this, [this](bool on) {
      if (on) typeChanged();
    });
  }
  ui::makeLabel(DetailGroup_, QStringLiteral("Source :"), {170, 24, 80, 22});
  SourceComboBox_ = new QComboBox(DetailGroup_);
  SourceComboBox_->setObjectName(QStringLiteral("SourceComboBox"));
  SourceComboBox_->setEditable(true);
  SourceComboBox_->addItems(kSources);
  SourceComboBox_->setGeometry(252, 24, 170, 24);
  SourceComboBox_->setToolTip(QStringLiteral("Select to enable reporting on transaction sources"));
  ui::makeLabel(DetailGroup_, QStringLiteral("Ref. No. :"), {430, 24, 70, 22});
  RefNoEdit_ = ui::makeEdit(DetailGroup_, "RefNoEdit", {502, 24, 120, 24}, 10);
  ui::makeLabel(DetailGroup_, QStringLiteral("Purpose :"), {170, 56, 80, 22});
  PurposeEdit_ =
      ui::makeEdit(DetailGroup_, "PurposeEdit", {252, 56, 90, 24}, CBAccDet::ACCTCODE.width);
  PurposeListBtn_ = ui::makeLookupButton(DetailGroup_, "PurposeListBtn", {346, 56, 26, 24});
  PurposeListBtn_->setToolTip(QStringLiteral("View/select from account list"));
  PurposeDescLabel_ =
      ui::makeLabel(DetailGroup_, QString(), {380, 56, 250, 22}, "PurposeDescLabel");
  ui::makeLabel(DetailGroup_, QStringLiteral("Narrative :"), {170, 88, 80, 22});
  NarrativeEdit_ = ui::makeEdit(DetailGroup_, "NarrativeEdit", {252, 88, 370, 24});
  ui::makeLabel(DetailGroup_, QStringLiteral("Date :"), {170, 120, 80, 22});
  DateEdit_ = ui::makeEdit(DetailGroup_, "DateEdit", {252, 120, 100, 24});
  // The text is for display. The date that is checked and posted is tranDate_, so the two must be
  // set together.
  DateEdit_->setReadOnly(true);
  DateEdit_->setFocusPolicy(Qt::NoFocus);
  ui::makeLabel(DetailGroup_, QStringLiteral("Amount :"), {170, 152, 80, 22});
  AmountEdit_ = ui::makeEdit(DetailGroup_, "AmountEdit", {252, 152, 100, 24});
  TaxLabel_ = ui::makeLabel(DetailGroup_, QStringLiteral("Tax :"), {370, 152, 40, 22}, "TaxLabel");
  TaxEdit_ = ui::makeEdit(DetailGroup_, "TaxEdit", {412, 152, 100, 24});
  RadioGroup2_ =
      ui::makeGroup(DetailGroup_, "RadioGroup2", QStringLiteral(" Reason "), {10, 176, 612, 48});
  const char* reasonNames[] = {"MiscRadio", "ClientInvRadio", "SupplierRadio"};
  const QStringList reasonCaptions = {QStringLiteral("Miscellaneous"),
                                      QStringLiteral("Client Invoice"),
                                      QStringLiteral("Paying Supplier")};
  for (int i = 0; i < 3; ++i) {
    reasons_.push_back(ui::makeRadio(RadioGroup2_, reasonNames[i], reasonCaptions[i],
                                     {10 + i * 200, 20, 190, 22}));
    // The position is captured by value, as the loop variable is gone when the signal arrives.
    ui::on(reasons_.back(), &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) reasonChanged(i);
    });
  }

  const int bx = 660;
  SelectBtn_ = ui::makeButton(this, "SelectBtn", QStringLiteral("Select"), {bx, 114, 110, 30});
  SelectBtn_->setToolTip(
      QStringLiteral("Get the highlighted record and place it in the required fields."));
  AcceptBtn_ = ui::makeButton(this, "AcceptBtn", QStringLiteral("Accept"), {bx, 150, 110, 30});
  AcceptBtn_->setToolTip(QStringLiteral("Save the record displayed in Transaction Details"));
  DeleteBtn_ =
      ui::makeButton(this, "DeleteBtn", QStringLiteral("Delete from list"), {bx, 186, 110, 30});
  DeleteBtn_->setToolTip(QStringLiteral("Delete highlighted line"));
  CancelBtn_ = ui::makeButton(this, "CancelBtn", QStringLiteral("Cancel"), {bx, 222, 110, 30});
  CancelBtn_->setToolTip(QStringLiteral("Cancel changes"));
  ExitBtn_ = ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {bx, 300, 110, 30});
  setExitButton(ExitBtn_);
  setCancelButton(CancelBtn_);

  StringGrid1_ = new QTableWidget(0, 2, this);
  StringGrid1_->setObjectName(QStringLiteral("StringGrid1"));
  StringGrid1_->setGeometry(8, 350, 764, 214);
  StringGrid1_->setHorizontalHeaderLabels(
      {QStringLiteral("Record No."), QStringLiteral("Data to import")});
  StringGrid1_->horizontalHeader()->setStretchLastSection(true);
  StringGrid1_->setColumnWidth(0, 80);
  StringGrid1_->verticalHeader()->setVisible(false);
  StringGrid1_->verticalHeader()->setDefaultSectionSize(20);
  StringGrid1_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // One row at a time, because select, delete and accept all work on currentRow().
  StringGrid1_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Cell text must not be typed over: an empty data cell marks a line that is no longer offered.
  StringGrid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1_->setWordWrap(false);

  ui::onClicked(AcctListBtn_, this, [this] { acctListClicked(); });
  ui::onClicked(PurposeListBtn_, this, [this] { purposeListClicked(); });
  ui::onClicked(GetFileBtn_, this, [this] { getFileClicked(); });
  ui::onClicked(SelectBtn_, this, [this] { selectClicked(); });
  ui::onClicked(AcceptBtn_, this, [this] { acceptClicked(); });
  ui::onClicked(DeleteBtn_, this, [this] { deleteClicked(); });
  ui::onClicked(CancelBtn_, this, [this] { cancelClicked(); });
  ui::onClicked(ExitBtn_, this, [this] { reject(); });
  ui::on(BankCodeEdit_, &QLineEdit::textChanged, this, [this] { bankCodeChanged(); });
  ui::on(AcctNoEdit_, &QLineEdit::textChanged, this, [this] { acctNoChanged(); });
  // checkLedger comes first because it sets ledgerGst_, which the tax proposal in calcGst reads.
  ui::on(PurposeEdit_, &QLineEdit::textChanged, this, [this] {
    checkLedger();
    calcGst();
  });
  // Ends in refreshControls, so Accept is judged again after each change of the amount.
  ui::on(AmountEdit_, &QLineEdit::textChanged, this, [this] { checkLedger(); });
  ui::followAmount(*AmountEdit_, *TaxEdit_, [this](double amount) { return proposedTax(amount); });
  ui::on(NarrativeEdit_, &QLineEdit::textChanged, this, [this] { narrativeChanged(); });
  ui::on(RefNoEdit_, &QLineEdit::textChanged, this, [this] { referenceChanged(); });
  // One change may arrive through both signals. The second run does no harm, since checking a
  // button that is already checked emits nothing.
  ui::on(SourceComboBox_, &QComboBox::currentTextChanged, this,
         [this](const QString& t) { sourceChanged(t); });
  ui::on(SourceComboBox_, &QComboBox::editTextChanged, this,
         [this](const QString& t) { sourceChanged(t); });
  ui::installFocusHighlight(*this);
}

void TImportTextForm::onActivate() {
  // The window can be activated many times, for instance after a dialog closes; the connection and
  // the table are set up the first time only.
  if (opened_) return;
  opened_ = true;
  conn_.setHideDeleted(true);
  conn_.connect();
  if (const auto company = data::readCompany(conn_, iCoyCode)) {
    busName_ = company->busName;
    registered_ = company->gstEnabled;
    // The rate stays 0 for a company that is not registered, which makes proposedTax work from 0.
    rate_ = registered_ ? company->gstPercent : 0.0;
  }
  setWindowTitle(QStringLiteral(" Importing bank account file for : ") + busName_);
  CBBnkActTable_.setFilter(data::Filter().equal(CBBnkAct::COYCODE, common::coyText(iCoyCode)));
  CBBnkActTable_.open();
  accountSource_ = new ui::TableSource(CBBnkActTable_, this);
  ui::on(accountSource_, &ui::GridSource::currentRowChanged, this, [this] { showAccount(); });
  DBNavigator1_->setSource(accountSource_);
  // The account must be known before browse(), because the reset reads the next reference number
  // through current_.link.
  showAccount();
  browse();
}

bool TImportTextForm::canClose() {
  // An open entry has to be accepted or cancelled first, so that it is not lost by closing the
  // window.
  if (!adding_) return true;
  ui::showMessage(this, QStringLiteral("Cancel operation or Accept to allow exit!"));
  return false;
}

void TImportTextForm::onClose() {
  // The navigator lets go of its source before the table under it closes.
  DBNavigator1_->setSource(nullptr);
  CBBnkActTable_.close();
  conn_.disconnect();
}

// -- the bank account ------------------------------------------------------------------------

void TImportTextForm::showAccount() {
  if (!CBBnkActTable_.isOpen() || CBBnkActTable_.isEmpty()) return;
  // Setting the code already runs a lookup with the new bank code and the old number, which may
  // briefly find nothing. Setting the number then settles it.
  BankCodeEdit_->setText(CBBnkActTable_.asString(CBBnkAct::BANKCODE).trimmed());
  AcctNoEdit_->setText(CBBnkActTable_.asString(CBBnkAct::ACCTNO).trimmed());
  // Called directly as well, because setText emits no signal when the text stays the same.
  acctNoChanged();
}

void TImportTextForm::bankCodeChanged() {
  const QString code = BankCodeEdit_->text().trimmed();
  if (code.isEmpty() || !conn_.isConnected()) return;
  data::Table banks(conn_, CBBkHdr::kTable, CBBkHdr::BANKCODE);
  banks.open();
  // A code that is not found is reported, but the account lookup still runs, so the description
  // and bankValid_ follow the new text.
  if (!banks.seek(code)) ui::refuse(this, QStringLiteral("Cannot find this bank code"));
  // The account is the bank code and the number together.
  acctNoChanged();
}

void TImportTextForm::acctNoChanged() {
  if (!conn_.isConnected()) return;
  const QString acctNo = AcctNoEdit_->text().trimmed();
  if (acctNo.isEmpty()) {
    AcctDescLabel_->clear();
    return;
  }
  // The link joins company, bank code and account number, so the same number at two banks gives
  // two different accounts.
  const QString link =
      common::joinKey({common::coyText(iCoyCode), BankCodeEdit_->text().trimmed(), acctNo});
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT BANKCODE, ACCTNO, DESC FROM CBBNKACT"),
            QStringLiteral("WHERE BANKLINK = :sLink AND COYCODE = :sCoy")});
  q.setString(QStringLiteral("sLink"), link);
  q.setString(QStringLiteral("sCoy"), common::coyText(iCoyCode));
  q.open();
  // Kept to tell a real change of account from a repeated lookup of the same one.
  const Account before = current_;
  if (q.isEmpty()) {
    AcctDescLabel_->setText(QStringLiteral("Account cannot be found."));
    // current_ is left at the last account found, so it can differ from the text in the fields;
    // bankValid_ tells whether the text names an account.
    bankValid_ = false;
  } else {
    AcctDescLabel_->setText(q.asString(CBBnkAct::DESC).trimmed());
    bankValid_ = true;
    current_ = {q.asString(CBBnkAct::BANKCODE).trimmed(), q.asString(CBBnkAct::ACCTNO).trimmed(),
                link};
  }
  refreshControls();
  // Checking the list converts each line that is not taken and queries the database, so it runs
  // only when another account has been found.
  if (current_.link != before.link) markImported();
}

void TImportTextForm::acctListClicked() {
  cashbook::TAcctSelForm picker(this);
  picker.bUseBankLink = false;
  picker.sCoyCode = common::coyText(iCoyCode);
  picker.BitBtn1->setEnabled(true);
  ui::showModal(picker);
  if (!picker.bSelected) return;
  // The bank code goes in first, so that the lookup started by the number uses the new pair.
  BankCodeEdit_->setText(picker.sBankCode.trimmed());
  if (!picker.CodeHolder.trimmed().isEmpty()) AcctNoEdit_->setText(picker.CodeHolder.trimmed());
}

qint64 TImportTextForm::counter(const QString& field) {
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT LASTREFNO, LASTCHQ FROM CBBNKACT WHERE BANKLINK = :sLink")});
  q.setString(QStringLiteral("sLink"), current_.link);
  q.open();
  // An unknown account counts as 0, so the callers, which add 1, propose 1.
  if (q.isEmpty()) return 0;
  // The counter is read as a floating-point number; rounding keeps a value just below a whole
  // number from losing one.
  return std::llround(q.asFloat(field));
}

// -- the statement file ----------------------------------------------------------------------

std::optional<StatementBank> TImportTextForm::bank() const {
  const int i = BankComboBox_->currentIndex();
  if (i < 0) return std::nullopt;
  // Holds as long as the combo box lists the banks in enum order. With no selection the index is
  // -1, which is caught above.
  return static_cast<StatementBank>(i);
}

void TImportTextForm::getFileClicked() {
  // The bank is needed before the file, since loadFile ends in markImported, which converts the
  // lines by that bank's layout.
  if (!bank()) {
    ui::refuse(this, QStringLiteral("Please select bank!"));
    return;
  }
  TGetBankAsciiFile picker(this);
  ui::showModal(picker);
  if (picker.bFileSel) loadFile(picker.sFileLoc);
}

void TImportTextForm::loadFile(const QString& path) {
  if (QFileInfo(path).isDir()) {
    ui::error(this, QStringLiteral("Cannot open file \"%1\". It is a folder.").arg(path));
    return;
  }
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    ui::error(this, QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString()));
    return;
  }
  const QByteArray bytes = f.readAll();
  // readAll returns what it got before an error, so the status is checked here. On this and the
  // earlier returns the list already loaded stays as it was.
  if (f.error() != QFileDevice::NoError) {
    ui::error(this, QStringLiteral("Cannot read file \"%1\". %2").arg(path, f.errorString()));
    return;
  }
  // The new file replaces the list whole: rows of an earlier file must not be taken for its own.
  lines_ = statementLines(bytes);
  // One flag per line, all false. Its length must equal that of lines_, since both are indexed by
  // grid row.
  taken_.assign(static_cast<std::size_t>(lines_.size()), false);
  StringGrid1_->clearContents();
  StringGrid1_->setRowCount(static_cast<int>(static_cast<int>(lines_.size())));
  for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
    // Both cells get an item in each row, which is why other methods use item(row, 1) without a
    // null test. The number shown, i + 1, is also the one failure messages name.
    StringGrid1_->setItem(i, 0, new QTableWidgetItem(QString::number(i + 1)));
    StringGrid1_->setItem(i, 1, new QTableWidgetItem(lines_[i]));
  }
  if (!lines_.isEmpty()) StringGrid1_->setCurrentCell(0, 1);
  BankComboBox_->setEnabled(true);
  // Comes last, because it writes into the cells made above.
  markImported();
}

// Lines an earlier import of this account posted are emptied, as after an Accept: a file loaded
// twice must not post its lines twice.
void TImportTextForm::markImported() {
  if (lines_.isEmpty() || current_.link.isEmpty()) return;
  const auto b = bank();
  if (!b) return;
  // Same length as lines_, so that keys, hits and rows share an index. Lines that are skipped
  // below leave an empty key in their place.
  std::vector<ImportedKey> keys(static_cast<std::size_t>(lines_.size()));
  const StatementAccount account{BankCodeEdit_->text(), AcctNoEdit_->text()};
  for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
    if (taken_[i]) continue;
    const StatementLine l = convertStatementLine(*b, lines_[i], i + 1, account);
    // Without both an amount and a date a line has no key to compare. This covers blank lines and
    // lines that name another account.
    if (l.failed() || !l.cents || !l.date.isValid()) continue;
    keys[i] = {l.date, *l.cents, l.narrative};
  }
  const std::vector<bool> hit =
      importedBefore(conn_, iCoyCode, current_.bankCode, current_.acctNo, keys);
  int left = 0;
  for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
    // A hit is not stored in taken_. The cell is worked out anew on each run, so after a change of
    // account a line imported for the earlier one shows again, while deleted and accepted lines
    // stay empty.
    const bool out = taken_[i] || hit[i];
    if (hit[i]) ++left;
    StringGrid1_->item(i, 1)->setText(out ? QString() : lines_[i]);
  }
  if (left > 0)
    ui::showMessage(this, QStringLiteral("%1 lines of this file were imported before and are "
                                         "left out.")
                              .arg(left));
}

void TImportTextForm::deleteClicked() {
  const int row = StringGrid1_->currentRow();
  if (row < 0 || row >= static_cast<int>(lines_.size())) return;
  // Marks the line and keeps it in lines_; removing it would shift the later rows against their
  // record numbers.
  taken_[row] = true;
  StringGrid1_->item(row, 1)->setText(QString());
}

// -- taking a line ---------------------------------------------------------------------------

void TImportTextForm::initFields() {
  // Keeps typeChanged, sourceChanged and reasonChanged from reacting to the reset, so that no
  // dialog opens and no second reference is proposed.
  filling_ = true;
  setReason(0);
  setType(0);
  SourceComboBox_->setCurrentIndex(0);
  qint64 ref = counter(QStringLiteral("LASTREFNO")) + 1;
  // With a LASTREFNO of 41 this shows 42. A missing account gives 0 + 1, and a negative counter is
  // raised to 1.
  RefNoEdit_->setText(QString::number(ref <= 0 ? 1 : ref));
  tranDate_ = today;
  DateEdit_->setText(common::shortDate(tranDate_));
  PurposeEdit_->clear();
  // Cleared by hand, because checkLedger does not touch the description when the code is empty.
  PurposeDescLabel_->clear();
  NarrativeEdit_->clear();
  AmountEdit_->setText(amountText(0));
  TaxEdit_->setText(amountText(0));
  filling_ = false;
}

void TImportTextForm::browse() {
  // Goes before the reset, since referenceChanged tests adding_ and not filling_; otherwise the
  // proposed number would be checked for an entry that is closing.
  adding_ = false;
  initFields();
  refreshControls();
}

void TImportTextForm::refreshControls() {
  // Decides Accept from entryValid() on each call, and the account and ledger lookups both end up
  // here.
  AcceptBtn_->setEnabled(adding_ && entryValid());
  CancelBtn_->setEnabled(adding_);
  // These are locked during an entry so that the current row, the file and its bank are still the
  // same when Accept marks the row.
  for (QWidget* w : std::initializer_list<QWidget*>{SelectBtn_, DeleteBtn_, ExitBtn_, StringGrid1_,
                                                    GetFileBtn_, BankComboBox_})
    w->setEnabled(!adding_);
  for (QWidget* w : std::initializer_list<QWidget*>{BankCodeEdit_, AcctNoEdit_, AcctListBtn_})
    w->setEnabled(bankFieldsOn_);
  DetailGroup_->setEnabled(adding_);
  // Tax shows only during an entry, for a registered company and a ledger account that carries
  // GST. values() posts 0 in the other cases.
  const bool tax = adding_ && registered_ && ledgerGst_;
  TaxLabel_->setVisible(tax);
  TaxEdit_->setVisible(tax);
  TaxEdit_->setEnabled(tax);
  AmountEdit_->setEnabled(adding_);
}

void TImportTextForm::selectClicked() {
  // Set before the fields are filled, because the change handlers do nothing while it is false.
  adding_ = true;
  bankFieldsOn_ = true;
  ledgerValid_ = false;
  // Drops the client and supplier picks of the previous entry, which values() would otherwise post
  // with this one.
  cliCode_.clear();
  jobCode_.clear();
  clientInvoice_.clear();
  supplier_.clear();
  invSupCoy_.clear();
  supplierInvoice_.clear();
  initFields();
  refreshControls();
  PurposeEdit_->setFocus();
  const int row = StringGrid1_->currentRow();
  // Both tests are needed: taken_ covers deleted and accepted lines, while a line imported earlier
  // shows only by its empty cell. If neither holds a usable line, the entry opens with the
  // defaults for typing by hand.
  const bool listed = row >= 0 && row < static_cast<int>(lines_.size()) && !taken_[row] &&
                      !StringGrid1_->item(row, 1)->text().isEmpty();
  const auto b = bank();
  if (!b) {
    ui::refuse(this, QStringLiteral("Please select a source bank!"));
    browse();
    return;
  }
  if (listed) {
    const StatementLine line = convertStatementLine(*b, lines_[row], row + 1,
                                                    {BankCodeEdit_->text(), AcctNoEdit_->text()});
    // Must be set before fill(), because typeChanged reads it when a step changes the type.
    chequeNumbers_ = line.chequeNumbers;
    fill(line);
    // The fields filled before the failure stay and the entry remains open, so the user can
    // complete it or cancel.
    if (line.failed()) {
      ui::error(this, line.failure);
      return;
    }
  }
  // Runs after the filling, as it compares the date the line brought in.
  checkLastDate();
}

void TImportTextForm::fill(const StatementLine& line) {
  // Each setText or setType runs its change handler at once, so the steps must be applied in the
  // order given. For a cheque line the type step proposes a reference and the reference step then
  // replaces it.
  for (StatementFill step : line.steps) {
    switch (step) {
      case StatementFill::kNarrative:
        NarrativeEdit_->setText(line.narrative);
        break;
      case StatementFill::kAmount:
        // The sign is kept: -1250 cents goes to amountText as -12.5. A step without cents empties
        // the field instead of showing zero.
        AmountEdit_->setText(line.cents ? amountText(static_cast<double>(*line.cents) / 100.0)
                                        : QString());
        break;
      case StatementFill::kDate:
        tranDate_ = line.date;
        DateEdit_->setText(common::shortDate(tranDate_));
        break;
      case StatementFill::kWithdrawal:
        setType(static_cast<int>(ImportType::kWithdrawal));
        break;
      case StatementFill::kCheque:
        setType(kCheque);
        break;
      case StatementFill::kReference:
        RefNoEdit_->setText(line.reference);
        break;
    }
  }
}

QString TImportTextForm::amountText(double v) const { return ui::moneyText(v); }

void TImportTextForm::checkLastDate() {
  const QDate last = memory.lastDate();
  // Without an earlier date there is nothing to overlap, so no question is asked.
  if (!last.isValid()) return;
  // The same day counts as an overlap: with a last date of 10 March, a line of 10 March asks and
  // one of 11 March does not.
  if (tranDate_ > last) {
    AcceptBtn_->setEnabled(entryValid());
    return;
  }
  AcceptBtn_->setEnabled(
      ui::askYesNo(
          this, QStringLiteral("Transaction date overlaps a previous transaction.  Continue?")) &&
      entryValid());
}

// -- field rules -----------------------------------------------------------------------------

int TImportTextForm::type() const {
  for (int i = 0; i < static_cast<int>(types_.size()); ++i)
    if (types_[i]->isChecked()) return i;
  // With no button checked the first position is reported, which is the deposit.
  return 0;
}

// Positions outside the list are ignored, because one can come from the remembered narratives.
// Choosing the type already set emits no signal and so proposes no new reference.
void TImportTextForm::setType(int position) {
  if (position >= 0 && position < static_cast<int>(types_.size()))
    types_[position]->setChecked(true);
}

int TImportTextForm::reason() const {
  for (int i = 0; i < static_cast<int>(reasons_.size()); ++i)
    if (reasons_[i]->isChecked()) return i;
  return 0;
}

// Has no range test, so callers must pass 0 to 2.
void TImportTextForm::setReason(int position) { reasons_[position]->setChecked(true); }

void TImportTextForm::checkLedger() {
  // Assumed invalid until an active account is found, so the not-found and inactive branches need
  // not reset it.
  ledgerValid_ = false;
  const QString code = PurposeEdit_->text().trimmed();
  if (code.isEmpty()) {
    ledgerGst_ = false;
  } else {
    // The company's own accounts only: another company's account of the same code is not ours.
    data::Query q(conn_);
    // If several rows share the account code, the first by FULLCODE decides.
    q.setSql({QStringLiteral("SELECT ACTACTIVE, GSTAPPLIES, DESCR FROM CBACCDET"),
              QStringLiteral("WHERE COYCODE = :sCoy AND ACCTCODE = :sCode"),
              QStringLiteral("ORDER BY FULLCODE LIMIT 1")});
    q.setString(QStringLiteral("sCoy"), common::coyText(iCoyCode));
    q.setString(QStringLiteral("sCode"), code);
    q.open();
    if (q.isEmpty()) {
      PurposeDescLabel_->setText(QStringLiteral("Cannot find account!"));
    } else if (q.asInteger(CBAccDet::ACTACTIVE) == 1) {
      // An account becomes valid only when it is active, and its GST flag then decides whether the
      // tax fields show.
      ledgerValid_ = true;
      ledgerGst_ = q.asInteger(CBAccDet::GSTAPPLIES) == 1;
      PurposeDescLabel_->setText(q.asString(CBAccDet::DESCR).trimmed());
    } else {
      ui::refuse(this,
                 QStringLiteral("Sorry.  This account is inactive. You will need to activate it"));
    }
  }
  // Reached on every path, so that Accept and the tax fields follow the result of the lookup.
  refreshControls();
}

std::optional<QString> TImportTextForm::proposedTax(double amount) const {
  // All three must hold; otherwise the proposal is made from 0, so that moving to an account
  // without GST does not keep working from the old tax.
  const bool taxed = registered_ && ledgerGst_ && rate_ != 0.0;
  return ui::taxText(taxed ? common::gstFromInclusive(amount, rate_) : 0.0);
}

void TImportTextForm::calcGst() {
  // Proposes the tax again when the account changes but the amount does not, by the same rule that
  // followAmount uses.
  ui::proposeTax(*AmountEdit_, *TaxEdit_, [this](double amount) { return proposedTax(amount); });
}

void TImportTextForm::typeChanged() {
  if (!adding_ || filling_) return;
  // When the bank's files carry no cheque numbers, choosing a cheque proposes the next from the
  // account: a LASTCHQ of 100 gives 101. Other types leave the reference as it is.
  if (!chequeNumbers_) {
    if (type() == kCheque)
      RefNoEdit_->setText(QString::number(counter(QStringLiteral("LASTCHQ")) + 1));
    return;
  }
  // When the files do carry them, any change of type proposes the next general reference; for a
  // cheque line the reference step then puts in the real number.
  const qint64 ref = counter(QStringLiteral("LASTREFNO")) + 1;
  RefNoEdit_->setText(QString::number(ref <= 0 ? 1 : ref));
}

void TImportTextForm::sourceChanged(const QString& text) {
  if (!adding_ || filling_) return;
  // Goes on through typeChanged, so picking this source may also change the reference. Other
  // sources leave the type alone.
  if (text == u"CHEQUE") setType(kCheque);
}

void TImportTextForm::referenceChanged() {
  if (!adding_) return;
  const QString ref = RefNoEdit_->text().trimmed();
  if (ref.isEmpty()) return;
  // Runs at each change, so while "105" is typed, "1" and "10" are looked up as well. Numbers set
  // by code pass through here too.
  if (referenceTaken(conn_, values())) {
    ui::refuse(this, QStringLiteral("Reference number  ") + ref + QStringLiteral(" is in use."));
    AcceptBtn_->setEnabled(false);
  } else {
    // Free, it posts only with both accounts found.
    AcceptBtn_->setEnabled(entryValid());
  }
}

void TImportTextForm::reasonChanged(int position) {
  if (!adding_ || filling_) return;
  const auto t = static_cast<ImportType>(type());
  if (position == 1) {
    if (t != ImportType::kDeposit) {
      ui::refuse(this,
                 QStringLiteral("To select a client invoice the transaction must be a deposit!"));
      // Calls this method again with position 0, which matches neither branch and returns.
      setReason(0);
      return;
    }
    TClientReceiptsForm picker(this);
    picker.iCoyCode = iCoyCode;
    if (ui::showModal(picker) == QDialog::Accepted) {
      cliCode_ = picker.sClientCode;
      jobCode_ = picker.sJobNum;
      clientInvoice_ = picker.sInvoiceNum;
      // Setting the account runs checkLedger, so its validity and GST follow the invoice that was
      // picked.
      PurposeEdit_->setText(picker.sAcctNo);
    }
    // Cancelling keeps an invoice picked earlier in this entry; with none at all the reason falls
    // back to miscellaneous.
    if (clientInvoice_.trimmed().isEmpty()) setReason(0);
    return;
  }
  if (position != 2) return;
  if (t != ImportType::kWithdrawal && t != ImportType::kCheque) {
    ui::refuse(this, QStringLiteral("To select a supplier payment the transaction must be a "
                                    "withdrawal or a cheque/payment!"));
    setReason(0);
    return;
  }
  // Cleared before the dialog opens, so cancelling it leaves no supplier from an earlier pick,
  // unlike the client branch above.
  supplier_.clear();
  invSupCoy_.clear();
  supplierInvoice_.clear();
  suppliers::TSupplierChargesForm picker(this);
  picker.iCoyCode = iCoyCode;
  picker.sSuppCoy.clear();
  if (ui::showModal(picker) == QDialog::Accepted) {
    supplier_ = picker.sSuppCode;
    invSupCoy_ = picker.sInvSupCoy;
    supplierInvoice_ = picker.sSuppInv;
  }
  // A pick counts only when it has this value; otherwise the reason goes back to miscellaneous.
  if (invSupCoy_.trimmed().isEmpty()) setReason(0);
}

void TImportTextForm::narrativeChanged() {
  const QString narrative = NarrativeEdit_->text();
  const auto memo = memory.recall(narrative);
  if (!memo) return;
  if (!memo->code.trimmed().isEmpty()) {
    // Emptied first so that the next setText is a change even for the same code, and the ledger
    // account is looked up again.
    PurposeEdit_->clear();
    PurposeEdit_->setText(memo->code);
    // The remembered type is applied only together with an account code.
    setType(memo->type);
  }
  // Applied after the type, so a remembered source "CHEQUE" has the last word and sets the cheque
  // type.
  if (!memo->source.trimmed().isEmpty()) SourceComboBox_->setEditText(memo->source);
}

void TImportTextForm::purposeListClicked() {
  cashbook::TAcctsListForm picker(this);
  picker.iCoyCode = iCoyCode;
  const auto t = static_cast<ImportType>(type());
  // Deposits and interest ask the list for "INC", the other types for "EXP".
  picker.sTranType = t == ImportType::kDeposit || t == ImportType::kInterest
                         ? QStringLiteral("INC")
                         : QStringLiteral("EXP");
  picker.BitBtn1->setEnabled(adding_);
  ui::showModal(picker);
  if (adding_ && picker.bSelected) PurposeEdit_->setText(picker.CodeHolder);
}

// -- posting ---------------------------------------------------------------------------------

ImportValues TImportTextForm::values() const {
  ImportValues v;
  v.coyCode = iCoyCode;
  // Bank and number come from the account found by lookup, not from the text now in the fields.
  v.bankCode = current_.bankCode;
  v.acctNo = current_.acctNo;
  v.type = static_cast<ImportType>(type());
  v.source = SourceComboBox_->currentText();
  // Gives -1 when the source is typed text that is not in the list.
  v.sourcePosition = static_cast<int>(kSources.indexOf(v.source));
  v.reason = static_cast<ImportReason>(reason());
  v.cliCode = cliCode_;
  v.jobCode = jobCode_;
  v.clientInvoice = clientInvoice_;
  v.supplier = supplier_;
  v.invSupCoy = invSupCoy_;
  v.supplierInvoice = supplierInvoice_;
  v.acctCode = PurposeEdit_->text();
  v.date = tranDate_;
  v.narrative = NarrativeEdit_->text();
  // Unreadable text counts as 0 here, which suits the reference check during typing. acceptClicked
  // therefore tests the field before it calls this.
  v.amount = common::readNumber(AmountEdit_->text()).value_or(0.0);
  v.tax = registered_ && ledgerGst_ ? common::readNumber(TaxEdit_->text()).value_or(0.0) : 0.0;
  v.reference = RefNoEdit_->text();
  return v;
}

void TImportTextForm::acceptClicked() {
  // Tested again here, so the post does not depend on the state of the button.
  if (!entryValid()) {
    ui::refuse(this, kNotImported);
    return;
  }
  // An amount that does not read was imported as 0.
  if (!ui::readNumberField(this, *AmountEdit_, QStringLiteral("Amount"))) return;
  // A statement read as UTF-8 may name "Whangārei": asked about here, as where it is typed.
  const auto narrative =
      ui::storableText(this, NarrativeEdit_->text(), ui::fieldCaption(*NarrativeEdit_));
  // No text back means the narrative is not to be stored as it stands, so the entry stays open and
  // nothing is saved.
  if (!narrative) return;
  if (*narrative != NarrativeEdit_->text()) {
    const QSignalBlocker quiet(NarrativeEdit_);  // the same narrative: nothing to recall again
    NarrativeEdit_->setText(*narrative);
  }
  if (registered_ && ledgerGst_ &&
      !ui::readNumberField(this, *TaxEdit_, QStringLiteral("Tax"), 0.0))
    return;
  // Collected after the checks above, so that it holds the narrative in the form just agreed.
  const ImportValues v = values();
  ImportOutcome outcome;
  try {
    outcome = saveTransaction(conn_, v);
  } catch (const data::Error& e) {
    // The entry stays open with its values, so the user can try again or cancel. The row is not
    // marked and nothing is remembered.
    ui::error(this, QString::fromUtf8(e.what()));
    ui::refuse(this, kNotImported);
    return;
  }
  if (outcome.refusal != ImportRefusal::kNone) {
    const QString text = importRefusalText(outcome.refusal, v.reference.trimmed());
    // Some refusals may have no text of their own; the general message follows in either case.
    if (!text.isEmpty()) ui::refuse(this, text);
    ui::refuse(this, kNotImported);
    return;
  }
  // Done after the save has succeeded, so a refused entry teaches nothing and does not move the
  // last date.
  memory.remember(v.narrative, {v.acctCode, v.source, static_cast<int>(v.type)});
  memory.advanceLastDate(v.date);
  const int row = StringGrid1_->currentRow();
  if (row >= 0 && row < static_cast<int>(lines_.size())) {
    // The list was locked during the entry, so this is still the row that was selected. Marking it
    // keeps the line from being offered again.
    taken_[row] = true;
    StringGrid1_->item(row, 1)->setText(QString());
  }
  // The reset reads the counter again, so the next proposal starts from what the database now
  // holds.
  browse();
}

// The row is not marked, so the same line can be selected again.
void TImportTextForm::cancelClicked() { browse(); }

}  // namespace banking
