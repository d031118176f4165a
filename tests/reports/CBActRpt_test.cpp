#include "reports/CBActRpt.h"

#include <gtest/gtest.h>

#include "actuals_fixture.h"
#include "report/renderer.h"
#include "reports/ActualsRun.h"
#include "support/report_readback.h"

namespace reports {
namespace {

class ActualsReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::addActualsBooks(df);
    conn.connect();
  }
  // The texts of a run's report, blanks left out.
  QStringList texts(bool excludeGst = false) {
    const ActualsFill run = fillActuals(conn, {.coyCode = 1,
                                               .start = testing::kActualsStart,
                                               .end = QDate(2026, 10, 9),
                                               .excludeGst = excludeGst});
    EXPECT_EQ(run.refusal, ActualsRefusal::kNone);
    TYTDActuals layout(conn);
    layout.sKeyCode = run.keyCode;
    layout.printDate = QDate(2026, 10, 12);
    QStringList out;
    for (const QString& t : testsupport::pageTexts(report::render(layout)))
      if (!t.isEmpty()) out << t;
    EXPECT_EQ(clearActuals(conn, run.keyCode), ActualsRefusal::kNone);
    return out;
  }
  static QStringList row(const QString& first, const QStringList& months, const QString& total) {
    QStringList out{first};
    for (int i = 0; i < 12; ++i) out << months.value(i, QStringLiteral("0.00"));
    return out << total;
  }
  static bool hasRun(const QStringList& all, const QStringList& run) {
    for (qsizetype i = 0; i + run.size() <= all.size(); ++i)
      if (all.mid(i, run.size()) == run) return true;
    return false;
  }
  testsupport::DataFolder df;
  data::Connection conn;
};

#define EXPECT_RUN(all, ...) \
  EXPECT_TRUE(hasRun(all, QStringList(__VA_ARGS__))) << (all).join(u'|').toStdString()

TEST_F(ActualsReportTest, SectionsByCategoryWithTotalsAndBalances) {
  const QStringList t = texts();
  EXPECT_RUN(t, {"Printed : 12/10/2026", "Actual expenditure", "Page : 1",
                 "Income/expenditure summary for:  Acme Ltd", "From  10/10/2025 to 9/10/2026",
                 "October", "November", "December", "January", "February", "March", "April", "May",
                 "June", "July", "August", "September", "Y.T.D. to 9/10/2026"});
  EXPECT_RUN(t, QStringList{"Income", "Sales"} +
                    row("690.00", {"690.00", "0.00", "345.00"}, "1035.00").mid(1));
  EXPECT_RUN(t, row("Total :", {"690.00", "0.00", "345.00"}, "1035.00"));
  EXPECT_RUN(t, QStringList{"Expenses", "Materials"} + row("", {"172.50"}, "172.50").mid(1));
  EXPECT_RUN(t,
             QStringList{"Overheads", "Rent"} + row("", {"0.00", "0.00", "57.50"}, "57.50").mid(1));
  EXPECT_RUN(t, row("Balances ", {"517.50", "0.00", "287.50"}, "805.00"));
  EXPECT_FALSE(t.contains(u"Suspense")) << "an account without a category";

  const QStringList net = texts(true);
  EXPECT_RUN(net, row("Balances ", {"450.00", "0.00", "250.00"}, "700.00"));
}

TEST_F(ActualsReportTest, ASectionWithoutRowsIsLeftOut) {
  testsupport::updateRows("CBAccDet", "ACCTCODE", "620", {{"RPTCAT", ""}});
  const QStringList t = texts();
  EXPECT_FALSE(t.contains(u"Overheads"));
  EXPECT_EQ(t.count(u"Total :"), 2);
  EXPECT_TRUE(t.contains(u"Rent")) << "an expense account, listed by its type";
  EXPECT_RUN(t, row("Balances ", {"517.50", "0.00", "287.50"}, "805.00"));
}

TEST_F(ActualsReportTest, AKeyWithoutAHeaderRowPrintsNoFigures) {
  TYTDActuals layout(conn);
  layout.sKeyCode = QStringLiteral("19999");
  const QStringList t = testsupport::pageTexts(report::render(layout));
  EXPECT_FALSE(t.contains(u"Balances "));
  EXPECT_FALSE(t.contains(u"Income"));
}

}  // namespace
}  // namespace reports
