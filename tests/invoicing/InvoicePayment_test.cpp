/*
 * Drives the two payment dialogs, TBillInvoicePaymentForm and TInvoicePaymentForm, as a user
 * would, and checks both what they show and what they write to the tables. The fixture fills a
 * data folder with one company, client, ledger account and job; each test then adds its invoices
 * and opens dialogs on them. A window or message is queued on the script before the call that
 * brings it up, because showModal and a click run the queued code while they are still in
 * progress. The rows are then read back as text, and booksCheck closes each test.
 */
#include "invoicing/InvoicePayment.h"

#include <gtest/gtest.h>

#include "common/ini_file.h"
#include "data/connection.h"
#include "data/table.h"
#include "invoicing/CBInvPay.h"
#include "invoicing/CBQInvPay.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace invoicing {
namespace {

using testsupport::rowCount;
using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

const QDate kPayDay{2027, 3, 9};

// Invoice 4410 is written as another program would: a header without totals, a debtor row with
// settlements of its own and a ledger billed elsewhere.
const testsupport::BooksFamilies kInvoiceByHand{
    .numbers = false, .debtors = false, .settlements = false, .ledgers = false};

// Company 2 charges GST at 15 percent, and 410 is the sole ledger account, so a dialog accepts the
// code 410 and rejects 499.
class PaymentDialogs : public ::testing::Test {
 protected:
  PaymentDialogs() {
    df.addRow("CBCntrl", {{"COYCODE", 2},
                          {"BUSNAME", "Kowhai Plumbing"},
                          {"GSTENABLED", 1},
                          {"GSTPERCENT", 15.0},
                          {"GSTTYPE", "P"}});
    // PAYREF is the client's last payment reference. The next receipt saved takes 8, which ends
    // its REF, as in KAURI-410-4410-8, and is stored back here.
    df.addRow("Clients",
              {{"CLICODE", "KAURI"}, {"COYCODE", "2"}, {"CLIENTCOY", "KAURI-2"}, {"PAYREF", 7}});
    df.addRow("Cliledg", {{"CLICODE", "KAURI"}, {"COYCODE", "2"}, {"CLIENTCOY", "KAURI-2"}});
    df.addRow("CBAccDet", {{"COYCODE", "2"},
                           {"ACCTCODE", "410"},
                           {"LINKCODE", "0"},
                           {"DESCR", "Sales"},
                           {"TYPECODE", "INC"},
                           {"GSTAPPLIES", 1}});
    df.addRow("cliJobs", {{"CLICODE", "KAURI"},
                          {"JOBNO", "J7"},
                          {"CLIENTCOY", "KAURI-2"},
                          {"COYCODE", "2"},
                          {"DESC", "Roof"}});
    conn.connect();
  }
  // Adds the header, the debtor row and the settlements behind its totals. The header gets no
  // INVAMOUNT or INVGST, so the amounts stand in the debtor row alone. A job number also fills
  // CLIJOBCOY, J7 giving J7-2; without one that field gets a null string.
  void addInvoice(const char* number, const char* desc, int zeroRated = 0, const char* job = "") {
    const QString n = QString::fromLatin1(number);
    df.addRow("CBInvoice", {{"INVOICENO", n},
                            {"CLICODE", "KAURI"},
                            {"COYCODE", "2"},
                            {"CLIENTCOY", "KAURI-2"},
                            {"INVCLICOY", n + "-KAURI-2"},
                            {"DESC", desc},
                            {"ZERORATED", zeroRated},
                            {"CLIJOBNO", job},
                            {"CLIJOBCOY", *job ? QString::fromLatin1(job) + "-2" : QString()}});
    // Billed 230.00 with 30.00 GST, debited 20.00 (GST 2.61), paid 50.00 (GST 6.52) and 10.00
    // refunded: 200.00 is due, and 30.00 + 2.61 - 6.52 = 26.09 of its GST.
    df.addRow("Debtors", {{"INVOICENO", n.toInt()},
                          {"CLICODE", "KAURI"},
                          {"CLIENTCOY", "KAURI-2"},
                          {"COYCODE", "2"},
                          {"INVCLILNK", n + "-KAURI-2"},
                          {"CLIJOBNO", job},
                          {"AMOUNT", 230.0},
                          {"GSTAMOUNT", 30.0},
                          {"TOTDEBIT", 20.0},
                          {"AMTPAID", 50.0},
                          {"REFUND", 10.0}});
    // The debtor row holds the settlement totals without their GST, so the 2.61 and the 6.52 can
    // be found only in this note and this receipt.
    addNote(n, "DR", 20.00, 2.61);
    addEarlierReceipt(n, 50.0, 6.52);
  }
  // A client note of the invoice with its GST.
  void addNote(const QString& invoiceNo, const char* crdr, double amount, double gst) {
    // INVCODECOY repeats the key the debtor row holds in INVCLILNK. The note leaves TOTDEBIT and
    // TOTCREDIT alone, so the caller has to set the matching total in the debtor row.
    df.addRow("CBNotes", {{"COYCODE", "2"},
                          {"CLICODE", "KAURI"},
                          {"INVCODECOY", invoiceNo + "-KAURI-2"},
                          {"CRDR", crdr},
                          {"CRDRAMOUNT", amount},
                          {"GSTAMT", gst}});
  }
  // The REF ends in 7, the client's starting PAYREF, so this reads as the last receipt before the
  // test. AMTPAID in the debtor row has to include its amount.
  void addEarlierReceipt(const QString& invoiceNo, double amount, double gst) {
    df.addRow("Tranjou", {{"COYCODE", "2"},
                          {"PAYEE", "C"},
                          {"CLICODE", "KAURI"},
                          {"CLIENTCOY", "KAURI-2"},
                          {"INVOICENO", invoiceNo},
                          {"REF", "KAURI-410-" + invoiceNo + "-7"},
                          {"AMOUNT", amount},
                          {"GSTAMT", gst}});
  }
  // An invoice of `amount` with `gst`, nothing settled yet.
  void addFreshInvoice(const char* number, double amount, double gst) {
    const QString n = QString::fromLatin1(number);
    df.addRow("CBInvoice", {{"INVOICENO", n},
                            {"CLICODE", "KAURI"},
                            {"COYCODE", "2"},
                            {"CLIENTCOY", "KAURI-2"},
                            {"INVCLICOY", n + "-KAURI-2"},
                            {"DESC", "Hot water cylinder"},
                            {"INVAMOUNT", amount},
                            {"INVGST", gst}});
    df.addRow("Debtors", {{"INVOICENO", n.toInt()},
                          {"CLICODE", "KAURI"},
                          {"CLIENTCOY", "KAURI-2"},
                          {"COYCODE", "2"},
                          {"INVCLILNK", n + "-KAURI-2"},
                          {"AMOUNT", amount},
                          {"GSTAMOUNT", gst}});
  }
  // Opens the dialog for one visit and returns its QDialog result. The action runs inside
  // showModal and ends by closing the dialog, with Cancel or a save that succeeds; a refused save
  // leaves it open. The form's fields are set before it is shown, since the proposed figures
  // depend on them.
  template <class F>
  int pay(const char* number, F act) {
    script.expectWindow<TBillInvoicePaymentForm>(act);
    TBillInvoicePaymentForm form(nullptr, conn);
    form.iCoyCode = 2;
    form.sInvoiceNo = QString::fromLatin1(number);
    form.sClientCode = QStringLiteral("KAURI");
    form.today = kPayDay;
    return ui::showModal(form);
  }
  QString lastAcct() const {
    return common::IniFile(df.path() / "LastAcct.ini").readString(u"CBInvPay", u"Account");
  }
  // A snapshot of what a payment changes. With one invoice it has five entries: after 150 is paid
  // on top of an earlier 50 it is 200, 150, 8, 2, 1, the last two being the numbers of receipts
  // and of account transactions.
  static QStringList written() {
    return rows("Debtors", {"AMTPAID"}) + rows("Cliledg", {"YTDPAID"}) +
           rows("Clients", {"PAYREF"}) +
           QStringList{QString::number(rowCount("Tranjou")), QString::number(rowCount("CBActTr"))};
  }

  // Members are destroyed in reverse order, so the connection is gone before the data folder is.
  testsupport::DataFolder df;
  data::Connection conn;
  GTestScript script;
};

TEST_F(PaymentDialogs, TheLastAccountIsRememberedForEitherDialog) {
  addInvoice("4410", "Spouting");
  EXPECT_EQ(pay("4410",
                [this](TBillInvoicePaymentForm&, Driver& d) {
                  EXPECT_EQ(d.text("AcctEdit"), "");
                  // With no account typed the button is enabled and the click gives the warning; a
                  // code that is not found, such as 499, disables the button instead.
                  EXPECT_TRUE(d.isEnabled("SaveBtn"));
                  script.expectMessage({.text = "Must enter an valid ledger account code!",
                                        .beep = true,
                                        .kind = ui::MessageKind::Warning});
                  d.click("SaveBtn");
                  EXPECT_EQ(rowCount("Tranjou"), 1) << "the fixture's earlier receipt alone";
                  d.setText("AcctEdit", "499");
                  EXPECT_EQ(d.text("AcctDescLabel"), "Can not find this account!");
                  EXPECT_FALSE(d.isEnabled("SaveBtn"));
                  d.setText("AcctEdit", "410");
                  EXPECT_EQ(d.text("AcctDescLabel"), "Sales");
                  d.click("SaveBtn");
                }),
            QDialog::Accepted);
  EXPECT_EQ(lastAcct(), "410");

  script.expectWindow<TInvoicePaymentForm>([](TInvoicePaymentForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Recording payment for client  KAURI invoice :  4410");
    EXPECT_EQ(d.text("AcctEdit"), "410");
    EXPECT_EQ(d.text("AcctDescLabel"), "Sales");
    EXPECT_EQ(d.text("SaveBtn") + "|" + d.text("CancelBtn"), "Save|Cancel ");
    d.click("CancelBtn");
  });
  TInvoicePaymentForm quick(nullptr, conn);
  quick.iCoyCode = 2;
  quick.setListRow({.cliCode = "KAURI", .invoiceNo = "4410", .desc = "Spouting"});
  EXPECT_EQ(ui::showModal(quick), QDialog::Rejected);
  EXPECT_FALSE(quick.bUpdated);

  // The account remembered is gone.
  {
    // The fixture added a single account, so the row the table opens on is 410 and removing it
    // leaves none.
    data::Table accounts(conn, QStringLiteral("CBAccDet"));
    accounts.open();
    accounts.remove();
  }
  pay("4410", [](TBillInvoicePaymentForm&, Driver& d) {
    EXPECT_EQ(d.text("AcctEdit"), "410");
    EXPECT_EQ(d.text("AcctDescLabel"), "Can not find this account!");
    EXPECT_FALSE(d.isEnabled("SaveBtn"));
    d.click("CancelBtn");
  });
  // The earlier receipt and the one saved in the first dialog; the two cancelled dialogs added
  // nothing.
  EXPECT_EQ(rowCount("Tranjou"), 2);
  EXPECT_EQ(testsupport::booksCheck(df.path(), kInvoiceByHand), "");
}

TEST_F(PaymentDialogs, TheAmountDueAndItsTaxAreProposedAndEachFailingCheckIsShown) {
  addInvoice("4410", "Spouting");
  const QStringList before = written();
  pay("4410", [this](TBillInvoicePaymentForm&, Driver& d) {
    EXPECT_EQ(d.text("AmtDueEdit"), "200.00");  // the refund is not part of it
    EXPECT_EQ(d.text("AmountEdit"), "200.00");
    EXPECT_EQ(d.text("TaxEdit"), "26.09");
    EXPECT_EQ(d.text("NarrativeEdit"), "Payment for  Spouting");
    EXPECT_EQ(d.text("JobLabel"), "");
    EXPECT_EQ(d.text("PayMethodBox"), "Credit Card");
    EXPECT_EQ(d.text("SaveBtn") + "|" + d.text("CancelBtn"), "Save |Cancel");
    // With account and amount both empty, one click reports both, the account first, so two
    // messages are queued for it. Once the account is filled in only the amount is complained
    // about, and a typed 0 has a text of its own.
    d.setText("AmountEdit", "");
    script.expectMessage({.text = "Must enter an valid ledger account code!"});
    script.expectMessage({.text = "Must enter a payment amount!", .beep = true});
    d.click("SaveBtn");
    d.setText("AcctEdit", "410");
    d.setText("AmountEdit", "0");
    script.expectMessage({.text = "Payment amount cannot be 0!", .beep = true});
    d.click("SaveBtn");
    d.click("CancelBtn");
  });
  EXPECT_EQ(written(), before);
  // Account 410 was typed but never saved. Only a save that succeeds remembers the account, so no
  // file may appear.
  EXPECT_FALSE(std::filesystem::exists(df.path() / "LastAcct.ini"));
  EXPECT_EQ(testsupport::booksCheck(df.path(), kInvoiceByHand), "");
}

TEST_F(PaymentDialogs, ASavedReceiptCarriesTheInvoiceItsJobAndTheChosenMethod) {
  addInvoice("4410", "Guttering", 0, "J7");
  common::IniFile(df.path() / "LastAcct.ini").writeString(u"CBInvPay", u"Account", u"410");
  pay("4410", [](TBillInvoicePaymentForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Recording payment for client  KAURI invoice :  4410");
    EXPECT_EQ(d.text("JobLabel"), "Invoice is for job : J7 Roof");
    d.setText("AmountEdit", "150");  // 26.09 x 150 / 200
    EXPECT_EQ(d.text("TaxEdit"), "19.57");
    d.choose("PayMethodBox", "Cheque");
    d.click("SaveBtn");
    EXPECT_TRUE(w.bUpdated);
  });
  // The fixture's earlier receipt is the first row, so last() is the new one. The method shown as
  // Cheque is stored as CHQ.
  EXPECT_EQ(rows("Tranjou", {"REF", "PAYEE", "AMOUNT", "GSTAMT", "PAYMETHOD", "CLIJOBNO",
                             "CLIJOBLINK", "PAY_DATE", "DEPOSITED", "BANKLINK", "BNKTRNLNK"})
                .last(),
            "KAURI-410-4410-8|C|150|19.57|CHQ|J7|J7\\0|2027-03-09|0|0-0-0|0-0-0");
  EXPECT_EQ(rows("CBActTr", {"SRCHCODE", "DESC", "BUSAMT", "GSTAMT", "GSTCALC", "CLIJOBNO"}),
            QStringList{"KAURI-410-4410-8|Invoice No. 4410 Payment for  Guttering|150|19.57|0|"
                        "KAURI-J7"});
  // AMTPAID is 50 + 150, while YTDPAID started unset and holds the 150 alone. The earlier receipt
  // was added without a CBActTr row, hence two receipts but one transaction.
  EXPECT_EQ(written(), (QStringList{"200", "150", "8", "2", "1"}));
  EXPECT_EQ(rows("cliJobs", {"YTDPAID"}), QStringList{"150"});

  // The list's dialog takes the job from the list's row, the zero rating from the invoice.
  script.expectWindow<TInvoicePaymentForm>([](TInvoicePaymentForm&, Driver& d) {
    EXPECT_EQ(d.text("JobLabel"), "");
    EXPECT_EQ(d.text("AmtDueEdit"), "50.00");
    EXPECT_EQ(d.text("TaxEdit"), "0.00");
    d.click("SaveBtn");
  });
  TInvoicePaymentForm quick(nullptr, conn);
  quick.iCoyCode = 2;
  // The row is marked zero rated although the header was added with ZERORATED 0. Without the mark,
  // the 50.00 left would carry the remaining 26.09 - 19.57 = 6.52 of GST; with it the dialog
  // proposes 0.00.
  quick.setListRow({.cliCode = "KAURI",
                    .invoiceNo = "4410",
                    .desc = "Guttering",
                    .jobNo = "J7",
                    .clientCoy = "KAURI-2",
                    .zeroRated = true});
  EXPECT_EQ(ui::showModal(quick), QDialog::Accepted);
  // The receipt is zero rated like the row, and it carries no job although the row names J7, so
  // the job's YTDPAID is still the 150 of the first payment.
  EXPECT_EQ(rows("Tranjou", {"REF", "ZERORATED", "GSTAMT", "CLIJOBNO"}).last(),
            "KAURI-410-4410-9|1|0|");
  EXPECT_EQ(rows("cliJobs", {"YTDPAID"}), QStringList{"150"});
  EXPECT_EQ(testsupport::booksCheck(df.path(), kInvoiceByHand), "");
}

// A part payment takes its share of the GST still due, so the receipts of an invoice add up to
// its GST: of 575.00 with 75.00 GST, 200.00 takes 75.00 x 200 / 575 = 26.09, then 300.00 takes
// 48.91 x 300 / 375 = 39.13, and the 75.00 left the 9.78 left.
TEST_F(PaymentDialogs, PartPaymentsTakeTheInvoicesGstInProportion) {
  addFreshInvoice("4420", 575.00, 75.00);
  common::IniFile(df.path() / "LastAcct.ini").writeString(u"CBInvPay", u"Account", u"410");
  const std::pair<const char*, const char*> parts[] = {
      {"200", "26.09"}, {"300", "39.13"}, {"75", "9.78"}};
  // Each part opens a new dialog, so its proposal comes from the balances the previous save left
  // in the tables. The three taxes come to exactly 75.00, with no cent lost to rounding.
  for (const auto& [amount, tax] : parts) {
    SCOPED_TRACE(amount);
    pay("4420", [amount, tax](TBillInvoicePaymentForm&, Driver& d) {
      d.setText("AmountEdit", amount);
      EXPECT_EQ(d.text("TaxEdit"), tax);
      d.click("SaveBtn");
    });
  }
  EXPECT_EQ(rows("Tranjou", {"AMOUNT", "GSTAMT"}),
            (QStringList{"200|26.09", "300|39.13", "75|9.78"}));

  // After a credit note of 57.50 (GST 7.50) on a fresh invoice, the 517.50 still due carries the
  // 67.50 of GST still due. A tax typed over stays until the amount changes; an amount that does
  // not read as one proposes no tax.
  addFreshInvoice("4421", 575.00, 75.00);
  // The debtor row supplies the credit and the note its GST. Both are needed to reach 575.00 -
  // 57.50 = 517.50 due and 75.00 - 7.50 = 67.50 of GST.
  testsupport::updateRows("Debtors", "INVOICENO", 4421, {{"TOTCREDIT", 57.50}});
  addNote("4421", "CR", 57.50, 7.50);
  pay("4421", [](TBillInvoicePaymentForm&, Driver& d) {
    EXPECT_EQ(d.text("AmountEdit"), "517.50");
    EXPECT_EQ(d.text("TaxEdit"), "67.50");
    d.setText("TaxEdit", "60.00");
    d.choose("PayMethodBox", "Cheque");
    d.setText("NarrativeEdit", "Cylinder, less the credit");
    EXPECT_EQ(d.text("TaxEdit"), "60.00");
    // The third character is the letter O and not a zero, so the text is no number and the tax box
    // is emptied, typed tax included.
    d.setText("AmountEdit", "99O.00");
    EXPECT_EQ(d.text("TaxEdit"), "");
    d.setText("AmountEdit", "103.50");  // 67.50 x 103.50 / 517.50
    EXPECT_EQ(d.text("TaxEdit"), "13.50");
    // The typed 13.00, not the proposed 13.50, has to reach the receipt.
    d.setText("TaxEdit", "13.00");
    d.click("SaveBtn");
  });
  EXPECT_EQ(rows("Tranjou", {"AMOUNT", "GSTAMT"}).last(), "103.5|13");
  // The invoices are headers without lines, numbered by hand; the ledger keeps no billed total.
  EXPECT_EQ(
      testsupport::booksCheck(df.path(), {.lines = false, .numbers = false, .ledgers = false}), "");
}

// A row another user holds fails the whole save: nothing is written and the dialog stays open.
TEST_F(PaymentDialogs, AFailedSaveWritesNothingAndKeepsTheDialogOpen) {
  addInvoice("4410", "Spouting");
  common::IniFile(df.path() / "LastAcct.ini").writeString(u"CBInvPay", u"Account", u"410");
  const QStringList before = written();
  data::Connection other;
  other.connect();
  // The second connection plays the other user. Opening the table on CLIENTCOY lets seek find the
  // row by that key, and edit holds the row until cancel, so the payment cannot update the
  // client's ledger.
  data::Table held(other, QStringLiteral("Cliledg"), QStringLiteral("CLIENTCOY"));
  held.open();
  ASSERT_TRUE(held.seek(QStringLiteral("KAURI-2")));
  held.edit();
  pay("4410", [this, &held, &before](TBillInvoicePaymentForm& w, Driver& d) {
    script.expectMessage({.text = "Payment not saved.  Nothing was written.", .beep = true});
    d.click("SaveBtn");
    EXPECT_TRUE(w.isShowing());
    EXPECT_FALSE(w.bUpdated);
    // The snapshot covers receipts, debtor row and PAYREF too, so a save that wrote some of them
    // before it met the held row would be caught.
    EXPECT_EQ(written(), before);
    // Once the row is released, a second click in the same dialog saves without anything being
    // typed again.
    held.cancel();
    d.click("SaveBtn");
  });
  // AMTPAID is 50 + 200. PAYREF is 8 and not 9, since the failed attempt used up no reference.
  EXPECT_EQ(written(), (QStringList{"250", "200", "8", "2", "1"}));
  EXPECT_EQ(testsupport::booksCheck(df.path(), kInvoiceByHand), "");
}

}  // namespace
}  // namespace invoicing
