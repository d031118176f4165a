/*
 * Lets the user pick a period and options for a company's transaction reports, then builds the
 * chosen report object and prints or previews it. Activation fills in the defaults, and box and
 * text signals keep the visible fields and the looked-up ledger code in step. When a run starts,
 * the boxes are read in a fixed order of precedence, and the report gets the period and options
 * before it is handed on. The dialog's own connection serves the company name and the code lookup,
 * while the report reads its data through a separate one.
 */
#include "reports/CBTranDia.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "cashbook/AcctLst.h"
#include "common/link_key.h"
#include "data/company.h"
#include "data/error.h"
#include "data/query.h"
#include "data/tables/CBAccDet.h"
#include "report/preview.h"
#include "report/print_layout.h"
#include "reports/AJAudRpt.h"
#include "reports/CBTranRpt.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/platform.h"

namespace reports {

namespace CBAccDet = data::tables::CBAccDet;

TAllJournalEntries::TAllJournalEntries(QWidget* owner) : TAllJournalEntries(owner, false) {}

// taxAdj_ has to be set before buildLayout runs, because the geometry record and some captions
// depend on it. The tax-adjustment twin differs from the plain dialog by this flag alone.
TAllJournalEntries::TAllJournalEntries(QWidget* owner, bool taxAdjustments)
    : ui::Window(owner), taxAdj_(taxAdjustments) {
  buildLayout();
}

TAllJournalEntries::~TAllJournalEntries() = default;

void TAllJournalEntries::buildLayout() {
  // Separate record names keep the two variants' window geometry apart.
  setGeometryRecord(taxAdj_ ? QStringLiteral("TaxAdjJournalEntries")
                            : QStringLiteral("AllJournalEntries"));
  resize(600, 220);
  CheckBox2_ =
      ui::makeCheckBox(this, "CheckBox2", QStringLiteral("Display Details"), {16, 12, 130, 22});
  CheckBox4_ =
      ui::makeCheckBox(this, "CheckBox4", QStringLiteral("Exclude sales tax."), {150, 12, 140, 22});
  CheckBox3_ =
      ui::makeCheckBox(this, "CheckBox3", QStringLiteral("Audit report"), {294, 12, 120, 22});
  CheckBox5_ = ui::makeCheckBox(this, "CheckBox5", QStringLiteral("Cash only - nonbank"),
                                {418, 12, 170, 22});
  FromChkBox_ =
      ui::makeCheckBox(this, "FromChkBox", QStringLiteral("Enter 'From' &date"), {16, 48, 180, 22});
  FromLabel_ = ui::makeLabel(this, QStringLiteral("&From"), {16, 80, 40, 22}, "FromLabel");
  FromDatePicker_ = new ui::DatePicker(this);
  FromDatePicker_->setObjectName(QStringLiteral("FromDatePicker"));
  FromDatePicker_->setGeometry(56, 80, 110, 22);
  // The buddy link makes the label's Alt+F shortcut move the focus to the picker, since a label
  // cannot take it itself.
  FromLabel_->setBuddy(FromDatePicker_);
  QLabel* toLabel = ui::makeLabel(this, QStringLiteral("&To"), {16, 112, 40, 22}, "ToLabel");
  ToDatePicker_ = new ui::DatePicker(this);
  ToDatePicker_->setObjectName(QStringLiteral("ToDatePicker"));
  ToDatePicker_->setGeometry(56, 112, 110, 22);
  toLabel->setBuddy(ToDatePicker_);

  // The tax-adjustment variant has no ampersands in this caption and the next label's, so Alt+S
  // and Alt+L work in the plain dialog only.
  TranCodeChkBox_ = ui::makeCheckBox(
      this, "TranCodeChkBox",
      taxAdj_ ? QStringLiteral("Selected Ledger Code") : QStringLiteral("&Selected Ledger Code"),
      {220, 48, 180, 22});
  TranCodeLabel_ =
      ui::makeLabel(this, taxAdj_ ? QStringLiteral("Ledger Code") : QStringLiteral("&Ledger Code"),
                    {220, 80, 90, 22}, "TranCodeLabel");
  TranCodeEdit_ = ui::makeEdit(this, "TranCodeEdit", {310, 80, 110, 22}, 11);
  TranCodeLabel_->setBuddy(TranCodeEdit_);
  ListBtn_ = ui::makeLookupButton(this, "ListBtn", {424, 80, 24, 22});
  ListBtn_->setToolTip(QStringLiteral("List/select cash journal codes"));
  TranDesc_ = ui::makeLabel(this, QString(), {310, 106, 280, 22}, "TranDesc");

  PrintBtn_ = ui::makeButton(this, "PrintBtn", QStringLiteral("Print"), {16, 176, 96, 30});
  PreviewBtn_ = ui::makeButton(this, "PreviewBtn", QStringLiteral("Preview"), {120, 176, 96, 30});
  ExitBtn_ = ui::makeButton(this, "ExitBtn", QStringLiteral("E&xit"), {488, 176, 96, 30});
  setExitButton(ExitBtn_);
  setCancelButton(ExitBtn_);
  ui::chainTabOrder({CheckBox2_, CheckBox4_, CheckBox3_, FromChkBox_, FromDatePicker_,
                     ToDatePicker_, TranCodeChkBox_, TranCodeEdit_, CheckBox5_, PrintBtn_, ExitBtn_,
                     PreviewBtn_});

  ui::on(FromChkBox_, &QCheckBox::toggled, this, [this] { fromTicked(); });
  // Both this box and "Audit report" lead to codeFieldsShown, since the code fields' visibility
  // depends on the two together.
  ui::on(TranCodeChkBox_, &QCheckBox::toggled, this, [this] { codeFieldsShown(); });
  ui::on(CheckBox3_, &QCheckBox::toggled, this, [this] { codeFieldsShown(); });
  ui::on(TranCodeEdit_, &QLineEdit::textChanged, this, [this] { findTranCode(); });
  ui::onClicked(ListBtn_, this, [this] { pickCode(); });
  ui::onClicked(PrintBtn_, this, [this] { run(true); });
  ui::onClicked(PreviewBtn_, this, [this] { run(false); });
  ui::onClicked(ExitBtn_, this, [this] { reject(); });
  ui::installFocusHighlight(*this);
}

void TAllJournalEntries::onActivate() {
  conn_.setHideDeleted(true);
  // onClose drops the connection, so a window shown again has to reconnect here before it reads
  // the company.
  if (!conn_.isConnected()) conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  setWindowTitle((taxAdj_ ? QStringLiteral("Transaction reports (tax adjustments) for : ")
                          : QStringLiteral("Transaction reports for : ")) +
                 (company ? company->busName.trimmed() : QString()));
  ToDatePicker_->setDate(QDate::currentDate());
  // toggled fires only on a change of state. On a first showing the box is already clear and no
  // signal comes, so fromTicked is called directly to hide the date field. The call to
  // codeFieldsShown below is there for the same reason.
  FromChkBox_->setChecked(false);
  fromTicked();
  CheckBox2_->setChecked(true);
  CheckBox3_->setChecked(false);
  TranCodeChkBox_->setChecked(false);
  TranCodeChkBox_->setVisible(true);
  TranCodeChkBox_->setEnabled(true);
  codeFieldsShown();
}

void TAllJournalEntries::fromTicked() {
  const bool on = FromChkBox_->isChecked();
  FromLabel_->setVisible(on);
  FromDatePicker_->setVisible(on);
  FromDatePicker_->setEnabled(on);
  // Each tick starts again at 30 days before today, replacing a date picked earlier: ticked on 31
  // March, it offers 1 March.
  if (on) FromDatePicker_->setDate(QDate::currentDate().addDays(-30));
}

void TAllJournalEntries::codeFieldsShown() {
  const bool audit = CheckBox3_->isChecked();
  TranCodeChkBox_->setVisible(!audit);
  // An audit listing covers no single account, so it hides the code fields whatever the code box
  // says. That box keeps its tick, and clearing "Audit report" brings the fields back.
  const bool on = TranCodeChkBox_->isChecked() && !audit;
  // The casts give the braced list one element type, without which the loop would not compile.
  for (QWidget* w : {static_cast<QWidget*>(TranCodeLabel_), static_cast<QWidget*>(TranCodeEdit_),
                     static_cast<QWidget*>(ListBtn_), static_cast<QWidget*>(TranDesc_)}) {
    w->setVisible(on);
    w->setEnabled(on);
  }
}

// Runs on every change of the text, so typing 1200 looks up 1, 12, 120 and then 1200, and the last
// lookup decides. sAcctCode is meaningful only while bValidTranCode is true.
void TAllJournalEntries::findTranCode() {
  const QString code = TranCodeEdit_->text().trimmed();
  if (code.isEmpty()) return;
  // Cleared before the query, so a lookup that fails or finds nothing leaves no earlier code
  // marked as valid.
  bValidTranCode = false;
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT ACCTCODE, DESCR FROM CBACCDET"),
            QStringLiteral("WHERE COYCODE =:sCoyCode"),
            QStringLiteral("AND ACCTCODE =:sAcctCode")});
  q.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  q.setString(QStringLiteral("sAcctCode"), code);
  q.open();
  for (q.first(); !q.eof(); q.next()) {
    if (q.asString(CBAccDet::ACCTCODE).trimmed() != code) continue;  // exactly, case and all
    TranDesc_->setText(q.asString(CBAccDet::DESCR).trimmed());
    sAcctCode = code;
    bValidTranCode = true;
    return;
  }
  TranDesc_->setText(QStringLiteral("Cannot find this transaction code"));
}

void TAllJournalEntries::pickCode() {
  cashbook::TAcctsListForm picker(this);
  picker.sTranType = QStringLiteral("BOTH");
  picker.iCoyCode = iCoyCode;
  // Setting the text fires textChanged, so a picked code goes through findTranCode just like a
  // typed one, and nothing else needs updating here.
  if (ui::showModal(picker) == QDialog::Accepted && picker.bSelected)
    TranCodeEdit_->setText(picker.CodeHolder.trimmed());
}

// Ticking the code box without a valid code does not stop the run: the choice falls through to
// "Display Details" or the summary. The reports are made without a connection argument here, so
// the income and expense ones open their own.
std::unique_ptr<JournalLayout> TAllJournalEntries::chosenReport() {
  std::unique_ptr<JournalLayout> report;
  if (CheckBox3_->isChecked()) {
    if (taxAdj_)
      report = std::make_unique<TTAAllJournalAuditRptForm>();
    else
      report = std::make_unique<TAllJournalAuditRptForm>();
  } else if (CheckBox5_->isChecked()) {
    if (taxAdj_)
      report = std::make_unique<TTACashEntriesOnlyReport>();
    else
      report = std::make_unique<TCashEntriesOnlyReport>();
  } else if (TranCodeChkBox_->isChecked() && bValidTranCode) {
    // Held by its own type until sAcctCode is set, as the field is reached through TAuditReport;
    // the move below then passes it on as a JournalLayout.
    std::unique_ptr<TAuditReport> selected;
    if (taxAdj_)
      selected = std::make_unique<TTASelAcctTranRptForm>();
    else
      selected = std::make_unique<TSelAcctTranRptForm>();
    // The code the lookup found, not the text as typed around it.
    selected->sAcctCode = sAcctCode;
    report = std::move(selected);
  } else if (CheckBox2_->isChecked()) {
    if (taxAdj_)
      report = std::make_unique<TTAAllJournalEntriesReport>();
    else
      report = std::make_unique<TAllJournalEntriesReport>();
  } else if (taxAdj_) {
    // The summary shows the business column in both variants, so this twin has the same layout as
    // the plain summary.
    report = std::make_unique<TTASummaryJournalEntriesReport>();
  } else {
    report = std::make_unique<TSummaryJournalEntriesReport>();
  }
  // These fields must be filled before printing or previewing, because the layout reads them when
  // the report starts.
  report->iCoyCode = iCoyCode;
  report->bFromDate = FromChkBox_->isChecked();
  // Copied even when the box is clear; JournalLayout::period ignores it unless bFromDate is set.
  report->dFromDate = FromDatePicker_->date();
  report->dToDate = ToDatePicker_->date();
  report->bExcludeTax = CheckBox4_->isChecked();
  return report;
}

namespace {
QString unreadable(const data::Error& e) {
  return QStringLiteral("The table %1 cannot be read.").arg(e.object());
}
}  // namespace

// Printing closes the dialog only when printLayout reports success; a false result or an
// unreadable table leaves it open with its settings.
void TAllJournalEntries::run(bool print) {
  std::unique_ptr<JournalLayout> report = chosenReport();
  if (print) {
    bool printed = false;
    try {
      printed = report::printLayout(this, *report);
    } catch (const data::Error& e) {
      ui::error(this, unreadable(e));
      return;
    }
    if (printed) accept();
    return;
  }
  // The report reads through a connection of its own, so the preview shows page one while the
  // rest is still to come; a table that cannot be read fails the first page, before it shows.
  report::PreviewWindow* p = nullptr;
  try {
    // Ownership of the report passes to the preview here, so report must not be used after this
    // line.
    p = new report::PreviewWindow(std::move(report), this);
  } catch (const data::Error& e) {
    ui::error(this, unreadable(e));
    return;
  }
  // The preview outlives this function and p is not kept, so the window has to delete itself when
  // closed.
  p->setAttribute(Qt::WA_DeleteOnClose);
  p->setModal(false);
  // Closing the preview brings the dialog back to its defaults.
  connect(p, &QDialog::finished, this, [this] {
    // The preview is modeless, so the dialog may already be closed when it finishes; a hidden
    // dialog must not be reactivated. If the dialog has been destroyed, Qt has dropped this
    // connection, as the dialog is its context object.
    if (isShowing()) ui::guard(this, [this] { ui::reactivate(*this); });
  });
  ui::showModeless(*p);
}

void TAllJournalEntries::onClose() { conn_.disconnect(); }

}  // namespace reports
