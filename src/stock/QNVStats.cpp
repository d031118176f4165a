/*
 * Shows a stock card: one item's details, its order, invoice and sale totals, and the lines behind
 * them. ItemsQu_ holds the record numbers of the company's items, and its current row decides
 * which item is shown; the navigator and the searches move that row, then showCurrent takes
 * MaterialsTable_ to the record and refills the labels and lists. The first onActivate of a
 * showing opens the data and start chooses the first item. onClose releases it in reverse:
 * navigator, query, table, connection.
 */
#include "stock/QNVStats.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/format.h"
#include "data/company.h"
#include "data/error.h"
#include "data/tables/Materials.h"
#include "stock/QNVAudDi.h"
#include "stock/StockCard.h"
#include "stock/StockKeys.h"
#include "ui/banded_grid.h"
#include "ui/factories.h"
#include "ui/grid_source.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace stock {

namespace Materials = data::tables::Materials;

namespace {

const QString kMoney = QStringLiteral("0.00");

QString money(double v) { return common::formatFloat(kMoney, v); }

// Makes a framed label for a data value, named so that it can be told from the plain captions.
QLabel* value(QWidget* parent, const char* name, const QRect& r) {
  QLabel* l = ui::makeLabel(parent, QString(), r, name);
  l->setFrameShape(QFrame::StyledPanel);
  return l;
}

}  // namespace

// The query and the table both work on conn_, so conn_ has to stay declared before them: members
// are built in that order and destroyed in reverse.
TMatStatsForm::TMatStatsForm(QWidget* owner)
    : ui::Window(owner), MaterialsTable_(conn_, Materials::kTable) {
  buildLayout();
}

// Members such as ItemsQu_ are destroyed before the child widgets, which go with the base class.
// Detaching first keeps the navigator from holding a source whose query is gone.
TMatStatsForm::~TMatStatsForm() { detachSources(); }

void TMatStatsForm::buildLayout() {
  setGeometryRecord(QStringLiteral("MatStatsForm"));
  resize(900, 640);

  auto* active =
      ui::makeGroup(this, "ActiveGroup", QStringLiteral(" Active Item  "), {8, 8, 540, 196});
  ui::makeLabel(active, QStringLiteral("Code :"), {10, 24, 100, 20});
  CodeLabel_ = value(active, "CodeLabel", {112, 24, 200, 20});
  DescCaption_ = ui::makeLabel(active, QStringLiteral("Description :"), {10, 48, 100, 20});
  DescLabel_ = value(active, "DescLabel", {112, 48, 418, 20});
  ui::makeLabel(active, QStringLiteral("Status :"), {10, 72, 100, 20});
  StatusLabel_ = value(active, "StatusLabel", {112, 72, 120, 20});
  ui::makeLabel(active, QStringLiteral("In stock :"), {10, 96, 100, 20});
  InStockLabel_ = value(active, "InStockLabel", {112, 96, 120, 20});
  ui::makeLabel(active, QStringLiteral("Stock value :"), {10, 120, 100, 20});
  StockValueLabel_ = value(active, "StockValueLabel", {112, 120, 120, 20});
  BookPanel_ = new QWidget(active);
  BookPanel_->setObjectName(QStringLiteral("BookPanel"));
  BookPanel_->setGeometry(240, 70, 292, 76);
  ui::makeLabel(BookPanel_, QStringLiteral("Author :"), {0, 2, 70, 20});
  AuthorLabel_ = value(BookPanel_, "AuthorLabel", {72, 2, 218, 20});
  ui::makeLabel(BookPanel_, QStringLiteral("Publisher :"), {0, 26, 70, 20});
  PublisherLabel_ = value(BookPanel_, "PublisherLabel", {72, 26, 218, 20});
  ui::makeLabel(BookPanel_, QStringLiteral("Edition : "), {0, 50, 70, 20});
  EditionLabel_ = value(BookPanel_, "EditionLabel", {72, 50, 100, 20});
  // Hidden until setBookMode knows whether the company sells books.
  BookPanel_->hide();
  ItemNavigator_ = new ui::Navigator(active);
  ItemNavigator_->setObjectName(QStringLiteral("ItemNavigator"));
  ItemNavigator_->setGeometry(10, 158, 120, 26);

  auto* search = ui::makeGroup(this, "SearchGroup", QString(), {556, 8, 336, 118});
  ui::makeLabel(search, QStringLiteral("Search by code:"), {10, 14, 164, 20});
  SrchCodeEdit_ = ui::makeEdit(search, "SrchCodeEdit", {176, 14, 96, 22});
  auto* find = ui::makeButton(search, "SrchCodeButton", QStringLiteral("Find"), {276, 14, 52, 22});
  SrchDescCaption_ =
      ui::makeLabel(search, QStringLiteral("Search by description :"), {10, 48, 164, 20});
  SrchDescEdit_ = ui::makeEdit(search, "SrchDescEdit", {176, 48, 152, 22});
  ui::makeLabel(search, QStringLiteral("Search by alternate code"), {10, 82, 164, 20});
  SrchAltEdit_ = ui::makeEdit(search, "SrchAltEdit", {176, 82, 152, 22});

  // Lays out one row of three captioned values at a pitch of 290: captions at 0, 290 and 580,
  // values 128 further on at 128, 418 and 708. The last value is a date, hence its greater width
  // and default alignment.
  auto figures = [](QWidget* parent, const char* const captions[3], const char* const names[3],
                    int y) {
    Figures f{};
    QLabel** out[3] = {&f.units, &f.value, &f.last};
    for (int i = 0; i < 3; ++i) {
      ui::makeLabel(parent, QString::fromLatin1(captions[i]), {i * 290, y, 126, 20});
      *out[i] = value(parent, names[i], {i * 290 + 128, y, i == 2 ? 150 : 90, 20});
      if (i < 2) (*out[i])->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    return f;
  };
  auto* totals = new QWidget(this);
  totals->setObjectName(QStringLiteral("TotalsPanel"));
  totals->setGeometry(8, 212, 884, 76);
  // The sales row gets a panel of its own so that start can hide it as a whole; the other two rows
  // sit directly on the totals panel.
  SalesFigures_ = new QWidget(totals);
  SalesFigures_->setGeometry(0, 0, 884, 24);
  static const char* const kSaleCaptions[3] = {
      "Total sold:", "Cash sales value :", "Last sale date :"};
  static const char* const kSaleNames[3] = {"TotalSoldLabel", "SalesValueLabel", "LastSaleLabel"};
  sales_ = figures(SalesFigures_, kSaleCaptions, kSaleNames, 2);
  static const char* const kInvCaptions[3] = {
      "Total Invoiced :", "Invoiced value :", "Last invoice date :"};
  static const char* const kInvNames[3] = {"TotalInvLabel", "InvValueLabel", "LastInvLabel"};
  invoices_ = figures(totals, kInvCaptions, kInvNames, 28);
  static const char* const kOrdCaptions[3] = {
      "Total ordered :", "Orders value :", "Last order date :"};
  static const char* const kOrdNames[3] = {"TotalOrdLabel", "OrdValueLabel", "LastOrdLabel"};
  orders_ = figures(totals, kOrdCaptions, kOrdNames, 52);

  // Builds a titled group with a grid and a navigator over one shared MemorySource, so that both
  // follow the same current row. It starts without rows; showFigures fills it.
  auto list = [this](const char* group, const QString& title, const char* grid,
                     const char* navigator, int x, int w, std::vector<ui::GridColumn> columns) {
    List l{};
    l.group = ui::makeGroup(this, group, title, {x, 296, w, 290});
    l.grid = new ui::BandedGrid(l.group);
    l.grid->setObjectName(QString::fromLatin1(grid));
    l.grid->setGeometry(8, 20, w - 16, 226);
    l.grid->setRowSelect(true);
    l.navigator = new ui::Navigator(l.group);
    l.navigator->setObjectName(QString::fromLatin1(navigator));
    l.navigator->setGeometry(8, 254, 120, 26);
    QStringList fields;
    // The field names must be collected before columns is moved into the grid below. Their order
    // is also the order in which showFigures has to supply the values of a row.
    for (const auto& c : columns) fields << c.field;
    l.source = new ui::MemorySource(fields, {});
    // The window owns the source, so a List can hold plain pointers.
    l.source->setParent(this);
    l.grid->setSource(l.source, std::move(columns));
    l.navigator->setSource(l.source);
    return l;
  };
  const QString number = QStringLiteral("NUMBER"), date = QStringLiteral("LINEDATE"),
                units = QStringLiteral("UNITS"), amount = QStringLiteral("AMOUNT");
  // Only the sales list has a units column; showFigures builds its rows to match.
  salesList_ =
      list("SalesGroup", QStringLiteral("  Sales  "), "SalesGrid", "SalesNavigator", 8, 316,
           {{number, QStringLiteral("Slip No."), {}, 70, {}},
            {date, QStringLiteral("Date"), {}, 80, {}},
            {units, QStringLiteral("Items"), kMoney, 60, {}},
            {amount, QStringLiteral("Amount"), kMoney, 70, {}}});
  invoicesList_ = list("InvoicesGroup", QStringLiteral("  Invoices  "), "InvoicesGrid",
                       "InvoicesNavigator", 330, 280,
                       {{number, QStringLiteral("Invoice No."), {}, 90, {}},
                        {date, QStringLiteral("Date"), {}, 80, {}},
                        {amount, QStringLiteral("Amount"), kMoney, 70, {}}});
  ordersList_ =
      list("OrdersGroup", QStringLiteral("  Orders  "), "OrdersGrid", "OrdersNavigator", 616, 276,
           {{number, QStringLiteral("Number"), {}, 90, {}},
            {date, QStringLiteral("Date"), {}, 80, {}},
            {amount, QStringLiteral("Amount"), kMoney, 70, {}}});

  auto* audit = ui::makeButton(this, "AuditButton", QStringLiteral("Audit"), {676, 598, 100, 30});
  audit->setToolTip(QStringLiteral("Print/view materials audit report"));
  auto* exitBtn = ui::makeButton(this, "ExitButton", QStringLiteral("Exit"), {792, 598, 100, 30});
  setExitButton(exitBtn);
  setCancelButton(exitBtn);

  itemsSource_ = new ui::QuerySource(ItemsQu_, this);
  // The navigator has already moved the row of ItemsQu_ through itemsSource_; what remains is to
  // show the item there.
  ui::on(ItemNavigator_, &ui::Navigator::clicked, this, [this] { showCurrent(); });
  // The code search waits for the button, while the description and alternate code searches run at
  // each change of their text.
  ui::onClicked(find, this, [this] {
    searchOn(Materials::MATCODE, SrchCodeEdit_->text().trimmed().toUpper());
  });
  ui::on(SrchDescEdit_, &QLineEdit::textChanged, this,
         [this](const QString& t) { searchOn(Materials::MATDESC, t); });
  ui::on(SrchAltEdit_, &QLineEdit::textChanged, this,
         [this](const QString& t) { searchOn(Materials::SRCHNAME, t); });
  ui::onClicked(audit, this, [this] {
    TMatAuditRptForm w(this);
    w.iCoyCode = iCoyCode;
    w.bIsBooks = bIsBooks_;
    ui::showModal(w);
  });
  connect(exitBtn, &QPushButton::clicked, this, &QDialog::accept);
}

// Lets the next onActivate open the data again, as onClose has closed it after the previous
// showing.
void TMatStatsForm::onShow() { started_ = false; }

// Opens the data once for each showing; further activations, such as the return from the audit
// window, leave the current item in place.
void TMatStatsForm::onActivate() {
  if (started_) return;
  // Set before the opening is tried, so a failure is reported once and not again at each
  // activation.
  started_ = true;
  try {
    conn_.setHideDeleted(true);
    conn_.connect();
    MaterialsTable_.open();
    ItemsQu_.close();
    // The unary + keeps SQLite from using an index on COYCODE, so the rows come in stored order.
    ItemsQu_.setSql({QStringLiteral("SELECT RECNO FROM MATERIALS WHERE +COYCODE = :iCoyCode")});
    ItemsQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
    ItemsQu_.open();
  } catch (const data::Error&) {
    ui::error(this, QStringLiteral("Unable to open all tables"));
    return;
  }
  start();
}

// Sets up everything that depends on the company, then shows the item the caller asked for. The
// mode and hasSales_ must be settled before showCurrent, which reads hasSales_.
void TMatStatsForm::start() {
  const auto company = data::readCompany(conn_, iCoyCode);
  setWindowTitle(QStringLiteral("Stock card summary for :  ") +
                 (company ? company->busName : QString()));
  setBookMode(readStockMode(conn_, iCoyCode) == StockMode::kBook);
  // The sale tables belong to the point-of-sale program and may not be there.
  hasSales_ = hasCashSales(conn_);
  SalesFigures_->setVisible(hasSales_);
  salesList_.group->setVisible(hasSales_);
  // Brings the source in line with the query just opened, before the navigator is attached to it.
  itemsSource_->reload();
  ItemNavigator_->setSource(itemsSource_);

  // Without a code the query stays on its first row, and that item is shown.
  if (sMatCode.isEmpty()) {
    showCurrent();
    return;
  }
  // Finds the exact code's record number first, then the row of ItemsQu_ that holds it, because
  // the navigator works by row and not by record.
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT RECNO FROM MATERIALS WHERE +COYCODE = :iCoyCode"),
            QStringLiteral("AND MATCODE = :sCode LIMIT 1")});
  q.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  q.setString(QStringLiteral("sCode"), sMatCode);
  q.open();
  const qint64 recno = q.isEmpty() ? 0 : q.asInteger(QStringLiteral("RECNO"));
  // A recno of 0 stands for "not found" and skips the loop, which leads to the empty card below.
  for (int row = 0; recno && row < ItemsQu_.rowCount(); ++row)
    if (ItemsQu_.valueAt(row, QStringLiteral("RECNO")).toLongLong() == recno) {
      itemsSource_->setCurrentRow(row);
      showCurrent();
      return;
    }
  clearItem();
}

// Switches the captions between title and description and shows the book fields. The mode is kept
// because the audit report needs it too.
void TMatStatsForm::setBookMode(bool books) {
  bIsBooks_ = books;
  DescCaption_->setText(books ? QStringLiteral("Title :") : QStringLiteral("Description :"));
  SrchDescCaption_->setText(books ? QStringLiteral("Search by title ;")
                                  : QStringLiteral("Search by description :"));
  BookPanel_->setVisible(books);
}

// Empties the card and the three lists but leaves the row of ItemsQu_ alone, so the navigator can
// still move on from there.
void TMatStatsForm::clearItem() {
  for (QLabel* l : {CodeLabel_, DescLabel_, StatusLabel_, InStockLabel_, StockValueLabel_,
                    AuthorLabel_, PublisherLabel_, EditionLabel_})
    l->clear();
  for (const Figures* f : {&sales_, &invoices_, &orders_}) {
    f->units->clear();
    f->value->clear();
    f->last->clear();
  }
  for (const List* l : {&salesList_, &invoicesList_, &ordersList_}) l->source->setRows({});
}

// Refills the whole card from the current row of ItemsQu_. An empty company or a position past the
// end gives an empty card.
void TMatStatsForm::showCurrent() {
  if (ItemsQu_.isEmpty() || ItemsQu_.eof()) {
    clearItem();
    return;
  }
  // The query carries just the record number; the table is moved to that record to read the
  // fields.
  MaterialsTable_.gotoBookmark(
      data::Bookmark{uint32_t(ItemsQu_.asInteger(QStringLiteral("RECNO")))});
  const data::Table& t = MaterialsTable_;
  const QString code = t.asString(Materials::MATCODE);
  CodeLabel_->setText(code);
  DescLabel_->setText(t.asString(Materials::MATDESC));
  // Any value other than 1 shows as discontinued.
  StatusLabel_->setText(t.asInteger(Materials::MATACTIVE) == 1 ? QStringLiteral("Active")
                                                               : QStringLiteral("Discontinued."));
  const double items = t.asFloat(Materials::NOITEMS);
  InStockLabel_->setText(common::formatFloat(u"", items));
  // Price times quantity: 12 items at 2.50 show as 30.00.
  StockValueLabel_->setText(money(t.asFloat(Materials::MATPRICE) * items));
  AuthorLabel_->setText(t.asString(Materials::AUTHOR));
  PublisherLabel_->setText(t.asString(Materials::PUBLISHER));
  EditionLabel_->setText(t.asString(Materials::EDITION));

  showFigures(orders_, ordersList_, readItemOrders(conn_, iCoyCode, code));
  showFigures(invoices_, invoicesList_, readItemInvoices(conn_, iCoyCode, code));
  // Skipped when the sale tables are absent, as the sales row and list are then hidden. If no
  // figures come back, empty ones replace those of the previous item.
  if (hasSales_)
    showFigures(sales_, salesList_, readItemSales(conn_, iCoyCode, code).value_or(CardFigures{}));
}

// Writes one set of totals and replaces the rows of its list, so nothing of the previous item
// remains.
void TMatStatsForm::showFigures(const Figures& f, const List& list, const CardFigures& c) {
  f.units->setText(money(c.units));
  f.value->setText(money(c.value));
  f.last->setText(common::formatDate(u"dd mmmm yyyy", c.last));
  std::vector<std::vector<QVariant>> rows;
  rows.reserve(c.lines.size());
  // The list is recognised by its address, so callers must pass the member itself; a copy of
  // salesList_ would get rows without units.
  const bool sales = &list == &salesList_;
  for (const CardLine& l : c.lines) {
    if (sales)
      rows.push_back({l.number, l.date, l.units, l.amount});
    else
      rows.push_back({l.number, l.date, l.amount});
  }
  list.source->setRows(std::move(rows));
}

// Moves to the first item in stored order whose field contains the text, ignoring case. When
// nothing matches, the item on show stays.
void TMatStatsForm::searchOn(const QString& field, const QString& text) {
  // The edits can change before the query is open or after it has failed to open, and then there
  // are no rows to move to.
  if (text.isEmpty() || !ItemsQu_.isOpen()) return;
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT RECNO FROM MATERIALS WHERE +COYCODE = :iCoyCode"),
            QStringLiteral("AND UPPER(%1) LIKE UPPER(:sText) LIMIT 1").arg(field)});
  q.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  // "tea" is bound as "%tea%" and so matches anywhere in the field.
  q.setString(QStringLiteral("sText"), QLatin1Char('%') + text + QLatin1Char('%'));
  q.open();
  if (q.isEmpty()) return;
  const qint64 recno = q.asInteger(QStringLiteral("RECNO"));
  for (int row = 0; row < ItemsQu_.rowCount(); ++row)
    if (ItemsQu_.valueAt(row, QStringLiteral("RECNO")).toLongLong() == recno) {
      // Moving the row through the source keeps the navigator in step; showCurrent then reads the
      // item at that row.
      itemsSource_->setCurrentRow(row);
      showCurrent();
      return;
    }
}

// Only the item navigator reads through ItemsQu_. The list navigators use memory sources with rows
// of their own and can stay attached.
void TMatStatsForm::detachSources() { ItemNavigator_->setSource(nullptr); }

// The order matters: the navigator lets go of the query before it closes, and the connection goes
// last because the query and the table use it.
void TMatStatsForm::onClose() {
  detachSources();
  ItemsQu_.close();
  MaterialsTable_.close();
  conn_.disconnect();
}

}  // namespace stock
