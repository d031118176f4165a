/*
 * Lists a company's due contact reminders and opens two further dialogs from the selected row.
 * Activation connects and runs the query; a single QuerySource feeds both the grid and the
 * navigator, so they share one current row. The buttons read that row straight from the query.
 * After the customer form closes the list is read again, because the user may have changed or
 * cleared a reminder there.
 */
#include "clients/CBReminder.h"

#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "cashbook/Emailer.h"
#include "clients/Customer.h"
#include "common/link_key.h"
#include "data/tables/Contacts.h"
#include "ui/banded_grid.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace clients {

namespace Contacts = data::tables::Contacts;

TReminderForm::TReminderForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

TReminderForm::~TReminderForm() {
  // The child widgets outlive the query member during destruction, so they are detached from it
  // here.
  grid_->setSource(nullptr);
  nav_->setSource(nullptr);
}

void TReminderForm::buildLayout() {
  setGeometryRecord(QStringLiteral("ReminderForm"));
  resize(980, 440);
  auto* contact = ui::makeButton(this, "ContactBtn", QStringLiteral("Contact"), {8, 8, 100, 36});
  contact->setToolTip(QStringLiteral("Maintain customer records - including email addresses"));
  auto* email = ui::makeButton(this, "EmailBtn", QStringLiteral("Email"), {116, 8, 100, 36});
  email->setToolTip(QStringLiteral("Email message to selected client"));
  grid_ = new ui::BandedGrid(this);
  grid_->setObjectName(QStringLiteral("ReminderGrid"));
  grid_->setGeometry(8, 52, 964, 340);
  grid_->setRowSelect(true);
  nav_ = new ui::Navigator(this);
  nav_->setObjectName(QStringLiteral("ReminderNavigator"));
  nav_->setGeometry(8, 402, 120, 26);
  auto* exitBtn = ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {872, 400, 100, 30});
  setExitButton(exitBtn);
  setCancelButton(exitBtn);

  // The source is attached while the query is still closed. Rows appear once runReminderQu opens
  // the query and reloads the source.
  source_ = new ui::QuerySource(WarrQu_, this);
  grid_->setSource(source_, {{Contacts::CLICODE, QStringLiteral("Client Code"), {}, 90, {}},
                             {Contacts::CONTCODE, QStringLiteral("Contact code"), {}, 80, {}},
                             {Contacts::FIRSTNAME, QStringLiteral("First name"), {}, 90, {}},
                             {Contacts::LASTNAME, QStringLiteral("Last name"), {}, 90, {}},
                             {Contacts::NOTES, QStringLiteral("Notes"), {}, 220, {}},
                             {Contacts::EMAIL, QStringLiteral("Email"), {}, 140, {}},
                             {Contacts::DDI, QStringLiteral("Phone"), {}, 90, {}},
                             {Contacts::BIRTHDAY, QStringLiteral("Due date"), {}, 80, {}}});
  nav_->setSource(source_);
  ui::onClicked(contact, this, [this] { contactClicked(); });
  ui::onClicked(email, this, [this] { emailClicked(); });
  // Exit ends the dialog as accepted, but the result carries no choice of the user's.
  connect(exitBtn, &QPushButton::clicked, this, &QDialog::accept);
}

void TReminderForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  runReminderQu();
}

void TReminderForm::runReminderQu() {
  WarrQu_.close();
  WarrQu_.setSql({QStringLiteral("SELECT * FROM CONTACTS"),
                  QStringLiteral("WHERE COYCODE =:iCoyCode"), QStringLiteral("AND BIRTHDAY <=:BDay"),
                  QStringLiteral("AND NOTES <>:sNotes"),
                  QStringLiteral("ORDER BY BIRTHDAY, CONTCODE")});
  WarrQu_.setString(QStringLiteral("iCoyCode"), common::coyText(iCoyCode));
  WarrQu_.setDate(QStringLiteral("BDay"), QDate::currentDate());
  WarrQu_.setString(QStringLiteral("sNotes"), QString());
  WarrQu_.open();
  // The grid and navigator learn of the new rows through this reload, so it has to follow every
  // reopening of the query.
  source_->reload();
}

void TReminderForm::contactClicked() {
  {
    TCustomerForm form(this);
    // With no reminders the form still opens, with no client preselected.
    form.sCliCode = WarrQu_.isEmpty() ? QString() : WarrQu_.asString(Contacts::CLICODE);
    form.iCoyCode = iCoyCode;
    ui::showModal(form);
  }
  runReminderQu();
}

void TReminderForm::emailClicked() {
  // The form is filled completely before it is shown: address and text come from the selected
  // reminder, and both are empty when there is none. The user can still edit the message before
  // sending.
  cashbook::TEmailOrderForm form(this);
  form.iCoyCode = iCoyCode;
  form.sEmailAddress = WarrQu_.isEmpty() ? QString() : WarrQu_.asString(Contacts::EMAIL);
  form.sType = QStringLiteral("CONREM");
  form.edSubject()->setText(QStringLiteral("Reminder notice."));
  form.Memo1()->setPlainText(WarrQu_.isEmpty() ? QString() : WarrQu_.asString(Contacts::NOTES));
  form.CheckBox2()->setVisible(true);
  form.bUseStandText = false;
  // The list is not read again afterwards, so the reminder stays on it until its date or text is
  // changed.
  ui::showModal(form);  // a changed address is not stored
}

void TReminderForm::onClose() {
  // The source is reloaded after the close so that the grid does not go on showing rows of a
  // closed query.
  WarrQu_.close();
  source_->reload();
  conn_.disconnect();
}

}  // namespace clients
