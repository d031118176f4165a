/*
 * Gathers a company, a period and optionally one client on screen and turns them into a printed or
 * previewed layout through makeLayout. The client code field is the meeting point: typing, the
 * navigator and the picker change its text, and that change leads to checkClient, which sets
 * bValidClient and the name label. Client checks count only after onActivate has connected conn_
 * and raised started_; onClose undoes both, so the next showing starts from the defaults. The
 * navigator is attached once the client query is open and detached before it closes.
 */
#include "debtors/ClientReportDialog.h"

#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/link_key.h"
#include "data/company.h"
#include "data/tables/Clients.h"
#include "debtors/ClientPanel.h"
#include "report/layout.h"
#include "report/preview.h"
#include "report/print_layout.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace debtors {

namespace Clients = data::tables::Clients;

namespace {
const QString kAnd = QStringLiteral(" and :");
const QString kUpTo = QStringLiteral("Transactions up to :");
}  // namespace

// buildLayout reads label captions from texts_, so texts_ has to be filled first. captionPrefix is
// not used until onActivate has read the company.
ClientReportDialog::ClientReportDialog(QWidget* owner, const Texts& texts)
    : ui::Window(owner), texts_(texts) {
  buildLayout();
}

// Child widgets are destroyed after this class's own members. Without the detach the navigator
// would still hold a source whose ClientsQu_ is already gone.
ClientReportDialog::~ClientReportDialog() { DBNavigator1_->setSource(nullptr); }

void ClientReportDialog::buildLayout() {
  setWindowTitle(QStringLiteral("Generate Client's balance report"));
  resize(470, 250);
  FromChkBox_ =
      ui::makeCheckBox(this, "FromChkBox", QStringLiteral("Enter 'From' &date"), {12, 12, 200, 22});
  FromLabel_ = ui::makeLabel(this, texts_.fromLabel, {12, 42, 170, 22}, "FromLabel");
  FromDatePicker_ = new ui::DatePicker(this);
  FromDatePicker_->setObjectName(QStringLiteral("FromDatePicker"));
  FromDatePicker_->setGeometry(186, 42, 110, 22);
  FromLabel_->setBuddy(FromDatePicker_);
  ToLabel_ = ui::makeLabel(this, texts_.toLabel, {12, 70, 170, 22}, "ToLabel");
  ToDatePicker_ = new ui::DatePicker(this);
  ToDatePicker_->setObjectName(QStringLiteral("ToDatePicker"));
  ToDatePicker_->setGeometry(186, 70, 110, 22);

  ClientChkBox_ =
      ui::makeCheckBox(this, "ClientChkBox", QStringLiteral("&Select Client"), {12, 102, 200, 22});
  const ClientPanel panel = addClientPanel(this, 126);
  ClientPanel_ = panel.panel;
  ClientCodeEdit_ = panel.codeEdit;
  auto* list = panel.listButton;
  ClientNameLabel_ = panel.nameLabel;
  DBNavigator1_ = panel.navigator;

  auto* print = ui::makeButton(this, "PrintBtn", QStringLiteral("&Print"), {12, 204, 96, 30});
  auto* preview =
      ui::makeButton(this, "PreviewBtn", QStringLiteral("Pre&view"), {116, 204, 96, 30});
  auto* exitBtn = ui::makeButton(this, "ExitBtn", QStringLiteral("E&xit"), {362, 204, 96, 30});
  setExitButton(exitBtn);
  setCancelButton(exitBtn);

  clientSource_ = new ui::QuerySource(ClientsQu_, this);
  // Moving to another row only writes the code; the textChanged connection then runs checkClient.
  // While the box is unticked a row change, such as one from the reload in onActivate, leaves the
  // field alone.
  ui::on(clientSource_, &ui::GridSource::currentRowChanged, this, [this](int row) {
    if (ClientChkBox_->isChecked() && row >= 0)
      ClientCodeEdit_->setText(ClientsQu_.asString(Clients::CLICODE));
  });
  ui::on(FromChkBox_, &QCheckBox::toggled, this, [this](bool on) { fromToggled(on); });
  ui::on(ClientChkBox_, &QCheckBox::toggled, this, [this](bool on) { clientToggled(on); });
  ui::on(ClientCodeEdit_, &QLineEdit::textChanged, this, [this] { checkClient(); });
  ui::onClicked(list, this, [this] { pickClientInto(this, iCoyCode, ClientCodeEdit_); });
  ui::onClicked(print, this, [this] { run(false); });
  ui::onClicked(preview, this, [this] { run(true); });
  connect(exitBtn, &QPushButton::clicked, this, &QDialog::accept);
  // setTabOrder links two widgets at a time, so the pairs must run in sequence: A-B, then B-C. A
  // new control needs its place in this list to be reached in order.
  const QList<QWidget*> order{
      FromChkBox_, FromDatePicker_, ToDatePicker_, ClientChkBox_, ClientCodeEdit_,
      list,        DBNavigator1_,   print,         preview,       exitBtn};
  for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
  ui::installFocusHighlight(*this);
}

// Once per showing: a return from the picker or a preview keeps the choices.
void ClientReportDialog::onActivate() {
  if (started_) return;
  started_ = true;
  conn_.setHideDeleted(true);
  if (!conn_.isConnected()) conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  setWindowTitle(texts_.captionPrefix + (company ? company->busName.trimmed() : QString()));
  ClientsQu_.close();
  ClientsQu_.setSql({QStringLiteral("SELECT CLICODE, FULLNAME, OPEN FROM CLIENTS"),
                     QStringLiteral("WHERE COYCODE = :sCoyCode")});
  ClientsQu_.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  ClientsQu_.open();
  clientSource_->reload();
  DBNavigator1_->setSource(clientSource_);

  const QDate today = QDate::currentDate();
  ToDatePicker_->setDate(today);
  FromDatePicker_->setDate(defaultFromDate(today));
  FromChkBox_->setChecked(false);
  // setChecked emits toggled only when the state changes, and on a first showing the box is
  // already unticked. The direct call makes the labels and the picker match in either case;
  // clientToggled below is called for the same reason.
  fromToggled(false);
  // Must follow fromToggled, which has just written kUpTo. The dialog's own caption therefore
  // shows until the from-date box is first toggled.
  ToLabel_->setText(texts_.toLabel);
  ClientChkBox_->setChecked(false);
  clientToggled(false);
  // Clearing a filled field fires checkClient, which writes its "Cannot find" text. The name label
  // is cleared after it so that a new showing opens without that message.
  ClientCodeEdit_->clear();
  ClientNameLabel_->clear();
  bValidClient = false;
}

// Ticking sets the default from-date afresh, so a date chosen before an untick does not come back.
void ClientReportDialog::fromToggled(bool on) {
  FromLabel_->setVisible(on);
  FromDatePicker_->setVisible(on);
  if (on) FromDatePicker_->setDate(defaultFromDate(QDate::currentDate()));
  ToLabel_->setText(on ? kAnd : kUpTo);
}

// Ticking takes the code of the query's current row before the text in the field. With the row on
// A01 and B02 typed, untick and tick again puts A01 in the field, and its change signal runs
// checkClient.
void ClientReportDialog::clientToggled(bool on) {
  ClientPanel_->setVisible(on);
  if (!on) {
    if (texts_.clearValidOnUntick) bValidClient = false;
    return;
  }
  const QString code = !ClientsQu_.isEmpty() && ClientsQu_.row() >= 0
                           ? ClientsQu_.asString(Clients::CLICODE)
                           : ClientCodeEdit_->text();
  // The same text again changes nothing, yet unticking may have cleared bValidClient.
  if (ClientCodeEdit_->text() == code)
    checkClient();
  else
    ClientCodeEdit_->setText(code);
}

// Looks the typed code up with a query of its own, so the row the navigator stands on in
// ClientsQu_ does not move. bValidClient drops first and rises only at the end, so an early return
// leaves it false.
void ClientReportDialog::checkClient() {
  bValidClient = false;
  // Outside a showing conn_ may not be connected, so text changes are not looked up then.
  if (!started_) return;
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT FULLNAME, OPEN FROM CLIENTS"),
            QStringLiteral("WHERE COYCODE = :sCoyCode AND CLICODE = :sCliCode LIMIT 1")});
  q.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  q.setString(QStringLiteral("sCliCode"), ClientCodeEdit_->text().trimmed());
  q.open();
  // A blank code is refused even if the table holds a row with a blank CLICODE.
  if (q.isEmpty() || ClientCodeEdit_->text().trimmed().isEmpty()) {
    ClientNameLabel_->setText(QStringLiteral("Cannot find this client."));
    return;
  }
  QString name = q.asString(Clients::FULLNAME).trimmed();
  // A closed client is at most labelled; it still counts as valid below.
  if (texts_.showClosed && q.asInteger(Clients::OPEN) == 0) name += QStringLiteral(" is closed.");
  ClientNameLabel_->setText(name);
  bValidClient = true;
}

// Copies the controls as they stand. dFromDate is filled even when its box is unticked, because
// start() then ignores it. Whether the code names a real client is not part of the choice;
// bValidClient holds that.
ClientReportChoice ClientReportDialog::choice() const {
  ClientReportChoice c;
  c.iCoyCode = iCoyCode;
  c.bUseFrom = FromChkBox_->isChecked();
  c.dFromDate = FromDatePicker_->date();
  c.dToDate = ToDatePicker_->date();
  c.bOneClient = ClientChkBox_->isChecked();
  c.sCliCode = ClientCodeEdit_->text().trimmed();
  return c;
}

// Reads the choices anew on each click. A preview takes over the layout, while printing borrows it
// and the layout is destroyed when this method returns.
void ClientReportDialog::run(bool preview) {
  std::unique_ptr<report::Layout> layout = makeLayout(choice());
  if (!layout) return;
  if (preview)
    report::showPreview(std::move(layout), this);
  else
    report::printLayout(this, *layout);
}

// The source is reloaded after the query closes so that it no longer presents the old rows.
// Lowering started_ lets the next onActivate set everything up again.
void ClientReportDialog::onClose() {
  DBNavigator1_->setSource(nullptr);
  ClientsQu_.close();
  clientSource_->reload();
  conn_.disconnect();
  started_ = false;
}

}  // namespace debtors
