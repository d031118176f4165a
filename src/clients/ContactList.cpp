/*
 * Runs a picker over the contacts of one client: each change of a search text rebuilds the query,
 * shows its rows and settles whether a contact can be taken. Opening notes whether the caller left
 * the select button usable, then runs the unfiltered query; the search fields and the return from
 * the new-contact window go through the same query routine. The chosen code leaves through
 * CodeHolder.
 */
#include "clients/ContactList.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

#include "clients/NewContact.h"
#include "data/tables/Contacts.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"

namespace clients {

namespace Contacts = data::tables::Contacts;

TContactListForm::TContactListForm(QWidget* owner)
    : ui::ListWindow(owner,
                     {.geometrySection = QStringLiteral("ContactListForm"),
                      .title = {},
                      .size = {640, 440},
                      .grid = {8, 8, 624, 280},
                      .navigator = {8, 296},
                      .select = {"SelectButton", QStringLiteral("Select"), {352, 400, 88, 28}},
                      .close = {"CloseButton", QStringLiteral("Close"), {544, 400, 88, 28}},
                      .closeIsDefault = true}) {
  auto* add = ui::makeButton(this, "NewButton", QStringLiteral("New"), {448, 400, 88, 28});
  ui::makeLabel(this, QStringLiteral("Search by last, or company, name"), {8, 332, 240, 20});
  NameEdit_ = ui::makeEdit(this, "LNameEdit", {8, 352, 240, 24}, Contacts::LASTNAME.width);
  ui::makeLabel(this, QStringLiteral("Search by postal address "), {264, 332, 240, 20});
  AddrEdit_ = ui::makeEdit(this, "AddrEdit", {264, 352, 240, 24}, Contacts::POSTADDR1.width);
  ui::chainTabOrder({NameEdit_, AddrEdit_, grid(), SelectButton, add, closeButton()});

  ui::on(NameEdit_, &QLineEdit::textChanged, this,
         [this](const QString& text) { runQuery(Search::kName, text.trimmed()); });
  ui::on(AddrEdit_, &QLineEdit::textChanged, this,
         [this](const QString& text) { runQuery(Search::kAddress, text.trimmed()); });
  NameEdit_->installEventFilter(this);
  AddrEdit_->installEventFilter(this);
  ui::onClicked(add, this, [this] { newClicked(); });
  ui::installFocusHighlight(*this);
}

bool TContactListForm::eventFilter(QObject* watched, QEvent* event) {
  // One search at a time: entering one field empties the other.
  if (event->type() == QEvent::FocusIn) {
    // Clearing a field that held text fires its textChanged, so the list is queried again with an
    // empty search text before anything is typed into the field just entered.
    if (watched == NameEdit_) AddrEdit_->clear();
    if (watched == AddrEdit_) NameEdit_->clear();
  }
  return ui::ListWindow::eventFilter(watched, event);
}

void TContactListForm::openList() {
  // Read before the first query: runQuery() sets the button's state itself, and afterwards the
  // caller's choice could not be told from an empty list.
  selectOffered_ = SelectButton->isEnabled();
  runQuery(Search::kAll, {});
  NameEdit_->setFocus();  // the list is searched as the user types
}

void TContactListForm::runQuery(Search search, const QString& typed) {
  ContactsQu_.close();
  ContactsQu_.clearParameters();
  ContactsQu_.setSql({QStringLiteral("SELECT * FROM CONTACTS C")});
  // LIKE is case-sensitive on this connection, as the name search wants.
  if (search == Search::kName) {
    ContactsQu_.sql()
        .add(QStringLiteral("WHERE C.LASTNAME LIKE :sLName"))
        .add(QStringLiteral("AND C.CLIENTCOY =:sClientCoy"));
    // Typed "mit" is bound as "%mit%" and finds "Smith". The address search has only the trailing
    // %, so "12 H" finds "12 High St" but not "112 High St".
    ContactsQu_.setString(QStringLiteral("sLName"), u'%' + typed + u'%');
  } else if (search == Search::kAddress) {
    ContactsQu_.sql()
        .add(QStringLiteral("WHERE C.POSTADDR1 LIKE :sAddr"))
        .add(QStringLiteral("AND C.CLIENTCOY =:sClientCoy"));
    ContactsQu_.setString(QStringLiteral("sAddr"), typed + u'%');
  } else {
    ContactsQu_.sql().add(QStringLiteral("WHERE C.CLIENTCOY =:sClientCoy"));
  }
  // Comes after the branches because each adds its own WHERE lines, and ORDER BY must follow them.
  ContactsQu_.sql().add(QStringLiteral("ORDER BY C.LASTNAME"));
  ContactsQu_.setString(QStringLiteral("sClientCoy"), sClientCoy.trimmed());
  ContactsQu_.open();
  showRows(ContactsQu_, {{Contacts::FIRSTNAME, QStringLiteral("First Name"), {}, 100, {}},
                         {Contacts::LASTNAME, QStringLiteral("Last Name"), {}, 100, {}},
                         {Contacts::POSITION, QStringLiteral("Role"), {}, 80, {}},
                         {Contacts::EMAIL, QStringLiteral("EMail"), {}, 120, {}},
                         {Contacts::DDI, QStringLiteral("Direct Dial"), {}, 90, {}},
                         {Contacts::BIRTHDAY, QStringLiteral("Reminder Date"), {}, 90, {}}});
  // A search without rows disables the button; the next one with rows enables it again, but only
  // if the caller had left it usable.
  SelectButton->setEnabled(selectOffered_ && !ContactsQu_.isEmpty());
}

bool TContactListForm::select() {
  if (ContactsQu_.isEmpty()) return false;
  CodeHolder = ContactsQu_.asString(Contacts::CONTCODE);
  return true;
}

void TContactListForm::newClicked() {
  TNewContactForm form(this);
  form.iCoyCode = iCoyCode;
  form.sCliCode = sCliCode;
  form.bAppending = true;
  ui::showModal(form);
  // The whole list again, the new contact in it.
  NameEdit_->clear();
  AddrEdit_->clear();
  // Needed besides the two clears: a field that is already empty emits no textChanged, so without
  // a search text the list would not be read again.
  runQuery(Search::kAll, {});
}

}  // namespace clients
