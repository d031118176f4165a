/*
 * Runs the window in which one contact of a client is added or edited. The constructor builds the
 * fields; onActivate() connects, then chooses the mode by whether rowToEdit() is valid and either
 * starts a new entry or has showContact() load the stored one. While adding, the code field
 * reports on each change whether the code is free, and leaving the field opens Save. Saving
 * gathers the fields into a ContactValues and hands it to the contact rules, whose refusal decides
 * between closing and a message. The mode flag `adding_` steers all of this, so it must be set
 * before any field is filled.
 */
#include "clients/ContactEntry.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "clients/ClientKeys.h"
#include "clients/ContactRules.h"
#include "data/error.h"
#include "data/tables/Contacts.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace clients {

namespace Contacts = data::tables::Contacts;

namespace {
// These four arrays and the edit arrays of the window share one index, so entry i must mean the
// same address line in each; the layout, loading and gathering loops depend on it.
constexpr data::Field kHome[] = {Contacts::HOMEADDR1, Contacts::HOMEADDR2, Contacts::HOMEADDR3};
constexpr data::Field kPost[] = {Contacts::POSTADDR1, Contacts::POSTADDR2, Contacts::POSTADDR3};
constexpr const char* kHomeNames[] = {"HomeAddr1Edit", "HomeAddr2Edit", "HomeAddr3Edit"};
constexpr const char* kPostNames[] = {"PostAddr1Edit", "PostAddr2Edit", "PostAddr3Edit"};
}  // namespace

ContactEntry::ContactEntry(QWidget* owner, const QString& geometrySection) : ui::Window(owner) {
  setGeometryRecord(geometrySection);
  buildLayout();
}

// Runs from the constructor, before the caller's settings and the mode are known, so whatever
// depends on them is left to onActivate().
void ContactEntry::buildLayout() {
  resize(560, 500);
  // A buddy gives the label's & letter its effect: Alt and that letter move the focus to the buddy
  // field.
  auto label = [this](const QString& text, int x, int y, QWidget* buddy = nullptr) {
    QLabel* l = ui::makeLabel(this, text, {x, y, 150, 22});
    if (buddy) l->setBuddy(buddy);
    return l;
  };
  ContCodeEdit_ = ui::makeEdit(this, "ContCodeEdit", {170, 12, 110, 22}, Contacts::CONTCODE.width);
  label(QStringLiteral("Code [*]"), 12, 12);
  StatusLabel_ = ui::makeLabel(this, QString(), {290, 12, 260, 22}, "StatusLabel");
  StatusLabel_->setStyleSheet(QStringLiteral("color: red"));
  FirstNameEdit_ =
      ui::makeEdit(this, "FirstNameEdit", {170, 40, 250, 22}, Contacts::FIRSTNAME.width);
  label(QStringLiteral("First Name and initials"), 12, 40);
  LastNameEdit_ = ui::makeEdit(this, "LastNameEdit", {170, 68, 250, 22}, Contacts::LASTNAME.width);
  label(QStringLiteral("Last [*]"), 12, 68);

  label(QStringLiteral("Physical Address"), 12, 100);
  QLabel* post = label(QStringLiteral("P&ostal Address"), 284, 100);
  for (size_t i = 0; i < 3; ++i) {
    // Rows are 26 apart and 22 high: the third starts at 124 + 52 = 176 and ends at 198, just
    // clear of the post code at 204.
    const int y = 124 + int(i) * 26;
    HomeAddrEdit_[i] = ui::makeEdit(this, kHomeNames[i], {12, y, 260, 22}, kHome[i].width);
    PostAddrEdit_[i] = ui::makeEdit(this, kPostNames[i], {284, y, 260, 22}, kPost[i].width);
  }
  // Set after the loop because the postal fields do not exist when their label is made.
  post->setBuddy(PostAddrEdit_[0]);
  PostZoneEdit_ = ui::makeEdit(this, "PostZoneEdit", {384, 204, 160, 22}, Contacts::POSTZONE.width);
  label(QStringLiteral("Post Code"), 284, 204);

  PhoneEdit_ = ui::makeEdit(this, "PhoneEdit", {120, 238, 152, 22}, Contacts::DDI.width);
  label(QStringLiteral("Pho&ne "), 12, 238, PhoneEdit_);
  MobileEdit_ = ui::makeEdit(this, "MobileEdit", {384, 238, 160, 22}, Contacts::MOBILE.width);
  label(QStringLiteral("Mobile :"), 284, 238);
  EmailEdit_ = ui::makeEdit(this, "EmailEdit", {120, 266, 424, 22}, Contacts::EMAIL.width);
  label(QStringLiteral("E-Ma&il"), 12, 266, EmailEdit_);
  RoleEdit_ = ui::makeEdit(this, "RoleEdit", {120, 294, 152, 22}, Contacts::POSITION.width);
  label(QStringLiteral("Role :"), 12, 294);
  ReminderDate_ = new ui::DatePicker(this);
  ReminderDate_->setObjectName(QStringLiteral("ReminderDate"));
  ReminderDate_->setGeometry(384, 294, 120, 22);
  label(QStringLiteral("Reminder date:"), 284, 294);
  NotesMemo_ = new QPlainTextEdit(this);
  NotesMemo_->setObjectName(QStringLiteral("NotesMemo"));
  NotesMemo_->setGeometry(12, 346, 532, 100);
  label(QStringLiteral("No&tes"), 12, 322, NotesMemo_);

  SaveBitBtn_ = ui::makeButton(this, "SaveBitBtn", QStringLiteral("Save"), {360, 460, 88, 28});
  auto* cancel = ui::makeButton(this, "CancelBitBtn", QStringLiteral("Cancel"), {456, 460, 88, 28});
  setCancelButton(cancel);
  setExitButton(cancel);
  ui::chainTabOrder({ContCodeEdit_, FirstNameEdit_, LastNameEdit_, HomeAddrEdit_[0],
                     HomeAddrEdit_[1], HomeAddrEdit_[2], PostAddrEdit_[0], PostAddrEdit_[1],
                     PostAddrEdit_[2], PostZoneEdit_, PhoneEdit_, MobileEdit_, EmailEdit_,
                     RoleEdit_, ReminderDate_, NotesMemo_, SaveBitBtn_, cancel});

  ui::on(ContCodeEdit_, &QLineEdit::textChanged, this, [this] { codeChanged(); });
  // Lets eventFilter() see the field lose focus, which is when the code is put into its stored
  // form.
  ContCodeEdit_->installEventFilter(this);
  ui::onClicked(SaveBitBtn_, this, [this] { saveClicked(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  ui::installFocusHighlight(*this);
}

// An edited contact keeps the link key read from its own row, so its client is not worked out
// again from the caller's code and company.
QString ContactEntry::clientLink() const {
  return adding_ ? clientLinkKey(sCliCode, iCoyCode) : editedLink_;
}

void ContactEntry::onActivate() {
  // Deleted rows are to stay out of sight for the reads that follow, so this comes before
  // connecting.
  conn_.setHideDeleted(true);
  conn_.connect();
  setWindowTitle(title());
  // Must precede showContact(): filling the code field fires codeChanged(), which looks at this
  // flag.
  adding_ = !rowToEdit().valid();
  if (adding_) {
    ReminderDate_->setDate(QDate::currentDate());
    bValidEntry_ = false;
  } else if (!showContact()) {
    ui::refuse(this, QStringLiteral("This contact is no longer on file."));
    reject();
    return;
  }
  // The code can be typed for a new contact only; an edited one keeps its code, so the focus
  // starts on the first name instead.
  ContCodeEdit_->setEnabled(adding_);
  // Save starts shut for a new contact until codeLeft() opens it, and open for an edited one,
  // where showContact() has set the flag.
  SaveBitBtn_->setEnabled(bValidEntry_);
  (adding_ ? ContCodeEdit_ : FirstNameEdit_)->setFocus();
}

// Loads the row straight from its bookmark, so no tag is needed. On false no field has been
// touched, and onActivate() closes the window.
bool ContactEntry::showContact() {
  data::Table contacts(conn_, Contacts::kTable);
  contacts.open();
  try {
    contacts.gotoBookmark(rowToEdit());
  } catch (const data::Error&) {
    return false;  // deleted since the client window listed it
  }
  // Kept for saving, where updateContact() receives it together with the bookmark.
  editedLink_ = contacts.asString(Contacts::CLIENTCOY);
  ContCodeEdit_->setText(contacts.asString(Contacts::CONTCODE));
  StatusLabel_->clear();
  FirstNameEdit_->setText(contacts.asString(Contacts::FIRSTNAME));
  LastNameEdit_->setText(contacts.asString(Contacts::LASTNAME));
  for (size_t i = 0; i < 3; ++i) {
    HomeAddrEdit_[i]->setText(contacts.asString(kHome[i]));
    PostAddrEdit_[i]->setText(contacts.asString(kPost[i]));
  }
  PostZoneEdit_->setText(contacts.asString(Contacts::POSTZONE));
  PhoneEdit_->setText(contacts.asString(Contacts::DDI));
  MobileEdit_->setText(contacts.asString(Contacts::MOBILE));
  EmailEdit_->setText(contacts.asString(Contacts::EMAIL));
  RoleEdit_->setText(contacts.asString(Contacts::POSITION));
  // The reminder date of the window lives in the column `BIRTHDAY`, just as the phone comes from
  // `DDI` and the role from `POSITION`.
  ReminderDate_->setDate(contacts.asDate(Contacts::BIRTHDAY));
  NotesMemo_->setPlainText(contacts.asString(Contacts::NOTES));
  bValidEntry_ = true;
  return true;
}

bool ContactEntry::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ContCodeEdit_ && event->type() == QEvent::FocusOut)
    ui::guard(this, [this] { codeLeft(); });
  // The event is passed on in either case, so the edit field still does its own focus handling.
  return ui::Window::eventFilter(watched, event);
}

// Advice only: it looks the code up on each change of the text but neither opens nor shuts Save.
// Editing needs no such check, as the code is fixed there.
void ContactEntry::codeChanged() {
  const QString typed = ContCodeEdit_->text();
  if (!adding_ || typed.isEmpty()) return;
  // Blanks alone are no code: three spaces show "Invalid" without a look-up.
  if (typed.trimmed().isEmpty())
    StatusLabel_->setText(QStringLiteral("Invalid"));
  else if (contactExists(conn_, clientLink(), typed))
    StatusLabel_->setText(QStringLiteral("Duplicate contact code"));
  else
    StatusLabel_->setText(QStringLiteral("Unique code"));
}

void ContactEntry::codeLeft() {
  if (!adding_ || ContCodeEdit_->text().trimmed().isEmpty()) return;
  const QString code = storedCode(ContCodeEdit_->text());
  // Rewriting the text fires codeChanged() again, so the status then speaks of the stored form
  // rather than of what was typed.
  if (code != ContCodeEdit_->text()) ContCodeEdit_->setText(code);
  // A code that is not blank is enough to open Save; a duplicate is turned away at saving, as
  // kDuplicateCode.
  bValidEntry_ = true;
  SaveBitBtn_->setEnabled(true);
}

// Takes the texts as they stand in the fields, untrimmed; a missing code or last name comes back
// as a refusal from the rules.
ContactValues ContactEntry::entry() const {
  ContactValues v;
  v.code = ContCodeEdit_->text();
  v.firstName = FirstNameEdit_->text();
  v.lastName = LastNameEdit_->text();
  for (size_t i = 0; i < 3; ++i) {
    v.homeAddress[i] = HomeAddrEdit_[i]->text();
    v.postAddress[i] = PostAddrEdit_[i]->text();
  }
  v.postZone = PostZoneEdit_->text();
  v.phone = PhoneEdit_->text();
  v.mobile = MobileEdit_->text();
  v.email = EmailEdit_->text();
  v.position = RoleEdit_->text();
  v.reminder = ReminderDate_->date();
  v.notes = NotesMemo_->toPlainText();
  return v;
}

// Only kNone closes the window. A refusal or a table fault shows its message and leaves the fields
// as they are, so the user can correct them and save again.
void ContactEntry::saveClicked() {
  const ContactValues v = entry();
  ContactRefusal refusal;
  try {
    // A new contact is placed by company and client code, an edited one by its stored link key and
    // bookmark.
    refusal = adding_ ? addContact(conn_, iCoyCode, sCliCode, v)
                      : updateContact(conn_, editedLink_, rowToEdit(), v);
  } catch (const data::Error& e) {
    // Nothing was written; the entry stays for another try.
    ui::refuse(this,
               QStringLiteral("The contact %1 was not saved.  Try again.\n\n%2")
                   .arg(v.code.trimmed(), e.message()),
               ui::MessageKind::Error);
    return;
  }
  // There is no default case, so a compiler can warn when a new refusal has no message here.
  switch (refusal) {
    case ContactRefusal::kNone:
      accept();
      return;
    case ContactRefusal::kNoCode:
      ui::refuse(this, QStringLiteral("Contact code required!"), ui::MessageKind::Warning);
      return;
    case ContactRefusal::kNoLastName:
      ui::refuse(this, QStringLiteral("Please enter a last name."));
      return;
    case ContactRefusal::kDuplicateCode:
      ui::refuse(this, QStringLiteral("Duplicate Contact Code!"), ui::MessageKind::Warning);
      return;
    case ContactRefusal::kNotFound:
      ui::refuse(this, QStringLiteral("This contact is no longer on file."));
      return;
  }
}

// Ends the connection that onActivate() opened.
void ContactEntry::onClose() { conn_.disconnect(); }

}  // namespace clients
