/*
 * Drives the set-up wizard as a user would, by button and edit names, and checks which page it
 * shows, which pages are enabled and what it leaves in bAgree and the tables. A test queues its
 * handlers on a GTestScript, then shows the wizard modally; the wizard's handler clicks buttons,
 * and those clicks open the inner windows and messages. Whatever a click opens must therefore be
 * queued before that click. Moving on from the company or ledger step depends on what is stored
 * once the inner window has closed.
 */
#include "cashbook/CBWiz.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>

#include "cashbook/CBAcDet.h"
#include "cashbook/CBBank.h"
#include "cashbook/CBCoy.h"
#include "cashbook/CBVal.h"
#include "data/connection.h"
#include "data/table.h"
#include "data/template_folder.h"
#include "support/data_folder.h"
#include "ui/ui_script.h"
#include "ui/widgets.h"

namespace cashbook {
namespace {

using cashbook::TAcctDetForm;
using cashbook::TBankMainForm;
using cashbook::TCBValidationForm;
using ui::Driver;
using ui::testing::GTestScript;

class SetUpWizard : public ::testing::Test {
 protected:
  static int page(Driver& d) { return d.find<ui::PageControl>("PageControl1")->currentIndex(); }
  static bool pageEnabled(Driver& d, int p) {
    return d.find<ui::PageControl>("PageControl1")->isPageEnabled(p);
  }
  // The stored rows of `table`, each as the values of `fields` joined by "|".
  static QStringList rows(const char* table, const QStringList& fields) {
    // Reads through a connection of its own, so the result shows what reached the table, not what
    // a window still holds. Values are trimmed, so blanks stored around a name do not show: "A"
    // and "B " come back as "A|B".
    data::Connection conn;
    conn.connect();
    data::Table t(conn, QString::fromLatin1(table));
    t.open();
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
      QStringList v;
      for (const QString& f : fields) v << t.value(f).toString().trimmed();
      out << v.join(u'|');
    }
    return out;
  }

  testsupport::DataFolder df;
};

TEST_F(SetUpWizard, CancelOnTheTermsPageReturnsFalse) {
  GTestScript script;
  script.expectWindow<TCBWizardForm>([](TCBWizardForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Tarvex Korvin set up Wizard");
    EXPECT_EQ(page(d), TCBWizardForm::kLicensePage);
    EXPECT_EQ(d.text("Memo1").trimmed(), data::licenceText().trimmed());
    for (int p : {0, 1, 2}) EXPECT_FALSE(pageEnabled(d, p)) << p;
    d.click("Button3");
  });
  TCBWizardForm wizard(nullptr);
  EXPECT_EQ(ui::showModal(wizard), QDialog::Rejected);
  EXPECT_FALSE(wizard.bAgree);
}

TEST_F(SetUpWizard, AgreeThenCancelReturnsTrue) {
  // The file has to go before the wizard is shown, so that Memo1 falls back to the fixed message;
  // agreeing still works without the terms text.
  std::filesystem::remove(df.path() / "License.txt");
  GTestScript script;
  script.expectWindow<TCBWizardForm>([](TCBWizardForm&, Driver& d) {
    EXPECT_EQ(d.text("Memo1"),
              "The terms of use (License.txt) could not be found in the data folder.");
    d.click("Button4");
    EXPECT_EQ(page(d), TCBWizardForm::kCompanyPage);
    EXPECT_TRUE(pageEnabled(d, TCBWizardForm::kCompanyPage));
    EXPECT_FALSE(pageEnabled(d, TCBWizardForm::kLedgerPage));
    d.click("Button3");
  });
  TCBWizardForm wizard(nullptr);
  ui::showModal(wizard);
  EXPECT_TRUE(wizard.bAgree);
}

TEST_F(SetUpWizard, EachStepMustLeaveRowsBehind) {
  GTestScript script;
  script.expectWindow<TCBWizardForm>([&script](TCBWizardForm& w, Driver& d) {
    d.click("Button4");
    script.expectWindow<TCBCompanyForm>([](TCBCompanyForm&, Driver& cd) {
      cd.click("EditButton");
      cd.setText("NameEdit", "Harbour Joinery");
      cd.click("SaveBitBtn");
      cd.click("ExitButton");
    });
    d.click("Button1");
    EXPECT_EQ(page(d), TCBWizardForm::kLedgerPage);
    EXPECT_EQ(w.iPageNum, TCBWizardForm::kLedgerPage);
    // The accounts window is closed with nothing added, so Button2 finds no ledger accounts: the
    // message appears, the page stays and the bank page remains disabled. Both expectations come
    // first because the one click uses them both.
    script.expectWindow<TCBValidationForm>(
        [](TCBValidationForm&, Driver& vd) { vd.click("ExitBitBtn"); });
    script.expectMessage({.text = "No ledger accounts created!", .beep = true});
    d.click("Button2");
    EXPECT_EQ(page(d), TCBWizardForm::kLedgerPage);
    EXPECT_FALSE(pageEnabled(d, TCBWizardForm::kBankPage));
    d.click("Button3");
  });
  TCBWizardForm wizard(nullptr);
  ui::showModal(wizard);

  // Without a company row the wizard stays on the company page.
  {
    // The table stands on its first record after open(), and remove() deletes that one. The block
    // ends this table and connection before the second wizard is shown.
    data::Connection conn;
    conn.connect();
    data::Table t(conn, "CBCntrl");
    t.open();
    t.remove();
  }
  script.expectWindow<TCBWizardForm>([&script](TCBWizardForm&, Driver& d) {
    d.click("Button4");
    script.expectWindow<TCBCompanyForm>([](TCBCompanyForm&, Driver& cd) {
      // With no row in CBCntrl there is nothing to edit, so the window can just be left.
      EXPECT_FALSE(cd.isEnabled("EditButton"));
      cd.click("ExitButton");
    });
    script.expectMessage({.text = "No Company created!", .beep = true});
    d.click("Button1");
    EXPECT_EQ(page(d), TCBWizardForm::kCompanyPage);
    EXPECT_FALSE(pageEnabled(d, TCBWizardForm::kLedgerPage));
    d.click("Button3");
  });
  TCBWizardForm empty(nullptr);
  ui::showModal(empty);
}

// The template's company row counted as a company, so cancelling the company window moved on.
TEST_F(SetUpWizard, CancelledCompanyWindowKeepsTheWizardOnTheCompanyStep) {
  GTestScript script;
  script.expectWindow<TCBWizardForm>([&script](TCBWizardForm& w, Driver& d) {
    d.click("Button4");
    script.expectWindow<TCBCompanyForm>([](TCBCompanyForm&, Driver& cd) {
      cd.click("EditButton");
      cd.setText("NameEdit", "Harbour Joinery");
      cd.click("CancelBitBtn");
      cd.click("ExitButton");
    });
    script.expectMessage({.text = "No Company created!", .beep = true});
    d.click("Button1");
    EXPECT_EQ(page(d), TCBWizardForm::kCompanyPage);
    EXPECT_EQ(w.iPageNum, TCBWizardForm::kCompanyPage);
    EXPECT_FALSE(pageEnabled(d, TCBWizardForm::kLedgerPage));

    // The step can be taken again, and a named company moves on.
    script.expectWindow<TCBCompanyForm>([](TCBCompanyForm&, Driver& cd) {
      cd.click("EditButton");
      // This time the edit is saved, yet the step is still refused: the check looks at the stored
      // name, and "Name" without its blanks is the template's own. A completed save alone is not
      // enough.
      cd.setText("NameEdit", "  Name  ");
      cd.click("SaveBitBtn");
      cd.click("ExitButton");
    });
    script.expectMessage({.text = "No Company created!", .beep = true});
    d.click("Button1");
    EXPECT_EQ(page(d), TCBWizardForm::kCompanyPage) << "the template name, blanks aside";
    script.expectWindow<TCBCompanyForm>([](TCBCompanyForm&, Driver& cd) {
      cd.click("EditButton");
      cd.setText("NameEdit", "Harbour Joinery");
      cd.click("SaveBitBtn");
      cd.click("ExitButton");
    });
    d.click("Button1");
    EXPECT_EQ(page(d), TCBWizardForm::kLedgerPage);
    d.click("Button3");
  });
  TCBWizardForm wizard(nullptr);
  ui::showModal(wizard);
  script.verify();
  // One row is expected: both saves changed the same company row, and the last name replaced the
  // padded one.
  EXPECT_EQ(rows("CBCntrl", {"BUSNAME"}), QStringList{"Harbour Joinery"});
}

}  // namespace
}  // namespace cashbook
