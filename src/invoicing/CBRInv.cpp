/*
 * Lists one company's active recurring invoices that are due by today and makes the next invoice
 * from the selected one. onActivate opens the connection and runQuery fills the list; moving to
 * another row looks up that row's client, which decides whether Run may be pressed. A run hands
 * the current row's record number to runRecurringInvoice. After a success the invoice is printed
 * and the list read again, while a failure goes to tellFailure. The grid, the navigator and the
 * run all work from the current row of RecInvQu_, so the widgets are detached before that query
 * goes away.
 */
#include "invoicing/CBRInv.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "data/company.h"
#include "data/error.h"
#include "data/tables/CBInvRecTr.h"
#include "data/tables/Clients.h"
#include "data/template_folder.h"
#include "invoicing/CBRecInvSetup.h"
#include "invoicing/RecurInvoiceRules.h"
#include "layouts/CliInvFm.h"
#include "layouts/CliInvRAFm.h"
#include "report/preview.h"
#include "report/print_layout.h"
#include "ui/banded_grid.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace invoicing {

namespace CBInvRecTr = data::tables::CBInvRecTr;
namespace Clients = data::tables::Clients;

namespace {
const QString kNotCreated = QStringLiteral("Could not create new invoice.");
}  // namespace

TRecInvoiceForm::TRecInvoiceForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// The grid and navigator are child widgets, deleted by the base class only after the members
// RecInvQu_ and conn_ are gone. Detaching them here keeps them from holding on to a source whose
// query no longer exists.
TRecInvoiceForm::~TRecInvoiceForm() {
  RecInvDBGrid_->setSource(nullptr);
  RecInvNavigator_->setSource(nullptr);
}

void TRecInvoiceForm::buildLayout() {
  setGeometryRecord(QStringLiteral("RecInvoiceForm"));
  setWindowTitle(QStringLiteral("Run recurring Invoices"));
  resize(700, 470);

  auto* heading =
      ui::makeLabel(this, QStringLiteral("The following recurring invoices are ready to run. "),
                    {12, 8, 460, 22}, "HeadingLabel");
  heading->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
  ClientLabel_ = ui::makeLabel(this, QString(), {12, 32, 460, 22}, "ClientLabel");
  RecInvDBGrid_ = new ui::BandedGrid(this);
  RecInvDBGrid_->setObjectName(QStringLiteral("RecInvDBGrid"));
  RecInvDBGrid_->setGeometry(12, 58, 676, 250);
  RecInvDBGrid_->setRowSelect(true);
  RecInvNavigator_ = new ui::Navigator(this);
  RecInvNavigator_->setObjectName(QStringLiteral("RecInvNavigator"));
  RecInvNavigator_->setGeometry(12, 314, 120, 26);

  auto* print =
      ui::makeGroup(this, "PrintGroup", QStringLiteral("  Print controls  "), {300, 318, 388, 84});
  NotesCheckBox_ =
      ui::makeCheckBox(print, "NotesCheckBox", QStringLiteral("Include notes "), {10, 22, 190, 22});
  LetterheadCheckBox_ = ui::makeCheckBox(
      print, "LetterheadCheckBox", QStringLiteral("Use preprinted  letterhead"), {10, 50, 200, 22});
  PaySlipCheckBox_ = ui::makeCheckBox(print, "PaySlipCheckBox",
                                      QStringLiteral("Include payment slip"), {214, 22, 168, 22});
  PreviewCheckBox_ = ui::makeCheckBox(print, "PreviewCheckBox", QStringLiteral("Preview invoice"),
                                      {214, 50, 168, 22});

  RunBitBtn_ =
      ui::makeButton(this, "RunBitBtn", QStringLiteral("Run selected"), {12, 420, 110, 30});
  SetupBitBtn_ = ui::makeButton(this, "SetupBitBtn", QStringLiteral("Set up new invoice"),
                                {134, 420, 140, 30});
  ExitBitBtn_ = ui::makeButton(this, "ExitBitBtn", QStringLiteral("Exit"), {592, 420, 96, 30});
  setExitButton(ExitBitBtn_);

  ui::onClicked(RunBitBtn_, this, [this] { runClicked(); });
  ui::onClicked(SetupBitBtn_, this, [this] { setupClicked(); });
  ui::onClicked(ExitBitBtn_, this, [this] { reject(); });
  source_ = new ui::QuerySource(RecInvQu_, this);
  connect(source_, &ui::GridSource::currentRowChanged, this,
          [this] { ui::guard(this, [this] { checkClient(); }); });
  ui::installFocusHighlight(*this);
}

void TRecInvoiceForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  // A folder made by another program may lack the schedules' table; it starts empty here.
  data::createTableIfMissing(conn_.folder(), CBInvRecTr::kTable);
  // toInt ignores nothing but outer blanks here: " 12 " gives 12, while text that is not a number
  // gives 0, and the list is then read for company 0.
  coy_ = sCoyCode.trimmed().toInt();
  const auto company = data::readCompany(conn_, coy_);
  setWindowTitle(QStringLiteral("Recurring invoices processing for :  ") +
                 (company ? company->busName : QString()));
  // checkClient leaves the button alone when the list is empty, so it has to start enabled. A
  // press on an empty list then gets the refusal in runClicked.
  RunBitBtn_->setEnabled(true);
  runQuery();
  RecInvDBGrid_->setSource(
      source_, {{CBInvRecTr::WHO, QStringLiteral("Client Code"), {}, 100, {}},
                {CBInvRecTr::DESCR, QStringLiteral("Description"), {}, 280, {}},
                {CBInvRecTr::AMOUNT, QStringLiteral("Amount"), QStringLiteral("0.00"), 90, {}},
                {CBInvRecTr::NEXTRUN, QStringLiteral("Next run date"), {}, 100, {}},
                {CBInvRecTr::LASTINVNO, QStringLiteral("Last invoice"), {}, 90, {}}});
  RecInvNavigator_->setSource(source_);
}

// Reads the list afresh, keeping rows whose next run date is today or earlier. A row dated 5 March
// that was not run that day is therefore still listed on 8 March. source_ is reloaded after the
// query opens and before a row is chosen, so that the row number refers to the new result.
void TRecInvoiceForm::runQuery() {
  RecInvQu_.close();
  RecInvQu_.setLive(true);
  RecInvQu_.setSql(
      {QStringLiteral("select * from CBInvRecTr"), QStringLiteral("where COYNO = :iCoyCode"),
       QStringLiteral("and NEXTRUN <= :dRunDate"), QStringLiteral("and TRACTIVE =:iTractive")});
  RecInvQu_.setInteger(QStringLiteral("iCoyCode"), coy_);
  RecInvQu_.setDate(QStringLiteral("dRunDate"), QDate::currentDate());
  RecInvQu_.setInteger(QStringLiteral("iTractive"), 1);
  RecInvQu_.open();
  source_->reload();
  if (RecInvQu_.isEmpty()) {
    ClientLabel_->clear();
    return;
  }
  source_->setCurrentRow(0);
  // Called directly, so the first row's client is checked without depending on a row change
  // signal.
  checkClient();
}

// Looks up the client by the row's CLIENTCOY, not by the WHO code shown in the grid. A row whose
// client is missing cannot be run.
void TRecInvoiceForm::checkClient() {
  if (RecInvQu_.isEmpty()) return;
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT FULLNAME FROM CLIENTS"),
            QStringLiteral("WHERE CLIENTCOY =:sClientCoy")});
  q.setString(QStringLiteral("sClientCoy"), RecInvQu_.asString(CBInvRecTr::CLIENTCOY).trimmed());
  q.open();
  const bool found = !q.isEmpty();
  ClientLabel_->setText(found ? QStringLiteral("Recurring invoice for:  ") +
                                    q.asString(Clients::FULLNAME).trimmed()
                              : QStringLiteral("Cannot find the client for this invoice."));
  // Exit is disabled for the length of a run, so testing it here keeps a row change during the run
  // from enabling Run again.
  RunBitBtn_->setEnabled(found && ExitBitBtn_->isEnabled());
}

// Both buttons are disabled first, so that a second press or an exit cannot come in while the
// invoice is being made or previewed. bTranRun then records the outcome and chooses between
// printing and tellFailure.
void TRecInvoiceForm::runClicked() {
  if (RecInvQu_.isEmpty()) {
    ui::refuse(this, QStringLiteral("No invoices due today."));
    return;
  }
  RunBitBtn_->setEnabled(false);
  ExitBitBtn_->setEnabled(false);
  RecurRunResult r;
  try {
    r = runRecurringInvoice(conn_, coy_, RecInvQu_.recno(), QDate::currentDate());
  } catch (const data::Error&) {
    // Nothing of the invoice was written.
    r.failed = RecurRunStep::kNoCompany;
  }
  bTranRun = r.failed == RecurRunStep::kNone;
  if (bTranRun) {
    // The invoice is stored whatever becomes of its printout.
    ui::guard(this, [&] { printInvoice(r.invoiceNo, r.cliCode); });
  } else {
    tellFailure(r);
  }
  // Exit must be enabled before runQuery or checkClient is called, because checkClient enables Run
  // only when Exit is enabled. After a success that empties the list, Run stays disabled.
  ExitBitBtn_->setEnabled(true);
  if (bTranRun) {
    runQuery();
  } else {
    // Enabled first because checkClient changes nothing on an empty list; with a row present it
    // disables the button again if the client is missing.
    RunBitBtn_->setEnabled(true);
    checkClient();
  }
  // Disabling the button moved the focus on; the next run is the likely next press.
  if (RunBitBtn_->isEnabled()) RunBitBtn_->setFocus();
}

// Cases that return have said all there is to say; cases that break also get the general
// kNotCreated message. A row that is no longer due means the list is out of date, so it is read
// again.
void TRecInvoiceForm::tellFailure(const RecurRunResult& r) {
  switch (r.failed) {
    case RecurRunStep::kNone:
      return;
    case RecurRunStep::kNotDue:
      ui::refuse(this, QStringLiteral("This recurring invoice is no longer due."));
      runQuery();
      return;
    case RecurRunStep::kNoSchedule:
      ui::refuse(this, QStringLiteral("Recurring invoice \"%1\" (last invoice %2) has no complete "
                                      "schedule.  Set its schedule before running it.")
                           .arg(r.descr, r.templateNo));
      return;
    case RecurRunStep::kNoLines:
      ui::refuse(this, QStringLiteral("Could not find the last invoice.  You need to set this "
                                      "invoice up again."));
      // A missing template shows three messages in turn: this one, the one about the details, and
      // the general one at the end.
      [[fallthrough]];
    case RecurRunStep::kLines:
      ui::refuse(this, QStringLiteral("Could not create new invoice details. Make sure  ") +
                           r.templateNo + QStringLiteral(" has details."));
      break;
    case RecurRunStep::kDebtor:
      ui::refuse(this, QStringLiteral("Could not find the new invoice.  Something went wrong. "
                                      "Contact Tarvex Systems."));
      break;
    case RecurRunStep::kNoCompany:
    case RecurRunStep::kHeader:
    case RecurRunStep::kSchedule:
      break;
  }
  ui::refuse(this, kNotCreated);
}

// Picks the layout with or without a payment slip, then fills in which invoice to print and the
// choices from the check boxes. These are set before the layout is handed over for preview or
// printing.
void TRecInvoiceForm::printInvoice(const QString& invoiceNo, const QString& cliCode) {
  std::unique_ptr<layouts::InvoiceLayout> invoice;
  if (PaySlipCheckBox_->isChecked())
    invoice = std::make_unique<layouts::TClientRAInvoice>(this);
  else
    invoice = std::make_unique<layouts::TClientInvoice>(this);
  invoice->iCoyCode = coy_;
  invoice->sInvoiceNo = invoiceNo;
  invoice->sCliCode = cliCode;
  invoice->bUseContact = false;
  invoice->bIncPhNo = false;
  invoice->bIncNotes = NotesCheckBox_->isChecked();
  invoice->bLetterhead = LetterheadCheckBox_->isChecked();
  // The preview takes ownership of the layout. Printing only borrows it, and the layout is freed
  // when this method returns.
  if (PreviewCheckBox_->isChecked())
    report::showPreview(std::move(invoice), this);
  else
    report::printLayout(this, *invoice);
}

void TRecInvoiceForm::setupClicked() {
  {
    // The inner block destroys the set-up window before the list is read again, so rows added,
    // changed or deleted there are picked up by runQuery.
    TCBRecInvoiceForm setup(this);
    setup.iCoyCode = coy_;
    ui::showModal(setup);
  }
  runQuery();
}

// The widgets let go of the source before the query closes, and the query closes before its
// connection does.
void TRecInvoiceForm::onClose() {
  RecInvDBGrid_->setSource(nullptr);
  RecInvNavigator_->setSource(nullptr);
  RecInvQu_.close();
  source_->reload();
  conn_.disconnect();
}

}  // namespace invoicing
