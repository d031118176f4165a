/*
 * Shows one company's client arrangements of one kind in a grid and opens the related windows,
 * several of them for the client under the cursor. Rows pass from the CLICONTACT query through a
 * NarrowedList to the grid and navigator. list() reads them again when order or status changes;
 * search() narrows the rows held, using upper-cased copies of one field indexed by query row. The
 * order button and the status choices go through list(), as does a search that cannot build on the
 * one before. iCoyCode and sConCode must be set before activation, which connects; closing drops
 * rows and connection.
 */
#include "clients/CBWarQu.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "cashbook/Emailer.h"
#include "clients/CBClPhone.h"
#include "clients/CBClRemind.h"
#include "clients/CBCliAddr.h"
#include "clients/CBReminder.h"
#include "clients/CBWarrant.h"
#include "clients/Customer.h"
#include "clients/NarrowedList.h"
#include "clients/WarrantyRules.h"
#include "common/link_key.h"
#include "data/tables/CliContact.h"
#include "data/tables/Cliwip.h"
#include "invoicing/CBBillInv.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "ui/banded_grid.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/navigator.h"
#include "ui/platform.h"

namespace clients {

namespace CliContact = data::tables::CliContact;
namespace Cliwip = data::tables::Cliwip;

namespace {

// `text` with the letters a to z in upper case and every other character as it is: what UPPER()
// makes of it, so that a contains test on two such texts answers UPPER(f) LIKE UPPER('%part%').
QString upperAscii(QString text) {
  // The loop changes the by-value copy in place: 'k' (107) becomes 'K' (75), while a digit or an
  // accented letter fails the range test and stays.
  for (QChar& ch : text)
    if (ch >= u'a' && ch <= u'z') ch = QChar(ch.unicode() - 32);
  return text;
}

}  // namespace

TWarrQuForm::TWarrQuForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// The grid and navigator are child widgets, deleted by the base class after the members of this
// class, WarrQu_ included. Detaching them first keeps them from reaching the closed-down query
// through list_ in between.
TWarrQuForm::~TWarrQuForm() {
  WarrGrid_->setSource(nullptr);
  WarrNavigator_->setSource(nullptr);
}

void TWarrQuForm::buildLayout() {
  setGeometryRecord(QStringLiteral("WarrQuForm"));
  resize(1010, 560);

  struct Button {
    const char* name;
    QString caption;
    bool ready;
  };
  // The order here is the order of `made`, and the click handlers below pick their button by
  // index, made[0] to made[7]. Moving or inserting an entry means renumbering those handlers.
  const Button buttons[] = {
      {"RegistrationsBtn", QStringLiteral("Registrations"), true},
      {"InvoicesBtn", QStringLiteral("Invoices"), true},
      {"ClientsBtn", QStringLiteral("Clients"), true},
      {"EmailBtn", QStringLiteral("Email"), true},
      {"AddressesBtn", QStringLiteral("Contact addresses"), true},
      {"RemindersBtn", QStringLiteral("Reminders"), true},
      {"PhoneListBtn", QStringLiteral("Phone list"), true},
      {"ActionsBtn", QStringLiteral("Contact actions"), true},
  };
  std::vector<QPushButton*> made;
  // Each button is 120 wide with a gap of 4: the first starts at 8, the eighth at 8 + 7 * 124 =
  // 876 and ends at 996, inside the window's 1010.
  for (size_t i = 0; i < std::size(buttons); ++i) {
    QPushButton* b = ui::makeButton(this, buttons[i].name, buttons[i].caption,
                                    {8 + int(i) * 124, 8, 120, 40});
    b->setFlat(true);
    b->setEnabled(buttons[i].ready);
    made.push_back(b);
  }

  ui::makeLabel(this, QStringLiteral("Search for serial number : "), {8, 60, 170, 22});
  SerialEdit_ = ui::makeEdit(this, "SerialEdit", {180, 60, 150, 22}, CliContact::KEYCODE.width);
  ui::makeLabel(this, QStringLiteral("Descr :"), {340, 60, 50, 22});
  DescEdit_ = ui::makeEdit(this, "DescEdit", {392, 60, 200, 22}, CliContact::CONDESC.width);
  auto* status =
      ui::makeGroup(this, "StatusRadioGroup", QStringLiteral(" Status  "), {710, 52, 292, 44});
  AllRadio_ = ui::makeRadio(status, "AllRadio", QStringLiteral("All "), {8, 18, 60, 20});
  OpenRadio_ = ui::makeRadio(status, "OpenRadio", QStringLiteral("Open only"), {74, 18, 100, 20});
  ClosedRadio_ =
      ui::makeRadio(status, "ClosedRadio", QStringLiteral("Closed only"), {176, 18, 110, 20});
  // Checked before the toggled handlers are connected below, so building the window runs no query.
  AllRadio_->setChecked(true);

  WarrGrid_ = new ui::BandedGrid(this);
  WarrGrid_->setObjectName(QStringLiteral("WarrGrid"));
  WarrGrid_->setGeometry(8, 104, 994, 400);
  WarrGrid_->setRowSelect(true);
  WarrNavigator_ = new ui::Navigator(this);
  WarrNavigator_->setObjectName(QStringLiteral("WarrNavigator"));
  WarrNavigator_->setGeometry(8, 516, 120, 26);
  OrderBtn_ = ui::makeButton(this, "OrderBtn", QStringLiteral("Order by finish date"),
                             {670, 514, 160, 30});
  auto* exitBtn = ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {902, 514, 100, 30});
  setExitButton(exitBtn);
  setCancelButton(exitBtn);

  // Grid and navigator are both given this one list rather than the query, so they share its
  // cursor and see the same narrowed rows.
  list_ = new NarrowedList(WarrQu_, this);
  const QString dates = QStringLiteral("d mmm yyyy");
  // The time column names no field; its function works the text out from UNITS of the row being
  // drawn.
  WarrGrid_->setSource(
      list_, {{CliContact::CLICODE, QStringLiteral("Client Code"), {}, 100, {}},
              {CliContact::CONDESC, QStringLiteral("Description"), {}, 250, {}},
              {CliContact::KEYCODE, QStringLiteral("Serial No."), {}, 120, {}},
              {CliContact::OPENDATE, QStringLiteral("From"), dates, 90, {}},
              {CliContact::CONDATE, QStringLiteral("Expires/Due "), dates, 90, {}},
              {{},
               QStringLiteral("Time"),
               {},
               50,
               [](const ui::GridSource& s, int row) -> QVariant {
                 return finishTimeText(s.value(row, CliContact::UNITS).toDouble());
               }},
              {CliContact::PAID, QStringLiteral("Payment"), QStringLiteral("0.00"), 80, {}}});
  WarrNavigator_->setSource(list_);

  ui::onClicked(made[0], this, [this] { registrationsClicked(); });
  ui::onClicked(made[1], this, [this] { invoicesClicked(); });
  ui::onClicked(made[2], this, [this] { clientsClicked(); });
  ui::onClicked(made[3], this, [this] { emailClicked(); });
  ui::onClicked(made[4], this, [this] { addressesClicked(); });
  ui::onClicked(made[5], this, [this] { remindersClicked(); });
  ui::onClicked(made[6], this, [this] { phoneListClicked(); });
  ui::onClicked(made[7], this, [this] { actionsClicked(); });
  ui::onClicked(OrderBtn_, this, [this] { toggleOrder(); });
  // A change of radio button emits toggled twice, once for the button switched off and once for
  // the one switched on. Testing `on` lets a change run toggleOrder() once, and connected_ keeps
  // it from querying before activation or after closing.
  for (QRadioButton* r : {AllRadio_, OpenRadio_, ClosedRadio_})
    ui::on(r, &QRadioButton::toggled, this, [this](bool on) {
      if (on && connected_) toggleOrder();
    });
  ui::on(SerialEdit_, &QLineEdit::textChanged, this,
         [this](const QString& t) { search(CliContact::KEYCODE, t); });
  ui::on(DescEdit_, &QLineEdit::textChanged, this,
         [this](const QString& t) { search(CliContact::CONDESC, t); });
  connect(exitBtn, &QPushButton::clicked, this, &QDialog::accept);
  ui::installFocusHighlight(*this);
}

// Runs on showing and again when a list preview closes. The connection is made only the first
// time; the order, caption and status go back to their starting values each time.
void TWarrQuForm::onActivate() {
  if (!connected_) {
    conn_.setHideDeleted(true);
    conn_.connect();
  }
  AllRadio_->setChecked(true);  // before connected_: choosing it here runs no toggle
  connected_ = true;
  // Set after the radio button, because on a repeated activation choosing "All " can itself run
  // toggleOrder() and flip the order; these lines then put it back to start date.
  bOnEnd = true;
  OrderBtn_->setText(QStringLiteral("Order by finish date"));
  list(CliContact::OPENDATE);
  setWindowTitle(QStringLiteral("Contacts management."));
}

TWarrQuForm::Status TWarrQuForm::status() const {
  if (OpenRadio_->isChecked()) return Status::kOpen;
  if (ClosedRadio_->isChecked()) return Status::kClosed;
  return Status::kAll;
}

// What is held is known by order and status alone. The company and kind are not compared, so they
// must not change while the window is open; after onClose() the empty loadedOrder_ forces a new
// read.
void TWarrQuForm::list(const QString& orderField) {
  const Status s = status();
  if (loadedOrder_ != orderField || loadedStatus_ != s) {
    WarrQu_.close();
    // The iStatus parameter is bound only for open or closed, so values from the previous
    // statement are dropped before the new text is built.
    WarrQu_.clearParameters();
    WarrQu_.setSql({QStringLiteral("SELECT * FROM CLICONTACT"),
                    QStringLiteral("WHERE COYCODE =:iCoyCode"),
                    QStringLiteral("AND CONCODE =:sConCode")});
    // CLOSED holds 0 for an open arrangement and 1 for a closed one; under kAll the condition is
    // left out and both come back.
    if (s != Status::kAll) {
      WarrQu_.sql().add(QStringLiteral("AND CLOSED =:iStatus"));
      WarrQu_.setInteger(QStringLiteral("iStatus"), s == Status::kOpen ? 0 : 1);
    }
    // A column name cannot be a bound parameter, so it is joined into the text. Callers must pass
    // a column constant, never typed text.
    WarrQu_.sql().add(QStringLiteral("ORDER BY ") + orderField);
    WarrQu_.setString(QStringLiteral("iCoyCode"), common::coyText(iCoyCode));
    WarrQu_.setString(QStringLiteral("sConCode"), sConCode);
    WarrQu_.open();
    loadedOrder_ = orderField;
    loadedStatus_ = s;
    // The copies are indexed by query row, so a new read makes them stale. Emptying searchField_
    // makes the next search build them again.
    searchField_.clear();
    searchTexts_.clear();
  }
  // Runs even when nothing was read again, so the rows a search had hidden come back; shownSearch_
  // is emptied with it to match.
  list_->showAll();
  shownSearch_.clear();
}

// bOnEnd true means start-date order, and the caption names the order the next press gives. From
// the opening state a press makes bOnEnd false, shows "Order by Open Date" and lists by CONDATE.
// As list() shows every row, a search in force ends here.
void TWarrQuForm::toggleOrder() {
  bOnEnd = !bOnEnd;
  OrderBtn_->setText(bOnEnd ? QStringLiteral("Order by finish date")
                            : QStringLiteral("Order by Open Date"));
  list(bOnEnd ? CliContact::OPENDATE : CliContact::CONDATE);
}

// Runs on each change of either search box. Only the box changed last counts: typing a description
// after a serial number starts again from all rows and ignores the serial number.
void TWarrQuForm::search(const QString& field, const QString& typed) {
  if (!connected_) return;
  // A search lists by finish date, and the order button offers the other order.
  bOnEnd = false;
  OrderBtn_->setText(QStringLiteral("Order by Open Date"));
  // Trimmed first, so a box holding only spaces counts as empty and shows every row.
  const QString text = upperAscii(typed.trimmed());
  // One more letter of the same search can only drop rows: the rows shown are narrowed again.
  const bool longer = loadedOrder_ == CliContact::CONDATE && loadedStatus_ == status() &&
                      searchField_ == field && !shownSearch_.isEmpty() &&
                      text.contains(shownSearch_);
  // With "AB" shown, "ABC" contains it and the rows on view are enough; "AC" does not, so all rows
  // must come back before narrowing. The table itself is read only if order or status differs.
  if (!longer) list(CliContact::CONDATE);
  // Empty text cannot contain a non-empty shownSearch_, so list() has just run and every row is
  // already on view.
  if (text.isEmpty()) return;
  // The copies cover every row of the query, not just those on view, so they serve all later
  // searches of this field until the next read or a search of the other field.
  if (searchField_ != field) {
    searchField_ = field;
    searchTexts_.clear();
    searchTexts_.reserve(size_t(WarrQu_.rowCount()));
    for (int row = 0; row < WarrQu_.rowCount(); ++row)
      searchTexts_.push_back(upperAscii(WarrQu_.valueAt(row, field).toString()));
  }
  // narrow() passes row numbers of the query, which is what searchTexts_ is indexed by; positions
  // in the narrowed grid would pick the wrong text.
  list_->narrow([this, &text](int row) { return searchTexts_[size_t(row)].contains(text); });
  // Recorded last, since list() above empties it; the next keystroke is compared with this text.
  shownSearch_ = text;
}

// The cursor's place in the narrowed list is turned into a query row before reading. With no
// current row the result is empty, and the click handlers pass that on as the client code.
QString TWarrQuForm::currentValue(const QString& field) const {
  const int row = list_->currentQueryRow();
  return row < 0 ? QString() : WarrQu_.valueAt(row, field).toString();
}

void TWarrQuForm::registrationsClicked() {
  TWarrantyForm form(this);
  form.iCoyCode = iCoyCode;
  form.sCliCode = currentValue(CliContact::CLICODE);
  ui::showModal(form);
}

void TWarrQuForm::invoicesClicked() {
  invoicing::TBillingForm form(this);
  form.iCoyCode = iCoyCode;
  form.sClientCode = currentValue(CliContact::CLICODE).trimmed();
  form.sInvNum.clear();
  ui::showModal(form);
}

void TWarrQuForm::clientsClicked() {
  TCustomerForm form(this);
  form.sCliCode = currentValue(CliContact::CLICODE);
  form.iCoyCode = iCoyCode;
  ui::showModal(form);
}

void TWarrQuForm::emailClicked() {
  // Kept before the e-mail window opens, so that a new address is stored for the same client the
  // window was opened for.
  const QString cliCode = currentValue(CliContact::CLICODE);
  // The client's address row; a client without one is mailed with an empty address.
  data::Query clientQu(conn_);
  clientQu.setSql({QStringLiteral("SELECT EMAILID FROM CLIWIP"),
                   QStringLiteral("WHERE COYCODE =:sCoyCode"),
                   QStringLiteral("AND CLICODE =:sCliCode")});
  clientQu.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  clientQu.setString(QStringLiteral("sCliCode"), cliCode);
  clientQu.open();
  cashbook::TEmailOrderForm form(this);
  form.iCoyCode = iCoyCode;
  form.sEmailAddress = clientQu.isEmpty() ? QString() : clientQu.asString(Cliwip::EMAILID);
  form.CheckBox2()->setVisible(true);
  form.edSubject()->setText(QStringLiteral("Reminder notice:") +
                            currentValue(CliContact::KEYCODE));
  form.bUseStandText = true;
  ui::showModal(form);
  // Stored only when the window gives back a new address and a client was under the cursor;
  // without a code there is no client to store it for.
  if (!form.sNewAddr.isEmpty() && !cliCode.isEmpty())
    (void)storeClientEmail(conn_, iCoyCode, cliCode, form.sNewAddr);
}

// Callers pass a local layout that is gone once their click handler returns, while the modeless
// window stays open. The layout is therefore rendered here, and nothing later may refer to it.
void TWarrQuForm::preview(report::Layout& layout) {
  // As report::showPreview shows it, with the hub told of its closing before it shows.
  auto* p = new report::PreviewWindow(report::render(layout), this);
  // No pointer to the window is kept, so it has to delete itself when closed.
  p->setAttribute(Qt::WA_DeleteOnClose);
  p->setModal(false);
  // Closing the preview activates the hub again, which lists every arrangement afresh.
  connect(p, &QDialog::finished, this, [this] {
    // The hub may have been closed while the preview stayed open; activating it then would connect
    // again behind a hidden window.
    if (isShowing()) ui::guard(this, [this] { ui::reactivate(*this); });
  });
  ui::showModeless(*p);
}

void TWarrQuForm::addressesClicked() {
  TClientAddressForm report;
  report.iCoyCode = common::coyText(iCoyCode);
  preview(report);
}

void TWarrQuForm::remindersClicked() {
  TClientPhoneForm report;
  report.iCoyCode = common::coyText(iCoyCode);
  preview(report);
}

void TWarrQuForm::phoneListClicked() {
  TClientReminderForm report;
  report.iCoyCode = common::coyText(iCoyCode);
  preview(report);
}

void TWarrQuForm::actionsClicked() {
  TReminderForm form(this);
  form.setWindowTitle(QStringLiteral("Current reminders to action."));
  form.iCoyCode = iCoyCode;
  ui::showModal(form);
}

// The query is closed before its connection. With loadedOrder_ empty the next showing reads
// afresh, showAll() drops a narrowing that refers to the closed rows, and connected_ false makes
// search boxes and status buttons do nothing until then.
void TWarrQuForm::onClose() {
  WarrQu_.close();
  loadedOrder_.clear();
  list_->showAll();
  conn_.disconnect();
  connected_ = false;
}

}  // namespace clients
