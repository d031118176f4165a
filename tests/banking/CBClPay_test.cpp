// The deposit window driven as a user would: a client receipt entered with its lookups, the
// refusals, corrections, deletions, banking into the register's deposit, supplier refunds, credit
// draw-downs, and the register's "Receipts" that opens it.

#include "banking/CBClPay.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include "cashbook/CBBnkTr.h"
#include "data/connection.h"
#include "data/table.h"
#include "debtors/CBInvLst.h"
#include "debtors/ReceiptPosting.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace banking {
namespace {

using testsupport::findRow;
using testsupport::rowCount;
using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

// Given to the form as its today, so the tests do not depend on the clock. Receipts made by
// stored() are dated two weeks earlier.
const QDate kDepositDay{2027, 6, 14};

// The invoices are written as another program would: headers without lines, debtor rows and the
// ledger with settlements of their own.
const testsupport::BooksFamilies kInvoicesByHand{
    .lines = false, .numbers = false, .settlements = false, .ledgers = false};
// And an account whose balance has no opening balance behind it.
const testsupport::BooksFamilies kAccountByHand{
    .lines = false, .numbers = false, .settlements = false, .ledgers = false, .banks = false};

// Holds one company's books and drives the deposit window over them. A test usually puts receipts
// in with stored(), runs the window with show(), and then compares the written rows and the
// running balances from totals(). The closing booksCheck compares the books as a whole, leaving
// out the families that the hand-written rows cannot satisfy.
class DepositWindow : public ::testing::Test {
 protected:
  DepositWindow() {
    // At 15 percent on tax-inclusive amounts the tax is amount x 15 / 115, so 184.00 carries 24.00
    // and 161.00 carries 21.00. Basis H is the hybrid one, which the tests on locking and deleting
    // depend on.
    df.addRow("CBCntrl", {{"COYCODE", 2},
                          {"BUSCODE", "TOT"},
                          {"BUSNAME", "Totara Drainage"},
                          {"GSTENABLED", 1},
                          {"GSTPERCENT", 15.0},
                          {"GSTTYPE", "H"}});
    // PAYREF is the number last given to a receipt of this client, so the next one becomes 27.
    // That 27 ends the receipt keys expected throughout.
    df.addRow("Clients", {{"CLICODE", "TOTARA"},
                          {"COYCODE", "2"},
                          {"CLIENTCOY", "TOTARA-2"},
                          {"FULLNAME", "Totara Farms Ltd"},
                          {"OPEN", 1},
                          {"CANBILL", 1},
                          {"PAYREF", 26}});
    df.addRow("Cliledg", {{"CLICODE", "TOTARA"},
                          {"COYCODE", "2"},
                          {"CLIENTCOY", "TOTARA-2"},
                          {"YTDPAID", 1000.0}});
    df.addRow("cliJobs", {{"CLICODE", "TOTARA"},
                          {"JOBNO", "J5"},
                          {"DESC", "Culvert"},
                          {"CLIENTCOY", "TOTARA-2"},
                          {"COYCODE", "2"},
                          {"YTDPAID", 70.0}});
    // Open amount 460 - 115 - 23 = 322; the refund of 30 does not lower it. The other two cover an
    // invoice settled to the cent and an unpaid one that belongs to job J5.
    invoice(8150, "Drain survey", 460.0, 115.0, 23.0, 30.0);
    invoice(8160, "Pump hire", 60.38, 40.19, 20.19, 0.0);
    invoice(8170, "Culvert", 300.0, 0.0, 0.0, 0.0, "J5");
    df.addRow("CBAccDet", {{"COYCODE", "2"},
                           {"ACCTCODE", "420"},
                           {"LINKCODE", "0"},
                           {"BRANCH", "0"},
                           {"TYPECODE", "INC"},
                           {"DESCR", "Drainage income"},
                           {"GSTAPPLIES", 1}});
    // Suppliers have a counter of their own: with SUPTRNO at 31 the next refund is numbered 32,
    // whatever the client's PAYREF says.
    df.addRow("CBSupp", {{"SUPPCODE", "HARDCO"},
                         {"COYNO", 2},
                         {"SUPPCOY", "2-HARDCO"},
                         {"BUSNAME", "Hardware Co"},
                         {"SUPTRNO", "31"}});
    df.addRow("Creditors", {{"COYCODE", "2"},
                            {"INVOICENO", "K-2210"},
                            {"SUPPCODE", "HARDCO"},
                            {"SUPPCOY", "2-HARDCO"},
                            {"INVSUPCOY", "K-2210-HARDCO-2"},
                            {"DESC", "Pipe fittings"},
                            {"AMOUNT", 230.0},
                            {"AMTPAID", 92.0}});
  }
  // Writes the invoice header and its debtor row, which belong together through the same key, such
  // as 8150-TOTARA-2, in INVCLICOY and INVCLILNK. Changing that key in one row alone breaks the
  // link, and a test below uses this to lose a debtor row.
  void invoice(int number, const char* desc, double amount, double paid, double credit,
               double refund, const char* jobNo = "") {
    const QString no = QString::number(number);
    df.addRow("CBInvoice", {{"INVOICENO", no},
                            {"CLICODE", "TOTARA"},
                            {"COYCODE", "2"},
                            {"CLIENTCOY", "TOTARA-2"},
                            {"INVCLICOY", no + "-TOTARA-2"},
                            {"DESC", desc},
                            {"INVAMOUNT", amount},
                            {"CLIJOBNO", jobNo},
                            {"CLIJOBCOY", *jobNo ? QStringLiteral("TOTARA-2") : QString()}});
    df.addRow("Debtors", {{"INVOICENO", number},
                          {"CLICODE", "TOTARA"},
                          {"CLIENTCOY", "TOTARA-2"},
                          {"COYCODE", "2"},
                          {"INVCLILNK", no + "-TOTARA-2"},
                          {"AMOUNT", amount},
                          {"AMTPAID", paid},
                          {"TOTCREDIT", credit},
                          {"REFUND", refund}});
  }
  // A receipt of TOTARA stored as this window stores it.
  uint32_t stored(double amount, double tax, const char* invoiceNo = "8150") {
    // Local to this call, so the helper's connection is gone before the window opens its own.
    data::Connection conn;
    conn.connect();
    debtors::NewReceipt r;
    r.coyCode = 2;
    r.writer = debtors::Writer::kDepositWindow;
    r.cliCode = QStringLiteral("TOTARA");
    r.invoiceNo = QString::fromLatin1(invoiceNo);
    r.acctCode = QStringLiteral("420");
    r.payDate = QDate(2027, 6, 1);
    r.amount = amount;
    r.tax = tax;
    r.payMethod = 1;
    r.narrative = QStringLiteral("Payment for  Drain survey");
    // Goes through the real posting instead of adding rows, so the invoice, the client's ledger
    // and PAYREF move as well: after 184.00 on 8150 its paid amount is 299, the ledger 1184 and
    // PAYREF 27.
    const auto out = debtors::postReceipt(conn, r);
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_EQ(out.refusal, debtors::ReceiptRefusal::kNone);
    return out.recno;
  }
  // Opens the window as the register would and runs act on it. The expectation must be in the
  // script before showModal, which does not return until the window closes. The Rejected passed
  // here does not fix the outcome: pressing FinishedBtn after banking still gives Accepted.
  template <class F>
  int show(F act) {
    script.expectWindow<TCBClientPaytoDepositForm>(QDialog::Rejected, act);
    TCBClientPaytoDepositForm form(nullptr);
    form.iCoyCode = 2;
    // The first link is company, bank and account; the second is bank, account, transaction number
    // and company. Banking copies both into the receipts, and the number and account go into the
    // lines, so these four fields have to agree with one another.
    form.sBnkLinkNo = QStringLiteral("2-0305-880012");
    form.sBnkTrnLnk = QStringLiteral("0305-880012-62-2");
    form.sTranNum = QStringLiteral("62");
    form.sAcctNo = QStringLiteral("880012");
    form.today = kDepositDay;
    const int result = ui::showModal(form);
    // Read once the window has closed but while the form still exists, because the caller gets no
    // access to the form itself.
    total_ = form.depositTotal();
    gst_ = form.dTotalGST;
    return result;
  }
  // Everything a receipt may move, in a fixed order: three invoices' paid amounts, the client's
  // ledger, the job, PAYREF, SUPTRNO and the charge's paid amount. Tests compare by position, and
  // the refund test changes index 6, SUPTRNO, so a new entry in front shifts that index.
  static QStringList totals() {
    return rows("Debtors", {"INVOICENO", "AMTPAID"}) + rows("Cliledg", {"YTDPAID"}) +
           rows("cliJobs", {"YTDPAID"}) + rows("Clients", {"PAYREF"}) +
           rows("CBSupp", {"SUPTRNO"}) + rows("Creditors", {"AMTPAID"});
  }

  testsupport::DataFolder df;
  GTestScript script;
  double total_ = 0;
  double gst_ = 0;
};

TEST_F(DepositWindow, EntersAClientReceiptWithItsLookups) {
  stored(10.0, 1.30, "8170");
  // Storing the first receipt used up number 27. Setting the counter back makes the window hand
  // out 27 again; the two keys still differ, since they contain the invoice numbers 8170 and 8150.
  testsupport::updateRows("Clients", "CLICODE", "TOTARA", {{"PAYREF", 26}});
  show([this](TCBClientPaytoDepositForm&, Driver& d) {
    EXPECT_EQ(d.text("TotalLabel"), "10.00");
    EXPECT_EQ(d.text("DepositTotalLabel"), "0.00");
    d.click("AddBtn");
    EXPECT_EQ(d.find<QComboBox>("PayMethodBox")->count(), 8);
    // While an entry is open the window can be neither finished nor used for banking, so a
    // half-typed receipt cannot get into the deposit.
    EXPECT_FALSE(d.isEnabled("FinishedBtn"));
    EXPECT_FALSE(d.isEnabled("DepositBtn"));
    d.setText("InvoiceEdit", "8150");
    // A message has to be announced before the step that raises it, because the box opens and is
    // answered inside that step. The same order holds for windows and for the rest of these tests.
    script.expectMessage({.text = "Enter a client/supplier code.", .beep = true});
    d.focus("CodeEdit");  // asked when the number is left
    d.setText("InvoiceEdit", "");
    script.expectMessage({.text = "Please select a valid client or supplier code.", .beep = true});
    d.click("InvListBtn");
    d.setText("CodeEdit", "TOTARA");
    EXPECT_EQ(d.text("NameLabel"), "Totara Farms Ltd");
    // An unknown invoice or account is reported in the label beside the field and not by a
    // message, so typing can go on.
    d.setText("InvoiceEdit", "8199");
    EXPECT_EQ(d.text("InvDescLabel"), "Cannot find this invoice!");
    d.setText("AcctEdit", "499");
    EXPECT_EQ(d.text("AcctDescLabel"), "Can not find this account!");
    d.setText("InvoiceEdit", "8170");
    EXPECT_EQ(d.text("JobNoLabel"), "J5");
    EXPECT_EQ(d.text("JobDescLabel"), "Culvert");

    // The invoice list opens on top of the deposit window, so its script is registered inside the
    // outer one, just before the button is pressed. The invoice picked there replaces the typed
    // 8170.
    script.expectWindow<debtors::TClientInvoiceListForm>(
        [](debtors::TClientInvoiceListForm& list, Driver& l) {
          EXPECT_EQ(list.windowTitle(), "Invoice list for :  TOTARA Totara Farms Ltd");
          l.click("BitBtn1");
        });
    d.click("InvListBtn");
    EXPECT_EQ(d.text("InvoiceEdit"), "8150");
    EXPECT_EQ(d.text("AmtDueEdit"), "322.00") << "the refund is not taken off";
    EXPECT_EQ(d.text("NarrativeEdit"), "Payment for  Drain survey");
    d.setText("AcctEdit", "420");
    EXPECT_EQ(d.text("AcctDescLabel"), "Drainage income");
    d.setText("AmountEdit", "184");
    EXPECT_EQ(d.text("TaxEdit"), "24.00");
    d.choose("PayMethodBox", "Direct Credit");
    d.click("SaveBtn");
    // The total covers receipts not yet banked: the 10.00 stored at the start plus the new 184.00.
    EXPECT_EQ(d.text("TotalLabel"), "194.00");
    EXPECT_EQ(d.text("GSTLabel"), "Not yet in a filed GST return.");
    EXPECT_EQ(d.text("InvoiceEdit"), "8150") << "the new receipt is shown";
  });
  // The key is client, account, invoice and number. Until the receipt is banked, both bank links
  // hold the placeholder 0-0-0 and DEPOSITED is 0.
  EXPECT_EQ(rows("Tranjou", {"REF", "TRANNO", "CLIENTCOY", "PAYEE", "BANKLINK", "BNKTRNLNK",
                             "DEPOSITED", "GSTCALC", "PAYMETHOD", "GSTAMT", "NARRATIVE"})
                .last(),
            "TOTARA-420-8150-27|27|TOTARA-2|C|0-0-0|0-0-0|0|0|DC|24|Payment for  Drain survey");
  // The line is tied to its receipt by SRCHCODE, which repeats the receipt's REF, while the line's
  // own REF is just the number. GSTCALC is 1 here although the receipt has 0: that is the hybrid
  // basis at work.
  EXPECT_EQ(rows("CBActTr", {"SRCHCODE", "REF", "TRANTYPE", "REASON", "FULLCODE", "BUSAMT",
                             "GSTCALC", "HASGST", "HASBNKACCT", "DESC"})
                .last(),
            "TOTARA-420-8150-27|27|I|PAY|0-420|0|1|1|0|Invoice No. 8150 Payment for  Drain "
            "survey");
  // The ledger is 1000 + 10 + 184. The job stays at 70, since stored() passes no job with its
  // receipt on 8170.
  EXPECT_EQ(totals(), (QStringList{"8150|299", "8160|40.19", "8170|10", "1194", "70", "27", "31",
                                   "92"}));
  EXPECT_EQ(testsupport::booksCheck(df.path(), kInvoicesByHand), "");
}

// The tax the window proposes for 184.00 and what receipt and line carry, by the company's GST.
TEST_F(DepositWindow, TaxAndLockFollowTheCompanyAndZeroRating) {
  struct Case {
    const char* name;
    int registered;
    const char* basis;
    int zeroRated;
    const char* tax;
    const char* stored;  // receipt GSTAMT|ZERORATED, line GSTAMT|GSTCALC|ZERORATED
  };
  const Case cases[] = {
      {"hybrid basis", 1, "H", 0, "24.00", "24|0|24|1|0"},
      {"payments basis", 1, "P", 0, "24.00", "24|0|24|0|0"},
      {"not registered", 0, "H", 0, "0.00", "0|0|0|0|0"},
      {"zero-rated invoice", 1, "H", 1, "0.00", "0|1|0|0|1"},
  };
  // The cases share one data folder, so receipts pile up and last() picks the one just saved. Each
  // case opens a new window, which therefore reads the company and invoice settings changed before
  // it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::updateRows("CBCntrl", "COYCODE", 2,
                            {{"GSTENABLED", c.registered}, {"GSTTYPE", c.basis}});
    testsupport::updateRows("CBInvoice", "INVOICENO", "8150", {{"ZERORATED", c.zeroRated}});
    show([&](TCBClientPaytoDepositForm&, Driver& d) {
      d.click("AddBtn");
      d.setText("CodeEdit", "TOTARA");
      d.setText("InvoiceEdit", "8150");
      d.setText("AcctEdit", "420");
      d.setText("AmountEdit", "184");
      EXPECT_EQ(d.text("TaxEdit"), c.tax);
      d.click("SaveBtn");
    });
    const QString receipt = rows("Tranjou", {"GSTAMT", "ZERORATED"}).last();
    // The line's GSTCALC is what separates the hybrid basis, 1, from the payments basis, 0; the
    // proposed tax is 24.00 in both.
    const QString line = rows("CBActTr", {"GSTAMT", "GSTCALC", "ZERORATED"}).last();
    EXPECT_EQ(receipt + "|" + line, c.stored);
  }
  EXPECT_EQ(testsupport::booksCheck(df.path(), kInvoicesByHand), "");
}

TEST_F(DepositWindow, APaidInvoiceAsksAndSaveRefusalsWriteNothing) {
  show([this](TCBClientPaytoDepositForm&, Driver& d) {
    d.click("AddBtn");
    d.setText("CodeEdit", "TOTARA");
    // 60.38 - 40.19 - 20.19 is not exactly 0 in floats; at cents it is.
    d.setText("InvoiceEdit", "8160");
    // Answering No clears the invoice number but leaves the client standing, so another invoice of
    // the same client can be typed at once.
    script.expectMessage(
        {.text = "Invoice 8160 is fully paid. Continue?", .answer = ui::Answer::No, .beep = true});
    d.focus("AcctEdit");  // asked when the number is left, not while it is typed
    EXPECT_EQ(d.text("CodeEdit"), "TOTARA") << "No returns to the number alone";
    EXPECT_EQ(d.text("InvoiceEdit"), "");
    d.setText("CodeEdit", "");

    d.setText("AcctEdit", "420");
    // With client and invoice both missing, Save asks for the invoice first. The steps below fill
    // in one field at a time, so that the next check in Save is the one that answers.
    script.expectMessage({.text = "An invoice number is required.", .beep = true});
    d.click("SaveBtn");
    d.setText("InvoiceEdit", "8150");
    // Two different messages for the same gap: this one comes on leaving the number without a
    // client, the next one from Save itself.
    script.expectMessage({.text = "Enter a client/supplier code.", .beep = true});
    d.focus("AcctEdit");
    script.expectMessage({.text = "Must enter an existing client code!", .beep = true});
    d.click("SaveBtn");
    d.setText("CodeEdit", "TOTARA");
    // Naming the client completes the lookup of 8150, and its open amount is proposed without
    // being typed.
    EXPECT_EQ(d.text("AmountEdit"), "322.00");
    d.setText("AmountEdit", "");
    script.expectMessage({.text = "Must enter a payment amount!", .beep = true});
    d.click("SaveBtn");
    d.setText("AmountEdit", "0");
    script.expectMessage({.text = "Payment amount cannot be 0!", .beep = true});
    d.click("SaveBtn");
    // The middle character is a capital letter O, so the text looks like 100 but is not a number.
    // The message quotes what was typed.
    d.setText("AmountEdit", "1O0");
    script.expectMessage({.text = "Amount: \"1O0\" is not a number.", .beep = true});
    d.click("SaveBtn");
    // A valid amount is needed first, or Save would stop there again and the tax would not be
    // tested.
    d.setText("AmountEdit", "100");
    d.setText("TaxEdit", "x");
    script.expectMessage({.text = "Tax: \"x\" is not a number.", .beep = true});
    d.click("SaveBtn");

    // A debtor row gone: said when the invoice's field is left.
    testsupport::updateRows("Debtors", "INVOICENO", 8170, {{"INVCLILNK", "gone"}});
    d.setText("InvoiceEdit", "8170");
    script.expectMessage(
        {.text = "Could not find the debtors record for this invoice. Edit the invoice and save "
                 "it.",
         .beep = true});
    d.focus("AmountEdit");
    d.click("CancelBtn");
    // Cancel has left the entry and nothing was stored, so there is no receipt for Delete to work
    // on.
    script.expectMessage({.text = "Nothing to delete."});
    d.click("DeleteBtn");
  });
  EXPECT_EQ(rowCount("Tranjou"), 0);
  EXPECT_EQ(rowCount("CBActTr"), 0);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kInvoicesByHand), "");
}

TEST_F(DepositWindow, AnEditMovesTheAmountAndKeepsTheKeyAndNumber) {
  stored(184.0, 24.0);
  // Taken after the receipt was posted, so the 184.00 is already in it: 115 + 184 = 299 and 1000 +
  // 184 = 1184.
  const QStringList before = totals();
  show([this](TCBClientPaytoDepositForm&, Driver& d) {
    d.click("EditBtn");
    script.expectMessage(
        {.text = "You cannot change a client.  Delete this entry and enter a new one.",
         .beep = true});
    d.setText("CodeEdit", "TOTAR");
    EXPECT_EQ(d.text("CodeEdit"), "TOTARA");
    d.setText("AmountEdit", "161");
    d.click("SaveBtn");
  });
  EXPECT_EQ(before, (QStringList{"8150|299", "8160|40.19", "8170|0", "1184", "70", "27", "31",
                                 "92"}));
  // The old amount is taken out and the new one put in: 299 - 184 + 161 = 276, and the ledger goes
  // from 1184 to 1161. PAYREF stays 27, because an edit uses no new number.
  EXPECT_EQ(totals(), (QStringList{"8150|276", "8160|40.19", "8170|0", "1161", "70", "27", "31",
                                   "92"}));
  EXPECT_EQ(rows("Tranjou", {"REF", "TRANNO", "AMOUNT", "GSTAMT"}),
            QStringList{"TOTARA-420-8150-27|27|161|21"});
  EXPECT_EQ(rows("CBActTr", {"SRCHCODE", "AMOUNT", "GSTAMT"}),
            QStringList{"TOTARA-420-8150-27|161|21"});

  // The same receipt moved onto the job invoice 8170.
  show([](TCBClientPaytoDepositForm&, Driver& d) {
    d.click("EditBtn");
    d.setText("InvoiceEdit", "8170");
    d.setText("AmountEdit", "161");
    d.click("SaveBtn");
  });
  // Invoice 8150 falls back to its first 115 and 8170 takes the 161. The job now rises from 70 to
  // 231, while the ledger keeps its 1161 because the client is the same.
  EXPECT_EQ(totals(), (QStringList{"8150|115", "8160|40.19", "8170|161", "1161", "231", "27",
                                   "31", "92"}));
  // The invoice part of the key follows the move, from 8150 to 8170, but the number 27 stays with
  // the receipt.
  EXPECT_EQ(rows("Tranjou", {"REF", "CLIJOBNO", "CLIJOBLINK"}),
            QStringList{"TOTARA-420-8170-27|J5|J5\\0"});
  EXPECT_EQ(testsupport::booksCheck(df.path(), kInvoicesByHand), "");
}

TEST_F(DepositWindow, DeletesOnlyWhatNoReturnOrDepositHolds) {
  stored(184.0, 24.0);
  show([this](TCBClientPaytoDepositForm&, Driver& d) {
    EXPECT_FALSE(d.isEnabled("DeleteBtn")) << "hybrid basis locks the line from the start";
  });
  // Clears the lock that the hybrid basis put on the line. From here on one obstacle is set at a
  // time, so that each refusal can be traced to its own flag.
  testsupport::updateRows("CBActTr", "SRCHCODE", "TOTARA-420-8150-27", {{"GSTCALC", 0}});
  testsupport::updateRows("Tranjou", "TRANNO", 27, {{"DEPOSITED", 1}});
  show([this](TCBClientPaytoDepositForm&, Driver& d) {
    script.expectMessage({.text = "Cannot delete...has been deposited!", .beep = true});
    d.click("DeleteBtn");
  });
  // Takes the deposit mark off again and sets GSTCALC on the receipt instead of on the line. This
  // blocks editing as well, and Delete answers with a message.
  testsupport::updateRows("Tranjou", "TRANNO", 27, {{"DEPOSITED", 0}, {"GSTCALC", 1}});
  show([this](TCBClientPaytoDepositForm&, Driver& d) {
    EXPECT_EQ(d.text("GSTLabel"), "In a filed GST return.");
    EXPECT_FALSE(d.isEnabled("EditBtn"));
    script.expectMessage({.text = "Cannot delete. G.S.T. has been calculated.", .beep = true});
    d.click("DeleteBtn");
  });
  testsupport::updateRows("Tranjou", "TRANNO", 27, {{"GSTCALC", 0}});
  show([this](TCBClientPaytoDepositForm&, Driver& d) {
    script.expectMessage({.text = "Delete this payment?", .answer = ui::Answer::Yes});
    d.click("DeleteBtn");
    EXPECT_EQ(d.text("TotalLabel"), "0.00");
  });
  EXPECT_EQ(rowCount("Tranjou"), 0);
  EXPECT_EQ(rowCount("CBActTr"), 0);
  // The balances return to what they were before the receipt, but PAYREF stays at 27: the number
  // of a deleted receipt is not given back.
  EXPECT_EQ(totals(), (QStringList{"8150|115", "8160|40.19", "8170|0", "1000", "70", "27", "31",
                                   "92"}));
  EXPECT_EQ(testsupport::booksCheck(df.path(), kInvoicesByHand), "");
}

TEST_F(DepositWindow, BanksReceiptsOneByOneIntoTheDeposit) {
  // Finished with nothing banked counts as a cancel, so the caller gets no deposit of zero.
  EXPECT_EQ(show([](TCBClientPaytoDepositForm&, Driver& d) { d.click("FinishedBtn"); }),
            QDialog::Rejected)
      << "none banked";
  stored(92.0, 12.0);
  stored(34.5, 4.5);
  const int result = show([](TCBClientPaytoDepositForm&, Driver& d) {
    // The window opens on the receipt stored last, 34.50. It is still the current one after
    // banking, which is why the second press has to be harmless and why the test steps back to
    // reach the 92.00.
    d.click("DepositBtn");
    d.click("DepositBtn");
    EXPECT_EQ(d.text("DepositTotalLabel"), "34.50") << "a second press does nothing";
    d.click("PaymentsNavigatorPrior");
    d.click("DepositBtn");
    EXPECT_EQ(d.text("DepositTotalLabel"), "126.50");
    d.click("FinishedBtn");
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_DOUBLE_EQ(total_, 126.5);
  // The tax of both banked receipts, 12.00 + 4.50, is handed over separately from the total.
  EXPECT_DOUBLE_EQ(gst_, 16.5);
  EXPECT_EQ(rows("Tranjou", {"DEPOSITED", "BANKLINK", "BNKTRNLNK"}),
            (QStringList{"1|2-0305-880012|0305-880012-62-2", "1|2-0305-880012|0305-880012-62-2"}));
  // Banking replaces the line's REF, until now the receipt's number, with the deposit's
  // transaction number 62, and fills in the account.
  EXPECT_EQ(rows("CBActTr", {"BNKLINKNO", "BNKTRNLNK", "HASBNKACCT", "REF", "BANKACCT"}),
            (QStringList{"2-0305-880012|0305-880012-62-2|1|62|880012",
                         "2-0305-880012|0305-880012-62-2|1|62|880012"}));
  show([](TCBClientPaytoDepositForm&, Driver& d) {
    EXPECT_EQ(d.text("TotalLabel"), "0.00") << "banked receipts leave the list";
  });
  EXPECT_EQ(testsupport::booksCheck(df.path(), kInvoicesByHand), "");
}

TEST_F(DepositWindow, TakesASupplierRefundNumberedByTheSupplier) {
  const QStringList before = totals();
  show([this](TCBClientPaytoDepositForm&, Driver& d) {
    d.click("AddBtn");
    // Chosen before the code is typed, so that HARDCO is looked up among the suppliers and the
    // number among their charges.
    d.setChecked("SupplierRadio", true);
    d.setText("CodeEdit", "HARDCO");
    EXPECT_EQ(d.text("NameLabel"), "Hardware Co");
    d.setText("InvoiceEdit", "K-9");
    EXPECT_EQ(d.text("InvDescLabel"), "Charge does not belong to this supplier.");
    d.setText("InvoiceEdit", "K-2210");
    EXPECT_EQ(d.text("AmtDueEdit"), "138.00");
    d.setText("AcctEdit", "420");
    // No amount is typed: the open 230 - 92 = 138 was proposed and is saved as it stands.
    d.click("SaveBtn");
  });
  EXPECT_EQ(rows("Tranjou", {"PAYEE", "SUPPCOY", "CLIENTCOY", "TRANNO", "REF", "AMOUNT"}),
            QStringList{"S|2-HARDCO|HARDCO-2|32|HARDCO-420-K-2210-32|138"});
  QStringList after = before;
  // SUPTRNO is the one balance that moves. The charge keeps its paid amount of 92, and the
  // client's counter is not touched.
  after[6] = "32";
  EXPECT_EQ(totals(), after);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kInvoicesByHand), "");
}

TEST_F(DepositWindow, ACreditDrawDownIsOnlyShown) {
  stored(50.0, 0.0);
  testsupport::updateRows("Tranjou", "TRANNO", 27, {{"PAYMETHOD", "CRDD"}});
  // Without this the lock of the hybrid basis could be what disables Delete; with the line
  // cleared, the payment method is left as the reason.
  testsupport::updateRows("CBActTr", "SRCHCODE", "TOTARA-420-8150-27", {{"GSTCALC", 0}});
  show([this](TCBClientPaytoDepositForm& w, Driver& d) {
    EXPECT_EQ(d.text("InvoiceLabel"), "Credit note:");
    EXPECT_EQ(d.text("PayeeLabel"), "Customer:");
    EXPECT_EQ(d.text("AmountLabel"), "Redemption value :");
    EXPECT_EQ(d.text("DueLabel"), "Balance to redeem:");
    EXPECT_EQ(d.find<QComboBox>("PayMethodBox")->currentText(), "Credit draw down");
    EXPECT_FALSE(d.isEnabled("DeleteBtn"));
    EXPECT_FALSE(d.isEnabled("EditBtn"));
    EXPECT_FALSE(d.isEnabled("FinishedBtn"));
    d.click("AddBtn");
    // A new entry offers the same eight methods as in the first test, even though a draw-down was
    // on show just before.
    EXPECT_EQ(d.find<QComboBox>("PayMethodBox")->count(), 8);
    // Closing during an entry is refused with this message and the window stays open, so the test
    // has to cancel before it can end.
    script.expectMessage({.text = "Complete edits, or Cancel!"});
    w.close();
    d.click("CancelBtn");
  });
  EXPECT_EQ(testsupport::booksCheck(df.path(), kInvoicesByHand), "");
}

// A row another user holds: the save or banking writes nothing, says so and keeps the mode.
TEST_F(DepositWindow, ARowHeldElsewhereFailsTheStepWhole) {
  const uint32_t recno = stored(92.0, 12.0);
  const QStringList before = totals();
  // The receipt's and the line's own fields, which totals() does not cover. Together the two show
  // that a failed step left nothing half done.
  const auto state = [] {
    return rows("Tranjou", {"AMOUNT", "DEPOSITED", "BANKLINK"}) +
           rows("CBActTr", {"AMOUNT", "BNKLINKNO", "HASBNKACCT"});
  };
  const QStringList stateBefore = state();
  data::Connection other;
  other.connect();
  data::Table held(other, QStringLiteral("Debtors"), QStringLiteral("INVOICENO"));
  held.open();
  ASSERT_TRUE(held.seek(8150));
  // Putting the row into edit on a second connection holds it, as another user would. Saving a
  // receipt on 8150 has to change this debtor row and so cannot go through.
  held.edit();
  show([this](TCBClientPaytoDepositForm& w, Driver& d) {
    d.click("AddBtn");
    d.setText("CodeEdit", "TOTARA");
    d.setText("InvoiceEdit", "8150");
    d.setText("AcctEdit", "420");
    script.expectMessage({.text = "Payment not saved.  Nothing was written.", .beep = true});
    d.click("SaveBtn");
    // The entry is still open after the failure, so the user can try again once the row is free.
    EXPECT_TRUE(w.editState().adding());
    d.click("CancelBtn");
  });
  // Released before the next step, so that the failure in banking can come only from the receipt
  // row held below.
  held.cancel();
  data::Table receipts(other, QStringLiteral("Tranjou"));
  receipts.open();
  // The record number that stored() returned leads straight to the receipt the window will try to
  // bank.
  receipts.gotoBookmark({recno});
  receipts.edit();
  show([this](TCBClientPaytoDepositForm&, Driver& d) {
    script.expectMessage({.text = "Payment not deposited.  Nothing was written.", .beep = true});
    d.click("DepositBtn");
    EXPECT_EQ(d.text("DepositTotalLabel"), "0.00");
  });
  receipts.cancel();
  EXPECT_EQ(totals(), before);
  EXPECT_EQ(state(), stateBefore);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kInvoicesByHand), "");
}

TEST_F(DepositWindow, ACompanyThatIsNotThereClosesTheWindow) {
  // The window is expected to be shown, but its action must not run: the form closes itself after
  // the error message, and showModal returns Rejected.
  script.expectWindow<TCBClientPaytoDepositForm>(
      [](TCBClientPaytoDepositForm&) { ADD_FAILURE() << "it stayed open"; });
  script.expectMessage({.text = "Unable to open all tables!\n\nThere is no company 9.",
                        .beep = true,
                        .kind = ui::MessageKind::Error});
  TCBClientPaytoDepositForm form(nullptr);
  form.iCoyCode = 9;
  EXPECT_EQ(ui::showModal(form), QDialog::Rejected);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kInvoicesByHand), "");
}

TEST_F(DepositWindow, TheRegistersReceiptsSavesItsDepositFromTheReceipts) {
  df.addRow("CBBkHdr", {{"BANKCODE", "0305"}, {"NAME", "Kiwi Bank"}});
  // The last number used is 61, so the register's new deposit becomes 62, and its amount will be
  // added to the balance of 1000.
  df.addRow("CBBnkAct", {{"COYCODE", "2"},
                         {"BANKCODE", "0305"},
                         {"ACCTNO", "880012"},
                         {"BANKLINK", "2-0305-880012"},
                         {"DESC", "Cheque account"},
                         {"LASTREFNO", 61},
                         {"CURRBAL", 1000.0}});
  stored(92.0, 12.0);
  stored(34.5, 4.5);
  script.expectWindow<cashbook::TCBBankTranForm>(
      QDialog::Rejected, [this](cashbook::TCBBankTranForm&, Driver& d) {
        // Receipts opens up after a new entry has been started and marked as having details; the
        // test does both before pressing it.
        EXPECT_FALSE(d.isEnabled("ReceiptsBitBtn"));
        d.click("AddBitBtn");
        d.setChecked("HasDetailsCheckBox", true);
        d.setText("NarrativeEdit", "Receipts");
        script.expectWindow<TCBClientPaytoDepositForm>([](TCBClientPaytoDepositForm& w,
                                                          Driver& r) {
          EXPECT_EQ(w.windowTitle(), "Adding payments to deposit for : 0305-880012");
          // The register fills in the same four values that show() sets by hand, which ties the
          // other tests to the way the window is really opened.
          EXPECT_EQ(w.sBnkLinkNo, "2-0305-880012");
          EXPECT_EQ(w.sBnkTrnLnk, "0305-880012-62-2");
          EXPECT_EQ(w.sTranNum, "62");
          EXPECT_EQ(w.sAcctNo, "880012");
          r.click("DepositBtn");
          r.click("PaymentsNavigatorPrior");
          r.click("DepositBtn");
          r.click("FinishedBtn");
        });
        d.click("ReceiptsBitBtn");
        // Back in the register, the deposit has taken its amount from the receipts: 34.50 + 92.00.
        // No save button is pressed, yet the row checked below is there.
        EXPECT_EQ(d.text("RefNoEdit"), "62");
        EXPECT_EQ(d.text("AmountEdit"), "126.50");
      });
  cashbook::TCBBankTranForm form(nullptr);
  form.sActCoy = QStringLiteral("2");
  ui::showModal(form);
  EXPECT_EQ(rows("CBBnkTr", {"BANKLINK", "TRANTYPE", "TRANNUM", "AMOUNT", "REASON"}),
            QStringList{"2-0305-880012|DEP|62|126.5|Receipts"});
  // 1000 + 126.50: the balance rises once, by the deposit as a whole.
  EXPECT_DOUBLE_EQ(findRow("CBBnkAct", "ACCTNO", "880012")->at("CURRBAL").toDouble(), 1126.5);
  EXPECT_EQ(rows("CBActTr", {"GSTAMT"}), (QStringList{"12", "4.5"})) << "the deposit's GST, 16.50";
  EXPECT_EQ(testsupport::booksCheck(df.path(), kAccountByHand), "");
}

}  // namespace
}  // namespace banking
