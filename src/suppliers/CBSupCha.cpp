/*
 * Maintains a company's supplier invoices and their lines in three levels: the supplier chosen
 * decides the invoices, the invoice the lines, the line the entry fields. Each level has a query,
 * a source and a navigator, and showing one reopens the level below. Two columns of record
 * buttons, one for the invoice and one for the line, call back through small editor objects; part_
 * records which is at work, and applyEnabling sets the controls from it. The supplier rules do the
 * storing and deleting, after which the window reads the figures back.
 */
#include "suppliers/CBSupCha.h"

#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "cashbook/AcctLst.h"
#include "common/format.h"
#include "common/gst.h"
#include "common/link_key.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/error.h"
#include "data/tables/CBCrDet.h"
#include "data/tables/CBSupp.h"
#include "data/tables/Creditors.h"
#include "suppliers/CBNLst.h"
#include "suppliers/CBSpCha.h"
#include "suppliers/CBSpCrDr.h"
#include "suppliers/CBSuRptD.h"
#include "suppliers/CBSupVu.h"
#include "suppliers/SupplierRules.h"
#include "ui/amount_tax.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/number_field.h"
#include "ui/record_buttons.h"
#include "ui/table_source.h"

namespace suppliers {

namespace CBCrDet = data::tables::CBCrDet;
namespace CBSupp = data::tables::CBSupp;
namespace Creditors = data::tables::Creditors;

namespace {

const QString kRecno = QStringLiteral("RECNO");
const QString kNotSaved = QStringLiteral("Save did not succeed. Try again.");
const QString kCannotDelete = QStringLiteral("Cannot delete. G.S.T. has been calculated.");

QString money(double v) { return ui::moneyText(v); }

// Shared by the invoice and line saves, since both can be refused for a key that is too long; the
// limit is asked of the rules rather than repeated in the text.
QString keyTooLong() {
  return QStringLiteral(
             "The invoice number, supplier code and company together may be at most %1 "
             "characters (the key of its lines). Enter a shorter invoice number.")
      .arg(maxInvoiceKeyLength());
}

}  // namespace

// The record editors of the two columns of buttons: each forwards to the window's own methods.
class TSuppChargesForm::HeaderEditor : public ui::RecordEditor {
 public:
  explicit HeaderEditor(TSuppChargesForm& w) : w_(w) {}
  void showRecord() override { w_.showInvoice(); }
  void clearRecord() override { w_.clearHeader(); }
  bool mayAdd() override { return w_.mayAddHeader(); }
  bool mayEdit() override { return w_.mayEditHeader(); }
  bool saveRecord(bool adding) override { return w_.saveHeader(adding); }
  bool deleteRecord() override { return w_.deleteHeader(); }
  [[nodiscard]] bool entryValid() const override { return w_.headerValid(); }
  // The invoice number can be typed just while adding, so an edit starts at the description.
  QWidget* firstField(ui::EditMode mode) override {
    return mode == ui::EditMode::Adding ? w_.InvoiceNoEdit_ : w_.DescEdit_;
  }
  // Both editors call the same method; it works from the window's state alone, so running it again
  // for the other column gives the same result.
  void controlsChanged(ui::EditMode) override { w_.applyEnabling(); }

 private:
  TSuppChargesForm& w_;
};

class TSuppChargesForm::LineEditor : public ui::RecordEditor {
 public:
  explicit LineEditor(TSuppChargesForm& w) : w_(w) {}
  void showRecord() override { w_.showLine(); }
  void clearRecord() override { w_.clearLine(); }
  bool mayAdd() override { return w_.mayAddLine(); }
  bool mayEdit() override { return w_.mayEditLine(); }
  bool saveRecord(bool adding) override { return w_.saveLine(adding); }
  bool deleteRecord() override { return w_.deleteLine(); }
  // Save needs a line in progress with an account that checkAccount accepted; the amount is judged
  // later, in saveLine.
  [[nodiscard]] bool entryValid() const override {
    return w_.part_ == Part::kLine && w_.acctValid_;
  }
  QWidget* firstField(ui::EditMode) override { return w_.AcctEdit_; }
  void controlsChanged(ui::EditMode) override { w_.applyEnabling(); }

 private:
  TSuppChargesForm& w_;
};

TSuppChargesForm::TSuppChargesForm(QWidget* owner)
    : ui::Window(owner),
      headerEditor_(std::make_unique<HeaderEditor>(*this)),
      lineEditor_(std::make_unique<LineEditor>(*this)) {
  // Before the buttons connect theirs: the part is over by the time they set the controls.
  connect(&editState(), &ui::EditState::modeChanged, this, [this](ui::EditMode mode) {
    if (mode == ui::EditMode::Browsing) part_ = Part::kNone;
  });
  buildLayout();
  wire();
}

// Navigators and grid let go of their sources while the queries behind them are still alive.
TSuppChargesForm::~TSuppChargesForm() {
  DBNavigator1_->setSource(nullptr);
  DBNavigator2_->setSource(nullptr);
  DBNavigator3_->setSource(nullptr);
  DBGrid1_->setSource(nullptr);
}

void TSuppChargesForm::wire() {
  suppSource_ = new ui::QuerySource(SuppliersQu_, this);
  invSource_ = new ui::QuerySource(InvoicesQu_, this);
  lineSource_ = new ui::QuerySource(LinesQu_, this);
  headerButtons_->setEditor(headerEditor_.get());
  lineButtons_->setEditor(lineEditor_.get());
  // A move to another row is followed just while browsing. During an entry it is ignored, since
  // showing a record would overwrite what the user has typed; code that moves a row at such a time
  // must show the record itself, as openInvoices and openLines do.
  connect(suppSource_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { showSupplier(); });
  });
  connect(invSource_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { headerButtons_->showRecord(); });
  });
  connect(lineSource_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { lineButtons_->showRecord(); });
  });
  ui::on(InvoiceNoEdit_, &QLineEdit::textChanged, this, [this] { headerButtons_->update(); });
  // Fields filled by the window count as showing, not entering, so the stored narrative and tax
  // are not replaced by proposals.
  ui::on(AcctEdit_, &QLineEdit::textChanged, this,
         [this] { checkAccount(!editState().isFilling() && part_ == Part::kLine); });
  ui::followAmount(*AmountEdit_, *TaxEdit_, [this](double amount) { return proposedTax(amount); });
  // The tick changes how the tax is worked out while the amount stays, so followAmount would not
  // notice it.
  ui::on(AddTaxCheckBox_, &QCheckBox::toggled, this, [this] { proposeTax(); });
  ui::onClicked(SuppSearchBitBtn_, this, [this] { searchSupplierClicked(); });
  ui::onClicked(ViewSelBitBtn_, this, [this] { viewSelectClicked(); });
  ui::onClicked(InvSearchBitBtn_, this, [this] { searchInvoiceClicked(); });
  ui::onClicked(InvListSpeedButton_, this, [this] { invoicePickerClicked(); });
  ui::onClicked(AcctSpeedButton_, this, [this] { accountPickerClicked(); });
  ui::onClicked(CrDrBitBtn_, this, [this] { notesClicked(); });
  ui::onClicked(ListNotesBitBtn_, this, [this] { listNotesClicked(); });
  ui::onClicked(PrintBitBtn_, this, [this] {
    TSuppRptDiaForm dialog(this);
    dialog.iCoyCode = iCoyCode;
    ui::showModal(dialog);
  });
}

void TSuppChargesForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  busName_ = company ? company->busName : QString();
  setWindowTitle(QStringLiteral("Supplier charges maintenance for : ") + busName_);
  openSuppliers();
}

// --- showing ------------------------------------------------------------------------------------

bool TSuppChargesForm::locateRow(data::Query& q, ui::QuerySource* source, const QString& field,
                                 const QVariant& value) {
  // Searches from the first row and stops at the first match. The row is set before the reload, so
  // that listeners read the new row. Without a match neither the row nor the source changes, and a
  // caller that has just opened the query must reload the source itself.
  for (int r = 0; r < q.rowCount(); ++r) {
    if (q.valueAt(r, field) == value) {
      q.setRow(r);
      source->reload();
      return true;
    }
  }
  return false;
}

void TSuppChargesForm::openSuppliers() {
  SuppliersQu_.close();
  SuppliersQu_.setSql({QStringLiteral("SELECT RECNO, SUPPCODE, SUPPCOY, BUSNAME, GSTREG"),
                       QStringLiteral("FROM CBSUPP WHERE COYNO = :iCoyCode"),
                       QStringLiteral("ORDER BY RECNO")});
  SuppliersQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  SuppliersQu_.open();
  DBNavigator1_->setSource(suppSource_);
  suppSource_->reload();
  const QString code = sSuppCode.trimmed();
  bool found = false;
  if (!code.isEmpty()) {
    // A code that is not found is reported but does not stop the window: the supplier at the
    // query's current row is shown instead.
    found = locateRow(SuppliersQu_, suppSource_, CBSupp::SUPPCODE, code);
    if (!found) SuppResultLabel_->setText(QStringLiteral("Not found!"));
  }
  showSupplier();
  // The invoice is looked for by its full key, and just when its supplier was found; under another
  // supplier the same number would be a different invoice.
  if (found && !sInvoiceNo.trimmed().isEmpty() &&
      locateRow(InvoicesQu_, invSource_, Creditors::INVSUPCOY,
                invoiceKey(sInvoiceNo, code, iCoyCode)))
    headerButtons_->showRecord();
}

// Copies the current supplier into suppCode_, suppCoy_, suppName_ and gst_, which the invoice and
// line code uses from then on. With no suppliers the texts are empty and gst_ takes its default.
void TSuppChargesForm::showSupplier() {
  const bool any = !SuppliersQu_.isEmpty();
  suppCode_ = any ? SuppliersQu_.asString(CBSupp::SUPPCODE).trimmed() : QString();
  suppCoy_ = any ? SuppliersQu_.asString(CBSupp::SUPPCOY).trimmed() : QString();
  suppName_ = any ? SuppliersQu_.asString(CBSupp::BUSNAME) : QString();
  // Must be known before openInvoices, because showHeaderFields works out from gst_ whether an
  // invoice is locked.
  gst_ = any ? supplierGst(conn_, iCoyCode, suppCode_) : ChargeGst{};
  SuppCodeLabel_->setText(suppCode_);
  const bool registered = any && SuppliersQu_.asInteger(CBSupp::GSTREG) != 0;
  SuppNameLabel_->setText(registered || !any ? suppName_
                                             : suppName_ + QStringLiteral(" ") +
                                                   QStringLiteral("Not G.S.T. registered."));
  openInvoices();
}

// Reads the invoices again and puts the cursor on recno; 0 asks for no particular record.
// locateRow reloads the source when it succeeds, so the reload here is for the other cases.
void TSuppChargesForm::openInvoices(uint32_t recno) {
  InvoicesQu_.close();
  InvoicesQu_.setSql({QStringLiteral("SELECT RECNO, INVOICENO, INVSUPCOY FROM CREDITORS"),
                      QStringLiteral("WHERE SUPPCOY = :sSuppCoy"),
                      QStringLiteral("ORDER BY RECNO")});
  InvoicesQu_.setString(QStringLiteral("sSuppCoy"), suppCoy_);
  InvoicesQu_.open();
  DBNavigator2_->setSource(invSource_);
  if (recno == 0 || !locateRow(InvoicesQu_, invSource_, kRecno, qlonglong(recno)))
    invSource_->reload();
  // Called directly, so the invoice is shown even when the row signal is ignored because an entry
  // is still open.
  headerButtons_->showRecord();
}

void TSuppChargesForm::showInvoice() {
  header_.reset();
  // The list query holds just the keys; the whole invoice is read by its record number. It may be
  // gone by then, which is treated like a supplier without invoices.
  if (!InvoicesQu_.isEmpty())
    header_ = readChargeHeader(conn_, uint32_t(InvoicesQu_.asInteger(kRecno)));
  if (!header_) {
    clearHeader();
    GSTStatusLabel_->clear();
    locked_ = false;
    openLines();
    return;
  }
  showHeaderFields();
  // A new invoice takes the department of the one on screen.
  deptLink_ = header_->linkCode;
  openLines();
}

void TSuppChargesForm::showHeaderFields() {
  // While this object lives, isFilling is true and the field handlers hold back their proposals;
  // it must keep a name, as a temporary would end at once.
  const auto filling = editState().filling();
  const ChargeHeader& h = *header_;
  InvoiceNoEdit_->setText(h.invoiceNo);
  DescEdit_->setText(h.desc);
  DueDatePicker_->setDate(h.dueDate);
  ChargeDatePicker_->setDate(h.entryDate);
  ChargeEdit_->setText(money(h.amount));
  PaidEdit_->setText(money(h.amtPaid));
  GSTEdit_->setText(money(h.gstAmount));
  CreditsEdit_->setText(money(h.totCredit));
  DebitsEdit_->setText(money(h.totDebit));
  // Both are needed: with gstCalc set but no GST for this supplier the invoice stays open to
  // changes, and the label says that the tax is not applied.
  locked_ = gst_.applies && h.gstCalc;
  GSTStatusLabel_->setText(!gst_.applies ? QStringLiteral("G.S.T. is not applied.")
                           : locked_     ? QStringLiteral("In a filed GST return.")
                                         : QStringLiteral("Not yet in a filed GST return."));
}

// The header's figures after a line or a note moved them.
void TSuppChargesForm::refreshHeader() {
  if (header_) header_ = readChargeHeader(conn_, header_->recno);
  if (header_) showHeaderFields();
}

void TSuppChargesForm::openLines(uint32_t recno) {
  LinesQu_.close();
  LinesQu_.setSql({QStringLiteral("SELECT RECNO, LINENO, ACCTNO, NARRATIVE, TOT_AMT, GSTAMT,"),
                   QStringLiteral("       UNITS, LINKCODE, STATUS FROM CBCRDET"),
                   QStringLiteral("WHERE INVSUPCOY = :sInvSupCoy"),
                   QStringLiteral("ORDER BY RECNO")});
  LinesQu_.setString(QStringLiteral("sInvSupCoy"), header_ ? header_->invSupCoy : QString());
  LinesQu_.open();
  // The columns are set up once per showing; onClose takes the source away, and until then a
  // reload is enough after the query is reopened.
  if (!DBGrid1_->source()) {
    DBGrid1_->setSource(
        lineSource_, {{CBCrDet::LINENO, QStringLiteral("Line No."), {}, 60, {}},
                      {CBCrDet::NARRATIVE, QStringLiteral("Narrative"), {}, 420, {}},
                      {CBCrDet::TOT_AMT, QStringLiteral("Amount"), QStringLiteral("0.00"), 100, {}},
                      {CBCrDet::GSTAMT, QStringLiteral("Tax"), QStringLiteral("0.00"), 90, {}}});
    DBNavigator3_->setSource(lineSource_);
  }
  if (recno == 0 || !locateRow(LinesQu_, lineSource_, kRecno, qlonglong(recno)))
    lineSource_->reload();
  lineButtons_->showRecord();
}

void TSuppChargesForm::showLine() {
  const auto filling = editState().filling();
  if (LinesQu_.isEmpty()) {
    LineNoLabel_->clear();
    AcctEdit_->clear();
    AcctLabel_->clear();
    NarrativeEdit_->clear();
    AmountEdit_->clear();
    TaxEdit_->clear();
    UnitsEdit_->clear();
  } else {
    LineNoLabel_->setText(QString::number(LinesQu_.asInteger(CBCrDet::LINENO)));
    AcctEdit_->setText(LinesQu_.asString(CBCrDet::ACCTNO).trimmed());
    NarrativeEdit_->setText(LinesQu_.asString(CBCrDet::NARRATIVE));
    AmountEdit_->setText(money(LinesQu_.asFloat(CBCrDet::TOT_AMT)));
    TaxEdit_->setText(money(LinesQu_.asFloat(CBCrDet::GSTAMT)));
    UnitsEdit_->setText(money(LinesQu_.asFloat(CBCrDet::UNITS)));
  }
  AddTaxCheckBox_->setChecked(false);
  // QLineEdit does not emit textChanged when the new text equals the old, so the check is run here
  // whether or not the account differs from the line before.
  checkAccount(false);
}

// --- the header ---------------------------------------------------------------------------------

void TSuppChargesForm::clearHeader() {
  const auto filling = editState().filling();
  InvoiceNoEdit_->clear();
  DescEdit_->clear();
  // An invoice is proposed as due 20 days after today: opened on the 5th, it shows the 25th.
  DueDatePicker_->setDate(QDate::currentDate().addDays(20));
  ChargeDatePicker_->setDate(QDate::currentDate());
  for (QLineEdit* e : {ChargeEdit_, PaidEdit_, CreditsEdit_, DebitsEdit_}) e->setText(money(0));
  GSTEdit_->setText(money(0));
}

// Setting part_ claims the entry for the invoice column; from then on headerValid and
// applyEnabling treat it as such until browsing resumes.
bool TSuppChargesForm::mayAddHeader() {
  if (suppCode_.isEmpty()) return false;
  part_ = Part::kHeader;
  return true;
}

bool TSuppChargesForm::mayEditHeader() {
  // An invoice counted in a filed return is left as it is, without a word.
  if (!header_ || locked_) return false;
  part_ = Part::kHeader;
  return true;
}

// Requires an invoice number just while adding; in an edit the field is disabled and keeps the
// stored one.
bool TSuppChargesForm::headerValid() const {
  return part_ == Part::kHeader &&
         (!editState().adding() || !InvoiceNoEdit_->text().trimmed().isEmpty());
}

// Refusals come back as a value and database errors as an exception. In both cases the method
// returns false before openInvoices, so what was typed stays in the fields.
bool TSuppChargesForm::saveHeader(bool adding) {
  ChargeHeaderValues v;
  v.invoiceNo = InvoiceNoEdit_->text();
  v.desc = DescEdit_->text();
  v.dueDate = DueDatePicker_->date();
  v.entryDate = ChargeDatePicker_->date();
  v.deptLink = deptLink_;
  ChargeOutcome out;
  try {
    out = adding ? addChargeHeader(conn_, iCoyCode, suppCode_, v)
                 : changeChargeHeader(conn_, iCoyCode, header_ ? header_->invSupCoy : QString(), v);
  } catch (const data::Error&) {
    // Nothing of the save was written: neither the invoice nor the supplier's counter.
    ui::refuse(this, kNotSaved);
    return false;
  }
  switch (out.refusal) {
    case ChargeRefusal::kNone:
      break;
    case ChargeRefusal::kDuplicate:
      ui::refuse(this, QStringLiteral("Invoice Number is a duplicate..not permitted."));
      return false;
    case ChargeRefusal::kKeyTooLong:
      ui::refuse(this, keyTooLong());
      return false;
    case ChargeRefusal::kGstLocked:
      ui::showMessage(this, QStringLiteral("Cannot edit. G.S.T. has been calculated."));
      return false;
    default:  // the supplier or invoice went meanwhile
      ui::refuse(this, kNotSaved);
      return false;
  }
  openInvoices(out.recno);
  return true;
}

bool TSuppChargesForm::deleteHeader() {
  if (!header_) return false;
  // Gives the message for a refusal and returns true when there was one. It serves both the check
  // before the question and the deletion itself.
  auto refused = [this](ChargeRefusal r) {
    switch (r) {
      case ChargeRefusal::kNone:
        return false;
      case ChargeRefusal::kGstLocked:
        ui::showMessage(this, kCannotDelete);
        return true;
      case ChargeRefusal::kPaid:
        ui::refuse(this, QStringLiteral("Payments have been made. Cannot be deleted."));
        return true;
      case ChargeRefusal::kHasNotes:
        ui::refuse(this, QStringLiteral("Credit/debit notes have been made. Cannot be deleted."));
        return true;
      default:
        ui::refuse(this, QStringLiteral("Unable to delete invoice...may be in use."));
        return true;
    }
  };
  // Checked first so that the user is not asked to confirm something that would be turned down.
  if (refused(chargeDeleteRefusal(conn_, iCoyCode, header_->invSupCoy))) return false;
  if (!ui::askYesNo(this, QStringLiteral("Confirm you wish to delete this invoice."))) return false;
  try {
    // The rules may refuse again, as payments or notes can arrive while the question is open.
    if (refused(deleteCharge(conn_, iCoyCode, header_->invSupCoy))) return false;
  } catch (const data::Error&) {
    // Neither the invoice nor any of its lines went.
    ui::refuse(this, QStringLiteral("Unable to delete invoice...may be in use."));
    return false;
  }
  // The position is kept, not the record: when row 2 of 0 to 4 goes, row 2 is then the invoice
  // that was row 3.
  const int at = InvoicesQu_.row();
  openInvoices();
  InvoicesQu_.setRow(at);
  invSource_->reload();
  return true;
}

// --- the line -----------------------------------------------------------------------------------

void TSuppChargesForm::clearLine() {
  // nextLineNo_ comes from mayAddLine, which therefore has to run before this.
  LineNoLabel_->setText(QString::number(nextLineNo_));
  AcctEdit_->clear();
  AcctLabel_->clear();
  NarrativeEdit_->clear();
  for (QLineEdit* e : {AmountEdit_, TaxEdit_, UnitsEdit_}) e->setText(money(0));
  AddTaxCheckBox_->setChecked(false);
  warnedAcct_.clear();
}

bool TSuppChargesForm::mayAddLine() {
  if (!header_) return false;
  if (locked_) {
    ui::showMessage(this, QStringLiteral("Cannot add to invoice.  G.S.T. has been calculated."));
    return false;
  }
  nextLineNo_ = nextLineNumber(conn_, header_->invSupCoy);
  part_ = Part::kLine;
  return true;
}

bool TSuppChargesForm::mayEditLine() {
  if (LinesQu_.isEmpty()) return false;
  if (locked_) {
    ui::showMessage(this, QStringLiteral("Cannot edit. G.S.T. has been calculated."));
    return false;
  }
  part_ = Part::kLine;
  AddTaxCheckBox_->setChecked(false);
  // The account already on the line counts as warned about, so returning to it during the edit
  // brings no message.
  warnedAcct_ = AcctEdit_->text().trimmed();
  return true;
}

bool TSuppChargesForm::saveLine(bool adding) {
  const QString amountText = AmountEdit_->text().trimmed();
  if (amountText.isEmpty()) {
    ui::refuse(this, QStringLiteral("A blank field is not a valid line amount!"));
    return false;
  }
  const auto amount = ui::readNumberField(this, *AmountEdit_, QStringLiteral("Amount"));
  if (!amount) return false;
  const auto tax = ui::readNumberField(this, *TaxEdit_, QStringLiteral("Tax"), 0.0);
  if (!tax) return false;
  const auto units = ui::readNumberField(this, *UnitsEdit_, QStringLiteral("Units"), 0.0);
  if (!units) return false;
  // Judged after rounding: 0.004 becomes 0.00 and is refused, 0.01 passes. Written as a negation,
  // the test would refuse a NaN too.
  if (!(common::roundCents(*amount) > 0)) {
    ui::refuse(this, QStringLiteral("Must include a line total greater than zero!"));
    return false;
  }
  ChargeLineValues v;
  v.acctCode = AcctEdit_->text();
  v.narrative = NarrativeEdit_->text();
  v.amount = *amount;
  v.tax = *tax;
  v.units = *units;
  // A tick on a hidden box does not count. isHidden looks at the box's own state, whereas
  // isVisible would also be false when a parent is not on screen.
  v.addTax = AddTaxCheckBox_->isChecked() && !AddTaxCheckBox_->isHidden();
  // Record number 0 tells saveChargeLine to add a line; otherwise the line under the cursor is
  // changed.
  const uint32_t recno = adding ? 0 : uint32_t(LinesQu_.asInteger(kRecno));
  ChargeOutcome out;
  try {
    out = saveChargeLine(conn_, iCoyCode, header_ ? header_->invSupCoy : QString(), recno, v);
  } catch (const data::Error&) {
    // Neither the line nor the invoice's totals were written.
    ui::refuse(this, kNotSaved);
    return false;
  }
  switch (out.refusal) {
    case ChargeRefusal::kNone:
      break;
    case ChargeRefusal::kGstLocked:
      ui::showMessage(this,
                      adding ? QStringLiteral("Cannot add to invoice.  G.S.T. has been calculated.")
                             : QStringLiteral("Cannot edit. G.S.T. has been calculated."));
      return false;
    case ChargeRefusal::kKeyTooLong:
      ui::refuse(this, keyTooLong());
      return false;
    case ChargeRefusal::kBadAccount:
      ui::refuse(this, QStringLiteral("Account not found!"));
      return false;
    default:
      ui::refuse(this, kNotSaved);
      return false;
  }
  // The line moved the invoice's totals, so they are read back from the database. This comes
  // before openLines, which takes its key from header_.
  refreshHeader();
  openLines(out.recno);
  return true;
}

// Asks no question of its own, unlike deleteHeader, and lets deleteChargeLine decide whether the
// line may go.
bool TSuppChargesForm::deleteLine() {
  if (!header_ || LinesQu_.isEmpty()) return false;
  const uint32_t recno = uint32_t(LinesQu_.asInteger(kRecno));
  auto refused = [this](ChargeRefusal r) {
    switch (r) {
      case ChargeRefusal::kNone:
        return false;
      case ChargeRefusal::kGstLocked:
        ui::showMessage(this, kCannotDelete);
        return true;
      case ChargeRefusal::kLinePaid:
        ui::refuse(this, QStringLiteral("Cannot delete. This line has been paid."));
        return true;
      default:
        ui::refuse(this, QStringLiteral("Unable to delete this line."));
        return true;
    }
  };
  const int at = LinesQu_.row();
  try {
    if (refused(deleteChargeLine(conn_, iCoyCode, header_->invSupCoy, recno))) return false;
  } catch (const data::Error&) {
    // Neither the line nor the invoice's totals changed.
    ui::refuse(this, QStringLiteral("Unable to delete this line."));
    return false;
  }
  refreshHeader();
  openLines();
  LinesQu_.setRow(at);
  lineSource_->reload();
  return true;
}

// --- entry --------------------------------------------------------------------------------------

void TSuppChargesForm::checkAccount(bool entering) {
  // Reset first, so an empty, unknown or income account leaves acctValid_ false and the line's
  // Save button disabled.
  account_ = {};
  acctValid_ = false;
  const QString code = AcctEdit_->text().trimmed();
  if (code.isEmpty()) {
    AcctLabel_->clear();
  } else {
    account_ = lineAccount(conn_, iCoyCode, code);
    if (!account_.found) {
      AcctLabel_->setText(QStringLiteral("Account not found!"));
    } else if (!account_.expense) {
      AcctLabel_->setText(account_.descr + QStringLiteral(" ") +
                          QStringLiteral("This is an income account.  Enter another."));
    } else {
      acctValid_ = true;
      // With allocPer at 30, a domestic account called Telephone reads: Telephone 30 percent is
      // domestic.
      AcctLabel_->setText(account_.domestic ? account_.descr + QStringLiteral(" ") +
                                                  QString::number(account_.allocPer) +
                                                  QStringLiteral(" percent is domestic.")
                                            : account_.descr);
      lineLink_ = common::coyText(iCoyCode);
      if (entering && editState().adding()) NarrativeEdit_->setText(account_.descr);
      // The warning needs a known invoice department, a link that is neither the company code nor
      // that department, and a code other than the one last warned about.
      if (entering && !deptLink_.isEmpty() && lineLink_ != common::kCompanyLinkCode &&
          lineLink_ != deptLink_ && code != warnedAcct_) {
        // Noted before the message opens, so a check that runs while it is up does not raise it
        // again.
        warnedAcct_ = code;
        ui::warning(this, QStringLiteral("This account code is not for the selected department."));
      }
    }
  }
  if (entering) {
    AddTaxCheckBox_->setChecked(false);
    proposeTax();  // the tax follows the account as well as the amount
  }
  lineButtons_->update();
}

std::optional<QString> TSuppChargesForm::proposedTax(double amount) const {
  // No value means no proposal: while the window fills the fields, or outside a line entry, the
  // stored tax has to stay as it is.
  if (editState().isFilling() || part_ != Part::kLine) return std::nullopt;
  double tax = 0.0;
  // Both the account and the supplier must be subject to GST, otherwise 0 is proposed. With the
  // box ticked the tax comes on top of the amount, without it the tax is taken out of it: at 10
  // percent, 100.00 gives 10.00 when ticked and 110.00 gives 10.00 when not.
  if (account_.gstApplies && gst_.applies)
    tax = AddTaxCheckBox_->isChecked() ? common::gstOnExclusive(amount, gst_.rate)
                                       : common::gstFromInclusive(amount, gst_.rate);
  return ui::taxText(tax);
}

// For changes other than the amount itself, such as the account or the tick; followAmount covers
// the amount with the same rule.
void TSuppChargesForm::proposeTax() {
  ui::proposeTax(*AmountEdit_, *TaxEdit_, [this](double amount) { return proposedTax(amount); });
}

// Works out the controls afresh from the edit mode, part_ and the records shown, and does not
// depend on how they were set before. It reads header_, locked_ and account_, so those must be up
// to date when it runs.
void TSuppChargesForm::applyEnabling() {
  const bool browsing = editState().browsing();
  const bool adding = editState().adding();
  const bool header = part_ == Part::kHeader;
  const bool line = part_ == Part::kLine;
  const bool hasInvoice = header_.has_value();
  const bool hasLines = !LinesQu_.isEmpty();
  auto button = [](ui::RecordButtons* b, ui::RecordAction a) { return b->button(a); };

  for (QWidget* w : std::initializer_list<QWidget*>{DBNavigator1_, ViewSelBitBtn_, SuppSearchEdit_,
                                                    SuppSearchBitBtn_, DBNavigator2_,
                                                    InvSearchEdit_, InvSearchBitBtn_})
    w->setEnabled(browsing);
  // Stays open during an invoice entry, when invoicePickerClicked hides the choice.
  InvListSpeedButton_->setEnabled(browsing || header);
  // The number is part of the key that the lines carry, so it cannot be changed once the invoice
  // exists.
  InvoiceNoEdit_->setEnabled(header && adding);
  DescEdit_->setEnabled(header);
  DueDatePicker_->setEnabled(header && !locked_);
  ChargeDatePicker_->setEnabled(header && !locked_);
  button(headerButtons_, ui::RecordAction::New)->setEnabled(browsing && !suppCode_.isEmpty());
  button(headerButtons_, ui::RecordAction::Edit)->setEnabled(browsing && hasInvoice);
  button(headerButtons_, ui::RecordAction::Delete)->setEnabled(browsing && hasInvoice);
  button(headerButtons_, ui::RecordAction::Save)->setEnabled(headerValid());
  button(headerButtons_, ui::RecordAction::Cancel)->setEnabled(header);

  // The line area: hidden without an invoice and while one is added, idle while one is edited.
  const bool lineArea = hasInvoice && !(header && adding);
  for (QWidget* w : std::initializer_list<QWidget*>{LinePanel_, DBGrid1_, DBNavigator3_})
    w->setVisible(lineArea);
  for (ui::RecordAction a : {ui::RecordAction::New, ui::RecordAction::Edit, ui::RecordAction::Save,
                             ui::RecordAction::Cancel, ui::RecordAction::Delete})
    button(lineButtons_, a)->setVisible(lineArea);
  LinePanel_->setEnabled(!header);
  button(lineButtons_, ui::RecordAction::New)->setEnabled(browsing && hasInvoice);
  button(lineButtons_, ui::RecordAction::Edit)->setEnabled(browsing && hasLines);
  button(lineButtons_, ui::RecordAction::Delete)->setEnabled(browsing && hasLines);
  button(lineButtons_, ui::RecordAction::Save)->setEnabled(line && acctValid_);
  button(lineButtons_, ui::RecordAction::Cancel)->setEnabled(line);
  for (QWidget* w : std::initializer_list<QWidget*>{AcctEdit_, NarrativeEdit_, AmountEdit_,
                                                    TaxEdit_, UnitsEdit_})
    w->setEnabled(line);
  AcctSpeedButton_->setEnabled(browsing || line);
  // 'Add tax' only where the whole amount is the business's.
  const bool addTax = line && account_.found && account_.businessShare() == 100;
  AddTaxCheckBox_->setVisible(addTax);
  AddTaxCheckBox_->setEnabled(addTax);
  TaxLabel_->setVisible(account_.gstApplies);
  TaxEdit_->setVisible(account_.gstApplies);
  DBGrid1_->setEnabled(browsing);
  DBNavigator3_->setEnabled(browsing);
  CrDrBitBtn_->setEnabled(browsing && hasLines);
  CrDrBitBtn_->setVisible(lineArea);
  ListNotesBitBtn_->setEnabled(browsing);
  PrintBitBtn_->setEnabled(browsing);
  // The window's cancel button moves to whichever column is at work; outside a line entry it is
  // the invoice's.
  setCancelButton(button(line ? lineButtons_ : headerButtons_, ui::RecordAction::Cancel));
}

// --- look-ups and the windows opened from here --------------------------------------------------

void TSuppChargesForm::searchSupplierClicked() {
  const QString code = SuppSearchEdit_->text().trimmed();
  // Compares the whole code, so part of one is not found; the supplier on screen then stays.
  if (locateRow(SuppliersQu_, suppSource_, CBSupp::SUPPCODE, code)) {
    SuppResultLabel_->clear();
    showSupplier();
  } else {
    SuppResultLabel_->setText(QStringLiteral("Not found!"));
  }
}

void TSuppChargesForm::viewSelectClicked() {
  TSupplierViewForm picker(this);
  picker.iCoyNo = iCoyCode;
  picker.BitBtn3->setVisible(true);
  picker.setWindowTitle(QStringLiteral("View/select Suppliers for : ") + busName_);
  if (ui::showModal(picker) != QDialog::Accepted || picker.sSelCode.isEmpty()) return;
  // The picker may have added the supplier chosen.
  SuppliersQu_.refresh();
  suppSource_->reload();
  if (locateRow(SuppliersQu_, suppSource_, CBSupp::SUPPCOY, supplierKey(iCoyCode, picker.sSelCode)))
    showSupplier();
}

void TSuppChargesForm::searchInvoiceClicked() {
  const QString number = InvSearchEdit_->text().trimmed();
  if (locateRow(InvoicesQu_, invSource_, Creditors::INVOICENO, number)) {
    InvResultLabel_->clear();
    headerButtons_->showRecord();
  } else {
    InvResultLabel_->setText(QStringLiteral("Cannot find this invoice!"));
  }
}

void TSuppChargesForm::invoicePickerClicked() {
  TSupplierChargesForm picker(this);
  picker.iCoyCode = iCoyCode;
  picker.sSuppCoy = suppCoy_;
  // During an entry the list is for looking alone, so its choice is hidden and the result is
  // ignored below.
  picker.BitBtn1->setVisible(editState().browsing());
  if (ui::showModal(picker) != QDialog::Accepted || picker.sInvSupCoy.isEmpty() ||
      !editState().browsing())
    return;
  // The picker moves through the suppliers too: its invoice may be another supplier's.
  if (picker.sSuppCode.trimmed() != suppCode_ &&
      locateRow(SuppliersQu_, suppSource_, CBSupp::SUPPCODE, picker.sSuppCode.trimmed()))
    showSupplier();
  // Comes after the change of supplier, since InvoicesQu_ holds the invoices of one supplier at a
  // time.
  if (locateRow(InvoicesQu_, invSource_, Creditors::INVSUPCOY, picker.sInvSupCoy.trimmed()))
    headerButtons_->showRecord();
}

void TSuppChargesForm::accountPickerClicked() {
  cashbook::TAcctsListForm list(this);
  list.iCoyCode = iCoyCode;
  list.sTranType = QStringLiteral("EXP");
  const bool choosing = part_ == Part::kLine;
  list.BitBtn1->setEnabled(choosing);
  // Setting the text runs checkAccount as if it had been typed, which brings the narrative and the
  // tax with it.
  if (ui::showModal(list) == QDialog::Accepted && choosing) AcctEdit_->setText(list.CodeHolder);
}

void TSuppChargesForm::notesClicked() {
  if (!header_) return;
  data::Query supplier(conn_);
  supplier.setSql({QStringLiteral("SELECT SUPTRNO FROM CBSUPP WHERE SUPPCOY = :sSuppCoy")});
  supplier.setString(QStringLiteral("sSuppCoy"), suppCoy_);
  supplier.open();
  TSuppCrDrForm entry(this);
  entry.iCoyCode = iCoyCode;
  entry.sSuppCoy = suppCoy_;
  entry.sSupTrNo = supplier.isEmpty() ? QString() : supplier.asString(CBSupp::SUPTRNO).trimmed();
  entry.sLinkCode = lineLink_;
  entry.sAcctCode = AcctEdit_->text().trimmed();
  entry.dSuppCharge = header_->amount;
  entry.sInvSupCoy = header_->invSupCoy;
  entry.setWindowTitle(QStringLiteral("Enter credit/debit note from : ") + suppName_);
  // The dialog stores the note with the invoice's total; the total is read back, not added.
  if (ui::showModal(entry) == QDialog::Accepted) refreshHeader();
}

void TSuppChargesForm::listNotesClicked() {
  TCrDrNotesListForm list(this);
  list.iCoyCode = iCoyCode;
  ui::showModal(list);
}

// An open entry has to be saved or cancelled first; the beep is the sole sign given.
bool TSuppChargesForm::canClose() {
  if (editState().browsing()) return true;
  ui::beep();
  return false;
}

// The controls let go before the queries close, and the queries close before the connection.
// Without a source on the grid, the next showing sets the columns up again in openLines.
void TSuppChargesForm::onClose() {
  DBNavigator1_->setSource(nullptr);
  DBNavigator2_->setSource(nullptr);
  DBNavigator3_->setSource(nullptr);
  DBGrid1_->setSource(nullptr);
  SuppliersQu_.close();
  InvoicesQu_.close();
  LinesQu_.close();
  conn_.disconnect();
}

}  // namespace suppliers
