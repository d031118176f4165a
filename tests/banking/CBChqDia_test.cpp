/*
 * Works the cheque report dialog and reads the pages of each preview it opens. The dialog's
 * choices steer the output: a single payment with details gives a listing, the same payment
 * without details gives a cheque, and no valid number gives the list by date. Supplier and payment
 * number also fill each other in, by typing or through the two picker windows. Closing a preview
 * puts the dialog back at its defaults, so the tests set their choices again before the next one.
 */
#include "banking/CBChqDia.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QWidget>

#include "banking/CBCheqLst.h"
#include "banking/cheque_rows.h"
#include "common/format.h"
#include "report/preview.h"
#include "suppliers/CBSupVu.h"
#include "suppliers/supplier_rows.h"
#include "support/data_folder.h"
#include "support/report_readback.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace banking {
namespace {

using testing::addPayment;
using testing::addPaymentLine;
using testing::Payee;
using ui::Driver;
using ui::testing::GTestScript;

// What one preview showed. The size is that of the first page and stays unset when there are no
// pages.
struct Shown {
  QString title;
  QSizeF pageSize;
  QStringList texts;
};

class ChequeDialog : public ::testing::Test {
 protected:
  // Payments are left to the tests, because the first one needs a company that has none.
  ChequeDialog() {
    df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Kowhai Plumbing"}});
    suppliers::testing::addSupplier(df, 2, "HARDCO", "Hardco Building Supplies");
  }
  // 746 is dated from today so that it falls before the To date, which starts as today. It has no
  // payment line, unlike 745.
  void addPayments() {
    addPayment(df, 2, 745, {2026, 3, 9}, 92.00, Payee::kSupplier, "HARDCO", 12.00);
    addPaymentLine(df, 2, 745, 1, "K-2210", "Pipe fittings", 92.00, 12.00);
    addPayment(df, 2, 746, QDate::currentDate().addDays(-3), 40.00, Payee::kMisc, "Joe Bloggs");
  }
  // Clicks `button` and reads the preview it opens, then closes it.
  Shown preview(Driver& d, const char* button = "PreviewBtn") {
    Shown shown;
    // Queued before the click that opens the preview. The pages are copied out before reject
    // closes the window, and `shown` is captured by reference so the handler can fill it.
    script.expectModeless([&shown](QWidget& w) {
      auto* p = qobject_cast<report::PreviewWindow*>(&w);
      ASSERT_NE(p, nullptr);
      const report::Document doc = testsupport::shownPages(*p);
      if (!doc.pages.empty()) shown.pageSize = doc.pages[0].size;
      shown.texts = testsupport::pageTexts(doc);
      p->reject();
    });
    d.click(button);
    return shown;
  }
  static bool ticked(Driver& d, const char* name) {
    return d.find<QAbstractButton>(QString::fromLatin1(name))->isChecked();
  }
  static void expectDefaults(Driver& d) {
    EXPECT_EQ(d.find<ui::DatePicker>("ToDatePicker")->date(), QDate::currentDate());
    auto* from = d.find<QWidget>("FromDatePicker");
    // Asks whether the picker itself is hidden within its window, whatever the state of the window
    // on screen.
    EXPECT_FALSE(from->isVisibleTo(from->window()));
    EXPECT_FALSE(ticked(d, "FromDateChk"));
    EXPECT_TRUE(ticked(d, "DetailsChk"));
    EXPECT_FALSE(ticked(d, "SingleChk"));
  }
  void show() {
    TChequeRptDiaForm dialog(nullptr);
    dialog.iCoyCode = 2;
    ui::showModal(dialog);
  }
  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(ChequeDialog, ACompanyWithoutPaymentsHasNothingToList) {
  script.expectWindow<TChequeRptDiaForm>([this](TChequeRptDiaForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Cheque reports for : Kowhai Plumbing");
    expectDefaults(d);
    script.expectMessage({.text = "This Company has no cheques.", .beep = true});
    d.click("PreviewBtn");
    // Ticking Single with no payment to choose raises its own message and the tick is taken off
    // again.
    script.expectMessage({.text = "This bank account has no cheques.", .beep = true});
    d.click("SingleChk");
    EXPECT_FALSE(ticked(d, "SingleChk"));
    d.click("ExitBtn");
  });
  show();
}

TEST_F(ChequeDialog, OnePaymentListedWithDetailsOrPrintedAsACheque) {
  addPayments();
  script.expectWindow<TChequeRptDiaForm>([this](TChequeRptDiaForm&, Driver& d) {
    d.click("SingleChk");
    d.setText("ChequeNoEdit", "745");
    // The date goes through shortDate, so the expected text follows the same format as the dialog.
    EXPECT_EQ(d.text("ChequeDescLabel"),
              "Supplier : HARDCO Amount 92.00  On : " + common::shortDate(QDate(2026, 3, 9)));
    const Shown listing = preview(d);
    EXPECT_TRUE(listing.texts.contains("Pipe fittings"));
    EXPECT_TRUE(listing.texts.contains("745"));
    EXPECT_FALSE(listing.texts.contains("746"));
    expectDefaults(d);  // the preview closed: back at the defaults

    // The preview has reset the dialog, so the single choice and its number are entered afresh.
    d.click("SingleChk");
    d.setText("ChequeNoEdit", "745");
    // Without details, one chosen payment is printed as a cheque, on a page of its own size with
    // the payee's full name and the amount in words.
    d.setChecked("DetailsChk", false);
    const Shown cheque = preview(d);
    EXPECT_NEAR(cheque.pageSize.width(), 180.0, 0.01);
    EXPECT_NEAR(cheque.pageSize.height(), 70.0, 0.01);
    EXPECT_TRUE(cheque.texts.contains("Hardco Building Supplies"));
    EXPECT_TRUE(cheque.texts.contains("Ninety Two dollars and zero cents."));
    d.click("ExitBtn");
  });
  show();
}

TEST_F(ChequeDialog, UnknownNumbersAndSuppliersAreNamed) {
  addPayments();
  script.expectWindow<TChequeRptDiaForm>([this](TChequeRptDiaForm&, Driver& d) {
    d.click("SingleChk");
    // An unknown number does not block the preview: it lists by date instead, and both payments
    // appear.
    d.setText("ChequeNoEdit", "999");
    EXPECT_EQ(d.text("ChequeDescLabel"), "Cannot find cheque.");
    const Shown byDate = preview(d);
    EXPECT_TRUE(byDate.texts.contains("Issued to : " +
                                      common::formatDate(u"d mmmm yyyy", QDate::currentDate())));
    EXPECT_TRUE(byDate.texts.contains("Joe Bloggs"));
    EXPECT_TRUE(byDate.texts.contains("Pipe fittings")) << "every payment up to To";

    d.click("SingleChk");
    // The message comes as the text is entered, so it is queued before setText and no button is
    // clicked.
    script.expectMessage({.text = "Cheque No. : '74x' is not a whole number.", .beep = true});
    d.setText("ChequeNoEdit", "74x");

    // Ticking Supplier fills in a supplier and that supplier's payment, replacing the text that
    // was refused.
    d.click("SupplierChk");
    EXPECT_EQ(d.text("SuppCodeEdit"), "HARDCO");
    EXPECT_EQ(d.text("SuppNameLabel"), "Hardco Building Supplies");
    EXPECT_EQ(d.text("ChequeNoEdit"), "745") << "the supplier's payment";
    d.setText("SuppCodeEdit", "NOBODY");
    EXPECT_EQ(d.text("SuppNameLabel"), "Cannot find this supplier.");
    d.click("ExitBtn");
  });
  show();
}

TEST_F(ChequeDialog, PickersFillTheNumberAndTheSupplier) {
  addPayments();
  suppliers::testing::addSupplier(df, 2, "PIPES", "Pipes Direct");
  // Each supplier gets two payments, 733 and 740 here, 745 and 747 for HARDCO, so that a chosen
  // payment can be told from the supplier's first.
  addPayment(df, 2, 733, {2026, 2, 1}, 40.00, Payee::kSupplier, "PIPES");
  addPayment(df, 2, 740, {2026, 2, 20}, 50.00, Payee::kSupplier, "PIPES");
  addPayment(df, 2, 747, {2026, 3, 20}, 30.00, Payee::kSupplier, "HARDCO");
  // A refund is made out to a client, so its code has a row in Clients and none among the
  // suppliers.
  df.addRow("Clients", {{"CLICODE", "TOTARA"},
                        {"CLIENTCOY", "TOTARA-2"},
                        {"COYCODE", "2"},
                        {"FULLNAME", "Totara Holdings"}});
  addPayment(df, 2, 760, {2026, 3, 21}, 69.00, Payee::kRefund, "TOTARA", 9.00);
  script.expectWindow<TChequeRptDiaForm>([this](TChequeRptDiaForm&, Driver& d) {
    d.click("SupplierChk");
    EXPECT_EQ(d.text("SuppCodeEdit"), "HARDCO");
    d.click("SingleChk");
    // A payment of another supplier brings that supplier, and stays the one chosen.
    d.setText("ChequeNoEdit", "740");
    EXPECT_EQ(d.text("SuppCodeEdit"), "PIPES");
    EXPECT_EQ(d.text("ChequeNoEdit"), "740");
    EXPECT_EQ(d.text("SuppNameLabel"), "Pipes Direct");

    script.expectWindow<suppliers::TSupplierViewForm>(
        [](suppliers::TSupplierViewForm& w, Driver& p) {
          EXPECT_EQ(w.windowTitle(), "View/Select Suppliers for : Kowhai Plumbing");
          p.click("BitBtn3");  // the first: HARDCO
        });
    // Choosing a supplier works the other way round from typing a number: the payment moves to the
    // supplier's first.
    d.click("SuppBtn");
    EXPECT_EQ(d.text("SuppCodeEdit"), "HARDCO");
    EXPECT_EQ(d.text("ChequeNoEdit"), "745") << "the supplier's first payment";

    // The picker opens with the supplier already applied, so Last lands on 747 and not on the
    // later refund 760.
    script.expectWindow<TCoyChequeListForm>([](TCoyChequeListForm& w, Driver& p) {
      EXPECT_TRUE(w.BitBtn2->isEnabled());
      p.click("DBNavigator1Last");  // HARDCO's only: 745, 747
      p.click("BitBtn2");
    });
    d.click("ChequeBtn");
    EXPECT_EQ(d.text("ChequeNoEdit"), "747");
    EXPECT_TRUE(d.text("ChequeDescLabel").startsWith("Supplier : HARDCO Amount 30.00"));

    // A refund brings its client's code, which is no supplier; its cheque still prints.
    d.setText("ChequeNoEdit", "760");
    EXPECT_TRUE(d.text("ChequeDescLabel").startsWith("Refund : TOTARA Amount 69.00"));
    EXPECT_EQ(d.text("SuppCodeEdit"), "TOTARA");
    EXPECT_EQ(d.text("SuppNameLabel"), "Cannot find this supplier.");
    // The name printed comes from the client's record, although the supplier label reports nothing
    // found.
    d.setChecked("DetailsChk", false);
    EXPECT_TRUE(preview(d).texts.contains("Totara Holdings"));
    d.click("ExitBtn");
  });
  show();
}

}  // namespace
}  // namespace banking
