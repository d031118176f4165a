/*
 * Renders the overdue statement for one client and checks the listed invoices, the totals beneath
 * them and the wording that depends on G.S.T. registration. An invoice is listed with what remains
 * of it after payments, credits and other bookings, provided it is dated before dtDateTo and the
 * rest is not zero. The totals add up the listed rows. Unlike the other layouts tested here, this
 * one is given an open data connection by its caller.
 */
#include "layouts/OverDueInvSta.h"

#include <gtest/gtest.h>

#include "layouts/statement_fixture.h"
#include "report/renderer.h"

namespace layouts {
namespace {

using namespace statement_testing;

class OverdueStatements : public StatementFixture {
 protected:
  // The base class has to prepare the folder before a client can be added to it, and the
  // connection is opened last.
  void SetUp() override {
    StatementFixture::SetUp();
    addClient("SMITH", "John Smith");
    conn.connect();
  }
  // Makes a statement of company 1 up to 31 March 2026. The company code is a string here, not a
  // number.
  std::unique_ptr<TOverDueInvStatement> statement() {
    auto l = std::make_unique<TOverDueInvStatement>(nullptr, conn);
    l->iCoyCode = "1";
    l->sCliCode = "SMITH";
    l->dtDateTo = QDate(2026, 3, 31);
    return l;
  }

  // A member of the fixture, so it outlives the statements that the tests create with it.
  data::Connection conn;  // the dialog's
};

TEST_F(OverdueStatements, WhatRemainsOfEachInvoiceAndTheTaxInIt) {
  // Of 345.00 with 115.00 paid, 230.00 remains. The tax in that is 230 x 3 / 23 = 30.00, which
  // leaves 200.00 without tax.
  addInvoice(1, "SMITH", QDate(2026, 2, 1), 345.0, 45.0, "Doors", {{"AMTPAID", 115.0}});
  Document doc = report::render(*statement());
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_EQ(listedRows(doc, "Invoice"),
            QStringList({"1 | 01 February 2026 | Doors | 230.00 | 30.00"}));
  EXPECT_EQ(textsBeside(doc, "Amount (Excl tax) :"), QStringList({"200.00"}));
  EXPECT_EQ(textsBeside(doc, "Total tax :"), QStringList({"30.00"}));
  EXPECT_EQ(textsBeside(doc, "Total due:"), QStringList({"230.00"}));

  // A credit lowers the rest: 100 - 10 = 90.00, with 90 x 3 / 23 = 11.74 tax. The overpaid invoice
  // after it stays listed with -5.00 and lowers the total.
  addInvoice(2, "SMITH", QDate(2026, 3, 1), 100.0, 13.04, "Hinges", {{"TOTCREDIT", 10.0}});
  addInvoice(3, "SMITH", QDate(2026, 3, 2), 50.0, 6.52, "Overpaid", {{"AMTPAID", 55.0}});
  // Payment, write-off and refund together use up the amount, 40 - 20 - 15 - 5 = 0, so the invoice
  // is not listed.
  addInvoice(4, "SMITH", QDate(2026, 3, 3), 40.0, 5.22, "Settled",
             {{"AMTPAID", 20.0}, {"WROFF", 15.0}, {"REFUND", 5.0}});
  // Dated on dtDateTo itself and therefore not yet overdue.
  addInvoice(5, "SMITH", QDate(2026, 3, 31), 70.0, 9.13, "Due on the date");
  // A debit raises the rest to 12.00. Its tax is worked out from that rest, 12 x 3 / 23 = 1.57;
  // scaling the stored 1.30 would give 1.56.
  addInvoice(6, "SMITH", QDate(2026, 3, 4), 10.0, 1.30, "Debited", {{"TOTDEBIT", 2.0}});
  doc = report::render(*statement());
  EXPECT_EQ(listedRows(doc, "Invoice"),
            QStringList({"1 | 01 February 2026 | Doors | 230.00 | 30.00",
                         "2 | 01 March 2026 | Hinges | 90.00 | 11.74",
                         "3 | 02 March 2026 | Overpaid | -5.00 | -0.65",
                         "6 | 04 March 2026 | Debited | 12.00 | 1.57"}));
  EXPECT_EQ(textsBeside(doc, "Total due:"), QStringList({"327.00"}));
  // The sum of the rounded rows, 30.00 + 11.74 - 0.65 + 1.57 = 42.66. Taking 3/23 of 327.00 in one
  // step would print 42.65 and no longer match the rows above.
  EXPECT_EQ(textsBeside(doc, "Total tax :"), QStringList({"42.66"}));
  EXPECT_EQ(textsBeside(doc, "Amount (Excl tax) :"), QStringList({"284.34"}));
  EXPECT_TRUE(textItem(doc, "Tax invoice if payment made "));
  EXPECT_EQ(textsBeside(doc, "G.S.T. Number :"), QStringList({"123-456-789"}));

  // Not registered: no tax, and nothing of a tax invoice.
  testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"GSTENABLED", 0}});
  doc = report::render(*statement());
  EXPECT_EQ(textsBeside(doc, "Total tax :"), QStringList({"0.00"}));
  EXPECT_EQ(textsBeside(doc, "Amount (Excl tax) :"), QStringList({"327.00"}));
  EXPECT_EQ(listedRows(doc, "Invoice").at(0), "1 | 01 February 2026 | Doors | 230.00 | 0.00");
  EXPECT_FALSE(textItem(doc, "Tax invoice if payment made "));
  EXPECT_FALSE(textItem(doc, "G.S.T. Number :"));
}

// The only invoice is dated after the statement date. The client still gets a page with zero
// totals, slip and notes, while an unknown client gets none.
TEST_F(OverdueStatements, NothingOverdueStillGivesTheStatement) {
  addLogo(true);
  addInvoice(1, "SMITH", QDate(2026, 4, 1), 100.0, 13.04, "Next month");
  auto l = statement();
  l->bInclSlip = true;
  l->bInclNotes = true;
  df.addRow("InvNotes", {{"COYCODE", 1}, {"NOTE", "Please pay within 20 days."}});
  const Document doc = report::render(*l);
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_TRUE(textItem(doc, "John Smith"));
  EXPECT_TRUE(textItem(doc, "Client Statement."));
  EXPECT_TRUE(textItem(doc, "For the period to : 31/03/2026"));
  EXPECT_TRUE(listedRows(doc, "Invoice").isEmpty());
  EXPECT_EQ(textsBeside(doc, "Total due:"), QStringList({"0.00"}));
  EXPECT_EQ(textsBeside(doc, "Amount (Excl tax) :"), QStringList({"0.00"}));
  EXPECT_EQ(textsBeside(doc, "Total tax :"), QStringList({"0.00"}));
  // Told apart from the total above only by the space before the colon.
  EXPECT_EQ(textsBeside(doc, "Total due :"), QStringList({"0.00"})) << "the slip";
  EXPECT_TRUE(textItem(doc, "Please pay within 20 days."));
  EXPECT_FALSE(pageHasImage(doc.pages[0])) << "never a logo";

  l->sCliCode = "NOBODY";
  EXPECT_TRUE(report::render(*l).pages.empty());
}

}  // namespace
}  // namespace layouts
