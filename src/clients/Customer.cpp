/*
 * Drives the window that maintains a company's clients: it browses a query of their codes, shows
 * the header, address and contact rows of the current one, and saves or deletes through the rule
 * functions. Displaying a row settles shown_, on which the link key, the contact list and several
 * buttons depend. Entry runs in the modes kept with the record buttons, and bValidEntry_ notes
 * when an entry may be saved. After a save or a deletion the query is reopened and a row chosen
 * again, since the old rows no longer hold.
 */
#include "clients/Customer.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "clients/ClientContact.h"
#include "clients/ClientKeys.h"
#include "clients/ClientList.h"
#include "clients/ClientLoyalty.h"
#include "clients/ClientRules.h"
#include "clients/ContactRules.h"
#include "clients/CustomerImage.h"
#include "common/folder_file.h"
#include "common/link_key.h"
#include "data/company.h"
#include "data/error.h"
#include "data/tables/CBLoyalty.h"
#include "data/tables/Contacts.h"
#include "ui/banded_grid.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"
#include "ui/widgets.h"

namespace clients {

namespace CBLoyalty = data::tables::CBLoyalty;
namespace Clients = data::tables::Clients;
namespace Cliwip = data::tables::Cliwip;
namespace Contacts = data::tables::Contacts;

namespace {
// The address lines are handled by index: entry i of the column, name and edit arrays is the same
// line. The loops that lay out, show and read them count to 3, so a further line has to be added
// to all of them together.
constexpr data::Field kAddress[] = {Cliwip::ADDRESS1, Cliwip::ADDRESS2, Cliwip::ADDRESS3};
constexpr data::Field kPost[] = {Cliwip::POSTADDR1, Cliwip::POSTADDR2, Cliwip::POSTADDR3};
constexpr const char* kAddressNames[] = {"Addr1Edit", "Addr2Edit", "Addr3Edit"};
constexpr const char* kPostNames[] = {"PostAddr1Edit", "PostAddr2Edit", "PostAddr3Edit"};
}  // namespace

TCustomerForm::TCustomerForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

TCustomerForm::~TCustomerForm() {
  // Qt deletes child widgets in the base-class destructor, after this class's own members are
  // destroyed. Detached here, the navigator and the grid cannot ask a source for rows of a query
  // that is already gone.
  nav_->setSource(nullptr);
  ContactGrid_->setSource(nullptr);
}

void TCustomerForm::buildLayout() {
  setGeometryRecord(QStringLiteral("CustomerForm"));
  resize(900, 590);
  auto label = [this](const QString& text, int y) {
    return ui::makeLabel(this, text, {12, y, 160, 22});
  };
  auto edit = [this](const char* name, int y, int w, int maxLength) {
    return ui::makeEdit(this, name, {175, y, w, 22}, maxLength);
  };
  // Widths are the columns': a row another program stored wider than the window once typed is
  // shown whole and saved whole.
  label(QStringLiteral("Client Code "), 12);
  CliCodeEdit_ = edit("CliCodeEdit", 12, 110, Clients::CLICODE.width);
  StatusLabel_ = ui::makeLabel(this, QString(), {175, 36, 255, 20}, "StatusLabel");
  StatusLabel_->setStyleSheet(QStringLiteral("color: red"));
  label(QStringLiteral("First Name"), 60);
  FNameEdit_ = edit("FNameEdit", 60, 150, Clients::FNAME.width);
  ui::makeLabel(this, QStringLiteral("Initials"), {335, 60, 50, 22});
  InitialsEdit_ = ui::makeEdit(this, "InitialsEdit", {385, 60, 45, 22}, Clients::INITIALS.width);
  label(QStringLiteral("Last, or company,name [*]"), 88);
  LNameEdit_ = edit("LNameEdit", 88, 255, Clients::LNAME.width);
  label(QStringLiteral("Physical Address"), 116);
  label(QStringLiteral("Postal Address"), 198);
  for (size_t i = 0; i < 3; ++i) {
    // The physical lines fall at y 116, 142 and 168 and the postal ones at 198, 224 and 250; with
    // a height of 22 the last ends at 272, above the post code at 280.
    AddrEdit_[i] = edit(kAddressNames[i], 116 + int(i) * 26, 255, kAddress[i].width);
    PostAddrEdit_[i] = edit(kPostNames[i], 198 + int(i) * 26, 255, kPost[i].width);
  }
  label(QStringLiteral("Post Code"), 280);
  PostZoneEdit_ = edit("PostZoneEdit", 280, 100, Cliwip::POSTZONE.width);
  label(QStringLiteral("Phone "), 308);
  PhoneEdit_ = edit("PhoneEdit", 308, 160, Cliwip::PHONENUM.width);
  label(QStringLiteral("Fax Number"), 336);
  FaxEdit_ = edit("FaxEdit", 336, 160, Cliwip::FAXNUM.width);
  label(QStringLiteral("E-Mail"), 364);
  EmailEdit_ = edit("EmailEdit", 364, 255, Cliwip::EMAILID.width);
  label(QStringLiteral("Description of work"), 392);
  DescrEdit_ = edit("DescrEdit", 392, 255, Cliwip::DESCR.width);
  label(QStringLiteral("Notes"), 420);
  NotesMemo_ = new QPlainTextEdit(this);
  NotesMemo_->setObjectName(QStringLiteral("NotesMemo"));
  NotesMemo_->setGeometry(175, 420, 255, 70);

  nav_ = new ui::Navigator(this);
  nav_->setObjectName(QStringLiteral("DBNavigator1"));
  nav_->setGeometry(12, 500, 120, 26);

  SearchGroup_ = ui::makeGroup(this, "SearchGroupBox", QStringLiteral("  Search  Clients "),
                               {450, 8, 438, 140});
  ui::makeLabel(SearchGroup_, QStringLiteral("Code"), {10, 22, 40, 22});
  SearchCodeEdit_ =
      ui::makeEdit(SearchGroup_, "SearchCodeEdit", {60, 22, 120, 22}, Clients::CLICODE.width);
  auto* go = ui::makeButton(SearchGroup_, "GoBtn", QStringLiteral("Go"), {190, 20, 70, 26});
  ui::makeLabel(SearchGroup_, QStringLiteral("Last/company Name"), {10, 50, 170, 22});
  SearchNameEdit_ =
      ui::makeEdit(SearchGroup_, "SearchNameEdit", {10, 72, 170, 22}, Clients::LNAME.width);
  auto* lastName =
      ui::makeButton(SearchGroup_, "LastNameBtn", QStringLiteral("Last Name"), {190, 70, 90, 26});
  FoundLabel_ = ui::makeLabel(SearchGroup_, QString(), {290, 72, 100, 22}, "FoundLabel");
  auto* list = ui::makeButton(SearchGroup_, "ClientListBtn", QStringLiteral("Client List"),
                              {10, 104, 120, 26});
  list->setToolTip(QStringLiteral("Display client list"));

  ContactsGroup_ =
      ui::makeGroup(this, "ContactsGroupBox", QStringLiteral("  Contacts  "), {450, 156, 438, 62});
  auto* addContact =
      ui::makeButton(ContactsGroup_, "AddContactBtn", QStringLiteral("Add"), {10, 24, 88, 28});
  auto* editContact =
      ui::makeButton(ContactsGroup_, "EditContactBtn", QStringLiteral("Edit"), {106, 24, 88, 28});
  auto* deleteContact = ui::makeButton(ContactsGroup_, "DeleteContactBtn", QStringLiteral("Delete"),
                                       {202, 24, 88, 28});
  PhotoBtn_ = ui::makeButton(this, "PhotoBtn", QStringLiteral("Photo"), {450, 228, 120, 28});
  SalesBtn_ = ui::makeButton(this, "SalesBtn", QStringLiteral("Sales"), {580, 228, 120, 28});
  SalesBtn_->setToolTip(QStringLiteral("Set up sales arrangements for client"));
  SalesBtn_->hide();
  ContactGrid_ = new ui::BandedGrid(this);
  ContactGrid_->setObjectName(QStringLiteral("ContactGrid"));
  ContactGrid_->setGeometry(450, 266, 438, 260);

  buttons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::New, "AddBitBtn", QStringLiteral("Add")},
                             {ui::RecordAction::Edit, "EditBitBtn", QStringLiteral("Edit")},
                             {ui::RecordAction::Save, "SaveBitBtn", QStringLiteral("Save")},
                             {ui::RecordAction::Cancel, "CancelBitBtn", QStringLiteral("Cancel ")},
                             {ui::RecordAction::Delete, "DeleteBitBtn", QStringLiteral("Delete")},
                             {ui::RecordAction::Exit, "ExitBitBtn", QStringLiteral("Exit")}},
                            {12, 546, 88, 30}, {96, 0});
  entryFields({FNameEdit_, InitialsEdit_, LNameEdit_, AddrEdit_[0], AddrEdit_[1], AddrEdit_[2],
               PostAddrEdit_[0], PostAddrEdit_[1], PostAddrEdit_[2], PostZoneEdit_, PhoneEdit_,
               FaxEdit_, EmailEdit_, DescrEdit_, NotesMemo_});
  // Registered apart from the entry fields because its rule differs: controlsChanged() opens the
  // code only while adding, and only when codes are typed.
  keyFields({CliCodeEdit_});
  browseControls({nav_, SearchGroup_, ContactsGroup_, ContactGrid_, PhotoBtn_, SalesBtn_});
  buttons_->setEditor(this);
  setCancelButton(buttons_->button(ui::RecordAction::Cancel));
  setCloseRefusal(QStringLiteral("Complete edits, or Cancel!"));

  clientSource_ = new ui::QuerySource(ClientsQu_, this);
  contactSource_ = new ui::QuerySource(ContactsQu_, this);
  connect(clientSource_, &ui::GridSource::currentRowChanged, this, [this] {
    // A row change is shown only while browsing; during an entry it would overwrite what the user
    // has typed.
    if (editState().browsing()) ui::guard(this, [this] { buttons_->showRecord(); });
  });

  ui::chainTabOrder({CliCodeEdit_, FNameEdit_, InitialsEdit_, LNameEdit_, AddrEdit_[0],
                     AddrEdit_[1], AddrEdit_[2], PostAddrEdit_[0], PostAddrEdit_[1],
                     PostAddrEdit_[2], PostZoneEdit_, PhoneEdit_, FaxEdit_, EmailEdit_, DescrEdit_,
                     NotesMemo_});
  // textChanged also fires for setText(), not just for typing. clientListClicked() depends on this
  // to hand over the picked code.
  ui::on(CliCodeEdit_, &QLineEdit::textChanged, this, [this] { codeChanged(); });
  CliCodeEdit_->installEventFilter(this);
  FNameEdit_->installEventFilter(this);
  ui::onClicked(go, this, [this] { goClicked(); });
  ui::onClicked(lastName, this, [this] { lastNameClicked(); });
  ui::onClicked(list, this, [this] { clientListClicked(); });
  ui::onClicked(addContact, this, [this] { contactClicked(true); });
  ui::onClicked(editContact, this, [this] { contactClicked(false); });
  ui::onClicked(deleteContact, this, [this] { deleteContactClicked(); });
  ui::onClicked(PhotoBtn_, this, [this] { photoClicked(); });
  ui::onClicked(SalesBtn_, this, [this] { salesClicked(); });
  ui::installFocusHighlight(*this);
}

void TCustomerForm::onActivate() {
  // The order counts: all reads go through the connection, bAutoNo_ must be known before the
  // controls are set, and LinkTable_ and CliwipTable_ must be open before a row is shown, because
  // showRecord() seeks in both.
  conn_.setHideDeleted(true);
  conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  setWindowTitle(QStringLiteral("Customer maintenance for : ") +
                 (company ? company->busName : QString()));
  // Without a company row this is false, and client codes are typed.
  bAutoNo_ = company && company->useTable2;
  LinkTable_.open();
  CliwipTable_.open();
  ContactsQu_.setLive(true);
  ContactGrid_->setSource(contactSource_,
                          {{Contacts::FIRSTNAME, QStringLiteral("First Name"), {}, 100, {}},
                           {Contacts::LASTNAME, QStringLiteral("Last Name"), {}, 100, {}},
                           {Contacts::DDI, QStringLiteral("Direct dial"), {}, 90, {}},
                           {Contacts::EMAIL, QStringLiteral("Email address"), {}, 140, {}},
                           {Contacts::POSITION, QStringLiteral("Role"), {}, 90, {}},
                           {Contacts::POSTADDR1, QStringLiteral("Postal address"), {}, 120, {}},
                           {Contacts::POSTADDR2, QStringLiteral("Suburb"), {}, 100, {}},
                           {Contacts::POSTADDR3, QStringLiteral("City"), {}, 100, {}}});
  openClients();
  // No requested code and an unknown one both give -1, which the clamp below turns into row 0. The
  // request is then cleared, so a later activation does not jump to it again.
  const int wanted = sCliCode.isEmpty() ? -1 : rowOf(sCliCode.trimmed());
  sCliCode.clear();
  clientSource_->setCurrentRow(std::max(wanted, 0));
  // Only where the loyalty table is in the data folder.
  SalesBtn_->setVisible(
      common::findFileCaseBlind(conn_.folder(), CBLoyalty::kTable + QStringLiteral(".dbf"))
          .has_value());
  // Called explicitly because the row chosen above may already have been the current one, or the
  // company may have no clients; the fields and buttons must be set in these cases too.
  buttons_->showRecord();
}

void TCustomerForm::openClients() {
  ClientsQu_.close();
  // Fetches just what browsing and searching need; the full header is read through LinkTable_ when
  // a row is shown. Code that reads another column from this query must add it here first.
  ClientsQu_.setSql({QStringLiteral("SELECT CLICODE, CLIENTCOY, LNAME FROM CLIENTS"),
                     QStringLiteral("WHERE COYCODE =:sCoyCode")});
  ClientsQu_.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  ClientsQu_.open();
  nav_->setSource(clientSource_);
  clientSource_->reload();
}

int TCustomerForm::rowOf(const QString& code) const {
  // Compares exactly, letter case included, so callers trim the code or bring it to its stored
  // form first. The -1 for no match is ignored by moveTo(), while other callers clamp it to row 0.
  for (int r = 0; r < ClientsQu_.rowCount(); ++r)
    if (ClientsQu_.valueAt(r, Clients::CLICODE).toString() == code) return r;
  return -1;
}

void TCustomerForm::moveTo(int row) {
  if (row < 0) return;
  // Choosing the row that is already current brings no row change, so the record has to be shown
  // directly.
  if (row == ClientsQu_.row())
    buttons_->showRecord();
  else
    clientSource_->setCurrentRow(row);  // shows it
}

bool TCustomerForm::hasClient() const { return shown_; }

QString TCustomerForm::clientLink() const {
  // Reads the row LinkTable_ stands on, so the answer holds only while that table stays where
  // showRecord() left it. Anything that moves the table in between would redirect contacts, photo
  // and deletion to another client.
  return shown_ ? LinkTable_.asString(Clients::CLIENTCOY) : QString();
}

// --- display ---

void TCustomerForm::showRecord() {
  // Reset before the lookup, so that an empty list, a blank link, a missed seek or an exception
  // leaves the window with no client rather than with the one before.
  shown_ = false;
  if (!ClientsQu_.isEmpty()) {
    const QString link = ClientsQu_.asString(Clients::CLIENTCOY).trimmed();
    shown_ = !link.isEmpty() && LinkTable_.seek(link);
  }
  // A client without its address row shows empty address fields, never another client's.
  const bool wip = shown_ && CliwipTable_.seek(clientLink());
  // Both readers give empty text when their row is missing. Every field is therefore overwritten
  // at each call, and nothing of the previous client remains.
  auto header = [&](const data::Field& f) { return shown_ ? LinkTable_.asString(f) : QString(); };
  auto address = [&](const data::Field& f) { return wip ? CliwipTable_.asString(f) : QString(); };
  CliCodeEdit_->setText(header(Clients::CLICODE));
  FNameEdit_->setText(header(Clients::FNAME));
  InitialsEdit_->setText(header(Clients::INITIALS));
  LNameEdit_->setText(header(Clients::LNAME));
  for (size_t i = 0; i < 3; ++i) {
    AddrEdit_[i]->setText(address(kAddress[i]));
    PostAddrEdit_[i]->setText(address(kPost[i]));
  }
  PostZoneEdit_->setText(address(Cliwip::POSTZONE));
  FaxEdit_->setText(address(Cliwip::FAXNUM));
  PhoneEdit_->setText(address(Cliwip::PHONENUM));
  EmailEdit_->setText(address(Cliwip::EMAILID));
  DescrEdit_->setText(address(Cliwip::DESCR));
  NotesMemo_->setPlainText(address(Cliwip::NOTES));
  StatusLabel_->clear();
  // Must follow the lookup above: the contact query is bound to clientLink(), which depends on
  // shown_ and on the position of LinkTable_.
  showContacts();
}

void TCustomerForm::showContacts() {
  // Closed first in either case, and left closed when no client is shown. The reload at the end is
  // needed then too, so that the source drops the previous client's rows.
  ContactsQu_.close();
  if (shown_) {
    ContactsQu_.setSql(
        {QStringLiteral("SELECT * FROM CONTACTS"), QStringLiteral("WHERE CLIENTCOY =:sClientCoy")});
    ContactsQu_.setString(QStringLiteral("sClientCoy"), clientLink());
    ContactsQu_.open();
  }
  contactSource_->reload();
}

void TCustomerForm::controlsChanged(ui::EditMode mode) {
  const bool adding = mode == ui::EditMode::Adding;
  StatusLabel_->setVisible(adding);
  // clearRecord() leaves the contact query alone, so during an add the grid would still list the
  // contacts of the client shown before.
  ContactGrid_->setVisible(!adding);
  // Numbered codes come from the counter, never typed.
  CliCodeEdit_->setEnabled(adding && !bAutoNo_);
  const bool browsing = mode == ui::EditMode::Browsing;
  // A contact or a photo needs a client on file to belong to, so being in browsing mode is not
  // enough: with an empty list both stay disabled.
  ContactsGroup_->setEnabled(browsing && shown_);
  PhotoBtn_->setEnabled(browsing && shown_);
}

QWidget* TCustomerForm::firstField(ui::EditMode mode) {
  // The code field is disabled for a change and for numbered codes, and a disabled field cannot
  // take the focus; the first name is used instead.
  return mode == ui::EditMode::Adding && !bAutoNo_ ? CliCodeEdit_ : FNameEdit_;
}

// --- adding, editing, saving ---

void TCustomerForm::clearRecord() {
  CliCodeEdit_->clear();
  for (QLineEdit* e : {FNameEdit_, InitialsEdit_, LNameEdit_, AddrEdit_[0], AddrEdit_[1],
                       AddrEdit_[2], PostAddrEdit_[0], PostAddrEdit_[1], PostAddrEdit_[2],
                       PostZoneEdit_, PhoneEdit_, FaxEdit_, EmailEdit_, DescrEdit_})
    e->clear();
  NotesMemo_->clear();
  StatusLabel_->clear();
  bValidEntry_ = false;
  if (!bAutoNo_) return;
  // The number is used up at once, whether or not the client is saved.
  const auto company = data::readCompany(conn_, iCoyCode);
  // The number expected next is shown first, then replaced by the one really taken. With
  // schedTabNo at 41 the field shows 42; without a company row it shows 1. If taking the number
  // fails, the expected one stays in the field under the message.
  CliCodeEdit_->setText(QString::number(company ? company->schedTabNo + 1 : 1));
  try {
    CliCodeEdit_->setText(QString::number(takeClientNumber(conn_, iCoyCode)));
  } catch (const data::Error&) {
    ui::refuse(this, QStringLiteral("Could not update company control's last client code! Cancel "
                                    "and try again."));
  }
  // Runs before the reset below because it sets bValidEntry_ for a unique code. eventFilter() sets
  // the flag again when the first name loses the focus.
  setStatus();
  bValidEntry_ = false;  // until the first name is left
}

void TCustomerForm::setStatus() {
  const QString typed = CliCodeEdit_->text();
  if (typed.isEmpty()) return;
  if (clientExists(conn_, iCoyCode, typed)) {
    StatusLabel_->setText(QStringLiteral("Duplicate - not acceptable."));
  } else if (!typed.trimmed().isEmpty()) {
    StatusLabel_->setText(QStringLiteral("Unique code - okay"));
    bValidEntry_ = true;
  } else {
    StatusLabel_->setText(QStringLiteral("Cannot be blank"));
    bValidEntry_ = false;
  }
  buttons_->update();
}

void TCustomerForm::codeChanged() {
  // While the window fills its own fields, a change of the code is no entry: reacting to it would
  // start a status check or a jump to another client in the middle of the display.
  if (editState().isFilling()) return;
  if (editState().adding()) {
    setStatus();
  } else if (editState().browsing()) {
    // The picker's choice, put into the code field: that client, if the company has it.
    moveTo(rowOf(CliCodeEdit_->text().trimmed()));
  }
}

bool TCustomerForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && editState().adding()) {
    if (watched == CliCodeEdit_) ui::guard(this, [this] { codeLeft(); });
    // With numbered codes nothing is typed into the code, so leaving the first name says the
    // entry may be saved.
    if (watched == FNameEdit_ && bAutoNo_) {
      bValidEntry_ = true;
      buttons_->update();
    }
  }
  // The filter only observes: the event goes on to the base class in each case, so normal focus
  // handling is not disturbed.
  return ui::Window::eventFilter(watched, event);
}

void TCustomerForm::codeLeft() {
  if (CliCodeEdit_->text().trimmed().isEmpty()) return;
  // The stored form replaces the typed one as soon as the field is left, so the user sees what
  // will be saved. When the two differ, setText() also runs codeChanged(), and the status label
  // then judges the stored form.
  const QString code = storedCode(CliCodeEdit_->text());
  if (code != CliCodeEdit_->text()) CliCodeEdit_->setText(code);
  // Set for any code that is not blank, a duplicate included; saveRecord() still reports
  // kDuplicateCode from the insert and keeps the entry open.
  bValidEntry_ = true;
  buttons_->update();
}

bool TCustomerForm::mayEdit() {
  if (!shown_) {
    ui::refuse(this, QStringLiteral("Please add a client before you edit any."));
    return false;
  }
  // A client on file already has its code, so its entry counts as valid at once, without waiting
  // for a field to be left as an add does.
  bValidEntry_ = true;
  return true;
}

ClientValues TCustomerForm::entry() const {
  ClientValues v;
  // Texts are copied as they stand, without trimming, so saveRecord() has to bring the code to its
  // stored form itself before it looks for the new row.
  v.code = CliCodeEdit_->text();
  v.firstName = FNameEdit_->text();
  v.initials = InitialsEdit_->text();
  v.lastName = LNameEdit_->text();
  for (size_t i = 0; i < 3; ++i) {
    v.address[i] = AddrEdit_[i]->text();
    v.postAddress[i] = PostAddrEdit_[i]->text();
  }
  v.postZone = PostZoneEdit_->text();
  v.phone = PhoneEdit_->text();
  v.fax = FaxEdit_->text();
  v.email = EmailEdit_->text();
  v.description = DescrEdit_->text();
  v.notes = NotesMemo_->toPlainText();
  return v;
}

bool TCustomerForm::saveRecord(bool adding) {
  // Each refusal or table fault below shows its message and returns false, with the fields
  // untouched. True is returned only once the client is written and the list has been reopened on
  // it.
  const ClientValues v = entry();
  ClientRefusal refusal;
  try {
    refusal = adding ? insertClient(conn_, iCoyCode, v) : updateClient(conn_, iCoyCode, v);
  } catch (const data::Error& e) {
    // Nothing was written; the entry stays for another try.
    ui::refuse(this,
               QStringLiteral("The client %1 was not saved.  Try again.\n\n%2")
                   .arg(v.code.trimmed(), e.message()),
               ui::MessageKind::Error);
    return false;
  }
  switch (refusal) {
    case ClientRefusal::kNone:
      break;
    case ClientRefusal::kNoCode:
      ui::refuse(this, QStringLiteral("Client code required!"), ui::MessageKind::Warning);
      return false;
    case ClientRefusal::kNoLastName:
      ui::refuse(this, QStringLiteral("Please enter a company or last name."));
      return false;
    case ClientRefusal::kDuplicateCode:
      ui::refuse(this, QStringLiteral("Duplicate Client Code!"), ui::MessageKind::Warning);
      return false;
    case ClientRefusal::kNotFound:
      ui::refuse(this, QStringLiteral("This client is no longer on file.  Cancel to go on."));
      return false;
  }
  // rowOf() matches exactly, so a new client is looked up by its stored code, not by the text
  // typed. For a change the field already holds the stored code, as it was filled from the table
  // and stayed disabled.
  const QString code = adding ? storedCode(v.code) : CliCodeEdit_->text();
  openClients();
  clientSource_->setCurrentRow(std::max(rowOf(code), 0));
  return true;
}

// --- deleting ---

bool TCustomerForm::deleteRecord() {
  if (!shown_) {
    ui::beep();
    return false;
  }
  const QString code = LinkTable_.asString(Clients::CLICODE);
  // Asked before the confirmation, so that the user does not confirm a deletion that would then be
  // refused. The same condition is handled again after deleteClient(), which can still report it.
  if (hasBankedReceipts(conn_, clientLink())) {
    ui::refuse(this, QStringLiteral("Cannot delete client. Has invoices, or deposited payments."));
    return false;
  }
  if (!ui::askYesNo(this, QStringLiteral("Confirm deletion of client ") +
                              LinkTable_.asString(Clients::FULLNAME)))
    return false;
  const int row = ClientsQu_.row();
  {
    ui::HourglassCursor hourglass;
    // Starts as a value other than kDeleted, so a call that throws can never be read as a
    // deletion.
    ClientDeletion done = ClientDeletion::kNotFound;
    bool failed = false;
    try {
      done = deleteClient(conn_, iCoyCode, code);
    } catch (const data::Error&) {
      failed = true;  // the deletion is one save: nothing of the client went
    }
    if (!failed && done == ClientDeletion::kHasBankedReceipts) {
      ui::refuse(this,
                 QStringLiteral("Cannot delete client. Has invoices, or deposited payments."));
      return false;
    }
    if (failed || done != ClientDeletion::kDeleted) {
      ui::refuse(this, QStringLiteral("Could not delete all client records!"));
      return false;
    }
    // A table another window holds open stays as it is, its deleted rows hidden. The client is
    // gone whatever the pack meets, so a fault of the pack is told and the window goes on.
    try {
      (void)packClientTables(conn_);
    } catch (const data::Error& e) {
      ui::error(this, e.message());
    }
  }
  openClients();
  // The row number is kept, so another client moves into the gap. Deleting row 4 of 0 to 9 leaves
  // row 4 current; deleting row 9 gives min(9, 8) = 8; deleting the only client gives min(0, -1) =
  // -1, no row at all.
  clientSource_->setCurrentRow(std::min(row, ClientsQu_.rowCount() - 1));
  // The row number is often the same as before, so a row change cannot be relied on; without this
  // call the fields could go on showing the deleted client.
  buttons_->showRecord();
  ui::information(this, QStringLiteral("Client deleted."));
  return true;
}

// --- searching ---

void TCustomerForm::goClicked() {
  // Codes are on file in stored form and rowOf() compares exactly, so the search text is converted
  // the same way and written back for the user to see. A code not found leaves the current client
  // in place.
  const QString code = storedCode(SearchCodeEdit_->text());
  SearchCodeEdit_->setText(code);
  moveTo(rowOf(code));
}

void TCustomerForm::lastNameClicked() {
  const QString name = SearchNameEdit_->text().trimmed();
  int found = -1;
  // Looks for the whole name, letter case included, and stops at the first match in query order:
  // "Smith" does not find "Smithson", and pressing the button again finds the same client.
  for (int r = 0; r < ClientsQu_.rowCount() && found < 0; ++r)
    if (ClientsQu_.valueAt(r, Clients::LNAME).toString() == name) found = r;
  FoundLabel_->setText(found >= 0 ? QStringLiteral("Found") : QStringLiteral("Not Found"));
  moveTo(found);
}

void TCustomerForm::clientListClicked() {
  TClientListForm list(this);
  list.iCoyCode = iCoyCode;
  list.SelectButton->setVisible(true);
  ui::showModal(list);
  // Writing the code field is the whole hand-over: its textChanged runs codeChanged(), which moves
  // to that client while browsing. A picker closed without a choice changes nothing.
  if (list.bSelected) CliCodeEdit_->setText(list.CodeHolder);
}

// --- contacts and photo ---

void TCustomerForm::contactClicked(bool adding) {
  if (!adding && ContactsQu_.isEmpty()) {
    ui::refuse(this, QStringLiteral("No contacts to edit.  Click Add."));
    return;
  }
  TClientContactForm form(this);
  form.sCliCode = CliCodeEdit_->text();
  form.iCoyCode = iCoyCode;
  form.bAppending = adding;
  form.bEditing = !adding;
  // An add passes an invalid bookmark; a change passes the record number of the current contact,
  // so this must be read before showContacts() reopens the query.
  form.takeFromClientWindow(LinkTable_.asString(Clients::FULLNAME),
                            adding ? data::Bookmark{} : data::Bookmark{ContactsQu_.recno()});
  ui::showModal(form);
  // Noted before the query is reopened, which loses the position. After a change the same row is
  // made current again; after an add the position is not restored.
  const int row = ContactsQu_.row();
  showContacts();
  if (!adding) contactSource_->setCurrentRow(row);
}

void TCustomerForm::deleteContactClicked() {
  if (ContactsQu_.isEmpty()) {
    ui::refuse(this, QStringLiteral("No contact to delete."));
    return;
  }
  // The answer of deleteContact() is not used: the list is read again in any case and shows what
  // is on file.
  const int row = ContactsQu_.row();
  (void)deleteContact(conn_, clientLink(), data::Bookmark{ContactsQu_.recno()});
  showContacts();
  contactSource_->setCurrentRow(row);
}

void TCustomerForm::photoClicked() {
  TCustomerImageForm photo(this);
  photo.sDataPath = QString::fromStdString((conn_.folder() / "images").string());
  // The link key names the client across companies: code SMITH of company 2 gives SMITH-2, so the
  // same code in another company does not share its photo.
  photo.sCliCodeCoy = clientLink();
  ui::showModal(photo);
}

void TCustomerForm::salesClicked() {
  // controlsChanged() disables the photo button when no client is shown but not this one, so the
  // empty case is caught here.
  if (CliCodeEdit_->text().trimmed().isEmpty()) return;
  TClientLoyaltyForm loyalty(this);
  loyalty.iCoyCode = iCoyCode;
  loyalty.sCliCode = CliCodeEdit_->text();
  loyalty.setWindowTitle(QStringLiteral("Regular customer arrangements for :  ") +
                         LNameEdit_->text());
  ui::showModal(loyalty);
}

// --- closing ---

bool TCustomerForm::canClose() {
  // An add or a change has to end with Save or Cancel first; otherwise closing would drop the
  // typed entry without a word.
  if (editState().browsing()) return true;
  ui::refuse(this, QStringLiteral("Complete edits, or Cancel!"), ui::MessageKind::Warning);
  return false;
}

void TCustomerForm::onClose() {
  // The widgets let go of their sources before the connection closes, so neither reads from a
  // query whose connection is gone. The destructor does the same for a window destroyed without
  // passing through here.
  nav_->setSource(nullptr);
  ContactGrid_->setSource(nullptr);
  conn_.disconnect();
}

}  // namespace clients
