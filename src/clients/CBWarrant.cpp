/*
 * Keeps one client on screen together with its registrations and invoices, all driven by one text
 * field. The navigator, the name search, the picker and the opening step each put a code into
 * CodeEdit_; its textChanged signal runs codeChanged(), which moves the ClientsQu_ cursor, and
 * showRows() fills both grids from that cursor. following_ is raised while the program itself
 * moves or reloads the list, so that the handler does not write to the field. No query runs until
 * onActivate() has connected and set bTablesOpen.
 */
#include "clients/CBWarrant.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "clients/CBWarMain.h"
#include "clients/CBWarRptD.h"
#include "clients/ClientList.h"
#include "clients/Customer.h"
#include "clients/WarrantyRules.h"
#include "common/link_key.h"
#include "data/company.h"
#include "data/tables/CBInvoice.h"
#include "data/tables/CliContact.h"
#include "data/tables/Clients.h"
#include "ui/banded_grid.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace clients {

namespace CBInvoice = data::tables::CBInvoice;
namespace CliContact = data::tables::CliContact;
namespace Clients = data::tables::Clients;

TWarrantyForm::TWarrantyForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// The queries are members, so they are destroyed before the base class deletes the child widgets.
// Detaching the grids and the navigator first keeps them from reaching queries that are already
// gone.
TWarrantyForm::~TWarrantyForm() {
  WarrGrid_->setSource(nullptr);
  InvoiceGrid_->setSource(nullptr);
  ClientNavigator_->setSource(nullptr);
}

// Runs from the constructor, before the caller can set iCoyCode, so it only creates and connects.
// The sources are bound here to queries that are opened later.
void TWarrantyForm::buildLayout() {
  setGeometryRecord(QStringLiteral("WarrantyForm"));
  resize(760, 560);

  auto* client = ui::makeGroup(this, "ClientGroup", QStringLiteral("  Client  "), {8, 8, 744, 92});
  ui::makeLabel(client, QStringLiteral("Code :"), {12, 24, 44, 22});
  CodeEdit_ = ui::makeEdit(client, "CodeEdit", {60, 24, 130, 22}, Clients::CLICODE.width);
  auto* list = ui::makeLookupButton(client, "ClientListBtn", {194, 24, 26, 22});
  list->setToolTip(QStringLiteral("Display client list"));
  ClientNavigator_ = new ui::Navigator(client);
  ClientNavigator_->setObjectName(QStringLiteral("ClientNavigator"));
  ClientNavigator_->setGeometry(232, 22, 120, 26);
  ui::makeLabel(client, QStringLiteral("Search by name"), {372, 24, 110, 22});
  NameSearchEdit_ = ui::makeEdit(client, "NameSearchEdit", {486, 24, 246, 22},
                                 Clients::FULLNAME.width);
  FullNameLabel_ = ui::makeLabel(client, QString(), {60, 56, 672, 22}, "FullNameLabel");
  QFont bold = FullNameLabel_->font();
  bold.setBold(true);
  FullNameLabel_->setFont(bold);

  auto* regs = ui::makeGroup(this, "RegGroup", QStringLiteral("Registrations"), {8, 108, 744, 200});
  WarrGrid_ = new ui::BandedGrid(regs);
  WarrGrid_->setObjectName(QStringLiteral("WarrGrid"));
  WarrGrid_->setGeometry(8, 20, 728, 172);
  WarrGrid_->setRowSelect(true);
  auto* invs = ui::makeGroup(this, "InvGroup", QStringLiteral("Invoices"), {8, 314, 744, 190});
  InvoiceGrid_ = new ui::BandedGrid(invs);
  InvoiceGrid_->setObjectName(QStringLiteral("InvoiceGrid"));
  InvoiceGrid_->setGeometry(8, 20, 728, 162);
  InvoiceGrid_->setRowSelect(true);

  auto* clients =
      ui::makeButton(this, "ClientsBtn", QStringLiteral("Clients"), {8, 516, 100, 30});
  clients->setToolTip(QStringLiteral("Mange client details"));
  ArrangeBtn_ = ui::makeButton(this, "ArrangeBtn", QStringLiteral("Arrange"), {116, 516, 100, 30});
  ArrangeBtn_->setToolTip(QStringLiteral("Manage warranties and product registrations"));
  auto* report = ui::makeButton(this, "ReportBtn", QStringLiteral("Report"), {224, 516, 100, 30});
  auto* exitBtn = ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {652, 516, 100, 30});
  setExitButton(exitBtn);
  setCancelButton(exitBtn);

  clientSource_ = new ui::QuerySource(ClientsQu_, this);
  contactSource_ = new ui::QuerySource(CliContactQu_, this);
  invoiceSource_ = new ui::QuerySource(CBinvoiceQu_, this);
  WarrGrid_->setSource(
      contactSource_,
      {{CliContact::KEYCODE, QStringLiteral("Serial No."), {}, 110, {}},
       {CliContact::CONDESC, QStringLiteral("Description"), {}, 220, {}},
       {CliContact::OPENDATE, QStringLiteral("Started"), {}, 80, {}},
       {CliContact::CONDATE, QStringLiteral("Finishes"), {}, 80, {}},
       {{},
        QStringLiteral("At"),
        {},
        50,
        [](const ui::GridSource& s, int row) -> QVariant {
          return finishTimeText(s.value(row, CliContact::UNITS).toDouble());
        }},
       {CliContact::PAID, QStringLiteral("Payment"), QStringLiteral("0.00"), 80, {}}});
  InvoiceGrid_->setSource(
      invoiceSource_,
      {{CBInvoice::INVOICENO, QStringLiteral("Invoice"), {}, 80, {}},
       {CBInvoice::DESC, QStringLiteral("Description"), {}, 250, {}},
       {CBInvoice::INVDATE, QStringLiteral("Date created"), {}, 90, {}},
       {CBInvoice::INVAMOUNT, QStringLiteral("Amount"), QStringLiteral("0.00"), 80, {}},
       {CBInvoice::DUEDATE, QStringLiteral("Due Date"), {}, 90, {}}});

  ui::on(CodeEdit_, &QLineEdit::textChanged, this, [this] { codeChanged(); });
  ui::on(NameSearchEdit_, &QLineEdit::textChanged, this, [this] { nameSearchChanged(); });
  ui::on(clientSource_, &ui::GridSource::currentRowChanged, this, [this](int row) {
    // A move made with the navigator becomes a code in the field, and codeChanged() does the rest.
    // A negative row means there is no client to name.
    if (!following_ && row >= 0) CodeEdit_->setText(ClientsQu_.asString(Clients::CLICODE));
  });
  ui::onClicked(list, this, [this] { clientListClicked(); });
  ui::onClicked(clients, this, [this] { clientsClicked(); });
  ui::onClicked(ArrangeBtn_, this, [this] { arrangeClicked(); });
  ui::onClicked(report, this, [this] { reportClicked(); });
  connect(exitBtn, &QPushButton::clicked, this, &QDialog::accept);
  ui::installFocusHighlight(*this);
}

// An activation while the tables are open changes nothing. bTablesOpen goes true before the first
// code is set, because codeChanged() and nameSearchChanged() return at once while it is false.
void TWarrantyForm::onActivate() {
  if (bTablesOpen) return;
  conn_.setHideDeleted(true);
  conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  busName_ = company ? company->busName : QString();
  bTablesOpen = true;
  setWindowTitle(QStringLiteral("Registrations for: ") + busName_);
  openClients();
  ClientNavigator_->setSource(clientSource_);
  QString code = sCliCode;
  if (code.isEmpty() && !ClientsQu_.isEmpty())
    code = ClientsQu_.valueAt(0, Clients::CLICODE).toString();
  // QLineEdit emits textChanged only when the text differs. If the field already holds the code,
  // or both are empty, setText() would be silent and the grids would stay unloaded, hence the
  // direct call.
  if (CodeEdit_->text() == code)
    codeChanged();
  else
    CodeEdit_->setText(code);
}

void TWarrantyForm::openClients() {
  ClientsQu_.close();
  ClientsQu_.setSql({QStringLiteral("SELECT CLICODE, CLIENTCOY, FULLNAME FROM CLIENTS"),
                     QStringLiteral("WHERE COYCODE =:sCoyCode")});
  ClientsQu_.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  // Opening and reloading can report a new current row; without the flag the handler would put
  // that row's code over the one the user typed.
  following_ = true;
  ClientsQu_.open();
  clientSource_->reload();
  following_ = false;
}

// Scans the loaded rows for the first match and returns -1 if there is none. Case and spaces
// count: "ab1" does not find "AB1".
int TWarrantyForm::rowOf(const QString& code) const {
  for (int r = 0; r < ClientsQu_.rowCount(); ++r)
    if (ClientsQu_.valueAt(r, Clients::CLICODE).toString() == code) return r;
  return -1;
}

// Settles validCode_, the label and the cursor for the text in the field, then refreshes the
// grids. Only a code that is found can move the cursor; after an empty or unknown one showRows()
// reads the client that was current before, and Arrange is disabled.
void TWarrantyForm::codeChanged() {
  if (!bTablesOpen) return;
  const QString code = CodeEdit_->text().trimmed();
  if (code.isEmpty()) {
    FullNameLabel_->clear();
    validCode_ = false;
  } else if (const int row = rowOf(CodeEdit_->text()); row >= 0) {
    validCode_ = true;
    if (row != ClientsQu_.row()) {
      following_ = true;
      clientSource_->setCurrentRow(row);
      following_ = false;
    }
    FullNameLabel_->setText(ClientsQu_.valueAt(row, Clients::FULLNAME).toString());
  } else {
    validCode_ = false;
    FullNameLabel_->setText(QStringLiteral("Client code not found."));
  }
  ArrangeBtn_->setEnabled(validCode_);
  showRows();
}

// Reads both lists for the client under the ClientsQu_ cursor, not for the text in the field. Each
// source is reloaded only after its query has been reopened, so that the grid takes up the new
// rows. Without clients the key searched for is empty.
void TWarrantyForm::showRows() {
  const QString link =
      ClientsQu_.isEmpty() ? QString() : ClientsQu_.asString(Clients::CLIENTCOY);
  CliContactQu_.close();
  CliContactQu_.setSql({QStringLiteral("SELECT * FROM CLICONTACT"),
                        QStringLiteral("WHERE CLIENTCOY =:sClientCoy"),
                        QStringLiteral("AND CONCODE =:sConCode")});
  CliContactQu_.setString(QStringLiteral("sClientCoy"), link);
  CliContactQu_.setString(QStringLiteral("sConCode"), QString::fromUtf16(kRegistrationKind));
  CliContactQu_.open();
  contactSource_->reload();
  CBinvoiceQu_.close();
  CBinvoiceQu_.setSql({QStringLiteral("SELECT * FROM CBINVOICE"),
                       QStringLiteral("WHERE CLIENTCOY =:sClientCoy")});
  CBinvoiceQu_.setString(QStringLiteral("sClientCoy"), link);
  CBinvoiceQu_.open();
  invoiceSource_->reload();
}

// Typing "smi" looks for "%smi%" in either case, takes the first row returned, with no order asked
// for, and hands its code to CodeEdit_. No match leaves the client shown as it is.
void TWarrantyForm::nameSearchChanged() {
  const QString typed = NameSearchEdit_->text();
  if (typed.isEmpty() || !bTablesOpen) return;
  ClientQu_.close();
  ClientQu_.setSql({QStringLiteral("SELECT CLICODE FROM CLIENTS"),
                    QStringLiteral("WHERE COYCODE=:sCoyCode"),
                    QStringLiteral("AND UPPER(FULLNAME) LIKE UPPER(:sFullName)")});
  ClientQu_.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  ClientQu_.setString(QStringLiteral("sFullName"), u'%' + typed.trimmed() + u'%');
  ClientQu_.open();
  if (ClientQu_.isEmpty()) return;
  const QString code = ClientQu_.asString(Clients::CLICODE);
  // The search reads the table afresh, while rowOf() looks in the list loaded earlier. A code
  // missing from that list would only show as not found, so it is not put in the field.
  if (rowOf(code) >= 0) CodeEdit_->setText(code);
}

void TWarrantyForm::clientListClicked() {
  TClientListForm list(this);
  list.iCoyCode = iCoyCode;
  list.SelectButton->setVisible(true);
  if (ui::showModal(list) == QDialog::Accepted) CodeEdit_->setText(list.CodeHolder);
}

void TWarrantyForm::clientsClicked() {
  {
    TCustomerForm form(this);
    form.setWindowTitle(QStringLiteral("Maintain Customers for : ") + busName_);
    form.iCoyCode = iCoyCode;
    ui::showModal(form);
  }
  // Clients may have come and gone: the code typed is looked up again.
  openClients();
  // The field's text has not changed, so no signal will come. The direct call sets the cursor and
  // validCode_ for the new list; a client that was removed ends as not found, with Arrange
  // disabled.
  codeChanged();
}

// validCode_ is true only when codeChanged() has found the field's code and put the cursor on it.
// The name, code and key passed on below are read from that cursor, so without the check they
// could belong to the previous client.
void TWarrantyForm::arrangeClicked() {
  if (!validCode_) return;
  {
    TWarrMainForm form(this);
    form.setWindowTitle(QStringLiteral("Maintaining arrangements for : ") +
                        ClientsQu_.asString(Clients::FULLNAME));
    form.iCoycode = iCoyCode;
    form.setClient({iCoyCode, ClientsQu_.asString(Clients::CLICODE),
                    ClientsQu_.asString(Clients::CLIENTCOY)});
    ui::showModal(form);
  }
  showRows();
}

void TWarrantyForm::reportClicked() {
  TWarrantyDiagForm form(this);
  form.setWindowTitle(QStringLiteral("Report on arrangements."));
  form.iCoyCode = iCoyCode;
  ui::showModal(form);
}

// The navigator lets go of its source before the queries close, and the queries close before the
// connection does. Clearing bTablesOpen lets the next onActivate() open everything again.
void TWarrantyForm::onClose() {
  ClientNavigator_->setSource(nullptr);
  for (data::Query* q : {&ClientsQu_, &CliContactQu_, &CBinvoiceQu_, &ClientQu_}) q->close();
  contactSource_->reload();
  invoiceSource_->reload();
  conn_.disconnect();
  bTablesOpen = false;
}

}  // namespace clients
