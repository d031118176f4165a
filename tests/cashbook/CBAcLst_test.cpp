/*
 * Opens the account picker once per table row and checks what it leaves in its public fields. The
 * company, the link flag and a preset bank code go in before the window opens, the scripted click
 * closes it, and the code and bank are read back afterwards. The script is queued before showModal
 * because that call returns only after the window has closed.
 */
#include "cashbook/CBAcLst.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "data/connection.h"
#include "data/table.h"
#include "support/data_folder.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace cashbook {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

class BankAccountPicker : public ::testing::Test {
 protected:
  testsupport::DataFolder df;
};

TEST_F(BankAccountPicker, BankPickerReturnsBankCodeAndAccountOrTheLink) {
  df.addRow("CBBnkAct", {{"COYCODE", "1"},
                         {"BANKCODE", "010203"},
                         {"ACCTNO", "1234567-00"},
                         {"BANKLINK", "1-010203-1234567-00"},
                         {"DESC", "Cheque account"},
                         {"DEFAULT", 1}});
  df.addRow("CBBnkAct", {{"COYCODE", "2"},
                         {"BANKCODE", "020304"},
                         {"ACCTNO", "7654321-00"},
                         {"BANKLINK", "2-020304-7654321-00"}});
  struct Case {
    const char* coy;
    bool useLink;
    const char* code;
    const char* bank;
  } cases[] = {
      {"1", false, "1234567-00", "010203"},
      {"1", true, "1-010203-1234567-00", "kept"},
      {"5", false, "", ""},  // no accounts: empty codes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.coy) + (c.useLink ? " link" : ""));
    GTestScript script;
    script.expectWindow<TAcctSelForm>([](TAcctSelForm& w, Driver& d) {
      EXPECT_EQ(w.windowTitle(), "View/Select Bank Account");
      d.click("BitBtn1");
    });
    TAcctSelForm picker(nullptr);
    picker.sCoyCode = QString::fromLatin1(c.coy);
    picker.bUseBankLink = c.useLink;
    // The preset tells an untouched field from a written one. With the link flag it survives; for
    // company 5, which has no rows, it is replaced by an empty string.
    picker.sBankCode = QStringLiteral("kept");
    EXPECT_EQ(ui::showModal(picker), QDialog::Accepted);
    EXPECT_EQ(picker.CodeHolder, QString::fromLatin1(c.code));
    EXPECT_EQ(picker.sBankCode, QString::fromLatin1(c.bank));
  }
}

}  // namespace
}  // namespace cashbook
