/*
 * Runs a dialog that names one client and turns the choices on screen into a printed, previewed or
 * e-mailed statement. The constructor builds and wires the controls; onActivate opens the
 * connection and the client list and picks the starting client; onClose undoes that, so the same
 * object can be shown again. The client field and the navigator follow each other, with following_
 * stopping the echo, and checkClient keeps bValidClient in step. What is particular to a statement
 * comes from the derived class through hasInvoices, makeLayout and setUpEmail.
 */
#include "debtors/StatementDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "cashbook/Emailer.h"
#include "clients/WarrantyRules.h"
#include "common/folders.h"
#include "common/link_key.h"
#include "data/company.h"
#include "data/error.h"
#include "data/tables/Clients.h"
#include "data/tables/Cliwip.h"
#include "debtors/ClientPanel.h"
#include "report/layout.h"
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
#include "ui/platform.h"
#include "ui/table_source.h"

namespace debtors {

namespace Clients = data::tables::Clients;
namespace Cliwip = data::tables::Cliwip;

// The path is fixed, so each e-mailed statement takes the place of the one before.
QString statementPdfPath() {
  return QString::fromStdString((common::installFolder() / "statement.pdf").string());
}

namespace {
// Indexed by Output in output(), so the order must stay Print, Preview, Email.
const QString kNoInvoices[] = {QStringLiteral("No invoices to print."),
                               QStringLiteral("This client has no invoices."),
                               QStringLiteral("No over due debt to remind about.")};

// A Yes/No choice: a group with its two buttons, "Yes" first.
std::pair<QRadioButton*, QRadioButton*> yesNo(QWidget* parent, const char* name,
                                              const QString& caption, int y) {
  ui::makeLabel(parent, caption, {12, y, 150, 22});
  // Radio buttons exclude each other within one parent, so each pair needs its own group; without
  // it, choosing a slip answer would clear the payments answer.
  auto* group = ui::makeGroup(parent, name, QString(), {166, y - 4, 130, 30});
  const QByteArray n(name);
  auto* yes = ui::makeRadio(group, (n + "Yes").constData(), QStringLiteral("Yes"), {8, 4, 54, 22});
  auto* no = ui::makeRadio(group, (n + "No").constData(), QStringLiteral("No"), {66, 4, 54, 22});
  yes->setChecked(true);
  return {yes, no};
}
}  // namespace

StatementDialog::StatementDialog(QWidget* owner, const Texts& texts)
    : ui::Window(owner), captionPrefix_(texts.captionPrefix), notFound_(texts.notFound) {
  buildLayout(texts);
}

// ClientsQu_ is a member and goes before the child widgets do, so the navigator must let go of the
// source built on it while both still exist.
StatementDialog::~StatementDialog() { ClientNavigator_->setSource(nullptr); }

void StatementDialog::buildLayout(const Texts& texts) {
  DateLabel_ = ui::makeLabel(this, texts.dateLabel, {12, 16, 150, 22}, "DateLabel");
  DatePicker_ = new ui::DatePicker(this);
  DatePicker_->setObjectName(QStringLiteral("DatePicker"));
  DatePicker_->setGeometry(166, 16, 110, 22);
  DateLabel_->setBuddy(DatePicker_);

  auto* group = ui::makeGroup(this, "ClientGroup", QStringLiteral(" Client "), {12, 48, 446, 84});
  CliCodeEdit_ = ui::makeEdit(group, "CliCodeEdit", {10, 22, 110, 22}, 11);
  auto* list = ui::makeLookupButton(group, "ClientListBtn", {124, 22, 26, 22});
  ClientNavigator_ = new ui::Navigator(group);
  ClientNavigator_->setObjectName(QStringLiteral("ClientNavigator"));
  ClientNavigator_->setGeometry(160, 20, 120, 26);
  CliNameLabel_ = ui::makeLabel(group, QString(), {10, 52, 426, 22}, "CliNameLabel");

  // The rows below the client group are stacked by y, since two of them are optional. With the
  // statement choices the slip is at 178, the buttons at 280 and the height is 324; without them
  // these are 144, 220 and 264.
  int y = 144;
  if (texts.statementChoices) {
    std::tie(PaymentYes_, PaymentNo_) =
        yesNo(this, "Payment", QStringLiteral("Include payments :"), y);
    y += 34;
  }
  std::tie(SlipYes_, SlipNo_) = yesNo(this, "Slip", QStringLiteral("Include payment slip :"), y);
  y += 36;
  LetterHeadCheck_ = ui::makeCheckBox(this, "LetterHeadCheck",
                                      QStringLiteral("Leave letterhead clear"), {12, y, 200, 22});
  NotesCheck_ =
      ui::makeCheckBox(this, "NotesCheck", QStringLiteral("Include notes"), {220, y, 200, 22});
  y += 26;
  if (texts.statementChoices) {
    SinceCheck_ = ui::makeCheckBox(
        this, "SinceCheck", QStringLiteral("For payments due since the date "), {12, y, 300, 22});
    y += 26;
  }
  y += 14;
  PrintBtn_ = ui::makeButton(this, "PrintBtn", texts.print, {12, y, 96, 30});
  PreviewBtn_ = ui::makeButton(this, "PreviewBtn", texts.preview, {116, y, 96, 30});
  EmailBtn_ = ui::makeButton(this, "EmailBtn", QStringLiteral("Email"), {220, y, 96, 30});
  ExitBtn_ = ui::makeButton(this, "ExitBtn", texts.exit, {362, y, 96, 30});
  resize(470, y + 44);
  setExitButton(ExitBtn_);
  setCancelButton(ExitBtn_);

  clientSource_ = new ui::QuerySource(ClientsQu_, this);
  // A move by the navigator writes the row's code into the field, whose textChanged then runs
  // checkClient. While following_ is set the move came from code, and the field must keep what it
  // holds.
  ui::on(clientSource_, &ui::GridSource::currentRowChanged, this, [this](int row) {
    if (!following_ && row >= 0) CliCodeEdit_->setText(ClientsQu_.asString(Clients::CLICODE));
  });
  ui::on(CliCodeEdit_, &QLineEdit::textChanged, this, [this] { checkClient(); });
  ui::onClicked(list, this, [this] { pickClientInto(this, iCoyCode, CliCodeEdit_); });
  if (SinceCheck_) {
    // Copied for the handler, which outlives the texts passed to the constructor.
    const QString to = texts.dateLabel;
    ui::on(SinceCheck_, &QCheckBox::toggled, this, [this, to](bool on) {
      DateLabel_->setText(on ? QStringLiteral("Payments due since:") : to);
    });
  }
  ui::onClicked(PrintBtn_, this, [this] { output(Output::kPrint); });
  ui::onClicked(PreviewBtn_, this, [this] { output(Output::kPreview); });
  ui::onClicked(EmailBtn_, this, [this] { output(Output::kEmail); });
  connect(ExitBtn_, &QPushButton::clicked, this, &QDialog::accept);
  // The tab order is chained pair by pair, so controls that were not created have to be left out
  // of the list: a null entry would break the chain.
  QList<QWidget*> order{DatePicker_, CliCodeEdit_, list, ClientNavigator_};
  if (PaymentYes_) order << PaymentYes_ << PaymentNo_;
  order << SlipYes_ << SlipNo_ << LetterHeadCheck_ << NotesCheck_;
  if (SinceCheck_) order << SinceCheck_;
  order << PrintBtn_ << PreviewBtn_ << EmailBtn_ << ExitBtn_;
  for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
  ui::installFocusHighlight(*this);
}

// Once per showing: a return from the picker or a preview keeps the choices.
void StatementDialog::onActivate() {
  if (started_) return;
  // Set before anything else because checkClient does nothing until it is true.
  started_ = true;
  conn_.setHideDeleted(true);
  if (!conn_.isConnected()) conn_.connect();
  const std::optional<data::Company> company = data::readCompany(conn_, iCoyCode);
  setWindowTitle(captionPrefix_ + (company ? company->busName : QString()));
  if (PaymentYes_) PaymentYes_->setChecked(true);
  SlipYes_->setChecked(true);
  // When the box was ticked, clearing it also puts the date label back through the toggled
  // handler.
  if (SinceCheck_) SinceCheck_->setChecked(false);
  ClientsQu_.close();
  ClientsQu_.setSql({QStringLiteral("SELECT CLICODE, FULLNAME, OPEN FROM CLIENTS"),
                     QStringLiteral("WHERE COYCODE = :sCoyCode")});
  ClientsQu_.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  // Opening and reloading may move the current row; without the flag that would put a client in
  // the field before the starting one is chosen.
  following_ = true;
  ClientsQu_.open();
  clientSource_->reload();
  following_ = false;
  ClientNavigator_->setSource(clientSource_);
  DatePicker_->setDate(QDate::currentDate());
  // The caller's client comes first, then the first row of the list, then nothing when the company
  // has no clients.
  const QString start = !sClientCode.trimmed().isEmpty() ? sClientCode
                        : ClientsQu_.isEmpty()           ? QString()
                                                         : ClientsQu_.asString(Clients::CLICODE);
  // setText emits no textChanged when the text stays the same, as on a second showing for the same
  // client or with no client at all, so the check is then run by hand.
  if (CliCodeEdit_->text() == start) checkClient();
  CliCodeEdit_->setText(start);
}

// The base shows the name alone; the open flag is passed for a derived dialog that wants to show
// it.
QString StatementDialog::shownName(const QString& fullName, bool) const { return fullName; }

// Runs on every change of the field. It searches the rows already loaded, comparing trimmed codes
// exactly, and the first match wins; an empty field matches nothing. Only the code is judged here:
// hasInvoices is asked when an output is pressed.
void StatementDialog::checkClient() {
  if (!started_) return;
  const QString code = CliCodeEdit_->text().trimmed();
  bValidClient = false;
  for (int r = 0; !code.isEmpty() && r < ClientsQu_.rowCount(); ++r) {
    if (ClientsQu_.valueAt(r, Clients::CLICODE).toString().trimmed() != code) continue;
    // Brings the navigator to the typed client. The flag keeps the move from rewriting the field
    // under the user's cursor, and a move that began at the navigator finds the row already
    // current and stops here.
    if (r != ClientsQu_.row()) {
      following_ = true;
      clientSource_->setCurrentRow(r);
      following_ = false;
    }
    CliNameLabel_->setText(shownName(ClientsQu_.valueAt(r, Clients::FULLNAME).toString().trimmed(),
                                     ClientsQu_.valueAt(r, Clients::OPEN).toInt() != 0));
    bValidClient = true;
    return;
  }
  CliNameLabel_->setText(notFound_);
}

QString StatementDialog::clientText() const { return CliCodeEdit_->text(); }
QDate StatementDialog::date() const { return DatePicker_->date(); }
bool StatementDialog::slip() const { return SlipYes_->isChecked(); }
bool StatementDialog::letterHead() const { return LetterHeadCheck_->isChecked(); }
bool StatementDialog::notes() const { return NotesCheck_->isChecked(); }
// The payments and since controls exist only with the statement choices; a dialog without them
// reads both as false.
bool StatementDialog::payments() const { return PaymentYes_ && PaymentYes_->isChecked(); }
bool StatementDialog::since() const { return SinceCheck_ && SinceCheck_->isChecked(); }

// One path for the three buttons: refuse or make the layout, then hand it on. Print and e-mail
// borrow the layout, which ends with this call; a preview takes ownership because its window stays
// open after the return.
void StatementDialog::output(Output o) {
  // Checked as the button is pressed, so the date now shown and rows written since count.
  if (!bValidClient || !hasInvoices(clientText().trimmed())) {
    ui::refuse(this, kNoInvoices[int(o)]);
    return;
  }
  std::unique_ptr<report::Layout> layout = makeLayout();
  switch (o) {
    case Output::kPrint:
      report::printLayout(this, *layout);
      return;
    case Output::kPreview: {
      report::PreviewWindow* p = report::showPreview(std::move(layout), this);
      // A QPointer turns null once its window is destroyed, so previews closed by the user are
      // dropped here and the list does not grow with each one.
      std::erase_if(previews_, [](const QPointer<QWidget>& w) { return !w; });
      previews_.emplace_back(p);
      return;
    }
    case Output::kEmail:
      email(*layout);
      return;
  }
}

// Writes the PDF first and opens the e-mail window only when that worked, so no message can go out
// with a file that failed to write.
void StatementDialog::email(report::Layout& layout) {
  const QString file = statementPdfPath();
  report::WriteResult written;
  {
    report::PageRenderer pages(layout);
    written = report::writePdf(pages, file);
  }
  if (!written) {
    ui::error(this, QStringLiteral("The file ") + file + QStringLiteral(" could not be written."));
    return;
  }
  // Taken once, so the address is looked up and stored under the same client.
  const QString code = clientText().trimmed();
  data::Query address(conn_);
  address.setSql({QStringLiteral("SELECT EMAILID FROM CLIWIP"),
                  QStringLiteral("WHERE CLIENTCOY = :sClientCoy")});
  address.setString(QStringLiteral("sClientCoy"),
                    common::joinKey({code, common::coyText(iCoyCode)}));
  address.open();
  cashbook::TEmailOrderForm form(this);
  form.iCoyCode = iCoyCode;
  form.sEmailAddress = address.isEmpty() ? QString() : address.asString(Cliwip::EMAILID).trimmed();
  form.sFileLoc = file;
  setUpEmail(form);
  ui::showModal(form);
  // A new address is stored only when the window hands one back; an empty one leaves the client as
  // it was.
  if (!form.sNewAddr.isEmpty())
    (void)clients::storeClientEmail(conn_, iCoyCode, code, form.sNewAddr);
}

void StatementDialog::setUpEmail(cashbook::TEmailOrderForm&) const {}

void StatementDialog::onClose() {
  // Walks a copy, so the list may change while a preview closes. Each preview is cut off from this
  // dialog before it is rejected, so its closing calls nothing back here.
  for (const QPointer<QWidget>& p : decltype(previews_)(previews_)) {
    if (auto* preview = qobject_cast<QDialog*>(p.data())) {
      preview->disconnect(this);
      preview->reject();
    }
  }
  previews_.clear();
  // Order matters: the navigator lets go of the source before the query closes, the reload then
  // shows the source the closed query, and the connection goes last.
  ClientNavigator_->setSource(nullptr);
  ClientsQu_.close();
  clientSource_->reload();
  conn_.disconnect();
  // Lets the next showing run onActivate in full.
  started_ = false;
}

}  // namespace debtors
