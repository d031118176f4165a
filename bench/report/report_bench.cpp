// Reports over large data, offscreen:
//   StockPreviewFirstPage: a stock list (two group levels, two-line details) over 200,000
//                          generated rows, from the preview made to its first page painted;
//   StockPreviewWhole:     the same preview rendering on, step by step, to its last page;
//   StockPdf:              the whole stock list to a PDF file (counter: pages a minute);
//   StockQueryFirstPage:   the same stock list over a data::Query of the 200,000 rows of a
//                          generated materials table, from the query opened to the preview's
//                          first page painted;
//   ChartPreview:          the chart of accounts over a company of 300 accounts, from the
//                          preview made to its first page painted;
//   BankStatementPreview:  the bank statement of five months of a busy account, the same.
// Each reports the process's peak resident memory so far (counter peak_MB; the query bench's
// counts from when its table is made): run one benchmark per process for its own peak, e.g.
//   build/bench/report/report_bench --benchmark_filter=StockPdf
// FW_BENCH_STOCK_ROWS changes the number of stock rows; FW_BENCH_DIR where files are made.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "cashbook/AcAudRpt.h"
#include "cashbook/CBBnkSRpt.h"
#include "common/format.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/schema/schema.h"
#include "data/table.h"
#include "data/template_folder.h"
#include "dbf/cdx_index.h"
#include "dbf/find_file.h"
#include "dbf/record.h"
#include "dbf/table.h"
#include "report/data_sources.h"
#include "report/painter.h"
#include "report/preview.h"
#include "report/renderer.h"

namespace {

namespace fs = std::filesystem;

// The variable is read through atoi, so text that is not a number counts as 0 and gives an empty
// stock list.
int stockRows() {
  const char* env = std::getenv("FW_BENCH_STOCK_ROWS");
  return env ? std::atoi(env) : 200000;
}

// The peak resident memory since the start or the last resetPeak().
double peakMb() {
  // The kernel writes the line as the label, blanks, then the figure in kB. The 6 skips "VmHWM:",
  // atof passes over the blanks and stops at the unit, and 204800 kB comes back as 200.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  // Reached when the status file cannot be read or has no such line; the counter then shows 0 and
  // the bench goes on.
  return 0;
}

// Lets the peak count from now (Linux: "5" to clear_refs resets VmHWM).
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// SetIterationTime takes seconds, while the timer counts nanoseconds.
double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// Stock rows made as they are read, sorted on department then category, so the bench holds no
// rows of its own.
class StockRows final : public report::DataSource {
 public:
  explicit StockRows(int count) : count_(count) {}
  void first() override { i_ = 0; }
  // Stops at count_, so further calls at the end leave eof() true and the position in range.
  void next() override {
    if (i_ < count_) ++i_;
  }
  [[nodiscard]] bool eof() const override { return i_ >= count_; }
  // Gives an empty QVariant past the last row and for a name that is not in fieldNames(), so
  // callers need no check of their own.
  [[nodiscard]] QVariant value(const QString& field) const override {
    const qsizetype f = report::fieldIndex(fieldNames(), field);
    if (eof() || f < 0) return {};
    // The case numbers are positions in fieldNames(): a name moved or inserted there has to move
    // here too. The default stands for PRICE, the last name.
    switch (f) {
      case 0:
        // A department is 20,000 rows and a category 400, so 50 categories fall in each department
        // and both only rise with i_. Row 20,000 opens DEPT01 and CAT0050 together; 200,000 rows
        // make 10 departments and 500 categories.
        return QStringLiteral("DEPT%1").arg(i_ / 20000, 2, 10, QLatin1Char('0'));
      case 1:
        return QStringLiteral("CAT%1").arg(i_ / 400, 4, 10, QLatin1Char('0'));
      case 2:
        // Padded to seven digits so that the codes sort as text in row order, which StockQueryList
        // relies on when it orders by a key made from them.
        return QStringLiteral("ST%1").arg(i_, 7, 10, QLatin1Char('0'));
      case 3:
        return QStringLiteral("Stock item number %1, boxed").arg(i_);
      case 4:
        // The 64-bit base keeps the number at ten digits, so row 5 gives 941000000005, twelve
        // characters like its neighbours.
        return QStringLiteral("94%1").arg(1000000000LL + i_);
      case 5:
        return double(i_ % 97);
      case 6:
        // Runs from 0.95 to 100.85 and repeats every 1,000 rows; row 1234 costs 23.4 + 0.95 =
        // 24.35.
        return (i_ % 1000) / 10.0 + 0.95;
      default:
        // Division by 6 leaves prices with endless decimals, such as 1.6666... for row 1. The
        // layout's format shortens them for print, and makeMaterials rounds them before storing.
        return (i_ % 1000) / 6.0 + 1.5;
    }
  }
  [[nodiscard]] QStringList fieldNames() const override {
    // Static because value() asks for the list at every field it reads.
    static const QStringList names{"DEPT",    "CATEGORY", "CODE", "DESCR",
                                   "BARCODE", "ONHAND",   "COST", "PRICE"};
    return names;
  }

 private:
  int count_;
  // The current row, from 0 up to count_; equal to count_ means the end.
  int i_ = 0;
};

// The stock list's bands and its two running totals. The detail band adds each row's value to both
// totals before it prints, and each group's footer prints its own total and then sets it back to
// 0.
class StockList : public report::Layout {
 public:
  // The layout does not own the rows: callers pass the address of a local or a member, which has
  // to outlive the rendering.
  explicit StockList(report::DataSource* rows) {
    reportTitle = QStringLiteral("Stock list");
    // A fixed date, so the printed header does not change with the day of the run.
    printDate = QDate(2026, 12, 17);
    setDataSource(rows);
    report::FontSpec bold;
    bold.bold = true;
    // Clears what an earlier or unfinished rendering of the same layout left in the totals.
    // StockQueryList wraps this handler, so it must stay callable from there.
    beforeReport = [this] { deptValue_ = catValue_ = 0; };

    report::Band& header = addPageHeader(12);
    header.addText({0, 0, 120, 6}, QStringLiteral("Stock list"), bold);
    header.addPrintDate({0, 6, 90, 5}, QStringLiteral("Printed : "));
    header.addPageNumber({150, 0, 40, 5}, QStringLiteral("Page : "), {}, Qt::AlignRight);
    report::Band& columns = addColumnHeader(6);
    columns.addText({0, 0, 30, 5}, QStringLiteral("Code"), bold);
    columns.addText({32, 0, 90, 5}, QStringLiteral("Description"), bold);
    columns.addText({125, 0, 20, 5}, QStringLiteral("On hand"), bold, Qt::AlignRight);
    columns.addText({147, 0, 20, 5}, QStringLiteral("Cost"), bold, Qt::AlignRight);
    columns.addText({170, 0, 20, 5}, QStringLiteral("Price"), bold, Qt::AlignRight);
    columns.addLine({0, 5.5}, {190, 5.5});

    // Added before CATEGORY, which makes the department the outer group. The grouping counts on
    // rows that arrive sorted by department and then category.
    report::Group& dept = addGroup(QStringLiteral("DEPT"));
    dept.addHeader(8).addField({0, 1, 100, 6}, QStringLiteral("DEPT"), {}, bold);
    report::Band& deptFoot = dept.addFooter(7);
    // The lambda reads deptValue_ when the footer is printed, not when the layout is built, so it
    // shows the sum of the rows printed so far in the department.
    deptFoot.addComputed(
        {100, 1, 90, 5},
        [this](const report::PrintContext&) {
          return QStringLiteral("Department value ") + common::formatFloat(u"#,##0.00", deptValue_);
        },
        bold, Qt::AlignRight);
    // The reset has to come after the print; done before it, the footer would show 0.00. Without
    // it each department would carry the value of those before it.
    deptFoot.afterPrint = [this](report::PrintContext&) { deptValue_ = 0; };
    report::Group& cat = addGroup(QStringLiteral("CATEGORY"));
    cat.addHeader(6).addField({5, 0, 100, 5}, QStringLiteral("CATEGORY"), {}, bold);
    report::Band& catFoot = cat.addFooter(6);
    catFoot.addComputed(
        {100, 0, 90, 5},
        [this](const report::PrintContext&) {
          return QStringLiteral("Category value ") + common::formatFloat(u"#,##0.00", catValue_);
        },
        {}, Qt::AlignRight);
    // Only the category total goes back to 0 here; deptValue_ runs on across the categories of its
    // department.
    catFoot.afterPrint = [this](report::PrintContext&) { catValue_ = 0; };

    // Two lines of 4.5 each: the bar code line starts at 4.5, below the fields of the first line.
    report::Band& detail = addDetail(9);
    detail.addField({0, 0, 30, 4.5}, QStringLiteral("CODE"));
    detail.addField({32, 0, 90, 4.5}, QStringLiteral("DESCR"));
    detail.addField({125, 0, 20, 4.5}, QStringLiteral("ONHAND"), QStringLiteral("0"), {},
                    Qt::AlignRight);
    detail.addField({147, 0, 20, 4.5}, QStringLiteral("COST"), QStringLiteral("#,##0.00"), {},
                    Qt::AlignRight);
    detail.addField({170, 0, 20, 4.5}, QStringLiteral("PRICE"), QStringLiteral("#,##0.00"), {},
                    Qt::AlignRight);
    detail.addText({32, 4.5, 20, 4.5}, QStringLiteral("Bar code"));
    detail.addField({55, 4.5, 60, 4.5}, QStringLiteral("BARCODE"));
    // Sums on-hand times cost once for each detail row. Row 5 has 5 on hand at 1.45 and adds 7.25
    // to both totals. The groups are summed separately, so a category's reset does not touch the
    // department's figure.
    detail.beforePrint = [this](report::PrintContext& c) {
      const double v = c.number(QStringLiteral("ONHAND")) * c.number(QStringLiteral("COST"));
      deptValue_ += v;
      catValue_ += v;
      return true;
    };

    report::Band& footer = addPageFooter(6);
    footer.addLine({0, 0}, {190, 0});
    footer.addText({0, 1, 100, 5}, QStringLiteral("Stock list - end of page"));
  }

 private:
  double deptValue_ = 0, catValue_ = 0;
};

// Only names the folder; callers create it and remove it. The process id keeps runs side by side
// apart, and is the same at every call, so repeated calls within a run give the same path.
fs::path benchDir() {
  const char* base = std::getenv("FW_BENCH_DIR");
  return fs::path(base ? base : fs::temp_directory_path().string()) /
         ("report_bench." + std::to_string(getpid()));
}

// The time covers building the layout, the preview and the painting of its first page. The rows
// are declared outside the loop because the preview's layout points at them.
void BM_StockPreviewFirstPage(benchmark::State& state) {
  StockRows rows(stockRows());
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    report::PreviewWindow preview(std::make_unique<StockList>(&rows));
    preview.resize(900, 1000);
    // grab() paints the widget into a pixmap at once, with no need to show it or to run an event
    // loop.
    const QPixmap painted = preview.grab();
    state.SetIterationTime(seconds(t));
    benchmark::DoNotOptimize(painted);
  }
  state.counters["peak_MB"] = peakMb();
}
// Manual time makes the benchmark report what SetIterationTime was given, so the closing of the
// preview after that call is left out.
BENCHMARK(BM_StockPreviewFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StockPreviewWhole(benchmark::State& state) {
  StockRows rows(stockRows());
  int pages = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    report::PreviewWindow preview(std::make_unique<StockList>(&rows));
    // The work is done in the condition: each call renders one step and returns false when nothing
    // is left. Only then is pageCount() the whole report's count.
    while (preview.renderStep()) {
    }
    // Pages are numbered from 0, so the last one is the count less one.
    preview.showPage(preview.pageCount() - 1);
    const QPixmap painted = preview.grab();
    state.SetIterationTime(seconds(t));
    benchmark::DoNotOptimize(painted);
    pages = preview.pageCount();
  }
  state.counters["pages"] = pages;
  state.counters["peak_MB"] = peakMb();
}
BENCHMARK(BM_StockPreviewWhole)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StockPdf(benchmark::State& state) {
  StockRows rows(stockRows());
  // Built once outside the timed part, unlike the preview benches, which also time the making of
  // the layout.
  StockList layout(&rows);
  fs::create_directories(benchDir());
  const QString path = QString::fromStdString((benchDir() / "stock.pdf").string());
  int pages = 0;
  double secs = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    report::PageRenderer rendered(layout);
    // SkipWithError marks the run as failed but does not leave the loop body, so the lines below
    // still run and secs is set.
    if (!report::writePdf(rendered, path)) state.SkipWithError("cannot write the PDF");
    pages = rendered.pageCount();
    secs = seconds(t);
    state.SetIterationTime(secs);
  }
  state.counters["pages"] = pages;
  // Uses the time of the last round: 4,000 pages in 20 seconds make 12,000 a minute.
  state.counters["pages_a_minute"] = pages / secs * 60;
  state.counters["peak_MB"] = peakMb();
  fs::remove_all(benchDir());
}
BENCHMARK(BM_StockPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Ends by abort(), so no clean-up code runs and a bench folder made by then stays on disk.
[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "report bench: %s\n", what.c_str());
  std::abort();
}

void check(const dbf::Status& st, const std::string& what) {
  if (!st.ok()) die(what + ": " + st.toString());
}

// The materials table made anew with the stock rows, filled in one batch, its tags built at the
// end.
void makeMaterials(const fs::path& folder, int count) {
  // The columns and the index tags both come from the program's own schema, so the generated table
  // has the layout that the query expects.
  const data::schema::TableSchema* schema = data::schema::findTable("Materials");
  if (!schema) die("no schema Materials");
  // The template folder may hold these files under another letter case. Creating Materials.dbf
  // beside them would leave two tables, or an old index, for one name on a case-sensitive file
  // system.
  for (const char* ext : {".dbf", ".cdx"})
    if (auto p = dbf::findFileCaseBlind(folder, std::string("Materials") + ext); p.ok())
      fs::remove(*p);
  auto made =
      dbf::Table::create(folder / "Materials.dbf", data::dbfFields(*schema), {.exclusive = true});
  check(made.status(), "Materials");
  std::unique_ptr<dbf::Table> table = std::move(*made);
  check(table->beginBatch(), "Materials");
  dbf::RecordBuilder row(*table);
  StockRows rows(count);
  // Doubles are stored rounded to cents, so a price of 1.6666... becomes 1.67; everything else is
  // stored as text.
  auto set = [&](const char* field, const QVariant& v) {
    const dbf::Value value = v.typeId() == QMetaType::Double
                                 ? dbf::Value(std::round(v.toDouble() * 100) / 100)
                                 : dbf::Value(v.toString().toStdString());
    check(row.set(field, value), field);
  };
  for (rows.first(); !rows.eof(); rows.next()) {
    // Set directly because the helper above would turn an integer into text.
    check(row.set("COYCODE", dbf::Value(int64_t{1})), "COYCODE");
    set("STKGROUP", rows.value("DEPT"));
    set("SUBGROUP", rows.value("CATEGORY"));
    set("MATCODE", rows.value("CODE"));
    set("MATCODECOY", rows.value("CODE").toString() + "-1");
    set("MATDESC", rows.value("DESCR"));
    set("BARCODE", rows.value("BARCODE"));
    set("NOITEMS", rows.value("ONHAND"));
    set("MATCOST", rows.value("COST"));
    set("MATPRICE", rows.value("PRICE"));
    check(table->append(row).status(), "Materials");
    // The same builder serves each row; clearing it keeps one row's values out of the next.
    row.clear();
  }
  check(table->endBatch(), "Materials");
  std::vector<std::string> tags(schema->tags.begin(), schema->tags.end());
  // Built once over the finished rows, after the batch has ended, instead of being kept up to date
  // through every append.
  check(dbf::attachCdx(*table, tags).status(), "Materials");
  // Closed by hand so that a failure is reported, and so that the exclusive hold is gone before
  // the report's connection opens the table.
  check(table->close(), "Materials");
}

// The materials query read under the stock list's field names.
class MaterialRows final : public report::DataSource {
 public:
  explicit MaterialRows(data::Query& q) : rows_(q) {}
  void first() override { rows_.first(); }
  void next() override { rows_.next(); }
  [[nodiscard]] bool eof() const override { return rows_.eof(); }
  [[nodiscard]] QVariant value(const QString& field) const override {
    // Matched by position with the names of StockRows: ONHAND is the sixth name there and NOITEMS
    // the sixth here. The two lists must change together.
    static const QStringList stored{"STKGROUP", "SUBGROUP", "MATCODE", "MATDESC",
                                    "BARCODE",  "NOITEMS",  "MATCOST", "MATPRICE"};
    const qsizetype f = report::fieldIndex(fieldNames(), field);
    return f < 0 ? QVariant() : rows_.value(stored[f]);
  }
  // Taken from an empty StockRows, so one list of names serves both sources.
  [[nodiscard]] QStringList fieldNames() const override { return StockRows(0).fieldNames(); }

 private:
  report::QueryDataSource rows_;
};

// The stock list over its query: the query opens in beforeReport, as a report's own data does.
class StockQueryList : public StockList {
 public:
  // The base class is built before the members, so rows_ does not exist yet here. Its address may
  // be passed on, but nothing may be read through it until this constructor is done.
  StockQueryList() : StockList(&rows_) {
    // Copied before beforeReport is replaced, as the new handler would otherwise lose the base's
    // zeroing of the totals.
    const auto reset = beforeReport;
    beforeReport = [this, reset] {
      conn_.connect();
      // Closing the query and clearing its text first lets the report start again; add() appends,
      // so a second start would otherwise double the statement.
      query_.close();
      query_.sql().clear();
      query_.sql().add(QStringLiteral("SELECT * FROM MATERIALS WHERE COYCODE = :coy"));
      // The zero-padded codes, with the same company suffix on each, sort in the order the rows
      // were made, which keeps departments and categories together for the groups.
      query_.sql().add(QStringLiteral("ORDER BY MATCODECOY"));
      query_.setString(QStringLiteral("coy"), QStringLiteral("1"));
      query_.open();
      reset();
    };
  }

 private:
  // The order of these three matters: each is built from the one above it, and they are destroyed
  // in reverse.
  data::Connection conn_;
  data::Query query_{conn_};
  MaterialRows rows_{query_};
};

void BM_StockQueryFirstPage(benchmark::State& state) {
  const fs::path root = benchDir();
  fs::create_directories(root / "home");
  // The report's connection is given no path, so the folders are named through the environment and
  // must be set before it connects.
  setenv("FIELDWISE_HOME", (root / "home").c_str(), 1);
  setenv("FIELDWISE_DATA", (root / "data").c_str(), 1);
  data::createTemplateFolder(root / "data");
  makeMaterials(root / "data", stockRows());
  resetPeak();  // the peak of the report, not of making its table
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    // The preview owns the layout and with it the connection and query, so each round opens them
    // anew and they are gone before the folder is removed.
    report::PreviewWindow preview(std::make_unique<StockQueryList>());
    preview.resize(900, 1000);
    const QPixmap painted = preview.grab();
    state.SetIterationTime(seconds(t));
    benchmark::DoNotOptimize(painted);
  }
  state.counters["peak_MB"] = peakMb();
  fs::remove_all(root);
}
BENCHMARK(BM_StockQueryFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ChartPreview(benchmark::State& state) {
  const fs::path root = benchDir();
  fs::create_directories(root / "home");
  setenv("FIELDWISE_HOME", (root / "home").c_str(), 1);
  setenv("FIELDWISE_DATA", (root / "data").c_str(), 1);
  data::createTemplateFolder(root / "data");
  {
    data::Connection conn;
    conn.connect();
    data::Table accounts(conn, QStringLiteral("CBAccDet"));
    accounts.open();
    // Every third account is income, which gives 100 income and 200 expense accounts, with codes
    // A0001 to A0300.
    for (int i = 1; i <= 300; ++i) {
      const QString code = QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0'));
      accounts.append();
      accounts.setValue(QStringLiteral("COYCODE"), QStringLiteral("1"));
      accounts.setValue(QStringLiteral("ACCTCODE"), code);
      accounts.setValue(QStringLiteral("FULLCODE"), "0-" + code);
      accounts.setValue(QStringLiteral("LINKCODE"), QStringLiteral("0"));
      accounts.setValue(QStringLiteral("TYPECODE"), i % 3 ? "EXP" : "INC");
      accounts.setValue(QStringLiteral("DESCR"), "Account " + code);
      accounts.setValue(QStringLiteral("ACTACTIVE"), 1);
      accounts.setValue(QStringLiteral("GSTAPPLIES"), i % 2);
      accounts.post();
    }
  }
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    auto layout = std::make_unique<cashbook::TAcctAudRptForm>();
    // Set before the move below, after which layout is null.
    layout->iCoyCode = 1;
    report::PreviewWindow preview(std::move(layout));
    preview.resize(900, 1000);
    const QPixmap painted = preview.grab();
    state.SetIterationTime(seconds(t));
    benchmark::DoNotOptimize(painted);
  }
  state.counters["peak_MB"] = peakMb();
  fs::remove_all(root);
}
// With no fixed count of rounds the library may call the function several times, and each call
// makes the data folder again and removes it.
BENCHMARK(BM_ChartPreview)->UseManualTime()->Unit(benchmark::kMillisecond);

// A year of a busy account: 5,000 transactions, 2,000 of them in the statement's months.
void BM_BankStatementPreview(benchmark::State& state) {
  const fs::path root = benchDir();
  fs::create_directories(root / "home");
  setenv("FIELDWISE_HOME", (root / "home").c_str(), 1);
  setenv("FIELDWISE_DATA", (root / "data").c_str(), 1);
  data::createTemplateFolder(root / "data");
  data::Connection conn;
  conn.setHideDeleted(true);
  conn.connect();
  {
    data::Table banks(conn, QStringLiteral("CBBkHdr"));
    banks.open();
    banks.append();
    banks.setValue(QStringLiteral("BANKCODE"), QStringLiteral("010203"));
    banks.setValue(QStringLiteral("NAME"), QStringLiteral("First Bank"));
    banks.post();
    data::Table accounts(conn, QStringLiteral("CBBnkAct"));
    accounts.open();
    accounts.append();
    accounts.setValue(QStringLiteral("COYCODE"), QStringLiteral("1"));
    accounts.setValue(QStringLiteral("BANKCODE"), QStringLiteral("010203"));
    accounts.setValue(QStringLiteral("ACCTNO"), QStringLiteral("1111111-00"));
    // Company, bank and account number joined by dashes; it has to agree with the three fields set
    // above.
    accounts.setValue(QStringLiteral("BANKLINK"), QStringLiteral("1-010203-1111111-00"));
    accounts.setValue(QStringLiteral("DESC"), QStringLiteral("Cheque account"));
    accounts.post();
    data::Table trans(conn, QStringLiteral("CBBnkTr"));
    trans.open();
    for (int i = 1; i <= 5000; ++i) {
      trans.append();
      trans.setValue(QStringLiteral("COYCODE"), 1);
      trans.setValue(QStringLiteral("BANKCODE"), QStringLiteral("010203"));
      trans.setValue(QStringLiteral("BANKACCT"), QStringLiteral("1111111-00"));
      trans.setValue(QStringLiteral("TRANNUM"), i);
      // Whole-number division spreads the rows over the year in rising order: row 1 gets day 0,
      // row 2,500 day 182 (1 July) and row 5,000 day 365, which is 31 December as 2024 is a leap
      // year.
      trans.setValue(QStringLiteral("TRANDATE"), QDate(2024, 1, 1).addDays(i * 365 / 5000));
      // Every third row is a deposit of 310.00; the others are withdrawals from 0 to 487.50 in
      // steps of 12.50.
      trans.setValue(QStringLiteral("AMOUNT"), i % 3 ? -12.5 * (i % 40) : 310.0);
      trans.setValue(QStringLiteral("SOURCE"), QStringLiteral("EFTPOS"));
      trans.setValue(QStringLiteral("REASON"), QStringLiteral("Transaction %1").arg(i));
      trans.post();
    }
  }
  int pages = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    auto layout = std::make_unique<cashbook::TCBBankStatementRptForm>(conn);
    layout->iCoyCode = QStringLiteral("1");
    layout->sAcctNo = QStringLiteral("1111111-00");
    layout->dFromDate = QDate(2024, 4, 1);
    layout->dToDate = QDate(2024, 8, 31);
    report::PreviewWindow preview(std::move(layout));
    preview.resize(900, 1000);
    const QPixmap painted = preview.grab();
    state.SetIterationTime(seconds(t));
    benchmark::DoNotOptimize(painted);
    // Renders the remaining pages after the time is taken, only to count them. The peak read below
    // therefore covers the whole statement, not just its first page.
    while (preview.renderStep()) {
    }
    pages = preview.pageCount();
  }
  state.counters["pages"] = pages;
  state.counters["peak_MB"] = peakMb();
  fs::remove_all(root);
}
BENCHMARK(BM_BankStatementPreview)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must come before the QApplication, which picks its platform plugin as it is built; the 1
  // overrides a value already set.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Needed before any widget or pixmap is made. It also takes Qt's own options out of argv, so the
  // check below does not refuse them.
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Initialize removes the options it knows, so whatever is left is a mistyped or foreign option
  // and ends the run before any bench starts.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
