// The billing window's invoice: shown with its contact, paid state and lines; the header added,
// changed and saved; what the window enables for it.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "cashbook/Emailer.h"
#include "clients/BillClient.h"
#include "clients/CliJobList.h"
#include "clients/ClientAddress.h"
#include "clients/ClientKeys.h"
#include "clients/ClientList.h"
#include "clients/ContactList.h"
#include "clients/Customer.h"
#include "clients/WarrantyRules.h"
#include "common/folder_file.h"
#include "common/format.h"
#include "common/link_key.h"
#include "data/company.h"
#include "data/error.h"
#include "data/table.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBCntrl.h"
#include "data/tables/CBCoy.h"
#include "data/tables/CBInvCon.h"
#include "data/tables/CBInvoice.h"
#include "data/tables/Clients.h"
#include "data/tables/Cliledg.h"
#include "data/tables/Contacts.h"
#include "data/tables/Debtors.h"
#include "data/tables/InvDetail.h"
#include "data/tables/KNGlobal.h"
#include "data/tables/Materials.h"
#include "data/tables/Matledg.h"
#include "data/tables/PLTLedger.h"
#include "data/tables/Tsledger.h"
#include "data/tables/cliJobs.h"
#include "debtors/CBAgeDebt.h"
#include "debtors/CBAgeLst.h"
#include "debtors/DebtsMain.h"
#include "invoicing/CBBillInv.h"
#include "invoicing/CBCInvLst.h"
#include "invoicing/CBInvDetails.h"
#include "invoicing/CBInvFor.h"
#include "invoicing/CBInvTxt.h"
#include "invoicing/CBJCInvDetails.h"
#include "invoicing/CBQInvPay.h"
#include "invoicing/CBRInv.h"
#include "invoicing/CBTempAddr.h"
#include "invoicing/DebtorFigures.h"
#include "invoicing/InvMain.h"
#include "invoicing/InvoiceDeletion.h"
#include "invoicing/InvoiceKeys.h"
#include "invoicing/InvoiceRules.h"
#include "invoicing/InvoiceTexts.h"
#include "layouts/CBInvNotes.h"
#include "layouts/InvoiceLayout.h"
#include "report/painter.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "stock/ItemsPrompt.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/number_field.h"
#include "ui/record_buttons.h"
#include "ui/table_source.h"

namespace invoicing {

namespace CBInvCon = data::tables::CBInvCon;
namespace CBInvoice = data::tables::CBInvoice;
namespace Clients = data::tables::Clients;
namespace Cliledg = data::tables::Cliledg;
namespace Contacts = data::tables::Contacts;
namespace Debtors = data::tables::Debtors;
namespace InvDetail = data::tables::InvDetail;
namespace cliJobs = data::tables::cliJobs;

namespace {

// Caption while no job is matched; orderChanged and applyEnabling change it to "Project :" when
// bIsJob is set.
const QString kOrderNo = QStringLiteral("Order No. :");
// Told both when a save throws data::Error and when it comes back as kNotFound or kNotPosted.
const QString kCouldNotPost = QStringLiteral("Could not update debtors. Click Save to try again.");

QString money(double v) { return ui::moneyText(v); }

}  // namespace

// --- invoices -----------------------------------------------------------------------------------

// Read lazily, as the clients are: a client with thousands of invoices costs the one shown.
void TBillingForm::openInvoices() {
  InvoicesQu_.close();
  // With the query left closed, showInvoice finds no invoice and blanks the fields; showRecord is
  // still called so the window does not go on showing the previous client's invoice.
  if (!opened(CBInvoice::kTable)) {
    headerButtons_->showRecord();
    return;
  }
  // Record order puts the newest invoice last, which saveHeader relies on when it looks for the
  // one just saved.
  InvoicesQu_.setSql({QStringLiteral("SELECT * FROM CBINVOICE WHERE CLIENTCOY = :sClientCoy"),
                      QStringLiteral("ORDER BY RECNO")});
  InvoicesQu_.setString(QStringLiteral("sClientCoy"), clientCoy_);
  InvoicesQu_.open();
  DBNavigator3_->setSource(invSource_);
  invSource_->reload();
  headerButtons_->showRecord();
}

// Blanks the header for two cases: showInvoice found nothing to show, or a new header is being
// entered. The adding() test at the end tells them apart, and an invoice number is taken from the
// counter only in the second.
void TBillingForm::initialiseFields() {
  // Held to the end of the method: orderChanged returns while the window is filling, so clearing
  // the order field here is not taken for typing and starts no job search.
  const auto filling = editState().filling();
  BillingDate_->setDate(today);
  DueDatePicker_->setDate(proposedDueDate(today));
  InvNoEdit_->clear();
  CheckBox1_->setChecked(false);
  ExclTaxEdit_->setText(money(0));
  TaxEdit_->setText(money(0));
  TotalEdit_->setText(money(0));
  ChargesDescrEdit_->clear();
  Edit2_->clear();
  ContactEdit_->clear();
  CheckBox10_->setVisible(false);
  Label10_->clear();
  Label28_->clear();
  bIsJob = false;
  coupon_ = false;
  OrderLabel_->setText(kOrderNo);
  // Nothing picked yet, which differs from an empty string (a link the user cleared). It is reset
  // after the contact field is emptied, so that emptying is not left recorded as the user's.
  pickedContact_.reset();
  shownContact_.clear();
  Edit1_->clear();
  RetainBox_->setChecked(false);
  FCPrintBtn_->setVisible(false);
  // A new header has no lines to show, so the grid is hidden. When takeInvoiceNumber gives no
  // number, the field stays empty as cleared above.
  if (editState().adding()) {
    DBGrid1_->setVisible(false);
    if (const auto number = takeInvoiceNumber(conn_, iCoyCode))
      InvNoEdit_->setText(QString::number(*number));
  }
}

// Fills the header from the current row of InvoicesQu_, then the contact, comment, paid state and
// lines. The flags it sets (hasInvoice_, shown_, bIsJob) are what applyEnabling decides by, so
// they must be up to date before that runs.
void TBillingForm::showInvoice() {
  hasInvoice_ = InvoicesQu_.isOpen() && !InvoicesQu_.isEmpty();
  // Reset before anything can return: showPaidState is skipped for coupons and leaves early
  // without the debtors table, and the last invoice's paid flags would otherwise carry over to
  // this one.
  bAllPaid = false;
  shown_ = {};
  if (!hasInvoice_) {
    initialiseFields();
    DueLabel_->setText(QStringLiteral("Payment due by:"));
    BillingLabel_->setText(QStringLiteral("Entered date:"));
    TotalLabel_->setText(QStringLiteral("Total due:"));
    openLines();
    return;
  }
  // Keeps orderChanged from treating the stored order number, set below, as one the user typed.
  const auto filling = editState().filling();
  const double total = InvoicesQu_.asFloat(CBInvoice::INVAMOUNT);
  // INVAMOUNT includes the tax, so the amount before tax is worked out, not read: 115.00 with
  // INVGST 15.00 shows 100.00.
  const double gst = InvoicesQu_.asFloat(CBInvoice::INVGST);
  InvNoEdit_->setText(InvoicesQu_.asString(CBInvoice::INVOICENO).trimmed());
  TotalEdit_->setText(money(total));
  TaxEdit_->setText(money(gst));
  ExclTaxEdit_->setText(money(total - gst));
  ChargesDescrEdit_->setText(InvoicesQu_.asString(CBInvoice::DESC).trimmed());
  DueDatePicker_->setDate(InvoicesQu_.asDate(CBInvoice::DUEDATE));
  BillingDate_->setDate(InvoicesQu_.asDate(CBInvoice::INVDATE));
  // CLIJOBCOY decides whether this is a job invoice. CLIJOBNO cannot, because the same field holds
  // a plain order number on other invoices.
  bIsJob = !InvoicesQu_.asString(CBInvoice::CLIJOBCOY).trimmed().isEmpty();
  OrderLabel_->setText(bIsJob ? QStringLiteral("Project/Job:") : QStringLiteral("Order no. :"));
  Edit2_->setText(InvoicesQu_.asString(CBInvoice::CLIJOBNO).trimmed());
  CheckBox1_->setChecked(InvoicesQu_.asInteger(CBInvoice::ZERORATED) == 1);
  FCPrintBtn_->setVisible(!InvoicesQu_.asString(CBInvoice::FORCURR).trimmed().isEmpty());
  // Status "C" marks a credit coupon. It changes the captions, skips the paid state and is passed
  // to invoiceButtons through shown_.
  coupon_ = InvoicesQu_.asString(CBInvoice::STATUS).trimmed() == u"C";
  shown_.coupon = coupon_;
  shown_.jobInvoice = bIsJob;
  shown_.projectLedger = InvoicesQu_.asString(CBInvoice::LINKCODE).trimmed() == u"JC";
  const bool currency = !InvoicesQu_.asString(CBInvoice::FORCURR).trimmed().isEmpty();
  CheckBox10_->setChecked(currency);
  CheckBox10_->setVisible(currency);
  HeaderGroup_->setTitle(coupon_ ? QStringLiteral("  Credit coupon  ")
                                 : QStringLiteral("  Invoice  "));
  PrintBtn_->setText(coupon_ ? QStringLiteral("Print") : QStringLiteral("Invoice"));
  if (coupon_) {
    Label10_->setText(QStringLiteral("Credit coupon."));
    Label28_->setText(QStringLiteral("Redeemed to date : ") +
                      money(InvoicesQu_.asFloat(CBInvoice::CRAMT)));
    DueLabel_->setText(QStringLiteral("Expires on:"));
    BillingLabel_->setText(QStringLiteral("Created on:"));
    TotalLabel_->setText(QStringLiteral("Redemption value:"));
  } else {
    DueLabel_->setText(QStringLiteral("Payment due by:"));
    BillingLabel_->setText(QStringLiteral("Entered date:"));
    TotalLabel_->setText(QStringLiteral("Total due:"));
    // Emptied here because showPaidState may return without writing Label28_, and a coupon's
    // redeemed amount would then stay on an ordinary invoice.
    Label10_->clear();
    Label28_->clear();
  }
  // showContact and showPaidState look the invoice up by the text of InvNoEdit_, so they must come
  // after that field is set.
  showContact();
  showComment();
  if (!coupon_) showPaidState();
  // Done after showContact has set the field, so that a save without a new pick passes no contact
  // change.
  pickedContact_.reset();
  openLines();
}

// Reads the invoice's debtors row and turns it into the paid text and flags. With no row, figures
// stays empty: paidStateText words that case, and both flags come out false.
void TBillingForm::showPaidState() {
  std::optional<DebtorFigures> figures;
  if (!opened(Debtors::kTable)) return;
  if (const auto row = readDebtorAmounts(conn_, iCoyCode, cliCode_, InvNoEdit_->text()))
    figures = debtorFigures(*row);
  Label28_->setText(paidStateText(figures));
  bAllPaid = figures && figures->fullyPaid;
  shown_.hasPayments = figures && figures->hasPayments;
}

void TBillingForm::showContact() {
  if (!opened(CBInvCon::kTable) || !opened(Contacts::kTable)) {
    shownContact_.clear();
    ContactEdit_->clear();
    return;
  }
  const auto contact = invoiceContact(conn_, iCoyCode, cliCode_, InvNoEdit_->text());
  shownContact_ = contact ? contact->code : QString();
  ContactEdit_->setText(contact ? contact->name : QString());
}

// Reopens the lines for the invoice shown, linked by its INVCLICOY key. Called with hasInvoice_
// already set, since that decides both the key and whether the grid is visible.
void TBillingForm::openLines() {
  LinesQu_.close();
  if (!opened(InvDetail::kTable)) {
    DBGrid1_->setVisible(false);
    return;
  }
  // Naming RECNO makes the query read its rows whole, as in clientIndex, where the invoice list is
  // read row by row.
  LinesQu_.setSql({QStringLiteral("SELECT RECNO, * FROM INVDETAIL WHERE INVCLICOY = :sInvCliCoy"),
                   QStringLiteral("ORDER BY RECNO")});
  LinesQu_.setString(
      QStringLiteral("sInvCliCoy"),
      hasInvoice_ ? InvoicesQu_.asString(CBInvoice::INVCLICOY).trimmed() : QString());
  LinesQu_.open();
  // The columns are set up on the first call. Later calls reopen LinesQu_ under the same source,
  // and the reload below is enough to show the new rows.
  if (!DBGrid1_->source())
    DBGrid1_->setSource(
        lineSource_,
        {{InvDetail::LINEDESC, QStringLiteral("Description"), {}, 330, {}},
         {InvDetail::LINEITEM, QStringLiteral("Unit of Measure"), {}, 110, {}},
         {InvDetail::LINEDISC, QStringLiteral("Discount"), QStringLiteral("0.00"), 80, {}},
         {InvDetail::LINEUNITS, QStringLiteral("Units"), QStringLiteral("0.00"), 80, {}},
         {InvDetail::LINEAMT, QStringLiteral("Amount"), QStringLiteral("0.00"), 100, {}},
         {InvDetail::LINEGST, QStringLiteral("Tax"), QStringLiteral("0.00"), 100, {}}});
  lineSource_->reload();
  DBGrid1_->setVisible(hasInvoice_);
  enableLineButtons();
}

// Looks for a job while a new header is being entered. Text put in by the window itself is
// ignored: filling() covers a whole record being shown, followingOrder_ the job number set below.
void TBillingForm::orderChanged() {
  if (editState().isFilling() || !editState().adding() || followingOrder_ ||
      !opened(cliJobs::kTable))
    return;
  const auto job = findInvoiceJob(conn_, iCoyCode, cliCode_, Edit2_->text());
  // Set on each change, so typing on past a matching number turns the invoice back into an
  // ordinary one. The description copied from the job is left in place.
  bIsJob = job.has_value();
  OrderLabel_->setText(bIsJob ? QStringLiteral("Project :") : kOrderNo);
  if (!job) return;
  // The text may be a bar code, which is replaced by the job's number. Without the flag that
  // replacement would start a second search from inside this one.
  followingOrder_ = true;
  Edit2_->setText(job->jobNo);
  ChargesDescrEdit_->setText(job->desc);
  followingOrder_ = false;
}

// The job list is where job cards are made ("New Job"): the first job of the company switches job
// costing on.
void TBillingForm::jobListClicked() {
  clients::TListJobsForm list(this);
  list.iCoyCode = iCoyCode;
  list.sClientCoy = clientCoy_;
  list.NewJobButton->setEnabled(true);
  const bool chosen = ui::showModal(list) == QDialog::Accepted;
  // Run whether or not a job was chosen, because the user may make a job card and then close the
  // list without selecting.
  checkJobCosting();
  // followingOrder_ is not set here, so while a header is being added orderChanged handles the
  // chosen number like a typed one and fills in the description.
  if (chosen && !list.sCliJobNo.trimmed().isEmpty()) Edit2_->setText(list.sCliJobNo.trimmed());
}

void TBillingForm::contactListClicked() {
  clients::TContactListForm list(this);
  list.setWindowTitle(QStringLiteral("Contacts of : ") + clientText_);
  list.iCoyCode = iCoyCode;
  list.sCliCode = cliCode_;
  list.sClientCoy = clientCoy_;
  // The list can be opened to look at contacts while browsing, but choosing one makes sense only
  // with a header open for Save to store it. The state is tested again after the list closes.
  list.SelectButton->setEnabled(!editState().browsing());
  if (ui::showModal(list) != QDialog::Accepted || !list.bSelected || editState().browsing()) return;
  data::Query contact(conn_);
  contact.setSql({QStringLiteral("SELECT FIRSTNAME, LASTNAME FROM CONTACTS"),
                  QStringLiteral("WHERE CLIENTCOY = :sClientCoy AND CONTCODE = :sCode"),
                  QStringLiteral("ORDER BY RECNO LIMIT 1")});
  contact.setString(QStringLiteral("sClientCoy"), clientCoy_);
  contact.setString(QStringLiteral("sCode"), list.CodeHolder.trimmed());
  contact.open();
  if (contact.isEmpty()) {
    ContactEdit_->clear();
    return;
  }
  pickedContact_ = list.CodeHolder.trimmed();
  ContactEdit_->setText(contact.asString(data::tables::Contacts::FIRSTNAME).trimmed() + u' ' +
                        contact.asString(data::tables::Contacts::LASTNAME).trimmed());
}

// A name typed over is not a contact: only emptying the field means something, a cleared link.
void TBillingForm::contactEdited() {
  // An empty string, not an empty optional: saveHeader passes it on as a contact to remove, where
  // no value means the contact was not touched.
  if (ContactEdit_->text().trimmed().isEmpty()) pickedContact_ = QString();
}

// A fully paid invoice takes no receipt; one that was never posted to debtors has no row to pay.
void TBillingForm::payClicked() {
  if (bAllPaid) {
    ui::beep();
    return;
  }
  // Asked of the table again, since bAllPaid is also false when there is no debtors row. Saving
  // the header posts it, hence the advice in the message.
  if (!readDebtorAmounts(conn_, iCoyCode, cliCode_, InvNoEdit_->text())) {
    ui::refuse(this, QStringLiteral("Click 'Edit' and 'Save' to update"));
    return;
  }
  TBillInvoicePaymentForm pay(this, conn_);
  pay.iCoyCode = iCoyCode;
  pay.sInvoiceNo = InvNoEdit_->text().trimmed();
  pay.sClientCode = cliCode_;
  pay.today = today;
  ui::showModal(pay);
  // Done whatever the dialog returned, so the paid state is read again after a receipt.
  headerButtons_->showRecord();
}

void TBillingForm::invoiceListClicked() {
  TInvoiceSrchForm list(this);
  list.setWindowTitle(QStringLiteral("List/select invoices for: ") + clientText_);
  list.iCoyCode = iCoyCode;
  list.sCliCode = cliCode_;
  list.BitBtn1->setEnabled(editState().browsing());
  if (ui::showModal(list) != QDialog::Accepted || !list.bSelected ||
      list.sInvoiceNo.trimmed().isEmpty() || !editState().browsing())
    return;
  const QString number = list.sInvoiceNo.trimmed();
  // Compares trimmed text, so "0012" does not match "12". If no row matches, the window stays on
  // the invoice it shows.
  for (int r = 0; r < InvoicesQu_.rowCount(); ++r) {
    if (InvoicesQu_.valueAt(r, CBInvoice::INVOICENO).toString().trimmed() == number) {
      InvoicesQu_.setRow(r);
      invSource_->reload();
      headerButtons_->showRecord();
      return;
    }
  }
}

void TBillingForm::foreignCurrencyClicked() {
  TForeignCurrenyForm dialog(this, conn_);
  dialog.setInvoice(iCoyCode, cliCode_, InvNoEdit_->text());
  ui::showModal(dialog);
  // The currency box and button are set from the FORCURR value in this query, so it is read again
  // before the invoice is shown.
  InvoicesQu_.refresh();
  headerButtons_->showRecord();
}

// --- the header ---------------------------------------------------------------------------------

bool TBillingForm::mayAddHeader() {
  // Tests for a client of whatever company; the empty cliCode_ beside it covers a company that has
  // none of its own.
  data::Query any(conn_);
  any.setSql({QStringLiteral("SELECT RECNO FROM CLIENTS LIMIT 1")});
  any.open();
  if (any.isEmpty() || cliCode_.isEmpty()) {
    ui::refuse(this, QStringLiteral("Create a client before attempting to create an invoice."));
    return false;
  }
  return true;
}

bool TBillingForm::mayEditHeader() {
  if (!hasInvoice_) {
    ui::refuse(this, QStringLiteral("No invoice to edit.  Click Add to create one."));
    return false;
  }
  // Asked of the tables at the moment of editing, not taken from the flags set when the invoice
  // was shown.
  switch (headerEditRefusal(conn_, iCoyCode, cliCode_, InvNoEdit_->text())) {
    case HeaderRefusal::kCoupon:
      ui::refuse(this, QStringLiteral("Credit coupon!  You may not modify these."));
      return false;
    case HeaderRefusal::kGstLocked:
      ui::refuse(
          this,
          QStringLiteral("This invoice is in a filed G.S.T. return.  Use a credit or debit note."));
      return false;
    case HeaderRefusal::kNotFound:
      ui::refuse(this, QStringLiteral("No invoice to edit.  Click Add to create one."));
      return false;
    // Other answers, kNotPosted among them, let the edit start: payClicked sends the user to Edit
    // and Save for an invoice with no debtors row.
    default:
      return true;
  }
}

// Collects the fields, has InvoiceRules.h save them and moves the list to the saved invoice. On
// false the invoice list and bValuesChanged are untouched, and the user has been told why.
bool TBillingForm::saveHeader(bool adding) {
  HeaderValues v;
  v.orderNo = Edit2_->text();
  v.jobInvoice = bIsJob;
  v.jobCosting = bJCinst;
  v.billingDate = BillingDate_->date();
  v.dueDate = DueDatePicker_->date();
  v.desc = ChargesDescrEdit_->text();
  v.zeroRated = CheckBox1_->isChecked();
  // The amounts come from the stored row, not from the formatted text boxes. Changing the due date
  // of an invoice of 115.00 with 15.00 tax passes on 115.00 and 15.00; a new header starts at
  // zero.
  v.total = adding ? 0.0 : InvoicesQu_.asFloat(CBInvoice::INVAMOUNT);
  v.gst = adding ? 0.0 : InvoicesQu_.asFloat(CBInvoice::INVGST);
  v.contact = pickedContact_;
  v.today = today;
  HeaderOutcome out;
  try {
    out = adding ? addInvoiceHeader(conn_, iCoyCode, cliCode_, InvNoEdit_->text(), v)
                 : changeInvoiceHeader(conn_, iCoyCode, cliCode_, InvNoEdit_->text(), v);
  } catch (const data::Error&) {
    ui::refuse(this, kCouldNotPost);
    return false;
  }
  // There is no default, and whatever leaves the switch counts as saved. A value added to
  // HeaderRefusal needs its own case here that returns false.
  switch (out.refusal) {
    case HeaderRefusal::kNone:
      break;
    case HeaderRefusal::kDuplicate:
      ui::refuse(this, QStringLiteral("Cannot save, this is a duplicate invoice number."));
      return false;
    case HeaderRefusal::kCoupon:
      ui::refuse(this, QStringLiteral("Credit coupon!  You may not modify these."));
      return false;
    case HeaderRefusal::kGstLocked:
      ui::refuse(
          this,
          QStringLiteral("This invoice is in a filed G.S.T. return.  Use a credit or debit note."));
      return false;
    case HeaderRefusal::kNotFound:
    case HeaderRefusal::kNotPosted:
      ui::refuse(this, kCouldNotPost);
      return false;
  }
  bValuesChanged = true;
  // The buttons show the invoice again once browsing: move to the one saved first. A new one is
  // the last, so the search runs from the end.
  InvoicesQu_.close();
  // Reopened directly, not through openInvoices, which would call showRecord before the row is
  // set.
  InvoicesQu_.open();
  // Number, client and company together make the key held in INVCLICOY. If no row has it, the row
  // stays where opening the query left it.
  const QString key = invoiceLinkKey(InvNoEdit_->text().trimmed(), cliCode_, iCoyCode);
  for (int r = InvoicesQu_.rowCount() - 1; r >= 0; --r) {
    if (InvoicesQu_.valueAt(r, CBInvoice::INVCLICOY).toString().trimmed() == key) {
      InvoicesQu_.setRow(r);
      break;
    }
  }
  invSource_->reload();
  return true;
}

// Enables controls from the edit state, the tables that opened and the invoice shown. Order
// matters inside: the order field is settled first, as its caption and the job list button copy
// its state.
void TBillingForm::applyEnabling() {
  const bool browsing = editState().browsing();
  const bool contacts = opened(Contacts::kTable) && opened(CBInvCon::kTable);
  ContactListBtn_->setEnabled(contacts && !cliCode_.isEmpty());
  if (!contacts) ContactEdit_->setEnabled(false);
  // Open for a new header even after a job is found, so another can be typed. When editing, it is
  // open for a plain order number but closed for a job invoice, whose job stays fixed.
  Edit2_->setEnabled(!browsing && !(editState().editing() && bIsJob));
  OrderLabel_->setEnabled(Edit2_->isEnabled());
  // While browsing, the caption showInvoice chose is kept.
  if (!browsing) OrderLabel_->setText(bIsJob ? QStringLiteral("Project :") : kOrderNo);
  JobListBtn_->setEnabled(Edit2_->isEnabled() && jobModule_ && opened(cliJobs::kTable));
  // A header save takes or keeps a number, writes the header and posts it.
  bool headers = true;
  for (const data::TableName* t : {&data::tables::CBCntrl::kTable, &Clients::kTable,
                                   &CBInvoice::kTable, &Debtors::kTable, &Cliledg::kTable})
    headers = headers && opened(*t);
  // These two buttons are only switched off here; when the tables are all open, their state is
  // left as it was.
  if (!headers)
    for (ui::RecordAction a : {ui::RecordAction::New, ui::RecordAction::Edit})
      if (QPushButton* b = headerButtons_->button(a)) b->setEnabled(false);
  DBGrid1_->setEnabled(browsing);
  InvListBtn_->setEnabled(browsing && opened(CBInvoice::kTable) && !cliCode_.isEmpty());

  const bool invoice = browsing && hasInvoice_;
  // A null pointer stands for no invoice to act on, which is also the case while a header is being
  // entered.
  const InvoiceButtons allowed = invoiceButtons(invoice ? &shown_ : nullptr);
  // Whatever the rules allow, a button in waiting_ stays disabled, so a new call for such a button
  // should go through this helper too.
  auto enable = [this](QPushButton* b, bool on) { b->setEnabled(on && !waiting_.contains(b)); };
  enable(DeleteBitBtn_, allowed.remove);
  enable(PayBtn_, allowed.pay && opened(Debtors::kTable));
  enable(CloneBtn_, allowed.clone);
  enable(ForCurrBtn_, allowed.foreignCurrency);
  enable(ProjectBtn_, allowed.project);
  // Printing and e-mail need just an invoice on show, coupon or not. FCPrintBtn_ may be enabled
  // yet hidden, as showInvoice shows it only when a foreign currency is set.
  for (QPushButton* b : {PrintBtn_, ServiceBtn_, DeliveryBtn_, FCPrintBtn_, EmailBtn_})
    enable(b, invoice);
  PhoneBox_->setEnabled(browsing);
  NotesBox_->setEnabled(browsing);
  // openLines calls this too, but the line buttons must also follow a change of edit state that
  // does not reopen the lines.
  enableLineButtons();
}

}  // namespace invoicing
