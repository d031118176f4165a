/*
 * Drives the cash transaction window with scripted clicks and typed text, then reads the stored
 * rows back to see what it really wrote. The fixture supplies two accounts, a company name and a
 * tax rate; a test may add stored lines, passes its steps to run, which opens the window modally
 * for company 1, and checks the CBActTr or Creditors rows once the window has closed. Between them
 * the tests cover the tax proposal, numbering, refused input, locked lines, deletion and supplier
 * payments.
 */
#include "cashbook/CBCash.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRadioButton>

#include "ledger_accounts.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "suppliers/CBSelCha.h"
#include "suppliers/CBSupVu.h"
#include "suppliers/supplier_rows.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace cashbook {
namespace {

using testsupport::findRow;
using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

// A fixed day for stored lines, distinct from the current date that the window proposes when it
// has no line to take a date from.
const QDate kCashDay(2024, 8, 12);
const QString kCashNoAmount =
    QStringLiteral("You must enter a transaction amount greater than zero.");

class CashWindow : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so this starts from a new data folder
  // every time. Only SALES gets GSTAPPLIES, which makes it the account with a tax proposal and
  // RENT the one without.
  void SetUp() override {
    testing::addLedgerAccount(df, "1", "SALES", "INC");
    testing::addLedgerAccount(df, "1", "RENT", "EXP");
    testsupport::updateRows("CBAccDet", "ACCTCODE", "SALES",
                            {{"DESCR", "Sales"}, {"GSTAPPLIES", 1}});
    testsupport::updateRows("CBAccDet", "ACCTCODE", "RENT", {{"DESCR", "Rent"}});
    setRate(15.0);
  }
  // Sets the percentage on company 1's control row, along with its name and the GST switch. Call
  // it before run: each run builds a new form, so the next window opened works with the new rate.
  static void setRate(double rate) {
    testsupport::updateRows("CBCntrl", "COYCODE", 1,
                            {{"BUSNAME", "Acme Ltd"}, {"GSTENABLED", 1}, {"GSTPERCENT", rate}});
  }
  // A stored line of company 1 with `more` fields.
  void addLine(const char* srch, double amount, testsupport::FieldValues more = {}) {
    testsupport::FieldValues f = {{"COYCODE", "1"},
                                  {"ACCTCODE", "SALES"},
                                  {"SRCHCODE", QString::fromLatin1(srch)},
                                  {"DESC", QString::fromLatin1(srch)},
                                  {"AMOUNT", amount},
                                  {"REASON", "CSH"},
                                  {"TRANTYPE", "I"},
                                  {"TRANDATE", kCashDay}};
    // The extra fields go after the defaults, so a name given again, such as REASON or ACCTCODE,
    // is in the list twice. The tests depend on the later value being the one stored.
    f.insert(f.end(), more.begin(), more.end());
    df.addRow("CBActTr", f);
  }
  // Shows the window with `act`; the window closes with Rejected when `act` leaves it open.
  template <class F>
  void run(F act) {
    // The script has to know the window before showModal, because that call returns only when the
    // window has closed. The lambda holds act and script by reference, which works since both
    // outlive the call. act receives the script too, so it can announce a message box or picker
    // just before the click that raises it.
    GTestScript script;
    script.expectWindow<TCBCashTranForm>(QDialog::Rejected,
                                         [&](TCBCashTranForm& w, Driver& d) { act(w, d, script); });
    TCBCashTranForm form(nullptr);
    form.iCoyCode = 1;
    ui::showModal(form);
  }
  static int listed(TCBCashTranForm& w) {
    return w.findChild<ui::BandedGrid*>(QStringLiteral("DBGrid1"))->model()->rowCount();
  }
  // Gives one string per stored line with the fields joined by a bar, for example
  // "SALES|SALES-INV1-1|46|0|4", so a whole table can be compared in one check.
  static QStringList journal() {
    return rows("CBActTr", {"ACCTCODE", "SRCHCODE", "AMOUNT", "GSTAMT", "TRANNUM"});
  }

  testsupport::DataFolder df;
};

TEST_F(CashWindow, AddsACashSaleWithItsTax) {
  run([&](TCBCashTranForm& w, Driver& d, GTestScript& script) {
    EXPECT_EQ(w.windowTitle(), "Cash transaction (non-bank) maintenance for: Acme Ltd");
    EXPECT_EQ(d.text("NumberEdit"), "0");
    // With no line listed the number reads 0 and Edit has nothing to work on, so it answers with a
    // message and the window stays in browsing, from where Add can start.
    script.expectMessage({.text = "No record to edit... click Add.", .beep = true});
    d.click("EditBitBtn");
    d.click("AddBitBtn");
    EXPECT_EQ(d.text("NumberEdit"), "1");
    EXPECT_EQ(d.find<ui::DatePicker>("DateTimePicker1")->date(), QDate::currentDate());
    EXPECT_EQ(d.text("AmountEdit"), "0.00");
    EXPECT_FALSE(d.isEnabled("SaveBitBtn"));
    d.setText("AcctEdit", "NOSUCH");
    EXPECT_EQ(d.text("AcctNameLabel"), "Cannot find account!");
    EXPECT_FALSE(d.isEnabled("SaveBitBtn"));
    d.setText("AcctEdit", "SALES");
    EXPECT_EQ(d.text("AcctNameLabel"), "Sales");
    EXPECT_EQ(d.text("NarrativeEdit"), "Sales") << "the account's description";
    // The amount includes its tax, so the proposal is 115 * 15 / 115 = 15.00 and not 15 percent on
    // top.
    d.setText("AmountEdit", "115");
    EXPECT_EQ(d.text("TaxEdit"), "15.00");
    d.setDate("DateTimePicker1", kCashDay);
    d.click("SaveBitBtn");
    EXPECT_TRUE(w.editState().browsing());
    EXPECT_EQ(d.text("GSTLabel"), "Sales tax not calculated.");
    EXPECT_EQ(listed(w), 1);
  });
  // The search code is account, number and company joined by dashes, here SALES, 1 and 1. The
  // assertion after it ends the test before a missing row could be dereferenced.
  const auto line = findRow("CBActTr", "SRCHCODE", "SALES-1-1");
  ASSERT_TRUE(line);
  // BNKLINKNO "0-0-0" is the link of a line that belongs to no bank transaction, and REF repeats
  // the number as text. Tax stays inside AMOUNT: 115.0 is stored whole, with 15.0 of it noted in
  // GSTAMT.
  const std::pair<const char*, QVariant> expected[] = {
      {"AMOUNT", 115.0},      {"GSTAMT", 15.0},        {"HASGST", 1},     {"BUSAMT", 0.0},
      {"TRANTYPE", "I"},      {"REASON", "CSH"},       {"GSTTYPE", "N"},  {"BNKLINKNO", "0-0-0"},
      {"HASBNKACCT", 0},      {"TRANNUM", 1},          {"REF", "1"},      {"DESC", "Sales"},
      {"TRANDATE", kCashDay}, {"FULLCODE", "0-SALES"}, {"LINKCODE", "0"}, {"COYCODE", "1"}};
  for (const auto& [field, value] : expected) EXPECT_EQ(line->at(field), value) << field;
}

TEST_F(CashWindow, ProposesTheTaxInTheAmountAtTheCompanysRateInCents) {
  struct Case {
    double rate;
    const char* acct;
    const char* amount;
    const char* tax;
  };
  // Expected tax is amount * rate / (100 + rate), rounded to cents: 90 * 12.5 / 112.5 = 10.00, and
  // 10 * 15 / 115 = 1.304, shown as 1.30. The entry "1,150.00" also requires the thousands comma
  // to be read.
  const Case cases[] = {
      {15.0, "SALES", "46.00", "6.00"}, {12.5, "SALES", "90.00", "10.00"},
      {15.0, "SALES", "10", "1.30"},    {15.0, "SALES", "1,150.00", "150.00"},
      {15.0, "RENT", "46.00", "0.00"},  // the account carries no GST
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.amount) + " at " + std::to_string(c.rate));
    setRate(c.rate);
    run([&](TCBCashTranForm&, Driver& d, GTestScript&) {
      d.click("AddBitBtn");
      d.setText("AcctEdit", QString::fromLatin1(c.acct));
      d.setText("AmountEdit", QString::fromLatin1(c.amount));
      EXPECT_EQ(d.text("TaxEdit"), c.tax);
      // Cancelling keeps the journal empty, so the later search by account SALES can only find the
      // zero-rated line saved after this loop.
      d.click("CancelBitBtn");
    });
  }
  // Zero rated after the amount: no tax, and the line still counts as one of a GST account.
  run([&](TCBCashTranForm&, Driver& d, GTestScript&) {
    d.click("AddBitBtn");
    d.setText("AcctEdit", "SALES");
    d.setText("AmountEdit", "115");
    d.setChecked("ZeroRatedCheckBox", true);
    EXPECT_EQ(d.text("TaxEdit"), "0.00");
    d.setText("AmountEdit", "230");
    EXPECT_EQ(d.text("TaxEdit"), "0.00") << "a zero-rated amount proposes no tax";
    d.click("SaveBitBtn");
  });
  const auto line = findRow("CBActTr", "ACCTCODE", "SALES");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->at("ZERORATED"), 1);
  EXPECT_EQ(line->at("GSTAMT"), 0.0);
  EXPECT_EQ(line->at("HASGST"), 1);
}

TEST_F(CashWindow, ListsNoReceiptOrBankedLineAndNumbersAboveThem) {
  addLine("SALES-2-1", 20.0, {{"TRANNUM", 2}, {"BNKLINKNO", "0-0-0"}});
  // Number 5, since taken into bank transaction 3: hidden, but its number is not free.
  addLine("SALES-5-1", 50.0, {{"TRANNUM", 3}, {"BNKLINKNO", "010203-1111111-00-3"}});
  // A receipt, marked by REASON "PAY": it is not listed, and neither the 9 in its code nor its
  // TRANNUM 7 raises the next cash number.
  addLine("C1-SALES-9-7", 70.0, {{"TRANNUM", 7}, {"REASON", "PAY"}, {"BNKLINKNO", "0-0-0"}});
  run([&](TCBCashTranForm& w, Driver& d, GTestScript&) {
    EXPECT_EQ(listed(w), 1);
    EXPECT_EQ(d.text("NumberEdit"), "2");
    EXPECT_EQ(d.text("AmountEdit"), "20.00");
    d.click("AddBitBtn");
    // The next number is 5 + 1, taken from the search code SALES-5-1. That line's TRANNUM is now
    // 3, so counting by TRANNUM among the cash lines would give 4 and counting only the listed
    // line would give 3.
    EXPECT_EQ(d.text("NumberEdit"), "6");
    EXPECT_EQ(d.find<ui::DatePicker>("DateTimePicker1")->date(), kCashDay)
        << "the shown line's date stays";
    d.setText("AcctEdit", "RENT");
    d.setText("AmountEdit", "12.5");
    d.click("SaveBitBtn");
    EXPECT_EQ(d.text("NumberEdit"), "6");
    EXPECT_EQ(listed(w), 2);
  });
  EXPECT_TRUE(findRow("CBActTr", "SRCHCODE", "RENT-6-1"));
}

TEST_F(CashWindow, AnAmountNotAboveZeroIsRefused) {
  run([&](TCBCashTranForm& w, Driver& d, GTestScript& script) {
    d.click("AddBitBtn");
    d.setText("AcctEdit", "RENT");
    // Zero, empty and negative entries share one message, while text that is no number gets its
    // own. After each refusal the window must still be adding, otherwise the next round could not
    // type into it.
    for (const char* amount : {"0.00", "", "-5", "ten"}) {
      SCOPED_TRACE(amount);
      d.setText("AmountEdit", QString::fromLatin1(amount));
      // A figure that does not read is named as such, not taken for no amount.
      script.expectMessage({.text = amount == std::string("ten")
                                        ? QStringLiteral("Amount: \"ten\" is not a number.")
                                        : QString(kCashNoAmount),
                            .beep = true});
      d.click("SaveBitBtn");
      EXPECT_TRUE(w.editState().adding());
    }
    // The amount is valid now, so the tax field is what stops the save.
    d.setText("AmountEdit", "5");
    d.setText("TaxEdit", "x");
    script.expectMessage({.text = "Tax: \"x\" is not a number.", .beep = true});
    d.click("SaveBitBtn");
    script.expectMessage({.text = "Must save or cancel before exiting!",
                          .beep = true,
                          .kind = ui::MessageKind::Error});
    // Closing is refused while an entry is open. The cancel that follows returns the window to
    // browsing, which lets run close it with Rejected.
    w.close();
    d.click("CancelBitBtn");
  });
  EXPECT_TRUE(journal().isEmpty());
}

TEST_F(CashWindow, LockedAndCounterpartLinesStayAsTheyAre) {
  // Two kinds of lock. This line has GSTCALC set: its buttons still respond, but each answers with
  // a refusal. The HOME line, which names its source account in SPLITSOURC, has Edit and Delete
  // disabled outright.
  addLine("SALES-1-1", 115.0,
          {{"TRANNUM", 1}, {"GSTAMT", 15.0}, {"GSTCALC", 1}, {"BNKLINKNO", "0-0-0"}});
  addLine("HOME-1-1", 30.0,
          {{"TRANNUM", 1}, {"ACCTCODE", "HOME"}, {"SPLITSOURC", "SALES"}, {"BNKLINKNO", "0-0-0"}});
  // Taken after both lines are stored and before the window opens, so the final comparison reveals
  // a change to any of the five fields journal reads.
  const QStringList before = journal();
  run([&](TCBCashTranForm&, Driver& d, GTestScript& script) {
    // The window opens on the last line, here HOME, so the test must move to the first one to
    // reach the SALES line.
    EXPECT_EQ(d.text("NarrativeEdit"), "HOME-1-1");
    EXPECT_FALSE(d.isEnabled("EditBitBtn"));
    EXPECT_FALSE(d.isEnabled("DeleteBitBtn"));
    d.click("DBNavigator1First");
    EXPECT_EQ(d.text("GSTLabel"), "Sales tax calculated.");
    EXPECT_EQ(d.text("TaxEdit"), "15.00");
    script.expectMessage({.text = "Cannot edit... sales imputation has been run.", .beep = true});
    d.click("EditBitBtn");
    script.expectMessage({.text = "Cannot delete, G.S.T. has been calculated.", .beep = true});
    d.click("DeleteBitBtn");
  });
  EXPECT_EQ(journal(), before);
}

TEST_F(CashWindow, DeleteAsksFirstAndShowsTheNextLine) {
  addLine("SALES-1-1", 10.0, {{"TRANNUM", 1}, {"BNKLINKNO", "0-0-0"}});
  addLine("SALES-2-1", 20.0, {{"TRANNUM", 2}, {"BNKLINKNO", "0-0-0"}});
  addLine("SALES-3-1", 30.0, {{"TRANNUM", 3}, {"BNKLINKNO", "0-0-0"}});
  run([&](TCBCashTranForm& w, Driver& d, GTestScript& script) {
    // Starting from the middle line tells the outcomes apart: after deleting 2 the window must
    // show 3, the following line, and not 1. Answering No beforehand has to leave all three lines
    // listed.
    d.click("DBNavigator1Prior");
    EXPECT_EQ(d.text("NumberEdit"), "2");
    script.expectMessage({.text = "Confirm deletion of this entry?", .answer = ui::Answer::No});
    d.click("DeleteBitBtn");
    EXPECT_EQ(listed(w), 3);
    script.expectMessage({.text = "Confirm deletion of this entry?", .answer = ui::Answer::Yes});
    d.click("DeleteBitBtn");
    EXPECT_EQ(listed(w), 2);
    EXPECT_EQ(d.text("NumberEdit"), "3");
  });
  EXPECT_EQ(rows("CBActTr", {"SRCHCODE"}), QStringList({"SALES-1-1", "SALES-3-1"}));
}

// A supplier that is not registered for GST left the tax the field showed before; it gives 0.00.
TEST_F(CashWindow, SupplierPaymentOfASupplierWithoutGstProposesNoTax) {
  df.addRow("CBSupp",
            {{"COYNO", 1}, {"SUPPCODE", "ACME"}, {"BUSNAME", "Acme Supplies"}, {"GSTREG", 0}});
  // Both suppliers have an invoice INV1, and BOLT's is stored first. A lookup by invoice number
  // alone would find Bolts at 999, so the charge has to be matched by supplier as well, as in
  // INVSUPCOY "INV1-ACME-1".
  df.addRow("Creditors", {{"COYCODE", "1"},
                          {"SUPPCODE", "BOLT"},
                          {"INVOICENO", "INV1"},
                          {"INVSUPCOY", "INV1-BOLT-1"},
                          {"DESC", "Bolts"},
                          {"AMOUNT", 999.0}});
  df.addRow("Creditors", {{"COYCODE", "1"},
                          {"SUPPCODE", "ACME"},
                          {"INVOICENO", "INV1"},
                          {"INVSUPCOY", "INV1-ACME-1"},
                          {"DESC", "Timber"},
                          {"AMOUNT", 500.0},
                          {"AMTPAID", 100.0}});
  // This stored payment of 100 is the 100 already in the charge's AMTPAID, leaving 500 - 100 = 400
  // due. Its tax of 13.04 is 100 * 15 / 115, a value that must not linger once the amount is
  // changed.
  addLine("SALES-INV1-1", 100.0,
          {{"TRANNUM", 4},
           {"SUPPCODE", "ACME"},
           {"REF", "INV1"},
           {"BNKLINKNO", "0-0-0"},
           {"GSTAMT", 13.04}});
  run([&](TCBCashTranForm&, Driver& d, GTestScript&) {
    EXPECT_TRUE(d.find<QRadioButton>("SuppRadio")->isChecked());
    EXPECT_EQ(d.text("SuppNameLabel"), "Acme Supplies is not registered for sales tax.");
    EXPECT_EQ(d.text("InvoiceLabel"), "Timber  Total due : 400") << "its own supplier's charge";
    d.click("EditBitBtn");
    d.setText("AmountEdit", "46");
    EXPECT_EQ(d.text("TaxEdit"), "0.00");
    d.click("SaveBitBtn");
    // Saving takes the old payment out of the charge before adding the new one: 100 - 100 + 46 =
    // 46 paid, so 500 - 46 = 454 is due. Adding alone would give 146 paid.
    EXPECT_EQ(d.text("InvoiceLabel"), "Timber  Total due : 454");
  });
  EXPECT_EQ(findRow("Creditors", "INVSUPCOY", "INV1-ACME-1")->at("AMTPAID"), 46.0);
  EXPECT_EQ(findRow("Creditors", "INVSUPCOY", "INV1-BOLT-1")->at("AMTPAID"), 0.0);
  EXPECT_EQ(journal(), QStringList{"SALES|SALES-INV1-1|46|0|4"});
}

TEST_F(CashWindow, SupplierPaymentIsChosenThroughTheSupplierListAndTheChargePicker) {
  suppliers::testing::addSupplier(df, 1, "ACME", "Acme Supplies");
  // The invoice is for 230 with 30 already paid, so 200 is due, while its single line is for 184.
  // The differing figures show which one the window copies into the amount.
  suppliers::testing::addInvoice(df, 1, "ACME", "INV7", 230.0, 30.0);
  suppliers::testing::addInvoiceLine(df, 1, "ACME", "INV7", 1, "RENT", 184.0);
  run([&](TCBCashTranForm& w, Driver& d, GTestScript& script) {
    d.click("AddBitBtn");
    d.setChecked("SuppRadio", true);
    script.expectMessage({.text = "Please select a supplier.", .beep = true});
    d.click("InvSpeedButton");
    d.setText("AcctEdit", "RENT");
    d.setText("AmountEdit", "5");
    script.expectMessage({.text = "Please select a supplier.", .beep = true});
    d.click("SaveBitBtn");
    EXPECT_TRUE(w.editState().adding()) << "a payment names its supplier and charge";
    // The expected list must be queued before the click, since the click opens it modally and
    // comes back only after it has closed with a supplier chosen.
    script.expectWindow<suppliers::TSupplierViewForm>([](suppliers::TSupplierViewForm& l,
                                                         Driver& p) {
      EXPECT_EQ(l.windowTitle(), "View/select Suppliers for : Acme Ltd");
      p.click("BitBtn3");
    });
    d.click("SuppSpeedButton");
    EXPECT_EQ(d.text("SuppNameLabel"), "Acme Supplies");
    script.expectWindow<suppliers::TSelectSuppCharges>([](suppliers::TSelectSuppCharges& l,
                                                          Driver& p) {
      EXPECT_EQ(l.windowTitle(), "Select Acme Supplies charges for payment.");
      p.click("BitBtn1");
    });
    d.click("InvSpeedButton");
    EXPECT_EQ(d.text("InvoiceEdit"), "INV7");
    EXPECT_EQ(d.text("InvoiceLabel"), "Invoice INV7  Total due : 200");
    // Choosing the charge replaces the 5 typed earlier.
    EXPECT_EQ(d.text("AmountEdit"), "184") << "the amount of the line chosen";
    d.click("SaveBitBtn");
    EXPECT_TRUE(w.editState().browsing());
  });
  // For a supplier payment the invoice number takes the place of the running number in the search
  // code, giving RENT-INV7-1.
  const auto line = findRow("CBActTr", "SRCHCODE", "RENT-INV7-1");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->at("SUPPCODE"), "ACME");
  EXPECT_EQ(line->at("REF"), "INV7");
  EXPECT_EQ(line->at("AMOUNT"), 184.0);
  // The new payment is added to the earlier one: 30 + 184 = 214.
  EXPECT_EQ(findRow("Creditors", "INVSUPCOY", "INV7-ACME-1")->at("AMTPAID"), 214.0);
}

}  // namespace
}  // namespace cashbook
