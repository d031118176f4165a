/*
 * Loads a company's clients into an in-memory row source, then rebuilds the project and invoice
 * sources whenever another client becomes current. Row changes drive the display: a client row
 * leads to showClient, an invoice row to showInvoiceProject and a project row to showProject. A
 * typed code and a picked one both go through searchClicked, which moves the client row, so they
 * end in showClient as well. The connection opened on activation stays open until closing, because
 * showing a client runs new queries. Only selectClicked puts values in the result fields and
 * accepts the window.
 */
#include "banking/CBClRecp.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <vector>

#include "clients/ClientList.h"
#include "common/link_key.h"
#include "data/query.h"
#include "data/tables/CBInvoice.h"
#include "data/tables/Clients.h"
#include "data/tables/Debtors.h"
#include "data/tables/cliJobs.h"
#include "ui/banded_grid.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/grid_source.h"
#include "ui/guard.h"
#include "ui/navigator.h"

namespace banking {

namespace CBInvoice = data::tables::CBInvoice;
namespace Clients = data::tables::Clients;
namespace Debtors = data::tables::Debtors;
namespace cliJobs = data::tables::cliJobs;

namespace {

// Keys of the two invoice columns worked out in showClient rather than read from a table field.
// kProject holds a job number, or the text "None" that showInvoiceProject and selectClicked test
// for, so that word must stay the same in all three.
const QString kProject = QStringLiteral("PROJECT");
const QString kTotalDue = QStringLiteral("TOTALDUE");

}  // namespace

TClientReceiptsForm::TClientReceiptsForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// Views and sources are all owned through the form, and Qt deletes them after this body has run.
// Detaching first means no view is left holding a source that has already gone.
TClientReceiptsForm::~TClientReceiptsForm() {
  DBGrid1_->setSource(nullptr);
  for (ui::Navigator* n : {ClientNavigator_, ProjectNavigator_, InvNavigator_})
    n->setSource(nullptr);
}

// Creates the widgets, then the sources, and connects the signals last. No data is read here,
// since the connection is opened in onActivate.
void TClientReceiptsForm::buildLayout() {
  setWindowTitle(QStringLiteral("Client Invoices"));
  setGeometryRecord(QStringLiteral("ClientReceiptsForm"));
  setBorderIcons(0);
  resize(760, 440);

  ui::makeLabel(this, QStringLiteral("Client Code"), {10, 12, 80, 22});
  ClientCodeEdit_ = ui::makeEdit(this, "ClientCodeEdit", {92, 12, 110, 24}, 11);
  auto* listBtn = ui::makeLookupButton(this, "ClientListBtn", {206, 12, 26, 24});
  listBtn->setToolTip(QStringLiteral("List/select client records"));
  auto* searchBtn = ui::makeButton(this, "SearchBtn", QStringLiteral("Search"), {238, 10, 70, 28});
  searchBtn->setToolTip(QStringLiteral("Search for client"));
  NameLabel_ = ui::makeLabel(this, QString(), {316, 12, 300, 22}, "NameLabel");
  ClientNavigator_ = new ui::Navigator(this);
  ClientNavigator_->setObjectName(QStringLiteral("ClientNavigator"));
  ClientNavigator_->setGeometry(630, 12, 120, 26);

  ProjectGroup_ =
      ui::makeGroup(this, "ProjectGroup", QStringLiteral("  Client projects  "), {10, 46, 740, 56});
  ui::makeLabel(ProjectGroup_, QStringLiteral("Code :"), {10, 22, 50, 22});
  JobCodeLabel_ = ui::makeLabel(ProjectGroup_, QString(), {62, 22, 120, 22}, "JobCodeLabel");
  JobDescLabel_ =
      ui::makeLabel(ProjectGroup_, QStringLiteral("Descr :"), {190, 22, 400, 22}, "JobDescLabel");
  ProjectNavigator_ = new ui::Navigator(ProjectGroup_);
  ProjectNavigator_->setObjectName(QStringLiteral("ProjectNavigator"));
  ProjectNavigator_->setGeometry(610, 20, 120, 26);

  DBGrid1_ = new ui::BandedGrid(this);
  DBGrid1_->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1_->setGeometry(10, 110, 740, 270);
  DBGrid1_->setRowSelect(true);
  InvNavigator_ = new ui::Navigator(this);
  InvNavigator_->setObjectName(QStringLiteral("InvNavigator"));
  InvNavigator_->setGeometry(10, 392, 120, 26);
  SelectBtn_ = ui::makeButton(this, "SelectBtn", QStringLiteral("Select"), {560, 390, 90, 30});
  auto* exitBtn = ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {660, 390, 90, 30});
  setExitButton(exitBtn);

  clients_ = new ui::MemorySource({Clients::CLICODE, Clients::FULLNAME});
  // CLIJOBNO is not displayed; showClient uses it to match an invoice to its job.
  projects_ = new ui::MemorySource({cliJobs::JOBNO, cliJobs::DESC, cliJobs::CLIJOBNO});
  // The rows built in showClient must give their eight values in exactly this order.
  invoices_ =
      new ui::MemorySource({Debtors::INVOICENO, Debtors::ACCTNO, CBInvoice::DESC, kProject,
                            Debtors::DUEDATE, Debtors::AMOUNT, Debtors::GSTAMOUNT, kTotalDue});
  // The sources are made without a parent, so this is what gives them an owner. The casts give the
  // list one common type to loop over.
  for (QObject* source : {static_cast<QObject*>(clients_), static_cast<QObject*>(projects_),
                          static_cast<QObject*>(invoices_)})
    source->setParent(this);
  ClientNavigator_->setSource(clients_);
  ProjectNavigator_->setSource(projects_);
  InvNavigator_->setSource(invoices_);
  DBGrid1_->setSource(
      invoices_, {{Debtors::INVOICENO, QStringLiteral("Invoice No."), {}, 80, {}},
                  {Debtors::ACCTNO, QStringLiteral("Journal Account"), {}, 100, {}},
                  {CBInvoice::DESC, QStringLiteral("Description"), {}, 160, {}},
                  {kProject, QStringLiteral("Project "), {}, 70, {}},
                  {Debtors::DUEDATE, QStringLiteral("Due Date"), {}, 80, {}},
                  {Debtors::AMOUNT, QStringLiteral("Amount"), QStringLiteral("0.00"), 70, {}},
                  {Debtors::GSTAMOUNT, QStringLiteral("G.S.T."), QStringLiteral("0.00"), 60, {}},
                  {kTotalDue, QStringLiteral("Total Due"), QStringLiteral("0.00"), 70, {}}});

  ui::on(clients_, &ui::GridSource::currentRowChanged, this, [this] {
    const int r = clients_->currentRow();
    if (r >= 0) ClientCodeEdit_->setText(clients_->value(r, Clients::CLICODE).toString());
    showClient();
  });
  ui::on(projects_, &ui::GridSource::currentRowChanged, this,
         [this](int row) { showProject(row); });
  ui::on(invoices_, &ui::GridSource::currentRowChanged, this, [this] { showInvoiceProject(); });
  ui::onClicked(searchBtn, this, [this] { searchClicked(); });
  ui::onClicked(listBtn, this, [this] { listClicked(); });
  ui::onClicked(SelectBtn_, this, [this] { selectClicked(); });
  ui::onClicked(exitBtn, this, [this] { reject(); });
  ui::installFocusHighlight(*this);
}

// The result fields are emptied first, so a showing that ends without a selection leaves nothing
// from an earlier one.
void TClientReceiptsForm::onActivate() {
  sAcctNo.clear();
  sInvoiceNum.clear();
  sClientCode.clear();
  sJobNum.clear();
  conn_.setHideDeleted(true);
  conn_.connect();
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT CLICODE, FULLNAME FROM CLIENTS WHERE COYCODE = :sCoy"),
            QStringLiteral("ORDER BY CLICODE")});
  q.setString(QStringLiteral("sCoy"), common::coyText(iCoyCode));
  q.open();
  std::vector<std::vector<QVariant>> rows;
  // Codes are stored trimmed because searchClicked compares them exactly with the trimmed text of
  // the edit.
  for (; !q.eof(); q.next())
    rows.push_back(
        {q.asString(Clients::CLICODE).trimmed(), q.asString(Clients::FULLNAME).trimmed()});
  clients_->setRows(std::move(rows));
  if (clients_->rowCount() > 0)
    ClientCodeEdit_->setText(clients_->value(0, Clients::CLICODE).toString());
  // Called directly so that an empty client list also gets its message, empty lists and a disabled
  // Select button.
  showClient();
}

void TClientReceiptsForm::onClose() { conn_.disconnect(); }

// Refills everything that depends on the current client. With no current row the queries are not
// opened, and the project and invoice lists are set empty.
void TClientReceiptsForm::showClient() {
  const int r = clients_->currentRow();
  if (r < 0) {
    ClientCodeEdit_->clear();
    NameLabel_->setText(QStringLiteral("No clients set up for this company."));
    shownClient_.clear();
  } else {
    shownClient_ = clients_->value(r, Clients::CLICODE).toString();
    ClientCodeEdit_->setText(shownClient_);
    NameLabel_->setText(clients_->value(r, Clients::FULLNAME).toString());
  }
  const QString clientCoy = common::joinKey({shownClient_, common::coyText(iCoyCode)});

  data::Query jobs(conn_);
  jobs.setSql({QStringLiteral("SELECT JOBNO, DESC, CLIJOBNO FROM CLIJOBS"),
               QStringLiteral("WHERE CLIENTCOY = :sCliCoy ORDER BY RECNO")});
  jobs.setString(QStringLiteral("sCliCoy"), clientCoy);
  std::vector<std::vector<QVariant>> jobRows;
  if (r >= 0) {
    jobs.open();
    for (; !jobs.eof(); jobs.next())
      jobRows.push_back({jobs.asString(cliJobs::JOBNO).trimmed(),
                         jobs.asString(cliJobs::DESC).trimmed(),
                         jobs.asString(cliJobs::CLIJOBNO).trimmed()});
  }
  // Translates an invoice's CLIJOBNO into the job number shown. It has to be filled before jobRows
  // is moved into the source on the next step; if a key occurs twice, the later row wins.
  QHash<QString, QString> jobNoOf;
  for (const auto& j : jobRows) jobNoOf.insert(j[2].toString(), j[0].toString());
  // Projects are set before invoices because showInvoiceProject looks up the highlighted invoice's
  // job in this source.
  projects_->setRows(std::move(jobRows));

  std::vector<std::vector<QVariant>> invRows;
  if (r >= 0) {
    // Invoice descriptions are read once into a map keyed by INVCLICOY, which spares a query for
    // each debtor row.
    QHash<QString, QString> descOf;
    data::Query inv(conn_);
    inv.setSql(
        {QStringLiteral("SELECT INVCLICOY, DESC FROM CBINVOICE WHERE CLIENTCOY = :sCliCoy")});
    inv.setString(QStringLiteral("sCliCoy"), clientCoy);
    inv.open();
    for (; !inv.eof(); inv.next())
      descOf.insert(inv.asString(CBInvoice::INVCLICOY).trimmed(),
                    inv.asString(CBInvoice::DESC).trimmed());
    data::Query debts(conn_);
    debts.setSql({QStringLiteral("SELECT * FROM DEBTORS WHERE CLIENTCOY = :sCliCoy"),
                  QStringLiteral("ORDER BY CLIENTCOY, RECNO")});
    debts.setString(QStringLiteral("sCliCoy"), clientCoy);
    debts.open();
    // Every debtor row of the client is listed, even with nothing left due. For example, AMOUNT
    // 100, AMTPAID 40, TOTCREDIT 10, TOTDEBIT 5 and WROFF 0 give a total due of 55. GSTAMOUNT has
    // its own column and does not enter the sum.
    for (; !debts.eof(); debts.next()) {
      const QString jobNo = debts.asString(Debtors::CLIJOBNO).trimmed();
      // Refunds are money paid back, not a settlement of the invoice.
      const double due = debts.asFloat(Debtors::AMOUNT) - debts.asFloat(Debtors::AMTPAID) -
                         debts.asFloat(Debtors::TOTCREDIT) + debts.asFloat(Debtors::TOTDEBIT) -
                         debts.asFloat(Debtors::WROFF);
      invRows.push_back({QString::number(debts.asInteger(Debtors::INVOICENO)),
                         debts.asString(Debtors::ACCTNO).trimmed(),
                         descOf.value(debts.asString(Debtors::INVCLILNK).trimmed()),
                         jobNo.isEmpty() ? QStringLiteral("None") : jobNoOf.value(jobNo),
                         debts.asDate(Debtors::DUEDATE), debts.asFloat(Debtors::AMOUNT),
                         debts.asFloat(Debtors::GSTAMOUNT), due});
    }
  }
  invoices_->setRows(std::move(invRows));
  SelectBtn_->setEnabled(invoices_->rowCount() > 0);
  showInvoiceProject();
}

// The box shows the highlighted invoice's project; it hides for an invoice without one.
void TClientReceiptsForm::showInvoiceProject() {
  const int r = invoices_->currentRow();
  const QString project = r >= 0 ? invoices_->value(r, kProject).toString() : QString();
  if (r < 0 || project == u"None" || projects_->rowCount() == 0) {
    ProjectGroup_->setVisible(false);
    return;
  }
  for (int p = 0; p < projects_->rowCount(); ++p)
    if (projects_->value(p, cliJobs::JOBNO).toString() == project) {
      // Moves the navigator's row too, so stepping continues from this project. The direct
      // showProject call fills the labels even when the row was already current.
      projects_->setCurrentRow(p);
      showProject(p);
    }
  ProjectGroup_->setVisible(true);
}

void TClientReceiptsForm::showProject(int row) {
  // A negative row means no current project, and the labels are left as they are.
  if (row < 0) return;
  JobCodeLabel_->setText(projects_->value(row, cliJobs::JOBNO).toString());
  JobDescLabel_->setText(projects_->value(row, cliJobs::DESC).toString());
}

// Finds a client by exact, case-sensitive code. An empty edit changes nothing; an unknown code
// only changes the name label, so the previous client's invoices stay listed and shownClient_
// still names their owner.
void TClientReceiptsForm::searchClicked() {
  const QString code = ClientCodeEdit_->text().trimmed();
  if (code.isEmpty()) return;
  for (int r = 0; r < clients_->rowCount(); ++r)
    if (clients_->value(r, Clients::CLICODE).toString() == code) {
      NameLabel_->clear();
      // Setting the row it already has cannot be relied on to signal a change, so the client is
      // shown directly. Otherwise the row change handler does it.
      if (clients_->currentRow() == r)
        showClient();
      else
        clients_->setCurrentRow(r);
      return;
    }
  NameLabel_->setText(QStringLiteral("Not found."));
}

void TClientReceiptsForm::listClicked() {
  clients::TClientListForm picker(this);
  picker.iCoyCode = iCoyCode;
  picker.SelectButton->setVisible(true);
  ui::showModal(picker);
  // Leaving the picker without a choice keeps the current client and the typed text.
  if (!picker.bSelected) return;
  ClientCodeEdit_->setText(picker.CodeHolder.trimmed());
  searchClicked();
}

void TClientReceiptsForm::selectClicked() {
  const int r = invoices_->currentRow();
  if (r < 0) return;
  sAcctNo = invoices_->value(r, Debtors::ACCTNO).toString();
  sInvoiceNum = invoices_->value(r, Debtors::INVOICENO).toString();
  // Taken from shownClient_ and not from the edit, which may hold a code typed but not yet
  // searched for. The client therefore always matches the invoice listed.
  sClientCode = shownClient_;
  const QString project = invoices_->value(r, kProject).toString();
  // The highlighted invoice's own project, not whatever the box was last stepped to.
  sJobNum = project == u"None" ? QString() : project;
  accept();
}

}  // namespace banking
