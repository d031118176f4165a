/*
 * Tests how one imported bank statement line is posted to the books. The fixture fills a data
 * folder with a company, a bank account, ledger accounts, a supplier and two clients, and then
 * connects. A test builds an `ImportValues` through `line()`, adjusts it, hands it to
 * `saveTransaction` through `post()`, and reads the tables back as joined text. Accepted lines are
 * checked by the rows written and the bank account's balance and counters. Refused or failed lines
 * are checked by comparing a snapshot from before with one from after.
 */
#include "banking/CBImport_post.h"

#include <gtest/gtest.h>

#include "common/business_share.h"
#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "suppliers/supplier_rows.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace banking {
namespace {

using testsupport::findRow;
using testsupport::rows;

// The expected rows spell this day out as 2025-07-09, so a new date has to be changed in those
// strings too.
const QDate kImportDay{2025, 7, 9};

// GoogleTest builds a new fixture for each test and each parameter, so all of them start from a
// balance of 640, last cheque 500 and last reference 60. The expected totals are worked out from
// those figures.
class ImportPostingTest : public ::testing::Test {
 protected:
  ImportPostingTest() {
    df.addRow("CBCntrl", {{"COYCODE", 2},
                          {"BUSNAME", "Kowhai Plumbing"},
                          {"GSTENABLED", 1},
                          {"GSTPERCENT", 15.0},
                          {"GSTTYPE", "P"}});
    // Two counters are kept apart here: a cheque moves `LASTCHQ`, and other types move
    // `LASTREFNO`. The tests post numbers above 500 and 60 respectively, so a counter that moved
    // shows in `account()`.
    df.addRow("CBBnkAct", {{"COYCODE", "2"},
                           {"BANKCODE", "0305"},
                           {"ACCTNO", "880012"},
                           {"BANKLINK", "2-0305-880012"},
                           {"LASTCHQ", 500},
                           {"LASTREFNO", 60},
                           {"INITBAL", 640.0},
                           {"CURRBAL", 640.0}});
    suppliers::testing::addSupplier(df, 2, "HARDCO", "Hardco Building Supplies");
    suppliers::testing::addAccount(df, 2, "620", "Materials");
    suppliers::testing::addAccount(df, 2, "420", "Sales", {{"TYPECODE", "INC"}});
    // Accounts 630 and 640 exist only to be refused: the first is inactive, the second belongs to
    // company 3.
    suppliers::testing::addAccount(df, 2, "630", "Old expenses", {{"ACTACTIVE", 0}});
    suppliers::testing::addAccount(df, 3, "640", "Another company's");
    suppliers::testing::addInvoice(df, 2, "HARDCO", "K-2210", 500);
    // Both clients get an invoice numbered 8150, so the number alone does not pick a debtor row.
    // Only `INVCLILNK`, such as 8150-KAURI-2, tells them apart.
    for (const char* cli : {"TOTARA", "KAURI"}) {
      const QString code = QString::fromLatin1(cli);
      df.addRow("Clients", {{"CLICODE", code}, {"CLIENTCOY", code + "-2"}, {"COYCODE", "2"}});
      df.addRow("Debtors", {{"CLICODE", code},
                            {"COYCODE", "2"},
                            {"INVOICENO", 8150},
                            {"INVCLILNK", "8150-" + code + "-2"},
                            {"AMOUNT", 230.0}});
    }
    // KAURI is left without a ledger row on purpose; the receipt test posts to that client as
    // well.
    df.addRow("Cliledg", {{"CLICODE", "TOTARA"}, {"CLIENTCOY", "TOTARA-2"}, {"COYCODE", "2"}});
    conn.connect();
  }

  // Builds a valid line that a test then varies in one respect. The bank code and account number
  // carry a stray blank, so each posting made from it also shows that padded values still find the
  // account and are stored trimmed, as 0305 and 880012.
  static ImportValues line(ImportType type, const char* ref, double amount, double tax,
                           const char* acct = "620") {
    ImportValues v;
    v.coyCode = 2;
    v.bankCode = QStringLiteral(" 0305");
    v.acctNo = QStringLiteral("880012 ");
    v.type = type;
    v.source = QStringLiteral("EFTPOS");
    v.sourcePosition = 0;
    v.acctCode = QString::fromLatin1(acct);
    v.date = kImportDay;
    v.narrative = QStringLiteral("KOWHAI DAIRY");
    v.amount = amount;
    v.tax = tax;
    v.reference = QString::fromLatin1(ref);
    return v;
  }
  // A line that breaks a rule comes back as a refusal in the outcome, while a row locked by
  // another connection surfaces as a thrown `data::Error`.
  ImportOutcome post(const ImportValues& v) { return saveTransaction(conn, v); }

  // Gives balance, last cheque and last reference as one string, 640/500/60 before any posting.
  // The fixture has a single bank account, so there is one row to join.
  static QString account() {
    return rows("CBBnkAct", {"CURRBAL", "LASTCHQ", "LASTREFNO"}).join(u'/').replace(u'|', u'/');
  }
  // Everything a posting writes, to show that a refused or failed one wrote nothing.
  static QStringList snapshot() {
    QStringList all;
    // Amounts paid, the balance and the counters are included beside the row keys because a
    // posting also changes existing rows, which a comparison of keys or row counts would miss.
    all << rows("CBBnkTr", {"BNKTRNLNK", "AMOUNT"}) << rows("CBActTr", {"SRCHCODE", "AMOUNT"})
        << rows("CBChhdr", {"CHQBNKCOY"}) << rows("CBChqDet", {"CHQBNKCOY"})
        << rows("Tranjou", {"REF"}) << rows("CBBnkAct", {"CURRBAL", "LASTCHQ", "LASTREFNO"})
        << rows("Creditors", {"INVSUPCOY", "AMTPAID"}) << rows("Debtors", {"INVCLILNK", "AMTPAID"})
        << rows("Cliledg", {"CLIENTCOY", "YTDPAID"});
    return all;
  }

  // Declared before the connection, so it is constructed first and destroyed last: the folder
  // outlives the connection that uses it.
  testsupport::DataFolder df;
  data::Connection conn;
};

// Typed negative or positive, a withdrawal takes money out in every row.
class MoneyOut : public ImportPostingTest, public ::testing::WithParamInterface<double> {};

// The bank row stores the signed amount, -34.5, while the ledger row stores 34.5 with type E.
// `BNKTRNLNK` also differs between the two tables: the ledger's ends in the company,
// 0305-880012-61-2, and its `BNKLINKNO` is the one that equals the bank row's key.
TEST_P(MoneyOut, WithdrawalIsOutWhateverSignWasTyped) {
  const double sign = GetParam();
  ASSERT_EQ(post(line(ImportType::kWithdrawal, "61", sign * 34.50, sign * 4.50)).refusal,
            ImportRefusal::kNone);
  EXPECT_EQ(rows("CBBnkTr",
                 {"TRANTYPE", "AMOUNT", "BNKTRNLNK", "REASON", "PURPOSE", "FULLCODE", "LINKCODE",
                  "BANKLINK", "FULLLINK", "TRANNUM", "SOURCE", "BANKCODE", "BANKACCT", "TRANDATE"}),
            QStringList({"WD|-34.5|0305-880012-61|KOWHAI DAIRY|620|0-620|0|2-0305-880012|"
                         "0305-880012-0|61|EFTPOS|0305|880012|2025-07-09"}));
  EXPECT_EQ(rows("CBActTr", {"AMOUNT", "GSTAMT", "HASGST", "TRANTYPE", "REASON", "LINENO", "REF",
                             "SRCHCODE", "BNKTRNLNK", "BNKLINKNO", "FULLCODE", "LINKCODE",
                             "ACCTCODE", "DESC", "BUSAMT", "GSTCALC", "HASBNKACCT", "TRANNUM"}),
            QStringList({"34.5|4.5|1|E|WD|1|61|0-620-61|0305-880012-61-2|0305-880012-61|0-620|0|"
                         "620|KOWHAI DAIRY|0|0|1|61"}));
  EXPECT_EQ(account(), "605.5/500/61");
  // A plain withdrawal leaves no cheque header and no client receipt; the sum is zero only when
  // both tables are empty.
  EXPECT_EQ(testsupport::rowCount("CBChhdr") + testsupport::rowCount("Tranjou"), 0);
}
INSTANTIATE_TEST_SUITE_P(ImportPostingTest, MoneyOut, ::testing::Values(-1.0, 1.0));

TEST_F(ImportPostingTest, TaxIsKeptOnlyWhereTheCompanyAndTheAccountCarryGst) {
  // The account differs from 620 in `GSTAPPLIES`, so the second case isolates the account's flag
  // from the company's.
  suppliers::testing::addAccount(df, 2, "650", "Wages", {{"GSTAPPLIES", 0}});
  struct Case {
    const char* name;
    int registered;
    const char* acct;
    const char* ref;
    const char* line;  // `AMOUNT`, `GSTAMT`, `HASGST`
  };
  const Case cases[] = {
      {"registered, GST account", 1, "620", "61", "34.5|4.5|1"},
      {"registered, account without GST", 1, "650", "62", "34.5|0|0"},
      {"not registered", 0, "620", "63", "34.5|0|0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The company's flag changes while the connection stays open, so the third case passes only if
    // the posting sees the current value.
    testsupport::updateRows("CBCntrl", "COYCODE", 2, {{"GSTENABLED", c.registered}});
    ASSERT_EQ(post(line(ImportType::kFees, c.ref, 34.50, 4.50, c.acct)).refusal,
              ImportRefusal::kNone);
    const auto row = findRow("CBActTr", "REF", QString::fromLatin1(c.ref));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->at("AMOUNT").toString() + u'|' + row->at("GSTAMT").toString() + u'|' +
                  row->at("HASGST").toString(),
              QString::fromLatin1(c.line));
    EXPECT_EQ(row->at("REASON").toString(), "FEES");
  }
  // Three fees of 34.50 make 103.50, and 640 less that is 536.50. Dropping the tax changes
  // `GSTAMT` and `HASGST`, not what leaves the bank, and a fee typed as a positive amount is still
  // money out.
  EXPECT_EQ(account(), "536.5/500/63");
}

TEST_F(ImportPostingTest, AClientReceiptIsBankedAtOnceAndCreditsItsDebtor) {
  // The tax is the GST contained in 118.00 at 15 percent: 118 × 3 / 23 = 15.39.
  ImportValues v = line(ImportType::kDeposit, "62", 118.00, 15.39, "420");
  v.reason = ImportReason::kClientInvoice;
  v.cliCode = QStringLiteral("TOTARA");
  v.clientInvoice = QStringLiteral("8150");
  v.source = QStringLiteral("Direct Credit");
  v.sourcePosition = 6;
  v.narrative = QStringLiteral("DEPOSIT TOTARA INV 8150 DC");
  ASSERT_EQ(post(v).refusal, ImportRefusal::kNone);
  EXPECT_EQ(rows("CBActTr", {"AMOUNT", "GSTAMT", "TRANTYPE", "REASON", "SRCHCODE"}),
            QStringList({"118|15.39|I|DEP|0-420-62"}));
  // `REF` here repeats the ledger row's `SRCHCODE`, 0-420-62, and `BNKTRNLNK` carries the company
  // suffix. `DEPOSITED` is already 1, so the receipt does not wait for a later banking.
  EXPECT_EQ(rows("Tranjou", {"REF", "BANKLINK", "BNKTRNLNK", "PAYMETHOD", "DEPOSITED", "CLICODE",
                             "CLIENTCOY", "INVOICENO", "ACCTCODE", "AMOUNT", "GSTAMT", "LINKCODE",
                             "PAYEE", "PAY_DATE", "NARRATIVE", "CLIJOBNO"}),
            QStringList({"0-420-62|2-0305-880012|0305-880012-62-2|DC|1|TOTARA|TOTARA-2|8150|420|"
                         "118|15.39|0|C|2025-07-09|DEPOSIT TOTARA INV 8150 DC|"}));
  // KAURI's invoice has the same number and must stay at 0, which shows that the credit goes by
  // client as well as invoice number.
  EXPECT_EQ(rows("Debtors", {"INVCLILNK", "AMTPAID"}),
            QStringList({"8150-TOTARA-2|118", "8150-KAURI-2|0"}));
  EXPECT_EQ(rows("Cliledg", {"CLIENTCOY", "YTDPAID"}), QStringList({"TOTARA-2|118"}));
  EXPECT_EQ(account(), "758/500/62");

  // A client without a ledger row is credited all the same.
  v.cliCode = QStringLiteral("KAURI");
  // Each posting needs a number of its own; reusing 62 would be refused as already in use.
  v.reference = QStringLiteral("63");
  v.jobCode = QStringLiteral("J-12");
  ASSERT_EQ(post(v).refusal, ImportRefusal::kNone);
  EXPECT_EQ(rows("Debtors", {"INVCLILNK", "AMTPAID"}),
            QStringList({"8150-TOTARA-2|118", "8150-KAURI-2|118"}));
  // The expected text is the job code, one backslash and the digit zero; the doubled backslash in
  // the literal is an escape, not a null character.
  EXPECT_EQ(findRow("Tranjou", "CLICODE", "KAURI")->at("CLIJOBLINK").toString(), "J-12\\0");
}

TEST_F(ImportPostingTest, AChequeIsWrittenAsAPaymentOfItsSupplierOrOfNobody) {
  // The amount and tax are typed negative, yet the header, the cheque line, the ledger row and the
  // supplier's `AMTPAID` hold 161 unsigned. The bank row alone keeps the minus.
  ImportValues v = line(ImportType::kCheque, "512", -161.00, -21.00);
  v.reason = ImportReason::kPayingSupplier;
  v.supplier = QStringLiteral("HARDCO");
  v.invSupCoy = QStringLiteral("K-2210-HARDCO-2");
  v.supplierInvoice = QStringLiteral("K-2210");
  v.narrative = QStringLiteral("HARDCO");
  ASSERT_EQ(post(v).refusal, ImportRefusal::kNone);
  EXPECT_EQ(rows("CBChhdr", {"CHEQUENO", "TRANNUM", "SUPPTYPE", "SUPPLIER", "SUPPCOY", "CHQSUPLNK",
                             "CHQBNKCOY", "FULLCODE", "AMOUNT", "GSTAMT", "BUSAMT", "NUMLINES",
                             "PAYTYPE", "TRANTYPE", "LINKCODE", "BANKCODE", "CHQDATE"}),
            QStringList({"512|512|REG|HARDCO|2-HARDCO|512-HARDCO-2|512-880012-2|2-880012|161|21|0|"
                         "1|CHQ|CHQ|0|0305|2025-07-09"}));
  EXPECT_EQ(rows("CBChqDet", {"TOT_AMT", "GSTAMT", "STATUS", "INVOICENO", "INVSUPCOY", "SUPPCODE",
                              "CHQBNKCOY", "CHEQUENO", "LINENO", "ACCTNO", "HASGST"}),
            QStringList({"161|21|P|K-2210|K-2210-HARDCO-2|HARDCO|512-880012-2|512|1|620|1"}));
  EXPECT_EQ(rows("CBBnkTr", {"TRANTYPE", "SOURCE", "AMOUNT", "TRANNUM"}),
            QStringList({"CHQ|CHEQUE|-161|512"}));
  EXPECT_EQ(rows("CBActTr", {"REASON", "AMOUNT", "GSTAMT", "SRCHCODE"}),
            QStringList({"CHQ|161|21|0-620-512"}));
  EXPECT_EQ(findRow("Creditors", "INVSUPCOY", "K-2210-HARDCO-2")->at("AMTPAID").toDouble(), 161.0);
  // 640 - 161 = 479. The cheque number becomes `LASTCHQ`, and `LASTREFNO` stays at 60.
  EXPECT_EQ(account(), "479/512/60");

  // No supplier: a miscellaneous payee; a number typed with zeros keys the cheque by its value.
  ImportValues misc = line(ImportType::kCheque, "0513", 20.00, 0.0);
  ASSERT_EQ(post(misc).refusal, ImportRefusal::kNone);
  const auto h = findRow("CBChhdr", "TRANNUM", 513);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->at("SUPPLIER").toString() + u'|' + h->at("SUPPCOY").toString() + u'|' +
                h->at("SUPPTYPE").toString() + u'|' + h->at("CHEQUENO").toString(),
            "MISC|2-MISC|MISC|513");
  // The key ends in 513, not 0513. Other types keep the typed text in their keys, as the interest
  // test with 0063 shows.
  EXPECT_EQ(findRow("CBBnkTr", "TRANNUM", 513)->at("BNKTRNLNK").toString(), "0305-880012-513");
  EXPECT_EQ(account(), "459/513/60");
}

// The cheque's cash line was written with `REASON` "CHEQUE", cut to "CHEQU" by its 5-character
// field. It is a payment line, "CHQ", stored as cheque entry stores one, and counts as before:
// out of an expense account's and out of an income account's figures.
TEST_F(ImportPostingTest, AChequesCashLineIsAPaymentLineWhoseReasonFitsItsField) {
  const struct {
    const char* acct;
    const char* ref;
    double amount, tax;
    const char* line;  // REASON, AMOUNT, GSTAMT, TRANTYPE
    double share;      // the business share every report counts
  } cases[] = {{"620", "512", -161.00, -21.00, "CHQ|161|21|E", 161.00},
               {"420", "513", 40.00, 0.0, "CHQ|40|0|I", -40.00}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.acct);
    ASSERT_EQ(post(line(ImportType::kCheque, c.ref, c.amount, c.tax, c.acct)).refusal,
              ImportRefusal::kNone);
    const auto row = findRow("CBActTr", "REF", QString::fromLatin1(c.ref));
    ASSERT_TRUE(row);
    const QString reason = row->at("REASON").toString();
    EXPECT_EQ(QStringList({reason, row->at("AMOUNT").toString(), row->at("GSTAMT").toString(),
                           row->at("TRANTYPE").toString()})
                  .join(u'|'),
              c.line);
    const bool income = QLatin1String(c.acct) == u"420";
    // The direction is worked out from the account's kind, the transaction type and the reason
    // together. The 161 on expense account 620 counts as 161, while the 40 on income account 420
    // counts as -40 because it lowers income.
    const common::CashLineShareInput share{
        .amount = row->at("AMOUNT").toDouble(),
        .gst = row->at("GSTAMT").toDouble(),
        .against = common::movesAgainstType(income, row->at("TRANTYPE").toString(), reason),
        .income = income};
    EXPECT_EQ(common::businessShare(share).amount, c.share);
  }
  EXPECT_EQ(account(), "439/513/60");
  // The fixture's debtor rows have no invoices nor its ledger row their total; (6) nets a payment's
  // income lines against its expense lines, while the import's one-line cheque keeps the amount
  // paid out in its header.
  EXPECT_EQ(
      testsupport::booksCheck(df.path(), {.debtors = false, .ledgers = false, .payments = false}),
      "");
}

// Codes were cut to their fields as they were written: a job code wider than the cheque line's
// `JOBNO` named another job, an invoice number wider than the receipt's `INVOICENO` another
// invoice.
TEST_F(ImportPostingTest, ALineWhoseCodeWouldBeCutIsRefusedWithNothingWritten) {
  // The code J-2025-00012 has 12 characters. The shorter one posted at the end has 10 and is
  // stored whole.
  ImportValues jobCheque = line(ImportType::kCheque, "514", 12, 0);
  jobCheque.cliCode = QStringLiteral("TOTARA");
  jobCheque.clientInvoice = QStringLiteral("8150");
  jobCheque.jobCode = QStringLiteral("J-2025-00012");
  ImportValues receipt = line(ImportType::kDeposit, "70", 10, 0, "420");
  receipt.reason = ImportReason::kClientInvoice;
  receipt.cliCode = QStringLiteral("TOTARA");
  receipt.clientInvoice = QStringLiteral("815000000000000000001");
  const struct {
    const char* name;
    ImportValues values;
  } cases[] = {{"a job code of 12 on a cheque line", jobCheque},
               {"an invoice number of 21 on a receipt", receipt}};
  const QStringList before = snapshot();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(post(c.values).refusal, ImportRefusal::kKeyTooLong);
    EXPECT_EQ(snapshot(), before);
  }
  EXPECT_EQ(importRefusalText(ImportRefusal::kKeyTooLong, QStringLiteral("514")),
            "Cannot import! Reference number 514 makes a key longer than its field.");
  jobCheque.jobCode = QStringLiteral("J-25-00012");  // 10: fits whole
  // The same number 514 is accepted now, so the earlier refusal did not use it up.
  ASSERT_EQ(post(jobCheque).refusal, ImportRefusal::kNone);
  EXPECT_EQ(rows("CBChqDet", {"CLICODE", "JOBNO"}), QStringList({"TOTARA|J-25-00012"}));
  // The fixture's debtor rows have no invoices, nor its ledger row their total.
  EXPECT_EQ(testsupport::booksCheck(df.path(), {.debtors = false, .ledgers = false}), "");
}

TEST_F(ImportPostingTest, RefusalsWriteNothing) {
  ASSERT_EQ(post(line(ImportType::kWithdrawal, "61", -34.50, -4.50)).refusal, ImportRefusal::kNone);
  // The deposit numbered 512 can meet this cheque only through `CHEQUENO`, and only by value,
  // since the text is 0512. No `TRANNUM` is given and the key names another account.
  df.addRow(
      "CBChhdr",
      {{"COYCODE", "2"}, {"CHEQUENO", "0512"}, {"CHQBNKCOY", "X-770001-2"}});  // only in `CHEQUENO`
  // Belongs to company 3 and must not block number 530 for company 2, which the last posting of
  // this test confirms.
  df.addRow(
      "CBChhdr",
      {{"COYCODE", "3"}, {"CHEQUENO", "530"}, {"CHQBNKCOY", "530-990001-3"}, {"TRANNUM", 530}});
  struct Case {
    const char* name;
    ImportValues values;
    ImportRefusal refusal;
  };
  ImportValues noBank = line(ImportType::kDeposit, "70", 5, 0);
  noBank.bankCode = QStringLiteral("0306");
  // Each line is meant to break one rule only, so the refusal has a single cause; 70 is a free
  // number for that reason. An amount of 0.004 is nothing once rounded to cents, 061 equals the 61
  // already posted, and cheques and bank transactions share one range of numbers in both
  // directions.
  const Case cases[] = {
      {"no amount", line(ImportType::kDeposit, "70", 0.004, 0), ImportRefusal::kNoAmount},
      {"reference again", line(ImportType::kDeposit, "61", 5, 0), ImportRefusal::kReferenceInUse},
      {"reference again with zeros", line(ImportType::kFees, "061", 5, 0),
       ImportRefusal::kReferenceInUse},
      {"a cheque number on a deposit", line(ImportType::kDeposit, "512", 5, 0),
       ImportRefusal::kReferenceInUse},
      {"a bank transaction's number on a cheque", line(ImportType::kCheque, "61", 5, 0),
       ImportRefusal::kReferenceInUse},
      {"not a whole number", line(ImportType::kDeposit, "63A", 5, 0), ImportRefusal::kBadReference},
      {"no reference", line(ImportType::kDeposit, " ", 5, 0), ImportRefusal::kBadReference},
      {"negative reference", line(ImportType::kDeposit, "-4", 5, 0), ImportRefusal::kBadReference},
      {"another bank code", noBank, ImportRefusal::kNoBankAccount},
      {"inactive account", line(ImportType::kDeposit, "70", 5, 0, "630"),
       ImportRefusal::kNoLedgerAccount},
      {"another company's account", line(ImportType::kDeposit, "70", 5, 0, "640"),
       ImportRefusal::kNoLedgerAccount},
  };
  // One snapshot serves the whole loop because no case may change anything; a case that did write
  // would make the following ones fail too.
  const QStringList before = snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(post(c.values).refusal, c.refusal);
    EXPECT_EQ(snapshot(), before);
  }
  EXPECT_EQ(importRefusalText(ImportRefusal::kReferenceInUse, QStringLiteral("61")),
            "Cannot import! Reference number 61 already exists!");
  EXPECT_EQ(importRefusalText(ImportRefusal::kNoAmount, {}),
            "Please make sure there is an amount to save.");
  // Another company's cheque number is free.
  EXPECT_EQ(post(line(ImportType::kDeposit, "530", 5, 0)).refusal, ImportRefusal::kNone);
}

TEST_F(ImportPostingTest, AReferenceWithZerosPostsItsNumberAndKeepsItsText) {
  ASSERT_EQ(post(line(ImportType::kInterest, "0063", 0.42, 0, "420")).refusal,
            ImportRefusal::kNone);
  EXPECT_EQ(rows("CBBnkTr", {"TRANNUM", "BNKTRNLNK", "TRANTYPE", "AMOUNT"}),
            QStringList({"63|0305-880012-0063|INT|0.42"}));
  EXPECT_EQ(rows("CBActTr", {"TRANNUM", "REF", "SRCHCODE", "REASON"}),
            QStringList({"63|0063|0-420-0063|INT"}));
  EXPECT_EQ(account(), "640.42/500/63");
  // The keys would differ, 0305-880012-0063 against 0305-880012-63, so the duplicate is found by
  // comparing numbers rather than key text.
  EXPECT_EQ(post(line(ImportType::kDeposit, "63", 1, 0, "420")).refusal,
            ImportRefusal::kReferenceInUse);
}

// Free text may be shortened, unlike codes, because it identifies no other row. The same 300
// characters end up as 200, 100 and 250, according to the width of each table's field.
TEST_F(ImportPostingTest, LongStatementTextIsCutToItsFields) {
  ImportValues v = line(ImportType::kDeposit, "64", 10, 0, "420");
  v.reason = ImportReason::kClientInvoice;
  v.cliCode = QStringLiteral("TOTARA");
  v.clientInvoice = QStringLiteral("8150");
  v.narrative = QString(300, QChar(u'x'));
  ASSERT_EQ(post(v).refusal, ImportRefusal::kNone);
  EXPECT_EQ(findRow("CBBnkTr", "TRANNUM", 64)->at("REASON").toString().size(), 200);
  EXPECT_EQ(findRow("Tranjou", "CLICODE", "TOTARA")->at("NARRATIVE").toString().size(), 100);
  EXPECT_EQ(findRow("CBActTr", "TRANNUM", 64)->at("DESC").toString().size(), 250);
}

TEST_F(ImportPostingTest, ARowHeldByAnotherUserFailsTheWholePostingAndARetryPostsOnce) {
  ImportValues v = line(ImportType::kCheque, "512", -161.00, -21.00);
  v.reason = ImportReason::kPayingSupplier;
  v.supplier = QStringLiteral("HARDCO");
  v.invSupCoy = QStringLiteral("K-2210-HARDCO-2");
  const QStringList before = snapshot();
  {
    data::Connection other;
    other.connect();
    // A second connection opens the supplier's invoice and keeps it in edit, which holds the row
    // the cheque has to credit.
    data::Table charges(other, QStringLiteral("Creditors"), QStringLiteral("INVSUPCOY"));
    charges.open();
    ASSERT_TRUE(charges.seek(QStringLiteral("K-2210-HARDCO-2")));
    charges.edit();
    // The lock must arrive as an exception that reports itself as locked. A posting that returns
    // normally, even with a refusal, counts as a failure here.
    try {
      (void)post(v);
      ADD_FAILURE() << "the charge is held";
    } catch (const data::Error& e) {
      EXPECT_TRUE(e.isLocked()) << e.message().toStdString();
    }
    // Gives the row up without saving, so the retry below can reach it and the snapshot still
    // matches.
    charges.cancel();
  }
  EXPECT_EQ(snapshot(), before);
  ASSERT_EQ(post(v).refusal, ImportRefusal::kNone);
  EXPECT_EQ(testsupport::rowCount("CBChhdr"), 1);
  EXPECT_EQ(testsupport::rowCount("CBBnkTr"), 1);
  // 640 - 161 = 479, taken once. Had the failed attempt left its part behind, the balance would be
  // 318.
  EXPECT_EQ(account(), "479/512/60");
  EXPECT_EQ(post(v).refusal, ImportRefusal::kReferenceInUse);
}

}  // namespace
}  // namespace banking
