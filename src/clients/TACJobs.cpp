/*
 * Runs the job card window over two queries on one connection: the company's clients and the
 * current client's jobs. A change of client, by navigator, typed code or picker, ends in
 * showClient, which reopens the jobs and has one shown. Fields are filled from the current job row
 * and gathered into a JobValues on saving; insertJob, updateJob and deleteJob do the writing, and
 * their refusals become messages here. onActivate must run before the rest, since it connects and
 * loads the code names the labels use.
 */
#include "clients/TACJobs.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "clients/CBJobSht.h"
#include "clients/CliJobList.h"
#include "clients/ClientKeys.h"
#include "clients/ClientList.h"
#include "clients/ContactList.h"
#include "clients/EmpList.h"
#include "clients/JobKeys.h"
#include "clients/JobRules.h"
#include "clients/TypeLst.h"
#include "common/folder_file.h"
#include "common/format.h"
#include "common/link_key.h"
#include "common/number_text.h"
#include "data/company.h"
#include "data/error.h"
#include "data/tables/Clients.h"
#include "data/tables/Cliwip.h"
#include "data/tables/Contacts.h"
#include "data/tables/Jobtype.h"
#include "data/tables/Timcode.h"
#include "data/tables/cliJobs.h"
#include "labels/Choosers.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace clients {

namespace Clients = data::tables::Clients;
namespace Cliwip = data::tables::Cliwip;
namespace Contacts = data::tables::Contacts;
namespace Jobtype = data::tables::Jobtype;
namespace Timcode = data::tables::Timcode;
namespace cliJobs = data::tables::cliJobs;

namespace {

// Starts the message both for an exception, with the error's own text added, and for a refusal
// that has no message of its own.
const QString kSaveFailed = QStringLiteral("Save did not succeed. Try again.");

// `codeField` -> `nameField` of the company's rows of a job-costing table; empty without its file.
QHash<QString, QString> codeNames(data::Connection& conn, const char* file, const QString& table,
                                  const QString& codeField, const QString& nameField, int coyCode) {
  QHash<QString, QString> names;
  // A company without job costing may lack the table's file, so this is tested before the query is
  // opened. The empty result makes findEmployee and findWorkType report each code as not found.
  if (!common::findFileCaseBlind(conn.folder(), QString::fromLatin1(file))) return names;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT %1, %2 FROM %3").arg(codeField, nameField, table),
            QStringLiteral("WHERE COYCODE =:iCoyCode")});
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.open();
  // insert replaces an earlier entry, so if a code occurs twice the name from the later row is
  // kept.
  for (int r = 0; r < q.rowCount(); ++r)
    names.insert(q.valueAt(r, codeField).toString(), q.valueAt(r, nameField).toString());
  return names;
}

}  // namespace

TTACJobsForm::TTACJobsForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// The navigators and sources are child objects, which Qt destroys after this class's members, so
// they outlive the two queries. Detaching them here keeps a navigator from reaching a query that
// is gone. onClose does the same, but a window that was built and never shown does not get there.
TTACJobsForm::~TTACJobsForm() {
  ClientNav_->setSource(nullptr);
  JobNav_->setSource(nullptr);
}

// Builds the controls first, then registers them with the editor, then makes the sources and
// connects the signals. The sources refer to the member queries, which are still closed at this
// point; onActivate opens them.
void TTACJobsForm::buildLayout() {
  setGeometryRecord(QStringLiteral("TACJobsForm"));
  setBorderIcons(0);
  resize(640, 520);

  ClientGroup_ = ui::makeGroup(this, "ClientGroup", QStringLiteral("  Client  "), {8, 8, 624, 84});
  ui::makeLabel(ClientGroup_, QStringLiteral("Code :"), {12, 24, 60, 24});
  CliCodeEdit_ =
      ui::makeEdit(ClientGroup_, "CliCodeEdit", {110, 24, 120, 24}, Clients::CLICODE.width);
  CliListButton_ = ui::makeLookupButton(ClientGroup_, "CliListButton", {234, 24, 26, 24});
  CliNameLabel_ = ui::makeLabel(ClientGroup_, QString(), {270, 24, 340, 24}, "CliNameLabel");
  ClientNav_ = new ui::Navigator(ClientGroup_);
  ClientNav_->setObjectName(QStringLiteral("ClientNavigator"));
  ClientNav_->setGeometry(110, 52, 120, 26);

  ProjectGroup_ =
      ui::makeGroup(this, "ProjectGroup", QStringLiteral("  Project  "), {8, 100, 624, 330});
  auto* g = ProjectGroup_;
  ui::makeLabel(g, QStringLiteral("Job code :"), {12, 22, 96, 24});
  // No limit here: the save tells a code too long, which would otherwise be cut unseen.
  JobCodeEdit_ = ui::makeEdit(g, "JobCodeEdit", {110, 22, 180, 24});
  ui::makeLabel(g, QStringLiteral("Bar code :"), {310, 22, 80, 24});
  // This and most other fields take their length limit from the table column, so text that would
  // not fit the record cannot be typed.
  BarCodeEdit_ = ui::makeEdit(g, "BarCodeEdit", {392, 22, 218, 24}, cliJobs::CLIJOBNO.width);
  ui::makeLabel(g, QStringLiteral("Description :"), {12, 52, 96, 24});
  DescEdit_ = ui::makeEdit(g, "DescEdit", {110, 52, 500, 24}, cliJobs::DESC.width);
  ui::makeLabel(g, QStringLiteral("Manager :"), {12, 82, 96, 24});
  EmpCodeEdit_ = ui::makeEdit(g, "EmpCodeEdit", {110, 82, 110, 24}, cliJobs::EMPCODE.width);
  auto* empList = ui::makeLookupButton(g, "EmpListButton", {224, 82, 26, 24});
  EmpNameLabel_ = ui::makeLabel(g, QString(), {260, 82, 350, 24}, "EmpNameLabel");
  ui::makeLabel(g, QStringLiteral("Contact :"), {12, 112, 96, 24});
  ContactEdit_ = ui::makeEdit(g, "ContactEdit", {110, 112, 300, 24}, cliJobs::CONTACT.width);
  auto* contactList = ui::makeLookupButton(g, "ContactListButton", {414, 112, 26, 24});
  ui::makeLabel(g, QStringLiteral("Work Type :"), {12, 142, 96, 24});
  WorkTypeEdit_ = ui::makeEdit(g, "WorkTypeEdit", {110, 142, 150, 24}, cliJobs::WORKTYPE.width);
  auto* typeList = ui::makeLookupButton(g, "WorkTypeButton", {264, 142, 26, 24});
  WorkTypeLabel_ = ui::makeLabel(g, QString(), {300, 142, 310, 24}, "WorkTypeLabel");
  ui::makeLabel(g, QStringLiteral("Location :"), {12, 172, 96, 24});
  Location1Edit_ = ui::makeEdit(g, "Location1Edit", {110, 172, 300, 24}, cliJobs::LOCATION1.width);
  Location2Edit_ = ui::makeEdit(g, "Location2Edit", {110, 200, 300, 24}, cliJobs::LOCATION2.width);
  Location3Edit_ = ui::makeEdit(g, "Location3Edit", {110, 228, 300, 24}, cliJobs::LOCATION3.width);
  BudgetLabel_ = ui::makeLabel(g, QStringLiteral("Budget :"), {12, 262, 96, 24}, "BudgetLabel");
  BudgetEdit_ = ui::makeEdit(g, "BudgetEdit", {110, 262, 120, 24}, 14);
  ui::makeLabel(g, QStringLiteral("Planned start :"), {12, 292, 96, 24});
  StartPicker_ = new ui::DatePicker(g);
  StartPicker_->setObjectName(QStringLiteral("StartPicker"));
  StartPicker_->setGeometry(110, 292, 120, 24);
  ui::makeLabel(g, QStringLiteral("Planned finish :"), {260, 292, 110, 24});
  FinishPicker_ = new ui::DatePicker(g);
  FinishPicker_->setObjectName(QStringLiteral("FinishPicker"));
  FinishPicker_->setGeometry(372, 292, 120, 24);

  buttons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::Exit, "ExitBitBtn", QStringLiteral("Exit")},
                             {ui::RecordAction::New, "NewBitBtn", QStringLiteral("New")},
                             {ui::RecordAction::Edit, "EditBitBtn", QStringLiteral("Edit")},
                             {ui::RecordAction::Cancel, "CancelBitBtn", QStringLiteral("Cancel")},
                             {ui::RecordAction::Save, "SaveBitBtn", QStringLiteral("Save ")},
                             {ui::RecordAction::Delete, "DeleteBitBtn", QStringLiteral("Delete")}},
                            {8, 440, 88, 28}, {96, 0});
  buttons_->button(ui::RecordAction::Delete)
      ->setToolTip(QStringLiteral("Delete Job and related ledger entries"));

  SearchJobsButton =
      ui::makeButton(this, "SearchJobsButton", QStringLiteral("Search Jobs"), {8, 480, 100, 28});
  JobNav_ = new ui::Navigator(this);
  JobNav_->setObjectName(QStringLiteral("JobNavigator"));
  JobNav_->setGeometry(116, 481, 120, 26);
  JobSheetButton_ =
      ui::makeButton(this, "JobSheetButton", QStringLiteral("Job sheet"), {248, 480, 100, 28});
  JobLabelButton_ =
      ui::makeButton(this, "JobLabelButton", QStringLiteral("Job label"), {356, 480, 100, 28});

  entryFields({ProjectGroup_});
  keyFields({JobCodeEdit_});
  // SearchJobsButton is not in this list, because it depends on the caller's choice as well as on
  // the mode; controlsChanged looks after it.
  browseControls({ClientGroup_, JobNav_, JobSheetButton_, JobLabelButton_});
  buttons_->setEditor(this);

  clientSource_ = new ui::QuerySource(ClientsQu_, this);
  jobSource_ = new ui::QuerySource(JobsQu_, this);
  ClientNav_->setSource(clientSource_);
  JobNav_->setSource(jobSource_);
  ui::on(ClientNav_, &ui::Navigator::clicked, this, [this](ui::NavButton) {
    // While this object lives the form counts as being filled, so the setText below does not make
    // checkClient search for the client the navigator has just reached. showClient is called
    // directly instead.
    const ui::EditState::Filling filling = editState().filling();
    CliCodeEdit_->setText(clientCode());
    showClient();
  });
  // The client stays the same here, so the jobs need not be queried again; only the fields are
  // filled from the new row.
  ui::on(JobNav_, &ui::Navigator::clicked, this, [this](ui::NavButton) { buttons_->showRecord(); });

  ui::chainTabOrder({JobCodeEdit_, BarCodeEdit_, DescEdit_, EmpCodeEdit_, ContactEdit_,
                     WorkTypeEdit_, Location1Edit_, Location2Edit_, Location3Edit_, BudgetEdit_,
                     StartPicker_, FinishPicker_});
  ui::onClicked(CliListButton_, this, [this] { clientListClicked(); });
  ui::onClicked(empList, this, [this] { empListClicked(); });
  ui::onClicked(typeList, this, [this] { workTypeClicked(); });
  ui::onClicked(contactList, this, [this] { contactListClicked(); });
  ui::onClicked(SearchJobsButton, this, [this] { searchJobsClicked(); });
  ui::onClicked(JobSheetButton_, this, [this] { jobSheetClicked(); });
  ui::onClicked(JobLabelButton_, this, [this] { jobLabelClicked(); });
  // textChanged also fires when the program sets the text. That is how a code taken from one of
  // the pickers gets its client or name looked up without a further call.
  ui::on(CliCodeEdit_, &QLineEdit::textChanged, this, [this] { checkClient(); });
  ui::on(EmpCodeEdit_, &QLineEdit::textChanged, this, [this] { findEmployee(); });
  ui::on(WorkTypeEdit_, &QLineEdit::textChanged, this, [this] { findWorkType(); });
  // textEdited fires only for the user's typing, so names set by findContact or contactListClicked
  // leave contactCode_ alone. Emptying the field drops the link to the contact, while changing the
  // name to other text keeps it.
  ui::on(ContactEdit_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (text.trimmed().isEmpty()) contactCode_.clear();
  });
  ui::installFocusHighlight(*this);
}

// Order matters: the connection comes first because everything below reads through it, and the
// clients must be open before one can be selected and its jobs shown.
void TTACJobsForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  setWindowTitle(QStringLiteral("Maintaining client job cards for :  ") +
                 (company ? company->busName : QString()));
  // Without a company record budgets count as off. The flag also governs showRecord and
  // saveRecord, so a hidden budget field is neither filled from the table nor saved from its text.
  bHasBudgets_ = company && company->budgetOn;
  BudgetLabel_->setVisible(bHasBudgets_);
  BudgetEdit_->setVisible(bHasBudgets_);
  // Both lists are read into memory once, so the name labels can follow each keystroke without a
  // query.
  employees_ = codeNames(conn_, "TimCode.dbf", Timcode::kTable, Timcode::EMPCODE,
                         Timcode::EMPFULLNA, iCoyCode);
  workTypes_ = codeNames(conn_, "JobType.dbf", Jobtype::kTable, Jobtype::TYPECODE,
                         Jobtype::TYPEDESC, iCoyCode);
  CliListButton_->setEnabled(!bFromClient);
  // Remembers what the caller left before controlsChanged overwrites the button's state. Later the
  // button alone could not tell a caller's refusal from being disabled during an edit.
  searchJobsOffered_ = SearchJobsButton->isEnabled();
  openClients();
  // Held until the end of the method, so that setting the code does not start checkClient; the one
  // showClient call at the end opens the jobs once.
  const ui::EditState::Filling filling = editState().filling();
  if (!sCliCode.isEmpty()) {
    CliCodeEdit_->setText(sCliCode);
    // The code must match exactly. The loop does not stop at a match, so with equal codes the last
    // row becomes current.
    for (int r = 0; r < ClientsQu_.rowCount(); ++r)
      if (ClientsQu_.valueAt(r, Clients::CLICODE).toString() == sCliCode)
        clientSource_->setCurrentRow(r);
  } else {
    CliCodeEdit_->setText(clientCode());
  }
  showClient();
}

void TTACJobsForm::openClients() {
  ClientsQu_.close();
  ClientsQu_.setSql({QStringLiteral("SELECT CLICODE, FULLNAME, CLIENTCOY FROM CLIENTS"),
                     QStringLiteral("WHERE COYCODE =:sCoyCode")});
  // The company is bound as text here, whereas codeNames binds the same number as an integer to
  // the job-costing tables.
  ClientsQu_.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  ClientsQu_.open();
  // The source has to be told after each reopening, so that its navigator works on the new rows.
  clientSource_->reload();
}

// Takes the code from the current row and not from the edit field, so a half-typed or unknown code
// never gets into a key or a saved job. An empty query gives an empty code, since there is no row
// to read.
QString TTACJobsForm::clientCode() const {
  return ClientsQu_.isEmpty() ? QString() : ClientsQu_.asString(Clients::CLICODE);
}

QString TTACJobsForm::clientName() const {
  return ClientsQu_.isEmpty() ? QString() : ClientsQu_.asString(Clients::FULLNAME);
}

// The jobs must be reopened before the record is shown; otherwise the fields would be filled from
// a job of the previous client.
void TTACJobsForm::showClient() {
  CliNameLabel_->setText(clientName());
  openJobs();
  buttons_->showRecord();
}

// Runs on each change of the code field and needs the whole code. If only ABCD exists, typing ABC
// shows the message below and leaves the current client and its jobs in place; the final D then
// selects ABCD.
void TTACJobsForm::checkClient() {
  // The code was set by the program, and the caller selects the row and calls showClient itself.
  if (editState().isFilling()) return;
  const QString typed = CliCodeEdit_->text();
  if (typed.isEmpty()) return;
  for (int r = 0; r < ClientsQu_.rowCount(); ++r) {
    if (ClientsQu_.valueAt(r, Clients::CLICODE).toString() == typed) {
      clientSource_->setCurrentRow(r);
      showClient();
      return;
    }
  }
  CliNameLabel_->setText(QStringLiteral("Cannot find this client."));
}

// Jobs are tied to a client through CLIENTCOY, a key that clientLinkKey makes from the client code
// and the company number. Both are needed, as a client code is only looked up within its company.
void TTACJobsForm::openJobs() {
  JobsQu_.close();
  JobsQu_.setSql(
      {QStringLiteral("SELECT * FROM CLIJOBS"), QStringLiteral("WHERE CLIENTCOY =:sClientCoy")});
  JobsQu_.setString(QStringLiteral("sClientCoy"),
                    ClientsQu_.isEmpty() ? QString() : clientLinkKey(clientCode(), iCoyCode));
  JobsQu_.open();
  jobSource_->reload();
}

// Makes the first row with this job code current. If none matches, the row stays as it was and is
// shown again, so the fields agree with the current row either way. Only the current client's jobs
// are searched.
void TTACJobsForm::findJob(const QString& jobCode) {
  for (int r = 0; r < JobsQu_.rowCount(); ++r) {
    if (JobsQu_.valueAt(r, cliJobs::JOBNO).toString() == jobCode) {
      jobSource_->setCurrentRow(r);
      break;
    }
  }
  buttons_->showRecord();
}

// Resets what an added job and an empty job list have in common. Job code, bar code and location
// are left to the callers, because clearRecord has already filled in proposals for some of them
// when it calls this.
void TTACJobsForm::clearJobFields() {
  for (QLineEdit* e : {DescEdit_, EmpCodeEdit_, ContactEdit_, WorkTypeEdit_}) e->clear();
  EmpNameLabel_->clear();
  WorkTypeLabel_->clear();
  contactCode_.clear();
  BudgetEdit_->setText(QStringLiteral("0.00"));
  StartPicker_->setDate(QDate::currentDate());
  // The proposed finish is 30 days after the start: a job added on 1 March gets 31 March.
  FinishPicker_->setDate(QDate::currentDate().addDays(30));
}

// Fills the fields from the current job row. With no job at all it clears them, since there is no
// row to read.
void TTACJobsForm::showRecord() {
  if (JobsQu_.isEmpty()) {
    for (QLineEdit* e :
         {JobCodeEdit_, Location1Edit_, Location2Edit_, Location3Edit_, BarCodeEdit_})
      e->clear();
    clearJobFields();
    return;
  }
  const QString jobCode = JobsQu_.asString(cliJobs::JOBNO);
  JobCodeEdit_->setText(jobCode);
  DescEdit_->setText(JobsQu_.asString(cliJobs::DESC));
  EmpCodeEdit_->setText(JobsQu_.asString(cliJobs::EMPCODE));
  // Called directly because QLineEdit emits textChanged only for a text that differs. Two jobs in
  // a row with the same manager would otherwise leave the label to chance; the same goes for
  // findWorkType below.
  findEmployee();
  ContactEdit_->setText(JobsQu_.asString(cliJobs::CONTACT));
  WorkTypeEdit_->setText(JobsQu_.asString(cliJobs::WORKTYPE));
  findWorkType();
  Location1Edit_->setText(JobsQu_.asString(cliJobs::LOCATION1));
  Location2Edit_->setText(JobsQu_.asString(cliJobs::LOCATION2));
  Location3Edit_->setText(JobsQu_.asString(cliJobs::LOCATION3));
  BarCodeEdit_->setText(JobsQu_.asString(cliJobs::CLIJOBNO));
  StartPicker_->setDate(JobsQu_.asDate(cliJobs::STARTDATE));
  FinishPicker_->setDate(JobsQu_.asDate(cliJobs::ENDDATE));
  // With budgets off the column is not read and the field holds 0.00.
  BudgetEdit_->setText(
      common::formatFloat(u"0.00", bHasBudgets_ ? JobsQu_.asFloat(cliJobs::BUDGET) : 0.0));
  // Comes last because it has the final word on the contact field, which was filled from the job
  // row above.
  findContact(jobCode);
}

// Looks up the contact linked to the job and sets name and code together, so that contactCode_
// belongs to the job on display. Without a linked contact both become empty, and no code from the
// job shown before is carried into a save.
void TTACJobsForm::findContact(const QString& jobCode) {
  const std::optional<JobContact> contact = jobContact(conn_, iCoyCode, clientCode(), jobCode);
  contactCode_ = contact ? contact->code : QString();
  ContactEdit_->setText(contact ? contact->name : QString());
}

// An empty code is allowed and shows no name; only a code that is filled in but absent from
// employees_ gives the message. Nothing here stops a save.
void TTACJobsForm::findEmployee() {
  const QString code = EmpCodeEdit_->text();
  if (code.isEmpty()) {
    EmpNameLabel_->clear();
    return;
  }
  const auto it = employees_.constFind(code);
  EmpNameLabel_->setText(
      it != employees_.cend() ? *it : QStringLiteral("Cannot find this employee code."));
}

void TTACJobsForm::findWorkType() {
  const QString code = WorkTypeEdit_->text();
  if (code.isEmpty()) {
    WorkTypeLabel_->clear();
    return;
  }
  const auto it = workTypes_.constFind(code);
  WorkTypeLabel_->setText(it != workTypes_.cend() ? *it
                                                  : QStringLiteral("Cannot find this work type."));
}

// A job's key and its proposed code are both made from the client code, so there must be a current
// client before adding.
bool TTACJobsForm::mayAdd() {
  if (ClientsQu_.isEmpty()) {
    ui::showMessage(this,
                    QStringLiteral("Cannot create a job card.  You need to create some clients."));
    return false;
  }
  return true;
}

bool TTACJobsForm::mayEdit() {
  if (JobsQu_.isEmpty()) {
    ui::showMessage(this, QStringLiteral("Nothing to edit."));
    return false;
  }
  return true;
}

// Prepares the fields for a new job: the next number, a code made from it and a location taken
// from the client's address. Nothing is written or reserved; the number is only a proposal until
// saveRecord.
void TTACJobsForm::clearRecord() {
  const QString code = clientCode();
  // Starts at 1 when no number can be proposed. The number is kept apart from the code field, so
  // saveRecord still passes it on if the user rewrites the code.
  iJobNo_ = proposedJobNumber(conn_, iCoyCode, code).value_or(QStringLiteral("1"));
  BarCodeEdit_->clear();
  data::Query address(conn_);
  address.setSql(
      {QStringLiteral("SELECT * FROM CLIWIP"), QStringLiteral("WHERE CLIENTCOY =:sClientCoy")});
  address.setString(QStringLiteral("sClientCoy"), clientLinkKey(code, iCoyCode));
  address.open();
  QLineEdit* lines[] = {Location1Edit_, Location2Edit_, Location3Edit_};
  // ADDRESS1 alone decides for all three lines, so street and postal address are never mixed. If
  // ADDRESS1 is empty but ADDRESS2 is filled, the location is POSTADDR1 to POSTADDR3.
  const bool street = !address.isEmpty() && !address.asString(Cliwip::ADDRESS1).isEmpty();
  const data::Field streetFields[] = {Cliwip::ADDRESS1, Cliwip::ADDRESS2, Cliwip::ADDRESS3};
  const data::Field postFields[] = {Cliwip::POSTADDR1, Cliwip::POSTADDR2, Cliwip::POSTADDR3};
  for (size_t i = 0; i < 3; ++i)
    lines[i]->setText(
        address.isEmpty() ? QString() : address.asString(street ? streetFields[i] : postFields[i]));
  // Client ABC with proposed number 7 gives the code ABC-7.
  JobCodeEdit_->setText(code + u'-' + iJobNo_);
  clearJobFields();
}

// The job code is the key field and is meant for entry only while adding, so changing a job starts
// at the bar code.
QWidget* TTACJobsForm::firstField(ui::EditMode mode) {
  return mode == ui::EditMode::Adding ? JobCodeEdit_ : BarCodeEdit_;
}

// Both conditions are needed: the mode rules out a search that would replace a record being
// entered, and the flag keeps the button off for a caller that disabled it.
void TTACJobsForm::controlsChanged(ui::EditMode mode) {
  SearchJobsButton->setEnabled(mode == ui::EditMode::Browsing && searchJobsOffered_);
}

// Gathers the fields, has the job stored and, on success, shows the stored row. Each failure
// returns false before the query is refreshed, so what the user typed stays in the fields for
// another try.
bool TTACJobsForm::saveRecord(bool adding) {
  JobValues v;
  v.clientCode = clientCode();
  // Trimmed once here, so that findJob at the end searches for the same code that was handed over
  // for storing.
  v.jobCode = JobCodeEdit_->text().trimmed();
  v.jobNumber = iJobNo_;
  v.barCode = BarCodeEdit_->text();
  v.description = DescEdit_->text();
  v.managerCode = EmpCodeEdit_->text();
  v.contactName = ContactEdit_->text();
  // A blank name means no contact, whatever code is still remembered, so a job cannot stay linked
  // to a person whose name is not shown.
  v.contactCode = ContactEdit_->text().trimmed().isEmpty() ? QString() : contactCode_;
  v.workType = WorkTypeEdit_->text();
  v.location = {Location1Edit_->text(), Location2Edit_->text(), Location3Edit_->text()};
  v.budget = bHasBudgets_ ? BudgetEdit_->text() : QStringLiteral("0");
  v.start = StartPicker_->date();
  v.finish = FinishPicker_->date();
  JobRefusal refusal;
  // Failure arrives in two ways: a broken rule is returned as a refusal, while an error from the
  // data layer is thrown.
  try {
    refusal = adding ? insertJob(conn_, iCoyCode, v) : updateJob(conn_, iCoyCode, v);
  } catch (const data::Error& e) {
    ui::showMessage(this, kSaveFailed + QStringLiteral("\n\n") + e.message());
    return false;
  }
  switch (refusal) {
    case JobRefusal::kNone:
      break;
    // The limits differ: 20 characters here, and 10 in the next case, where the code has to fit on
    // invoices and receipts. A code of 12 characters keeps within the first limit but not the
    // second.
    case JobRefusal::kCodeTooLong:
      ui::showMessage(this, QStringLiteral("Job code is longer than 20 characters.  Delete client "
                                           "and give them a shorter code."));
      return false;
    case JobRefusal::kNewCodeTooLong:
      ui::showMessage(this, QStringLiteral("Job code is longer than 10 characters.  Invoices and "
                                           "receipts carry only 10: give the job a shorter code."));
      return false;
    case JobRefusal::kNoCode:
    case JobRefusal::kDuplicate:
      ui::refuse(this, QStringLiteral("You have duplicated either a job number or bar code.  "
                                      "Please correct and try again."));
      return false;
    default:
      ui::showMessage(this, kSaveFailed);
      return false;
  }
  // The query is read again first, then the source, and only then can the saved job be found by
  // its code; its row may not be the one that was current before.
  JobsQu_.refresh();
  jobSource_->reload();
  findJob(v.jobCode);
  return true;
}

bool TTACJobsForm::deleteRecord() {
  if (JobsQu_.isEmpty()) {
    ui::refuse(this, QStringLiteral("Nothing to delete."));
    return false;
  }
  // Copied out of the row now, because the query is closed further down.
  const QString jobCode = JobsQu_.asString(cliJobs::JOBNO);
  // Override cursors are stacked, so this needs exactly one restore on each way out. Both ways
  // restore it before a message appears, or the message would show under the wait cursor.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  JobDeletion result;
  try {
    result = deleteJob(conn_, iCoyCode, clientCode(), jobCode);
  } catch (const data::Error& e) {
    QApplication::restoreOverrideCursor();
    ui::showMessage(
        this, QStringLiteral("The job was not deleted.  Nothing was changed.\n\n") + e.message());
    return false;
  }
  QApplication::restoreOverrideCursor();
  // Only kDeleted goes on to the pack; the other results leave the query open and the job on
  // display.
  switch (result) {
    case JobDeletion::kDeleted:
      break;
    case JobDeletion::kUnbilledEntries:
      ui::refuse(this, QStringLiteral("Cannot delete job.  There are unbilled ledger entries!"));
      return false;
    case JobDeletion::kHasBankedReceipts:
      ui::refuse(this, QStringLiteral("Cannot delete job.  It has deposited payments."));
      return false;
    case JobDeletion::kNotFound:
      ui::refuse(this, QStringLiteral("Nothing to delete."));
      return false;
  }
  JobsQu_.close();  // the pack needs the tables to itself
  (void)packJobTables(conn_);
  // Needed whatever the pack's result, since the query was closed for it. By then the job is
  // deleted, so a pack that fails does not turn the deletion into a failure.
  openJobs();
  return true;
}

// Setting the text without a filling mark is deliberate use of the signal: checkClient then finds
// the row and shows the client with its jobs.
void TTACJobsForm::clientListClicked() {
  TClientListForm list(this);
  list.iCoyCode = iCoyCode;
  list.SelectButton->setEnabled(true);
  if (ui::showModal(list) == QDialog::Accepted && list.bSelected)
    CliCodeEdit_->setText(list.CodeHolder);
}

void TTACJobsForm::empListClicked() {
  TEmpListForm list(this);
  list.iCoyCode = iCoyCode;
  // While browsing, the list can be looked at but not chosen from, because a choice would change a
  // field that is not being edited. The work type and contact lists follow the same rule.
  list.SelectButton->setEnabled(!editState().browsing());
  if (ui::showModal(list) == QDialog::Accepted) EmpCodeEdit_->setText(list.CodeHolder);
}

void TTACJobsForm::workTypeClicked() {
  TWorkTypeForm list(this);
  list.iCoyCode = iCoyCode;
  list.SelectButton->setEnabled(!editState().browsing());
  if (ui::showModal(list) == QDialog::Accepted) WorkTypeEdit_->setText(list.CodeHolder);
}

void TTACJobsForm::contactListClicked() {
  TContactListForm list(this);
  list.setWindowTitle(QStringLiteral("Contacts of : ") + clientName());
  list.iCoyCode = iCoyCode;
  list.sCliCode = clientCode();
  list.sClientCoy = clientLinkKey(clientCode(), iCoyCode);
  list.SelectButton->setEnabled(!editState().browsing());
  // Accepting is not enough: a row must have been selected and must have a code, otherwise the
  // present contact stays.
  if (ui::showModal(list) != QDialog::Accepted || !list.bSelected || list.CodeHolder.isEmpty())
    return;
  // The picker hands back only a code, so the name is read here, under the same client key that
  // the picker was given.
  data::Query contact(conn_);
  contact.setSql({QStringLiteral("SELECT CONTCODE, FIRSTNAME, LASTNAME FROM CONTACTS"),
                  QStringLiteral("WHERE CLIENTCOY =:sClientCoy"),
                  QStringLiteral("AND CONTCODE =:sContCode")});
  contact.setString(QStringLiteral("sClientCoy"), list.sClientCoy);
  contact.setString(QStringLiteral("sContCode"), list.CodeHolder);
  contact.open();
  // If the contact is no longer found, code and name are both emptied, so that the two always
  // agree.
  contactCode_ = contact.isEmpty() ? QString() : list.CodeHolder;
  ContactEdit_->setText(contact.isEmpty() ? QString()
                                          : contact.asString(Contacts::FIRSTNAME) + u' ' +
                                                contact.asString(Contacts::LASTNAME));
}

void TTACJobsForm::searchJobsClicked() {
  TListJobsForm list(this);
  list.iCoyCode = iCoyCode;
  list.sClientCoy = clientLinkKey(clientCode(), iCoyCode);
  list.NewJobButton->setEnabled(false);
  // The reverse of the other lists: a choice here moves to another job, which must not happen
  // during an edit. Adding from the list is switched off above, as this window adds jobs itself.
  list.SelectButton->setEnabled(editState().browsing());
  if (ui::showModal(list) == QDialog::Accepted && !list.sCliJobNo.isEmpty())
    findJob(list.sCliJobNo);
}

void TTACJobsForm::jobSheetClicked() {
  TJobSheetForm sheet(this);
  sheet.iCoyCode = iCoyCode;
  sheet.sCliCode = CliCodeEdit_->text();
  ui::showModal(sheet);
}

void TTACJobsForm::jobLabelClicked() {
  labels::TJobChangePrinterForm w(this);
  w.iCoyCode = iCoyCode;
  w.sJobNo = JobCodeEdit_->text();
  ui::showModal(w);
}

// While a job is being added or changed the window refuses to close, so entries are not lost
// unnoticed; Save or Cancel has to come first.
bool TTACJobsForm::canClose() {
  if (editState().browsing()) return true;
  ui::refuse(this, QStringLiteral("Save or cancel before exiting!"), ui::MessageKind::Warning);
  return false;
}

// The navigators let go of their sources before the connection on which the queries depend is
// closed.
void TTACJobsForm::onClose() {
  ClientNav_->setSource(nullptr);
  JobNav_->setSource(nullptr);
  conn_.disconnect();
}

}  // namespace clients
