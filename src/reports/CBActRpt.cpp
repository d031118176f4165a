/*
 * Lays out the actuals of one run as a landscape table of twelve months and a total. The
 * constructor fixes the bands and ties them to an in-memory row source; start, called before the
 * report, reads the header row and the account rows for sKeyCode and fills that source. Each row
 * carries a kind, a text and thirteen preformatted figures, and the detail band chooses its bold
 * type and rule from the kind. The key therefore has to be set before the report starts.
 */
#include "reports/CBActRpt.h"

#include <array>

#include "common/format.h"
#include "common/rounding.h"
#include "data/query.h"
#include "data/table.h"
#include "data/tables/CBHdrAct.h"
#include "data/tables/XtabAct1.h"

namespace reports {

namespace CBHdrAct = data::tables::CBHdrAct;
namespace XtabAct1 = data::tables::XtabAct1;

namespace {
constexpr double kPageWidth = 277;  // A4 landscape between the margins
constexpr double kFirstNumber = 22;
constexpr double kMonthWidth = 18.5;
// 22 + 12 * 18.5 = 244, which leaves 277 - 244 = 33 for the total against 18.5 for a month.
constexpr double kTotalX = kFirstNumber + 12 * kMonthWidth;  // wider: its heading holds a date
constexpr int kColumns = 13;                                 // twelve months and the total
const QString kKind = QStringLiteral("KIND");
const QString kText = QStringLiteral("TEXT");

// Stored in the KIND field as an int by start and cast back in the detail band's beforePrint, so
// both must use the same values.
enum class RowKind { Heading, Description, Amounts, Total };

QString numberField(int i) { return QStringLiteral("N%1").arg(i); }
QString money(double v) { return common::formatFloat(u"#0.00", v); }

report::FontSpec font(double size, bool bold = false) {
  return bold ? report::boldFont(size) : report::plainFont(size);
}

// Index 0 to 11 is a month and 12 the total. Month 0 starts at 22 and month 11 at 225.5, ending at
// 244 where the total begins. Captions and figures both use this, which keeps them in line.
QRectF numberCell(int i, double y, double h) {
  if (i == 12) return {kTotalX, y, kPageWidth - kTotalX, h};
  return {kFirstNumber + i * kMonthWidth, y, kMonthWidth, h};
}

using Columns = std::array<double, kColumns>;
}  // namespace

TYTDActuals::TYTDActuals(data::Connection& conn) : conn_(conn) {
  QStringList fields{kKind, kText};
  // Names the figure fields N0 to N12, after KIND and TEXT; start must append its values in this
  // same order.
  for (int i = 0; i < kColumns; ++i) fields << numberField(i);
  rows_ = report::MemoryDataSource(fields, {});
  page.landscape = true;
  setDataSource(&rows_);
  beforeReport = [this] { start(); };
  // start assigns captions by index, so the list must already hold all thirteen entries.
  for (int i = 0; i < kColumns; ++i) captions_ << QString();

  report::Band& header = addPageHeader(6);
  header.addPrintDate({0, 0, 100, 5}, QStringLiteral("Printed : "), QStringLiteral("d/mm/yyyy"),
                      font(9));
  header.addText({kPageWidth / 2 - 30, 0, 60, 5}, QStringLiteral("Actual expenditure"), font(9),
                 Qt::AlignHCenter);
  header.addPageNumber({kPageWidth - 40, 0, 40, 5}, QStringLiteral("Page : "), font(9),
                       Qt::AlignRight);

  report::Band& title = addTitle(18);
  // The texts are computed at print time, because busName_, fromTo_ and the captions are still
  // empty while the bands are being built.
  title.addComputed(
      {0, 2, kPageWidth, 8}, [this](const report::PrintContext&) { return busName_; },
      report::boldFont(13));
  title.addComputed(
      {0, 11, kPageWidth, 6}, [this](const report::PrintContext&) { return fromTo_; }, font(10));

  report::Band& captions = addColumnHeader(7);
  for (int i = 0; i < kColumns; ++i)
    captions.addComputed(
        numberCell(i, 0, 5), [this, i](const report::PrintContext&) { return captions_.value(i); },
        report::boldFont(8), Qt::AlignRight);
  captions.addLine({0, 6}, {kPageWidth, 6});

  report::Band& detail = addDetail(5);
  // The text spans the full width and shares its line with the figures. Description rows have no
  // figures and Amounts rows no text; only a Total row has both, with its short caption in the
  // space left of the first month.
  report::Item* text = &detail.addField({0, 0.5, kPageWidth, 4.5}, kText, {}, font(8));
  std::vector<report::Item*> numbers;
  for (int i = 0; i < kColumns; ++i)
    numbers.push_back(
        &detail.addField(numberCell(i, 0.5, 4.5), numberField(i), {}, font(8), Qt::AlignRight));
  report::Item* rule = &detail.addLine({kFirstNumber, 0.2}, {kPageWidth, 0.2});
  // Captures the item pointers by value, since the local vector is gone by the time rows print.
  // Bold and rule are set both ways for each row, otherwise a total's look would carry over to the
  // next row.
  detail.beforePrint = [text, numbers, rule](report::PrintContext& c) {
    const auto kind = static_cast<RowKind>(c.value(kKind).toInt());
    text->font.bold = kind != RowKind::Description;
    for (report::Item* n : numbers) n->font.bold = kind == RowKind::Total;
    rule->visible = kind == RowKind::Total;
    return true;
  };
}

// Resets all that an earlier run left, then builds the rows in full before handing them to the
// source. Clearing the captions one by one keeps the list at thirteen entries.
void TYTDActuals::start() {
  bCanPrint = false;
  busName_.clear();
  fromTo_.clear();
  for (QString& c : captions_) c.clear();
  std::vector<QVariantList> rows;
  // A null figures pointer gives thirteen blank cells, so headings and descriptions still match
  // the field list.
  auto add = [&rows](RowKind kind, const QString& text, const Columns* figures) {
    QVariantList row{int(kind), text};
    for (int i = 0; i < kColumns; ++i) row << (figures ? money((*figures)[size_t(i)]) : QString());
    rows.push_back(std::move(row));
  };

  {
    data::Table headers(conn_, CBHdrAct::kTable, CBHdrAct::KEYCODE);
    headers.open();
    if (!sKeyCode.isEmpty() && headers.seek(sKeyCode)) {
      bCanPrint = true;
      busName_ = headers.asString(CBHdrAct::BUSNAME).trimmed();
      fromTo_ = headers.asString(CBHdrAct::FROMTO).trimmed();
      for (int i = 0; i < 12; ++i)
        captions_[i] = headers.asString(QStringLiteral("COLHDR%1").arg(i + 1)).trimmed();
      captions_[12] = headers.asString(CBHdrAct::TODATE).trimmed();
    }
  }
  // Without a header row the source is emptied, so no account rows or balances are printed.
  if (!bCanPrint) {
    rows_.setRows({});
    return;
  }

  struct Section {
    QString category;
    QString heading;
    std::vector<std::pair<QString, Columns>> accounts;
    // Starts at zero because of the braces; the sums below add straight onto it.
    Columns totals{};
  };
  std::array<Section, 3> sections;
  sections[0].category = QStringLiteral("I");
  sections[0].heading = QStringLiteral("Income");
  sections[1].category = QStringLiteral("E");
  sections[1].heading = QStringLiteral("Expenses");
  sections[2].category = QStringLiteral("O");
  sections[2].heading = QStringLiteral("Overheads");
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT * FROM XTABACT1"), QStringLiteral("WHERE KEYCODE =:sKeyCode"),
            QStringLiteral("ORDER BY ACCTCODE")});
  q.setString(QStringLiteral("sKeyCode"), sKeyCode);
  q.open();
  // One pass sorts the accounts into their sections, keeping the query's account code order within
  // each. A category other than I, E or O matches no section and adds to no total.
  for (q.first(); !q.eof(); q.next()) {
    const QString category = q.asString(XtabAct1::RPTCAT).trimmed();
    for (Section& s : sections) {
      if (s.category != category) continue;
      Columns figures{};
      for (int i = 0; i < 12; ++i)
        figures[size_t(i)] = q.asFloat(QStringLiteral("ACT%1").arg(i + 1));
      // The year total is taken as stored in the row, not added up from the twelve months.
      figures[12] = q.asFloat(XtabAct1::TOTAL);
      for (int i = 0; i < kColumns; ++i)
        s.totals[size_t(i)] = common::roundCents(s.totals[size_t(i)] + figures[size_t(i)]);
      s.accounts.emplace_back(q.asString(XtabAct1::COL0).trimmed(), figures);
    }
  }
  for (const Section& s : sections) {
    if (s.accounts.empty()) continue;
    add(RowKind::Heading, s.heading, nullptr);
    for (const auto& [descr, figures] : s.accounts) {
      add(RowKind::Description, descr, nullptr);
      add(RowKind::Amounts, {}, &figures);
    }
    add(RowKind::Total, QStringLiteral("Total :"), &s.totals);
  }
  // Worked out column by column: income 500, expenses 200 and overheads 120 give 500 - (200 + 120)
  // = 180. A section without accounts counts as zero, and the row is written even when all three
  // are empty.
  Columns balances{};
  for (size_t i = 0; i < kColumns; ++i)
    balances[i] =
        common::roundCents(sections[0].totals[i] - (sections[1].totals[i] + sections[2].totals[i]));
  add(RowKind::Total, QStringLiteral("Balances "), &balances);
  rows_.setRows(std::move(rows));
}

}  // namespace reports
