/*
 * Checks the making of invoices from a recurring schedule, from the date arithmetic to the rows a
 * run leaves in the books. A run takes the next invoice number, copies the lines of the invoice
 * named in the schedule's LASTINVNO, posts the debtor row, ledger and stock, and moves the
 * schedule on, so the invoice just made is the template for the next run. Several tests then edit
 * or delete such an invoice through the billing rules, to show that both sides post alike.
 * Schedules that cannot run are refused, and whether a number is used up depends on how far the
 * run got.
 */
#include "invoicing/RecurInvoiceRules.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "invoicing/InvoiceDeletion.h"
#include "invoicing/InvoiceLineRules.h"
#include "invoicing/InvoiceRules.h"
#include "recurring_invoice_fixture.h"
#include "support/books_check.h"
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
    // A schedule is either weekly, with the number of weeks in weekly, or monthly, with a run day
    // and a number of months while weekly is zero.
    const char* name;
    QDate from;
    int weekly, runDay, runMonths;
    QDate next;
  };
  // A run day past the end of the month reached is cut to its last day: the 31st becomes 30 June
  // and the 30th becomes 28 February. Weekly steps are seven days times the count, so two weeks
  // from 6 May is 20 May.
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
  // A monthly schedule needs both a run day and a number of months; with either at zero there is
  // no next date.
  EXPECT_FALSE(cashbook::nextRunDate({2026, 5, 6}, 0, 0, 1));
  EXPECT_FALSE(cashbook::nextRunDate({2026, 5, 6}, 0, 15, 0));

  // Due one month after the base date, with the same cut at the month's end: 31 January gives 28
  // February. An empty base gives no date.
  EXPECT_EQ(recurDueDate({2026, 6, 12}), QDate(2026, 7, 12));
  EXPECT_EQ(recurDueDate({2027, 1, 31}), QDate(2027, 2, 28));
  EXPECT_EQ(recurDueDate({2026, 12, 21}), QDate(2027, 1, 21));
  EXPECT_FALSE(recurDueDate({}));
}

// Seeds a company whose last number is 77, with a schedule that copies invoice 60, and runs that
// schedule. Tests reshape the schedule row with updateRows before they call run().
class RecurInvoiceRun : public ::testing::Test {
 protected:
  // recno is the seeded schedule's record and is filled from df, so df has to be declared ahead of
  // it.
  RecurInvoiceRun() : recno(testing::addRecurringInvoiceData(df)) {
    conn.setHideDeleted(true);
    conn.connect();
  }
  // Reads the schedule afresh from its record on every call, so repeated calls act as successive
  // runs.
  RecurRunResult run(QDate today = kRecRunDay) {
    return runRecurringInvoice(conn, kRecCoy, recno, today);
  }
  static QVariant schedule(const char* field) {
    return findRow("CBInvRecTr", "COYNO", kRecCoy)->at(QString::fromLatin1(field));
  }
  // Everything a run writes but the number.
  static QStringList made() {
    // Compared before and after a run that must fail. The company's number counter is left out
    // because a failed run may use one up.
    return rows("CBInvoice", {"INVOICENO"}) + rows("InvDetail", {"INVNUM", "INVLINENUM"}) +
           rows("Debtors", {"INVOICENO"}) + rows("Materials", {"NOITEMS"}) +
           rows("CBInvRecTr", {"LASTINVNO", "NEXTRUN", "RUNDATE", "TRANSNO", "TRACTIVE"});
  }

  testsupport::DataFolder df;
  uint32_t recno;
  data::Connection conn;
};

TEST_F(RecurInvoiceRun, ARunMakesTheNextInvoiceAndItsLastFixedRunSwitchesTheScheduleOff) {
  const RecurRunResult r = run();
  ASSERT_EQ(r.failed, RecurRunStep::kNone);
  EXPECT_EQ(r.invoiceNo, "78");
  EXPECT_EQ(findRow("CBCntrl", "COYCODE", kRecCoy)->at("LASTINV"), 78);

  const auto header = findRow("CBInvoice", "INVOICENO", "78");
  ASSERT_TRUE(header);
  // CLIJOBCOY is empty since PO-9 names no job. STATUS and LINKCODE are empty too, where a header
  // added through addInvoiceHeader gets U and 0-0.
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

  // The template's own lines are in the same table, so those of the new invoice are picked out by
  // number.
  QStringList lines;
  for (const QString& l :
       rows("InvDetail", {"INVNUM", "INVLINENUM", "INVCLICOY", "CLICODE", "COYCODE", "LINEDESC",
                          "LINEUNITS", "LINEAMT", "STOCKNO"}))
    if (l.startsWith(u"78|")) lines << l;
  // The line amounts add up to 300.00 without GST; with 45.00 GST that is the header's 345.00.
  EXPECT_EQ(lines, QStringList({"78|1|78-TOTARA-2|TOTARA|2|Digger hire|1|200|",
                                "78|2|78-TOTARA-2|TOTARA|2|Post rammer|5|50|PX10",
                                "78|3|78-TOTARA-2|TOTARA|2|Fuel|2|50|NOSUCH"}));
  // Five sold of three in stock: the count goes below zero; the code with no item counts nothing.
  EXPECT_EQ(rows("Materials", {"MATCODE", "NOITEMS"}), QStringList{"PX10|-2"});

  // Debtors is searched with a number here, while CBInvoice takes the invoice number as text.
  const auto debtor = findRow("Debtors", "INVOICENO", 78);
  ASSERT_TRUE(debtor);
  // MINUSGST is 345 less 45. The entry and due dates are those of the header.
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

  // TRANSNO counts the run and TRACTIVE drops to 0 as the fixed number of runs is used up.
  // RUNDATE, the base for due dates, moves on a month to the due date just given.
  EXPECT_EQ(rows("CBInvRecTr", {"LASTINVNO", "TRANSNO", "TRACTIVE", "NEXTRUN", "RUNDATE"}),
            QStringList{"78|2|0|2026-05-20|2026-06-15"});
  // Posted as a saved invoice is: the client's billed total takes it; the order field is a
  // purchase order, not a job.
  EXPECT_EQ(rows("Cliledg", {"YTDBILLED", "CURRDUE", "CHARDATE"}),
            QStringList{"805|345|2026-06-15"});
  EXPECT_EQ(rows("cliJobs", {"TOTALBILL", "YTDBILLED"}), QStringList{"115|115"});

  // Switched off: nothing more is made.
  EXPECT_EQ(run({2026, 5, 20}).failed, RecurRunStep::kNotDue);
  EXPECT_EQ(rowCount("Debtors"), 3);
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

// The second run copies the lines of the invoice the first one made; an overdue schedule moves
// one period from its own date and stays due.
TEST_F(RecurInvoiceRun, AnOverdueScheduleMovesOnePeriodPerRunCopyingTheLatestInvoice) {
  // CONT is a schedule without an end, and weekly from 20 April leaves it overdue on the run day
  // for more than one run.
  updateRows("CBInvRecTr", "COYNO", kRecCoy,
             {{"TYPE", "CONT"}, {"WEEKLY", 1}, {"NEXTRUN", QDate(2026, 4, 20)}});
  ASSERT_EQ(run().failed, RecurRunStep::kNone);
  EXPECT_EQ(schedule("NEXTRUN"), QDate(2026, 4, 27));
  // Marks a line on 78, so the text on 79 tells whether it was copied from 78 or from the first
  // template.
  updateRows("InvDetail", "INVNUM", "78", {{"LINEDESC", "Changed on 78"}});
  const RecurRunResult second = run();
  ASSERT_EQ(second.failed, RecurRunStep::kNone);
  EXPECT_EQ(second.templateNo, "78");
  EXPECT_EQ(findRow("InvDetail", "INVNUM", "79")->at("LINEDESC"), "Changed on 78");
  EXPECT_EQ(findRow("CBInvoice", "INVOICENO", "79")->at("INVAMOUNT"), 345.0);
  // Two runs move NEXTRUN by a week each, from 20 April to 4 May, while RUNDATE moves by a month
  // each, from 15 May to 15 July.
  EXPECT_EQ(rows("CBInvRecTr", {"LASTINVNO", "TRANSNO", "TRACTIVE", "NEXTRUN", "RUNDATE"}),
            QStringList{"79|3|1|2026-05-04|2026-07-15"});
  // Three in stock less five for each of two runs is -7.
  EXPECT_EQ(rows("Materials", {"NOITEMS"}), QStringList{"-7"});
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

// The run wrote its debtor row itself and never raised the client's billed total: deleting its
// invoice in the billing window took off an amount that was never added, and the line it took
// from a package was given back to the package's parts that had never been taken.
TEST_F(RecurInvoiceRun, DeletingARunsInvoiceGivesBackExactlyWhatTheRunPosted) {
  // KIT1 is a package with stock of its own, four here, besides the parts listed for it in
  // StkItems.
  df.addRow("Materials", {{"COYCODE", kRecCoy},
                          {"MATCODE", "KIT1"},
                          {"MATCODECOY", "KIT1-2"},
                          {"SUBGROUP", "PACKAGE"},
                          {"NOITEMS", 4.0}});
  // One KIT1 contains two PX10, so selling a kit has to move both items.
  df.addRow("StkItems", {{"COYCODE", kRecCoy},
                         {"STKCODE", "KIT1"},
                         {"ITEMCOY", "PACKAGE"},
                         {"ITEMCODE", "PX10"},
                         {"ITEMSTKD", 2.0}});
  // A job invoice of 230.00 made in the billing window: labour and one KIT1.
  ASSERT_EQ(takeInvoiceNumber(conn, kRecCoy), 78);
  HeaderValues h;
  h.orderNo = QStringLiteral("J7");
  h.jobInvoice = true;
  h.jobCosting = true;
  h.billingDate = h.today = kRecRunDay;
  h.dueDate = QDate(2026, 6, 20);
  h.desc = QStringLiteral("Fence repairs");
  ASSERT_EQ(addInvoiceHeader(conn, kRecCoy, "TOTARA", "78", h).refusal, HeaderRefusal::kNone);
  LineValues line;
  line.coyCode = kRecCoy;
  line.cliCode = QStringLiteral("TOTARA");
  line.invoiceNo = QStringLiteral("78");
  line.jobNo = QStringLiteral("J7");
  line.today = kRecRunDay;
  line.desc = QStringLiteral("Labour");
  line.quantity = 1;
  line.unitPrice = line.charge = 100.0;
  line.gst = 15.0;
  ASSERT_EQ(saveInvoiceLine(conn, line).refusal, LineRefusal::kNone);
  // The same values are saved again as a second line, so the quantity, job and 15.00 GST carry
  // over: two lines of 115.00 make the total of 230.00.
  line.desc = QStringLiteral("Gate kit");
  line.stockNo = QStringLiteral("KIT1");
  line.stockLine = true;
  line.unitPrice = line.charge = 100.0;
  ASSERT_EQ(saveInvoiceLine(conn, line).total, 230.0);

  const auto t = findRecurTemplate(conn, kRecCoy, "TOTARA", "78");
  ASSERT_TRUE(t);
  RecurInvoiceValues v;
  v.coyCode = kRecCoy;
  v.invoiceNo = QStringLiteral("78");
  v.orderNo = QStringLiteral("J7");  // a purchase order that reads like the job's number
  v.descr = t->desc;
  v.amount = t->amount;
  v.gst = t->gst;
  v.nextRun = kRecRunDay;
  v.dueBase = QDate(2026, 5, 15);
  // Writes over the seeded schedule record, so run() now copies invoice 78 instead of 60.
  ASSERT_EQ(storeRecurInvoice(conn, v, recno).refusal, RecurInvoiceRefusal::kNone);

  // Takes the client's billed total, the job's totals and the stock with its sold counts in one
  // list, so that a deletion can be compared with the state before the run.
  auto books = [] {
    return rows("Cliledg", {"YTDBILLED"}) + rows("cliJobs", {"TOTALBILL", "YTDBILLED"}) +
           rows("Materials", {"MATCODE", "NOITEMS", "ITEMSOLD"});
  };
  const QStringList before = books();
  // The job invoice took the ledger from 460 to 690 and the job from 115 to 345. One kit sold
  // leaves KIT1 at 3, and its two parts bring PX10 from 3 to 1.
  EXPECT_EQ(before, QStringList({"690", "345|345", "PX10|1|2", "KIT1|3|1"}));
  ASSERT_EQ(run().failed, RecurRunStep::kNone);
  // The run adds 230 to the ledger and sells another kit with its two parts. The job's totals stay
  // at 345, because the run's order number is a purchase order even though it reads J7.
  EXPECT_EQ(books(), QStringList({"920", "345|345", "PX10|-1|4", "KIT1|2|2"}));
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");

  ASSERT_EQ(deleteInvoice(conn, kRecCoy, "TOTARA", "79").refusal, DeleteRefusal::kNone);
  // Everything has to return to the earlier figures, the kit and its parts included; giving back
  // more or less than the run posted would show here.
  EXPECT_EQ(books(), before);
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

// The run's invoices are posted, so a later edit in the billing window moves the client's billed
// total by its change and the total stays the sum of the invoices as they stand.
TEST_F(RecurInvoiceRun, EditingARunsInvoiceKeepsTheBilledTotalTheSumOfTheInvoices) {
  updateRows("CBInvRecTr", "COYNO", kRecCoy,
             {{"TYPE", "CONT"}, {"WEEKLY", 1}, {"NEXTRUN", QDate(2026, 4, 20)}});
  // Weekly from 20 April, the schedule is still due after each of the first two runs, so one day
  // yields invoices 78, 79 and 80.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(run().failed, RecurRunStep::kNone);
  LineValues extra;
  extra.coyCode = kRecCoy;
  extra.cliCode = QStringLiteral("TOTARA");
  extra.invoiceNo = QStringLiteral("79");
  extra.today = kRecRunDay;
  extra.desc = QStringLiteral("Delivery");
  extra.quantity = 1;
  extra.unitPrice = extra.charge = 50.0;
  extra.gst = 7.5;
  // The extra line adds 50.00 and 7.50 GST to the run's 345.00.
  ASSERT_EQ(saveInvoiceLine(conn, extra).total, 402.5);

  double billed = 0;
  for (const QString& amount : rows("Debtors", {"AMOUNT"})) billed += amount.toDouble();
  // The two seeded invoices of 345 and 115, then 78, the edited 79 and 80, which comes to 1552.50.
  EXPECT_DOUBLE_EQ(billed, 345 + 115 + 345 + 402.5 + 345);
  EXPECT_EQ(rows("Cliledg", {"YTDBILLED"}), QStringList{QString::number(billed)});
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

// A late run dated its invoice on the day of the run: the August invoice was dated 18/12/2026
// and due 20/09/2025. Each run's invoice is dated on its scheduled date and falls due from it.
TEST_F(RecurInvoiceRun, ALateRunDatesEachInvoiceOnItsScheduledDate) {
  updateRows("CBInvRecTr", "COYNO", kRecCoy,
             {{"TYPE", "CONT"},
              {"WEEKLY", 0},
              {"RUNDAY", 20},
              {"RUNMTH", 1},
              {"NEXTRUN", QDate(2025, 8, 20)},
              {"RUNDATE", QDate(2025, 8, 20)}});
  // Well over a year after the scheduled date, so a date taken from the day of the run would stand
  // out.
  const QDate late{2026, 12, 18};
  // Both runs happen on the same late day, yet the first is dated 20 August and the second 20
  // September, each due a month after its own date.
  for (const char* made : {"78|2025-08-20|2025-09-20", "79|2025-09-20|2025-10-20"}) {
    SCOPED_TRACE(made);
    const RecurRunResult r = run(late);
    ASSERT_EQ(r.failed, RecurRunStep::kNone);
    // Relies on new invoices being added at the end of the table.
    EXPECT_EQ(rows("CBInvoice", {"INVOICENO", "INVDATE", "DUEDATE"}).last(), made);
    const auto debtor = findRow("Debtors", "INVOICENO", r.invoiceNo.toInt());
    EXPECT_EQ(debtor->at("DUEDATE"), findRow("CBInvoice", "INVOICENO", r.invoiceNo)->at("DUEDATE"));
    EXPECT_EQ(debtor->at("ENTRYDATE"), late);  // the day it was entered
  }
  // After two runs the schedule has moved two months, from 20 August to 20 October, and remains
  // far behind the day of the run.
  EXPECT_EQ(rows("CBInvRecTr", {"NEXTRUN", "RUNDATE"}), QStringList{"2025-10-20|2025-10-20"});
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

// The run did not copy a line's kind, so a plant line whose plant code is also an item's code
// took that item's stock, and the billing window's deletion then gave it back as a stock line.
TEST_F(RecurInvoiceRun, ALabourOrPlantLineKeepsItsKindAndTakesNoStock) {
  // The fuel line now carries the stock item's code but is a plant line through DETTYPE P, so the
  // code alone no longer tells whether stock moves.
  updateRows("InvDetail", "STOCKNO", "NOSUCH", {{"STOCKNO", "PX10"}, {"DETTYPE", "P"}});
  // A labour line of kind E with the same code again, giving three lines that name PX10 and just
  // one that is a stock line.
  df.addRow("InvDetail", {{"INVLINENUM", 4},
                          {"INVNUM", "60"},
                          {"CLICODE", "TOTARA"},
                          {"INVCLICOY", "60-TOTARA-2"},
                          {"COYCODE", kRecCoy},
                          {"LINEDESC", "Tui's hours"},
                          {"LINEUNITS", 0.0},
                          {"UNITCHAR", 60.0},
                          {"DETTYPE", "E"},
                          {"STOCKNO", "PX10"}});
  ASSERT_EQ(run().failed, RecurRunStep::kNone);
  QStringList kinds;
  for (const QString& l : rows("InvDetail", {"INVNUM", "LINEDESC", "STOCKNO", "DETTYPE"}))
    if (l.startsWith(u"78|")) kinds << l;
  // DETTYPE is copied along with the code; the true stock line is the one with a code and an empty
  // kind.
  EXPECT_EQ(kinds, QStringList({"78|Digger hire||", "78|Post rammer|PX10|", "78|Fuel|PX10|P",
                                "78|Tui's hours|PX10|E"}));
  // Only the five of the stock line leave the three in stock.
  EXPECT_EQ(rows("Materials", {"NOITEMS", "ITEMSOLD"}), QStringList{"-2|5"});
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
  ASSERT_EQ(deleteInvoice(conn, kRecCoy, "TOTARA", "78").refusal, DeleteRefusal::kNone);
  // Deletion gives back the five of the stock line and nothing for the plant and labour lines, so
  // stock is at three again.
  EXPECT_EQ(rows("Materials", {"NOITEMS", "ITEMSOLD"}), QStringList{"3|0"});
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

TEST_F(RecurInvoiceRun, AStopDateScheduleRunsWhileItsNextDateIsOnOrBeforeIt) {
  updateRows("CBInvRecTr", "COYNO", kRecCoy,
             {{"TYPE", "SDATE"},
              {"FINDATE", QDate(2026, 6, 30)},
              {"WEEKLY", 0},
              {"RUNDAY", 15},
              {"RUNMTH", 1},
              {"NEXTRUN", QDate(2026, 5, 15)}});
  // The next date becomes 15 June, which is not after the stop date of 30 June, so the schedule
  // stays active.
  ASSERT_EQ(run({2026, 5, 15}).failed, RecurRunStep::kNone);
  EXPECT_EQ(rows("CBInvRecTr", {"TRANSNO", "TRACTIVE", "NEXTRUN"}), QStringList{"2|1|2026-06-15"});
  ASSERT_EQ(run({2026, 6, 15}).failed, RecurRunStep::kNone);
  // The next date would be 15 July, past the stop date, so this run is the last: the schedule is
  // switched off and its count set to 0.
  EXPECT_EQ(rows("CBInvRecTr", {"TRANSNO", "TRACTIVE", "NEXTRUN"}), QStringList{"0|0|2026-07-15"});
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

TEST_F(RecurInvoiceRun, AScheduleOfNoKindKeepsItsCountAndRuns) {
  // With an empty TYPE there is no rule for ending, so the count of 4 is neither raised nor
  // cleared and the schedule stays active.
  updateRows("CBInvRecTr", "COYNO", kRecCoy, {{"TYPE", ""}, {"TRANSNO", 4}});
  ASSERT_EQ(run().failed, RecurRunStep::kNone);
  EXPECT_EQ(rows("CBInvRecTr", {"TRANSNO", "TRACTIVE"}), QStringList{"4|1"});
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

TEST_F(RecurInvoiceRun, ACompanyNotRegisteredStoresNoAmountLessGst) {
  updateRows("CBCntrl", "COYCODE", kRecCoy, {{"GSTENABLED", 0}});
  ASSERT_EQ(run().failed, RecurRunStep::kNone);
  // With GST switched off MINUSGST is stored as 0, not as the amount less GST that a registered
  // company gets.
  EXPECT_EQ(findRow("Debtors", "INVOICENO", 78)->at("MINUSGST"), 0.0);
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

// A schedule that gives no dates is refused before the number is taken.
TEST_F(RecurInvoiceRun, AScheduleWithoutFrequencyOrDueBaseCostsNoNumber) {
  const QStringList before = made();
  // The first two lack a run day or a number of months. The third has a valid frequency of two
  // weeks, so just the empty due base can stop it.
  const testsupport::FieldValues broken[] = {
      {{"WEEKLY", 0}, {"RUNDAY", 0}, {"RUNMTH", 1}},
      {{"WEEKLY", 0}, {"RUNDAY", 15}, {"RUNMTH", 0}},
      {{"WEEKLY", 2}, {"RUNDATE", QDate()}},
  };
  for (const auto& fields : broken) {
    updateRows("CBInvRecTr", "COYNO", kRecCoy, fields);
    EXPECT_EQ(run().failed, RecurRunStep::kNoSchedule);
    // Puts the due base back after each case, so that the comparison with the earlier rows holds
    // once the loop ends.
    updateRows("CBInvRecTr", "COYNO", kRecCoy, {{"RUNDATE", QDate(2026, 5, 15)}});
  }
  // Still the seeded 77: the schedule is checked before the counter is raised.
  EXPECT_EQ(findRow("CBCntrl", "COYCODE", kRecCoy)->at("LASTINV"), 77);
  EXPECT_EQ(made(), before);
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

TEST_F(RecurInvoiceRun, AFailedRunKeepsOnlyItsNumber) {
  const QStringList before = made();
  // Invoice 59 has no lines to copy, which is discovered after the number has been taken.
  updateRows("CBInvRecTr", "COYNO", kRecCoy, {{"LASTINVNO", "59"}});
  // Taken again because LASTINVNO is part of the snapshot and was just changed.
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
  // Holding the schedule row in edit blocks the step that moves the schedule on, so the whole
  // invoice has to be undone with it.
  held.edit();
  EXPECT_EQ(run().failed, RecurRunStep::kSchedule);
  held.cancel();
  EXPECT_EQ(made(), before);
  // Each of the two failed runs used up a number, 78 and then 79, and both remain gaps.
  EXPECT_EQ(findRow("CBCntrl", "COYCODE", kRecCoy)->at("LASTINV"), 79);
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

}  // namespace
}  // namespace invoicing
