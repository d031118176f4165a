/*
 * Renders the job labels and checks their text, geometry and EAN-13 symbol against a table of
 * expected shapes. addJob() writes a cliJobs row, makeJob() builds a layout that carries the
 * company and job number, and report::render() finds the row and places its parts. JOBNO is the
 * key of the search, while CLIJOBNO supplies the digits of the symbol and may be unusable, in
 * which case the label prints without one.
 */
#include "labels/JobLabels.h"

#include <gtest/gtest.h>

#include <memory>

#include "data/connection.h"
#include "data/table.h"
#include "label_fixture.h"
#include "report/ean13.h"
#include "report/renderer.h"

namespace labels {
namespace {

using testing::kCoy;

template <class L>
std::unique_ptr<JobLabel> makeJob(const QString& jobNo) {
  auto l = std::make_unique<L>();
  l->iCoyCode = kCoy;
  l->sJobNo = jobNo;
  return l;
}

// barNo goes to CLIJOBNO and may be empty or not numeric. The company code is stored as text.
void addJob(testsupport::DataFolder& df, const QString& jobNo, const QString& barNo,
            const QString& desc, int coy = kCoy) {
  df.addRow(QStringLiteral("cliJobs"), {{"COYCODE", QString::number(coy)},
                                        {"CLICODE", "ARO1"},
                                        {"JOBNO", jobNo},
                                        {"CLIJOBNO", barNo},
                                        {"DESC", desc}});
}

// The pointer leads into page.items, so it is good only while the rendered document lives. Null
// means that the page has no symbol.
const report::PlacedItem* jobSymbol(const report::Page& page) {
  for (const report::PlacedItem& i : page.items)
    if (i.kind == report::ItemKind::Ean13) return &i;
  return nullptr;
}

// What one layout is expected to look like, in millimetres and points. The turn of the text and
// that of the symbol are separate fields.
struct JobShape {
  const char* name;
  std::unique_ptr<JobLabel> (*make)(const QString&);
  QSizeF page;
  double margin;
  const char* title;
  double codeSize, descSize, digitsSize;
  bool turned;     // code and description read top to bottom
  int symbolTurn;  // 270: the symbol reads top to bottom
  bool quietZones;
};

const JobShape kJobShapes[] = {
    {"QL2930",
     makeJob<TQL2930JobBarTicketForm>,
     {29.0, 30.5},
     0,
     "Brother QL-series job labels (29 * 30.5)",
     9,
     6,
     6,
     false,
     0,
     false},
    {"QL6230",
     makeJob<TJobQL6230BarTicketForm>,
     {62.0, 30.5},
     1,
     "Horizontal Labels",
     10,
     8,
     6,
     false,
     0,
     true},
    {"PB2840",
     makeJob<TJobPB2840BarTicketForm>,
     {40.0, 28.0},
     1,
     "Horizontal Labels",
     8,
     6,
     8,
     false,
     0,
     true},
    {"PB6136",
     makeJob<TJobPB6136TicketForm>,
     {61.0, 36.0},
     1,
     "Horizontal Labels",
     12,
     8,
     8,
     false,
     0,
     true},
    {"Dy3257",
     makeJob<TJobDY3257BarTicketForm>,
     {59.0, 36.8},
     1,
     "Horizontal Labels",
     12,
     8,
     8,
     false,
     0,
     true},
    {"Dy3689",
     makeJob<TJobDy3689BarTicketForm>,
     {38.1, 90.8},
     1,
     "Horizontal Labels",
     10,
     8,
     6,
     true,
     270,
     true},
};

TEST(JobLabelsTest, EachLayoutShowsCodeDescriptionAndTheSymbolAsStored) {
  testing::Items items;
  // Its check digit should be 6: it is drawn as stored all the same.
  const QString wrongCheck = QStringLiteral("9400000000027");
  // Guards the premise: if 7 were the right check digit, the test could not tell a symbol drawn as
  // stored from one that had been corrected.
  ASSERT_NE(report::ean13CheckDigit(wrongCheck), 7);
  addJob(items.df, "JOB-0042", wrongCheck, "Rewire the shed");
  for (const JobShape& s : kJobShapes) {
    SCOPED_TRACE(s.name);
    auto label = s.make("JOB-0042");
    EXPECT_EQ(label->page.size, s.page);
    EXPECT_EQ(label->page.left, s.margin);
    EXPECT_EQ(label->page.top, s.margin);
    EXPECT_EQ(label->reportTitle, s.title);
    // This reads the symbol's font from the layout before rendering, and counts on the symbol
    // being the last item of the detail band.
    EXPECT_EQ(label->detail()->items().back()->font.family, "Tahoma");  // the digits
    const report::Document doc = report::render(*label);
    ASSERT_EQ(doc.pages.size(), 1u);
    const report::Page& page = doc.pages[0];
    ASSERT_EQ(page.items.size(), 3u);
    EXPECT_EQ(page.items[0].text, "JOB-0042");
    EXPECT_TRUE(page.items[0].font.bold);
    EXPECT_EQ(page.items[0].font.pointSize, s.codeSize);
    // The code is printed whole: its box reaches the label's end.
    const QRectF code = page.items[0].rect;
    // Upright, QL6230 must reach 62 - 1 = 61. Turned, Dy3689 must reach its full height of 90.8:
    // the margin is not taken off there.
    EXPECT_NEAR(s.turned ? code.bottom() : code.right(),
                s.turned ? s.page.height() : s.page.width() - s.margin, 0.01);
    EXPECT_EQ(page.items[1].text, "Rewire the shed");
    EXPECT_EQ(page.items[1].font.pointSize, s.descSize);
    // The 29 mm description is set as it prints and stays unturned, as the code does.
    EXPECT_EQ(page.items[0].rotation, s.turned ? 270 : 0);
    EXPECT_EQ(page.items[1].rotation, s.turned ? 270 : 0);
    const report::PlacedItem* symbol = jobSymbol(page);
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->text, wrongCheck);
    EXPECT_EQ(symbol->modules, report::ean13Modules(wrongCheck));
    EXPECT_EQ(symbol->font.pointSize, s.digitsSize);
    EXPECT_EQ(symbol->rotation, s.symbolTurn);
    EXPECT_EQ(symbol->quietZones, s.quietZones);
    const QRectF inside(0, 0, s.page.width(), s.page.height());
    for (const report::PlacedItem& it : page.items) EXPECT_TRUE(inside.contains(it.rect));
  }
}

TEST(JobLabelsTest, AJobWithoutABarCodeNumberPrintsNoSymbol) {
  testing::Items items;
  // Two ways to have no symbol: an empty number, and one that is not digits. The label itself
  // still prints, with the job code first.
  addJob(items.df, "JOB-0042", "", "Rewire the shed");
  addJob(items.df, "JOB-0043", "JOB-0043", "Not digits");
  for (const char* job : {"JOB-0042", "JOB-0043"}) {
    SCOPED_TRACE(job);
    auto label = makeJob<TJobPB6136TicketForm>(QString::fromLatin1(job));
    const report::Document doc = report::render(*label);
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(jobSymbol(doc.pages[0]), nullptr);
    EXPECT_EQ(doc.pages[0].items.at(0).text, job);
  }
}

// The job code is matched whole and exactly, in the company, never by its bar-code number; an
// empty code finds nothing.
TEST(JobLabelsTest, FindsTheJobByItsCodeOnly) {
  // Each row but the first is a trap: a longer code that begins with JOB-0042, a job of the next
  // company, and a row with an empty code that an empty search could match.
  testing::Items items;
  addJob(items.df, "JOB-0042", "9400000000026", "Shed");
  addJob(items.df, "JOB-00421", "", "Longer code");
  addJob(items.df, "JOB-0050", "", "Elsewhere", kCoy + 1);
  addJob(items.df, "", "", "No code");
  struct Case {
    const char* code;
    QStringList printed;
  };
  const Case cases[] = {
      {"JOB-0042", {"Shed"}},
      {"job-0042", {}},
      {"9400000000026", {}},
      {"JOB-004", {}},
      {"JOB-0050", {}},
      {"", {}},
      {"  ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    auto label = makeJob<TJobQL6230BarTicketForm>(QString::fromLatin1(c.code));
    QStringList printed;
    for (const report::Page& p : report::render(*label).pages) printed << p.items.at(1).text;
    EXPECT_EQ(printed, c.printed);
  }
}

TEST(JobLabelsTest, AJobDeletedMeanwhilePrintsNothing) {
  testing::Items items;
  addJob(items.df, "JOB-0042", "9400000000026", "Shed");
  auto label = makeJob<TJobDY3257BarTicketForm>("JOB-0042");
  // The first render proves that the row is found, so the empty result after the delete has one
  // cause. The second render of the same object looks the job up again.
  EXPECT_EQ(report::render(*label).pages.size(), 1u);
  data::Connection conn;
  conn.connect();
  data::Table jobs(conn, QStringLiteral("cliJobs"));
  jobs.open();
  jobs.remove();
  EXPECT_TRUE(report::render(*label).pages.empty());
}

}  // namespace
}  // namespace labels
