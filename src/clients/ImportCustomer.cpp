/*
 * Imports clients from a file into the active company, in two steps that the buttons enforce:
 * finding a file sets sFileLoc_ and enables Import, which reads the whole file and passes its
 * lines to importClients. Activation opens the connection and asks for consent when the company
 * already has clients; the answer, kept in declined_, governs whether a file is accepted later. An
 * unreadable file, a database error and a refused line each end in their own message, and only
 * full success changes the status to a count.
 */
#include "clients/ImportCustomer.h"

#include <QLabel>
#include <QPushButton>

#include "clients/ClientImport.h"
#include "clients/LoadCustomerFile.h"
#include "common/link_key.h"
#include "data/error.h"
#include "data/query.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/widgets.h"

namespace clients {

namespace {

// Every failure message ends with this claim, so it holds only while importClients writes all the
// lines or none.
const QString kNothingImported = QStringLiteral("  No customers were imported.");

// Why the line was refused, after "failed at line n: ".
QString reason(const ImportResult& r) {
  switch (r.refusal) {
    case ImportRefusal::kNone:
      break;
    case ImportRefusal::kNoLines:
      return QStringLiteral("the line is empty");
    case ImportRefusal::kNoCode:
      return QStringLiteral("there is no client code");
    case ImportRefusal::kCodeTooLong:
      return QStringLiteral("client code %1 is longer than 10 characters").arg(r.code);
    case ImportRefusal::kCodeExists:
      return QStringLiteral("client code %1 already exists").arg(r.code);
    case ImportRefusal::kCodeRepeated:
      return QStringLiteral("client code %1 is on line %2 too").arg(r.code).arg(r.earlierLine);
    case ImportRefusal::kValueRefused:
      // Passing both texts to one arg call fills them in a single pass, so a "%2" inside the first
      // is not taken for a place marker.
      return QStringLiteral("%1 cannot hold the value (%2)").arg(r.field, r.why);
    case ImportRefusal::kControlCharacter:
      return QStringLiteral("the line holds ") + r.why;
  }
  return {};
}

}  // namespace

TImportCustomerForm::TImportCustomerForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

void TImportCustomerForm::buildLayout() {
  setWindowTitle(QStringLiteral("Import customer file - CSV format"));
  resize(520, 150);
  StatusLabel_ = ui::makeLabel(this, QString(), {12, 16, 496, 44}, "StatusLabel");
  StatusLabel_->setWordWrap(true);
  auto* find = ui::makeButton(this, "FindFileBtn", QStringLiteral("Find file"), {12, 100, 110, 30});
  ImportBtn_ = ui::makeButton(this, "ImportBtn", QStringLiteral("Import"), {132, 100, 110, 30});
  ImportBtn_->setEnabled(false);
  auto* exit = ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {398, 100, 110, 30});
  setExitButton(exit);
  setCancelButton(exit);
  ui::onClicked(find, this, [this] { findFileClicked(); });
  ui::onClicked(ImportBtn_, this, [this] { importClicked(); });
  connect(exit, &QPushButton::clicked, this, &QDialog::accept);
}

void TImportCustomerForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  data::Query clients(conn_);
  // One row is enough to tell whether the company has any client, so the query stops there.
  clients.setSql({QStringLiteral("SELECT CLICODE FROM CLIENTS"),
                  QStringLiteral("WHERE COYCODE =:sCoyCode"), QStringLiteral("LIMIT 1")});
  clients.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  clients.open();
  if (!clients.isEmpty()) {
    ui::beep();
    // Answering no does not close the window; it makes findFileClicked ignore the chosen file, so
    // Import stays disabled.
    declined_ = !ui::askYesNo(this, QStringLiteral("Customers already exist.  Proceed anyway?"));
  }
  if (!declined_) StatusLabel_->setText(QStringLiteral("No customer import file selected."));
}

void TImportCustomerForm::findFileClicked() {
  TLoadCustomerFile finder(this);
  ui::showModal(finder);
  if (!finder.bFileSel || declined_) return;
  sFileLoc_ = finder.sFileLoc;
  StatusLabel_->setText(QStringLiteral("Importing customers from:  ") + sFileLoc_);
  ImportBtn_->setEnabled(true);
  ImportBtn_->setFocus();
}

void TImportCustomerForm::importClicked() {
  QString why;
  // The file is read completely before the database is touched. An empty result means it could not
  // be read, with the cause in why.
  const auto lines = readImportFile(sFileLoc_, &why);
  if (!lines) {
    ui::refuse(this,
               QStringLiteral("The customer file %1 cannot be read: %2.").arg(sFileLoc_, why) +
                   kNothingImported,
               ui::MessageKind::Error);
    return;
  }
  ImportResult r;
  try {
    // Declared inside the try so that the normal cursor is back before the catch block shows its
    // message.
    ui::HourglassCursor hourglass;
    r = importClients(conn_, iCoyCode, *lines);
  } catch (const data::Error& e) {
    ui::refuse(this,
               QStringLiteral("Importing of customer file failed: %1.").arg(e.message()) +
                   kNothingImported,
               ui::MessageKind::Error);
    return;
  }
  // A refusal is an ordinary return value that names the offending line, unlike the database
  // errors caught above.
  if (r.refusal != ImportRefusal::kNone) {
    // The line number is filled in before the reason, so text from the file that happens to hold a
    // "%1" or "%2" is not searched for markers again.
    ui::refuse(this, QStringLiteral("Importing of customer file failed at line %1: %2.")
                             .arg(r.line)
                             .arg(reason(r)) +
                         kNothingImported);
    return;
  }
  StatusLabel_->setText(QStringLiteral("%1 customers imported.").arg(r.imported));
}

void TImportCustomerForm::onClose() { conn_.disconnect(); }

}  // namespace clients
