/*
 * Opens the invoice window from the order window and checks the supplier invoice it makes from
 * order 120, as well as the cases where it must make none. The fixture supplies the order, the
 * supplier's last transaction number, one existing invoice and four accounts; run() then shows the
 * order window with a fixed date. One test follows a successful save through to the stored rows
 * and the order's invoiced mark. The other takes a snapshot of the tables before two failing saves
 * and compares it afterwards.
 */
#include "orders/CBInvOrd.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>

#include "data/connection.h"
#include "data/table.h"
#include "orders/StkOrder.h"
#include "orders/order_fixture.h"
#include "support/books_check.h"
#include "support/rows.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace orders {
namespace {

using testsupport::rows;
using testsupport::updateRows;
using ui::Driver;
using ui::testing::GTestScript;

// Handed to the order window as today's date, so the entry date and the due date 20 days later
// (2027-03-23) do not depend on the day the test runs.
const QDate kInvoiceDay{2027, 3, 3};

// Order 120 of BOLTCO worth 80.50; BOLTCO has invoice A-991 of company 2 on file. Accounts 5100
// (expense with GST), 4100 (income), 5200 (expense, 40 % private), 5300 (wholly private).
class OrderInvoiceWindow : public ::testing::Test, protected testing::OrderData {
 protected:
  OrderInvoiceWindow() {
    addOrder("120", "BOLTCO", 80.50);
    addLine("120", "WX45", 7, 0, 80.50);
    // The last number used for this supplier. The invoice made in the first test must take the
    // next one, 13.
    updateRows("CBSupp", "SUPPCOY", "2-BOLTCO", {{"SUPTRNO", "12"}});
    addAccount("5100", "EXP", "Stock purchases", 0);
    addAccount("4100", "INC", "Sales", 0);
    addAccount("5200", "EXP", "Vehicle running", 40);
    addAccount("5300", "EXP", "Home office", 100);
    df.addRow("Creditors", {{"SUPPCOY", "2-BOLTCO"},
                            {"SUPPCODE", "BOLTCO"},
                            {"COYCODE", "2"},
                            {"INVOICENO", "A-991"},
                            {"INVSUPCOY", "A-991-BOLTCO-2"}});
  }
  // The private percentage also sets the DOMESTIC flag: 0 gives 0, while 40 and 100 give 1. The
  // invoice window words its account label differently for a partly and a wholly private account.
  void addAccount(const char* code, const char* type, const char* descr, int privatePercent) {
    df.addRow("CBAccDet", {{"COYCODE", "2"},
                           {"ACCTCODE", code},
                           {"TYPECODE", type},
                           {"DESCR", descr},
                           {"LINKCODE", "0"},
                           {"DOMESTIC", privatePercent > 0 ? 1 : 0},
                           {"ALLOCPER", privatePercent},
                           {"GSTAPPLIES", 1}});
  }
  // Registers act as the handler before showing the window, because showModal() returns only once
  // the window has closed. All steps of a test therefore happen inside act, and the stored rows
  // are checked after run() returns.
  template <class F>
  void run(F act) {
    script.expectWindow<TStockOrderForm>(act);
    TStockOrderForm form(nullptr);
    form.iCoyCode = 2;
    form.today = kInvoiceDay;
    ui::showModal(form);
    script.verify();
  }
  static QString label(Driver& d, const char* name) { return d.find<QLabel>(name)->text(); }
  // Puts the keys of the invoices and their lines, and the supplier's transaction number, into one
  // list. A header without lines, or a number used up by a failed save, then shows as a
  // difference.
  static QStringList state() {
    return rows("Creditors", {"INVSUPCOY"}) + rows("CBCrDet", {"INVSUPLINE"}) +
           rows("CBSupp", {"SUPPCOY", "SUPTRNO"});
  }

  GTestScript script;
};

TEST_F(OrderInvoiceWindow, TheInvoiceIsMadeOnceAndMarksTheOrderInvoiced) {
  run([this](TStockOrderForm&, Driver& d) {
    script.expectWindow<TInvOrderForm>([this](TInvOrderForm& w, Driver& i) {
      EXPECT_EQ(w.windowTitle(), "Creating invoice for order :  120");
      EXPECT_EQ(w.geometrySection(), "InvOrderForm");
      EXPECT_EQ(i.find<ui::DatePicker>("ReceivedPicker")->date(), kInvoiceDay);
      EXPECT_EQ(i.find<ui::DatePicker>("DuePicker")->date(), kInvoiceDay.addDays(20));
      EXPECT_FALSE(i.isEnabled("SaveBtn"));
      // A-991 is already on file for BOLTCO in company 2, so the key built from number, supplier
      // and company exists.
      i.setText("InvoiceNoEdit", "A-991");
      EXPECT_EQ(label(i, "StatusLabel"), "Invoice has already been created.");
      i.setText("InvoiceNoEdit", "A-992");
      EXPECT_EQ(label(i, "StatusLabel"), "New invoice.");
      EXPECT_FALSE(i.isEnabled("SaveBtn"));  // no account yet
      // The income account and the unknown code get the same message and keep saving disabled. The
      // private accounts are accepted with a note. 5100 comes last because the loop leaves it in
      // the field, and the save below uses it.
      struct Account {
        const char* code;
        const char* shown;
        bool save;
      } accounts[] = {{"4100", "Cannot find this cash account!", false},
                      {"9999", "Cannot find this cash account!", false},
                      {"5200", "Vehicle running 40 percent is domestic.", true},
                      {"5300", "Home office is a domestic account.", true},
                      {"5100", "Stock purchases", true}};
      for (const Account& a : accounts) {
        SCOPED_TRACE(a.code);
        i.setText("AcctCodeEdit", a.code);
        EXPECT_EQ(label(i, "AcctDescLabel"), a.shown);
        EXPECT_EQ(i.isEnabled("SaveBtn"), a.save);
      }
      script.expectMessage({.text = "Supplier invoice created.", .beep = false});
      i.click("SaveBtn");
    });
    d.click("InvoiceBtn");
    EXPECT_TRUE(d.find<QCheckBox>("InvoicedBox")->isChecked());
    // The second click opens no invoice window, so a message is registered here and no window.
    script.expectMessage(
        {.text = "Invoice already exists.  To modify click Charges button.", .beep = false});
    d.click("InvoiceBtn");
    d.click("ExitBitBtn");
  });
  // The fixture's A-991 is the first row, so the new invoice is the last. The 80.50 includes GST
  // at 15 percent: 80.50 x 3 / 23 = 10.50, which leaves 70 without tax.
  EXPECT_EQ(rows("Creditors", {"INVSUPCOY", "INVSUPLNK", "AMOUNT", "GSTAMOUNT", "MINUSGST",
                               "SUPTRNO", "ENTRYDATE", "DUEDATE"})
                .last(),
            "A-992-BOLTCO-2|120|80.5|10.5|70|13|2027-03-03|2027-03-23");
  // Comparing the whole table proves that exactly one line was written. The key of a line ends in
  // the line number, here 1, where the invoice key ends in the company.
  EXPECT_EQ(rows("CBCrDet", {"INVSUPLINE", "ACCTNO", "TOT_AMT"}),
            QStringList{"A-992-BOLTCO-1|5100|80.5"});
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

TEST_F(OrderInvoiceWindow, ALongKeyOrAHeldTableMakesNoInvoiceAndKeepsTheWindowOpen) {
  const QStringList before = state();
  run([this, &before](TStockOrderForm&, Driver& d) {
    script.expectWindow<TInvOrderForm>([this, &before](TInvOrderForm&, Driver& i) {
      i.setText("AcctCodeEdit", "5100");
      // The number has 15 characters and "-BOLTCO-2" adds 9, so the key would need 24 of the 20
      // available.
      i.setText("InvoiceNoEdit", "INV-2027-000123");
      script.expectMessage({.text = "The invoice number is too long: the invoice key (invoice "
                                    "number, supplier code and company) holds at most 20 "
                                    "characters.",
                            .beep = true});
      i.click("SaveBtn");

      i.setText("InvoiceNoEdit", "A-993");
      {
        // A second connection holds the invoice lines table exclusively during the save. The block
        // ends before state() is called, so both objects are destroyed before that table is read
        // again.
        data::Connection other;
        other.connect();
        data::Table lines(other, QStringLiteral("CBCrDet"));
        lines.setExclusive(true);
        lines.open();
        script.expectMessage({.text = "No invoice created.  Try again.", .beep = true});
        i.click("SaveBtn");
      }
      // The save needs more than the held table, so this also checks that no invoice header stays
      // behind and that the supplier's number is still 12.
      EXPECT_EQ(state(), before);
      i.click("ExitBtn");
    });
    d.click("InvoiceBtn");
    EXPECT_FALSE(d.find<QCheckBox>("InvoicedBox")->isChecked());
    d.click("ExitBitBtn");
  });
  // Compared again after both windows have closed, in case closing them writes something.
  EXPECT_EQ(state(), before);
}

}  // namespace
}  // namespace orders
