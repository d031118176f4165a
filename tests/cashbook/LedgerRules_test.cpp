#include "cashbook/LedgerRules.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace cashbook {
namespace {

using testsupport::rows;

class LedgerRules : public ::testing::Test {
 protected:
  LedgerRules() { conn.connect(); }
  static LedgerAccountValues values(const char* code, const char* type = "INC") {
    LedgerAccountValues v;
    v.code = QString::fromLatin1(code);
    v.description = QStringLiteral("Sales");
    v.typeCode = QString::fromLatin1(type);
    v.gstApplies = true;
    return v;
  }
  static QStringList stored() {
    return rows("CBAccDet", {"COYCODE", "ACCTCODE", "LINKCODE", "FULLCODE", "BRANCH", "COYACCT",
                             "TYPECODE", "GSTAPPLIES", "DOMESTIC", "ALLOCPER", "DOMACCT"});
  }

  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(LedgerRules, AddingStoresTheCompanyLevelKeys) {
  for (LedgerLevel level : {LedgerLevel::kCompanyAtEverySave, LedgerLevel::kKeysWhenAdding}) {
    SCOPED_TRACE(int(level));
    const char* code = level == LedgerLevel::kKeysWhenAdding ? "SALES2" : "SALES";
    EXPECT_EQ(storeLedgerAccount(conn, 1, values(code), true, level), LedgerRefusal::kNone);
  }
  EXPECT_EQ(stored(),
            (QStringList{"1|SALES|0|0-SALES|0|1|INC|1|0|0|", "1|SALES2|0|0-SALES2||0|INC|1|0|0|"}));
}

TEST_F(LedgerRules, CodesAreUniqueInTheCompanyAndComparedExactly) {
  df.addRow("CBAccDet", {{"COYCODE", "1"}, {"ACCTCODE", "MAT"}, {"FULLCODE", "0-MAT"}});
  df.addRow("CBAccDet", {{"COYCODE", "1"}, {"ACCTCODE", "OLD"}, {"FULLCODE", "0-CAR"}});
  df.addRow("CBAccDet", {{"COYCODE", "2"}, {"ACCTCODE", "FUEL"}, {"FULLCODE", "0-FUEL"}});
  struct Case {
    const char* code;
    LedgerRefusal refusal;
  } cases[] = {
      {"MAT", LedgerRefusal::kDuplicate},
      {"CAR", LedgerRefusal::kDuplicate},  // another account holds its full code
      {"  ", LedgerRefusal::kNoCode},
      {"mat", LedgerRefusal::kNone},
      {"MA", LedgerRefusal::kNone},
      {"FUEL", LedgerRefusal::kNone},  // another company's code
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(storeLedgerAccount(conn, 1, values(c.code), true, LedgerLevel::kCompanyAtEverySave),
              c.refusal);
  }
  EXPECT_EQ(rows("CBAccDet", {"COYCODE", "ACCTCODE"}),
            (QStringList{"1|MAT", "1|OLD", "2|FUEL", "1|mat", "1|MA", "1|FUEL"}));
}

TEST_F(LedgerRules, EditingKeepsTheDomesticSplitAndMarksTheLevelAsAsked) {
  df.addRow("CBAccDet", {{"COYCODE", "1"},
                         {"ACCTCODE", "CAR"},
                         {"LINKCODE", "3"},
                         {"FULLCODE", "3-DEP"},
                         {"BRANCH", "3"},
                         {"DOMESTIC", 1},
                         {"ALLOCPER", 40},
                         {"DOMACCT", "PRIV"}});
  EXPECT_EQ(storeLedgerAccount(conn, 1, values("CAR", "EXP"), false, LedgerLevel::kKeysWhenAdding),
            LedgerRefusal::kNone);
  EXPECT_EQ(stored(), QStringList{"1|CAR|3|3-DEP|3|0|EXP|1|1|40|PRIV"});
  EXPECT_EQ(
      storeLedgerAccount(conn, 1, values("CAR", "EXP"), false, LedgerLevel::kCompanyAtEverySave),
      LedgerRefusal::kNone);
  EXPECT_EQ(stored(), QStringList{"1|CAR|0|0-CAR|0|1|EXP|1|1|40|PRIV"});
  EXPECT_EQ(storeLedgerAccount(conn, 2, values("CAR"), false, LedgerLevel::kKeysWhenAdding),
            LedgerRefusal::kNotFound);
}

TEST_F(LedgerRules, AnAccountInUseIsNotDeleted) {
  df.addRow("CBAccDet", {{"COYCODE", "1"}, {"ACCTCODE", "CAR"}, {"FULLCODE", "0-CAR"}});
  df.addRow("CBAccDet", {{"COYCODE", "1"}, {"ACCTCODE", "FUEL"}, {"FULLCODE", "0-FUEL"}});
  df.addRow("Tranjou", {{"COYCODE", "7"}, {"ACCTCODE", "CAR"}});
  EXPECT_EQ(deleteLedgerAccount(conn, 1, QStringLiteral("CAR")), LedgerRefusal::kInUse);
  EXPECT_EQ(deleteLedgerAccount(conn, 1, QStringLiteral("FUEL")), LedgerRefusal::kNone);
  EXPECT_EQ(deleteLedgerAccount(conn, 1, QStringLiteral("FUEL")), LedgerRefusal::kNotFound);
  EXPECT_EQ(rows("CBAccDet", {"ACCTCODE"}), QStringList{"CAR"});
}

}  // namespace
}  // namespace cashbook
