/*
 * Shows a company's suppliers and, for the selected one, its invoices, payments, refunds and
 * credit or debit notes, with totals for a date range and for the time before it. A move in the
 * supplier grid runs showSupplier(), which takes the supplier's SUPPCOY key and calls
 * openDetails(); that reopens the four detail queries and ends in calculateTotals(). The totals
 * are summed from the loaded rows, so a new date range needs no new query. onActivate() connects
 * and binds the grids once, and onClose() undoes this so that the window can be opened again.
 */
#include "suppliers/CBSupp.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <map>

#include "banking/CBChqEnt.h"
#include "common/format.h"
#include "common/geometry.h"
#include "common/ini_file.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/tables/CBChhdr.h"
#include "data/tables/CBNotes.h"
#include "data/tables/CBSupp.h"
#include "data/tables/Creditors.h"
#include "data/tables/Tranjou.h"
#include "orders/StkOrder.h"
#include "report/preview.h"
#include "suppliers/CBAESup.h"
#include "suppliers/CBSpCha.h"
#include "suppliers/CBSuRptD.h"
#include "suppliers/CBSupCha.h"
#include "suppliers/CBSupCr.h"
#include "suppliers/CBSupR1.h"
#include "suppliers/CBSupRef.h"
#include "suppliers/CBSupVu.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/number_field.h"
#include "ui/table_source.h"

namespace suppliers {

namespace CBChhdr = data::tables::CBChhdr;
namespace CBNotes = data::tables::CBNotes;
namespace CBSupp = data::tables::CBSupp;
namespace Creditors = data::tables::Creditors;
namespace Tranjou = data::tables::Tranjou;

namespace {

// The start date is saved and read under this section, which also names the geometry record. With
// another name, onShow() would no longer find a date saved earlier.
const QString kSection = QStringLiteral("CBSupplierForm");

QString hubFigure(double v) { return ui::moneyText(v); }

// The parent owns the grid, so nobody deletes it by hand. It has no columns until onActivate()
// gives it a source.
ui::BandedGrid* detailGrid(QWidget* parent, const char* name, const QRect& r) {
  auto* g = new ui::BandedGrid(parent);
  g->setObjectName(QString::fromLatin1(name));
  g->setRowSelect(true);
  g->setGeometry(r);
  return g;
}

// Sums `amount` of the rows of `q` by `date`: into `current` for D1 <= date <= D2, into `earlier`
// for date < D1; `sign` gives a row's sign.
template <class Sign>
void sumRows(const data::Query& q, const QString& date, const QString& amount, const QDate& d1,
             const QDate& d2, double& current, double& earlier, Sign sign) {
  // The loop adds to whatever the caller's two sums already hold, so they must start at zero.
  // `sign` gets the row number, not the amount, so that it can look at another column of the same
  // row.
  for (int r = 0; r < q.rowCount(); ++r) {
    const QDate d = q.valueAt(r, date).toDate();
    // A row without a valid date, or dated after d2, counts in neither sum. For 1 to 31 March, 28
    // February goes to `earlier`, both 1 and 31 March go to `current`, and 1 April is skipped. If
    // d1 lies after d2, nothing is current and all dates up to d2 are earlier.
    if (!d.isValid() || d > d2) continue;
    const double v = sign(r) * q.valueAt(r, amount).toDouble();
    (d < d1 ? earlier : current) += v;
  }
  // Rounding once after the loop removes the small binary remainders that adding amounts as
  // doubles leaves behind.
  current = common::roundCents(current);
  earlier = common::roundCents(earlier);
}

}  // namespace

// Refunds and payments lower the debt. Notes are simply added because calculateTotals() has
// already given credits a minus sign: invoices 1000, refunds 50, cheques 600 and notes -100 give
// 1000 - 650 - 100 = 250. A negative result means more was paid or credited than invoiced.
double SupplierTotals::toPay() const {
  return common::roundCents(invoices - (refunds + cheques) + notes);
}

// The same sum over the rows dated before the range. No row is in both figures, so the balance up
// to the To date is toPay() plus unpaid().
double SupplierTotals::unpaid() const {
  return common::roundCents(prevInvoices - (prevRefunds + prevCheques) + prevNotes);
}

// Only the controls are built here. The caller sets iCoyCode after construction, so reading data
// has to wait for onActivate().
TCBSupplierForm::TCBSupplierForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// The queries are members and are destroyed before Qt deletes the child widgets. Detaching the
// grids and the navigator first leaves them nothing to read from a query that is gone, also when
// onClose() has not run.
TCBSupplierForm::~TCBSupplierForm() {
  for (ui::BandedGrid* g : {SuppGrid_, InvGrid_, ChqGrid_, RefundGrid_, NotesGrid_})
    g->setSource(nullptr);
  SuppNavigator_->setSource(nullptr);
}

void TCBSupplierForm::buildLayout() {
  setGeometryRecord(kSection);
  setWindowTitle(QStringLiteral("Supplier control center for :  "));
  resize(1000, 700);

  auto* list = ui::makeGroup(this, nullptr, QStringLiteral(" Suppliers "), {8, 8, 400, 330});
  SuppGrid_ = detailGrid(list, "SuppGrid", {8, 20, 384, 268});
  SuppNavigator_ = new ui::Navigator(list);
  SuppNavigator_->setObjectName(QStringLiteral("SuppNavigator"));
  SuppNavigator_->setGeometry(8, 296, 120, 26);

  auto* sel =
      ui::makeGroup(this, nullptr, QStringLiteral(" Selected Supplier "), {416, 8, 380, 50});
  SelSuppLabel_ = ui::makeLabel(sel, QString(), {8, 20, 364, 22}, "SelSuppLabel");
  auto* searchBox =
      ui::makeGroup(this, nullptr, QStringLiteral(" Search Suppliers "), {416, 64, 380, 112});
  ui::makeLabel(searchBox, QStringLiteral("Code :"), {8, 20, 110, 22});
  CodeSearchEdit_ = ui::makeEdit(searchBox, "CodeSearchEdit", {120, 20, 250, 22});
  ui::makeLabel(searchBox, QStringLiteral("Business name :"), {8, 50, 110, 22});
  NameSearchEdit_ = ui::makeEdit(searchBox, "NameSearchEdit", {120, 50, 250, 22});
  ui::makeLabel(searchBox, QStringLiteral("Phone No. :"), {8, 80, 110, 22});
  PhoneSearchEdit_ = ui::makeEdit(searchBox, "PhoneSearchEdit", {120, 80, 250, 22});

  // Wide enough for a figure such as "-13,450.00" in bold beside its caption.
  auto* range = ui::makeGroup(this, nullptr, QStringLiteral(" Totals "), {416, 182, 426, 156});
  ui::makeLabel(range, QStringLiteral("From"), {8, 18, 40, 22});
  FromDatePicker_ = new ui::DatePicker(range);
  FromDatePicker_->setObjectName(QStringLiteral("FromDatePicker"));
  FromDatePicker_->setGeometry(48, 18, 100, 22);
  ui::makeLabel(range, QStringLiteral("To"), {156, 18, 24, 22});
  ToDatePicker_ = new ui::DatePicker(range);
  ToDatePicker_->setObjectName(QStringLiteral("ToDatePicker"));
  ToDatePicker_->setGeometry(182, 18, 100, 22);
  // The position in this array ties a label to its figure: 0 to 4 are the range, 5 to 9 the time
  // before it, and each group ends with its total. The captions below and the values in
  // calculateTotals() use the same order, so a change to one must be made in all three.
  const char* names[10] = {"RefundsLabel",     "ChequesLabel",      "InvoicesLabel",
                           "CrDrLabel",        "TotalToPayLabel",   "PrevRefundsLabel",
                           "PrevChequesLabel", "PrevInvoicesLabel", "PrevCrDrLabel",
                           "TotalUnpaidLabel"};
  const QString captions[10] = {
      QStringLiteral("Refunds :"),           QStringLiteral("Cheques/Payments"),
      QStringLiteral("Invoices :"),          QStringLiteral("Credits/Debits"),
      QStringLiteral("Total to pay  :"),     QStringLiteral("Refunds  :"),
      QStringLiteral("Cheques/Payments  :"), QStringLiteral("Invoices  :"),
      QStringLiteral("Credits/debits  :"),   QStringLiteral("Total unpaid  :")};
  // One row per kind of movement: the range's figure, then the earlier one's, each with its own
  // caption; the two totals close the columns.
  ui::makeLabel(range, QStringLiteral("This period"), {8, 42, 140, 16});
  ui::makeLabel(range, QStringLiteral("Before it"), {214, 42, 140, 16});
  for (int i = 0; i < 10; ++i) {
    // The first five go in the left column and the rest in the right one. Index 6, the earlier
    // payments, lands at x 214 and y 58 + 1 * 18 = 76.
    const int x = i < 5 ? 8 : 214;
    const int y = 58 + (i % 5) * 18;
    ui::makeLabel(range, captions[i], {x, y, 118, 18});
    figures_[i] = ui::makeLabel(range, QString(), {x + 118, y, 86, 18}, names[i]);
    figures_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (i % 5 == 4) {
      QFont f = figures_[i]->font();
      f.setBold(true);
      figures_[i]->setFont(f);
    }
  }

  auto* inv = ui::makeGroup(this, nullptr, QStringLiteral(" Invoices "), {8, 344, 488, 170});
  InvGrid_ = detailGrid(inv, "InvGrid", {8, 20, 472, 142});
  auto* chq =
      ui::makeGroup(this, nullptr, QStringLiteral(" Cheques/Payments "), {504, 344, 488, 170});
  ChqGrid_ = detailGrid(chq, "ChqGrid", {8, 20, 472, 142});
  auto* ref = ui::makeGroup(this, nullptr, QStringLiteral(" Refunds "), {8, 520, 488, 170});
  RefundGrid_ = detailGrid(ref, "RefundGrid", {8, 20, 472, 142});
  auto* notes =
      ui::makeGroup(this, nullptr, QStringLiteral(" Credits/Debits "), {504, 520, 488, 170});
  NotesGrid_ = detailGrid(notes, "NotesGrid", {8, 20, 472, 142});

  struct Btn {
    const char* name;
    const char* caption;
  };
  const Btn btns[] = {{"MaintainBtn", "Maintain suppliers "},
                      {"ChequesBtn", "Cheques/Payments"},
                      {"InvoicesBtn", "Invoices"},
                      {"OrdersBtn", "Orders"},
                      {"RefundsBtn", "Refunds"},
                      {"CrDrBtn", "Credits/Debits"},
                      {"ListInvBtn", "List Invoices"},
                      {"ListSuppBtn", "List Suppliers"},
                      {"ReportsBtn", "Charges reports"},
                      {"DetailsBtn", "Details"},
                      {"RefreshBtn", "Refresh"},
                      {"ExitBtn", "Exit"}};
  // Buttons are looked up by object name when they are connected. A misspelt name would not fail
  // to compile: operator[] would insert a null pointer and the connection would be made on that.
  std::map<QString, QPushButton*> b;
  int y = 12;
  for (const Btn& x : btns) {
    b[QString::fromLatin1(x.name)] =
        ui::makeButton(this, x.name, QString::fromLatin1(x.caption), {850, y, 142, 26});
    y += 28;
  }
  ui::onClicked(b[QStringLiteral("OrdersBtn")], this, [this] {
    orders::TStockOrderForm form(this);
    form.iCoyCode = iCoyCode;
    ui::showModal(form);
  });
  ui::onClicked(b[QStringLiteral("ChequesBtn")], this, [this] { chequesClicked(); });
  setExitButton(b[QStringLiteral("ExitBtn")]);
  connect(b[QStringLiteral("ExitBtn")], &QPushButton::clicked, this, &QDialog::reject);
  ui::onClicked(b[QStringLiteral("MaintainBtn")], this, [this] { maintainClicked(); });
  ui::onClicked(b[QStringLiteral("InvoicesBtn")], this, [this] { invoicesClicked(); });
  ui::onClicked(b[QStringLiteral("RefundsBtn")], this, [this] { refundsClicked(); });
  ui::onClicked(b[QStringLiteral("CrDrBtn")], this, [this] { crDrClicked(); });
  ui::onClicked(b[QStringLiteral("ListInvBtn")], this, [this] { listInvoicesClicked(); });
  ui::onClicked(b[QStringLiteral("ListSuppBtn")], this, [this] { listSuppliersClicked(); });
  ui::onClicked(b[QStringLiteral("ReportsBtn")], this, [this] {
    TSuppRptDiaForm dialog(this);
    dialog.iCoyCode = iCoyCode;
    ui::showModal(dialog);
  });
  // The preview takes ownership of the report, so the company must be set before the move;
  // afterwards `list` is empty.
  ui::onClicked(b[QStringLiteral("DetailsBtn")], this, [this] {
    auto list = std::make_unique<TSupplierReportForm>();
    list->iCoyCode = iCoyCode;
    report::showPreview(std::move(list), this);
  });
  // This applies the dates in the pickers to the rows already loaded. The pickers have no handler
  // connected here, so a changed date counts only after this button or the next reading of the
  // details.
  ui::onClicked(b[QStringLiteral("RefreshBtn")], this, [this] { calculateTotals(); });

  suppSource_ = new ui::QuerySource(SuppliersQu_, this);
  invSource_ = new ui::QuerySource(InvoicesQu_, this);
  chqSource_ = new ui::QuerySource(ChequesQu_, this);
  refSource_ = new ui::QuerySource(RefundsQu_, this);
  noteSource_ = new ui::QuerySource(NotesQu_, this);
  // The details follow the current row through this connection. search() depends on it, since it
  // only moves the row and does not refresh anything itself.
  connect(suppSource_, &ui::GridSource::currentRowChanged, this,
          [this] { ui::guard(this, [this] { showSupplier(); }); });
  // The row number comes from the signal, so it is checked against the query before it is used.
  // The invoice number goes along so that the window receives the invoice that was clicked, while
  // the Invoices button passes none.
  ui::on(InvGrid_, &ui::BandedGrid::rowDoubleClicked, this, [this](int row) {
    if (row >= 0 && row < InvoicesQu_.rowCount())
      invoicesClicked(InvoicesQu_.valueAt(row, Creditors::INVOICENO).toString().trimmed());
  });
  ui::on(ChqGrid_, &ui::BandedGrid::rowDoubleClicked, this, [this](int row) {
    if (row < 0 || row >= ChequesQu_.rowCount()) return;
    banking::TChqEntryForm form(this);
    form.sActCoy = common::coyText(iCoyCode);
    // A payment is identified by its transaction number together with bank and account code. Going
    // through toLongLong() gives the number as plain whole digits, whatever numeric type the
    // column returns.
    form.openOnPayment(QString::number(ChequesQu_.valueAt(row, CBChhdr::TRANNUM).toLongLong()),
                       ChequesQu_.valueAt(row, CBChhdr::BANKCODE).toString().trimmed(),
                       ChequesQu_.valueAt(row, CBChhdr::ACCTCODE).toString().trimmed());
    ui::showModal(form);
  });
  ui::on(CodeSearchEdit_, &QLineEdit::textChanged, this,
         [this] { search(CodeSearchEdit_, CBSupp::SUPPCODE); });
  ui::on(NameSearchEdit_, &QLineEdit::textChanged, this,
         [this] { search(NameSearchEdit_, CBSupp::BUSNAME); });
  ui::on(PhoneSearchEdit_, &QLineEdit::textChanged, this,
         [this] { search(PhoneSearchEdit_, CBSupp::PHONENO); });
  ui::installFocusHighlight(*this);
}

void TCBSupplierForm::onShow() {
  // The start date is the one onClose() saved. If there is none, or it cannot be parsed, the range
  // starts 365 days ago. The end date is not saved and begins at today.
  const auto begin = common::parseShortDate(
      common::programIni(common::kGeometryIni).readString(kSection, u"BegDate"));
  FromDatePicker_->setDate(begin ? *begin : QDate::currentDate().addDays(-365));
  ToDatePicker_->setDate(QDate::currentDate());
}

void TCBSupplierForm::onActivate() {
  // The tables open once; coming back from the details preview does not reopen them.
  if (tablesOpen_) return;
  conn_.setHideDeleted(true);
  conn_.connect();
  // If the company is not found the name stays empty and the window opens all the same.
  const auto company = data::readCompany(conn_, iCoyCode);
  busName_ = company ? company->busName.trimmed() : QString();
  setWindowTitle(QStringLiteral("Supplier control center for :  ") + busName_);
  // The flag is set only after connecting and reading the company, so an exception in either
  // leaves it false and the next activation tries again.
  tablesOpen_ = true;
  SuppGrid_->setSource(suppSource_,
                       {{CBSupp::SUPPCODE, QStringLiteral("Code"), {}, 80, {}},
                        {CBSupp::BUSNAME, QStringLiteral("Business name"), {}, 170, {}},
                        {CBSupp::PHONENO, QStringLiteral("Phone No."), {}, 100, {}}});
  InvGrid_->setSource(
      invSource_, {{Creditors::INVOICENO, QStringLiteral("Invoice No."), {}, 90, {}},
                   {Creditors::DESC, QStringLiteral("Description"), {}, 130, {}},
                   {Creditors::DUEDATE, QStringLiteral("Due Date"), {}, 80, {}},
                   {Creditors::AMOUNT, QStringLiteral("Amount"), QStringLiteral("0.00"), 70, {}},
                   {Creditors::AMTPAID, QStringLiteral("Paid"), QStringLiteral("0.00"), 70, {}}});
  // The bank account column has no field of its own: its text is joined from two columns of the
  // row, so bank 01 and account 123 show as 01-123.
  ChqGrid_->setSource(
      chqSource_, {{CBChhdr::CHEQUENO, QStringLiteral("Cheque No."), {}, 80, {}},
                   {CBChhdr::CHQDATE, QStringLiteral("Date"), {}, 80, {}},
                   {QString(),
                    QStringLiteral("Bank Account"),
                    {},
                    140,
                    [](const ui::GridSource& s, int row) -> QVariant {
                      return s.value(row, CBChhdr::BANKCODE).toString().trimmed() + u'-' +
                             s.value(row, CBChhdr::ACCTCODE).toString().trimmed();
                    }},
                   {CBChhdr::AMOUNT, QStringLiteral("Amount"), QStringLiteral("0.00"), 80, {}}});
  RefundGrid_->setSource(
      refSource_, {{Tranjou::INVOICENO, QStringLiteral("Invoice No."), {}, 90, {}},
                   {Tranjou::PAY_DATE, QStringLiteral("Date"), {}, 80, {}},
                   {Tranjou::NARRATIVE, QStringLiteral("Narrative"), {}, 170, {}},
                   {Tranjou::AMOUNT, QStringLiteral("Amount"), QStringLiteral("0.00"), 80, {}}});
  NotesGrid_->setSource(
      noteSource_,
      {{CBNotes::CRDR, QStringLiteral("Cr/Dr"), {}, 50, {}},
       {CBNotes::CRDR_DATE, QStringLiteral("Date"), {}, 80, {}},
       {CBNotes::DESC, QStringLiteral("Description"), {}, 190, {}},
       {CBNotes::CRDRAMOUNT, QStringLiteral("Amount"), QStringLiteral("0.00"), 80, {}}});
  SuppNavigator_->setSource(suppSource_);
  openSuppliers();
}

// keepKey is the SUPPCOY of the supplier to select again. A key is used rather than a row number
// because the list is sorted by business name: a supplier renamed in maintenance may move from row
// 4 to row 9 and is still found. With an empty or unknown key the row stays where open() put it.
void TCBSupplierForm::openSuppliers(const QString& keepKey) {
  SuppliersQu_.close();
  SuppliersQu_.setSql({QStringLiteral("SELECT RECNO, SUPPCODE, SUPPCOY, BUSNAME, PHONENO, GSTREG"),
                       QStringLiteral("FROM CBSUPP WHERE COYNO = :iCoyCode ORDER BY BUSNAME")});
  SuppliersQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  SuppliersQu_.open();
  for (int r = 0; !keepKey.isEmpty() && r < SuppliersQu_.rowCount(); ++r)
    if (SuppliersQu_.valueAt(r, CBSupp::SUPPCOY).toString().trimmed() == keepKey)
      SuppliersQu_.setRow(r);
  // The row is set on the query before the source reloads, so the grid comes up on the kept
  // supplier.
  suppSource_->reload();
  // Called directly because the row number may be the same as before while the supplier is another
  // one, or the list may now be empty. It overwrites suppCoy_, which keepKey may refer to, so the
  // search for the key has to be finished by now.
  showSupplier();
}

bool TCBSupplierForm::hasSupplier() const { return !SuppliersQu_.isEmpty(); }

QString TCBSupplierForm::suppCode() const {
  return hasSupplier() ? SuppliersQu_.asString(CBSupp::SUPPCODE).trimmed() : QString();
}

// With no supplier the key and the label are emptied and the details are still reopened, so that
// the rows of the supplier shown before do not stay on screen.
void TCBSupplierForm::showSupplier() {
  suppCoy_ = hasSupplier() ? SuppliersQu_.asString(CBSupp::SUPPCOY).trimmed() : QString();
  SelSuppLabel_->setText(hasSupplier() ? SuppliersQu_.asString(CBSupp::BUSNAME).trimmed()
                                       : QString());
  openDetails();
}

// The window is given the company only, not the selected supplier. The details are read again only
// if it reports a saved payment header.
void TCBSupplierForm::chequesClicked() {
  banking::TChqEntryForm form(this);
  form.sActCoy = common::coyText(iCoyCode);
  ui::showModal(form);
  if (form.bHdrSaved) openDetails();
}

void TCBSupplierForm::openDetails() {
  // One routine for all four queries keeps the order the same: close, new text, key, open, then
  // reload the grid. Each statement must therefore name the parameter sSuppCoy and no other. There
  // is no company condition; the supplier key alone picks the rows.
  auto open = [this](data::Query& q, ui::QuerySource* s, QStringList sql) {
    q.close();
    q.setSql(std::move(sql));
    q.setString(QStringLiteral("sSuppCoy"), suppCoy_);
    q.open();
    s->reload();
  };
  // DESC is quoted because it is an SQL keyword.
  open(InvoicesQu_, invSource_,
       {QStringLiteral("SELECT RECNO, INVOICENO, \"DESC\", DUEDATE, AMOUNT, AMTPAID"),
        QStringLiteral("FROM CREDITORS WHERE SUPPCOY = :sSuppCoy ORDER BY RECNO")});
  // TRANNUM is not a grid column, but the double-click on a payment needs it to open that payment.
  open(ChequesQu_, chqSource_,
       {QStringLiteral("SELECT RECNO, CHEQUENO, CHQDATE, BANKCODE, ACCTCODE, AMOUNT, TRANNUM"),
        QStringLiteral("FROM CBCHHDR WHERE SUPPCOY = :sSuppCoy ORDER BY RECNO")});
  open(RefundsQu_, refSource_,
       {QStringLiteral("SELECT RECNO, INVOICENO, PAY_DATE, NARRATIVE, AMOUNT"),
        QStringLiteral("FROM TRANJOU WHERE SUPPCOY = :sSuppCoy ORDER BY RECNO")});
  open(NotesQu_, noteSource_,
       {QStringLiteral("SELECT RECNO, CRDR, CRDR_DATE, \"DESC\", CRDRAMOUNT"),
        QStringLiteral("FROM CBNOTES WHERE SUPPCOY = :sSuppCoy ORDER BY RECNO")});
  // This has to come last, since it adds up rows from all four queries.
  calculateTotals();
}

void TCBSupplierForm::calculateTotals() {
  const QDate d1 = FromDatePicker_->date();
  const QDate d2 = ToDatePicker_->date();
  SupplierTotals t;
  auto plus = [](int) { return 1.0; };
  sumRows(RefundsQu_, Tranjou::PAY_DATE, Tranjou::AMOUNT, d1, d2, t.refunds, t.prevRefunds, plus);
  sumRows(ChequesQu_, CBChhdr::CHQDATE, CBChhdr::AMOUNT, d1, d2, t.cheques, t.prevCheques, plus);
  // Invoices count by due date, so one due after the To date is in neither column. The full amount
  // is taken, not what is left after AMTPAID: payments are subtracted through the cheque rows and
  // would otherwise count twice.
  sumRows(InvoicesQu_, Creditors::DUEDATE, Creditors::AMOUNT, d1, d2, t.invoices, t.prevInvoices,
          plus);
  sumRows(NotesQu_, CBNotes::CRDR_DATE, CBNotes::CRDRAMOUNT, d1, d2, t.notes, t.prevNotes,
          [this](int r) {
            // A credit note lowers what is owed, and any other value, even a blank one, raises it.
            // An invoice of 500.00 with a CR note of 40.00 gives 500 - 40 = 460.00 to pay.
            return NotesQu_.valueAt(r, CBNotes::CRDR).toString().trimmed() == u"CR" ? -1.0 : 1.0;
          });
  totals_ = t;
  const double v[10] = {t.refunds,     t.cheques,     t.invoices,     t.notes,     t.toPay(),
                        t.prevRefunds, t.prevCheques, t.prevInvoices, t.prevNotes, t.unpaid()};
  for (int i = 0; i < 10; ++i) figures_[i]->setText(hubFigure(v[i]));
}

void TCBSupplierForm::search(QLineEdit* box, const QString& field) {
  const QString text = box->text().trimmed().toUpper();
  // Every string contains the empty one, so without this test clearing a box would jump to the
  // first supplier.
  if (text.isEmpty()) return;
  // The company's own suppliers only: a match among another company's changes nothing.
  for (int r = 0; r < SuppliersQu_.rowCount(); ++r) {
    // The search starts at the top each time and stops at the first match in business name order.
    // If nothing matches, the selection stays as it is.
    if (SuppliersQu_.valueAt(r, field).toString().toUpper().contains(text)) {
      // Skipping the row that is already current saves reopening four queries while further
      // letters still match the same supplier.
      if (r != SuppliersQu_.row()) suppSource_->setCurrentRow(r);
      return;
    }
  }
}

// --- the windows it opens -----------------------------------------------------------------------

void TCBSupplierForm::maintainClicked() {
  TAddEditSuppForm form(this);
  form.iCoyCode = iCoyCode;
  form.sSuppCoy = suppCoy_;
  ui::showModal(form);
  // A changed supplier can alter the name, the sort order or the GST flag, so the whole list is
  // read again and the same supplier selected by key.
  if (form.bUpDated) openSuppliers(suppCoy_);
}

void TCBSupplierForm::invoicesClicked(const QString& invoiceNo) {
  {
    // The inner block destroys the window before the details are read again. They are reread every
    // time, because no result is taken from the window.
    TSuppChargesForm form(this);
    form.iCoyCode = iCoyCode;
    form.sSuppCode = suppCode();
    form.sInvoiceNo = invoiceNo;
    ui::showModal(form);
  }
  openDetails();
}

void TCBSupplierForm::refundsClicked() {
  {
    TSuppRefundForm form(this);
    form.iCoyCode = iCoyCode;
    ui::showModal(form);
  }
  openDetails();
}

void TCBSupplierForm::crDrClicked() {
  // A note is made only for a supplier with at least one invoice, so the window is refused before
  // it is built.
  if (InvoicesQu_.isEmpty()) {
    ui::refuse(
        this,
        QStringLiteral(
            "There are no invoices from this supplier....cannot create a Credit/Debit note!"));
    return;
  }
  {
    TSuppChargeCrDrForm form(this);
    form.iCoyCode = iCoyCode;
    form.sSuppCoy = suppCoy_;
    // Only the value 1 counts as registered; any other value passes false.
    form.bSuppReg = SuppliersQu_.asInteger(CBSupp::GSTREG) == 1;
    form.setWindowTitle(QStringLiteral("Maintain credits and debits from : ") +
                        SuppliersQu_.asString(CBSupp::BUSNAME).trimmed());
    ui::showModal(form);
  }
  openDetails();
}

void TCBSupplierForm::listInvoicesClicked() {
  TSupplierChargesForm list(this);
  list.iCoyCode = iCoyCode;
  list.sSuppCoy = suppCoy_;
  // The button is hidden because the list is opened only for viewing and nothing is read back from
  // it.
  list.BitBtn1->hide();
  ui::showModal(list);
}

void TCBSupplierForm::listSuppliersClicked() {
  TSupplierViewForm list(this);
  list.iCoyNo = iCoyCode;
  list.BitBtn3->hide();
  // busName_ was read when the tables were opened, so the caption needs no further query.
  list.setWindowTitle(QStringLiteral("View Suppliers for : ") + busName_);
  ui::showModal(list);
}

void TCBSupplierForm::onClose() {
  // The grids and the navigator let go of their sources before the queries close, and the queries
  // close before the connection does. In another order a repaint could ask a closed query for
  // rows.
  for (ui::BandedGrid* g : {SuppGrid_, InvGrid_, ChqGrid_, RefundGrid_, NotesGrid_})
    g->setSource(nullptr);
  SuppNavigator_->setSource(nullptr);
  for (data::Query* q : {&SuppliersQu_, &InvoicesQu_, &ChequesQu_, &RefundsQu_, &NotesQu_})
    q->close();
  conn_.disconnect();
  // Showing the same window object again must connect and bind afresh, which onActivate() does
  // only while this is false.
  tablesOpen_ = false;
  common::IniFile ini = common::programIni(common::kGeometryIni);
  // Written in the short date form that onShow() parses; the two must keep the same format.
  ini.writeString(kSection, u"BegDate", common::shortDate(FromDatePicker_->date()));
}

}  // namespace suppliers
