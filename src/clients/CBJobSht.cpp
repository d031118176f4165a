/*
 * Lets the user pick a client and one of its jobs, then hands the choice to a job sheet layout for
 * preview or print. The code edit is the hub: typing, the client list and activation go through
 * codeChanged, which finds the client's row and calls linkJobs to load its jobs. The navigator
 * works the other way, from row to code, and calls linkJobs itself. Both queries share one
 * connection, which the sheet layout borrows as well.
 */
#include "clients/CBJobSht.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "clients/CBJobShtRpt.h"
#include "clients/ClientKeys.h"
#include "clients/ClientList.h"
#include "common/link_key.h"
#include "data/tables/Clients.h"
#include "data/tables/cliJobs.h"
#include "report/painter.h"
#include "report/preview.h"
#include "report/print_layout.h"
#include "report/renderer.h"
#include "ui/banded_grid.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/platform.h"
#include "ui/table_source.h"

namespace clients {

namespace Clients = data::tables::Clients;
namespace cliJobs = data::tables::cliJobs;

TJobSheetForm::TJobSheetForm(QWidget* owner) : ui::Window(owner) {
  setGeometryRecord(QStringLiteral("JobSheetForm"));
  setWindowTitle(QStringLiteral("Job sheet"));
  resize(600, 420);

  auto* type = ui::makeGroup(this, "TypeRadioGroup", QStringLiteral("  Type  "), {8, 8, 120, 76});
  BlankRadio_ = ui::makeRadio(type, "BlankRadio", QStringLiteral("Blank"), {12, 22, 100, 22});
  ClientRadio_ = ui::makeRadio(type, "ClientRadio", QStringLiteral("Client"), {12, 46, 100, 22});
  ClientGroup_ = ui::makeGroup(this, "ClientGroup", QStringLiteral("  Select/Create Client "),
                               {136, 8, 456, 76});
  ui::makeLabel(ClientGroup_, QStringLiteral("Code :"), {12, 22, 50, 24});
  CodeEdit_ = ui::makeEdit(ClientGroup_, "CodeEdit", {64, 22, 120, 24}, Clients::CLICODE.width);
  auto* list = ui::makeLookupButton(ClientGroup_, "CliListButton", {188, 22, 26, 24});
  NameLabel_ = ui::makeLabel(ClientGroup_, QString(), {222, 22, 226, 24}, "NameLabel");
  ClientNav_ = new ui::Navigator(ClientGroup_);
  ClientNav_->setObjectName(QStringLiteral("ClientNavigator"));
  ClientNav_->setGeometry(64, 48, 120, 24);

  JobsGrid_ = new ui::BandedGrid(this);
  JobsGrid_->setObjectName(QStringLiteral("DBGrid1"));
  JobsGrid_->setGeometry(8, 92, 584, 270);
  auto* print = ui::makeButton(this, "PrintBitBtn", QStringLiteral("Print"), {8, 376, 88, 28});
  auto* preview =
      ui::makeButton(this, "PreviewBitBtn", QStringLiteral("Preview"), {104, 376, 88, 28});
  auto* exit = ui::makeButton(this, "ExitBitBtn", QStringLiteral("Exit"), {504, 376, 88, 28});
  setCancelButton(exit);
  setExitButton(exit);

  clientSource_ = new ui::QuerySource(ClientsQu_, this);
  jobSource_ = new ui::QuerySource(JobsQu_, this);
  ClientNav_->setSource(clientSource_);
  ui::on(ClientNav_, &ui::Navigator::clicked, this, [this](ui::NavButton) {
    // The flag keeps setText from running codeChanged, which would search by code and jump to the
    // first row with it. If two rows held the same code, the navigator could then not stay on the
    // second.
    showing_ = true;
    CodeEdit_->setText(ClientsQu_.isEmpty() ? QString() : ClientsQu_.asString(Clients::CLICODE));
    showing_ = false;
    NameLabel_->setText(ClientsQu_.isEmpty() ? QString() : ClientsQu_.asString(Clients::FULLNAME));
    linkJobs();
  });
  ui::on(CodeEdit_, &QLineEdit::textChanged, this, [this] { codeChanged(); });
  ui::on(ClientRadio_, &QRadioButton::toggled, this, [this] { typeChanged(); });
  ui::onClicked(list, this, [this] { clientListClicked(); });
  ui::onClicked(preview, this, [this] { previewClicked(); });
  ui::onClicked(print, this, [this] { printClicked(); });
  ui::onClicked(exit, this, [this] { reject(); });
  ui::chainTabOrder({BlankRadio_, ClientRadio_, CodeEdit_, JobsGrid_, print, preview, exit});
  ui::installFocusHighlight(*this);
}

TJobSheetForm::~TJobSheetForm() {
  // The queries are members and are destroyed before the base class deletes the child widgets.
  // Detaching the sources first keeps the navigator and grid from reaching queries that are gone.
  ClientNav_->setSource(nullptr);
  JobsGrid_->setSource(nullptr);
}

void TJobSheetForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  // The clients are loaded before the code edit is filled, because codeChanged returns at once
  // while this query is closed.
  ClientsQu_.close();
  ClientsQu_.setSql({QStringLiteral("SELECT CLICODE, FULLNAME, CLIENTCOY FROM CLIENTS"),
                     QStringLiteral("WHERE COYCODE =:sCoyCode")});
  ClientsQu_.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  ClientsQu_.open();
  clientSource_->reload();
  if (!sCliCode.isEmpty()) {
    ClientRadio_->setChecked(true);
    CodeEdit_->setText(sCliCode);
  } else {
    BlankRadio_->setChecked(true);
    CodeEdit_->setText(ClientsQu_.isEmpty() ? QString() : ClientsQu_.asString(Clients::CLICODE));
  }
  // Both handlers are called directly because Qt signals only a real change. On a first opening as
  // "Blank", for instance, ClientRadio_ was already unchecked and emits nothing, so without
  // typeChanged the client group would stay visible.
  codeChanged();
  typeChanged();
}

void TJobSheetForm::typeChanged() { ClientGroup_->setVisible(ClientRadio_->isChecked()); }

void TJobSheetForm::codeChanged() {
  // Skips changes made by the navigator handler and changes that come before onActivate has opened
  // the clients.
  if (showing_ || !ClientsQu_.isOpen()) return;
  const QString code = CodeEdit_->text();
  // This test stands before the one for an empty client table, so opening a blank sheet for a
  // company without clients raises no message.
  if (code.isEmpty()) {
    NameLabel_->clear();
    return;
  }
  if (ClientsQu_.isEmpty()) {
    ui::refuse(this, QStringLiteral("No clients created.  Select the list to create one."));
    return;
  }
  // Takes the first row whose code equals the text exactly, case included. The search runs on
  // every change, so while "AB1" is being typed, "A" and "AB" are looked up too and may briefly
  // show as not found.
  int found = -1;
  for (int r = 0; r < ClientsQu_.rowCount() && found < 0; ++r)
    if (ClientsQu_.valueAt(r, Clients::CLICODE).toString() == code) found = r;
  if (found < 0) {
    NameLabel_->setText(QStringLiteral("Could not find that client."));
    // The former client's jobs are dropped here, so setUp cannot pass on a job that belongs to
    // another client.
    JobsQu_.close();
    JobsGrid_->hide();
    bHasProj_ = false;
    return;
  }
  // The row must move first: the name below and the key in linkJobs are both read from the query's
  // current row.
  clientSource_->setCurrentRow(found);
  NameLabel_->setText(ClientsQu_.asString(Clients::FULLNAME));
  linkJobs();
}

// Reloads the jobs for the current client row and keeps bHasProj_ in step with the result. Callers
// must have placed the client row beforehand.
void TJobSheetForm::linkJobs() {
  JobsQu_.close();
  if (ClientsQu_.isEmpty()) {
    JobsGrid_->hide();
    bHasProj_ = false;
    return;
  }
  JobsQu_.setSql(
      {QStringLiteral("SELECT * FROM CLIJOBS"), QStringLiteral("WHERE CLIENTCOY =:sClientCoy")});
  // CLIJOBS is linked by a key made from the client code and the company number, not by the code
  // alone.
  JobsQu_.setString(QStringLiteral("sClientCoy"),
                    clientLinkKey(ClientsQu_.asString(Clients::CLICODE), iCoyCode));
  JobsQu_.open();
  JobsGrid_->setSource(jobSource_,
                       {{cliJobs::JOBNO, QStringLiteral("Project"), {}, 110, {}},
                        {cliJobs::DESC, QStringLiteral("Description"), {}, 220, {}},
                        {cliJobs::CONTACT, QStringLiteral("Contact person"), {}, 130, {}},
                        {cliJobs::WORKTYPE, QStringLiteral("Contract Type"), {}, 100, {}}});
  jobSource_->reload();
  JobsGrid_->show();
  bHasProj_ = !JobsQu_.isEmpty();
}

// With "Blank" chosen just the company is passed, and the empty client and job fields make the
// sheet print blank. With "Client" the job is the one on the current row of the jobs query, so the
// row selected in the grid decides which job is printed.
void TJobSheetForm::setUp(TJobSheetRptForm& sheet) const {
  sheet.iCoyCode = iCoyCode;
  if (ClientRadio_->isChecked()) {
    sheet.sCliCode = CodeEdit_->text();
    if (bHasProj_ && JobsQu_.isOpen() && !JobsQu_.isEmpty())
      sheet.sJobNo = JobsQu_.asString(cliJobs::JOBNO);
  }
}

void TJobSheetForm::previewClicked() {
  // A new layout is made for each preview, so no client or job is carried over from an earlier
  // one. It uses conn_, which must still be connected.
  TJobSheetRptForm sheet(conn_);
  setUp(sheet);
  report::showPreview(report::render(sheet), this);
}

void TJobSheetForm::printClicked() {
  TJobSheetRptForm sheet(conn_);
  setUp(sheet);
  report::printLayout(this, sheet);
}

void TJobSheetForm::clientListClicked() {
  TClientListForm list(this);
  list.iCoyCode = iCoyCode;
  // Setting the text fires textChanged, and codeChanged then selects the client and loads its
  // jobs. Leaving the list without a selection changes nothing.
  if (ui::showModal(list) == QDialog::Accepted && list.bSelected)
    CodeEdit_->setText(list.CodeHolder);
}

void TJobSheetForm::onClose() {
  // The widgets let go of the queries before the connection under them is closed.
  ClientNav_->setSource(nullptr);
  JobsGrid_->setSource(nullptr);
  conn_.disconnect();
}

}  // namespace clients
