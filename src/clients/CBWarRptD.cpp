/*
 * Asks for the period, status and, if wanted, one client, then previews or prints the registration
 * report from them. The client code box and the navigator over the client query follow each other:
 * moving the navigator writes the code, and typing a code moves the cursor, with following_
 * stopping the second from setting off the first. setUpReport() copies the choices into a new
 * report for each click. Activation connects and reads the clients; closing undoes both.
 */
#include "clients/CBWarRptD.h"

#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "clients/CBWarRpt.h"
#include "clients/ClientList.h"
#include "clients/WarrantyRules.h"
#include "common/link_key.h"
#include "data/tables/Clients.h"
#include "report/painter.h"
#include "report/preview.h"
#include "report/print_layout.h"
#include "report/renderer.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace clients {

namespace Clients = data::tables::Clients;

TWarrantyDiagForm::TWarrantyDiagForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// The navigator is a child widget and outlives the query member during destruction, so it lets go
// of its source first.
TWarrantyDiagForm::~TWarrantyDiagForm() { ClientNavigator_->setSource(nullptr); }

void TWarrantyDiagForm::buildLayout() {
  setGeometryRecord(QStringLiteral("WarrantyDiagForm"));
  resize(440, 330);
  ui::makeLabel(this, QStringLiteral("Expires between "), {12, 16, 110, 22});
  DateFromPicker_ = new ui::DatePicker(this);
  DateFromPicker_->setObjectName(QStringLiteral("DateFromPicker"));
  DateFromPicker_->setGeometry(126, 16, 110, 22);
  ui::makeLabel(this, QStringLiteral("and :"), {244, 16, 40, 22});
  DateToPicker_ = new ui::DatePicker(this);
  DateToPicker_->setObjectName(QStringLiteral("DateToPicker"));
  DateToPicker_->setGeometry(288, 16, 110, 22);
  SelCustCheckBox_ = ui::makeCheckBox(this, "SelCustCheckBox",
                                      QStringLiteral("For selected customer"), {12, 48, 200, 22});

  ClientGroup_ =
      ui::makeGroup(this, "ClientGroup", QStringLiteral("  Active client  "), {12, 76, 416, 92});
  ui::makeLabel(ClientGroup_, QStringLiteral("Code :"), {10, 24, 44, 22});
  CodeEdit_ = ui::makeEdit(ClientGroup_, "CodeEdit", {56, 24, 130, 22}, Clients::CLICODE.width);
  auto* list = ui::makeLookupButton(ClientGroup_, "ClientListBtn", {190, 24, 26, 22});
  ClientNavigator_ = new ui::Navigator(ClientGroup_);
  ClientNavigator_->setObjectName(QStringLiteral("ClientNavigator"));
  ClientNavigator_->setGeometry(230, 22, 120, 26);
  NameLabel_ = ui::makeLabel(ClientGroup_, QString(), {10, 56, 396, 22}, "NameLabel");
  // Hidden to match the unticked box; selectedChanged() shows it when the box is ticked.
  ClientGroup_->setVisible(false);

  auto* status =
      ui::makeGroup(this, "StatusRadioGroup", QStringLiteral("  Status  "), {12, 176, 416, 48});
  AllRadio_ = ui::makeRadio(status, "AllRadio", QStringLiteral("All"), {10, 20, 80, 20});
  OpenRadio_ = ui::makeRadio(status, "OpenRadio", QStringLiteral("Open only"), {100, 20, 120, 20});
  ClosedRadio_ =
      ui::makeRadio(status, "ClosedRadio", QStringLiteral("Closed only"), {230, 20, 120, 20});
  AllRadio_->setChecked(true);

  auto* preview = ui::makeButton(this, "PreviewBtn", QStringLiteral("Preview"), {12, 286, 100, 30});
  auto* print = ui::makeButton(this, "PrintBtn", QStringLiteral("Print"), {120, 286, 100, 30});
  auto* exitBtn = ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {328, 286, 100, 30});
  setExitButton(exitBtn);
  setCancelButton(exitBtn);

  clientSource_ = new ui::QuerySource(ClientsQu_, this);
  // A step of the navigator writes the new code into the box, which runs codeChanged(); that finds
  // the cursor already on the row and only sets the name. following_ is true while code here moves
  // the cursor, so the box is not rewritten then, and a negative row means there is no client to
  // show.
  ui::on(clientSource_, &ui::GridSource::currentRowChanged, this, [this](int row) {
    if (!following_ && row >= 0) CodeEdit_->setText(ClientsQu_.asString(Clients::CLICODE));
  });
  ui::on(SelCustCheckBox_, &QCheckBox::toggled, this, [this] { selectedChanged(); });
  ui::on(CodeEdit_, &QLineEdit::textChanged, this, [this] { codeChanged(); });
  ui::onClicked(list, this, [this] {
    TClientListForm picker(this);
    picker.iCoyCode = iCoyCode;
    picker.SelectButton->setVisible(true);
    // Leaving the picker without accepting keeps the code as it was; an accepted code goes through
    // codeChanged() like a typed one.
    if (ui::showModal(picker) == QDialog::Accepted) CodeEdit_->setText(picker.CodeHolder);
  });
  ui::onClicked(preview, this, [this] { previewClicked(); });
  ui::onClicked(print, this, [this] { printClicked(); });
  connect(exitBtn, &QPushButton::clicked, this, &QDialog::accept);
  ui::installFocusHighlight(*this);
}

// Reads the company's clients and puts the choices back to their defaults, so each showing starts
// with all customers and every status.
void TWarrantyDiagForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  ClientsQu_.close();
  ClientsQu_.setSql({QStringLiteral("SELECT CLICODE, FULLNAME FROM CLIENTS"),
                     QStringLiteral("WHERE COYCODE =:sCoyCode")});
  ClientsQu_.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  // Held true over the read so that the cursor landing on a row does not write a code into the
  // box.
  following_ = true;
  ClientsQu_.open();
  clientSource_->reload();
  following_ = false;
  ClientNavigator_->setSource(clientSource_);
  SelCustCheckBox_->setChecked(false);
  AllRadio_->setChecked(true);
  // The default period is 15 days either side of today, 31 days with both ends: on 16 June it runs
  // from 1 June to 1 July.
  const QDate today = QDate::currentDate();
  DateFromPicker_->setDate(today.addDays(-15));
  DateToPicker_->setDate(today.addDays(15));
}

// Ticking the box proposes the client under the query's cursor, replacing the text in the box;
// with no clients the box is left alone. Unticking keeps the code, which the report then ignores.
void TWarrantyDiagForm::selectedChanged() {
  const bool on = SelCustCheckBox_->isChecked();
  ClientGroup_->setVisible(on);
  if (on && !ClientsQu_.isEmpty()) CodeEdit_->setText(ClientsQu_.asString(Clients::CLICODE));
}

// Runs at each keystroke and looks for an exact match, case and spaces included. While "AB1" is
// typed, "A" and "AB" are looked up too and show the not-found text unless they are codes
// themselves. An emptied box leaves name and cursor as they were.
void TWarrantyDiagForm::codeChanged() {
  const QString code = CodeEdit_->text();
  if (code.isEmpty()) return;
  for (int r = 0; r < ClientsQu_.rowCount(); ++r) {
    if (ClientsQu_.valueAt(r, Clients::CLICODE).toString() != code) continue;
    // When the change came from the navigator the cursor is already on this row, so only the name
    // needs setting.
    if (r != ClientsQu_.row()) {
      following_ = true;
      clientSource_->setCurrentRow(r);
      following_ = false;
    }
    NameLabel_->setText(ClientsQu_.valueAt(r, Clients::FULLNAME).toString());
    return;
  }
  // The cursor stays on the last client found, so the navigator and the box can differ here; the
  // report goes by the box.
  NameLabel_->setText(QStringLiteral("Could not find this client code."));
}

// The one place where the choices become report fields, so that preview and print cannot differ.
// The code is passed as typed, and the report trims it.
void TWarrantyDiagForm::setUpReport(TWarrantyReportForm& report) const {
  report.iCoyCode = iCoyCode;
  report.sConCode = QString::fromUtf16(kRegistrationKind);
  // With neither "Open only" nor "Closed only" chosen the status is "ALL", for which the report
  // adds no condition.
  report.sStatus = OpenRadio_->isChecked()     ? QStringLiteral("OPEN")
                   : ClosedRadio_->isChecked() ? QStringLiteral("CLOSED")
                                               : QStringLiteral("ALL");
  report.bSelectedCustomer = SelCustCheckBox_->isChecked();
  report.sCliCode = CodeEdit_->text();
  report.dBegDate = DateFromPicker_->date();
  report.dEndDate = DateToPicker_->date();
}

// The report is new for each click and has its own connection, so nothing carries over from an
// earlier one; render() reads the rows through its beforeReport hook.
void TWarrantyDiagForm::previewClicked() {
  TWarrantyReportForm report;
  setUpReport(report);
  report::showPreview(report::render(report), this);
}

void TWarrantyDiagForm::printClicked() {
  TWarrantyReportForm report;
  setUpReport(report);
  report::printLayout(this, report);
}

// The navigator is detached before the query it shows is closed, and the connection goes last.
// onActivate() attaches it again at the next showing.
void TWarrantyDiagForm::onClose() {
  ClientNavigator_->setSource(nullptr);
  ClientsQu_.close();
  conn_.disconnect();
}

}  // namespace clients
