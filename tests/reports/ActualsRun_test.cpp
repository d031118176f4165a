#include "reports/ActualsRun.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "actuals_fixture.h"
#include "data/error.h"
#include "data/table.h"
#include "reports/PeriodSums.h"

namespace reports {
namespace {

TEST(ActualsDatesTest, DefaultPeriodAndEndDate) {
  struct Case {
    QDate today, start, end;
  };
  const Case defaults[] = {{{2026, 4, 20}, {2025, 4, 1}, {2026, 3, 31}},  // 30 days back: March
                           {{2026, 5, 2}, {2026, 4, 1}, {2027, 3, 31}}};
  for (const Case& c : defaults) {
    EXPECT_EQ(actualsDefaultStart(c.today), c.start) << c.today.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(actualsEndDate(c.start), c.end);
  }
  EXPECT_EQ(actualsEndDate({2027, 4, 1}), QDate(2028, 3, 31)) << "a year holding 29 February";
  EXPECT_EQ(actualsEndDate({2025, 10, 10}), QDate(2026, 10, 9));
}

// Nothing here writes RPTCAT, so every folder this program made printed 0.00 in every month; and
// an account whose "Affects tax amount" box was cleared (INCLPL 0: interest, bank fees) was left
// out of the actuals altogether.
TEST(ActualsCategoryTest, ABlankCategoryFollowsTheType) {
  struct Case {
    const char *rptCat, *type, *category;
  } cases[] = {
      {"", "INC", "I"}, {" ", "EXP", "E"}, {"", "exp ", "E"},
      {"", "", ""},     {"o", "INC", "O"}, {"I", "EXP", "I"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rptCat) + "/" + c.type);
    EXPECT_EQ(reportCategory(QString::fromLatin1(c.rptCat), QString::fromLatin1(c.type)),
              QString::fromLatin1(c.category));
  }
}

class ActualsRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::addActualsBooks(df);
    // Another workstation's run in progress, and a key that is no number.
    df.addRow("CBHdrAct", {{"KEYCODE", "29999"}, {"BUSNAME", "Theirs"}});
    df.addRow(
        "XtabAct1",
        {{"KEYCODE", "29999"}, {"LINENO", 1}, {"ACCTCODE", "200"}, {"ACT1", 5.00}, {"TOTAL", 0.0}});
    df.addRow("CBHdrAct", {{"KEYCODE", "ab-1x"}});
    conn.connect();
  }
  ActualsFill fill(bool excludeGst = false) {
    return fillActuals(conn, {.coyCode = 1,
                              .start = testing::kActualsStart,
                              .end = QDate(2026, 10, 9),
                              .excludeGst = excludeGst});
  }
  static QStringList others() {
    return testsupport::rows("XtabAct1", {"KEYCODE", "ACCTCODE", "ACT1", "TOTAL"}) +
           testsupport::rows("CBHdrAct", {"KEYCODE", "BUSNAME"});
  }
  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(ActualsRunTest, TheRunsRowsCarryItsKeyAndGoWithIt) {
  const QStringList before = others();
  const ActualsFill run = fill();
  ASSERT_EQ(run.refusal, ActualsRefusal::kNone);
  ASSERT_EQ(run.keyCode.size(), 5);
  EXPECT_TRUE(run.keyCode.startsWith(u'1'));

  const auto header = testsupport::findRow("CBHdrAct", "KEYCODE", run.keyCode);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->at("BUSNAME").toString(), u"Income/expenditure summary for:  Acme Ltd");
  EXPECT_EQ(header->at("FROMTO").toString(), u"From  10/10/2025 to 9/10/2026");
  EXPECT_EQ(header->at("TODATE").toString(), u"Y.T.D. to 9/10/2026");
  EXPECT_EQ(header->at("COLHDR1").toString(), u"October");
  EXPECT_EQ(header->at("COLHDR5").toString(), u"February");
  EXPECT_EQ(header->at("COLHDR12").toString(), u"September");

  const QString k = run.keyCode;
  EXPECT_EQ(testsupport::rows("XtabAct1", {"KEYCODE", "LINENO", "ACCTKEY", "COL0", "RPTCAT", "ACT1",
                                           "ACT3", "TOTAL"}),
            QStringList({"29999|1||||5|0|0", k + "|1|" + k + "-200|Sales|I|690|345|1035",
                         k + "|2|" + k + "-410|Materials|E|172.5|0|172.5",
                         k + "|3|" + k + "-620|Rent|O|0|57.5|57.5"}));

  EXPECT_EQ(clearActuals(conn, k), ActualsRefusal::kNone);
  EXPECT_EQ(others(), before) << "only this run's rows are removed";
}

TEST_F(ActualsRunTest, AnEndBeforeTheStartShowsOnlyInTheTexts) {
  const ActualsFill run =
      fillActuals(conn, {.coyCode = 1, .start = testing::kActualsStart, .end = QDate(2025, 1, 31)});
  ASSERT_EQ(run.refusal, ActualsRefusal::kNone);
  const auto header = testsupport::findRow("CBHdrAct", "KEYCODE", run.keyCode);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->at("FROMTO").toString(), u"From  10/10/2025 to 31/01/2025");
  EXPECT_EQ(header->at("COLHDR12").toString(), u"September");
  EXPECT_EQ(testsupport::rows("XtabAct1", {"ACCTCODE", "TOTAL"}).mid(1),
            QStringList({"200|1035", "410|172.5", "620|57.5"}));
}

TEST_F(ActualsRunTest, AnUncategorisedAccountIsListedByItsTypeWhateverItsTaxBox) {
  testsupport::updateRows("CBAccDet", "ACCTCODE", "700", {{"TYPECODE", "EXP"}, {"INCLPL", 0}});
  const ActualsFill run = fill();
  ASSERT_EQ(run.refusal, ActualsRefusal::kNone);
  EXPECT_EQ(testsupport::rows("XtabAct1", {"ACCTCODE", "RPTCAT", "ACT2", "TOTAL"}).mid(1),
            QStringList({"200|I|0|1035", "410|E|0|172.5", "700|E|100|100", "620|O|0|57.5"}));
}

TEST_F(ActualsRunTest, ExcludingGstStoresTheSumsNet) {
  const ActualsFill run = fill(true);
  ASSERT_EQ(run.refusal, ActualsRefusal::kNone);
  EXPECT_EQ(testsupport::rows("XtabAct1", {"ACCTCODE", "ACT1", "ACT3", "TOTAL"}).mid(1),
            QStringList({"200|600|300|900", "410|150|0|150", "620|0|50|50"}));
}

TEST_F(ActualsRunTest, AWorkTableHeldByAnotherUserStopsTheRunAndItsCleanUp) {
  const ActualsFill kept = fill();
  ASSERT_EQ(kept.refusal, ActualsRefusal::kNone);
  const QStringList before = others();
  {
    data::Connection other;
    other.connect();
    data::Table held(other, QStringLiteral("XtabAct1"));
    held.setExclusive(true);
    held.open();
    EXPECT_EQ(fill().refusal, ActualsRefusal::kInUse);
    EXPECT_EQ(clearActuals(conn, kept.keyCode), ActualsRefusal::kInUse);
    held.close();
  }
  EXPECT_EQ(others(), before) << "nothing written, nothing removed";
  EXPECT_EQ(fill().refusal, ActualsRefusal::kNone) << "once released the run works";
  EXPECT_EQ(clearActuals(conn, kept.keyCode), ActualsRefusal::kNone);
}

TEST_F(ActualsRunTest, AMissingWorkTableIsNamedAndNothingIsWritten) {
  conn.disconnect();
  for (const auto& f : std::filesystem::directory_iterator(df.path()))
    if (QString::fromStdString(f.path().stem().string())
            .compare(u"XtabAct1", Qt::CaseInsensitive) == 0)
      std::filesystem::remove(f.path());
  conn.connect();
  const QStringList headers = testsupport::rows("CBHdrAct", {"KEYCODE"});
  try {
    (void)fill();
    FAIL() << "no error";
  } catch (const data::Error& e) {
    EXPECT_EQ(e.object(), u"XtabAct1");
  }
  EXPECT_EQ(testsupport::rows("CBHdrAct", {"KEYCODE"}), headers);
}

}  // namespace
}  // namespace reports
