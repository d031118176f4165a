/*
 * Drives the foreign-currency dialog through the billing window on one unpaid-for invoice, 4410,
 * and compares what the screens show with the CBInvoice row. Each test scripts two nested modal
 * windows: the billing window opens, its ForCurrBtn opens the dialog, and control returns to the
 * billing window once the dialog closes. The row is read while the billing window is still open,
 * so a pass means the dialog's own Save wrote it. The cases cover saving, removing by a zero or
 * empty rate, refused input and Cancel.
 */
#include "invoicing/CBInvFor.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "invoicing/CBBillInv.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace invoicing {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// The invoice starts with no FORCURR or FCEXRATE, so a test that needs a currency already present
// must write one with updateRows before it opens the billing window.
class CurrencyDialog : public ::testing::Test {
 protected:
  CurrencyDialog() {
    df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSCODE", "KP"}, {"BUSNAME", "Kowhai Plumbing"}});
    df.addRow("Clients", {{"CLICODE", "KAURI"},
                          {"COYCODE", "2"},
                          {"CLIENTCOY", "KAURI-2"},
                          {"LNAME", "Kauri"},
                          {"FULLNAME", "Ms Kauri"}});
    df.addRow("CBInvoice", {{"INVOICENO", "4410"},
                            {"CLICODE", "KAURI"},
                            {"COYCODE", "2"},
                            {"CLIENTCOY", "KAURI-2"},
                            {"INVCLICOY", "4410-KAURI-2"},
                            {"STATUS", "U"},
                            {"LINKCODE", "0-0"},
                            {"INVAMOUNT", 115.0},
                            {"INVGST", 15.0}});
  }
  // The billing window on invoice 4410, `act` run in it.
  template <class F>
  void billing(F act) {
    // The expectation has to be in place before showModal, which does not return until the window
    // closes. The exit click is added here, so `act` must leave the billing window open.
    script.expectWindow<TBillingForm>([act](TBillingForm& w, Driver& d) {
      act(w, d);
      d.click("ExitBitBtn");
    });
    TBillingForm form(nullptr);
    form.iCoyCode = 2;
    form.sClientCode = QStringLiteral("KAURI");
    ui::showModal(form);
  }
  // The dialog opened from the billing window, `act` run in it.
  template <class F>
  void dialog(Driver& d, F act) {
    // Unlike billing(), nothing is clicked afterwards: `act` itself has to end with a Save that is
    // accepted or with Cancel.
    script.expectWindow<TForeignCurrenyForm>(act);
    d.click("ForCurrBtn");
  }
  // FORCURR is trimmed so that padding in the column does not spoil the comparison with a plain
  // code. The row must exist, as the result of findRow is used unchecked.
  static std::pair<QString, double> stored() {
    const auto row = testsupport::findRow("CBInvoice", "INVOICENO", "4410");
    return {row->at("FORCURR").toString().trimmed(), row->at("FCEXRATE").toDouble()};
  }
  // The mark and the foreign-currency print button come and go together.
  static bool currencyShown(Driver& d) {
    // True needs the box visible and ticked and the button visible. A disagreement in visibility
    // fails the test whichever value is returned.
    auto* box = d.find<QCheckBox>("CheckBox10");
    const bool print = !d.find<QPushButton>("FCPrintBtn")->isHidden();
    EXPECT_EQ(print, !box->isHidden());
    return !box->isHidden() && box->isChecked() && print;
  }
  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(CurrencyDialog, SavesTheChosenCurrencyAndShowsItsRateToFourDecimals) {
  billing([this](TBillingForm&, Driver& d) {
    EXPECT_FALSE(currencyShown(d));
    dialog(d, [](TForeignCurrenyForm&, Driver& f) {
      // With no currency stored the dialog still proposes one, at a rate of 0.00.
      EXPECT_EQ(f.text("CurrencyBox"), "Australian dollars");
      EXPECT_EQ(f.text("RateEdit"), "0.00");
      EXPECT_EQ(f.find<QComboBox>("CurrencyBox")->count(), 9);
      f.choose("CurrencyBox", "Canadian Dollars");
      f.setText("RateEdit", "1.1375");
      f.click("SaveBtn");
    });
    EXPECT_EQ(stored(), std::make_pair(QStringLiteral("CAD"), 1.1375));
    EXPECT_TRUE(currencyShown(d));
    // Saved again unchanged, the rate keeps its four decimals.
    dialog(d, [](TForeignCurrenyForm&, Driver& f) {
      EXPECT_EQ(f.text("CurrencyBox"), "Canadian Dollars");
      EXPECT_EQ(f.text("RateEdit"), "1.1375");
      f.click("SaveBtn");
    });
    EXPECT_EQ(stored(), std::make_pair(QStringLiteral("CAD"), 1.1375));
    dialog(d, [](TForeignCurrenyForm&, Driver& f) {
      f.choose("CurrencyBox", "Japanese Yen");
      f.setText("RateEdit", "85.5");
      f.click("SaveBtn");
    });
    dialog(d, [](TForeignCurrenyForm&, Driver& f) {
      EXPECT_EQ(f.text("CurrencyBox"), "Japanese Yen");
      // Two decimals are the least shown, so 85.5 reads 85.50, while 1.1375 above keeps all four.
      EXPECT_EQ(f.text("RateEdit"), "85.50");
      f.click("CancelBtn");
    });
    EXPECT_EQ(stored(), std::make_pair(QStringLiteral("JPY"), 85.5));
  });
}

TEST_F(CurrencyDialog, NoRateRemovesTheCurrency) {
  for (const char* rate : {"0", "", "0.00"}) {
    SCOPED_TRACE(rate);
    // Each pass removes the currency, so it is put back before the next rate is tried.
    testsupport::updateRows("CBInvoice", "INVOICENO", "4410",
                            {{"FORCURR", "GBP"}, {"FCEXRATE", 0.45}});
    billing([this, rate](TBillingForm&, Driver& d) {
      EXPECT_TRUE(currencyShown(d));
      dialog(d, [rate](TForeignCurrenyForm&, Driver& f) {
        EXPECT_EQ(f.text("CurrencyBox"), "Great Britain Pounds");
        EXPECT_EQ(f.text("RateEdit"), "0.45");
        f.setText("RateEdit", rate);
        f.click("SaveBtn");
      });
      EXPECT_EQ(stored(), std::make_pair(QString(), 0.0));
      EXPECT_FALSE(currencyShown(d));
    });
  }
}

TEST_F(CurrencyDialog, ARateThatIsNoNumberIsToldAndCancelWritesNothing) {
  testsupport::updateRows("CBInvoice", "INVOICENO", "4410",
                          {{"FORCURR", "GBP"}, {"FCEXRATE", 0.45}});
  billing([this](TBillingForm&, Driver& d) {
    dialog(d, [this](TForeignCurrenyForm&, Driver& f) {
      f.choose("CurrencyBox", "U.S. Dollars");
      // A negative number gets the same message as text or a decimal comma.
      for (const char* bad : {"1,2", "abc", "-0.6"}) {
        SCOPED_TRACE(bad);
        f.setText("RateEdit", bad);
        script.expectMessage(
            {.text = "Please enter the exchange rate as a number, or 0 to remove the currency.",
             .beep = true});
        f.click("SaveBtn");
        EXPECT_EQ(stored(), std::make_pair(QStringLiteral("GBP"), 0.45));
      }
      // The choice made stays after the message.
      EXPECT_EQ(f.text("CurrencyBox"), "U.S. Dollars");
      // A valid rate is typed before Cancel, so it is the Cancel, and not a refused rate, that
      // keeps GBP at 0.45.
      f.setText("RateEdit", "0.61");
      f.click("CancelBtn");
    });
    EXPECT_EQ(stored(), std::make_pair(QStringLiteral("GBP"), 0.45));
    EXPECT_TRUE(currencyShown(d));
  });
}

}  // namespace
}  // namespace invoicing
