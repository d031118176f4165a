/*
 * Drives the payment entry window and the dialogs it opens by script, then checks labels, buttons
 * and stored rows. Each test queues the windows and messages it expects, shows the form, and the
 * queued handlers then click and type by widget name. A handler passed with QDialog::Rejected
 * leaves its window open at its end; the others close theirs themselves. Messages are queued in
 * the order in which the steps raise them, so adding a step to a handler can mean adding a message
 * too. The fixture books one payment through the postings, so the window has something to show.
 */
#include "banking/CBChqEnt.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "banking/CBCheqLst.h"
#include "banking/CBChqDetails.h"
#include "banking/CBChqDia.h"
#include "banking/CliInvLst.h"
#include "banking/CBChqEnt_post.h"
#include "clients/ClientList.h"
#include "data/connection.h"
#include "suppliers/CBSelCha.h"
#include "suppliers/CBSpCha.h"
#include "suppliers/supplier_rows.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace banking {
namespace {

using testsupport::findRow;
using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

// All payments made by pay() share this day, which the duplicate question depends on.
const QDate kPayDay{2025, 7, 14};

// Looks for an edit field first and then for a label. A name that is neither is reported as a
// failure with the name, so a misspelling does not pass as an empty text.
QString text(ui::Window& w, const char* name) {
  if (auto* e = w.findChild<QLineEdit*>(QString::fromLatin1(name))) return e->text();
  if (auto* l = w.findChild<QLabel*>(QString::fromLatin1(name))) return l->text();
  ADD_FAILURE() << name;
  return {};
}
// A name that matches no widget also gives false, so spell names exactly where a disabled button
// is expected. In Qt a widget inside a disabled parent counts as disabled too.
bool enabled(ui::Window& w, const char* name) {
  auto* b = w.findChild<QWidget*>(QString::fromLatin1(name));
  return b && b->isEnabled();
}
// The list is flat, one text per row, with the bank accounts and invoices last. One test compares
// only the leading entries, so keep this order when adding a table.
QStringList everything() {
  QStringList all;
  all << rows("CBChhdr", {"CHQBNKCOY", "AMOUNT", "GSTAMT", "NUMLINES", "TRANNUM"})
      << rows("CBChqDet", {"CHQBNKCOY", "LINENO", "TOT_AMT", "GSTAMT"})
      << rows("CBActTr", {"SRCHCODE", "AMOUNT"}) << rows("CBBnkTr", {"TRANNUM", "AMOUNT"})
      << rows("CBBnkAct", {"ACCTNO", "CURRBAL", "LASTCHQ", "LASTREFNO"})
      << rows("Creditors", {"INVSUPCOY", "AMTPAID"});
  return all;
}

// Company 2, registered at 15 %, with two accounts of bank 0305 and one payment of 200.00 to a
// registered supplier (number 745, one line of 620) made through the postings.
class PaymentWindow : public ::testing::Test {
 protected:
  PaymentWindow() {
    df.addRow("CBCntrl", {{"COYCODE", 2},
                          {"BUSNAME", "Kowhai Plumbing"},
                          {"GSTENABLED", 1},
                          {"GSTPERCENT", 15.0},
                          {"GSTTYPE", "P"}});
    df.addRow("CBBkHdr", {{"BANKCODE", "0305"}, {"NAME", "Kiwi Bank"}});
    df.addRow("CBBnkAct", {{"COYCODE", "2"},
                           {"BANKCODE", "0305"},
                           {"ACCTNO", "770001"},
                           {"DESC", "Savings"},
                           {"BANKLINK", "2-0305-770001"},
                           {"LASTREFNO", 50},
                           {"CURRBAL", 50.0}});
    // The default account. The payment booked below takes reference number 745, so the next
    // transfer is offered 746, and its 200.00 leaves a balance of 4800.00.
    df.addRow("CBBnkAct", {{"COYCODE", "2"},
                           {"BANKCODE", "0305"},
                           {"ACCTNO", "880012"},
                           {"DESC", "Cheque account"},
                           {"BANKLINK", "2-0305-880012"},
                           {"DEFAULT", 1},
                           {"LASTCHQ", 730},
                           {"LASTREFNO", 744},
                           {"CURRBAL", 5000.0}});
    suppliers::testing::addSupplier(df, 2, "HARDCO", "Hardco Building Supplies");
    // Not registered for GST, for the label that says so.
    suppliers::testing::addSupplier(df, 2, "CASHIE", "Cashie Ltd", {{"GSTREG", 0}});
    suppliers::testing::addAccount(df, 2, "620", "Materials");
    // GST does not apply to this account, so the line window must offer no tax for it.
    suppliers::testing::addAccount(df, 2, "630", "Wages", {{"GSTAPPLIES", 0}});
    suppliers::testing::addInvoice(df, 2, "HARDCO", "K-2210", 600, 100);
    suppliers::testing::addInvoiceLine(df, 2, "HARDCO", "K-2210", 1, "620", 92);
    df.addRow("Clients", {{"CLICODE", "TOTARA"},
                          {"CLIENTCOY", "TOTARA-2"},
                          {"COYCODE", "2"},
                          {"FULLNAME", "Totara Holdings"}});
    conn.connect();
    header = pay("745", "HARDCO");
    // The tax is inside the amount: 200 x 15 / 115 = 26.09.
    EXPECT_EQ(saveLine(conn, 2, header, 0, {"620", "Pipes", 200, 26.09, false, {}, {}}).refusal,
              LineRefusal::kNone);
  }
  // Adds a transfer header without lines. The number passed need not be the one reserved, but the
  // account must exist, because the reservation is used unchecked.
  uint32_t pay(const char* number, const char* payee, const char* acct = "880012") {
    const auto r = reserveNumbers(conn, 2, QString::fromLatin1(acct));
    const PaymentOutcome out =
        addPayment(conn,
                   {2, "0305", QString::fromLatin1(acct), PayType::kTransfer,
                    QString::fromLatin1(number), kPayDay, QString::fromLatin1(payee), false},
                   *r);
    EXPECT_EQ(out.refusal, PaymentRefusal::kNone);
    return out.recno;
  }
  static QString money(const char* table, const char* field) {
    return QString::number(findRow(table, "COYCODE", "2")->at(field).toDouble(), 'f', 2);
  }

  // Comes before the connection, so that it is destroyed after it.
  testsupport::DataFolder df;
  data::Connection conn;
  uint32_t header = 0;
};

// The first half opens without a choice and lands on the payment added last; the second names a
// payment beforehand. The braces end the first script before the second begins.
TEST_F(PaymentWindow, OpensOnTheLastPaymentOrOnTheNumberGiven) {
  pay("20", "");  // a later payment, without lines
  {
    GTestScript script;
    // The outer script is captured so that a dialog can be announced right before the click that
    // opens it.
    script.expectWindow<TChqEntryForm>(QDialog::Rejected, [&script](TChqEntryForm& w, Driver& d) {
      EXPECT_EQ(w.windowTitle(), "Cheque/Payment entry for : Kowhai Plumbing");
      EXPECT_EQ(text(w, "ChqNoEdit"), "20");
      EXPECT_EQ(text(w, "SuppNameLabel"), "Miscellaneous supplier.");
      EXPECT_EQ(text(w, "ReconLabel"), "Not reconciled.");
      EXPECT_TRUE(w.findChild<QWidget*>("RefundBitBtn")->isHidden());
      script.expectWindow<TCoyChequeListForm>([](TCoyChequeListForm& p) {
        EXPECT_EQ(p.iCoyCode, 2);
        EXPECT_TRUE(p.BitBtn2->isEnabled());
        // The list hands its choice back through this member, and the window then moves to that
        // payment.
        p.sNoHolder = "745";
        p.done(QDialog::Accepted);
      });
      d.click("ChqSelBtn");
      EXPECT_EQ(text(w, "ChqNoEdit"), "745");
      script.expectWindow<TChequeRptDiaForm>(
          QDialog::Rejected, [](TChequeRptDiaForm& c) { EXPECT_EQ(c.iCoyCode, 2); });
      d.click("ChequesBitBtn");
    });
    TChqEntryForm form(nullptr);
    // The company must be set before the form is shown, as the opening reads it to find title and
    // payments.
    form.sActCoy = "2";
    ui::showModal(form);
  }
  GTestScript script;
  script.expectWindow<TChqEntryForm>(QDialog::Rejected, [&script](TChqEntryForm& w, Driver& d) {
    EXPECT_EQ(text(w, "ChqNoEdit"), "745");
    EXPECT_EQ(text(w, "SuppNameLabel"), "Hardco Building Supplies");
    EXPECT_EQ(text(w, "AmountEdit"), "200.00");
    EXPECT_EQ(text(w, "TaxEdit"), "26.09");
    EXPECT_EQ(text(w, "AcctLabel"), "Cheque account");
    // Number 20 comes after 745, so the window steps in the order of entry and not by number.
    d.click("DBNavigator1Next");
    EXPECT_EQ(text(w, "ChqNoEdit"), "20");
    d.click("DBNavigator1Prior");
    script.expectWindow<suppliers::TSupplierChargesForm>(
        QDialog::Rejected, [](suppliers::TSupplierChargesForm& l) {
          EXPECT_EQ(l.sSuppCoy, "2-HARDCO");
          EXPECT_TRUE(l.BitBtn1->isHidden());
        });
    d.click("ListInvBitBtn");
  });
  TChqEntryForm form(nullptr);
  form.sActCoy = "2";
  // Names number, bank and account together, and must be called before the form is shown.
  form.openOnPayment("745", "0305", "880012");
  ui::showModal(form);
  // Looking through payments and closing leaves the flag unset; the next test shows it set by a
  // save.
  EXPECT_FALSE(form.bHdrSaved);
}

// Follows a new payment from the proposed account and number to the stored header and counters.
TEST_F(PaymentWindow, AddProposesTheDefaultAccountAndSavesATransfer) {
  GTestScript script;
  script.expectWindow<TChqEntryForm>([](TChqEntryForm& w, Driver& d) {
    d.click("AddBitBtn");
    EXPECT_EQ(text(w, "AcctNoEdit"), "880012");
    EXPECT_EQ(text(w, "ChqNoEdit"), "746");  // LASTREFNO + 1
    EXPECT_EQ(text(w, "AmountEdit"), "0.00");
    EXPECT_EQ(text(w, "TaxEdit"), "0.00");
    EXPECT_EQ(text(w, "ReconLabel"), "Not reconciled.");
    // Lines need a saved header to belong to, so their group stays hidden until Save.
    EXPECT_TRUE(w.findChild<QWidget*>("DetailsGroup")->isHidden());
    d.setText("SupplierEdit", "CASHIE");
    EXPECT_EQ(text(w, "SuppNameLabel"), "Cashie Ltd is not G.S.T. registered.");
    d.click("SaveBitBtn");
    EXPECT_FALSE(w.findChild<QWidget*>("DetailsGroup")->isHidden());
    d.click("ExitBitBtn");
  });
  TChqEntryForm form(nullptr);
  form.sActCoy = "2";
  ui::showModal(form);
  EXPECT_TRUE(form.bHdrSaved);
  const auto h = findRow("CBChhdr", "TRANNUM", 746);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->at("PAYTYPE").toString(), "EDI");
  EXPECT_EQ(h->at("SUPPLIER").toString(), "CASHIE");
  // The transfer used 746, so that counter keeps it, while the cheque number reserved along with
  // it has been given back and LASTCHQ is 730 again.
  EXPECT_EQ(findRow("CBBnkAct", "ACCTNO", "880012")->at("LASTREFNO").toInt(), 746);
  EXPECT_EQ(findRow("CBBnkAct", "ACCTNO", "880012")->at("LASTCHQ").toInt(), 730);
}

// Walks through an unknown account, a number in use and an unknown bank, and then cancels. Only
// the last two raise a message; the unknown account is told in its label and by the disabled Save.
TEST_F(PaymentWindow, HeaderRefusalsWriteNothing) {
  const QStringList before = everything();
  GTestScript script;
  script.expectWindow<TChqEntryForm>([](TChqEntryForm& w, Driver& d) {
    d.click("AddBitBtn");
    d.setText("AcctNoEdit", "999");
    EXPECT_EQ(text(w, "AcctLabel"), "Cannot find this bank account!");
    EXPECT_FALSE(enabled(w, "SaveBitBtn"));
    d.setText("AcctNoEdit", "880012");
    EXPECT_TRUE(enabled(w, "SaveBitBtn"));
    // The fixture's payment holds this number.
    d.setText("ChqNoEdit", "745");
    EXPECT_EQ(text(w, "NumberLabel"), "This transaction number is in use.. enter another.");
    EXPECT_FALSE(enabled(w, "SaveBitBtn"));
    d.setText("BankCodeEdit", "9999");
    EXPECT_EQ(text(w, "ChqNoEdit"), "731");  // back to the reserved cheque number
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the window, so the test does not depend on which field has the focus.
    QCoreApplication::sendEvent(&w, &escape);  // as Cancel
    EXPECT_TRUE(w.editState().browsing());
    d.click("ExitBitBtn");
  });
  script.expectMessage({.text = "This is a duplicate transaction number.", .beep = true});
  script.expectMessage({.text = "Cannot find this bank!", .beep = true});
  TChqEntryForm form(nullptr);
  form.sActCoy = "2";
  ui::showModal(form);
  // Each account matched reserved a number; the cancel gave the cheque number back.
  QStringList after = everything();
  EXPECT_EQ(findRow("CBBnkAct", "ACCTNO", "880012")->at("LASTCHQ").toInt(), 730);
  EXPECT_EQ(rows("CBChhdr", {"TRANNUM"}).size(), 1);
  // The first four entries are the one header, its line, its journal row and its bank transaction.
  // The account rows after them are left out because the reservations moved a counter there.
  EXPECT_EQ(before.mid(0, 4), after.mid(0, 4));
}

// The line window on the payment of 200.00: a proposal of tax for each payee and account, then
// refusals that keep the window open and write nothing.
TEST_F(PaymentWindow, LineWindowProposesTaxAndRefusesBadAmounts) {
  // The snapshot can be compared whole at the end, since opening the line window reserves no
  // number.
  const QStringList before = everything();
  GTestScript script;
  script.expectWindow<TChqEntryForm>(QDialog::Rejected,
                                     [](TChqEntryForm&, Driver& d) { d.click("AddDetBitBtn"); });
  script.expectWindow<TChqDetailsForm>(QDialog::Rejected, [](TChqDetailsForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Adding details to cheque/payment No.:  745");
    EXPECT_EQ(w.AcctEdit->text(), "620");
    // Tax is taken out of the amount: 161 x 15 / 115 = 21.
    d.setText("AmountEdit", "161");
    EXPECT_EQ(w.TaxEdit->text(), "21.00");
    d.setChecked("AddTaxCheckBox", true);
    // With the box ticked the tax goes on top: 140 x 15 / 100 = 21, the same tax from another
    // amount.
    d.setText("AmountEdit", "140");
    EXPECT_EQ(w.TaxEdit->text(), "21.00");
    d.setChecked("AddTaxCheckBox", false);
    // GST does not apply to 630, so the proposal drops to zero although the payee is registered.
    d.setText("AcctEdit", "630");
    d.setText("AmountEdit", "50");
    EXPECT_EQ(w.TaxEdit->text(), "0.00");
    d.setText("AcctEdit", "999");
    EXPECT_EQ(text(w, "AcctLabel"), "Cannot find this cash account!");
    EXPECT_FALSE(w.SaveBitBtn->isEnabled());
    d.setText("AcctEdit", "620");
    // Three bad amounts, but four of the messages queued below belong to them; the fifth is for
    // the tax of 30 on an amount of 20.
    for (const char* bad : {"0", "-5", "abc"}) {
      d.setText("AmountEdit", bad);
      d.click("SaveBitBtn");
    }
    d.setText("AmountEdit", "20");
    d.setText("TaxEdit", "30");
    d.click("SaveBitBtn");
    // The result is still 0, so none of the Save clicks has accepted the window.
    EXPECT_EQ(w.result(), 0);
  });
  script.expectMessage({.text = "Amount must be greater than 0!", .beep = true});
  script.expectMessage({.text = "Amount must be greater than zero!", .beep = true});
  script.expectMessage({.text = "Amount must be greater than 0!", .beep = true});
  script.expectMessage({.text = "Amount: \"abc\" is not a number.", .beep = true});
  script.expectMessage({.text = "Tax cannot be negative or more than the amount.", .beep = true});
  TChqEntryForm form(nullptr);
  form.sActCoy = "2";
  ui::showModal(form);
  EXPECT_EQ(everything(), before);
}

// The question comes when a line would make the payment equal to another one of the same payee,
// account and date.
TEST_F(PaymentWindow, SavedLineMovesTheTotalsAndTheDuplicateQuestion) {
  pay("746", "HARDCO");  // same payee, account and date
  GTestScript script;
  script.expectWindow<TChqEntryForm>(QDialog::Rejected, [](TChqEntryForm& w, Driver& d) {
    EXPECT_EQ(text(w, "ChqNoEdit"), "746");
    // Each click runs one line window to its end: the first is cancelled after the question, the
    // second saves.
    d.click("AddDetBitBtn");
    d.click("AddDetBitBtn");
    EXPECT_EQ(text(w, "AmountEdit"), "115.00");
    EXPECT_EQ(text(w, "TaxEdit"), "15.00");
  });
  script.expectWindow<TChqDetailsForm>([](TChqDetailsForm&, Driver& d) {
    d.setText("AcctEdit", "620");
    // 200 matches the fixture's payment 745 and brings the question; 115 in the second window
    // differs and is saved without one.
    d.setText("AmountEdit", "200");
    d.click("SaveBitBtn");  // No to the question: the window stays open
    d.click("CancelBitBtn");
  });
  script.expectMessage({.text = "New entry matches entry No. 745 for HARDCO. Save anyway?",
                        .answer = ui::Answer::No});
  script.expectWindow<TChqDetailsForm>([](TChqDetailsForm&, Driver& d) {
    d.setText("AcctEdit", "620");
    d.setText("AmountEdit", "115");
    d.click("SaveBitBtn");
  });
  TChqEntryForm form(nullptr);
  form.sActCoy = "2";
  ui::showModal(form);
  const auto h = findRow("CBChhdr", "TRANNUM", 746);
  EXPECT_EQ(h->at("NUMLINES").toInt(), 1);
  // One line belongs to payment 745 and one to this payment, so the declined save has left nothing
  // behind.
  EXPECT_EQ(rows("CBChqDet", {"LINENO"}).size(), 2);
  EXPECT_EQ(findRow("CBBnkAct", "ACCTNO", "880012")->at("CURRBAL").toDouble(), 5000 - 200 - 115);
}

// The label shows what is owed on the whole invoice, while the amount field takes the chosen line
// only.
TEST_F(PaymentWindow, SupplierInvoiceShowsWhatIsDue) {
  testsupport::updateRows("Creditors", "INVOICENO", "K-2210",
                          {{"TOTCREDIT", 40.0}, {"TOTDEBIT", 15.0}, {"DESC", "Copper pipe"}});
  GTestScript script;
  script.expectWindow<TChqEntryForm>(QDialog::Rejected,
                                     [](TChqEntryForm&, Driver& d) { d.click("EditDetBitBtn"); });
  script.expectWindow<TChqDetailsForm>(QDialog::Rejected, [](TChqDetailsForm& w, Driver& d) {
    d.click("InvSelBtn");
    EXPECT_EQ(w.InvoiceEdit->text(), "K-2210");
    EXPECT_EQ(w.AmountEdit->text(), "92.00");
    // 600 - 100 from the fixture, less 40 credit, plus 15 debit, makes 475. The 92.00 above is the
    // amount of the line picked.
    EXPECT_EQ(text(w, "InvLabel"), "Copper pipe  Total due : 475.00");
  });
  script.expectWindow<suppliers::TSelectSuppCharges>([](suppliers::TSelectSuppCharges& p) {
    // The three values the picker hands back: the invoice, its account, and the key that singles
    // out the line.
    p.sInvoiceNo = "K-2210";
    p.sAcctNo = "620";
    p.sInvSupLine = "K-2210-HARDCO-1";
    p.done(QDialog::Accepted);
  });
  TChqEntryForm form(nullptr);
  form.sActCoy = "2";
  ui::showModal(form);
}

// The same code reads differently by the mark: an unknown supplier is simply a miscellaneous
// payee, while an unknown client is reported as not found.
TEST_F(PaymentWindow, PayeeLabelsFollowThePayeeAndTheRefundMark) {
  struct Case {
    const char* payee;
    bool refund;
    const char* label;
  } cases[] = {{"", false, "Miscellaneous supplier."},
               {"NOBODY", false, "Miscellaneous supplier."},
               {"HARDCO", false, "Hardco Building Supplies"},
               {"CASHIE", false, "Cashie Ltd is not G.S.T. registered."},
               {"TOTARA", true, "Client is -  Totara Holdings"},
               {"NOBODY", true, "Cannot find this client."}};
  GTestScript script;
  script.expectWindow<TChqEntryForm>(QDialog::Rejected, [&](TChqEntryForm& w, Driver& d) {
    d.click("EditBitBtn");
    for (const Case& c : cases) {
      // The mark is set before the payee, because it decides whether the code is looked up among
      // clients or suppliers.
      d.setChecked("CliRefundCheckBox", c.refund);
      d.setText("SupplierEdit", c.payee);
      EXPECT_EQ(text(w, "SuppNameLabel"), c.label) << c.payee;
      EXPECT_EQ(text(w, "PayeeCaption"), c.refund ? "Client : " : "Supplier :");
    }
    // The last case leaves the refund mark on, so the selection button opens the client list and
    // not the supplier list.
    script.expectWindow<clients::TClientListForm>([](clients::TClientListForm& p) {
      EXPECT_FALSE(p.SelectButton->isHidden());
      p.CodeHolder = "TOTARA";
      p.done(QDialog::Accepted);
    });
    d.click("SuppSelBtn");
    EXPECT_EQ(text(w, "SuppNameLabel"), "Client is -  Totara Holdings");
    // Ends the edit without saving.
    d.click("CancelBitBtn");
  });
  TChqEntryForm form(nullptr);
  form.sActCoy = "2";
  ui::showModal(form);
}

// A company without payments: nothing to edit or add lines to; a new payment is dated today, and
// the window stays open while it is being added.
TEST(PaymentWindowEmpty, RefusesWhatNeedsAPayment) {
  // Company 4 has no bank account and no payment, so there is nothing for the window to open on or
  // to propose.
  testsupport::DataFolder df;
  df.addRow("CBCntrl", {{"COYCODE", 4}, {"BUSNAME", "Empty Ltd"}});
  GTestScript script;
  script.expectWindow<TChqEntryForm>([](TChqEntryForm& w, Driver& d) {
    // The first three clicks are each refused with a message; only Add starts anything.
    d.click("EditBitBtn");
    d.click("AddDetBitBtn");
    d.click("EditDetBitBtn");
    d.click("AddBitBtn");
    EXPECT_EQ(text(w, "ChqDatePicker"), QDate::currentDate().toString("d/MM/yyyy"));
    EXPECT_EQ(text(w, "AcctLabel"), "");
    // Without an account there is nothing to pay from, so Save stays off.
    EXPECT_FALSE(enabled(w, "SaveBitBtn"));
    // Closing while a payment is being added is refused with the last message below, and the
    // addition goes on.
    w.reject();
    EXPECT_TRUE(w.editState().adding());
    d.click("CancelBitBtn");
    d.click("ExitBitBtn");
  });
  script.expectMessage({.text = "Nothing to edit!", .beep = true});
  script.expectMessage({.text = "Cheque header required!", .beep = true});
  script.expectMessage({.text = "No details to edit!", .beep = true});
  script.expectMessage({.text = "Must save or cancel before exiting!", .beep = false});
  TChqEntryForm form(nullptr);
  form.sActCoy = "4";
  ui::showModal(form);
}

// The first payment of a company: nothing was in sight when the window opened.
TEST(PaymentWindowEmpty, TheFirstPaymentIsSavedAndShown) {
  testsupport::DataFolder df;
  df.addRow("CBCntrl", {{"COYCODE", 4}, {"BUSNAME", "Empty Ltd"}});
  df.addRow("CBBkHdr", {{"BANKCODE", "02"}, {"NAME", "Kiwi Bank"}});
  // The account number holds dashes, the same sign that joins the parts of BANKLINK, so that key
  // cannot be taken apart at its dashes. LASTREFNO is a million, to make the next number seven
  // digits long.
  df.addRow("CBBnkAct", {{"COYCODE", "4"},
                         {"BANKCODE", "02"},
                         {"ACCTNO", "38-9000-0123456-00"},
                         {"BANKLINK", "4-02-38-9000-0123456-00"},
                         {"DEFAULT", 1},
                         {"LASTREFNO", 1000000}});
  GTestScript script;
  script.expectWindow<TChqEntryForm>([](TChqEntryForm& w, Driver& d) {
    d.click("AddBitBtn");
    // Not a known supplier code, so the name itself is kept as a miscellaneous payee and the save
    // goes through.
    d.setText("SupplierEdit", "Warehouse");
    d.click("SaveBitBtn");
    EXPECT_FALSE(w.editState().adding());
    EXPECT_FALSE(w.findChild<QWidget*>("DetailsGroup")->isHidden());
    // 1000000 + 1, in full digits: a number shown with only six significant digits would not pass
    // here.
    EXPECT_EQ(text(w, "ChqNoEdit"), "1000001");
    d.click("ExitBitBtn");
  });
  TChqEntryForm form(nullptr);
  form.sActCoy = "4";
  ui::showModal(form);
  EXPECT_TRUE(form.bHdrSaved);
  EXPECT_TRUE(findRow("CBChhdr", "TRANNUM", 1000001));
}

// A refund line names a billed invoice of the client, and its refund note can then be previewed.
TEST_F(PaymentWindow, RefundLineChecksTheClientInvoice) {
  // Debtor and billed invoice carry the same key, 5001-TOTARA-2, in different columns. The refund
  // is booked on the first, and the line window reads the billed amount from the second.
  df.addRow("Debtors", {{"CLICODE", "TOTARA"}, {"COYCODE", "2"}, {"INVOICENO", 5001},
                        {"INVCLILNK", "5001-TOTARA-2"}, {"AMOUNT", 230.0}});
  df.addRow("CBInvoice", {{"CLICODE", "TOTARA"}, {"INVCLICOY", "5001-TOTARA-2"},
                          {"INVAMOUNT", 230.0}});
  const auto r = reserveNumbers(conn, 2, "880012");
  // Added directly, because pay() makes only transfers to suppliers.
  ASSERT_EQ(addPayment(conn, {2, "0305", "880012", PayType::kCheque, "731", kPayDay, "TOTARA", true},
                       *r)
                .refusal,
            PaymentRefusal::kNone);
  GTestScript script;
  script.expectWindow<TChqEntryForm>(QDialog::Rejected, [&script](TChqEntryForm& w, Driver& d) {
    EXPECT_FALSE(w.findChild<QWidget*>("RefundBitBtn")->isHidden());
    d.click("RefundBitBtn");  // no line: no invoice
    d.click("AddDetBitBtn");
    // The refund note opens without blocking, so it is announced in another way than the dialogs.
    script.expectModeless();
    d.click("RefundBitBtn");
    // The note's closing ran the opening again: on the last payment, browsing.
    EXPECT_EQ(text(w, "ChqNoEdit"), "731");
    EXPECT_TRUE(w.editState().browsing());
  });
  script.expectMessage({.text = "Please select a client invoice the refund is for.", .beep = false});
  // Makes a handler that picks the given number, so the same dialog can answer first with an
  // unbilled invoice and then with a billed one.
  auto pickInvoice = [](const char* number) {
    return [number](TClientInvoiceSrchForm& p) {
      EXPECT_EQ(p.windowTitle(), "Select invoice of  Client is -  Totara Holdings for refund.");
      EXPECT_EQ(p.sClientCoy, "TOTARA-2");
      p.sInvoiceNo = number;
      p.bSelected = true;
      p.done(QDialog::Accepted);
    };
  };
  script.expectWindow<TChqDetailsForm>([&](TChqDetailsForm& w, Driver& d) {
    // 5002 has no billed invoice, so Save is turned off until the second choice replaces it.
    script.expectWindow<TClientInvoiceSrchForm>(pickInvoice("5002"));
    d.click("InvSelBtn");
    EXPECT_EQ(text(w, "InvLabel"), "Has not been billed.");
    EXPECT_FALSE(w.SaveBitBtn->isEnabled());
    script.expectWindow<TClientInvoiceSrchForm>(pickInvoice("5001"));
    d.click("InvSelBtn");
    EXPECT_EQ(text(w, "InvLabel"), "Total amount of invoice is  230.00");
    d.setText("AcctEdit", "630");
    d.setText("AmountEdit", "30");
    d.click("SaveBitBtn");
  });
  TChqEntryForm form(nullptr);
  form.sActCoy = "2";
  ui::showModal(form);
  // The debtor row now holds the total of the one refund line.
  EXPECT_EQ(findRow("Debtors", "INVCLILNK", "5001-TOTARA-2")->at("REFUND").toDouble(), 30.0);
}

// A line of 80 would take the account from 50.00 to -30.00, so the user is asked first. Answering
// No brings a second message, and the line window stays open.
TEST_F(PaymentWindow, DeclinedOverdraftWritesNothing) {
  pay("60", "HARDCO", "770001");  // the account holds 50.00 and allows no overdraft
  // Taken after the payment is added, because that has already moved the account's counter.
  const QStringList before = everything();
  GTestScript script;
  script.expectWindow<TChqEntryForm>(QDialog::Rejected,
                                     [](TChqEntryForm&, Driver& d) { d.click("AddDetBitBtn"); });
  script.expectWindow<TChqDetailsForm>(QDialog::Rejected, [](TChqDetailsForm& w, Driver& d) {
    d.setText("AcctEdit", "630");
    d.setText("AmountEdit", "80");
    d.click("SaveBitBtn");
    EXPECT_FALSE(w.bSaved);
  });
  script.expectMessage({.text = "Overdraft not permitted in this account...proceed?",
                        .answer = ui::Answer::No,
                        .beep = true});
  script.expectMessage({.text = "Unable to save bank transaction.", .beep = true});
  TChqEntryForm form(nullptr);
  form.sActCoy = "2";
  ui::showModal(form);
  EXPECT_EQ(everything(), before);
}

// Lines and deletion are closed at once, while Edit still opens the header with number, date and
// payment type held fast, as these are tied to the confirmed bank entry.
TEST_F(PaymentWindow, LockedPaymentKeepsItsNumberAndLines) {
  testsupport::updateRows("CBChhdr", "TRANNUM", 745, {{"CONFIRMED", 1}});
  GTestScript script;
  script.expectWindow<TChqEntryForm>([](TChqEntryForm& w, Driver& d) {
    EXPECT_EQ(text(w, "ReconLabel"), "Reconciled or presented.");
    EXPECT_FALSE(enabled(w, "DeleteBitBtn"));
    EXPECT_FALSE(enabled(w, "AddDetBitBtn"));
    EXPECT_FALSE(enabled(w, "DelDetBitBtn"));
    d.click("EditBitBtn");
    EXPECT_FALSE(enabled(w, "ChqNoEdit"));
    EXPECT_FALSE(enabled(w, "ChqDatePicker"));
    EXPECT_FALSE(enabled(w, "PayTypeComboBox"));
    d.click("CancelBitBtn");
    d.click("ExitBitBtn");
  });
  TChqEntryForm form(nullptr);
  form.sActCoy = "2";
  ui::showModal(form);
}

// Deletes in three steps: a line where there is none, a payment without lines, and then the only
// line of the other payment.
TEST_F(PaymentWindow, DeletesAPaymentAndRefusesEmptyLineDeletes) {
  const QString balance = findRow("CBBnkAct", "ACCTNO", "880012")->at("CURRBAL").toString();
  pay("20", "", "770001");
  GTestScript script;
  script.expectWindow<TChqEntryForm>([](TChqEntryForm& w, Driver& d) {
    d.click("DelDetBitBtn");
    d.click("DeleteBitBtn");  // the empty payment goes alone
    // After the deletion the window shows the payment that is left.
    EXPECT_EQ(text(w, "ChqNoEdit"), "745");
    d.click("DelDetBitBtn");  // its one line
    EXPECT_EQ(text(w, "AmountEdit"), "0.00");
    d.click("ExitBitBtn");
  });
  script.expectMessage({.text = "No details to delete."});
  TChqEntryForm form(nullptr);
  form.sActCoy = "2";
  ui::showModal(form);
  EXPECT_FALSE(findRow("CBChhdr", "TRANNUM", 20));
  // The reservation moved 50 to 51. Neither saving the lower number 20 nor deleting the payment
  // takes the counter back.
  EXPECT_EQ(findRow("CBBnkAct", "ACCTNO", "770001")->at("LASTREFNO").toInt(), 51);
  // Deleting the line returns its 200.00 to the 4800.00. The header stays, with a total of 0.00.
  EXPECT_EQ(findRow("CBBnkAct", "ACCTNO", "880012")->at("CURRBAL").toDouble(), 5000.0);
  EXPECT_EQ(rows("CBChqDet", {"LINENO"}).size(), 0);
  (void)balance;
}

// In this mode a caller opens the window to get a total back, so Exit is hidden and the update
// button ends it.
TEST_F(PaymentWindow, RunningTotalFollowsTheLinesSaved) {
  GTestScript script;
  script.expectWindow<TChqEntryForm>([](TChqEntryForm& w, Driver& d) {
    EXPECT_FALSE(w.findChild<QWidget*>("ExitBitBtn")->isVisible());
    // The title given by the caller is kept and not replaced by the usual one with the company
    // name.
    EXPECT_EQ(w.windowTitle(), "Opening balance");
    d.click("AddDetBitBtn");
    d.click("UpdateBalBitBtn");
  });
  script.expectWindow<TChqDetailsForm>([](TChqDetailsForm&, Driver& d) {
    // Only the amount is typed; the account the window proposes is left as it stands.
    d.setText("AmountEdit", "50");
    d.click("SaveBitBtn");
  });
  TChqEntryForm form(nullptr);
  form.setWindowTitle("Opening balance");
  form.sActCoy = "2";
  // The flag, bank and account must be set before the form is shown, as must the title.
  form.bExportTotal = true;
  form.sBankCode = "0305";
  form.sBankAcct = "880012";
  EXPECT_EQ(ui::showModal(form), QDialog::Accepted);
  // 200 from the fixture's line plus the 50 saved here.
  EXPECT_DOUBLE_EQ(form.ChequeTotal, 250.0);
}

}  // namespace
}  // namespace banking
