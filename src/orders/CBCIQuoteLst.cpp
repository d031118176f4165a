#include "orders/CBCIQuoteLst.h"

#include <QLineEdit>
#include <QPushButton>

#include "data/company.h"
#include "data/tables/CBQuotes.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"

namespace orders {

namespace CBQuotes = data::tables::CBQuotes;

TClientQuoteSrchForm::TClientQuoteSrchForm(QWidget* owner)
    : ui::ListWindow(owner, {.geometrySection = QStringLiteral("ClientQuoteSrchForm"),
                             .size = {720, 470},
                             .grid = {8, 8, 704, 330},
                             .navigator = {8, 346},
                             .select = {"SelectBtn", QStringLiteral("Select"), {524, 430, 88, 28}},
                             .close = {"CloseBtn", QStringLiteral("Close"), {620, 430, 88, 28}},
                             .closeIsDefault = true}) {
  ui::makeLabel(this, QStringLiteral("Quote Number :"), {150, 348, 100, 22});
  NumberEdit_ = ui::makeEdit(this, "NumberEdit", {254, 348, 130, 22}, CBQuotes::QUOTENO.width);
  QPushButton* number =
      ui::makeButton(this, "NumberBtn", QStringLiteral("Number"), {392, 346, 80, 26});
  number->setToolTip(QStringLiteral("Carry out search for number"));
  ui::makeLabel(this, QStringLiteral("Date :"), {150, 382, 100, 22});
  DatePick_ = new ui::DatePicker(this);
  DatePick_->setObjectName(QStringLiteral("DatePick"));
  DatePick_->setGeometry(254, 382, 110, 22);
  QPushButton* date = ui::makeButton(this, "DateBtn", QStringLiteral("Date"), {392, 380, 80, 26});
  date->setToolTip(QStringLiteral("Carrry out search for date"));
  grid()->setRowSelect(true);

  ui::onClicked(number, this, [this] {
    const QString wanted = NumberEdit_->text().trimmed();
    if (!wanted.isEmpty()) goToFirst(CBQuotes::QUOTENO, wanted);
  });
  ui::onClicked(date, this, [this] { goToFirst(CBQuotes::QUDATE, DatePick_->date()); });
  ui::chainTabOrder({NumberEdit_, number, DatePick_, date});
  ui::installFocusHighlight(*this);
}

TClientQuoteSrchForm::~TClientQuoteSrchForm() = default;

// Read lazily (every column a field: a record-number column would read the whole list at
// opening): 100,000 quotes cost the rows on screen.
void TClientQuoteSrchForm::openList() {
  const auto company = data::readCompany(connection(), iCoyCode);
  setWindowTitle(QStringLiteral("Listing quotes for :  ") +
                 (company ? company->busName : QString()));
  DatePick_->setDate(today);
  QuotesQu_.close();
  QuotesQu_.setSql(
      {QStringLiteral("SELECT QUOTENO, QUDESC, QUDATE, QUAMOUNT, CLICODE FROM CBQUOTES"),
       QStringLiteral("WHERE COYCODE = :iCoyCode ORDER BY RECNO")});
  QuotesQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  QuotesQu_.open();
  showRows(QuotesQu_,
           {{CBQuotes::QUOTENO, QStringLiteral("Quote."), {}, 100, {}},
            {CBQuotes::QUDESC, QStringLiteral("Description"), {}, 300, {}},
            {CBQuotes::QUDATE, QStringLiteral(" Date"), QStringLiteral("dd/mm/yyyy"), 90, {}},
            {CBQuotes::QUAMOUNT, QStringLiteral("Amount"), QStringLiteral("0.00"), 90, {}},
            {CBQuotes::CLICODE, QStringLiteral("Client Code"), {}, 100, {}}});
}

// The list is in stored order, so the first match's row is the number of the company's quotes
// stored before it: two look-ups rather than a walk of the list.
void TClientQuoteSrchForm::goToFirst(const QString& field, const QVariant& value) {
  if (!QuotesQu_.isOpen()) return;
  data::Query first(connection());
  first.setSql({QStringLiteral("SELECT RECNO FROM CBQUOTES WHERE COYCODE = :iCoyCode"),
                QStringLiteral("AND %1 = :vValue ORDER BY RECNO LIMIT 1").arg(field)});
  first.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  if (value.typeId() == QMetaType::QDate)
    first.setDate(QStringLiteral("vValue"), value.toDate());
  else
    first.setString(QStringLiteral("vValue"), value.toString());
  first.open();
  if (first.isEmpty()) return;
  data::Query before(connection());
  before.setSql({QStringLiteral("SELECT COUNT(*) AS N FROM CBQUOTES WHERE COYCODE = :iCoyCode"),
                 QStringLiteral("AND RECNO < :iRecno")});
  before.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  before.setInteger(QStringLiteral("iRecno"), first.asInteger(QStringLiteral("RECNO")));
  before.open();
  const int row = int(before.asInteger(QStringLiteral("N")));
  if (!QuotesQu_.hasRow(row)) return;
  QuotesQu_.setRow(row);
  reloadRows();
}

bool TClientQuoteSrchForm::select() {
  const bool any = QuotesQu_.isOpen() && !QuotesQu_.isEmpty();
  sQuoteNo = any ? QuotesQu_.asString(CBQuotes::QUOTENO).trimmed() : QString();
  sCliCode = any ? QuotesQu_.asString(CBQuotes::CLICODE).trimmed() : QString();
  CodeHolder = sQuoteNo;
  return true;
}

}  // namespace orders
