/*
 * Lays out the page shared by the transaction reports and feeds it rows as the renderer asks for
 * them. The constructors build the bands from the frame, while data access waits until the report
 * starts. start then connects if needed, reads the company name, empties the feed and lets the
 * derived layout begin its rows. From there the feed calls moreRows whenever its queue runs dry,
 * and the detail band styles each row by its kind.
 */
#include "reports/JournalLayout.h"

#include "common/format.h"
#include "data/company.h"

namespace reports {

namespace {
constexpr double kPageWidth = 277;  // A4 landscape between the margins
const QString kKind = QStringLiteral("KIND");

QString cellField(size_t i) { return QStringLiteral("C%1").arg(i); }

}  // namespace

Period JournalLayout::period() const {
  return {bFromDate ? dFromDate : QDate(1900, 1, 1), dToDate};
}

namespace {
// The kind comes first and the cells follow in column order; addRow must build its rows in the
// same order.
QStringList fieldsOf(size_t columns) {
  QStringList fields{kKind};
  for (size_t i = 0; i < columns; ++i) fields << cellField(i);
  return fields;
}
}  // namespace

// own_ is declared before conn_ in the class, so the connection exists when the reference is bound
// to it. The feed's callback holds this, and moreRows must not be called until the derived object
// is complete.
JournalLayout::JournalLayout(const Frame& frame)
    : own_(std::make_unique<data::Connection>()),
      conn_(*own_),
      frame_(frame),
      rows_(fieldsOf(frame.columns.size()), [this] { return moreRows(); }) {
  init();
}

// Leaves own_ null, which tells start not to connect; the caller's connection has to be open
// already.
JournalLayout::JournalLayout(data::Connection& conn, const Frame& frame)
    : conn_(conn),
      frame_(frame),
      rows_(fieldsOf(frame.columns.size()), [this] { return moreRows(); }) {
  init();
}

void JournalLayout::init() {
  page.landscape = true;
  setDataSource(&rows_);
  beforeReport = [this] { start(); };

  report::Band& header = addPageHeader(6);
  header.addPrintDate({0, 0, 100, 5}, QStringLiteral("Printed on : "));
  header.addPageNumber({kPageWidth - 80, 0, 80, 5}, frame_.pageLabel + u' ', {}, Qt::AlignRight);

  report::Band& title = addTitle(24);
  title.addText({0, 2, 200, 8}, frame_.heading, report::boldFont(14));
  title.addText({kPageWidth - 60, 2, 60, 5}, frame_.identifier, report::plainFont(9),
                Qt::AlignRight);
  // Computed while printing, because the company name is not read until start and the dates are
  // set after construction.
  title.addComputed(
      {0, 11, 180, 6},
      [this](const report::PrintContext&) { return frame_.companyPrefix + busName_; },
      report::boldFont(11));
  title.addComputed(
      {kPageWidth - 100, 11, 100, 5},
      [this](const report::PrintContext&) {
        return bFromDate ? QStringLiteral("From : ") + common::shortDate(dFromDate) +
                               QStringLiteral(" to ") + common::shortDate(dToDate)
                         : QStringLiteral("To : ") + common::shortDate(dToDate);
      },
      {}, Qt::AlignRight);

  report::Band& captions = addColumnHeader(7);
  for (const Column& c : frame_.columns)
    captions.addText({c.x, 0, c.width, 5}, c.caption, report::boldFont(9),
                     c.number ? Qt::AlignRight : Qt::AlignLeft);
  captions.addLine({0, 6}, {kPageWidth, 6});

  report::Band& detail = addDetail(5);
  std::vector<report::Item*> cells;
  // Ends as the left edge of the leftmost totalled number column, for example 188 with a business
  // column and 221 without. If there is none, it stays at the page width and the rule has no
  // length.
  double firstNumber = kPageWidth;
  for (size_t i = 0; i < frame_.columns.size(); ++i) {
    const Column& c = frame_.columns[i];
    if (c.number && c.totalled) firstNumber = std::min(firstNumber, c.x);
    cells.push_back(&detail.addField({c.x, 0.5, c.width, 4.5}, cellField(i), {},
                                     report::plainFont(9),
                                     c.number ? Qt::AlignRight : Qt::AlignLeft));
  }
  report::Item* rule = &detail.addLine({firstNumber, 0.2}, {kPageWidth, 0.2});
  // The same items print all the rows, so boldness and the rule must be set both ways for each
  // row, or a total's look would carry over to the next line.
  detail.beforePrint = [cells, rule](report::PrintContext& c) {
    const auto kind = static_cast<RowKind>(c.value(kKind).toInt());
    for (report::Item* i : cells) i->font.bold = kind != RowKind::Line;
    rule->visible = kind == RowKind::Total;
    return true;
  };
}

void JournalLayout::RowFeed::reset() {
  rows_.clear();
  done_ = false;
}

// Loops because a call may return true without adding a row. Rows added by a call that returns
// false are still delivered.
void JournalLayout::RowFeed::fill() {
  while (rows_.empty() && !done_) done_ = !more_();
}

// Refills straight after dropping the row, so an empty queue here means the end of the report and
// eof needs no further check.
void JournalLayout::RowFeed::next() {
  if (!rows_.empty()) rows_.pop_front();
  fill();
}

QVariant JournalLayout::RowFeed::value(const QString& field) const {
  if (rows_.empty()) return {};
  const qsizetype i = report::fieldIndex(fields_, field);
  return i < 0 ? QVariant() : rows_.front().value(i);
}

// Pads short rows with empty cells and ignores extra ones: a heading of two cells in a six-column
// frame gets four blanks.
void JournalLayout::addRow(RowKind kind, const QStringList& cells) {
  QVariantList row{int(kind)};
  for (size_t i = 0; i < frame_.columns.size(); ++i) row << cells.value(qsizetype(i));
  rows_.append(row);
}

PeriodFigures JournalLayout::readFigures(Selection selection, const QString& onlyAccount) {
  return readPeriodFigures(conn_, iCoyCode, period(), selection, onlyAccount);
}

QString JournalLayout::money(double v) { return common::formatFloat(u"0.00", v); }

void JournalLayout::start() {
  if (own_ && !own_->isConnected()) {
    own_->setHideDeleted(true);
    own_->connect();
  }
  const auto company = data::readCompany(conn_, iCoyCode);
  busName_ = company ? company->busName.trimmed() : QString();
  // The feed must be emptied before startRows, which may already add rows; the other way round
  // they would be lost.
  rows_.reset();
  startRows();
}

}  // namespace reports
