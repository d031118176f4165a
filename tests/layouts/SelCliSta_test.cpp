/*
 * Renders the client statement from a small account and checks its sections, totals, slip and
 * heading. The statement covers either what is dated up to a day or what is dated after it, and
 * lists receipts, notes and write-offs only on request. Receipts reduce the amount due in both
 * forms. The expected totals can be worked out by hand from addAccount, so a change to its rows
 * changes the figures in several tests.
 */
#include "layouts/SelCliSta.h"

#include <gtest/gtest.h>

#include <QFile>

#include "layouts/statement_fixture.h"
#include "report/renderer.h"
#include "ui/ui_script.h"

namespace layouts {
namespace {

using namespace statement_testing;

class ClientStatements : public StatementFixture {
 protected:
  // The account of the statement "up to" 31 March 2026, and what lies after it.
  void addAccount() {
    // Entries lie on both sides of 31 March, so each of the two statement forms has to leave some
    // out. The first receipt names invoice 1001 and pays 150.00 of its 200.00; the write-off
    // exists only after the date.
    addClient("SMITH", "John Smith");
    addInvoice(1001, "SMITH", QDate(2026, 2, 10), 200.0, 26.09, "Kitchen cabinets");
    addInvoice(1002, "SMITH", QDate(2026, 3, 20), 80.0, 10.43, "Bench top");
    addReceipt("SMITH", QDate(2026, 3, 15), 150.0, 19.57, "1001");
    addNote("SMITH", "DR", QDate(2026, 3, 20), 20.0, 2.61);
    addInvoice(1003, "SMITH", QDate(2026, 4, 1), 50.0, 6.52, "Handles");
    addReceipt("SMITH", QDate(2026, 4, 2), 30.0, 3.91, "1002");
    addWriteOff("SMITH", QDate(2026, 4, 3), 7.0, 0.91);
  }
  // payments asks for the lists of receipts, notes and write-offs; since turns the date from the
  // last day covered into the day after which entries count.
  std::unique_ptr<TClientInvStatement> statement(bool payments, bool since = false) {
    auto l = std::make_unique<TClientInvStatement>(nullptr);
    l->iCoyCode = "1";
    l->sCliCode = "SMITH";
    l->dtDateTo = QDate(2026, 3, 31);
    l->bFrom = since;
    l->bInclPayment = payments;
    return l;
  }
};

// With the lists, the total due is 280 - 150 + 20 = 150.00. Without them the debit note is left
// out of the sum as well, and 280 - 150 = 130.00 is due.
TEST_F(ClientStatements, UpToTheDateWithAndWithoutPayments) {
  addAccount();
  Document doc = report::render(*statement(true));
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_EQ(listedRows(doc, "Invoice"),
            QStringList({"1001 | 10 February 2026 | 200.00 | Kitchen cabinets | 26.09",
                         "1002 | 20 March 2026 | 80.00 | Bench top | 10.43"}));
  EXPECT_EQ(textsBeside(doc, "Total billed :"), QStringList({"280.00"}));
  EXPECT_EQ(listedRows(doc, "Amount paid"),
            QStringList({"150.00 | 15 March 2026 | 1001 | Thank you | 19.57"}));
  EXPECT_EQ(textsBeside(doc, "Total Paid :"), QStringList({"150.00"}));
  EXPECT_EQ(listedRows(doc, "Credits/Debits"),
            QStringList({"DR | Extra freight | -20.00 | 20 March 2026 | -2.61"}));
  // The notes' total is the sum of the amounts as listed, a debit negated.
  EXPECT_EQ(textsBeside(doc, "Total Credits/Debits"), QStringList({"-20.00"}));
  EXPECT_FALSE(textItem(doc, "Write Offs ")) << "none in the period";
  EXPECT_EQ(textsBeside(doc, "Total due:"), QStringList({"150.00"}));
  // What remains of 1001 (50.00 of 200.00, 26.09 GST) and of 1002, and the debit note's own.
  EXPECT_EQ(textsBeside(doc, "Total G.S.T. :"), QStringList({"19.56"}));  // 6.52 + 10.43 + 2.61
  // The amount due less its tax, 150.00 - 19.56.
  EXPECT_EQ(textsBeside(doc, "Amount (Excl G.S.T.) :"), QStringList({"130.44"}));
  EXPECT_FALSE(textItem(doc, "Payments received (thank you):")) << "payments are listed";
  EXPECT_EQ(textsBeside(doc, "For the period to : 31/03/2026"), QStringList({"<none>"}));

  // With the receipts no longer listed, one line gives their sum, so the reader can still get from
  // the amount billed to the amount due.
  doc = report::render(*statement(false));
  for (const char* absent : {"Payments ", "Write Offs ", "Credits/Debits", "Total Paid :"})
    EXPECT_FALSE(textItem(doc, absent)) << absent;
  EXPECT_EQ(textsBeside(doc, "Total billed :"), QStringList({"280.00"}));
  EXPECT_EQ(textsBeside(doc, "Total due:"), QStringList({"130.00"}));
  EXPECT_EQ(textsBeside(doc, "Payments received (thank you):"), QStringList({"150.00"}));
  // 6.52 + 10.43: the receipts count, listed or not.
  EXPECT_EQ(textsBeside(doc, "Total G.S.T. :"), QStringList({"16.95"}));
}

// Only the three April entries count: 50 - 30 - 7 = 13.00 due. What was still open from before the
// date is not carried over.
TEST_F(ClientStatements, SinceTheDateTakesOnlyWhatIsDatedAfterIt) {
  addAccount();
  const Document doc = report::render(*statement(true, true));
  EXPECT_EQ(listedRows(doc, "Invoice"),
            QStringList({"1003 | 01 April 2026 | 50.00 | Handles | 6.52"}));
  EXPECT_EQ(listedRows(doc, "Amount paid"),
            QStringList({"30.00 | 02 April 2026 | 1002 | Thank you | 3.91"}));
  // An amount written off printed with two whole digits read 7.00 as "07.00".
  EXPECT_EQ(listedRows(doc, "Amount Written Off"),
            QStringList({"7.00 | 03 April 2026 | 1 | Bad debt | 0.91"}));
  EXPECT_EQ(textsBeside(doc, "Total Written off :"), QStringList({"7.00"}));
  // The debit note is dated before the period, so its section is dropped together with the
  // heading.
  EXPECT_FALSE(textItem(doc, "Credits/Debits"));
  EXPECT_EQ(textsBeside(doc, "Total due:"), QStringList({"13.00"}));
  EXPECT_TRUE(textItem(doc, "For the period to : 31/03/2026")) << "the same words either way";
}

TEST_F(ClientStatements, TotalsAtTheEdges) {
  addClient("SMITH", "John Smith");
  addInvoice(1001, "SMITH", QDate(2026, 2, 10), 100.0, 13.04);
  // The receipt names no invoice, so its own G.S.T. of 20.00 is deducted: 13.04 - 20.00 = -6.96.
  // The amount without tax is then 50.00 + 6.96 = 56.96.
  addReceipt("SMITH", QDate(2026, 3, 1), 50.0, 20.0);
  // A receipt of no invoice billed brings its own GST: below zero, the GST printed 0.00 while the
  // amount excluding GST took it off, so the two did not add to the total due.
  Document doc = report::render(*statement(true));
  EXPECT_EQ(textsBeside(doc, "Total G.S.T. :"), QStringList({"-6.96"}));
  EXPECT_EQ(textsBeside(doc, "Amount (Excl G.S.T.) :"), QStringList({"56.96"}));
  EXPECT_EQ(textsBeside(doc, "Total due:"), QStringList({"50.00"}));
  // Nothing due: nothing excluding GST, and no GST either.
  addReceipt("SMITH", QDate(2026, 3, 2), 50.0, 0.0);
  doc = report::render(*statement(true));
  EXPECT_EQ(textsBeside(doc, "Total due:"), QStringList({"0.00"}));
  EXPECT_EQ(textsBeside(doc, "Amount (Excl G.S.T.) :"), QStringList({"0.00"}));
  EXPECT_EQ(textsBeside(doc, "Total G.S.T. :"), QStringList({"0.00"}));
  // Supplier refunds are not the client's payments, under the same code or not.
  addReceipt("SMITH", QDate(2026, 3, 3), 25.0, 0.0, "S-77", "S");
  doc = report::render(*statement(true));
  EXPECT_EQ(textsBeside(doc, "Total due:"), QStringList({"0.00"}));
  // The two client receipts; the supplier refund is not listed either.
  EXPECT_EQ(listedRows(doc, "Amount paid").size(), 2);
}

// Registration decides about the number, its label and the tax invoice line. The amount due is
// 130.00 either way.
TEST_F(ClientStatements, TheGstNumberAndTaxInvoiceLineOnlyForARegisteredCompany) {
  addAccount();
  Document doc = report::render(*statement(false));
  EXPECT_EQ(textsBeside(doc, "G.S.T. Number :"), QStringList({"123-456-789"}));
  EXPECT_TRUE(textItem(doc, "Tax Invoice if Payment made "));
  testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"GSTENABLED", 0}});
  doc = report::render(*statement(false));
  EXPECT_FALSE(textItem(doc, "G.S.T. Number :"));
  EXPECT_FALSE(textItem(doc, "123-456-789"));
  EXPECT_FALSE(textItem(doc, "Tax Invoice if Payment made "));
  EXPECT_EQ(textsBeside(doc, "Total due:"), QStringList({"130.00"}));
}

TEST_F(ClientStatements, TheSlipOnTheFirstPageOnlyAndTheLetterhead) {
  addLogo(true);
  addClient("SMITH", "John Smith");
  for (int n = 1; n <= 90; ++n)
    addInvoice(1000 + n, "SMITH", QDate(2026, 1, 1).addDays(n % 80), 10.0, 1.30);
  auto l = statement(false);
  l->bInclSlip = true;
  // Fixed so that the slip does not show the day the test runs. The day prints without a leading
  // zero, 7/04/2026.
  l->printDate = QDate(2026, 4, 7);
  Document doc = report::render(*l);
  // Pages 1 and 2 are searched below, so a wrong count ends the test here.
  ASSERT_EQ(doc.pages.size(), 3u);
  const QString slip[] = {"PLEASE DETACH AND RETURN WITH PAYMENT", "PAYMENT SLIP",
                          "Client Code : SMITH",
                          "Date printed :", "Amount paid : ____________________"};
  for (const QString& t : slip) {
    SCOPED_TRACE(t.toStdString());
    EXPECT_TRUE(textItem(doc, t, 0));
    EXPECT_FALSE(textItem(doc, t, 1));
    EXPECT_FALSE(textItem(doc, t, 2));
  }
  EXPECT_EQ(textsBeside(doc, "Date printed :"), QStringList({"7/04/2026"}));
  EXPECT_EQ(textsBeside(doc, "Total due :"), QStringList({"900.00"}));
  EXPECT_TRUE(textItem(doc, "Client Statement.", 0));
  EXPECT_TRUE(textItem(doc, "09 634 1234", 0));
  EXPECT_TRUE(pageHasImage(doc.pages[0]));
  EXPECT_TRUE(textItem(doc, "Harbour Joinery Ltd", 2)) << "the name heads every page";

  // Letterhead: the title, name, address and phone lines empty and no logo; the slip still
  // names the company.
  l->bLetterHead = true;
  doc = report::render(*l);
  for (const char* gone : {"Client Statement.", "09 634 1234"})
    EXPECT_FALSE(textItem(doc, gone)) << gone;
  EXPECT_FALSE(pageHasImage(doc.pages[0]));
  // Counts over the whole document: the name headed each page before, so a single occurrence means
  // that only the slip still has it.
  const QStringList texts = testsupport::pageTexts(doc);
  EXPECT_EQ(texts.count("Harbour Joinery Ltd"), 1) << "on the slip only";
  EXPECT_EQ(texts.count("12 Wharf Road"), 1);
  EXPECT_EQ(texts.count("Onehunga"), 1);
  EXPECT_EQ(texts.count("Auckland 1061"), 1);
}

// kFormat comes with the statement fixture, and the values expected here restate it. The file that
// positions the lines of an invoice applies to the statement too, with its title as the second
// line.
TEST_F(ClientStatements, TheHeaderLayoutPlacesTheCompanyLines) {
  addAccount();
  addLogo(true);
  writeFormat(kFormat);
  const Document doc = report::render(*statement(false));
  const PlacedItem* name = textItem(doc, "Harbour Joinery Ltd");
  const PlacedItem* title = textItem(doc, "Client Statement.");
  const PlacedItem* phone = textItem(doc, "09 634 1234");
  const PlacedItem* logo = imageOn(doc.pages.at(0));
  ASSERT_TRUE(name && title && phone && logo);
  EXPECT_EQ(alignOf(*name), Qt::AlignRight);
  EXPECT_EQ(name->font.pointSize, 20);
  // The stored style replaces the design's rather than adding to it, so bold must be gone from
  // name and title.
  EXPECT_TRUE(name->font.underline && !name->font.bold);
  EXPECT_EQ(alignOf(*title), Qt::AlignLeft);
  EXPECT_EQ(title->font.pointSize, 12);
  EXPECT_TRUE(title->font.italic && !title->font.bold);
  EXPECT_EQ(alignOf(*phone), Qt::AlignHCenter);
  EXPECT_TRUE(phone->font.bold);
  EXPECT_NEAR(logo->rect.left() - 10.0, 71.4, 0.05);
}

TEST_F(ClientStatements, NotesInTheOrderAdded) {
  addAccount();
  df.addRow("InvNotes", {{"COYCODE", 1}, {"NOTE", "Goods remain ours until paid for."}});
  // Placed between the two notes of company 1, so the joined text also shows that it is skipped.
  df.addRow("InvNotes", {{"COYCODE", 2}, {"NOTE", "Another company's note."}});
  df.addRow("InvNotes", {{"COYCODE", 1}, {"NOTE", "Added last."}});
  auto l = statement(false);
  // The notes exist already, so it is the option that keeps them off the page.
  EXPECT_FALSE(textItem(report::render(*l), "Goods remain ours until paid for.\nAdded last."));
  l->bInclNotes = true;
  EXPECT_TRUE(textItem(report::render(*l), "Goods remain ours until paid for.\nAdded last."));
}

TEST_F(ClientStatements, NoPageWithoutTheClient) {
  addAccount();
  // The last argument leaves out the Cliwip row. The client has an invoice inside the period, so
  // only that row can be the reason for the empty result.
  addClient("JONES", "Mary Jones", 1, false);
  addInvoice(2001, "JONES", QDate(2026, 2, 1), 10.0, 1.3);
  auto l = statement(true);
  l->sCliCode = "NOBODY";
  EXPECT_TRUE(report::render(*l).pages.empty());
  l->sCliCode = "JONES";
  EXPECT_TRUE(report::render(*l).pages.empty()) << "a client without its Cliwip row";
  l->sCliCode = "SMITH";
  // Back to a client that does print for company 1, so the company code alone makes the
  // difference.
  l->iCoyCode = "2";
  EXPECT_TRUE(report::render(*l).pages.empty()) << "another company's client";
}

// A damaged picture costs the statement its logo and nothing else: the user is told once, and the
// page prints with the usual total.
TEST_F(ClientStatements, ALogoThatWillNotLoadIsToldAndLeftOut) {
  addAccount();
  addLogo(true);
  QFile bad(QString::fromStdString((images() / "logo.bmp").string()));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
  bad.write("not a picture");
  bad.close();
  // Must exist before rendering, because the message comes up while the layout loads the logo.
  ui::testing::GTestScript script;
  script.expectMessage(
      {.text = "Could not find logo  " + bad.fileName() + ". You need to reload!", .beep = true});
  const Document doc = report::render(*statement(false));
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_FALSE(pageHasImage(doc.pages[0]));
  EXPECT_EQ(textsBeside(doc, "Total due:"), QStringList({"130.00"}));
}

}  // namespace
}  // namespace layouts
