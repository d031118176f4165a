/*
 * Shows the bank transactions window over a test data folder and checks what it lists and what it
 * passes to the windows opened from it. The fixture stores two accounts of company 1; tests add
 * transactions directly as rows, before the window is shown or while another window is open over
 * it, to see whether the list is read again. An expected window must be registered before the
 * click that opens it, since its handler runs inside that click.
 */
#include "cashbook/CBBnkTrView.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include "banking/CBBnkRec.h"
#include "banking/CBChqEnt.h"
#include "banking/CBImportWin.h"
#include "cashbook/CBBkSDia.h"
#include "cashbook/CBBnkTr.h"
#include "cashbook/CBRTran.h"
#include "cashbook/CBTrDDia.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace cashbook {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// Company, bank code and account number joined by hyphens. The account number has a hyphen of its
// own, so addTran() takes section 1 as the bank code and everything from section 2 onwards as the
// account, here 010203 and 1111111-00.
const QString kHubLinkA = QStringLiteral("1-010203-1111111-00");
const QString kHubLinkB = QStringLiteral("1-020304-2222222-00");

class BankingHub : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"BUSNAME", "Acme Ltd"}});
    df.addRow("CBBkHdr", {{"BANKCODE", "010203"}, {"NAME", "First Bank"}, {"BRANCH", "Queen St"}});
    df.addRow("CBBkHdr", {{"BANKCODE", "020304"}, {"NAME", "Second Bank"}, {"BRANCH", "Main Rd"}});
    addAccount("010203", "1111111-00", "Cheque account");
    addAccount("020304", "2222222-00", "Savings");
  }
  // The link must come out equal to kHubLinkA or kHubLinkB, which addTran() stores on the
  // transactions; its leading 1 ties the account to company 1.
  void addAccount(const char* bank, const char* acct, const char* desc) {
    const QString b = QString::fromLatin1(bank);
    const QString a = QString::fromLatin1(acct);
    df.addRow("CBBnkAct", {{"COYCODE", "1"},
                           {"BANKCODE", b},
                           {"ACCTNO", a},
                           {"BANKLINK", "1-" + b + "-" + a},
                           {"DESC", desc}});
  }
  // The company is stored apart from the link, so a row can carry account A's link and still
  // belong to company 2. The amount is ten times the number, so transaction 3 is listed with
  // 30.00.
  void addTran(int number, const QDate& date, const char* type = "DEP",
               const QString& link = kHubLinkA, int coy = 1, int reconciled = 0) {
    df.addRow("CBBnkTr", {{"COYCODE", coy},
                          {"BANKCODE", link.section(u'-', 1, 1)},
                          {"BANKACCT", link.section(u'-', 2)},
                          {"BANKLINK", link},
                          {"TRANNUM", number},
                          {"TRANTYPE", type},
                          {"AMOUNT", 10.0 * number},
                          {"TRANDATE", date},
                          {"REASON", QStringLiteral("Tran %1").arg(number)},
                          {"RECONCILED", reconciled}});
  }
  // The listed rows: number, amount, type and reconciled, one string each.
  static QStringList listed(Driver& d) {
    QStringList out;
    auto* grid = d.find<ui::BandedGrid>("DBGrid1");
    for (int r = 0; grid && r < grid->model()->rowCount(); ++r)
      out << grid->cellText(r, 0) + u'|' + grid->cellText(r, 2) + u'|' + grid->cellText(r, 4) +
                 u'|' + grid->cellText(r, 5);
    return out;
  }
  // Runs act inside the hub's modal loop and then clicks Exit, so act must leave the hub open. The
  // script goes in by reference for act to register the windows it is about to open; finished()
  // must hold at the end, or something expected did not turn up.
  template <class F>
  void run(F act) {
    GTestScript script;
    script.expectWindow<TCBBankTransViewForm>(QDialog::Rejected,
                                              [&](TCBBankTransViewForm& w, Driver& d) {
                                                act(w, d, script);
                                                d.click("ExitBitBtn");
                                              });
    TCBBankTransViewForm hub(nullptr);
    hub.iCoyCode = 1;
    hub.sCoyNameString = QStringLiteral("Acme Ltd");
    ui::showModal(hub);
    EXPECT_TRUE(script.finished());
  }
  testsupport::DataFolder df;
};

// Transactions 2 and 3 lie on the limits of 1 to 31 May. The others are each left out for one
// reason alone: 1 and 4 are a day outside, 5 is on the other account and 6 belongs to another
// company.
TEST_F(BankingHub, ListsTheShownAccountsTransactionsBetweenTheDatesInclusive) {
  const QDate may1(2024, 5, 1);
  addTran(1, may1.addDays(-1));
  addTran(2, QDate(2024, 5, 31), "WD", kHubLinkA, 1, 1);
  addTran(3, may1);
  addTran(4, QDate(2024, 6, 1));
  addTran(5, QDate(2024, 5, 10), "DEP", kHubLinkB);
  addTran(6, QDate(2024, 5, 10), "DEP", kHubLinkA, 2);  // another company
  run([&](TCBBankTransViewForm& w, Driver& d, GTestScript&) {
    EXPECT_EQ(d.text("BankLabel"), "First Bank Branch : Queen St");
    EXPECT_EQ(d.text("AcctLabel"), "010203-1111111-00");
    EXPECT_EQ(d.text("DescLabel"), "Cheque account");
    EXPECT_TRUE(d.isEnabled("ImportBitBtn"));
    EXPECT_TRUE(d.isEnabled("RecBitBtn"));
    d.setDate("DateTimePicker1", may1);
    d.setDate("DateTimePicker2", QDate(2024, 5, 31));
    // The order goes by date, not number: transaction 3 of 1 May comes before 2 of 31 May.
    EXPECT_EQ(listed(d), (QStringList{"3|30.00|DEP|No", "2|20.00|WD|Yes"}));
    d.click("DBNavigator1Next");
    EXPECT_EQ(d.text("BankLabel"), "Second Bank Branch : Main Rd");
    EXPECT_EQ(d.text("DescLabel"), "Savings");
    EXPECT_EQ(listed(d), QStringList{"5|50.00|DEP|No"});
    d.click("DBNavigator1First");
    // The second date is still 31 May, so the range runs backwards; transaction 4 must not appear
    // although it is dated 1 June.
    d.setDate("DateTimePicker1", QDate(2024, 6, 1));
    EXPECT_TRUE(listed(d).isEmpty()) << "a first date after the second lists nothing";
    EXPECT_EQ(w.windowTitle(), "");  // the caller sets the caption
  });
}

// A blank bank code and account number after company 2 would join to the link "2--". The stored
// transaction carries just that link, so a list looked up by a link built from blanks would show
// it.
TEST_F(BankingHub, ACompanyWithoutAccountsShowsEmptyLabelsAndList) {
  df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Empty Ltd"}});
  addTran(6, QDate::currentDate(), "DEP", QStringLiteral("2--"), 2);
  GTestScript script;
  script.expectWindow<TCBBankTransViewForm>([](TCBBankTransViewForm&, Driver& d) {
    EXPECT_EQ(d.text("BankLabel"), "");
    EXPECT_EQ(d.text("AcctLabel"), "");
    EXPECT_TRUE(listed(d).isEmpty());
    d.click("ExitBitBtn");
  });
  TCBBankTransViewForm hub(nullptr);
  hub.iCoyCode = 2;
  ui::showModal(hub);
}

TEST_F(BankingHub, ImportTransOpensTheStatementImportForTheCompany) {
  run([&](TCBBankTransViewForm&, Driver& d, GTestScript& script) {
    script.expectWindow<banking::TImportTextForm>(
        QDialog::Rejected, [](banking::TImportTextForm& f) { EXPECT_EQ(f.iCoyCode, 1); });
    d.click("ImportBitBtn");
  });
}

// Dated two days ago, yesterday and today, the transactions stand in rows 0 to 2. Number 8 is a
// cheque and goes to cheque entry; 9 is a deposit and goes to the register.
TEST_F(BankingHub, DoubleClickOpensTheRegisterOnTheTransactionAndComesBackToIt) {
  const QDate today = QDate::currentDate();
  addTran(7, today.addDays(-2));
  addTran(8, today.addDays(-1), "CHQ");
  addTran(9, today);
  run([&](TCBBankTransViewForm&, Driver& d, GTestScript& script) {
    auto* grid = d.find<ui::BandedGrid>("DBGrid1");
    // A failed ASSERT leaves just this lambda; run() still clicks Exit, so the modal window does
    // not hang the test.
    ASSERT_EQ(grid->model()->rowCount(), 3);
    // A cheque opens cheque entry on its number and account.
    script.expectWindow<banking::TChqEntryForm>(
        QDialog::Rejected, [](banking::TChqEntryForm& c, Driver& cd) {
          EXPECT_EQ(c.sRefNo, "8");
          EXPECT_EQ(c.sActCoy, "1");
          EXPECT_FALSE(c.bExportTotal);
          EXPECT_EQ(cd.text("BankCodeEdit"), "010203");
          EXPECT_EQ(cd.text("AcctNoEdit"), "1111111-00");
        });
    emit grid->doubleClicked(grid->model()->index(1, 0));
    script.expectWindow<TCBBankTranForm>([](TCBBankTranForm& r, Driver& rd) {
      EXPECT_EQ(r.sActCoy, "1");
      EXPECT_EQ(r.sTranRef, "9");
      EXPECT_TRUE(r.bLinkActive);
      EXPECT_FALSE(r.bExportTotal);
      EXPECT_EQ(rd.text("BankCodeEdit1"), "010203");
      EXPECT_EQ(rd.text("AcctNoEdit"), "1111111-00");
      EXPECT_EQ(rd.text("RefNoEdit"), "9");
      rd.click("ExitBitBtn");
    });
    addTran(10, today.addDays(-3));  // listed first after the refresh
    emit grid->doubleClicked(grid->model()->index(2, 0));
    script.verify();
    ASSERT_EQ(grid->model()->rowCount(), 4);
    // Transaction 10 pushes 9 from row 2 to row 3, so the selection has to be found again by
    // number; going back to the old row would land on 8.
    EXPECT_EQ(grid->cellText(grid->currentIndex().row(), 0), "9");
  });
}

// Rows are added from inside the handlers, while the opened window covers the hub, so a longer
// list afterwards shows that the hub reads again once that window closes.
TEST_F(BankingHub, WindowsItOpensAreHandedTheCompanyAndAccountAndTheListFollowsThem) {
  const QDate today = QDate::currentDate();
  run([&](TCBBankTransViewForm&, Driver& d, GTestScript& script) {
    script.expectWindow<TRecTransForm>([&](TRecTransForm& r, Driver& rd) {
      EXPECT_FALSE(r.bTranRun);
      EXPECT_EQ(r.sCoyCode, "1");
      EXPECT_EQ(r.sCoyName, "Acme Ltd");
      addTran(11, today);  // as a run would post it
      rd.click("ExitBitBtn");
    });
    d.click("RecurBitBtn");
    EXPECT_EQ(listed(d), QStringList{"11|110.00|DEP|No"});

    script.expectWindow<TCBBankTranForm>([&](TCBBankTranForm& r, Driver& rd) {
      EXPECT_EQ(r.sActCoy, "1");
      EXPECT_TRUE(r.bLinkActive);
      EXPECT_FALSE(r.bExportTotal);
      addTran(12, today);
      rd.click("ExitBitBtn");
    });
    d.click("MaintainBitBtn");
    EXPECT_EQ(listed(d).size(), 2);

    script.expectWindow<TCBDetailedTransAuditDiaForm>(
        [](TCBDetailedTransAuditDiaForm& a, Driver& ad) {
          EXPECT_EQ(a.iCoyCode, 1);
          // The description comes first here, while the register gives the same dialog the account
          // first and the description last.
          EXPECT_EQ(a.sBankDesc, "Cheque account-010203 : 1111111-00");
          EXPECT_EQ(a.sBankLink, kHubLinkA);
          EXPECT_EQ(a.sBankAcct, "1111111-00");
          ad.click("CloseBitBtn");
        });
    d.click("TransBitBtn");
    script.expectWindow<TBankStatementDiaForm>([](TBankStatementDiaForm& s, Driver& sd) {
      EXPECT_EQ(s.iCoyCode, "1");
      sd.click("ExitBitBtn");
    });
    d.click("StatementBitBtn");

    script.expectWindow<banking::TCBBankRecForm>([&](banking::TCBBankRecForm& r, Driver& rd) {
      EXPECT_EQ(r.windowTitle(), "Bank reconciliation for :  Acme Ltd");
      EXPECT_EQ(r.iCoyCode, 1);
      EXPECT_EQ(rd.text("AcctLabel"), "010203-1111111-00");
      addTran(13, today);  // the hub reads its account again afterwards
      rd.click("ExitBitBtn");
    });
    d.click("RecBitBtn");
    EXPECT_EQ(listed(d).size(), 3);
  });
}

}  // namespace
}  // namespace cashbook
