/*
 * Fills a data folder with account lines and checks the amount, GST and business sums read back
 * for one company and period. The quarter tests compare readPeriodFigures with worked figures,
 * while the batch test takes its result as the standard for PeriodLines, which hands out one
 * account at a time. The month tests cover where twelve months end and which month a line falls
 * in. Signs run through much of it: a line can count for or against its account, and a journal
 * debit stored negative raises an expense.
 */
#include "reports/PeriodSums.h"

#include <gtest/gtest.h>

#include <tuple>

#include "actuals_fixture.h"
#include "quarter_fixture.h"
#include "support/data_folder.h"

namespace reports {
namespace {

// The folder is declared before the connection, so the connection is destroyed first, while its
// files are still there.
class PeriodSumsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::addQuarterBooks(df);
    conn.connect();
  }
  // Fixes company 1 and the quarter from 1 July to 30 September 2026, so a test varies just the
  // selection and, if it wants one, the account.
  PeriodFigures read(Selection s, const QString& only = {}) {
    return readPeriodFigures(conn, 1, {QDate(2026, 7, 1), QDate(2026, 9, 30)}, s, only);
  }
  // The pointer leads into the section passed in and lasts only as long as that section does, so
  // the figures must be held in a variable. An account that is not listed gives nullptr.
  static const AccountFigures* find(const SectionFigures& s, const QString& code) {
    for (const AccountFigures& a : s.accounts)
      if (a.code == code) return &a;
    return nullptr;
  }
  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(PeriodSumsTest, EachSelectionSumsTheCompanysOwnLines) {
  struct Expect {
    const char* code;
    double amount, gst, business;
  };
  // The businessNet is the income section's business sum less the expense section's. For
  // AllEntries that is 494.00 - (172.50 + 138.00 + 0) = 183.50.
  struct Case {
    Selection selection;
    std::vector<Expect> income, expense;
    double businessNet;
  };
  // Account 430 has a 60 % business share, 138.00 of 230.00, and 480 has none, so its 50.00 shows
  // in the amount alone. Account 200 falls from 494.00 to 414.00 under Summary with its GST still
  // 54.00, so the 80.00 left out carries no GST.
  const Case cases[] = {
      {Selection::AllEntries,
       {{"200", 494.00, 54.00, 494.00}},
       {{"410", 172.50, 22.50, 172.50}, {"430", 230.00, 30.00, 138.00}, {"480", 50.00, 0, 0}},
       183.50},
      {Selection::Summary,
       {{"200", 414.00, 54.00, 414.00}},
       {{"410", 172.50, 22.50, 172.50}, {"430", 230.00, 30.00, 138.00}},
       103.50},
      {Selection::CashOnly, {{"200", 149.00, 9.00, 149.00}}, {}, 149.00},
  };
  // The trace prints the selection as its number, which tells the failing case apart from the
  // others.
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.selection));
    const PeriodFigures f = read(c.selection);
    for (const auto& [section, expected] :
         {std::pair{&f.income, &c.income}, std::pair{&f.expense, &c.expense}}) {
      // Looking up the expected codes would not notice an account too many, so the count is
      // compared first. It also stops the test here when the sizes differ.
      ASSERT_EQ(section->accounts.size(), expected->size());
      for (const Expect& e : *expected) {
        SCOPED_TRACE(e.code);
        const AccountFigures* a = find(*section, QString::fromLatin1(e.code));
        // The checks below read through the pointer, so a missing account has to end the test
        // here.
        ASSERT_NE(a, nullptr);
        EXPECT_DOUBLE_EQ(a->sums.amount, e.amount);
        EXPECT_DOUBLE_EQ(a->sums.gst, e.gst);
        EXPECT_DOUBLE_EQ(a->sums.business, e.business);
      }
    }
    // The section's own total is tested here, not a sum of the accounts above, so a total that
    // disagrees with its accounts shows up.
    EXPECT_DOUBLE_EQ(f.income.sums.business - f.expense.sums.business, c.businessNet);
    // CashOnly lists no expense account at all, yet the flag must stay true: it speaks of the
    // accounts the company has, not of those with lines.
    EXPECT_TRUE(f.expense.hasAccounts) << "a section with no lines still has its accounts";
  }
  // Amounts net to 494.00 - (172.50 + 230.00 + 50.00) = 41.50 and GST to 54.00 - (22.50 + 30.00) =
  // 1.50. The business figures without GST are 494.00 - 54.00 = 440.00 of income and 150.00 +
  // 120.00 = 270.00 of expense, which leaves 170.00.
  const PeriodFigures all = read(Selection::AllEntries);
  EXPECT_DOUBLE_EQ(all.income.sums.amount - all.expense.sums.amount, 41.50);
  EXPECT_DOUBLE_EQ(all.income.sums.gst - all.expense.sums.gst, 1.50);
  // The 40 % private fuel nets its business share's GST (18.00), not the whole line's.
  EXPECT_DOUBLE_EQ(all.income.sums.businessFigure(true) - all.expense.sums.businessFigure(true),
                   170.00);
}

// The code is asked for with a leading blank, " 410", and must still find account 410. Its section
// then holds that one account, and the income section holds none.
TEST_F(PeriodSumsTest, OneAccountTakesOnlyItsCompanysLines) {
  const PeriodFigures f = read(Selection::Audit, QStringLiteral(" 410"));
  EXPECT_TRUE(f.income.accounts.empty());
  // The size is asserted before each index, since reading element 0 of an empty vector is
  // undefined.
  ASSERT_EQ(f.expense.accounts.size(), 1u);
  ASSERT_EQ(f.expense.accounts[0].lines.size(), 1u);
  EXPECT_DOUBLE_EQ(f.expense.accounts[0].sums.amount, 172.50);
}

// A period that runs backwards is an answer without lines, not an error. The accounts themselves
// are still known, so hasAccounts stays true.
TEST_F(PeriodSumsTest, ToBeforeFromGivesNoLines) {
  const PeriodFigures f =
      readPeriodFigures(conn, 1, {QDate(2026, 9, 30), QDate(2026, 7, 1)}, Selection::Audit);
  EXPECT_TRUE(f.income.accounts.empty());
  EXPECT_TRUE(f.expense.accounts.empty());
  EXPECT_TRUE(f.income.hasAccounts);
}

// Type E on an income account runs against it. The amount column still adds the stored figure,
// 494.00 + 46.00 = 540.00, while the business sum takes it off, 494.00 - 46.00 = 448.00. Its GST
// follows the business side, 54.00 - 6.00 = 48.00, so the figure without GST is 400.00.
TEST_F(PeriodSumsTest, AWithdrawalOnTheIncomeAccountCountsAgainstIt) {
  df.addRow("CBActTr", {{"COYCODE", "1"},
                        {"ACCTCODE", "200"},
                        {"FULLCODE", "0-200"},
                        {"TRANDATE", QDate(2026, 7, 2)},
                        {"AMOUNT", 46.00},
                        {"GSTAMT", 6.00},
                        {"TRANTYPE", "E"},
                        {"REASON", "BNK"},
                        {"HASBNKACCT", 1}});
  const PeriodFigures f = read(Selection::Audit);
  EXPECT_DOUBLE_EQ(f.income.sums.amount, 540.00) << "the stored amount as the listing prints it";
  EXPECT_DOUBLE_EQ(f.income.sums.business, 448.00);
  EXPECT_DOUBLE_EQ(f.income.sums.businessFigure(true), 448.00 - 48.00);
}

// A journal debit, stored -115.00 on the expense account, was listed and summed as a negative
// expense.
TEST_F(PeriodSumsTest, AJournalDebitRaisesTheExpenseItIsOn) {
  // The two sides of one journal: the debit is stored as -115.00 on expense 410 and the credit as
  // +115.00 on income 200. Both must raise their account, so the sign is turned on the expense
  // side only.
  for (const auto& [acct, amount, gst] :
       {std::tuple{"410", -115.00, -15.00}, std::tuple{"200", 115.00, 15.00}})
    df.addRow("CBActTr", {{"COYCODE", "1"},
                          {"ACCTCODE", acct},
                          {"FULLCODE", QStringLiteral("0-") + QLatin1String(acct)},
                          {"TRANDATE", QDate(2026, 7, 5)},
                          {"AMOUNT", amount},
                          {"GSTAMT", gst},
                          {"BUSAMT", amount},
                          {"TRANTYPE", acct == QLatin1String("410") ? "E" : "I"},
                          {"REASON", "JNL"},
                          {"BNKTRNLNK", "1-1-1"}});
  const PeriodFigures f = read(Selection::Audit);
  // Unlike the withdrawal on the income account, the journal's amount changes sign too, not just
  // its business share: 172.50 + 115.00 = 287.50 in both columns.
  const AccountFigures* materials = find(f.expense, QStringLiteral("410"));
  ASSERT_NE(materials, nullptr);
  EXPECT_DOUBLE_EQ(materials->sums.amount, 172.50 + 115.00);
  EXPECT_DOUBLE_EQ(materials->sums.gst, 22.50 + 15.00);
  EXPECT_DOUBLE_EQ(materials->sums.business, 172.50 + 115.00);
  EXPECT_DOUBLE_EQ(find(f.income, QStringLiteral("200"))->sums.amount, 494.00 + 115.00);
  // readStatedSums is a second way to the same sums, with its own list of accounts, so it has to
  // turn the journal's sign as well.
  const StatedFigures stated = readStatedSums(conn, 1, {QDate(2026, 7, 1), QDate(2026, 9, 30)});
  for (const StatedAccount& a : stated.expense)
    if (a.code == u"410") {
      EXPECT_DOUBLE_EQ(a.sums.amount, 172.50 + 115.00);
    }
}

// The listings read a few accounts at a time by a range of the code tag: every account of a walk
// gets the lines and sums the one pass gives it, in its order, whatever the reads' bounds, a code
// stored with a leading blank, codes of both types interleaved or lines of one date.
TEST(PeriodLinesTest, EachAccountAsTheOnePassGivesIt) {
  testsupport::DataFolder df;
  // The codes stand in text order, not number order: "105" comes before "2", and "2" before "20"
  // and "200". Codes that begin with another code are the ones a range of codes could cut wrongly.
  const char* codes[] = {"090", "100", "105", "2",  "20",  "200", "201", "300", "310",
                         "4",   "400", "410", "50", "500", "600", "610", "ZZ"};
  // Counting from 1, every third account is EXP (105, 200, 310, 410, 600), 20 and 4 are AST and
  // the other ten are INC, so the types interleave along the codes. The private percent changes on
  // a cycle of four: 0, 40, 0, 100.
  int n = 0;
  for (const char* code : codes) {
    ++n;
    df.addRow("CBAccDet", {{"COYCODE", "1"},
                           {"ACCTCODE", code},
                           {"TYPECODE", n % 3 == 0   ? "EXP"
                                        : n % 5 == 0 ? "AST"
                                                     : "INC"},
                           {"DESCR", QStringLiteral("Account %1").arg(code)},
                           {"ALLOCPER", n % 4 == 0 ? 100
                                        : n % 2    ? 0
                                                   : 40},
                           {"LINKCODE", "0"},
                           {"FULLCODE", QStringLiteral("0-") + QString::fromLatin1(code)}});
  }
  int num = 0;
  // The running number becomes TRANNUM, so a line can be recognised in the results by it. The
  // remainders by 2, 3, 5, 6 and 7 switch bank flag, business amount, reason, bank link and type
  // on different cycles, which mixes the kinds of line. GST is 3/23 of the amount, the tax inside
  // a price with 15 % added: 115.00 holds 15.00.
  auto line = [&df, &num](const char* coy, const QString& acct, QDate date, double amount) {
    ++num;
    df.addRow("CBActTr", {{"COYCODE", coy},
                          {"ACCTCODE", acct},
                          {"FULLCODE", QStringLiteral("0-") + acct.trimmed()},
                          {"TRANDATE", date},
                          {"AMOUNT", amount},
                          {"GSTAMT", amount * 3 / 23},
                          {"BUSAMT", num % 3 ? 0.0 : amount},
                          {"HASBNKACCT", num % 2},
                          {"TRANTYPE", num % 7 ? "I" : "E"},
                          {"REASON", num % 5 ? "REC" : "CHQ"},
                          {"BNKTRNLNK", num % 6 ? "" : "1-1-1"},
                          {"TRANNUM", num},
                          {"DESC", QStringLiteral("Line %1").arg(num)}});
  };
  // The loop over accounts is the inner one, so an account's lines lie scattered through the
  // table. Its dates run 20, 19, 18 September as stored, and so opposite to date order. Three
  // rounds of three lines for 17 accounts make 153 lines, 51 of them company 2's.
  for (int round = 0; round < 3; ++round)
    for (const char* code : codes) {
      // Later lines dated first, and two of one date.
      line("1", QString::fromLatin1(code), QDate(2026, 9, 20 - round), 10.0 + round);
      // This line shares the date of the one before it, so only the order in which they were
      // stored can settle which comes first.
      line("1", QString::fromLatin1(code), QDate(2026, 9, 20 - round), 20.0 + round);
      line("2", QString::fromLatin1(code), QDate(2026, 9, 1), 99.0);
    }
  // A code stored with a leading blank, on a date its account has lines of.
  line("1", QStringLiteral(" 200"), QDate(2026, 9, 20), 7.0);
  // Taken before the next call to line() counts on; the blank-coded line is number 154.
  const int blankNum = num;
  line("1", QStringLiteral("4"), QDate(2026, 6, 30), 5.0);  // before the period
  data::Connection conn;
  conn.connect();
  const Period period{QDate(2026, 7, 1), QDate(2026, 9, 30)};

  // Sums are compared with EXPECT_EQ, not EXPECT_DOUBLE_EQ: both ways of reading must give the
  // very same double, not a close one. The ASSERT on the line count leaves just this lambda,
  // before the loop could index past the shorter list.
  auto same = [](const AccountFigures& got, const AccountFigures& want) {
    SCOPED_TRACE(want.code.toStdString());
    EXPECT_EQ(got.code, want.code);
    EXPECT_EQ(got.descr, want.descr);
    ASSERT_EQ(got.lines.size(), want.lines.size());
    for (size_t i = 0; i < want.lines.size(); ++i) {
      EXPECT_EQ(got.lines[i].tranNum, want.lines[i].tranNum);
      EXPECT_EQ(got.lines[i].business, want.lines[i].business);
    }
    EXPECT_EQ(got.sums.amount, want.sums.amount);
    EXPECT_EQ(got.sums.gst, want.sums.gst);
    EXPECT_EQ(got.sums.business, want.sums.business);
    EXPECT_EQ(got.sums.businessGst, want.sums.businessGst);
  };
  // A single PeriodLines object serves three walks for each selection, so starting a walk must put
  // it back at its first account whatever the walk before it did.
  for (const Selection selection : {Selection::AllEntries, Selection::CashOnly, Selection::Audit}) {
    SCOPED_TRACE(int(selection));
    const PeriodFigures want = readPeriodFigures(conn, 1, period, selection);
    PeriodLines lines(conn, 1, period, selection);
    EXPECT_EQ(lines.hasIncome(), want.income.hasAccounts);
    EXPECT_EQ(lines.hasExpense(), want.expense.hasAccounts);
    // The lists hold pointers into want, which therefore has to outlive them. The first two start
    // empty and are filled in the loop; the third takes both sections merged by code.
    const std::pair<PeriodLines::Walk, std::vector<const AccountFigures*>> walks[] = {
        {PeriodLines::Walk::Income, {}},
        {PeriodLines::Walk::Expense, {}},
        {PeriodLines::Walk::All, accountsInCodeOrder(want)}};
    // The binding is by value, so push_back fills a copy of the list and leaves walks as it was.
    for (auto [walk, expected] : walks) {
      if (walk != PeriodLines::Walk::All)
        for (const AccountFigures& a :
             walk == PeriodLines::Walk::Income ? want.income.accounts : want.expense.accounts)
          expected.push_back(&a);
      lines.walk(walk);
      // The same AccountFigures is passed to next() again and again, so lines or sums left over
      // from the account before would show as a difference.
      AccountFigures a;
      size_t i = 0;
      for (; lines.next(a); ++i)
        if (i < expected.size()) same(a, *expected[i]);
      // The counter runs on past the expected accounts while the index is guarded, so an account
      // too many fails here instead of reading beyond the list. One too few fails here as well.
      EXPECT_EQ(i, expected.size());
    }
  }
  // The line stored with a leading blank is its account's, after the lines stored before it.
  PeriodLines lines(conn, 1, period, Selection::Audit, QStringLiteral("200"));
  lines.walk(PeriodLines::Walk::All);
  AccountFigures a;
  ASSERT_TRUE(lines.next(a));
  // Three rounds of two lines for company 1 and the blank-coded one make 7; company 2's three
  // lines stay out. The blank-coded line has the latest date, 20 September, which it shares with
  // the first round's pair, so it comes last only if stored order breaks the tie.
  ASSERT_EQ(a.lines.size(), 7u);
  EXPECT_EQ(a.lines.back().tranNum, blankNum);
}

// The day of the start does not move the end: its month counts as the first of twelve, and the end
// is the last day of the twelfth. From 10 October 2025 that is 30 September 2026, not 9 October.
TEST(MonthSumsTest, TwelveMonthsFromTheStartDay) {
  struct Case {
    QDate start, end;
  };
  const Case cases[] = {{{2025, 10, 10}, {2026, 9, 30}},
                        {{2024, 1, 15}, {2024, 12, 31}},
                        {{2027, 4, 1}, {2028, 3, 31}}};
  for (const Case& c : cases)
    EXPECT_EQ(monthSumsEnd(c.start), c.end) << c.start.toString(Qt::ISODate).toStdString();
}

// Month 0 is October 2025, so February 2026 is index 4 and September index 11. The rows added here
// test the edges: the first and last day of February both land in index 4, 30 September in index
// 11, and 1 October 2026 in none.
TEST(MonthSumsTest, EachAccountsMonthsFromTheCompanysLines) {
  testsupport::DataFolder df;
  testing::addActualsBooks(df);
  // February whole, the last day of the twelfth month, and the day after it.
  for (const QDate& d : {QDate(2026, 2, 1), QDate(2026, 2, 28), QDate(2026, 9, 30),
                         QDate(2026, 10, 1), QDate(2026, 3, 1)})
    df.addRow("CBActTr", {{"COYCODE", "1"},
                          {"ACCTCODE", "410"},
                          {"FULLCODE", "0-410"},
                          {"TRANDATE", d},
                          {"AMOUNT", 10.00},
                          {"GSTAMT", 1.00}});
  data::Connection conn;
  conn.connect();
  const std::vector<MonthSums> sums = readMonthSums(conn, 1, testing::kActualsStart);
  // The size is asserted because the checks below go by position, which also fixes the order by
  // code.
  ASSERT_EQ(sums.size(), 3u) << "the account without a category is left out";
  EXPECT_EQ(sums[0].code, u"200");
  EXPECT_EQ(sums[0].category, u"I");
  EXPECT_EQ(sums[1].code, u"410");
  EXPECT_EQ(sums[2].code, u"620");
  EXPECT_EQ(sums[2].descr, u"Rent");

  // Months not written out are zero, as an array's missing initialisers are, so comparing whole
  // arrays also proves that nothing strayed into another month.
  const std::array<double, 12> income{690.00, 0, 345.00};
  const std::array<double, 12> incomeGst{90.00, 0, 45.00};
  EXPECT_EQ(sums[0].amount, income) << "another company's line and the day before not counted";
  EXPECT_EQ(sums[0].gst, incomeGst);
  // The two February lines of 10.00 make 20.00 and the 1 March line gives 10.00, so a month takes
  // in its last day and not the day after.
  const std::array<double, 12> expense{172.50, 0, 0, 0, 20.00, 10.00, 0, 0, 0, 0, 0, 10.00};
  EXPECT_EQ(sums[1].amount, expense);
  EXPECT_DOUBLE_EQ(sums[1].gst[4], 2.00);
  EXPECT_DOUBLE_EQ(sums[2].amount[2], 57.50);
  EXPECT_DOUBLE_EQ(sums[2].gst[2], 7.50);

  // A company with nothing to show gives an empty list, not accounts with twelve zeros.
  EXPECT_TRUE(readMonthSums(conn, 2, testing::kActualsStart).empty());

  // A journal's debit on the expense account raises its month.
  df.addRow("CBActTr", {{"COYCODE", "1"},
                        {"ACCTCODE", "410"},
                        {"FULLCODE", "0-410"},
                        {"TRANDATE", QDate(2025, 11, 20)},
                        {"AMOUNT", -23.00},
                        {"GSTAMT", -3.00},
                        {"REASON", "JNL"},
                        {"BNKLINKNO", "1-1-1"}});
  // November 2025 is index 1, which was zero for account 410 until now, so the journal alone makes
  // the 23.00 and the 3.00 of GST, both stored negative.
  const std::vector<MonthSums> journal = readMonthSums(conn, 1, testing::kActualsStart);
  EXPECT_DOUBLE_EQ(journal[1].amount[1], 23.00);
  EXPECT_DOUBLE_EQ(journal[1].gst[1], 3.00);
}

// The actuals summed each line as stored: a supplier's refund of 92.00 on the expense it refunded
// raised June to 1,012.00 where 828.00 was spent, and a 115.00 payment split 60/40 showed 115.00
// on its account and again 46.00 on the private one: 161.00 of expenses for 115.00 paid.
TEST(MonthSumsTest, ARefundLowersItsExpenseAndASplitsPrivateShareCountsOnce) {
  // The cases cover the three ways a line can count: for its account, against it, or not at all
  // because the split payment already holds it.
  testsupport::DataFolder df;
  const struct {
    const char *code, *type;
    int allocPer;
  } accounts[] = {{"420", "EXP", 0}, {"510", "EXP", 40}, {"PRIV", "EXP", 100}, {"250", "INC", 0}};
  for (const auto& a : accounts)
    df.addRow("CBAccDet", {{"COYCODE", "1"},
                           {"ACCTCODE", a.code},
                           {"TYPECODE", a.type},
                           {"ALLOCPER", a.allocPer},
                           {"LINKCODE", "0"},
                           {"FULLCODE", QStringLiteral("0-") + QLatin1String(a.code)}});
  const struct {
    const char* acct;
    double amount, gst, busAmt;
    const char *type, *reason, *splitSource;
  } lines[] = {
      {"420", 920.00, 120.00, 0, "E", "CHQ", ""},    // the supplier's charge paid
      {"420", 92.00, 12.00, 0, "I", "PAY", ""},      // its refund through the receipts window
      {"510", 115.00, 15.00, 69.00, "E", "AP", ""},  // the recurring run's split payment
      {"PRIV", 46.00, 0, 0, "E", "AP", "510"},       // and its private counterpart
      {"250", 57.50, 7.50, 0, "I", "REC", ""},       // a sale
      {"250", 11.50, 1.50, 0, "E", "CHQ", ""},       // and a refund of it to the client
  };
  // SPLITSOURC is what marks the 46.00 on PRIV as the private part of account 510's payment. The
  // 69.00 in BUSAMT is the 60 % left to the business, and 69.00 + 46.00 = 115.00.
  for (const auto& l : lines)
    df.addRow("CBActTr", {{"COYCODE", "1"},
                          {"ACCTCODE", l.acct},
                          {"FULLCODE", QStringLiteral("0-") + QLatin1String(l.acct)},
                          {"TRANDATE", QDate(2026, 6, 15)},
                          {"AMOUNT", l.amount},
                          {"GSTAMT", l.gst},
                          {"BUSAMT", l.busAmt},
                          {"TRANTYPE", l.type},
                          {"REASON", l.reason},
                          {"SPLITSOURC", l.splitSource}});
  data::Connection conn;
  conn.connect();
  // The year starts on 1 April, so the lines of 15 June fall in index 2.
  const std::vector<MonthSums> sums = readMonthSums(conn, 1, QDate(2026, 4, 1));
  ASSERT_EQ(sums.size(), 4u);
  // Listed in code order to match sums by position. Account 250 is 57.50 - 11.50 = 46.00, 420 is
  // 920.00 - 92.00 = 828.00, 510 keeps its whole 115.00 despite the split, and PRIV is there with
  // nothing.
  const struct {
    const char* code;
    double june, juneGst;
  } want[] = {
      {"250", 46.00, 6.00}, {"420", 828.00, 108.00}, {"510", 115.00, 15.00}, {"PRIV", 0, 0}};
  double expenses = 0;
  for (size_t i = 0; i < sums.size(); ++i) {
    SCOPED_TRACE(want[i].code);
    EXPECT_EQ(sums[i].code, QLatin1String(want[i].code));
    EXPECT_DOUBLE_EQ(sums[i].amount[2], want[i].june);
    EXPECT_DOUBLE_EQ(sums[i].gst[2], want[i].juneGst);
    // Just the accounts of category E are added: 828.00 + 115.00 + 0 = 943.00. Had the private
    // share counted again, the total would be 46.00 higher.
    if (sums[i].category == u"E") expenses += sums[i].amount[2];
  }
  EXPECT_DOUBLE_EQ(expenses, 920.00 - 92.00 + 115.00) << "what left the bank, less the refund";
}

}  // namespace
}  // namespace reports
