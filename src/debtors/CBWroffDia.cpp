/*
 * Asks for a date range and, if wanted, one client, then previews or prints the write-offs report
 * for that choice. onActivate() connects, loads the clients and sets the defaults, and onClose()
 * releases them so that the next showing starts afresh. The navigator and typing both work through
 * the code box, whose changes make checkClient() look up the name. run() reads the controls when a
 * button is pressed and passes the values to a new report object.
 */
#include "debtors/CBWroffDia.h"

#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "common/link_key.h"
#include "data/company.h"
#include "data/tables/Clients.h"
#include "debtors/CBWRRpt.h"
#include "debtors/ClientPanel.h"
#include "debtors/ReceiptLookups.h"
#include "debtors/ClientReports.h"
#include "report/preview.h"
#include "report/print_layout.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace debtors {

namespace Clients = data::tables::Clients;

TWriteOffDiaForm::TWriteOffDiaForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// Qt deletes child widgets only after the form's own members are gone, so the navigator is
// detached first and cannot reach a client query that no longer exists.
TWriteOffDiaForm::~TWriteOffDiaForm() { DBNavigator1_->setSource(nullptr); }

void TWriteOffDiaForm::buildLayout() {
  setGeometryRecord(QStringLiteral("WriteOffDiaForm"));
  setWindowTitle(QStringLiteral("Client write offs for  "));
  resize(470, 220);
  ui::makeLabel(this, QStringLiteral("Between :"), {12, 14, 70, 22});
  FromDateTimePicker_ = new ui::DatePicker(this);
  FromDateTimePicker_->setObjectName(QStringLiteral("FromDateTimePicker"));
  FromDateTimePicker_->setGeometry(84, 14, 110, 22);
  ui::makeLabel(this, QStringLiteral("and :"), {206, 14, 40, 22});
  ToDateTimePicker_ = new ui::DatePicker(this);
  ToDateTimePicker_->setObjectName(QStringLiteral("ToDateTimePicker"));
  ToDateTimePicker_->setGeometry(248, 14, 110, 22);

  ClientChkBox_ =
      ui::makeCheckBox(this, "ClientChkBox", QStringLiteral("Selected Client"), {12, 48, 200, 22});
  const ClientPanel panel = addClientPanel(this, 72);
  ClientPanel_ = panel.panel;
  ClientCodeEdit_ = panel.codeEdit;
  auto* list = panel.listButton;
  ClientNameLabel_ = panel.nameLabel;
  DBNavigator1_ = panel.navigator;

  auto* print = ui::makeButton(this, "PrintBtn", QStringLiteral("Print"), {12, 152, 96, 30});
  auto* preview = ui::makeButton(this, "PreviewBtn", QStringLiteral("Preview"), {116, 152, 96, 30});
  auto* exitBtn = ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {362, 152, 96, 30});
  setExitButton(exitBtn);
  setCancelButton(exitBtn);

  clientSource_ = new ui::QuerySource(ClientsQu_, this);
  ui::on(DBNavigator1_, &ui::Navigator::clicked, this, [this] { showCurrentClient(); });
  ui::on(ClientChkBox_, &QCheckBox::toggled, this, [this](bool on) { clientToggled(on); });
  // Fires for typing and for setText() alike, so code that fills the box need not call
  // checkClient() itself, unless the text stays the same.
  ui::on(ClientCodeEdit_, &QLineEdit::textChanged, this, [this] { checkClient(); });
  ui::onClicked(list, this, [this] { pickClientInto(this, iCoyCode, ClientCodeEdit_); });
  ui::onClicked(print, this, [this] { run(false); });
  ui::onClicked(preview, this, [this] { run(true); });
  connect(exitBtn, &QPushButton::clicked, this, &QDialog::accept);
  const QList<QWidget*> order{FromDateTimePicker_,
                              ToDateTimePicker_,
                              ClientChkBox_,
                              ClientCodeEdit_,
                              list,
                              DBNavigator1_,
                              print,
                              preview,
                              exitBtn};
  // Starts at 1 because each step links a control to the one before it: nine controls make eight
  // links.
  for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
  ui::installFocusHighlight(*this);
}

// Once per showing: a return from the picker, a preview or a message keeps the choices.
void TWriteOffDiaForm::onActivate() {
  if (started_) return;
  started_ = true;
  conn_.setHideDeleted(true);
  if (!conn_.isConnected()) conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  setWindowTitle(QStringLiteral("Client write offs for  ") +
                 (company ? company->busName.trimmed() : QString()));
  ClientsQu_.close();
  ClientsQu_.setSql({QStringLiteral("SELECT CLICODE, FULLNAME FROM CLIENTS"),
                     QStringLiteral("WHERE COYCODE = :sCoyCode")});
  ClientsQu_.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  ClientsQu_.open();
  // The source is reloaded after the query opens and before the navigator is attached, so the
  // navigator starts on the new rows.
  clientSource_->reload();
  DBNavigator1_->setSource(clientSource_);
  const QDate today = QDate::currentDate();
  ToDateTimePicker_->setDate(today);
  FromDateTimePicker_->setDate(defaultWriteOffFrom(today));
  ClientChkBox_->setChecked(false);
  // Unticking a box that is already clear emits no toggled signal, so the panel is hidden and
  // bClientRpt cleared by a direct call.
  clientToggled(false);
}

// Ticking the box fills in the client at the query's current row. Unticking hides the panel but
// leaves the code in its box, so the text alone does not show whether a client is selected.
void TWriteOffDiaForm::clientToggled(bool on) {
  ClientPanel_->setVisible(on);
  bClientRpt = on;
  if (on) showCurrentClient();
}

void TWriteOffDiaForm::showCurrentClient() {
  if (ClientsQu_.isEmpty() || ClientsQu_.row() < 0) return;
  const QString code = ClientsQu_.asString(Clients::CLICODE);
  // setText() with an unchanged text emits no textChanged, so the name is looked up directly in
  // that case. Otherwise the signal runs checkClient(), and calling it here as well would do the
  // lookup twice.
  if (ClientCodeEdit_->text() == code)
    checkClient();
  else
    ClientCodeEdit_->setText(code);
}

void TWriteOffDiaForm::checkClient() {
  const QString code = ClientCodeEdit_->text().trimmed();
  // Before onActivate() has finished opening the connection, and again after onClose(), started_
  // keeps text changes from starting a lookup. An empty box is not reported as a code not found.
  if (!started_ || code.isEmpty()) return;
  const auto client = findPayee(conn_, iCoyCode, false, code);
  ClientNameLabel_->setText(client ? client->name : QStringLiteral("Client code not found."));
}

void TWriteOffDiaForm::run(bool preview) {
  const QString code = ClientCodeEdit_->text().trimmed();
  // Decided now, from what the screen shows: the box may have been unticked since a client
  // without write-offs was shown.
  if (!hasWriteOffs(conn_, iCoyCode, bClientRpt, code)) {
    ui::showMessage(this, QStringLiteral("No write offs entered."));
    return;
  }
  auto layout = std::make_unique<TAllWriteOffsReport>();
  layout->iCoyCode = iCoyCode;
  layout->bClientRpt = bClientRpt;
  // The hidden box may still hold a code: with "C001" left there and the tick removed, the empty
  // string passed here makes the report cover all clients.
  layout->sCliCode = bClientRpt ? code : QString();
  layout->dFromDate = FromDateTimePicker_->date();
  layout->dToDate = ToDateTimePicker_->date();
  // The preview takes ownership of the report through the move. Printing only borrows it, and the
  // report is destroyed when this method returns.
  if (preview)
    report::showPreview(std::move(layout), this);
  else
    report::printLayout(this, *layout);
}

// Runs in reverse of onActivate(): the navigator lets go of the source before the query closes,
// the source is reloaded to drop its old rows, and the connection goes last. Clearing started_
// makes the next showing connect and set its defaults again.
void TWriteOffDiaForm::onClose() {
  DBNavigator1_->setSource(nullptr);
  ClientsQu_.close();
  clientSource_->reload();
  conn_.disconnect();
  started_ = false;
}

}  // namespace debtors
