/*
 * Drives the client order window by scripted clicks and field entries, then reads the database
 * tables back to see what was stored. The fixture's run() queues an action, opens the window
 * modally and verifies the script once it has closed, so the checks inside an action execute while
 * the window is still up. A message box or child window has to be expected before the click that
 * raises it, because that click does not return until the box or window is gone.
 */
#include "orders/KNClientOrder.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "cashbook/Emailer.h"
#include "common/folders.h"
#include "orders/CBGenOrdInv.h"
#include "orders/OrdList.h"
#include "orders/client_order_fixture.h"
#include "stock/QNVMat.h"
#include "support/books_check.h"
#include "support/report_readback.h"
#include "support/rows.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace orders {
namespace {

using testsupport::findRow;
using testsupport::rowCount;
using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

// Stands in for the current date, so that dates worked out from it stay fixed: 30 days on is
// 2027-05-01, the DUEDATE the first test reads back.
const QDate kClientOrderDay{2027, 4, 1};

class ClientOrderWindow : public ::testing::Test, protected testing::ClientOrderData {
 protected:
  // Opens the window for company 2 on order `open` and runs `act` in it. The action has to close
  // the window itself, which is why the actions end with ExitBtn.
  template <class F>
  void run(F act, const char* open = "") {
    // Queued before showModal(), which blocks until the window closes and so leaves no later
    // chance to hand over the action.
    script.expectWindow<TClientOrderForm>(act);
    TClientOrderForm form(nullptr);
    form.iCoyCode = 2;
    form.sStkOrder = QString::fromLatin1(open);
    form.today = kClientOrderDay;
    ui::showModal(form);
    script.verify();
  }
  static QString label(Driver& d, const char* name) { return d.find<QLabel>(name)->text(); }

  // Holds the windows and messages still expected. Actions that queue further ones capture `this`
  // to reach it.
  GTestScript script;
};

TEST_F(ClientOrderWindow, AddTakesTheSharedNumberAndSaveRefusesAnEmptyOrUnknownClient) {
  run([this](TClientOrderForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Maintaining client stock orders for :  Kowhai Hardware");
    EXPECT_EQ(w.geometrySection(), "ClientOrderForm");
    EXPECT_TRUE(w.bGSTEnabled && w.bGSTInclusive);
    d.click("AddBitBtn");
    EXPECT_EQ(d.text("OrdNoEdit"), "131");
    EXPECT_EQ(d.find<ui::DatePicker>("DateTimePicker2")->date(), kClientOrderDay.addDays(30));
    EXPECT_FALSE(d.isEnabled("AddDetBtn"));
    // One click on Save raises both messages, the reason first and then the general failure, so
    // they are queued in that order.
    script.expectMessage({.text = "Please select a customer.", .beep = false});
    script.expectMessage({.text = "Save did not succeed. Try again.", .beep = false});
    d.click("SaveBitBtn");
    d.setText("CliCodeEdit", "NOBODY");
    EXPECT_EQ(label(d, "Label16"), "Client code could not be found.");
    script.expectMessage({.text = "Client code could not be found.", .beep = true});
    d.click("SaveBitBtn");
    // Neither refused save left a row behind. The number 131 is so far only shown in the window.
    EXPECT_EQ(rowCount("StkOrder"), 0);
    d.setText("CliCodeEdit", "KAURI");
    EXPECT_EQ(label(d, "Label16"), "Kauri Kitchens");
    EXPECT_EQ(d.find<QPlainTextEdit>("Memo1")->toPlainText(), "PO Box 7\nMayfield\nBlenheim\n7201");
    d.setChecked("CheckBox2", true);
    d.click("SaveBitBtn");
    EXPECT_TRUE(d.isEnabled("AddDetBtn"));
    d.click("ExitBtn");
  });
  // The keys are joined from parts: client and company give KAURI-2, order number and client give
  // 131-KAURI.
  EXPECT_EQ(rows("StkOrder", {"ORDERNO", "CLIENTCOY", "ORDSUPNO", "DUEDATE", "SENT"}),
            QStringList{"131|KAURI-2|131-KAURI|2027-05-01|0"});
}

TEST_F(ClientOrderWindow, ALineSavesWithItsStockAndTheStatesRefuseWhatTheyMust) {
  // 132 is open for changes, while 133 is both placed (SENT) and closed (STATUS), so one order
  // meets both refusals further down.
  addClientOrder("132", 0);
  addClientOrder("133", 0, {{"SENT", 1}, {"STATUS", 1}});
  run(
      [this](TClientOrderForm&, Driver& d) {
        d.click("AddDetBtn");
        d.setText("StkCodeEdit", "flange");
        EXPECT_EQ(d.text("StkDescEdit"), "Flange 50 mm");
        d.setText("NoOrderedEdit", "6");
        d.setText("RetailEdit", "3.50");
        // The total follows each keystroke field without a save: 6 x 3.50 = 21.00, then 6 x 4.00 =
        // 24.00 once the price changes. The current amount uses the units provided instead, 2 x
        // 4.00 = 8.00.
        EXPECT_EQ(d.text("TotalEdit"), "21.00");
        d.setText("RetailEdit", "4.00");
        EXPECT_EQ(d.text("TotalEdit"), "24.00");
        d.setText("NoProvEdit", "2");
        EXPECT_EQ(d.text("CurrAmtEdit"), "8.00");
        // Text that is no number is accepted while typing and refused only on saving, before a
        // line is written. The entry stays open, so correcting the price is enough to save it.
        d.setText("RetailEdit", "abc");
        script.expectMessage({.text = "Price per unit: \"abc\" is not a number.", .beep = true});
        d.click("SaveDetBtn");
        EXPECT_EQ(rowCount("OrdDetail"), 0);
        d.setText("RetailEdit", "4.00");
        d.click("SaveDetBtn");
        EXPECT_EQ(d.text("OrdValueEdit"), "24.00");
        EXPECT_EQ(flangeCounts(), "3/3/2");

        d.click("AddDetBtn");
        script.expectMessage({.text = "Please enter a retail price.", .beep = false});
        d.click("SaveDetBtn");
        d.click("CancelDetBtn");

        d.click("DeleteDetBtn");
        // The deleted line was the only one, so the order value falls from 24.00 to nothing and a
        // second delete finds no line to take.
        EXPECT_EQ(d.text("OrdValueEdit"), "0.00");
        script.expectMessage({.text = "Nothing to delete.", .beep = false});
        d.click("DeleteDetBtn");
        d.click("ExitBtn");
      },
      "132");
  // The line had 6 ordered and 2 provided, and 3 - 4 would be -1.
  EXPECT_EQ(flangeCounts(), "3/0/2");  // 4 outstanding taken off, not below 0
  run(
      [this](TClientOrderForm&, Driver& d) {
        script.expectMessage(
            {.text = "Cannot add to order.  Order has been placed.", .beep = true});
        d.click("AddDetBtn");
        script.expectMessage({.text = "Cannot edit.  Order is Closed.", .beep = true});
        d.click("EditBitBtn");
        d.click("DeleteBitBtn");  // asks nothing
        // The window moves on to the remaining order once 133 is gone. Being placed and closed
        // blocks adding and editing but not deleting.
        EXPECT_EQ(d.text("OrdNoEdit"), "132");
        d.click("ExitBtn");
      },
      "133");
  EXPECT_EQ(rows("StkOrder", {"ORDERNO"}), QStringList{"132"});
}

TEST_F(ClientOrderWindow, SearchShowsClientOrdersOnly) {
  addClientOrder("132", 0);
  // A supplier's order among the client orders. Choosing it in the list must leave the window
  // where it was.
  addOrder("140", "BOLTCO", 0);
  addClientOrder("141", 0);
  run([this](TClientOrderForm&, Driver& d) {
    EXPECT_EQ(d.text("OrdNoEdit"), "132");
    script.expectWindow<TStockListForm>([](TStockListForm& l, Driver&) {
      EXPECT_EQ(l.sListType, "CLIENT");
      // Plays the user's choice: the order number goes back to the caller in CodeHolder, and
      // accept() makes it count.
      l.CodeHolder = QStringLiteral("140");
      l.accept();
    });
    d.click("SearchBtn");
    EXPECT_EQ(d.text("OrdNoEdit"), "132");
    script.expectWindow<TStockListForm>([](TStockListForm& l, Driver&) {
      l.CodeHolder = QStringLiteral("141");
      l.accept();
    });
    d.click("SearchBtn");
    EXPECT_EQ(d.text("OrdNoEdit"), "141");
    d.click("ExitBtn");
  });
}

TEST_F(ClientOrderWindow, InvoiceMakesOneInvoiceAndRefusesASecond) {
  addClientOrder("132", 32.20);
  addLine("132", "flange", 3, 1, 27.60);
  addLine("132", "SPECIAL", 1, 0, 4.60);
  // NETAMT is the price of one unit here: 3 x 9.20 gives the 27.60 of the flange line and 1 x 4.60
  // the other.
  testsupport::updateRows("OrdDetail", "STOCKNO", "flange", {{"NETAMT", 9.20}});
  testsupport::updateRows("OrdDetail", "STOCKNO", "SPECIAL", {{"NETAMT", 4.60}});
  run(
      [this](TClientOrderForm&, Driver& d) {
        script.expectWindow<TGenerateOrderInvoiceForm>(
            [this](TGenerateOrderInvoiceForm& g, Driver& gd) {
              EXPECT_EQ(g.windowTitle(), "Generate invoice from order : 132");
              EXPECT_EQ(gd.text("DescEdit"), "Invoice for order number : 132");
              gd.setText("OrderEdit", "PO-77");
              script.expectMessage(
                  {.text = "Invoice number  881  successfully created.", .beep = false});
              // F2 is sent to the invoice window itself and creates the invoice, so the success
              // message has to be queued before it.
              QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
              QCoreApplication::sendEvent(&g, &f2);
            });
        d.click("InvoiceBtn");
        EXPECT_TRUE(d.find<QCheckBox>("CheckBox3")->isChecked());
        // The first invoice marked the order, as CheckBox3 shows, so no second invoice window is
        // expected, just the refusal.
        script.expectMessage({.text = "An invoice has already been generated!", .beep = true});
        d.click("InvoiceBtn");
        d.click("ExitBtn");
      },
      "132");
  // The whole order is invoiced, although 1 of the 3 flanges is provided: 27.60 + 4.60 = 32.20.
  // The GST inside it at 15 % is 32.20 x 15 / 115 = 4.20.
  EXPECT_EQ(rows("CBInvoice", {"INVOICENO", "ACCTNO", "CLIJOBNO", "INVAMOUNT", "INVGST"}),
            QStringList{"881|132|PO-77|32.2|4.2"});
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

TEST_F(ClientOrderWindow, EmailSendsThePrintedOrderToTheClientsAddress) {
  // The order date differs from the window's today, 1 April, so the date found in the PDF must
  // come from the order.
  addClientOrder("132", 0, {{"ORDDATE", QDate(2027, 4, 3)}});
  const QString file = QString::fromStdString((common::installFolder() / "order.pdf").string());
  run(
      [&](TClientOrderForm&, Driver& d) {
        // The mail window ends as Rejected, yet the address left in sNewAddr is stored with the
        // client all the same.
        script.expectWindow<cashbook::TEmailOrderForm>(
            QDialog::Rejected, [&](cashbook::TEmailOrderForm& mail) {
              EXPECT_EQ(mail.sEmailAddress, "orders@kauri.nz");
              EXPECT_TRUE(mail.sType.isEmpty());
              EXPECT_FALSE(mail.bUseStandText);
              EXPECT_FALSE(mail.CheckBox2()->isHidden());
              EXPECT_EQ(mail.sFileLoc, file);
              EXPECT_TRUE(testsupport::pdfText(file).contains("03 April 2027"));
              mail.sNewAddr = QStringLiteral("new@kauri.nz");
            });
        d.click("EmailBtn");
        d.click("ExitBtn");
      },
      "132");
  // KAURI exists in two companies, and the new address must reach company 2's row alone.
  EXPECT_EQ(rows("Cliwip", {"CLIENTCOY", "EMAILID"}),
            (QStringList{"KAURI-1|one@kauri.nz", "KAURI-2|new@kauri.nz"}));
}

TEST_F(ClientOrderWindow, TheStockWindowOpensItWithoutInventoryAndShowsTheNewCounts) {
  addClientOrder("132", 0);
  script.expectWindow<stock::TMaterialsForm>([this](stock::TMaterialsForm&, Driver& m) {
    // Queued from inside the stock window's own action, since the client order window opens on top
    // of it and closes before the click below returns.
    script.expectWindow<TClientOrderForm>([](TClientOrderForm& w, Driver& d) {
      EXPECT_EQ(w.iCoyCode, 2);
      EXPECT_TRUE(w.sCliCode.isEmpty());
      EXPECT_FALSE(d.isEnabled("BitBtn7"));
      d.click("AddDetBtn");
      d.setText("StkCodeEdit", "WX45");
      d.setText("NoOrderedEdit", "2");
      d.setText("RetailEdit", "5.00");
      d.setText("NoProvEdit", "2");
      d.click("SaveDetBtn");
      d.click("ExitBtn");
    });
    m.click("ClientOrdersButton");
    EXPECT_EQ(m.text("DisburseCodeEdit"), "WX45");
    EXPECT_EQ(m.text("StockItemEdit"), "7");  // 9 on order, 2 provided
    m.click("ExitButton");
  });
  stock::TMaterialsForm form(nullptr);
  form.iCoyCode = 2;
  ui::showModal(form);
  script.verify();
}

}  // namespace
}  // namespace orders
