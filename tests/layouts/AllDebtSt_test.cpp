/*
 * Renders a run of debtors' statements and checks the text, totals and pictures page by page.
 * SetUp fills the data folder with clients, their invoices, receipts and notes, and with TACdebt
 * rows that tie client codes to a run key; the form is then given a company, a key and a date, and
 * prints a statement for each of the run's clients. Tests add rows or change a form flag before
 * rendering, and the same form may be rendered again after a change.
 */
#include "layouts/AllDebtSt.h"

#include <gtest/gtest.h>

#include <QFile>

#include "layouts/statement_fixture.h"
#include "report/renderer.h"

namespace layouts {
namespace {

using namespace statement_testing;

const QString kKey = "2-413077";

class RunStatements : public StatementFixture {
 protected:
  void SetUp() override {
    StatementFixture::SetUp();
    // Three clients of the run; another run's and another company's rows beside them.
    addClient("ADAMS", "Ann Adams");
    addClient("BROWN", "Bob Brown");
    addClient("CLARK", "Cath Clark");
    addInvoice(1, "ADAMS", QDate(2026, 3, 1), 100.0, 13.04, "Doors");
    addInvoice(2, "ADAMS", QDate(2026, 4, 15), 60.0, 7.83, "Next month");
    addReceipt("ADAMS", QDate(2026, 4, 10), 40.0, 5.22);
    addInvoice(3, "BROWN", QDate(2026, 2, 1), 300.0, 39.13, "Stairs");
    addInvoice(4, "CLARK", QDate(2026, 3, 30), 25.0, 3.26, "Hinges");
    addNote("CLARK", "CR", QDate(2026, 3, 31), 5.0, 0.65);
    for (const char* code : {"ADAMS", "BROWN", "CLARK"}) addRun(kKey, code);
    // Both extra rows name BROWN, one under another key and one in company 2; if key or company
    // were ignored, BROWN would get more than one statement.
    addRun("2-999999", "BROWN");
    addRun(kKey, "BROWN", 2);
  }
  void addRun(const QString& key, const QString& code, int coy = 1) {
    df.addRow("TACdebt", {{"COYCODE", coy}, {"KEYCODE", key}, {"CLICODE", code}});
  }
  // The form isn't rendered here, so a test can still change its flags. Invoices after 31 March
  // 2026 count as not yet due.
  std::unique_ptr<TDebtorsStatementForm> run(const QString& key = kKey) {
    auto l = std::make_unique<TDebtorsStatementForm>(nullptr);
    l->iCoyCode = "1";
    l->sKeyCode = key;
    l->dtToDate = QDate(2026, 3, 31);
    l->bInclSlip = true;
    return l;
  }
};

TEST_F(RunStatements, AStatementPerClientEachFromItsOwnPage) {
  auto l = run();
  const Document doc = report::render(*l);
  ASSERT_EQ(doc.pages.size(), 3u);
  const char* names[] = {"Ann Adams", "Bob Brown", "Cath Clark"};
  const char* codes[] = {"ADAMS", "BROWN", "CLARK"};
  // ADAMS: invoice 2 falls due after the date: not listed nor billed, but owed; the receipt
  // after the date is paid. CLARK: its credit note counts only with payments.
  const char* billed[] = {"100.00", "300.00", "25.00"};
  // ADAMS owes 100.00 + 60.00 - 40.00 = 120.00. CLARK stays at 25.00 until payments are included,
  // which brings in the 5.00 credit.
  const char* due[] = {"120.00", "300.00", "25.00"};
  for (int p = 0; p < 3; ++p) {
    SCOPED_TRACE(codes[p]);
    EXPECT_TRUE(textItem(doc, names[p], p));
    EXPECT_TRUE(textItem(doc, "Statement", p));
    EXPECT_TRUE(textItem(doc, "Invoices due for the period to : 31/03/2026", p));
    EXPECT_EQ(textsBeside(doc, "Client Code : " + QString(codes[p]), p).size(), 1);
    EXPECT_EQ(textsBeside(doc, "Total billed :", p), QStringList({billed[p]}));
    EXPECT_EQ(textsBeside(doc, "Total due :", p), QStringList({due[p], due[p]}))
        << "the statement's and the slip's";
  }
  // Rows are gathered over the whole document, so invoice 2 would show up here on whichever page
  // it was printed.
  EXPECT_EQ(listedRows(doc, "Invoices"),
            QStringList({"1 | 01 March 2026 | 100.00 | Doors | 13.04",
                         "3 | 01 February 2026 | 300.00 | Stairs | 39.13",
                         "4 | 30 March 2026 | 25.00 | Hinges | 3.26"}));
  EXPECT_EQ(textsBeside(doc, "Payments received (thank you):", 0), QStringList({"40.00"}));
  EXPECT_FALSE(textItem(doc, "Payments received (thank you):", 1)) << "nothing paid";
  EXPECT_FALSE(textItem(doc, "Amount paid")) << "payments not listed";

  l->bInclPayment = true;
  const Document paid = report::render(*l);
  ASSERT_EQ(paid.pages.size(), 3u);
  EXPECT_EQ(listedRows(paid, "Amount paid"),
            QStringList({"40.00 | 10 April 2026 | 1 | Thank you | 5.22"}));
  // Page 2 is CLARK: 25.00 less the 5.00 credit note.
  EXPECT_EQ(textsBeside(paid, "Total due :", 2), QStringList({"20.00", "20.00"}));
  EXPECT_EQ(listedRows(paid, "Credits/Debits"),
            QStringList({"CR | Returned panel | 5.00 | 31 March 2026 | 0.65"}));
}

TEST_F(RunStatements, TheLogoPrintsOnLetterheadWithoutItsEntry) {
  addLogo(false);
  auto l = run();
  l->bLetterHead = true;
  const Document doc = report::render(*l);
  ASSERT_EQ(doc.pages.size(), 3u);
  for (int p = 0; p < 3; ++p) EXPECT_TRUE(pageHasImage(doc.pages[p])) << p;
  EXPECT_TRUE(textItem(doc, "Statement", 0));
  const QStringList texts = testsupport::pageTexts(doc);
  EXPECT_EQ(texts.count("Harbour Joinery Ltd"), 3) << "on each slip only";
  EXPECT_EQ(texts.count("12 Wharf Road"), 3);

  // A picture that does not load is left out without a word (no message is expected).
  QFile bad(QString::fromStdString((images() / "logo.bmp").string()));
  // The file stays in place with content that is no picture, so this tests a failed load and not a
  // missing file. The second render has to read it again.
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
  bad.write("not a picture");
  bad.close();
  const Document without = report::render(*l);
  ASSERT_EQ(without.pages.size(), 3u);
  EXPECT_FALSE(pageHasImage(without.pages[0]));
}

TEST_F(RunStatements, TheNamesSettingsPlaceTheTitleToo) {
  addLogo(true);
  writeFormat(kFormat);
  const Document doc = report::render(*run());
  const PlacedItem* name = textItem(doc, "Harbour Joinery Ltd");
  const PlacedItem* title = textItem(doc, "Statement");
  const PlacedItem* addr = textItem(doc, "Onehunga");
  const PlacedItem* logo = imageOn(doc.pages.at(0));
  // The pointers are null when an item isn't found, so this must stop the test before they are
  // read.
  ASSERT_TRUE(name && title && addr && logo);
  EXPECT_EQ(alignOf(*name), Qt::AlignRight);
  EXPECT_EQ(name->font.pointSize, 20);
  // The name's position and style, not its size; the description's keys are not read.
  EXPECT_EQ(alignOf(*title), Qt::AlignRight);
  EXPECT_EQ(title->font.pointSize, 12);
  EXPECT_TRUE(title->font.underline && !title->font.bold && !title->font.italic);
  EXPECT_EQ(alignOf(*addr), Qt::AlignHCenter);
  EXPECT_TRUE(addr->font.bold);
  EXPECT_NEAR(logo->rect.left() - 10.0, 2.1, 0.05) << "the logo's position is not read";
}

TEST_F(RunStatements, ALongStatementKeepsItsSlipOnItsFirstPage) {
  // The dates run from 1 January to 1 March, all before the cut-off, and add 60.00: 120.00 becomes
  // 180.00.
  for (int n = 0; n < 60; ++n)
    addInvoice(100 + n, "ADAMS", QDate(2026, 1, 1).addDays(n), 1.0, 0.13);
  const Document doc = report::render(*run());
  ASSERT_EQ(doc.pages.size(), 4u);
  // ADAMS takes pages 0 and 1; the null marks the continuation page, which has no slip.
  const char* slips[] = {"Client Code : ADAMS", nullptr, "Client Code : BROWN",
                         "Client Code : CLARK"};
  for (int p = 0; p < 4; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(textsBeside(doc, "Date printed :", p).size(), slips[p] ? 1 : 0);
    if (slips[p]) {
      EXPECT_TRUE(textItem(doc, slips[p], p));
    }
  }
  EXPECT_EQ(textsBeside(doc, "Total due :", 0), QStringList({"180.00"})) << "the slip";
  EXPECT_EQ(textsBeside(doc, "Total due :", 1), QStringList({"180.00"})) << "the statement";
}

TEST_F(RunStatements, NoRunNoPageAndAClientGoneLeavesAnEmptyBand) {
  EXPECT_TRUE(report::render(*run("")).pages.empty());
  EXPECT_TRUE(report::render(*run("1-000001")).pages.empty());
  // A run row with an empty key really exists now, so the blank key must be turned away and not
  // just fail to match.
  addRun("", "ADAMS");
  EXPECT_TRUE(report::render(*run("")).pages.empty()) << "an empty key is no run";

  // The run row and the invoice still say BROWN, but no client has that code any more. The page
  // prints the code from the run row with zero totals and without the invoice.
  testsupport::updateRows("Clients", "CLICODE", "BROWN", {{"CLICODE", "GONE"}});
  const Document doc = report::render(*run());
  ASSERT_EQ(doc.pages.size(), 3u);
  EXPECT_FALSE(textItem(doc, "Bob Brown"));
  EXPECT_FALSE(textItem(doc, "Stairs"));
  EXPECT_EQ(textsBeside(doc, "Total due :", 1), QStringList({"0.00", "0.00"}));
  EXPECT_TRUE(textItem(doc, "Client Code : BROWN", 1));
}

}  // namespace
}  // namespace layouts
