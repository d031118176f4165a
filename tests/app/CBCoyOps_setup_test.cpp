// The main window with the set-up: the wizard at the first start and the settings hub later, each
// walked as a user would from the main window.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "app/CBCoyOps.h"
#include "cashbook/CBAcDet.h"
#include "cashbook/CBBank.h"
#include "cashbook/CBCoy.h"
#include "cashbook/CBSetup.h"
#include "cashbook/CBVal.h"
#include "cashbook/CBWiz.h"
#include "data/connection.h"
#include "data/table.h"
#include "layouts/CBInvFormat.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"
#include "ui/widgets.h"

namespace app {
namespace {

using cashbook::TAcctDetForm;
using cashbook::TBankMainForm;
using cashbook::TCBCompanyForm;
using cashbook::TCBSetupForm;
using cashbook::TCBValidationForm;
using cashbook::TCBWizardForm;
using ui::Driver;
using ui::testing::GTestScript;

QString text(const QWidget& w, const char* name) {
  const auto* c = w.findChild<QWidget*>(QString::fromLatin1(name));
  return c ? c->property("text").toString() : QStringLiteral("<none>");
}

TEST(StartUp, SettingsHubOpensItsWindowsAndTheMainWindowShowsTheChange) {
  testsupport::DataFolder df;
  {
    // The block ends the connection and the table before the main window is made, so the name is
    // stored by the time the window reads it.
    data::Connection conn;
    conn.connect();
    data::Table t(conn, "CBCntrl", "COYCODE");
    t.open();
    t.edit();
    t.setString("BUSNAME", "Harbour Joinery");
    t.post();
  }
  GTestScript script;
  TCBCoyOpsForm main;
  // The test calls the two steps of a showing itself, in the order a real showing has: first show,
  // then activate.
  main.formShow();
  main.formActivate();
  // The handler runs while the hub is open, inside the click on btSettings below, so it has to be
  // registered before that click.
  script.expectWindow<TCBSetupForm>([&script](TCBSetupForm& hub, Driver& d) {
    EXPECT_EQ(hub.windowTitle(), "Tarvex system settings for  Harbour Joinery");
    EXPECT_EQ(hub.iCoyCode, 1);
    EXPECT_EQ(d.find<QPushButton>("InvoiceBtn")->toolTip(),
              "Modify invoice, quotes  and statement header formats");
    script.expectWindow<layouts::TInvoiceFormatForm>(
        QDialog::Rejected, [](layouts::TInvoiceFormatForm& f) {
          EXPECT_EQ(f.windowTitle(), "Modify invoice and statement headers.");
          EXPECT_EQ(f.iCoyCode, 1);
        });
    // Each click opens a modal window and comes back when that window has closed. The expectation
    // for a window therefore stands just before the click that opens it.
    d.click("InvoiceBtn");
    script.expectWindow<TBankMainForm>(QDialog::Rejected, [](TBankMainForm& b) {
      EXPECT_EQ(b.windowTitle(), "Setting up your bank(s) and bank account(s).");
      EXPECT_TRUE(b.bLinkActive);
    });
    d.click("BankBtn");
    // Without a handler, the step checks just that the button opens this window, which is then
    // closed as rejected.
    script.expectWindow<TCBValidationForm>(QDialog::Rejected);
    d.click("LedgerBtn");
    // No result is given here, so the handler leaves through the window's own buttons. It saves
    // before it exits, since by default a window refuses to close while it is editing.
    script.expectWindow<TCBCompanyForm>([](TCBCompanyForm&, Driver& cd) {
      cd.click("EditButton");
      cd.setText("NameEdit", "Harbour Kitchens");
      cd.click("SaveBitBtn");
      cd.click("ExitButton");
    });
    d.click("CompanyBtn");
    d.click("BackBtn");
  });
  main.findChild<QPushButton*>("btSettings")->click();
  script.verify();
  // Nothing shows or activates the main window again by hand, so the new name gets here through
  // the return from the hub.
  EXPECT_EQ(text(main, "NameEdit"), "Harbour Kitchens");
  EXPECT_EQ(main.windowTitle(), "Tarvex Fieldwise V 7.0 company operations : Harbour Kitchens");
  main.close();
}

// From the template folder, through the set-up question and every step, to the company shown.
TEST(StartUp, WalkFromTheTemplateFolderThroughTheSetUpToTheCompanyShown) {
  testsupport::DataFolder df;
  GTestScript script;
  // The question and the wizard are both queued before the main window exists, because they come
  // up while it is shown and activated further down.
  script.expectMessage({.text = "Tarvex Korvin needs to be installed. Click 'Yes' to start the "
                                "setup.",
                        .answer = ui::Answer::Yes,
                        .beep = true});
  script.expectWindow<TCBWizardForm>([&script](TCBWizardForm&, Driver& d) {
    d.click("Button4");
    script.expectWindow<TCBCompanyForm>([](TCBCompanyForm&, Driver& cd) {
      // The name a fresh template folder holds before the user has typed one.
      EXPECT_EQ(cd.text("NameEdit"), "Name");
      cd.click("EditButton");
      cd.setText("NameEdit", "Harbour Joinery");
      cd.setText("CoyDescEdit", "Kitchens and stairs");
      cd.setText("Address1Edit", "12 Wharf Road");
      cd.setText("LastInvNoEdit", "1000");
      cd.setChecked("CheckBox1", true);
      // Typed as bare digits; the company row checked at the end holds it as 123-456-789.
      cd.setText("GSTNumberMaskEdit", "123456789");
      cd.setText("PercentEdit", "15");
      cd.setValue("SpinEdit1", 2);
      cd.setChecked("RadioButton2", true);
      cd.click("SaveBitBtn");
      cd.click("ExitButton");
    });
    d.click("Button1");
    script.expectWindow<TCBValidationForm>([&script](TCBValidationForm&, Driver& vd) {
      // Registered from inside the validation window's handler, because it is that window's New
      // button that opens the account window.
      script.expectWindow<TAcctDetForm>([](TAcctDetForm&, Driver& ad) {
        ad.setText("AcctEdit", "SALES");
        ad.setText("AcctDescEdit", "Sales");
        ad.setChecked("IncomeRadio", true);
        ad.click("SaveBitBtn");
      });
      vd.click("NewBitBtn");
      vd.click("ExitBitBtn");
    });
    d.click("Button2");
    // With the ledger step done, the wizard has to stand on its bank page before the bank window
    // is opened.
    EXPECT_EQ(d.find<ui::PageControl>("PageControl1")->currentIndex(), TCBWizardForm::kBankPage);
    script.expectWindow<TBankMainForm>([](TBankMainForm& b, Driver& bd) {
      EXPECT_EQ(b.windowTitle(), "Setting up bank(s) and bank account(s).");
      bd.click("NewBitBtn");
      bd.setText("BankCodeEdit", "010203");
      bd.setText("BankNameEdit", "First Bank");
      bd.click("SaveBitBtn");
      // New and Save have the same names on both pages, so the page is chosen before they are
      // clicked. The bank is saved first because the account refers to its code, 010203.
      bd.choosePage("PageControl1", TBankMainForm::kAcctPage);
      bd.click("NewBitBtn");
      bd.setText("AcctBankEdit", "010203");
      bd.setText("AcctNoEdit", "1234567-00");
      bd.setText("AcctDescEdit", "Cheque account");
      bd.click("SaveBitBtn");
      // The wizard asks for opening balances here; the page used to refuse with "Must have an
      // active Company!" right after the company was saved.
      bd.choosePage("PageControl1", TBankMainForm::kOpenBalPage);
      // The account just saved is offered without being typed again.
      EXPECT_EQ(bd.text("OBAcctEdit"), "1234567-00");
      EXPECT_TRUE(bd.isEnabled("OBStatementEdit"));
      bd.click("ExitBitBtn");
    });
    d.click("Button5");
    d.click("Button7");
  });
  TCBCoyOpsForm main;
  // The whole walk queued above happens within these two calls, and by the time they return the
  // set-up is stored.
  main.formShow();
  main.formActivate();
  script.verify();

  EXPECT_EQ(main.windowTitle(), "Tarvex Fieldwise V 7.0 company operations : Harbour Joinery");
  EXPECT_EQ(text(main, "NameEdit"), "Harbour Joinery");
  EXPECT_EQ(text(main, "lbGSTStatus"), "Enabled.");
  EXPECT_EQ(text(main, "lbGSTBasis"), "Accounting basis is : Payment.");
  EXPECT_TRUE(main.findChild<QPushButton*>("btSettings")->isEnabled());
  // One row, its fields joined by bars in the order asked for. The 2 is the value of SpinEdit1, P
  // goes with the payment basis shown in the label above, and the country NZ was not typed in this
  // walk.
  EXPECT_EQ(
      testsupport::rows("CBCntrl", {"COYCODE", "BUSNAME", "ADDRESS1", "LASTINV", "GSTENABLED",
                                    "GSTNUMBER", "GSTPERCENT", "GSTPERIOD", "GSTTYPE", "COUNTRY"}),
      QStringList{"1|Harbour Joinery|12 Wharf Road|1000|1|123-456-789|15|2|P|NZ"});
  EXPECT_EQ(testsupport::rows("CBAccDet", {"COYCODE", "ACCTCODE", "FULLCODE", "TYPECODE"}),
            QStringList{"1|SALES|0-SALES|INC"});
  EXPECT_EQ(testsupport::rows("CBBkHdr", {"BANKCODE", "NAME"}), QStringList{"010203|First Bank"});
  // BANKLINK joins company, bank code and account number with dashes: 1, 010203 and 1234567-00.
  EXPECT_EQ(testsupport::rows("CBBnkAct", {"COYCODE", "BANKLINK", "DESC"}),
            QStringList{"1|1-010203-1234567-00|Cheque account"});
  main.close();
}

}  // namespace
}  // namespace app
