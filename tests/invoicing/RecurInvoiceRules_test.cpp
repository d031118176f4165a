#include "invoicing/RecurInvoiceRules.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "recurring_invoice_fixture.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace invoicing {
namespace {

using testing::kRecCoy;
using testing::kRecRunDay;
using testsupport::findRow;
using testsupport::rowCount;
using testsupport::rows;
using testsupport::updateRows;

TEST(RecurInvoiceDates, NextRunAndDueDatesKeepToTheMonthsTheyReach) {
  struct Case {
    const char* name;
    QDate from;
    int weekly, runDay, runMonths;
    QDate next;
  };
  const Case cases[] = {
      {"two months on the 3rd", {2026, 10, 14}, 0, 3, 2, {2026, 12, 3}},
      {"into next year", {2026, 12, 10}, 0, 15, 1, {2027, 1, 15}},
      {"a year on", {2026, 3, 9}, 0, 9, 12, {2027, 3, 9}},
      {"the 31st into June", {2026, 5, 31}, 0, 31, 1, {2026, 6, 30}},
      {"the 30th into February", {2027, 1, 30}, 0, 30, 1, {2027, 2, 28}},
      {"weekly", {2026, 5, 6}, 1, 0, 0, {2026, 5, 13}},
      {"every two weeks", {2026, 5, 6}, 2, 0, 0, {2026, 5, 20}},
      {"every three weeks", {2026, 5, 6}, 3, 0, 0, {2026, 5, 27}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cashbook::nextRunDate(c.from, c.weekly, c.runDay, c.runMonths), c.next);
  }
  EXPECT_FALSE(cashbook::nextRunDate({2026, 5, 6}, 0, 0, 1));
  EXPECT_FALSE(cashbook::nextRunDate({2026, 5, 6}, 0, 15, 0));

  EXPECT_EQ(recurDueDate({2026, 6, 12}), QDate(2026, 7, 12));
  EXPECT_EQ(recurDueDate({2027, 1, 31}), QDate(2027, 2, 28));
  EXPECT_EQ(recurDueDate({2026, 12, 21}), QDate(2027, 1, 21));
  EXPECT_FALSE(recurDueDate({}));
}

class RecurInvoiceRun : public ::testing::Test {
 protected:
  RecurInvoiceRun() : recno(testing::addRecurringInvoiceData(df)) {
    conn.setHideDeleted(true);
    conn.connect();
  }
  RecurRunResult run(QDate today = kRecRunDay) {
    return runRecurringInvoice(conn, kRecCoy, recno, today);
  }
  static QVariant schedule(const char* field) {
    return findRow("CBInvRecTr", "COYNO", kRecCoy)->at(QString::fromLatin1(field));
  }
  // Everything a run writes but the number.
  static QStringList made() {
    return rows("CBInvoice", {"INVOICENO"}) + rows("InvDetail", {"INVNUM", "INVLINENUM"}) +
           rows("Debtors", {"INVOICENO"}) + rows("Materials", {"NOITEMS"}) +
           rows("CBInvRecTr", {"LASTINVNO", "NEXTRUN", "RUNDATE", "TRANSNO", "TRACTIVE"});
  }

  testsupport::DataFolder df;
  uint32_t recno;
  data::Connection conn;
};

TEST_F(RecurInvoiceRun, ARunMakesTheNextInvoiceAndItsLastFixedRunSwitchesTheScheduleOff) {
  const QStringList ledger = rows("Cliledg", {"YTDBILLED", "CURRDUE"});
  const RecurRunResult r = run();
  ASSERT_EQ(r.failed, RecurRunStep::kNone);
  EXPECT_EQ(r.invoiceNo, "78");
  EXPECT_EQ(findRow("CBCntrl", "COYCODE", kRecCoy)->at("LASTINV"), 78);

  const auto header = findRow("CBInvoice", "INVOICENO", "78");
  ASSERT_TRUE(header);
  const std::pair<const char*, QVariant> expectHeader[] = {{"CLICODE", "TOTARA"},
                                                           {"INVCLICOY", "78-TOTARA-2"},
                                                           {"CLIENTCOY", "TOTARA-2"},
                                                           {"CLIJOBNO", "PO-9"},
                                                           {"CLIJOBCOY", ""},
                                                           {"HASDETAILS", 1},
                                                           {"COYCODE", "2"},
                                                           {"DESC", "Monthly hire"},
                                                           {"INVDATE", kRecRunDay},
                                                           {"ZERORATED", 0},
                                                           {"INVAMOUNT", 345.0},
                                                           {"INVGST", 45.0},
                                                           {"DUEDATE", QDate(2026, 6, 15)},
                                                           {"GSTCALC", 0},
                                                           {"STATUS", ""},
                                                           {"LINKCODE", ""}};
  for (const auto& [field, value] : expectHeader) EXPECT_EQ(header->at(field), value) << field;

  QStringList lines;
  for (const QString& l :
       rows("InvDetail", {"INVNUM", "INVLINENUM", "INVCLICOY", "CLICODE", "COYCODE", "LINEDESC",
                          "LINEUNITS", "LINEAMT", "STOCKNO"}))
    if (l.startsWith(u"78|")) lines << l;
  EXPECT_EQ(lines, QStringList({"78|1|78-TOTARA-2|TOTARA|2|Digger hire|1|200|",
                                "78|2|78-TOTARA-2|TOTARA|2|Post rammer|5|50|PX10",
                                "78|3|78-TOTARA-2|TOTARA|2|Fuel|2|50|NOSUCH"}));
  // Five sold of three in stock: the count goes below zero; the code with no item counts nothing.
  EXPECT_EQ(rows("Materials", {"MATCODE", "NOITEMS"}), QStringList{"PX10|-2"});

  const auto debtor = findRow("Debtors", "INVOICENO", 78);
  ASSERT_TRUE(debtor);
  const std::pair<const char*, QVariant> expectDebtor[] = {{"CLICODE", "TOTARA"},
                                                           {"INVCLILNK", "78-TOTARA-2"},
                                                           {"CLIENTCOY", "TOTARA-2"},
                                                           {"COYCODE", "2"},
                                                           {"ENTRYDATE", kRecRunDay},
                                                           {"DUEDATE", QDate(2026, 6, 15)},
                                                           {"AMOUNT", 345.0},
                                                           {"GSTAMOUNT", 45.0},
                                                           {"MINUSGST", 300.0},
                                                           {"AMTPAID", 0.0},
                                                           {"HASNOTES", 0}};
  for (const auto& [field, value] : expectDebtor) EXPECT_EQ(debtor->at(field), value) << field;

  EXPECT_EQ(rows("CBInvRecTr", {"LASTINVNO", "TRANSNO", "TRACTIVE", "NEXTRUN", "RUNDATE"}),
            QStringList{"78|2|0|2026-05-20|2026-06-15"});
  EXPECT_EQ(rows("Cliledg", {"YTDBILLED", "CURRDUE"}), ledger);
  EXPECT_EQ(rowCount("cliJobs"), 0);

  // Switched off: nothing more is made.
  EXPECT_EQ(run({2026, 5, 20}).failed, RecurRunStep::kNotDue);
  EXPECT_EQ(rowCount("Debtors"), 1);
}

// The second run copies the lines of the invoice the first one made; an overdue schedule moves
// one period from its own date and stays due.
TEST_F(RecurInvoiceRun, AnOverdueScheduleMovesOnePeriodPerRunCopyingTheLatestInvoice) {
  updateRows("CBInvRecTr", "COYNO", kRecCoy,
             {{"TYPE", "CONT"}, {"WEEKLY", 1}, {"NEXTRUN", QDate(2026, 4, 20)}});
  ASSERT_EQ(run().failed, RecurRunStep::kNone);
  EXPECT_EQ(schedule("NEXTRUN"), QDate(2026, 4, 27));
  updateRows("InvDetail", "INVNUM", "78", {{"LINEDESC", "Changed on 78"}});
  const RecurRunResult second = run();
  ASSERT_EQ(second.failed, RecurRunStep::kNone);
  EXPECT_EQ(second.templateNo, "78");
  EXPECT_EQ(findRow("InvDetail", "INVNUM", "79")->at("LINEDESC"), "Changed on 78");
  EXPECT_EQ(findRow("CBInvoice", "INVOICENO", "79")->at("INVAMOUNT"), 345.0);
  EXPECT_EQ(rows("CBInvRecTr", {"LASTINVNO", "TRANSNO", "TRACTIVE", "NEXTRUN", "RUNDATE"}),
            QStringList{"79|3|1|2026-05-04|2026-07-15"});
  EXPECT_EQ(rows("Materials", {"NOITEMS"}), QStringList{"-7"});
}

TEST_F(RecurInvoiceRun, AStopDateScheduleRunsWhileItsNextDateIsOnOrBeforeIt) {
  updateRows("CBInvRecTr", "COYNO", kRecCoy,
             {{"TYPE", "SDATE"},
              {"FINDATE", QDate(2026, 6, 30)},
              {"WEEKLY", 0},
              {"RUNDAY", 15},
              {"RUNMTH", 1},
              {"NEXTRUN", QDate(2026, 5, 15)}});
  ASSERT_EQ(run({2026, 5, 15}).failed, RecurRunStep::kNone);
  EXPECT_EQ(rows("CBInvRecTr", {"TRANSNO", "TRACTIVE", "NEXTRUN"}), QStringList{"2|1|2026-06-15"});
  ASSERT_EQ(run({2026, 6, 15}).failed, RecurRunStep::kNone);
  EXPECT_EQ(rows("CBInvRecTr", {"TRANSNO", "TRACTIVE", "NEXTRUN"}), QStringList{"0|0|2026-07-15"});
}

TEST_F(RecurInvoiceRun, AScheduleOfNoKindKeepsItsCountAndRuns) {
  updateRows("CBInvRecTr", "COYNO", kRecCoy, {{"TYPE", ""}, {"TRANSNO", 4}});
  ASSERT_EQ(run().failed, RecurRunStep::kNone);
  EXPECT_EQ(rows("CBInvRecTr", {"TRANSNO", "TRACTIVE"}), QStringList{"4|1"});
}

TEST_F(RecurInvoiceRun, ACompanyNotRegisteredStoresNoAmountLessGst) {
  updateRows("CBCntrl", "COYCODE", kRecCoy, {{"GSTENABLED", 0}});
  ASSERT_EQ(run().failed, RecurRunStep::kNone);
  EXPECT_EQ(findRow("Debtors", "INVOICENO", 78)->at("MINUSGST"), 0.0);
}

// A schedule that gives no dates is refused before the number is taken.
TEST_F(RecurInvoiceRun, AScheduleWithoutFrequencyOrDueBaseCostsNoNumber) {
  const QStringList before = made();
  const testsupport::FieldValues broken[] = {
      {{"WEEKLY", 0}, {"RUNDAY", 0}, {"RUNMTH", 1}},
      {{"WEEKLY", 0}, {"RUNDAY", 15}, {"RUNMTH", 0}},
      {{"WEEKLY", 2}, {"RUNDATE", QDate()}},
  };
  for (const auto& fields : broken) {
    updateRows("CBInvRecTr", "COYNO", kRecCoy, fields);
    EXPECT_EQ(run().failed, RecurRunStep::kNoSchedule);
    updateRows("CBInvRecTr", "COYNO", kRecCoy, {{"RUNDATE", QDate(2026, 5, 15)}});
  }
  EXPECT_EQ(findRow("CBCntrl", "COYCODE", kRecCoy)->at("LASTINV"), 77);
  EXPECT_EQ(made(), before);
}

TEST_F(RecurInvoiceRun, AFailedRunKeepsOnlyItsNumber) {
  const QStringList before = made();
  updateRows("CBInvRecTr", "COYNO", kRecCoy, {{"LASTINVNO", "59"}});
  const QStringList noTemplate = made();
  const RecurRunResult r = run();
  EXPECT_EQ(r.failed, RecurRunStep::kNoLines);
  EXPECT_EQ(r.templateNo, "59");
  EXPECT_EQ(made(), noTemplate);
  EXPECT_EQ(findRow("CBCntrl", "COYCODE", kRecCoy)->at("LASTINV"), 78);

  // The schedule row held by another user: the invoice it would have moved past is not made.
  updateRows("CBInvRecTr", "COYNO", kRecCoy, {{"LASTINVNO", "60"}});
  data::Connection other;
  other.connect();
  data::Table held(other, QStringLiteral("CBInvRecTr"));
  held.open();
  held.edit();
  EXPECT_EQ(run().failed, RecurRunStep::kSchedule);
  held.cancel();
  EXPECT_EQ(made(), before);
  EXPECT_EQ(findRow("CBCntrl", "COYCODE", kRecCoy)->at("LASTINV"), 79);
}

}  // namespace
}  // namespace invoicing
