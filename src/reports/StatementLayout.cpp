/*
 * Lays out the page that the statements share and fills it with rows when the report starts. The
 * constructor places the bands and hooks start() in before the report; start() reads the company
 * name and the rows, which come from readRows() or, through it, from rows(). Derived reports
 * override one of these two along with the titles.
 */
#include "reports/StatementLayout.h"

#include "common/format.h"
#include "data/company.h"

namespace reports {

namespace {
constexpr double kPageWidth = 190;  // A4 portrait between the margins
// The order is a contract: start() fills its lists in this order and the constructor picks fields
// by index. The first field is not printed but steers the style of the row.
const QStringList kFields{QStringLiteral("KIND"),    QStringLiteral("CODE"),
                          QStringLiteral("CAPTION"), QStringLiteral("INNER"),
                          QStringLiteral("FIRST"),   QStringLiteral("SECOND")};

}  // namespace

QString signedMoney(double v) { return common::formatFloat(u"0.00", v); }

// Negative amounts lose their sign and gain brackets: -12.5 becomes (12.50).
QString bracketedMoney(double v) { return v < 0 ? u'(' + signedMoney(-v) + u')' : signedMoney(v); }

StatementLayout::StatementLayout(data::Connection& conn, const QString& firstCaption,
                                 const QString& secondCaption, const QString& reportName)
    : conn_(conn) {
  // Starts with no rows, since company and period are not yet known during construction.
  rows_ = report::MemoryDataSource(kFields, {});
  setDataSource(&rows_);
  beforeReport = [this] { start(); };

  report::Band& header = addPageHeader(6);
  header.addPrintDate({0, 0, 100, 5}, QStringLiteral("Printed on : "));
  if (!reportName.isEmpty())
    header.addText({70, 0, 50, 5}, reportName, report::plainFont(9), Qt::AlignHCenter);
  header.addPageNumber({kPageWidth - 60, 0, 60, 5}, QStringLiteral("Page No: "), {},
                       Qt::AlignRight);

  report::Band& titles = addTitle(20);
  // Computed while printing rather than fixed here: the company name is still empty now, and
  // title() belongs to the derived class, which is not yet constructed.
  titles.addComputed(
      {0, 2, kPageWidth, 8}, [this](const report::PrintContext&) { return title(busName_); },
      report::boldFont(13));
  titles.addComputed(
      {0, 11, kPageWidth, 6}, [this](const report::PrintContext&) { return subtitle(); },
      report::boldFont(10));

  report::Band& captions = addColumnHeader(7);
  captions.addText({135, 0, 25, 5}, firstCaption, report::boldFont(9), Qt::AlignRight);
  captions.addText({165, 0, 25, 5}, secondCaption, report::boldFont(9), Qt::AlignRight);

  report::Band& detail = addDetail(5);
  std::vector<report::Item*> cells{
      &detail.addField({0, 0.5, 26, 4.5}, kFields[1], {}, report::plainFont(9)),
      &detail.addField({27, 0.5, 108, 4.5}, kFields[2], {}, report::plainFont(9)),
      &detail.addField({110, 0.5, 22, 4.5}, kFields[3], {}, report::plainFont(9), Qt::AlignRight),
      &detail.addField({135, 0.5, 25, 4.5}, kFields[4], {}, report::plainFont(9), Qt::AlignRight),
      &detail.addField({165, 0.5, 25, 4.5}, kFields[5], {}, report::plainFont(9), Qt::AlignRight)};
  report::Item* rule = &detail.addLine({135, 0.2}, {kPageWidth, 0.2});
  // Bold and rule are set for every row, both on and off, because the same items print all rows
  // and would otherwise keep the previous row's style. Lines are plain, totals are bold with a
  // rule above the figures, and other kinds are bold without one.
  detail.beforePrint = [cells, rule](report::PrintContext& c) {
    const auto kind = static_cast<StatementRow::Kind>(c.value(kFields[0]).toInt());
    for (report::Item* i : cells) i->font.bold = kind != StatementRow::Kind::Line;
    rule->visible = kind == StatementRow::Kind::Total;
    return true;
  };
}

std::vector<StatementRow> StatementLayout::readRows() {
  return rows(readBalanceFigures(conn_, iCoyCode, {dFromDate, dToDate}));
}

// The empty default suits reports that override readRows() and never get here.
std::vector<StatementRow> StatementLayout::rows(const BalanceFigures&) const { return {}; }

// Replaces the rows at each start. The kind travels as an int, which the detail band casts back.
void StatementLayout::start() {
  const auto company = data::readCompany(conn_, iCoyCode);
  busName_ = company ? company->busName.trimmed() : QString();
  std::vector<QVariantList> data;
  for (const StatementRow& r : readRows())
    data.push_back({int(r.kind), r.code, r.caption, r.inner, r.first, r.second});
  rows_.setRows(std::move(data));
}

}  // namespace reports
