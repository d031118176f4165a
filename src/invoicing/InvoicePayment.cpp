/*
 * Lets the user record a payment against one invoice and hands it to the debtors' receipt posting.
 * The layout is built once, while each activation reloads the invoice, company tax settings,
 * amount due and job. Typing an account looks it up at once and decides whether Save is offered,
 * and the tax proposal follows the amount. Saving checks the entries, posts the receipt, sets
 * `bUpdated` for the caller and remembers the account for the next payment.
 */
#include "invoicing/InvoicePayment.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "cashbook/AcctLst.h"
#include "common/folder_file.h"
#include "common/format.h"
#include "common/gst.h"
#include "common/ini_file.h"
#include "common/link_key.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/connection.h"
#include "data/error.h"
#include "data/query.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/Tranjou.h"
#include "data/tables/cliJobs.h"
#include "debtors/ReceiptPosting.h"
#include "invoicing/DebtorFigures.h"
#include "ui/amount_tax.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace invoicing {

namespace CBAccDet = data::tables::CBAccDet;
namespace cliJobs = data::tables::cliJobs;

namespace {

const QString kSection = QStringLiteral("CBInvPay");
const QString kKey = QStringLiteral("Account");
const QString kNotSaved = QStringLiteral("Payment not saved.  Nothing was written.");

QString money(double v) { return common::formatFloat(u"0.00", v); }

// An existing file is used however its name is cased; otherwise the path is made with the spelling
// given here.
common::IniFile lastAcctFile(const data::Connection& conn) {
  const QString name = QStringLiteral("LastAcct.ini");
  const auto found = common::findFileCaseBlind(conn.folder(), name);
  return common::IniFile(found ? *found : conn.folder() / name.toStdString());
}

}  // namespace

InvoicePaymentForm::InvoicePaymentForm(QWidget* owner, data::Connection& conn, const QString& save,
                                       const QString& cancel)
    : ui::Window(owner), conn_(conn) {
  buildLayout(save, cancel);
}

InvoicePaymentForm::~InvoicePaymentForm() = default;

void InvoicePaymentForm::buildLayout(const QString& save, const QString& cancel) {
  resize(470, 330);
  ui::makeLabel(this, QStringLiteral("Account :"), {12, 16, 90, 22});
  AcctEdit_ = ui::makeEdit(this, "AcctEdit", {104, 16, 100, 22}, CBAccDet::ACCTCODE.width);
  auto* list = ui::makeLookupButton(this, "AcctListBtn", {208, 16, 26, 22});
  AcctDescLabel_ = ui::makeLabel(this, QString(), {240, 16, 220, 22}, "AcctDescLabel");
  ui::makeLabel(this, QStringLiteral("Amount Due :"), {12, 48, 90, 22});
  AmtDueEdit_ = ui::makeEdit(this, "AmtDueEdit", {104, 48, 100, 22});
  // Read-only and without focus, the amount due serves only for comparison; what is posted comes
  // from the amount field.
  AmtDueEdit_->setReadOnly(true);
  AmtDueEdit_->setFocusPolicy(Qt::NoFocus);
  AmtDueEdit_->setAlignment(Qt::AlignRight);
  AmtDueEdit_->setStyleSheet(QStringLiteral("background: yellow; font-weight: bold"));
  ui::makeLabel(this, QStringLiteral("Amount  :"), {12, 80, 90, 22});
  AmountEdit_ = ui::makeEdit(this, "AmountEdit", {104, 80, 100, 22});
  AmountEdit_->setAlignment(Qt::AlignRight);
  ui::makeLabel(this, QStringLiteral("Tax :"), {220, 80, 40, 22});
  TaxEdit_ = ui::makeEdit(this, "TaxEdit", {262, 80, 90, 22});
  TaxEdit_->setAlignment(Qt::AlignRight);
  ui::makeLabel(this, QStringLiteral("Date :"), {12, 112, 90, 22});
  PayDatePicker_ = new ui::DatePicker(this);
  PayDatePicker_->setObjectName(QStringLiteral("PayDatePicker"));
  PayDatePicker_->setGeometry(104, 112, 100, 22);
  ui::makeLabel(this, QStringLiteral("Pay Method :"), {12, 144, 90, 22});
  PayMethodBox_ = new QComboBox(this);
  PayMethodBox_->setObjectName(QStringLiteral("PayMethodBox"));
  PayMethodBox_->setGeometry(104, 144, 160, 24);
  // The position in this list is what saveClicked stores as the payment method, so the captions
  // must keep the order the receipt posting expects.
  PayMethodBox_->addItems(debtors::payMethodCaptions());
  ui::makeLabel(this, QStringLiteral("Notes : "), {12, 176, 90, 22});
  // The narrative is kept whole: the receipt's field is this wide.
  NarrativeEdit_ = ui::makeEdit(this, "NarrativeEdit", {104, 176, 356, 22},
                                data::tables::Tranjou::NARRATIVE.width);
  JobLabel_ = ui::makeLabel(this, QString(), {12, 210, 448, 22}, "JobLabel");
  SaveBtn_ = ui::makeButton(this, "SaveBtn", save, {270, 280, 90, 28});
  auto* cancelBtn = ui::makeButton(this, "CancelBtn", cancel, {370, 280, 90, 28});
  setCancelButton(cancelBtn);
  ui::chainTabOrder({AcctEdit_, AmountEdit_, TaxEdit_, PayDatePicker_, PayMethodBox_,
                     NarrativeEdit_, SaveBtn_, cancelBtn});

  // This signal also fires when the text is set by code, so an account picked from the list is
  // looked up like a typed one.
  ui::on(AcctEdit_, &QLineEdit::textChanged, this, [this] { lookUpAccount(); });
  ui::followAmount(*AmountEdit_, *TaxEdit_,
                   [this](double amount) { return std::optional(ui::taxText(taxFor(amount))); });
  ui::onClicked(list, this, [this] { acctListClicked(); });
  ui::onClicked(SaveBtn_, this, [this] { saveClicked(); });
  connect(cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Resets what an earlier showing left behind, then loads the invoice. Tax settings, the invoice
// and `stillDue_` must be in place before the amount is set, because taxFor reads all of them to
// propose the tax.
void InvoicePaymentForm::onActivate() {
  bUpdated = false;
  jobReceipt_ = false;
  invoice_ = paidInvoice();
  setWindowTitle(QStringLiteral("Recording payment for client  ") + invoice_.cliCode + u' ' +
                 QStringLiteral("invoice : ") + u' ' + invoice_.invoiceNo);
  const auto company = data::readCompany(conn_, iCoyCode);
  // A company that cannot be read counts as not registered, which leaves the rate and the proposed
  // tax at 0.
  registered_ = company && company->gstEnabled;
  rate_ = registered_ ? company->gstPercent : 0.0;
  // Stays 0 when the invoice has no debtor row, so the window opens with 0.00 due and the user
  // must enter an amount.
  double due = 0;
  if (const auto d = readDebtorAmounts(conn_, iCoyCode, invoice_.cliCode, invoice_.invoiceNo))
    due = debtors::proposedDue(d->amount, d->totDebit, d->amtPaid, d->totCredit, d->wrOff);
  AmtDueEdit_->setText(money(due));

  AcctEdit_->setText(lastAcctFile(conn_).readString(kSection, kKey).trimmed());
  // Called directly because the edit sends no change signal when the remembered account equals the
  // text already there.
  lookUpAccount();
  NarrativeEdit_->setText(QStringLiteral("Payment for  ") + invoice_.desc);

  JobLabel_->clear();
  if (invoice_.jobTest) {
    data::Query job(conn_);
    // The job must belong to the invoice's client as well as carry its number. When no such row is
    // found `jobReceipt_` stays false and the receipt is posted without a job.
    job.setSql({QStringLiteral("SELECT JOBNO, DESC FROM CLIJOBS"),
                QStringLiteral("WHERE CLIENTCOY = :sClientCoy AND JOBNO = :sJobNo"),
                QStringLiteral("ORDER BY RECNO LIMIT 1")});
    job.setString(QStringLiteral("sClientCoy"), invoice_.clientCoy);
    job.setString(QStringLiteral("sJobNo"), invoice_.jobNo);
    job.open();
    if (!job.isEmpty()) {
      jobReceipt_ = true;
      jobNo_ = job.asString(cliJobs::JOBNO).trimmed();
      JobLabel_->setText(QStringLiteral("Invoice is for job : ") + jobNo_ + u' ' +
                         job.asString(cliJobs::DESC).trimmed());
    }
  }

  stillDue_ = debtors::findInvoiceStillDue(conn_, iCoyCode, invoice_.cliCode, invoice_.invoiceNo);
  AmountEdit_->setText(money(due));
  ui::proposeTax(*AmountEdit_, *TaxEdit_,
                 [this](double amount) { return std::optional(ui::taxText(taxFor(amount))); });
  PayDatePicker_->setDate(today);
  PayMethodBox_->setCurrentIndex(0);
}

double InvoicePaymentForm::taxFor(double amount) const {
  // A zero-rated invoice carries no GST, so none is proposed.
  if (!registered_ || invoice_.zeroRated) return 0.0;
  // With the invoice's open amounts at hand the tax is proposed from what is still due; without
  // them it is taken as the share contained in the tax-inclusive amount.
  return stillDue_ ? debtors::proposedReceiptTax(*stillDue_, amount, rate_)
                   : common::gstFromInclusive(amount, rate_);
}

// Keeps `valid_`, `linkCode_` and the Save button in step with the account field. The link code is
// cleared first so that an unknown account cannot leave the previous one's code for a job receipt.
// An unknown account disables Save; an empty field leaves it enabled but `valid_` false, so
// saveClicked refuses it.
void InvoicePaymentForm::lookUpAccount() {
  const QString code = AcctEdit_->text().trimmed();
  linkCode_.clear();
  if (code.isEmpty()) {
    // An empty field is no account: Save stays offered and says so.
    AcctDescLabel_->clear();
    valid_ = false;
    SaveBtn_->setEnabled(true);
    return;
  }
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT LINKCODE, DESCR FROM CBACCDET"),
            QStringLiteral("WHERE COYCODE = :sCoyCode AND ACCTCODE = :sAcct LIMIT 1")});
  // The company is bound as text here, unlike the integer `COYCODE` of the stock tables.
  q.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  q.setString(QStringLiteral("sAcct"), code);
  q.open();
  valid_ = !q.isEmpty();
  if (valid_) {
    linkCode_ = q.asString(CBAccDet::LINKCODE).trimmed();
    AcctDescLabel_->setText(q.asString(CBAccDet::DESCR).trimmed());
  } else {
    AcctDescLabel_->setText(QStringLiteral("Can not find this account!"));
  }
  SaveBtn_->setEnabled(valid_);
}

void InvoicePaymentForm::acctListClicked() {
  cashbook::TAcctsListForm list(this);
  list.iCoyCode = iCoyCode;
  list.sTranType = QStringLiteral("INC");
  list.BitBtn1->setEnabled(true);
  // Needs both the accepted dialog and a selection, so closing the list without choosing leaves
  // the account as it was.
  if (ui::showModal(list) == QDialog::Accepted && list.bSelected)
    AcctEdit_->setText(list.CodeHolder.trimmed());
}

// Account and amount are both checked before returning, so the user may get a message for each.
// Nothing is posted until every check has passed.
void InvoicePaymentForm::saveClicked() {
  const QString amountText = AmountEdit_->text().trimmed();
  const auto amount = common::readNumber(amountText);
  bool ok = true;
  if (!valid_) {
    ui::refuse(this, QStringLiteral("Must enter an valid ledger account code!"),
               ui::MessageKind::Warning);
    ok = false;
  }
  if (amountText.isEmpty() || !amount) {
    ui::refuse(this, QStringLiteral("Must enter a payment amount!"), ui::MessageKind::Warning);
    ok = false;
  } else if (common::roundCents(*amount) == 0.0) {
    // Tested after rounding to cents, so 0.004 is refused as 0.
    ui::refuse(this, QStringLiteral("Payment amount cannot be 0!"), ui::MessageKind::Warning);
    ok = false;
  }
  const QString taxText = TaxEdit_->text().trimmed();
  // An empty tax field means no tax; text that is not a number is refused below, once the account
  // and amount are good.
  const auto tax = taxText.isEmpty() ? std::optional<double>(0.0) : common::readNumber(taxText);
  if (ok && !tax) {
    ui::refuse(this, kNotSaved + QStringLiteral("\nTax :"));
    ok = false;
  }
  if (!ok) return;

  debtors::NewReceipt r;
  r.coyCode = iCoyCode;
  r.cliCode = invoice_.cliCode;
  r.invoiceNo = invoice_.invoiceNo;
  r.acctCode = AcctEdit_->text().trimmed();
  r.payDate = PayDatePicker_->date();
  r.amount = *amount;
  r.tax = *tax;
  r.zeroRated = invoice_.zeroRated;
  r.payMethod = PayMethodBox_->currentIndex();
  r.narrative = NarrativeEdit_->text();
  if (jobReceipt_) {
    r.jobNo = jobNo_;
    // Joins job and the account's link code with a backslash: job "J12" with link code "7" gives
    // "J12\7".
    r.jobLink = jobNo_ + u'\\' + linkCode_;
  }
  debtors::ReceiptOutcome out;
  try {
    out = debtors::postReceipt(conn_, r);
  } catch (const data::Error&) {
    ui::refuse(this, kNotSaved);
    return;
  }
  if (out.refusal != debtors::ReceiptRefusal::kNone) {
    ui::refuse(this, kNotSaved);
    return;
  }
  // Set only after the receipt is accepted, so the caller can tell a recorded payment from a
  // cancelled one.
  bUpdated = true;
  common::IniFile ini = lastAcctFile(conn_);
  // Failing to remember the account only warns, because the payment is already posted; the window
  // still closes as accepted.
  if (!ini.writeString(kSection, kKey, r.acctCode)) ui::warning(this, ini.lastError());
  accept();
}

}  // namespace invoicing
