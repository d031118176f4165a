/*
 * Collects the dates, the description and the text option for an invoice, joins them with the
 * company, client and quote number set by the caller, and hands them to cloneQuote. The work runs
 * over the dialog's own connection, open from onActivate to onClose, so a clone can only be asked
 * for in between. Only an outcome without a refusal ends the dialog with Accepted.
 */
#include "orders/CBCloneQuote.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "data/error.h"
#include "data/tables/CBInvoice.h"
#include "orders/QuoteClone.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace orders {

namespace {

// Serves both a thrown data error and any refusal without a message of its own.
const QString kFailed = QStringLiteral("Whoops, something went wrong. Try again.");

}  // namespace

TCloneQuoteForm::TCloneQuoteForm(QWidget* owner) : ui::Window(owner) {
  buildLayout();
  ui::onClicked(CloneBtn_, this, [this] { cloneClicked(); });
  ui::onClicked(CancelBtn_, this, [this] { done(QDialog::Rejected); });
}

TCloneQuoteForm::~TCloneQuoteForm() = default;

void TCloneQuoteForm::buildLayout() {
  setGeometryRecord(QStringLiteral("CloneQuoteForm"));
  resize(560, 200);
  TextBox_ = ui::makeCheckBox(this, "TextBox", QStringLiteral("Transfer text"), {150, 12, 160, 22});
  ui::makeLabel(this, QStringLiteral("Billing date :"), {12, 44, 134, 22});
  BillingDate_ = new ui::DatePicker(this);
  BillingDate_->setObjectName(QStringLiteral("BillingDate"));
  BillingDate_->setGeometry(150, 44, 110, 22);
  ui::makeLabel(this, QStringLiteral("Date payment due: "), {12, 76, 134, 22});
  DueDate_ = new ui::DatePicker(this);
  DueDate_->setObjectName(QStringLiteral("DueDate"));
  DueDate_->setGeometry(150, 76, 110, 22);
  ui::makeLabel(this, QStringLiteral("Description :"), {12, 108, 134, 22});
  // Sized by the invoice table, since this text becomes the invoice's description.
  DescEdit_ =
      ui::makeEdit(this, "DescEdit", {150, 108, 396, 22}, data::tables::CBInvoice::DESC.width);
  CloneBtn_ = ui::makeButton(this, "CloneBtn", QStringLiteral("Clone"), {356, 156, 90, 28});
  CancelBtn_ = ui::makeButton(this, "CancelBtn", QStringLiteral("Cancel"), {456, 156, 90, 28});
  setExitButton(CancelBtn_);
  ui::chainTabOrder({TextBox_, BillingDate_, DueDate_, DescEdit_, CloneBtn_, CancelBtn_});
  ui::installFocusHighlight(*this);
}

void TCloneQuoteForm::setDescription(const QString& text) { DescEdit_->setText(text); }

// Leaves DescEdit_ alone: the caller fills it through setDescription before showing the dialog,
// and clearing it here would lose that text.
void TCloneQuoteForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  TextBox_->setChecked(false);
  BillingDate_->setDate(today);
  // With today at 1 March the due date offered is 31 March.
  DueDate_->setDate(today.addDays(30));
}

void TCloneQuoteForm::onClose() { conn_.disconnect(); }

void TCloneQuoteForm::cloneClicked() {
  CloneValues v;
  // toInt gives 0 for text that is not a decimal number, so the caller has to supply plain digits.
  v.coyCode = sCoyCode.toInt();
  v.quoteNo = sQuoNum;
  v.cliCode = sCliCode;
  v.desc = DescEdit_->text();
  v.billingDate = BillingDate_->date();
  v.dueDate = DueDate_->date();
  v.transferText = TextBox_->isChecked();
  CloneOutcome out;
  try {
    out = cloneQuote(conn_, v);
  } catch (const data::Error&) {
    ui::refuse(this, kFailed);
    return;
  }
  // A quote cloned before gets its own message, because trying again cannot help there.
  switch (out.refusal) {
    case CloneRefusal::kNone:
      break;
    case CloneRefusal::kCloned:
      ui::showMessage(this, QStringLiteral("This quote has already been cloned to an invoice."));
      return;
    default:
      ui::refuse(this, kFailed);
      return;
  }
  // A file error does not undo the clone: it is shown as a warning, and the dialog still reports
  // success and closes.
  if (!out.fileError.isEmpty()) ui::warning(this, out.fileError);
  ui::showMessage(this, QStringLiteral("Quote successfully cloned."));
  done(QDialog::Accepted);
}

}  // namespace orders
