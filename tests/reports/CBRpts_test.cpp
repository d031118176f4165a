/*
 * Drives the reports menu through a scripted session and checks that its buttons open the intended
 * dialogs for the current company. One outer handler works the hub while it is on screen: for each
 * button it queues a handler for the next dialog, then clicks. The inner handler checks the
 * company code handed down and closes the dialog, and control comes back to the hub. Back ends the
 * session, after which the test looks at what the windows stored.
 */
#include "reports/CBRpts.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "cashbook/CBBkSDia.h"
#include "common/geometry.h"
#include "debtors/CBAgeDebt.h"
#include "debtors/CBWroffDia.h"
#include "debtors/ClPayRDia.h"
#include "debtors/CliDebRDia.h"
#include "debtors/SelClStRAO.h"
#include "gst/GSTRpt.h"
#include "quarter_fixture.h"
#include "reports/BalanceSheet.h"
#include "reports/CBActDia.h"
#include "reports/CBTranDia.h"
#include "reports/ProfitLoss.h"
#include "reports/TrialBalance.h"
#include "suppliers/CBACred.h"
#include "suppliers/CBSuRptD.h"
#include "ui/ui_script.h"

namespace reports {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

TEST(ReportsHub, ShowsTheCompanyAndOpensTheDialogsThatHaveLanded) {
  testsupport::DataFolder df;
  testing::addQuarterBooks(df);
  GTestScript script;
  // Has to be queued before showModal below, because that call does not return until the hub
  // closes; the checks and clicks in here run while it is blocked.
  script.expectWindow<TCBReportsForm>([&script](TCBReportsForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Tarvex Fieldwise - reports.");
    EXPECT_EQ(d.find<QLabel>("Panel1")->text(), "Reports for");
    EXPECT_EQ(d.find<QLabel>("Panel2")->text(), "Acme Ltd");
    // The tab order, from "Journal " round to "Back".
    const QStringList order = {
        "JournalBtn",        "ActualsBtn",      "BankStatementBtn", "ProfitLossBtn",
        "TrialBalanceBtn",   "BalanceSheetBtn", "SuppChargesBtn",   "AgedCreditorsBtn",
        "ClientBalancesBtn", "WriteOffsBtn",    "SelStatementsBtn", "AgedDebtorsBtn",
        "ClientPaymentsBtn", "GSTBtn",          "TaxAdjBtn",        "BackBtn"};
    // Starts at 1 because each step compares a neighbouring pair: 16 names give 15 checks, the
    // first being JournalBtn to ActualsBtn. nextInFocusChain also passes through widgets that take
    // no focus, so a label placed between two of these buttons in the chain would break a pair.
    for (qsizetype i = 1; i < order.size(); ++i)
      EXPECT_EQ(d.find<QWidget>(order[i - 1])->nextInFocusChain(), d.find<QWidget>(order[i]))
          << order[i - 1].toStdString();
    for (const char* on : {"JournalBtn", "TaxAdjBtn", "BankStatementBtn", "TrialBalanceBtn",
                           "BalanceSheetBtn", "ProfitLossBtn", "AgedDebtorsBtn", "AgedCreditorsBtn",
                           "SuppChargesBtn", "SelStatementsBtn", "ClientBalancesBtn",
                           "ClientPaymentsBtn", "WriteOffsBtn", "GSTBtn", "BackBtn"})
      EXPECT_TRUE(d.find<QPushButton>(QString::fromLatin1(on))->isEnabled()) << on;
    // The trailing blank is part of the caption, so a trimmed text fails here.
    EXPECT_EQ(d.find<QPushButton>("JournalBtn")->text(), "Journal ");

    // Queue first, click second: the modal dialog holds up the click until its handler has closed
    // it, so a handler queued afterwards would come too late. The dialogs below keep the same
    // order.
    script.expectWindow<TAllJournalEntries>([](TAllJournalEntries& dialog, Driver& dd) {
      EXPECT_EQ(dialog.iCoyCode, 1);
      dd.click("ExitBtn");
    });
    d.click("JournalBtn");
    script.expectWindow<TTaxAdjJournalEntries>([](TTaxAdjJournalEntries& dialog, Driver& dd) {
      EXPECT_EQ(dialog.iCoyCode, 1);
      dd.click("ExitBtn");
    });
    d.click("TaxAdjBtn");
    script.expectWindow<cashbook::TBankStatementDiaForm>(
        [](cashbook::TBankStatementDiaForm& dialog, Driver&) {
          // This dialog holds its company code as text, unlike the number compared in the other
          // handlers, so the hub's 1 has to arrive as a string.
          EXPECT_EQ(dialog.iCoyCode, "1");
          dialog.reject();
        });
    d.click("BankStatementBtn");
    script.expectWindow<TTrialBalanceForm>([](TTrialBalanceForm& dialog, Driver& dd) {
      EXPECT_EQ(dialog.iCoyCode, 1);
      dd.click("ExitBtn");
    });
    d.click("TrialBalanceBtn");
    script.expectWindow<TBalanceDiaForm>([](TBalanceDiaForm& dialog, Driver& dd) {
      EXPECT_EQ(dialog.iCoyCode, 1);
      dd.click("ExitBtn");
    });
    d.click("BalanceSheetBtn");
    script.expectWindow<TProfitandLostForm>([](TProfitandLostForm& dialog, Driver& dd) {
      EXPECT_EQ(dialog.iCoyCode, 1);
      dd.click("ExitBtn");
    });
    d.click("ProfitLossBtn");
    script.expectWindow<TActualIncomeExpenseDiaForm>(
        [](TActualIncomeExpenseDiaForm& dialog, Driver& dd) {
          EXPECT_EQ(dialog.iCoyCode, 1);
          dd.click("ExitBtn");
        });
    d.click("ActualsBtn");
    script.expectWindow<debtors::TClientAgedDebtorsForm>(
        [](debtors::TClientAgedDebtorsForm& dialog, Driver& dd) {
          EXPECT_EQ(dialog.iCoyCode, 1);
          dd.click("ExitBtn");
        });
    d.click("AgedDebtorsBtn");
    script.expectWindow<suppliers::TAgedCreditorsForm>(
        [](suppliers::TAgedCreditorsForm& dialog, Driver& dd) {
          EXPECT_EQ(dialog.iCoyCode, 1);
          dd.click("ExitBtn");
        });
    d.click("AgedCreditorsBtn");
    script.expectWindow<suppliers::TSuppRptDiaForm>(
        [](suppliers::TSuppRptDiaForm& dialog, Driver& dd) {
          EXPECT_EQ(dialog.iCoyCode, 1);
          dd.click("ExitBitBtn");
        });
    d.click("SuppChargesBtn");
    script.expectWindow<debtors::TSelClientStatementDia>(
        [](debtors::TSelClientStatementDia& dialog, Driver& dd) {
          EXPECT_EQ(dialog.iCoyCode, 1);
          // An empty client code shows that the hub opens the selection with no client chosen
          // beforehand.
          EXPECT_EQ(dialog.sClientCode, "");
          dd.click("ExitBtn");
        });
    d.click("SelStatementsBtn");
    script.expectWindow<debtors::TDebtReportDiaForm>(
        [](debtors::TDebtReportDiaForm& dialog, Driver& dd) {
          EXPECT_EQ(dialog.iCoyCode, 1);
          dd.click("ExitBtn");
        });
    d.click("ClientBalancesBtn");
    script.expectWindow<debtors::TPaymentsReportDiaForm>(
        [](debtors::TPaymentsReportDiaForm& dialog, Driver& dd) {
          EXPECT_EQ(dialog.iCoyCode, 1);
          dd.click("ExitBtn");
        });
    d.click("ClientPaymentsBtn");
    script.expectWindow<debtors::TWriteOffDiaForm>(
        [](debtors::TWriteOffDiaForm& dialog, Driver& dd) {
          EXPECT_EQ(dialog.iCoyCode, 1);
          dd.click("ExitBtn");
        });
    d.click("WriteOffsBtn");
    script.expectWindow<gst::TGSTRptForm>([](gst::TGSTRptForm& list, Driver& dd) {
      EXPECT_EQ(list.iCoyCode, 1);
      EXPECT_EQ(list.windowTitle(), "G.S.T. Reprints for : Acme Ltd");
      dd.click("ExitBtn");
    });
    d.click("GSTBtn");
    // Closes the hub and so lets showModal return. It has to stay the last click, since the other
    // buttons need the hub open.
    d.click("BackBtn");
  });
  TCBReportsForm hub(nullptr);
  // Must be set before the window is shown: the company name in the heading and the codes checked
  // in the handlers depend on it.
  hub.iCoyCode = 1;
  ui::showModal(hub);
  // Catches a window that was expected but did not open, whose checks would otherwise be skipped
  // without a failure.
  EXPECT_TRUE(script.finished());
  // Looked up after the windows have closed: the hub and these two dialogs must each have left a
  // stored geometry entry.
  for (const char16_t* section : {u"CBReportsForm", u"AllJournalEntries", u"TaxAdjJournalEntries"})
    EXPECT_TRUE(common::readGeometry(section, {}).has_value())
        << QString::fromUtf16(section).toStdString();
}

}  // namespace
}  // namespace reports
