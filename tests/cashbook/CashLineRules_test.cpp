/*
 * Checks how cash lines are stored, numbered, changed, deleted and taken into a bank transaction,
 * by calling the rules on a test data folder and reading the rows back. The fixture sets up the
 * accounts and the GST registration; tests then store lines through save(), or plant rows directly
 * with addLine() and addCharge() where a line needs a state that saving would not give it. A line
 * counts as unbanked while BNKLINKNO is "0-0-0", and several outcomes turn on that. Refusals are
 * checked by the value returned and by rows that stay as they were.
 */
#include "cashbook/CashLineRules.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "data/connection.h"
#include "ledger_accounts.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace cashbook {
namespace {

using testsupport::findRow;
using testsupport::rows;

const QDate kLineDay(2024, 7, 3);

class CashLineRules : public ::testing::Test {
 protected:
  // The three accounts cover the cases the rules tell apart: SALES is income with GST, RENT an
  // expense without it, PLANT neither income nor expense. GST is on at 15 percent, so the usual
  // 115.0 is 100 plus 15.0 of tax.
  CashLineRules() {
    conn.setHideDeleted(true);
    conn.connect();
    testing::addLedgerAccount(df, "1", "SALES", "INC");
    testing::addLedgerAccount(df, "1", "RENT", "EXP");
    testing::addLedgerAccount(df, "1", "PLANT", "AST");
    testsupport::updateRows("CBAccDet", "ACCTCODE", "SALES", {{"GSTAPPLIES", 1}});
    registerForGst(true);
  }
  static void registerForGst(bool on) {
    testsupport::updateRows("CBCntrl", "COYCODE", 1,
                            {{"GSTENABLED", on ? 1 : 0}, {"GSTPERCENT", 15.0}});
  }
  // The number is what the window showed, and a new line may be stored under another. The tax is
  // likewise a proposal, which the account, the zero rating and the registration can override.
  static CashLineValues line(const char* acct, double amount, double tax = 0) {
    CashLineValues v;
    v.coyCode = 1;
    v.number = 1;
    v.acctCode = QString::fromLatin1(acct);
    v.date = kLineDay;
    v.narrative = QStringLiteral("Cash sale");
    v.amount = amount;
    v.tax = tax;
    return v;
  }
  // For lines expected to be accepted; a refusal fails the test but lets it run on. A recno of 0
  // stores a new line, another value changes that record, and the outcome carries the number and
  // record used.
  CashLineOutcome save(CashLineKind kind, const CashLineValues& v, uint32_t recno = 0) {
    const CashLineOutcome o = saveCashLine(conn, kind, v, recno);
    EXPECT_EQ(o.refusal, CashLineRefusal::kNone);
    return o;
  }
  // A line another writer stored, with `more` fields.
  uint32_t addLine(testsupport::FieldValues more) {
    testsupport::FieldValues f = {{"COYCODE", "1"},       {"ACCTCODE", "SALES"},
                                  {"AMOUNT", 50.0},       {"REASON", "CSH"},
                                  {"BNKLINKNO", "0-0-0"}, {"TRANDATE", kLineDay}};
    // Replaces a default in place when `more` names the same field, so that no field is handed to
    // addRow twice; other fields are appended. With nothing replaced, the row is an unbanked cash
    // line of company 1.
    for (const auto& [field, value] : more) {
      auto at = std::find_if(f.begin(), f.end(), [&](const auto& p) { return p.first == field; });
      if (at != f.end())
        at->second = value;
      else
        f.emplace_back(field, value);
    }
    return df.addRow("CBActTr", f);
  }
  // INVSUPCOY joins invoice, supplier and company, such as "INV1-ACME-1", so two suppliers may
  // hold the same invoice number. paid() looks charges up by that key.
  void addCharge(const char* supp, const char* invoice, double paid) {
    const QString s = QString::fromLatin1(supp);
    const QString i = QString::fromLatin1(invoice);
    df.addRow("Creditors", {{"COYCODE", "1"},
                            {"SUPPCODE", s},
                            {"INVOICENO", i},
                            {"INVSUPCOY", i + "-" + s + "-1"},
                            {"AMOUNT", 500.0},
                            {"AMTPAID", paid}});
  }
  static double paid(const char* supp, const char* invoice) {
    return findRow("Creditors", "INVSUPCOY",
                   QString::fromLatin1(invoice) + "-" + QString::fromLatin1(supp) + "-1")
        ->at("AMTPAID")
        .toDouble();
  }
  static QStringList journal() {
    return rows("CBActTr", {"ACCTCODE", "SRCHCODE", "REF", "AMOUNT", "GSTAMT", "BNKLINKNO"});
  }
  static QStringList everything() {
    return journal() + rows("Creditors", {"INVSUPCOY", "AMTPAID"});
  }

  // The folder must be declared before the connection: members are built in this order and
  // destroyed in reverse, so the folder is there before the connection opens and until after it is
  // gone.
  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(CashLineRules, CashLineAndDetailLineStoreEveryFieldAsTheirWindowsDo) {
  save(CashLineKind::kCash, line("SALES", 115.0, 15.0));
  CashLineValues detail = line("SALES", 115.0, 15.0);
  detail.number = 2;
  save(CashLineKind::kDetail, detail);

  const auto cash = findRow("CBActTr", "SRCHCODE", "SALES-1-1");
  ASSERT_TRUE(cash);
  const std::pair<const char*, QVariant> expectCash[] = {
      {"ACCTCODE", "SALES"},  {"FULLCODE", "0-SALES"}, {"REF", "1"},
      {"SUPPCODE", ""},       {"GSTTYPE", "N"},        {"LINENO", 0},
      {"LINKCODE", "0"},      {"BANKACCT", ""},        {"BNKTRNLNK", ""},
      {"COYCODE", "1"},       {"BRANCH", 0},           {"DESC", "Cash sale"},
      {"AMOUNT", 115.0},      {"BUSAMT", 0.0},         {"ZERORATED", 0},
      {"GSTAMT", 15.0},       {"GSTCALC", 0},          {"TRANNUM", 1},
      {"TRANDATE", kLineDay}, {"HASBNKACCT", 0},       {"BNKLINKNO", "0-0-0"},
      {"TRANTYPE", "I"},      {"REASON", "CSH"},       {"HASGST", 1}};
  for (const auto& [field, value] : expectCash) EXPECT_EQ(cash->at(field), value) << field;

  // The same values saved as a detail line differ: the number 2 goes to LINENO and TRANNUM is 0,
  // where the cash line has LINENO 0 and TRANNUM 1; BUSAMT takes the full 115 instead of 0; and
  // BNKTRNLNK is "0-0-0", not empty.
  const auto det = findRow("CBActTr", "SRCHCODE", "SALES-2-1");
  ASSERT_TRUE(det);
  const std::pair<const char*, QVariant> expectDetail[] = {
      {"REF", "2"},           {"LINENO", 2},     {"TRANNUM", 0},    {"BNKTRNLNK", "0-0-0"},
      {"BNKLINKNO", "0-0-0"}, {"AMOUNT", 115.0}, {"BUSAMT", 115.0}, {"GSTAMT", 15.0},
      {"HASGST", 1},          {"REASON", "CSH"}, {"LINKCODE", "0"}, {"FULLCODE", "0-SALES"}};
  for (const auto& [field, value] : expectDetail) EXPECT_EQ(det->at(field), value) << field;
}

TEST_F(CashLineRules, GstAndBusinessPartByWindowAccountAndRegistration) {
  struct Case {
    const char* name;
    CashLineKind kind;
    const char* acct;
    bool zeroRated;
    bool registered;
    int zeroRatedField, hasGst;
    double gstAmt, busAmt;
    const char* tranType;
  };
  // The tax passed in is 15.0 in each case, yet GSTAMT comes out 0 because of the zero rating, the
  // account or the registration. The two kinds part in two places: a zero-rated SALES line has
  // HASGST 1 as cash and 0 as detail, and BUSAMT is 0 for cash but 115 for detail.
  const Case cases[] = {
      {"cash, zero rated GST account", CashLineKind::kCash, "SALES", true, true, 1, 1, 0, 0, "I"},
      {"detail, zero rated", CashLineKind::kDetail, "SALES", true, true, 1, 0, 0, 115, "I"},
      {"cash, account without GST", CashLineKind::kCash, "RENT", false, true, 0, 0, 0, 0, "E"},
      {"detail, account without GST", CashLineKind::kDetail, "RENT", false, true, 0, 0, 0, 115,
       "E"},
      {"cash, company not registered", CashLineKind::kCash, "SALES", false, false, 0, 0, 0, 0, "I"},
      {"detail, neither income nor expense", CashLineKind::kDetail, "PLANT", false, true, 0, 0, 0,
       115, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    registerForGst(c.registered);
    CashLineValues v = line(c.acct, 115.0, 15.0);  // the tax field as it last showed
    v.zeroRated = c.zeroRated;
    const CashLineOutcome o = save(c.kind, v);
    // All cases store into one journal, so the numbers climb from 1 to 6 although line() proposes
    // 1 each time; the key needs the number the save returned.
    const QString key = QString::fromLatin1(c.acct) + "-" + QString::number(o.number) + "-1";
    const auto row = findRow("CBActTr", "SRCHCODE", key);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->at("ZERORATED"), c.zeroRatedField);
    EXPECT_EQ(row->at("HASGST"), c.hasGst);
    EXPECT_EQ(row->at("GSTAMT"), c.gstAmt);
    EXPECT_EQ(row->at("BUSAMT"), c.busAmt);
    EXPECT_EQ(row->at("TRANTYPE"), c.tranType);
  }
}

// A new line took the number of the last listed line + 1. Banked lines are not listed, so a
// number they carry came round again, with their `SRCHCODE`; and a cash line listed after a
// detail line (or the other way round) restarted at 1.
TEST_F(CashLineRules, NewLinesAreNumberedAboveEveryNumberTheCompanysLinesCarry) {
  EXPECT_EQ(nextCashLineNo(conn, 1), 1);
  // A cash line numbered 7, since banked: `TRANNUM` now the bank's reference 3.
  addLine({{"SRCHCODE", "SALES-7-1"}, {"TRANNUM", 3}, {"BNKLINKNO", "010203-1111111-00-3"}});
  // The number comes from the middle of SRCHCODE: 7 gives 8. TRANNUM, now 3, would have given 4
  // and in time a second 7.
  EXPECT_EQ(nextCashLineNo(conn, 1), 8);
  addLine({{"SRCHCODE", "RENT-9-1"}, {"ACCTCODE", "RENT"}, {"LINENO", 9}});  // detail line
  addLine({{"SRCHCODE", "SALES-4-1"}, {"TRANNUM", 4}});
  EXPECT_EQ(nextCashLineNo(conn, 1), 10) << "whichever line is listed last";
  // Numbers that are not lines of these windows, or of this company.
  addLine({{"SRCHCODE", "SALES-50-2"}, {"COYCODE", "2"}, {"TRANNUM", 50}});
  addLine({{"SRCHCODE", "C1-SALES-7-80"}, {"REASON", "PAY"}, {"TRANNUM", 80}});
  addLine({{"SRCHCODE", "0-SALES-60"},
           {"REASON", "DEP"},
           {"TRANNUM", 60},
           {"BNKLINKNO", "010203-1111111-00-60"}});
  // A cash line of company 1 that pays a supplier: the 900 is the invoice number from REF, not a
  // line number, so it must not push the next number to 901.
  addLine({{"SRCHCODE", "RENT-900-1"},
           {"ACCTCODE", "RENT"},
           {"SUPPCODE", "ACME"},
           {"REF", "900"},
           {"BNKLINKNO", "010203-1111111-00-5"},
           {"TRANNUM", 5}});
  EXPECT_EQ(nextCashLineNo(conn, 1), 10);

  const CashLineOutcome o = save(CashLineKind::kCash, line("SALES", 20.0));  // shown as 1
  EXPECT_EQ(o.number, 10);
  EXPECT_TRUE(findRow("CBActTr", "SRCHCODE", "SALES-10-1"));
  EXPECT_EQ(nextCashLineNo(conn, 1), 11);
}

TEST_F(CashLineRules, AChangedLineKeepsItsOwnNumber) {
  const uint32_t detail = addLine({{"SRCHCODE", "SALES-6-1"}, {"REF", "6"}, {"LINENO", 6}});
  CashLineValues v = line("RENT", 30.0);
  v.number = 0;  // as the cash window shows a detail line
  // The save moves the line from SALES to RENT, so SRCHCODE is rebuilt from "SALES-6-1" to
  // "RENT-6-1". The 6 comes from the stored record, as v.number is 0.
  save(CashLineKind::kCash, v, detail);
  EXPECT_EQ(journal(), QStringList{"RENT|RENT-6-1|6|30|0|0-0-0"});
}

TEST_F(CashLineRules, RefusalsWriteNothing) {
  // One row for each state that blocks a change: GSTCALC set, SPLITSOURC filled, a bank link other
  // than "0-0-0", and a REASON other than the cash line's. The last two are answered as if the
  // record were not there.
  const uint32_t locked = addLine({{"SRCHCODE", "SALES-1-1"}, {"TRANNUM", 1}, {"GSTCALC", 1}});
  const uint32_t counterpart =
      addLine({{"SRCHCODE", "SALES-2-1"}, {"TRANNUM", 2}, {"SPLITSOURC", "SALES"}});
  const uint32_t banked = addLine({{"SRCHCODE", "SALES-3-1"}, {"BNKLINKNO", "010203-1-3"}});
  const uint32_t receipt = addLine({{"SRCHCODE", "C1-SALES-7-4"}, {"REASON", "PAY"}});
  const QStringList before = everything();
  struct Case {
    const char* name;
    CashLineValues values;
    uint32_t recno;
    CashLineRefusal refusal;
  };
  CashLineValues noCharge = line("RENT", 10.0);
  noCharge.suppCode = QStringLiteral("ACME");
  noCharge.invoiceNo = QStringLiteral("INV404");
  // Amounts are judged in whole cents: 0.004 rounds to 0.00 and is refused like 0. The first five
  // cases use recno 0, a new line; the other four try to change a planted row.
  const Case cases[] = {
      {"amount 0", line("SALES", 0.0), 0, CashLineRefusal::kNoAmount},
      {"amount below a cent", line("SALES", 0.004), 0, CashLineRefusal::kNoAmount},
      {"negative amount", line("SALES", -5.0), 0, CashLineRefusal::kNoAmount},
      {"unknown account", line("NOSUCH", 5.0), 0, CashLineRefusal::kNoAccount},
      {"charge not there", noCharge, 0, CashLineRefusal::kNoCharge},
      {"GST locked", line("SALES", 5.0), locked, CashLineRefusal::kGstLocked},
      {"private counterpart", line("SALES", 5.0), counterpart, CashLineRefusal::kCounterpart},
      {"banked meanwhile", line("SALES", 5.0), banked, CashLineRefusal::kNotFound},
      {"a receipt", line("SALES", 5.0), receipt, CashLineRefusal::kNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (CashLineKind kind : {CashLineKind::kCash, CashLineKind::kDetail})
      EXPECT_EQ(saveCashLine(conn, kind, c.values, c.recno).refusal, c.refusal);
  }
  EXPECT_EQ(deleteCashLine(conn, 1, locked), CashLineRefusal::kGstLocked);
  EXPECT_EQ(deleteCashLine(conn, 1, counterpart), CashLineRefusal::kCounterpart);
  EXPECT_EQ(deleteCashLine(conn, 1, banked), CashLineRefusal::kNotFound);
  EXPECT_EQ(deleteCashLine(conn, 1, receipt), CashLineRefusal::kNotFound);
  EXPECT_EQ(deleteCashLine(conn, 2, locked + 10), CashLineRefusal::kNotFound);
  EXPECT_EQ(everything(), before);
}

// The charge was found by its invoice number alone, so a payment could land on another
// supplier's charge of the same number; and a deletion lowered the charge before it knew whether
// the line would go.
TEST_F(CashLineRules, SupplierPaymentMovesThePaidAmountOfItsOwnSuppliersCharge) {
  addCharge("BOLT", "INV1", 0.0);  // another supplier's invoice of the same number, found first
  addCharge("ACME", "INV1", 0.0);
  addCharge("ACME", "INV2", 20.0);
  CashLineValues v = line("RENT", 100.0);
  v.suppCode = QStringLiteral("ACME");
  v.invoiceNo = QStringLiteral("INV1");
  const uint32_t recno = save(CashLineKind::kCash, v).recno;
  EXPECT_EQ(journal(), QStringList{"RENT|RENT-INV1-1|INV1|100|0|0-0-0"});
  EXPECT_EQ(findRow("CBActTr", "SRCHCODE", "RENT-INV1-1")->at("SUPPCODE"), "ACME");
  EXPECT_EQ(paid("ACME", "INV1"), 100.0);
  EXPECT_EQ(paid("BOLT", "INV1"), 0.0);

  v.amount = 80.0;
  save(CashLineKind::kCash, v, recno);
  EXPECT_EQ(paid("ACME", "INV1"), 80.0) << "lowered by the difference";

  // Moving the payment takes the 80 last stored off INV1, leaving 0, and puts 70 on INV2, which
  // started at 20 and so reaches 90. The amount to take off has to come from the stored line,
  // since v already holds the new one.
  v.invoiceNo = QStringLiteral("INV2");
  v.amount = 70.0;
  save(CashLineKind::kCash, v, recno);
  EXPECT_EQ(paid("ACME", "INV1"), 0.0) << "the old amount off the old charge";
  EXPECT_EQ(paid("ACME", "INV2"), 90.0) << "the new amount on the new one";

  // The row is found as RENT-INV2-1 because the last save rebuilt its key from the new invoice.
  // GSTCALC is put back to 0 below, or the later saves and the deletion would be refused.
  testsupport::updateRows("CBActTr", "SRCHCODE", "RENT-INV2-1", {{"GSTCALC", 1}});
  EXPECT_EQ(deleteCashLine(conn, 1, recno), CashLineRefusal::kGstLocked);
  EXPECT_EQ(paid("ACME", "INV2"), 90.0) << "the line stays: so does the payment";
  testsupport::updateRows("CBActTr", "SRCHCODE", "RENT-INV2-1", {{"GSTCALC", 0}});

  v.suppCode.clear();
  v.invoiceNo.clear();
  save(CashLineKind::kCash, v, recno);
  EXPECT_EQ(paid("ACME", "INV2"), 20.0) << "no longer a payment";
  v.suppCode = QStringLiteral("ACME");
  v.invoiceNo = QStringLiteral("INV2");
  // The charge follows the line whichever kind it is saved as: 20 + 70 = 90 here as a detail line,
  // and deleting takes the 70 off again.
  save(CashLineKind::kDetail, v, recno);
  EXPECT_EQ(paid("ACME", "INV2"), 90.0);
  EXPECT_EQ(deleteCashLine(conn, 1, recno), CashLineRefusal::kNone);
  EXPECT_EQ(paid("ACME", "INV2"), 20.0);
  EXPECT_EQ(paid("BOLT", "INV1"), 0.0);
  EXPECT_TRUE(journal().isEmpty());
}

TEST_F(CashLineRules, TakingALineKeepsTheTransactionOnItsSideOfZero) {
  struct Case {
    const char* name;
    BankTranType type;
    double total;
    const char* acct;
    double amount;
    CashLineRefusal refusal;
    double newTotal, income, expense;
  };
  using R = CashLineRefusal;
  const BankTranType dep = BankTranType::kDeposit;
  const BankTranType wd = BankTranType::kWithdrawal;
  // A deposit's total must stay above zero and a withdrawal's below it, and ending on exactly 0 is
  // refused: 100 - 100 fails, 100 - 40 = 60 passes, -100 + 30 = -70 passes. Income adds to the
  // total and an expense subtracts, whichever the type. PLANT is neither, and on a deposit it adds
  // and counts as income: 10 + 5 = 15.
  const Case cases[] = {
      {"new deposit, expense first", dep, 0, "RENT", 50, R::kNegative, 0, 0, 0},
      {"deposit of 100, expense of 100", dep, 100, "RENT", 100, R::kNegative, 0, 0, 0},
      {"deposit of 100, expense of 40", dep, 100, "RENT", 40, R::kNone, 60, 0, 40},
      {"new deposit, income", dep, 0, "SALES", 40, R::kNone, 40, 40, 0},
      {"deposit, neither income nor expense", dep, 10, "PLANT", 5, R::kNone, 15, 5, 0},
      {"withdrawal of 100, income of 30", wd, -100, "SALES", 30, R::kNone, -70, 30, 0},
      {"withdrawal of 100, income of 100", wd, -100, "SALES", 100, R::kPositive, 0, 0, 0},
      {"new withdrawal, income first", wd, 0, "SALES", 10, R::kPositive, 0, 0, 0},
      {"new withdrawal, expense", wd, 0, "RENT", 15, R::kNone, -15, 0, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t recno =
        addLine({{"ACCTCODE", c.acct}, {"AMOUNT", c.amount}, {"SRCHCODE", c.name}});
    CashLineTake t;
    t.coyCode = 1;
    t.type = c.type;
    t.total = c.total;
    t.tranNum = 42;
    t.bankAcct = QStringLiteral("1111111-00");
    t.bankLink = QStringLiteral("010203-1111111-00-42");
    t.tranLink = QStringLiteral("010203-1111111-00-42-1");
    const CashLineTaken taken = takeCashLine(conn, t, recno);
    EXPECT_EQ(taken.refusal, c.refusal);
    const auto row = findRow("CBActTr", "SRCHCODE", QString::fromLatin1(c.name));
    if (c.refusal != R::kNone) {
      EXPECT_EQ(row->at("BNKLINKNO"), "0-0-0");
      EXPECT_EQ(row->at("HASBNKACCT"), 0);
      continue;
    }
    EXPECT_EQ(taken.total, c.newTotal);
    EXPECT_EQ(taken.income, c.income);
    EXPECT_EQ(taken.expense, c.expense);
    const std::pair<const char*, QVariant> linked[] = {{"REF", "42"},
                                                       {"TRANNUM", 42},
                                                       {"BANKACCT", "1111111-00"},
                                                       {"HASBNKACCT", 1},
                                                       {"BNKLINKNO", "010203-1111111-00-42"},
                                                       {"BNKTRNLNK", "010203-1111111-00-42-1"},
                                                       {"AMOUNT", c.amount},
                                                       {"ACCTCODE", c.acct}};
    for (const auto& [field, value] : linked) EXPECT_EQ(row->at(field), value) << field;
    // The link written by the first take is no longer "0-0-0", so the same record is now treated
    // as banked.
    EXPECT_EQ(takeCashLine(conn, t, recno).refusal, R::kNotFound) << "taken once only";
  }
}

}  // namespace
}  // namespace cashbook
