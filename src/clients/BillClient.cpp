/*
 * Runs the client hub around one control, the code field. Typing, the client navigator and the
 * picker all change its text, and codeChanged then finds the row in ClientsQu_, seeks LinkTable_
 * to that client and reloads the tables linked to it. A second link works the same way one level
 * down: the invoice under the all-invoices cursor positions InvLinkTable_, which limits the detail
 * lines. The database is opened on activation and let go on closing, while the widgets last as
 * long as the window. Windows opened from the buttons are modal, and those that can change the
 * displayed figures are followed by a fresh read.
 */
#include "clients/BillClient.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <iterator>
#include <vector>

#include "clients/ClientList.h"
#include "clients/Customer.h"
#include "clients/ExportCustomers.h"
#include "clients/ImportCustomer.h"
#include "common/format.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/error.h"
#include "data/tables/InvDetail.h"
#include "debtors/CBClCrDr.h"
#include "debtors/CBPay.h"
#include "debtors/WroLedg.h"
#include "labels/Choosers.h"
#include "layouts/CBInvNotes.h"
#include "layouts/CliInvFm.h"
#include "orders/CBClQuote.h"
#include "orders/KNClientOrder.h"
#include "report/preview.h"
#include "ui/banded_grid.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace clients {

namespace CBInvoice = data::tables::CBInvoice;
namespace CBNotes = data::tables::CBNotes;
namespace Clients = data::tables::Clients;
namespace Debtors = data::tables::Debtors;
namespace InvDetail = data::tables::InvDetail;
namespace Tranjou = data::tables::Tranjou;
namespace Writeoff = data::tables::Writeoff;

namespace {

QString money(double v) { return common::formatFloat(u"$#,##0.00", v); }

// The outstanding balance of a debtor row of `source`.
double amountDue(const ui::GridSource& s, int row) {
  // Each column is rounded to cents before it enters the total. With amount 100, debits 10,
  // credits 20, written off 5, refund 0 and paid 50 the result is 110 - 75 = 35.
  auto v = [&](const data::Field& f) { return common::roundCents(s.value(row, f).toDouble()); };
  return (v(Debtors::AMOUNT) + v(Debtors::TOTDEBIT)) -
         (v(Debtors::TOTCREDIT) + v(Debtors::WROFF) + v(Debtors::REFUND) + v(Debtors::AMTPAID));
}

// Sums `field` over the rows of `s` that `counts`, each rounded to cents.
template <class Pred>
double sum(const ui::GridSource& s, const data::Field& field, Pred counts) {
  // Rounding before adding keeps fractions of a cent from building up: three values of 0.004 give
  // 0, where rounding their total would give 0.01. A source without rows gives 0.
  double total = 0;
  for (int row = 0; row < s.rowCount(); ++row)
    if (counts(row)) total += common::roundCents(s.value(row, field).toDouble());
  return total;
}
double sum(const ui::GridSource& s, const data::Field& field) {
  return sum(s, field, [](int) { return true; });
}

// Puts `t` on the row of `key`; closes it when there is none, so that its details show nothing.
void seekOrClose(data::Table& t, const QString& key) {
  // An earlier miss may have left the table closed, so it is opened before the seek. An empty key
  // and a failed seek both fall through to the close.
  if (!key.isEmpty()) {
    t.open();
    if (t.seek(key)) return;
  }
  t.close();
}

// Carries the two widgets out of makeGridBox; the group box they are created in is their parent
// and owns them.
struct GridBox {
  ui::BandedGrid* grid;
  ui::Navigator* navigator;
};

// The grid takes what the title and navigator leave of the height. In a box 200 high it runs from
// 20 to 162, and the navigator from 166 to 192.
GridBox makeGridBox(QWidget* parent, const char* group, const QString& title, const char* grid,
                    const char* navigator, const QRect& r) {
  auto* box = ui::makeGroup(parent, group, title, r);
  auto* g = new ui::BandedGrid(box);
  g->setObjectName(QString::fromLatin1(grid));
  g->setGeometry(8, 20, r.width() - 16, r.height() - 58);
  g->setRowSelect(true);
  auto* n = new ui::Navigator(box);
  n->setObjectName(QString::fromLatin1(navigator));
  n->setGeometry(8, r.height() - 34, 120, 26);
  return {g, n};
}

}  // namespace

// Only widgets are made here. The caller sets iCoyCode after construction, so whatever depends on
// the company has to wait for onActivate.
TBillClientForm::TBillClientForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// The tables and the query are members and are destroyed before the QWidget base deletes the child
// grids and navigators, so these must let go of their sources first.
TBillClientForm::~TBillClientForm() { releaseSources(); }

void TBillClientForm::buildLayout() {
  setGeometryRecord(QStringLiteral("BillClientForm"));
  resize(1010, 672);

  auto* active =
      ui::makeGroup(this, "ActiveGroup", QStringLiteral(" Active Client  "), {8, 8, 480, 96});
  ui::makeLabel(active, QStringLiteral("Code"), {12, 26, 40, 22});
  CliCodeEdit_ = ui::makeEdit(active, "CliCodeEdit", {56, 26, 110, 22}, Clients::CLICODE.width);
  auto* list = ui::makeLookupButton(active, "ClientListBtn", {168, 26, 26, 22});
  list->setToolTip(QStringLiteral("Display client list"));
  ClientNavigator_ = new ui::Navigator(active);
  ClientNavigator_->setObjectName(QStringLiteral("ClientNavigator"));
  ClientNavigator_->setGeometry(210, 24, 120, 26);
  FullNameLabel_ = ui::makeLabel(active, QString(), {12, 60, 456, 22}, "FullNameLabel");
  QFont bold = FullNameLabel_->font();
  bold.setBold(true);
  FullNameLabel_->setFont(bold);

  auto* summary =
      ui::makeGroup(this, "SummaryGroup",
                    QStringLiteral("  Billing Summary for Displayed Client  "), {496, 8, 506, 96});
  // Makes a caption with its value label 80 pixels to the right. The value starts as a zero amount
  // and is right-aligned so that the figures line up; only the value label is returned, as the
  // caption never changes.
  auto figure = [summary](const QString& caption, const char* name, int x, int y) {
    ui::makeLabel(summary, caption, {x, y, 80, 18});
    QLabel* value = ui::makeLabel(summary, money(0), {x + 80, y, 120, 18}, name);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return value;
  };
  InvoicedLabel_ = figure(QStringLiteral("Invoiced :"), "InvoicedLabel", 12, 22);
  PaidLabel_ = figure(QStringLiteral("Paid"), "PaidLabel", 12, 40);
  WrittenOffLabel_ = figure(QStringLiteral("Written off"), "WrittenOffLabel", 12, 58);
  CreditsLabel_ = figure(QStringLiteral("Credits "), "CreditsLabel", 12, 76);
  DebitsLabel_ = figure(QStringLiteral("Debits"), "DebitsLabel", 262, 22);
  RefundsLabel_ = figure(QStringLiteral("Refunds"), "RefundsLabel", 262, 40);
  BalanceLabel_ = figure(QStringLiteral("Balance"), "BalanceLabel", 262, 70);
  QFont strong = BalanceLabel_->font();
  strong.setBold(true);
  BalanceLabel_->setFont(strong);

  GridBox box = makeGridBox(this, "DebtorsGroup", QStringLiteral("Invoices"), "DebtorsGrid",
                            "DebtorsNavigator", {8, 112, 480, 200});
  DebtorsGrid_ = box.grid;
  DebtorsNavigator_ = box.navigator;
  box = makeGridBox(this, "InvoicesGroup", QStringLiteral(" All invoices / credit coupons"),
                    "InvoicesGrid", "InvoicesNavigator", {496, 112, 506, 200});
  InvoicesGrid_ = box.grid;
  InvoicesNavigator_ = box.navigator;
  box = makeGridBox(this, "PaymentsGroup", QStringLiteral("Payments / redemptions"), "PaymentsGrid",
                    "PaymentsNavigator", {8, 320, 480, 176});
  PaymentsGrid_ = box.grid;
  PaymentsNavigator_ = box.navigator;
  box = makeGridBox(this, "DetailsGroup", QStringLiteral("Invoice details"), "DetailsGrid",
                    "DetailsNavigator", {496, 320, 506, 176});
  DetailsGrid_ = box.grid;
  DetailsNavigator_ = box.navigator;
  box = makeGridBox(this, "WriteOffsGroup", QStringLiteral("Write Offs"), "WriteOffsGrid",
                    "WriteOffsNavigator", {8, 504, 480, 160});
  WriteOffsGrid_ = box.grid;
  WriteOffsNavigator_ = box.navigator;

  // Buttons whose windows are still to come stay disabled.
  struct Button {
    const char* name;
    QString caption;
    bool ready;
  };
  // The order matters: the click handlers below pick buttons by index, made[0] to made[10], and
  // Exit must stay last because it is taken with made.back(). An entry put in the middle shifts
  // every handler after it.
  const Button buttons[] = {
      {"MaintainBtn", QStringLiteral("Maintain customers"), true},
      {"PaymentsBtn", QStringLiteral("Payments"), true},
      {"CrDrBtn", QStringLiteral("Credits/debits"), true},
      {"WriteOffBtn", QStringLiteral("Write offs"), true},
      {"InvNotesBtn", QStringLiteral("Invoice notes"), true},
      {"PrintInvBtn", QStringLiteral("Print selected invoice"), true},
      {"QuotesBtn", QStringLiteral("Quotes/Estimates"), true},
      {"OrdersBtn", QStringLiteral("Orders"), true},
      {"MailLabelsBtn", QStringLiteral("Mail labels"), true},
      {"ImportBtn", QStringLiteral("Import customers"), true},
      {"ExportBtn", QStringLiteral("Export customers"), true},
      {"ExitBtn", QStringLiteral("Exit"), true},
  };
  std::vector<QPushButton*> made;
  for (size_t i = 0; i < std::size(buttons); ++i) {
    // Three buttons to a row. Index 4 gives x = 496 + 1 * 170 = 666 and y = 512 + 1 * 38 = 550;
    // the twelve entries fill four rows.
    const int x = 496 + int(i % 3) * 170;
    const int y = 512 + int(i / 3) * 38;
    QPushButton* b = ui::makeButton(this, buttons[i].name, buttons[i].caption, {x, y, 162, 30});
    b->setEnabled(buttons[i].ready);
    made.push_back(b);
  }
  QPushButton* exitBtn = made.back();
  setExitButton(exitBtn);
  setCancelButton(exitBtn);

  // The query object exists from construction on, so its source can be made before anything is
  // open. The table sources follow in makeSources.
  clientSource_ = new ui::QuerySource(ClientsQu_, this);

  // textChanged also fires for setText, so codes put in by the program take the same path as typed
  // ones. It stays silent when the text is unchanged, which putCode makes up for.
  ui::on(CliCodeEdit_, &QLineEdit::textChanged, this, [this] { codeChanged(); });
  // The navigator chooses a client by putting its code into the code field.
  ui::on(clientSource_, &ui::GridSource::currentRowChanged, this, [this](int row) {
    // following_ is true while this window moves the client list itself. Without that test the
    // stored code would be written back over the user's typing, for example removing a space just
    // typed after a matching code. A negative row means there is no current client.
    if (!following_ && row >= 0) CliCodeEdit_->setText(ClientsQu_.asString(Clients::CLICODE));
  });
  ui::onClicked(list, this, [this] { clientListClicked(); });
  ui::onClicked(made[0], this, [this] { maintainClicked(); });
  ui::onClicked(made[1], this, [this] { paymentsClicked(); });
  ui::onClicked(made[2], this, [this] { creditsDebitsClicked(); });
  ui::onClicked(made[3], this, [this] { writeOffsClicked(); });
  ui::onClicked(made[4], this, [this] { invoiceNotesClicked(); });
  ui::onClicked(made[5], this, [this] { printInvoiceClicked(); });
  ui::onClicked(made[6], this, [this] { quotesClicked(); });
  ui::onClicked(made[7], this, [this] {
    orders::TClientOrderForm form(this);
    form.iCoyCode = iCoyCode;
    ui::showModal(form);
  });
  ui::onClicked(made[8], this, [this] { mailLabelsClicked(); });
  ui::onClicked(made[9], this, [this] { importClicked(); });
  ui::onClicked(made[10], this, [this] { exportClicked(); });
  connect(exitBtn, &QPushButton::clicked, this, &QDialog::accept);
  ui::installFocusHighlight(*this);
}

// --- opening ------------------------------------------------------------------------------------

void TBillClientForm::onActivate() {
  // A failed opening has already been reported by openTables, so the window just ends as rejected.
  if (!openTables()) {
    done(QDialog::Rejected);
    return;
  }
  setWindowTitle(QStringLiteral("Customer maintenance for : ") + busName_);
  // The clients are read after openTables has succeeded, since codeChanged does nothing while
  // bTablesOpen is false.
  openClients();
  if (ClientsQu_.isEmpty())
    showRows();  // none: the label stays blank
  else
    putCode(ClientsQu_.valueAt(0, Clients::CLICODE).toString());
}

bool TBillClientForm::openTables() {
  // A further activation while the window is open keeps the connection and tables it has.
  if (bTablesOpen) return true;
  QString why;
  try {
    conn_.setHideDeleted(true);
    conn_.connect();
    if (const auto company = data::readCompany(conn_, iCoyCode)) {
      busName_ = company->busName;
      bGSTEnabled_ = company->gstEnabled;
      // The company record holds the opposite flag, so it is inverted here: gstExclusive true
      // makes bGSTInclusive_ false.
      bGSTInclusive_ = !company->gstExclusive;
      dGSTPercent_ = company->gstPercent;
      // Only the company's clients are masters of the ranges: a company without clients shows
      // none of another company's rows.
      LinkTable_.setFilter(data::Filter().equal(Clients::COYCODE, common::coyText(iCoyCode)));
      // The two masters, LinkTable_ and InvLinkTable_, stand ahead of the tables that makeSources
      // links to them.
      for (data::Table* t : {&LinkTable_, &DebtorsTable_, &InvoiceTable_, &InvLinkTable_,
                             &DetailsTable_, &TranjouTable_, &WriteoffTable_, &NotesTable_})
        t->open();
      // Called inside the try block so that a data error in linking is reported like one in
      // opening. The flag is set last, so it is true only when the tables, links and sources are
      // all in place.
      makeSources();
      bTablesOpen = true;
    } else {
      // A missing company is not an exception, so its reason is set by hand and takes the same
      // failure path below.
      why = QStringLiteral("There is no company %1.").arg(iCoyCode);
    }
  } catch (const data::Error& e) {
    why = e.message();
  }
  if (bTablesOpen) return true;
  // Some tables may have opened before the failure; disconnecting gives up the half-made state,
  // and the next activation starts again from the beginning.
  conn_.disconnect();
  // The reason after the window's own words, so that a user or support can act on it.
  ui::beep();
  ui::error(this, QStringLiteral("Unable to open all tables!\n\n") + why);
  return false;
}

// Sets up the two levels of ranges. Debtors, invoices, receipts, write-offs and notes follow the
// client in LinkTable_, and detail lines follow the invoice in InvLinkTable_. Moving a master
// therefore decides which rows its dependents show at their next reload.
void TBillClientForm::makeSources() {
  for (data::Table* t :
       {&DebtorsTable_, &InvoiceTable_, &TranjouTable_, &WriteoffTable_, &NotesTable_})
    t->setMasterLink(LinkTable_, Clients::CLIENTCOY);
  DetailsTable_.setMasterLink(InvLinkTable_, CBInvoice::INVCLICOY);
  // This runs again when the window is reopened after onClose. The sources are kept from the first
  // time; making them anew would also leave an extra row-change connection behind. The grids and
  // navigators below do need setting each time, because releaseSources detached them.
  if (!debtorSource_) {
    debtorSource_ = new ui::TableSource(DebtorsTable_, this);
    invoiceSource_ = new ui::TableSource(InvoiceTable_, this);
    detailSource_ = new ui::TableSource(DetailsTable_, this);
    receiptSource_ = new ui::TableSource(TranjouTable_, this);
    writeOffSource_ = new ui::TableSource(WriteoffTable_, this);
    // Moving in the all-invoices grid, or with its navigator, shows that invoice's lines.
    ui::on(invoiceSource_, &ui::GridSource::currentRowChanged, this, [this] { showLines(); });
  }

  // Each column gives a field, caption, number format, width and optional function. Amount Due has
  // no field of its own, so its value is worked out by amountDue for each row.
  DebtorsGrid_->setSource(
      debtorSource_,
      {{Debtors::INVOICENO, QStringLiteral("Invoice No."), {}, 80, {}},
       {Debtors::ENTRYDATE, QStringLiteral("Billing Date"), {}, 80, {}},
       {{},
        QStringLiteral("Amount Due"),
        QStringLiteral("0.00"),
        80,
        [](const ui::GridSource& s, int row) -> QVariant { return amountDue(s, row); }},
       {Debtors::AMTPAID, QStringLiteral("Paid"), QStringLiteral("0.00"), 70, {}},
       {Debtors::REFUND, QStringLiteral("Refund"), QStringLiteral("0.00"), 60, {}},
       {Debtors::TOTCREDIT, QStringLiteral("Credit"), QStringLiteral("0.00"), 60, {}}});
  InvoicesGrid_->setSource(
      invoiceSource_,
      {{CBInvoice::INVOICENO, QStringLiteral("Number"), {}, 70, {}},
       {CBInvoice::DESC, QStringLiteral("Description"), {}, 170, {}},
       {CBInvoice::DUEDATE, QStringLiteral("Due Date"), {}, 75, {}},
       {CBInvoice::INVAMOUNT, QStringLiteral("Amount"), QStringLiteral("0.00"), 75, {}},
       {CBInvoice::INVDATE, QStringLiteral("Date"), {}, 75, {}}});
  DetailsGrid_->setSource(
      detailSource_, {{InvDetail::LINEUNITS, QStringLiteral("Qty."), {}, 50, {}},
                      {InvDetail::LINEDESC, QStringLiteral("Description"), {}, 250, {}},
                      {InvDetail::NETAMT, QStringLiteral("Amount"), QStringLiteral("0.00"), 75, {}},
                      {InvDetail::LINEDISC, QStringLiteral("Discount"), {}, 70, {}}});
  PaymentsGrid_->setSource(
      receiptSource_, {{Tranjou::INVOICENO, QStringLiteral("Invoice"), {}, 80, {}},
                       {Tranjou::PAY_DATE, QStringLiteral("Payment Date"), {}, 90, {}},
                       {Tranjou::AMOUNT, QStringLiteral("Paid"), QStringLiteral("0.00"), 80, {}},
                       {Tranjou::GSTAMT, QStringLiteral("Tax"), QStringLiteral("0.00"), 80, {}}});
  WriteOffsGrid_->setSource(
      writeOffSource_,
      {{Writeoff::INVOICENO, QStringLiteral("Invoice No."), {}, 80, {}},
       {Writeoff::NARRATIVE, QStringLiteral("Description"), {}, 160, {}},
       {Writeoff::ENT_DATE, QStringLiteral("Entry Date"), {}, 80, {}},
       {Writeoff::AMOUNT, QStringLiteral("Written Off"), QStringLiteral("0.00"), 80, {}}});
  ClientNavigator_->setSource(clientSource_);
  DebtorsNavigator_->setSource(debtorSource_);
  InvoicesNavigator_->setSource(invoiceSource_);
  DetailsNavigator_->setSource(detailSource_);
  PaymentsNavigator_->setSource(receiptSource_);
  WriteOffsNavigator_->setSource(writeOffSource_);
}

// Runs the company's client query again, which is how clients added or removed in another window
// become visible here. Row numbers found before this call are no longer valid; callers look the
// code up again with rowOf.
void TBillClientForm::openClients() {
  ClientsQu_.close();
  ClientsQu_.setSql({QStringLiteral("SELECT CLICODE, CLIENTCOY, FULLNAME FROM CLIENTS"),
                     QStringLiteral("WHERE COYCODE =:sCoyCode")});
  // The same company text filters LinkTable_ in openTables. The two must agree, or a client listed
  // here would find no link row and show no invoices.
  ClientsQu_.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  // Reloading can move the current row; the flag keeps that from replacing the text in the code
  // field.
  following_ = true;
  ClientsQu_.open();
  clientSource_->reload();
  following_ = false;
}

int TBillClientForm::rowOf(const QString& code) const {
  // The comparison is exact and case-sensitive, so "ab1" does not find "AB1". If a code occurs
  // twice the first row wins.
  for (int r = 0; r < ClientsQu_.rowCount(); ++r)
    if (ClientsQu_.valueAt(r, Clients::CLICODE).toString() == code) return r;
  return -1;
}

// --- choosing and showing a client ---------------------------------------------------------------

void TBillClientForm::putCode(const QString& code) {
  // setText with the same text raises no textChanged, so the lookup is called directly in that
  // case. Either way it runs once, which matters after a reopening, when the old code must load
  // fresh rows.
  if (CliCodeEdit_->text() == code)
    codeChanged();
  else
    CliCodeEdit_->setText(code);
}

void TBillClientForm::codeChanged() {
  // The field can change before the tables are open or after they are closed, when there is
  // nothing to look up.
  if (!bTablesOpen) return;
  // Cleared ahead of the early returns, so that it is true only when the text names a client
  // found. creditsDebitsClicked relies on this.
  bValidClient = false;
  if (ClientsQu_.isEmpty()) {
    FullNameLabel_->setText(QStringLiteral("No Clients set up."));
    return;
  }
  const int row = rowOf(CliCodeEdit_->text().trimmed());
  if (row < 0) {
    FullNameLabel_->setText(QStringLiteral("Not found."));
    return;
  }
  bValidClient = true;
  displayClient(row);
}

void TBillClientForm::displayClient(int row) {
  // If the navigator caused the change, its source is already on this row and is left alone. If
  // the code was typed, the source is moved to match, with following_ stopping the echo into the
  // field.
  if (row != ClientsQu_.row()) {
    following_ = true;
    clientSource_->setCurrentRow(row);
    following_ = false;
  }
  FullNameLabel_->setText(ClientsQu_.valueAt(row, Clients::FULLNAME).toString());
  // A client whose link key finds no row of its own shows no rows, never another client's.
  seekOrClose(LinkTable_, ClientsQu_.valueAt(row, Clients::CLIENTCOY).toString());
  // Has to come after the seek, because the linked tables take their ranges from the row
  // LinkTable_ stands on.
  showRows();
}

// The order counts: the reloads come first so that the sums see the new client's rows, and the
// cursors are placed last.
void TBillClientForm::showRows() {
  for (ui::TableSource* s : {debtorSource_, invoiceSource_, receiptSource_, writeOffSource_})
    s->reload();
  showSummary();
  // After the sums the debtor, receipt and write-off rows stand on their last.
  for (ui::TableSource* s : {debtorSource_, receiptSource_, writeOffSource_})
    s->setCurrentRow(s->rowCount() - 1);
  invoiceSource_->setCurrentRow(0);
  // Called outright instead of relying on a row-change signal: the cursor may have been on row 0
  // for the previous client too, yet the lines must now be those of another invoice.
  showLines();
}

// Totals come from the rows just reloaded, so showRows must have reloaded the sources first.
// Invoiced and refunded amounts are taken from the debtor rows, not from the all-invoices table.
void TBillClientForm::showSummary() {
  const double invoiced = sum(*debtorSource_, Debtors::AMOUNT);
  const double refunds = sum(*debtorSource_, Debtors::REFUND);
  // Credit coupon redemptions are listed with the receipts but are no payment.
  const double paid = sum(*receiptSource_, Tranjou::AMOUNT, [this](int row) {
    return receiptSource_->value(row, Tranjou::PAYMETHOD).toString().trimmed() != u"CRDD";
  });
  const double writtenOff = sum(*writeOffSource_, Writeoff::AMOUNT);
  double credits = 0;
  double debits = 0;
  // The notes have no grid, so the table itself is walked from first to last. Its rows are already
  // limited to the client by the master link. A note whose kind is neither CR nor DR counts in
  // neither total.
  for (NotesTable_.first(); !NotesTable_.eof(); NotesTable_.next()) {
    const QString kind = NotesTable_.asString(CBNotes::CRDR).trimmed();
    const double amount = common::roundCents(NotesTable_.asFloat(CBNotes::CRDRAMOUNT));
    if (kind == u"CR") credits += amount;
    if (kind == u"DR") debits += amount;
  }
  InvoicedLabel_->setText(money(invoiced));
  PaidLabel_->setText(money(paid));
  WrittenOffLabel_->setText(money(writtenOff));
  CreditsLabel_->setText(money(credits));
  DebitsLabel_->setText(money(debits));
  RefundsLabel_->setText(money(refunds));
  // With 1000 invoiced, 50 written off, credits 100, debits 20, paid 600 and refunds 30 the
  // balance is 1000 - 50 - 100 + 20 - 630 = 240.
  BalanceLabel_->setText(money(invoiced - writtenOff - credits + debits - (paid + refunds)));
}

void TBillClientForm::showLines() {
  // With no invoice under the cursor the key becomes empty, seekOrClose closes InvLinkTable_, and
  // the reload leaves the detail grid without lines.
  sInvCliCoy = InvoiceTable_.isOpen() && !InvoiceTable_.isEmpty()
                   ? InvoiceTable_.asString(CBInvoice::INVCLICOY).trimmed()
                   : QString();
  seekOrClose(InvLinkTable_, sInvCliCoy);
  detailSource_->reload();
}

// --- buttons -------------------------------------------------------------------------------------

void TBillClientForm::clientListClicked() {
  TClientListForm list(this);
  list.iCoyCode = iCoyCode;
  list.SelectButton->setVisible(true);
  // CodeHolder is read while the picker still exists. Choosing the client already displayed leaves
  // the text unchanged, so nothing is read again.
  if (ui::showModal(list) == QDialog::Accepted) CliCodeEdit_->setText(list.CodeHolder);
}

void TBillClientForm::maintainClicked() {
  {
    // The inner block destroys the form before the client list is read again.
    TCustomerForm form(this);
    form.iCoyCode = iCoyCode;
    ui::showModal(form);
  }
  // Clients may have come and gone: the displayed one again, else the first.
  const QString code = CliCodeEdit_->text().trimmed();
  openClients();
  if (ClientsQu_.isEmpty()) {
    // Closing the master first empties the linked ranges; otherwise showRows would bring back the
    // rows of a client that is gone. codeChanged then clears bValidClient and sets the label.
    LinkTable_.close();
    showRows();
    codeChanged();
  } else {
    // putCode reloads even when the code is the same, so a name edited in the customer window
    // shows at once.
    putCode(rowOf(code) >= 0 ? code : ClientsQu_.valueAt(0, Clients::CLICODE).toString());
  }
}

void TBillClientForm::invoiceNotesClicked() {
  layouts::TInvoiceNotesForm notes(this);
  notes.iCoyCode = iCoyCode;
  ui::showModal(notes);
}

void TBillClientForm::mailLabelsClicked() {
  labels::TMailChangePrinterForm w(this);
  w.iCoyCode = iCoyCode;
  w.sCliCode = CliCodeEdit_->text();
  ui::showModal(w);
}

void TBillClientForm::printInvoiceClicked() {
  // Made on the heap, unlike the modal forms, because the preview takes ownership of the layout
  // through the move below.
  auto invoice = std::make_unique<layouts::TClientInvoice>(this);
  invoice->iCoyCode = iCoyCode;
  // The invoice printed is the one under the all-invoices cursor, not the one in the billed
  // invoices grid. Without any invoice the number is passed empty.
  invoice->sInvoiceNo = InvoiceTable_.isOpen() && !InvoiceTable_.isEmpty()
                            ? InvoiceTable_.asString(CBInvoice::INVOICENO).trimmed()
                            : QString();
  invoice->sCliCode = CliCodeEdit_->text();
  report::showPreview(std::move(invoice), this);
}

void TBillClientForm::paymentsClicked() {
  {
    debtors::TPaymentsForm form(this);
    form.iCoyCode = iCoyCode;
    form.setWindowTitle(QStringLiteral("Customer payments for : ") + busName_);
    ui::showModal(form);
  }
  // Receipts came, changed or went: the client's rows and figures again.
  showRows();
}

void TBillClientForm::creditsDebitsClicked() {
  // An unknown code leaves the previous client's rows on screen, so the debtor row under the
  // cursor could belong to someone other than the field names. Such a state is refused before any
  // row is read.
  if (!bValidClient) {
    ui::refuse(this, QStringLiteral("Please display a valid client's records."));
    return;
  }
  if (!DebtorsTable_.isOpen() || DebtorsTable_.isEmpty()) {
    ui::refuse(this,
               QStringLiteral(
                   "This client has no billed invoices.  A credit/debit note cannot be created."));
    return;
  }
  {
    // Invoice number and link key come from the one debtor row under the cursor, so the notes
    // are always those of the invoice the caption names.
    debtors::TClientCrDrForm form(this);
    const QString invoiceNo = QString::number(DebtorsTable_.asInteger(Debtors::INVOICENO));
    form.setWindowTitle(QStringLiteral("Credit and Debit notes of Invoice : ") + invoiceNo +
                        QStringLiteral(" to ") + FullNameLabel_->text());
    const QString jobLink = DebtorsTable_.asString(Debtors::CLIJOBLINK).trimmed();
    // The job link and job number go over together, and only when the debtor row has a link;
    // otherwise the form keeps its own initial values.
    if (!jobLink.isEmpty()) {
      form.sCliJobLnk = jobLink;
      form.sCliJobNo = DebtorsTable_.asString(Debtors::CLIJOBNO).trimmed();
    }
    form.bGSTEnabled = bGSTEnabled_;
    form.bGSTInclusive = bGSTInclusive_;
    form.dGSTPercent = dGSTPercent_;
    form.sInvCliCoy = DebtorsTable_.asString(Debtors::INVCLILNK).trimmed();
    form.sCliCode = CliCodeEdit_->text();
    form.iCoyCode = iCoyCode;
    form.sInvoiceNo = invoiceNo;
    ui::showModal(form);
  }
  // The notes moved the invoice's totals: the client's rows and figures again.
  showRows();
}

void TBillClientForm::writeOffsClicked() {
  // This asks only that the company has clients at all; the form receives the text of the code
  // field as it stands.
  if (ClientsQu_.isEmpty()) {
    ui::refuse(this,
               QStringLiteral(
                   "You need to create client records and invoices before making any write offs."));
    return;
  }
  {
    debtors::TWriteOffLedgerForm form(this);
    form.iCoyCode = iCoyCode;
    form.sClientCode = CliCodeEdit_->text();
    ui::showModal(form);
  }
  // Write-offs came, changed or went: the client's rows and figures again.
  showRows();
}

void TBillClientForm::quotesClicked() {
  orders::TQuickQuoteForm form(this);
  form.iCoyCode = iCoyCode;
  ui::showModal(form);
}

void TBillClientForm::importClicked() {
  // Must be noted before the import, since openClients below replaces the query's rows.
  const bool hadNone = ClientsQu_.isEmpty();
  {
    TImportCustomerForm form(this);
    form.iCoyCode = iCoyCode;
    ui::showModal(form);
  }
  // The navigator reaches the clients imported; a company that had none shows its first now.
  openClients();
  const int row = rowOf(CliCodeEdit_->text().trimmed());
  if (hadNone && !ClientsQu_.isEmpty()) {
    putCode(ClientsQu_.valueAt(0, Clients::CLICODE).toString());
  } else if (row >= 0) {
    // The displayed client may sit on a different row after the new query, so the navigator is put
    // back on it. The field and the client's grids stay untouched.
    following_ = true;
    clientSource_->setCurrentRow(row);
    following_ = false;
  }
}

void TBillClientForm::exportClicked() {
  TExportCustomers form(this);
  form.setWindowTitle(QStringLiteral("Exporting customers of ") + busName_);
  form.iCoyCode = iCoyCode;
  ui::showModal(form);
}

// --- closing -------------------------------------------------------------------------------------

void TBillClientForm::releaseSources() {
  // Runs from onClose and again from the destructor. It only detaches the views; the source
  // objects stay alive for makeSources to attach again.
  for (ui::BandedGrid* g :
       {DebtorsGrid_, InvoicesGrid_, DetailsGrid_, PaymentsGrid_, WriteOffsGrid_})
    g->setSource(nullptr);
  for (ui::Navigator* n : {ClientNavigator_, DebtorsNavigator_, InvoicesNavigator_,
                           DetailsNavigator_, PaymentsNavigator_, WriteOffsNavigator_})
    n->setSource(nullptr);
}

void TBillClientForm::onClose() {
  // The views are detached before the connection goes, so that no grid still points at tables that
  // are closing. Clearing the flag then makes codeChanged idle and lets the next activation open
  // everything anew.
  releaseSources();
  conn_.disconnect();
  bTablesOpen = false;
}

}  // namespace clients
