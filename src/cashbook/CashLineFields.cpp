/*
 * Runs the entry fields of one cash line: it lays them out, fills them from a query row, reads
 * them back as values, and saves or deletes the line. Edits reach it through the handlers
 * connected in the constructor, which look up the account, supplier and charge in the database.
 * The look-ups leave flags behind, and the tax proposal combines these with the company's GST
 * settings, so a look-up has to finish before the tax is proposed. The company must be set before
 * any look-up, since its code is part of each query. The window's edit state decides what a change
 * may do: nothing while filling, no new figures while browsing.
 */
#include "cashbook/CashLineFields.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

#include "cashbook/AcctLst.h"
#include "common/format.h"
#include "common/gst.h"
#include "common/link_key.h"
#include "common/number_text.h"
#include "data/company.h"
#include "data/error.h"
#include "data/query.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBActTr.h"
#include "data/tables/CBCrDet.h"
#include "data/tables/CBSupp.h"
#include "data/tables/Creditors.h"
#include "suppliers/CBSelCha.h"
#include "suppliers/CBSupVu.h"
#include "ui/amount_tax.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/number_field.h"
#include "ui/window.h"

namespace cashbook {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBActTr = data::tables::CBActTr;
namespace CBCrDet = data::tables::CBCrDet;
namespace CBSupp = data::tables::CBSupp;
namespace Creditors = data::tables::Creditors;

namespace {

// Start text of amount and tax on a new entry, and the tax once "Zero rated" is ticked.
const QString kNewAmount = QStringLiteral("0.00");

QString money(double v) { return ui::moneyText(v); }

}  // namespace

// The layout comes first because the connections below need the widgets. It also means that the
// initial check of MiscRadio in buildLayout runs no handler.
CashLineFields::CashLineFields(ui::Window& window, data::Connection& conn,
                               CashLineCaptions captions, QPoint origin)
    : QObject(&window), window_(window), conn_(conn), captions_(std::move(captions)) {
  buildLayout(origin);
  // A switch of type toggles both buttons, one off and one on. Reacting only to the one turned on
  // runs typeChanged once per switch.
  for (QRadioButton* r : {MiscRadio, SuppRadio})
    ui::on(r, &QRadioButton::toggled, &window_, [this](bool on) {
      if (on && !filling()) typeChanged();
    });
  ui::on(AcctEdit, &QLineEdit::textChanged, &window_, [this] { accountChanged(); });
  // The order matters: lookupSupplier sets suppGst_, which the tax proposal reads, and the charge
  // is looked up again because its key contains the supplier code.
  ui::on(SuppEdit, &QLineEdit::textChanged, &window_, [this] {
    if (filling()) return;
    lookupSupplier();
    lookupCharge();
    proposeTax();
  });
  ui::followAmount(*AmountEdit, *TaxEdit, [this](double amount) { return proposedTax(amount); });
  // Ticking the box puts the tax at zero at once. Unticking leaves the tax field as it stands.
  ui::on(ZeroRatedCheckBox, &QCheckBox::toggled, &window_, [this](bool on) {
    if (on && !filling()) TaxEdit->setText(kNewAmount);
  });
  ui::onClicked(AcctSpeedButton, &window_, [this] { pickAccount(); });
  ui::onClicked(SuppSpeedButton, &window_, [this] { pickSupplier(); });
  ui::onClicked(InvSpeedButton, &window_, [this] { pickCharge(); });
}

// All positions are offsets from `origin`. Field names given here are the widgets' object names,
// and captions_ must already be set because it decides texts, names and the row offsets.
void CashLineFields::buildLayout(QPoint origin) {
  QWidget* w = &window_;
  const int x = origin.x();
  const int y = origin.y();
  const int fx = x + 92;  // where the fields begin
  auto caption = [&](const QString& text, int dy) {
    return ui::makeLabel(w, text, {x, y + dy, 88, 22});
  };

  caption(captions_.number, 0);
  NumberEdit = ui::makeEdit(w, captions_.numberName, {fx, y, 80, 22});
  // Never typed into: showLine, clearLine and clearForNew set the number, and values() reads it
  // back from here.
  NumberEdit->setEnabled(false);
  auto* type =
      ui::makeGroup(w, "TypeRadioGroup", QStringLiteral("  Type  "), {fx + 100, y - 10, 300, 44});
  TypeRadioGroup = type;
  MiscRadio = ui::makeRadio(type, "MiscRadio", captions_.misc, {10, 18, 120, 20});
  SuppRadio =
      ui::makeRadio(type, "SuppRadio", QStringLiteral("Supplier payment"), {140, 18, 150, 20});
  MiscRadio->setChecked(true);
  type->setVisible(!captions_.lineOnly);

  // The supplier and invoice rows are built for the line-only layout too, where typeChanged keeps
  // them hidden. The methods that clear, fill or read these fields therefore need no null checks.
  suppRow_[0] = caption(QStringLiteral("Supplier :"), 42);
  SuppEdit = ui::makeEdit(w, "SuppEdit", {fx, y + 42, 110, 22}, CBActTr::SUPPCODE.width);
  SuppEdit->setEnabled(false);  // filled by the supplier list
  SuppSpeedButton = ui::makeLookupButton(w, "SuppSpeedButton", {fx + 114, y + 42, 26, 22});
  SuppSpeedButton->setToolTip(QStringLiteral("View/select from supplier list"));
  SuppNameLabel_ = ui::makeLabel(w, QString(), {fx + 146, y + 42, 360, 22}, "SuppNameLabel");
  suppRow_[1] = SuppEdit;
  suppRow_[2] = SuppSpeedButton;
  suppRow_[3] = SuppNameLabel_;

  invRow_[0] = caption(QStringLiteral("Invoice :"), 70);
  InvoiceEdit = ui::makeEdit(w, "InvoiceEdit", {fx, y + 70, 110, 22}, Creditors::INVOICENO.width);
  InvoiceEdit->setEnabled(false);  // filled by the charge picker
  InvSpeedButton = ui::makeLookupButton(w, "InvSpeedButton", {fx + 114, y + 70, 26, 22});
  InvSpeedButton->setToolTip(QStringLiteral("Select the supplier's charge to pay"));
  InvoiceLabel_ = ui::makeLabel(w, QString(), {fx + 146, y + 70, 360, 22}, "InvoiceLabel");
  invRow_[1] = InvoiceEdit;
  invRow_[2] = InvSpeedButton;
  invRow_[3] = InvoiceLabel_;

  // The line editor has no supplier and invoice rows: the account follows the number.
  const int a = captions_.lineOnly ? 28 : 98;
  caption(QStringLiteral("Account :"), a);
  AcctEdit = ui::makeEdit(w, "AcctEdit", {fx, y + a, 110, 22}, CBActTr::ACCTCODE.width);
  AcctSpeedButton = ui::makeLookupButton(w, "AcctSpeedButton", {fx + 114, y + a, 26, 22});
  AcctSpeedButton->setToolTip(QStringLiteral("View/select from account list"));
  AcctNameLabel_ = ui::makeLabel(w, QString(), {fx + 146, y + a, 360, 22}, "AcctNameLabel");

  // The remaining rows follow the account at steps of 28. With a = 98 the narrative is at 126, the
  // date at 154 and the amount at 182; in the line-only layout a = 28 gives 56, 84 and 112.
  caption(QStringLiteral("Narrative :"), a + 28);
  NarrativeEdit = ui::makeEdit(w, "NarrativeEdit", {fx, y + a + 28, 500, 22}, CBActTr::DESC.width);
  caption(QStringLiteral("Date :"), a + 56);
  DateTimePicker1 = new ui::DatePicker(w);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1->setGeometry(fx, y + a + 56, 110, 22);
  ZeroRatedCheckBox = ui::makeCheckBox(w, "ZeroRatedCheckBox", QStringLiteral("Zero rated"),
                                       {fx + 146, y + a + 56, 120, 22});
  caption(QStringLiteral("Amount : "), a + 84);
  AmountEdit = ui::makeEdit(w, "AmountEdit", {fx, y + a + 84, 110, 22}, CBActTr::AMOUNT.width);
  ui::makeLabel(w, QStringLiteral("Tax :"), {fx + 146, y + a + 84, 40, 22});
  TaxEdit = ui::makeEdit(w, "TaxEdit", {fx + 190, y + a + 84, 100, 22}, CBActTr::GSTAMT.width);
  GSTLabel_ = ui::makeLabel(w, QString(), {fx + 300, y + a + 84, 200, 22}, "GSTLabel");
  // Must stay after the rows are built, since typeChanged goes through every pointer in suppRow_
  // and invRow_.
  typeChanged();
}

// Only stores the settings. Account and supplier results already shown are not looked up again, so
// call this before showing or entering a line of the company.
void CashLineFields::setCompany(int coyCode, bool gstEnabled, double gstPercent) {
  coy_ = coyCode;
  gstEnabled_ = gstEnabled;
  gstPercent_ = gstEnabled ? gstPercent : 0.0;
}

bool CashLineFields::filling() const { return window_.editState().isFilling(); }

// Does not set the filling state itself; the window has to be filling, or each setText below would
// run its handler as if the user had typed. What the handlers then skip is done explicitly at the
// end.
void CashLineFields::showLine(const data::Query& list, qint64 number) {
  AcctEdit->setText(list.asString(CBActTr::ACCTCODE).trimmed());
  NumberEdit->setText(QString::number(number));
  DateTimePicker1->setDate(list.asDate(CBActTr::TRANDATE));
  ZeroRatedCheckBox->setChecked(list.asInteger(CBActTr::ZERORATED) == 1);
  NarrativeEdit->setText(list.asString(CBActTr::DESC).trimmed());
  AmountEdit->setText(money(list.asFloat(CBActTr::AMOUNT)));
  TaxEdit->setText(money(list.asFloat(CBActTr::GSTAMT)));
  const QString supp = list.asString(CBActTr::SUPPCODE).trimmed();
  SuppEdit->setText(supp);
  // REF is taken as the invoice number only when the row has a supplier; otherwise the field stays
  // blank whatever REF holds.
  InvoiceEdit->setText(supp.isEmpty() ? QString() : list.asString(CBActTr::REF).trimmed());
  (supp.isEmpty() ? MiscRadio : SuppRadio)->setChecked(true);
  // Needed even though a radio button was just checked: the handler is silent while filling, and
  // no toggle is signalled when the type is the same as on the previous line.
  typeChanged();
  // Any GSTCALC other than 0 locks the line, and any non-blank SPLITSOURC marks it as a
  // counterpart row.
  locked_ = list.asInteger(CBActTr::GSTCALC) != 0;
  counterpart_ = !list.asString(CBActTr::SPLITSOURC).trimmed().isEmpty();
  GSTLabel_->setText(locked_ ? captions_.locked : captions_.notLocked);
  // Passing false keeps the stored narrative and tax; only the name, validity, GST flag and type
  // code of the account are refreshed.
  lookupAccount(false);
}

void CashLineFields::clearLine() {
  for (QLineEdit* e : {AcctEdit, NarrativeEdit, SuppEdit, InvoiceEdit}) e->clear();
  NumberEdit->setText(QStringLiteral("0"));
  AmountEdit->setText(money(0));
  TaxEdit->setText(money(0));
  ZeroRatedCheckBox->setChecked(false);
  MiscRadio->setChecked(true);
  typeChanged();
  locked_ = false;
  counterpart_ = false;
  GSTLabel_->clear();
  // With the account blank this runs no query, but it resets valid_, the type code and the name
  // label left by the line shown before.
  lookupAccount(false);
}

// Resets by hand what lookupAccount would leave for a blank account, including the hidden "Zero
// rated" box where only income accounts offer it. typeChanged puts suppGst_ back to true, so an
// unregistered supplier of the previous line cannot hold back the tax of the new one.
void CashLineFields::clearForNew(qint64 number, const QDate& date) {
  NumberEdit->setText(QString::number(number));
  if (date.isValid()) DateTimePicker1->setDate(date);
  for (QLineEdit* e : {AcctEdit, NarrativeEdit, SuppEdit, InvoiceEdit}) e->clear();
  for (QLabel* l : {AcctNameLabel_, GSTLabel_, SuppNameLabel_, InvoiceLabel_}) l->clear();
  AmountEdit->setText(kNewAmount);
  TaxEdit->setText(kNewAmount);
  ZeroRatedCheckBox->setChecked(false);
  MiscRadio->setChecked(true);
  typeChanged();
  locked_ = false;
  counterpart_ = false;
  valid_ = false;
  gstApplies_ = false;
  typeCode_.clear();
  if (captions_.zeroRatedIncomeOnly) ZeroRatedCheckBox->setVisible(false);
}

// The supplier is tested before the invoice, because the charge picker cannot be used without one.
// A line-only layout has no fields to complete, so nothing is reported as missing there.
QString CashLineFields::missingCharge() const {
  if (!SuppRadio->isChecked() || captions_.lineOnly) return {};
  if (SuppEdit->text().trimmed().isEmpty()) return QStringLiteral("Please select a supplier.");
  if (InvoiceEdit->text().trimmed().isEmpty()) return QStringLiteral("Invoice not found.");
  return {};
}

// Reads only the widgets and shows no message. The "Zero rated" test uses isHidden(), which is
// true only for a box hidden explicitly; isVisible() would also be false whenever the window
// itself is not on screen.
std::optional<CashLineValues> CashLineFields::values() const {
  CashLineValues v;
  v.coyCode = coy_;
  v.number = common::readWholeNumber(NumberEdit->text()).value_or(0);
  v.acctCode = AcctEdit->text().trimmed();
  v.date = DateTimePicker1->date();
  v.narrative = NarrativeEdit->text();
  v.amount = common::readNumber(AmountEdit->text()).value_or(0.0);
  // A box the account does not offer is not ticked, whatever it showed before.
  v.zeroRated = ZeroRatedCheckBox->isChecked() && !ZeroRatedCheckBox->isHidden();
  // The type button decides, not the text: typeChanged hides the supplier and invoice without
  // clearing them, so a miscellaneous line may still have old text there. In the line-only layout
  // showLine also checks SuppRadio for a supplier payment, so its codes are carried through.
  if (SuppRadio->isChecked()) {
    v.suppCode = SuppEdit->text().trimmed();
    v.invoiceNo = InvoiceEdit->text().trimmed();
  }
  const QString tax = TaxEdit->text().trimmed();
  // A blank tax is accepted and leaves `tax` at its initial value; only text that does not read as
  // a number yields no line at all.
  if (tax.isEmpty()) return v;
  const auto t = common::readNumber(tax);
  if (!t) return std::nullopt;
  v.tax = *t;
  return v;
}

// Checks run in the order amount, charge, tax, and the first failure ends the save before anything
// reaches the database. The fields are left as they are in every case, so the user can correct
// them.
std::optional<uint32_t> CashLineFields::save(CashLineKind kind, uint32_t recno,
                                             const QString& lockedText) {
  const QString noAmount = QStringLiteral("You must enter a transaction amount greater than zero.");
  const QString notSaved = QStringLiteral("Unable to save... try again.");
  // A blank amount is none; one that does not read is named as such.
  const auto amount = ui::readNumberField(&window_, *AmountEdit, QStringLiteral("Amount"), 0.0);
  if (!amount) return std::nullopt;
  // Blank arrives here as 0.0 and is refused like 0 or -5. The negated comparison also refuses a
  // value that is not a number.
  if (!(*amount > 0)) {
    ui::refuse(&window_, noAmount);
    return std::nullopt;
  }
  if (const QString missing = missingCharge(); !missing.isEmpty()) {
    ui::refuse(&window_, missing);
    return std::nullopt;
  }
  // Called for its check only; values() reads the same text again for the figure.
  if (!ui::readNumberField(&window_, *TaxEdit, QStringLiteral("Tax"), 0.0)) return std::nullopt;
  const auto v = values();
  if (!v) return std::nullopt;
  CashLineOutcome out;
  try {
    out = saveCashLine(conn_, kind, *v, recno);
  } catch (const data::Error& e) {
    // Nothing of the save was written; the user may try again.
    ui::refuse(&window_, notSaved + QStringLiteral("\n\n") + e.message());
    return std::nullopt;
  }
  // Refusals come back as values, while database failures were thrown and handled above. Refusals
  // without a text of their own share the general one, and every case except kNone ends in the
  // empty return below.
  switch (out.refusal) {
    case CashLineRefusal::kNone:
      return out.recno;
    case CashLineRefusal::kNoAmount:
      ui::refuse(&window_, noAmount);
      break;
    case CashLineRefusal::kGstLocked:
      ui::refuse(&window_, lockedText);
      break;
    case CashLineRefusal::kNoCharge:
      ui::refuse(&window_, QStringLiteral("Could not find ") + v->invoiceNo);
      break;
    default:
      ui::refuse(&window_, notSaved);
      break;
  }
  return std::nullopt;
}

// Hiding the rows keeps their text, so switching back to a supplier payment finds the earlier
// supplier and invoice and looks both up again. The tax field is not touched here.
void CashLineFields::typeChanged() {
  const bool paying = SuppRadio->isChecked();
  for (QWidget* w : suppRow_) w->setVisible(paying && !captions_.lineOnly);
  for (QWidget* w : invRow_) w->setVisible(paying && !captions_.lineOnly);
  if (paying && !captions_.lineOnly) {
    lookupSupplier();
    lookupCharge();
  } else {
    // Without a supplier look-up there is nothing to rule out GST, so the proposal depends on the
    // company, the account and the zero rating.
    suppGst_ = true;
  }
}

void CashLineFields::accountChanged() {
  if (filling()) return;
  // Outside browsing, a changed account counts as entry and brings its description and a new tax
  // proposal. The signal follows the look-up so that a listener reads the new valid().
  lookupAccount(!window_.editState().browsing());
  emit validityChanged();
}

// Runs on each change of the text, so everything is reset first: a half-typed code shows "Cannot
// find account!" and leaves valid_ false until the full code matches.
void CashLineFields::lookupAccount(bool entering) {
  const QString code = AcctEdit->text().trimmed();
  valid_ = false;
  gstApplies_ = false;
  typeCode_.clear();
  AcctNameLabel_->clear();
  if (!code.isEmpty()) {
    data::Query q(conn_);
    q.setSql({QStringLiteral("SELECT DESCR, TYPECODE, GSTAPPLIES FROM CBACCDET"),
              QStringLiteral("WHERE COYCODE =:sCoyCode AND ACCTCODE =:sAcctCode")});
    // COYCODE is compared as the text made by coyText, unlike COYNO in lookupSupplier, which takes
    // the number.
    q.setString(QStringLiteral("sCoyCode"), common::coyText(coy_));
    q.setString(QStringLiteral("sAcctCode"), code);
    q.open();
    if (q.isEmpty()) {
      AcctNameLabel_->setText(QStringLiteral("Cannot find account!"));
    } else {
      const QString descr = q.asString(CBAccDet::DESCR).trimmed();
      AcctNameLabel_->setText(descr);
      // Replaces whatever narrative was there, so a narrative typed before the account is chosen
      // is lost to the description.
      if (entering) NarrativeEdit->setText(descr);
      gstApplies_ = q.asInteger(CBAccDet::GSTAPPLIES) == 1;
      typeCode_ = q.asString(CBAccDet::TYPECODE).trimmed();
      valid_ = true;
    }
  }
  // typeCode_ is empty for a blank or unknown account, so the box also disappears then. values()
  // treats a hidden box as not ticked.
  if (captions_.zeroRatedIncomeOnly) ZeroRatedCheckBox->setVisible(typeCode_ == u"INC");
  if (entering) proposeTax();
}

// The defaults set first are also the result for a blank or unknown supplier: suppGst_ true, so
// the tax is not held back, and no key for the charge picker.
void CashLineFields::lookupSupplier() {
  SuppNameLabel_->clear();
  suppGst_ = true;
  suppCoy_.clear();
  const QString code = SuppEdit->text().trimmed();
  if (code.isEmpty()) return;
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT BUSNAME, GSTREG, SUPPCOY FROM CBSUPP"),
            QStringLiteral("WHERE COYNO =:iCoyNo AND SUPPCODE =:sSuppCode")});
  q.setInteger(QStringLiteral("iCoyNo"), coy_);
  q.setString(QStringLiteral("sSuppCode"), code);
  q.open();
  if (q.isEmpty()) {
    SuppNameLabel_->setText(QStringLiteral("Could not find that supplier."));
    return;
  }
  const QString name = q.asString(CBSupp::BUSNAME).trimmed();
  suppGst_ = q.asInteger(CBSupp::GSTREG) == 1;
  suppCoy_ = q.asString(CBSupp::SUPPCOY).trimmed();
  SuppNameLabel_->setText(suppGst_ ? name : name + QLatin1Char(' ') + captions_.notRegistered);
}

// Only shows the charge and reports whether it exists; the account and amount fields are left to
// pickCharge.
bool CashLineFields::lookupCharge() {
  InvoiceLabel_->clear();
  const QString invoice = InvoiceEdit->text().trimmed();
  if (invoice.isEmpty()) return false;
  // The charge of this supplier: another supplier may have sent an invoice of the same number.
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT DESC, AMOUNT, TOTDEBIT, AMTPAID, TOTCREDIT FROM CREDITORS"),
            QStringLiteral("WHERE INVSUPCOY =:sInvSupCoy")});
  // The parts must stay in this order, invoice, supplier code, company, because the joined key is
  // compared as a whole with INVSUPCOY.
  q.setString(QStringLiteral("sInvSupCoy"),
              common::joinKey({invoice, SuppEdit->text().trimmed(), common::coyText(coy_)}));
  q.open();
  if (q.isEmpty()) {
    InvoiceLabel_->setText(QStringLiteral("Could not find this invoice."));
    return false;
  }
  // Charge plus debits, less payments and credits: 110 + 10 - (50 + 20) leaves 50 due.
  const double due = (q.asFloat(Creditors::AMOUNT) + q.asFloat(Creditors::TOTDEBIT)) -
                     (q.asFloat(Creditors::AMTPAID) + q.asFloat(Creditors::TOTCREDIT));
  InvoiceLabel_->setText(q.asString(Creditors::DESC).trimmed() + QStringLiteral("  Total due : ") +
                         common::formatFloat(u"", due));
  return true;
}

// No value means "leave the tax field alone", which protects the stored tax of a line being shown.
// A zero is a real proposal: with a rate of 10 and an amount of 110, an unregistered supplier
// makes `taxed` false and the text for 0.0 is proposed.
std::optional<QString> CashLineFields::proposedTax(double amount) const {
  if (filling() || window_.editState().browsing()) return std::nullopt;
  // No GST when the company is not registered, the account carries none, the supplier is not
  // registered or the supply is zero rated; the user may still type a figure.
  const bool taxed = gstEnabled_ && gstApplies_ && suppGst_ && !ZeroRatedCheckBox->isChecked();
  return ui::taxText(taxed && amount > 0 && gstPercent_ != 0
                         ? common::gstFromInclusive(amount, gstPercent_)
                         : 0.0);
}

// Applies the same rule as the amount handler in the constructor, for changes of account or
// supplier, when the amount itself has not moved.
void CashLineFields::proposeTax() {
  ui::proposeTax(*AmountEdit, *TaxEdit, [this](double amount) { return proposedTax(amount); });
}

// The list can be opened for viewing while browsing, but then its button is disabled and the
// result ignored. A chosen code goes through the text change handler, which does the look-up;
// choosing the code already shown changes nothing.
void CashLineFields::pickAccount() {
  TAcctsListForm list(&window_);
  list.iCoyCode = coy_;
  list.sTranType = QStringLiteral("BOTH");
  const bool choosing = !window_.editState().browsing();
  list.BitBtn1->setEnabled(choosing);
  if (ui::showModal(list) == QDialog::Accepted && choosing) AcctEdit->setText(list.CodeHolder);
}

void CashLineFields::pickSupplier() {
  suppliers::TSupplierViewForm list(&window_);
  list.iCoyNo = coy_;
  list.BitBtn3->setVisible(true);
  const auto company = data::readCompany(conn_, coy_);
  list.setWindowTitle(QStringLiteral("View/select Suppliers for : ") +
                      (company ? company->busName : QString()));
  if (ui::showModal(list) != QDialog::Accepted || window_.editState().browsing()) return;
  // Cleared first, so that the same supplier chosen again is looked up again.
  SuppEdit->clear();
  // This change runs the supplier look-up, the charge look-up and the tax proposal. An invoice
  // already entered stays and is looked for under the new supplier.
  SuppEdit->setText(list.sSelCode.trimmed());
}

// Needs a supplier first, as suppCoy_ from lookupSupplier selects what the picker lists. The
// account is filled before the amount, so that its GST flag is known when the amount changes and
// the tax is proposed.
void CashLineFields::pickCharge() {
  if (SuppEdit->text().trimmed().isEmpty()) {
    ui::refuse(&window_, QStringLiteral("Please select a supplier."));
    return;
  }
  suppliers::TSelectSuppCharges picker(&window_);
  picker.iCoyNo = coy_;
  picker.sSuppCoy = suppCoy_;
  picker.setWindowTitle(QStringLiteral("Select ") + SuppNameLabel_->text() +
                        QStringLiteral(" charges for payment."));
  if (ui::showModal(picker) != QDialog::Accepted || window_.editState().browsing()) return;
  const QString invoice = picker.sInvoiceNo.trimmed();
  if (invoice.isEmpty()) return;
  AcctEdit->setText(picker.sAcctNo.trimmed());
  InvoiceEdit->setText(invoice);
  // InvoiceEdit has no change handler, so the charge has to be looked up explicitly.
  const bool found = lookupCharge();
  // The amount is that of the line chosen, of this company's charge.
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT CHAR_AMT FROM CBCRDET"),
            QStringLiteral("WHERE INVSUPLINE =:sInvSupLine AND COYCODE =:iCoyCode")});
  q.setString(QStringLiteral("sInvSupLine"), picker.sInvSupLine.trimmed());
  q.setInteger(QStringLiteral("iCoyCode"), coy_);
  q.open();
  // Account and invoice have already been filled in at this point and stay; only the amount keeps
  // its earlier value.
  if (!found || q.isEmpty()) {
    InvoiceLabel_->setText(QStringLiteral("Invoice not found."));
    ui::refuse(&window_, QStringLiteral("Could not find ") + invoice);
    return;
  }
  // The line's own amount, not the total due in the label: for a charge of 110 with a chosen line
  // of 60, the field gets 60.
  AmountEdit->setText(common::formatFloat(u"", q.asFloat(CBCrDet::CHAR_AMT)));
}

// `recno` must be the line last shown, because locked_ was read from that row. The lock is tested
// before the question, so the user is not asked to confirm a deletion that would be refused.
// Declining returns false without a message.
bool CashLineFields::remove(uint32_t recno) {
  if (locked_) {
    ui::refuse(&window_, QStringLiteral("Cannot delete, G.S.T. has been calculated."));
    return false;
  }
  if (!ui::askYesNo(&window_, QStringLiteral("Confirm deletion of this entry?"))) return false;
  CashLineRefusal refusal = CashLineRefusal::kNone;
  QString detail;
  try {
    refusal = deleteCashLine(conn_, coy_, recno);
  } catch (const data::Error& e) {
    // Any refusal other than kNone would do here: it only leads a thrown error into the shared
    // message below, with the error's own text in `detail`.
    refusal = CashLineRefusal::kNotFound;
    detail = QStringLiteral("\n\n") + e.message();
  }
  if (refusal != CashLineRefusal::kNone) {
    // Nothing was deleted, and the charge it paid keeps the payment.
    ui::refuse(&window_, QStringLiteral("Unable to delete this entry!") + detail);
    return false;
  }
  return true;
}

}  // namespace cashbook
