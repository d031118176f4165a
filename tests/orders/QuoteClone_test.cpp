/*
 * Turns a quote into an invoice, through the quote window and by calling `cloneQuote` directly,
 * and reads the tables back to see what was posted. The fixture seeds one quote of company 3 with
 * its stock items and client ledger row, and the tests compare stock counts, billed total and text
 * files before and after. A clone must post invoice, lines, debtor, ledger and stock together or
 * not at all, while the line texts are written afterwards and may fail on their own. Window tests
 * put each expected window or message in the shared script before the click that brings it up.
 */
#include "orders/QuoteClone.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <filesystem>

#include "common/ini_file.h"
#include "data/connection.h"
#include "data/table.h"
#include "invoicing/InvoiceDeletion.h"
#include "orders/CBClQuote.h"
#include "orders/CBCloneQuote.h"
#include "orders/quote_fixture.h"
#include "support/books_check.h"
#include "support/rows.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace orders {
namespace {

using testsupport::booksCheck;
using testsupport::findRow;
using testsupport::rowCount;
using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

// A fixed day keeps the expected dates stable: the due date 30 days later is 2 April 2027.
const QDate kCloneDay{2027, 3, 3};

// QUO-2209 of TOTARA, its line 2 deleted: 1 a general line, 3 two of WX45 by its bar code, 4 two
// KIT packages (components TAP20, found by code, 3 a package, and SW1, by bar code, 1 a package;
// their `SOLD` is other than their `ITEMSTKD` on purpose). Company 3 includes GST at 15 %.
class QuoteClone : public ::testing::Test, protected testing::QuoteData {
 protected:
  QuoteClone() {
    // The counter already stands past 2209. The clone takes its number from the quote, so this
    // value must come through unchanged.
    setCompany({{"LASTINV", 2210}});
    // 207.00 is the sum of the lines below, 92 + 69 + 46, and their GST is 12 + 9 + 6 = 27. Each
    // GST amount is 15/115 of its line, for example 92 * 15 / 115 = 12.
    addQuote("QUO-2209", "TOTARA", 207.00);
    testsupport::updateRows("CBQuotes", "QUOTENO", "QUO-2209",
                            {{"JOBNO", "PO-88"}, {"QUDESC", "Kitchen rewire"}});
    addQuoteLine("QUO-2209", 1, "Cable run", 92.00, 12.00);
    addQuoteLine("QUO-2209", 3, "Mixer tap", 69.00, 9.00,
                 {{"STOCKNO", "9400000000045"},
                  {"LINEUNITS", 2.0},
                  {"UNITCHAR", 34.50},
                  {"LINEITEM", "ea"},
                  {"LINEDISC", 0.0}});
    addQuoteLine("QUO-2209", 4, "Garden kit", 46.00, 6.00,
                 {{"STOCKNO", "KIT"}, {"LINEUNITS", 2.0}, {"UNITCHAR", 23.00}});
    testsupport::updateRows("Materials", "MATCODE", "WX45", {{"NOITEMS", 10.0}});
    testsupport::updateRows("Materials", "MATCODE", "TAP20", {{"NOITEMS", 20.0}});
    addItem("KIT", "Garden kit", 23.00, {{"SUBGROUP", "PACKAGE"}, {"NOITEMS", 5.0}});
    addItem("SW1", "Switch", 4.00, {{"BARCODE", "SWB"}, {"NOITEMS", 7.0}});
    // Two packages use 2 * 3 = 6 of TAP20 and 2 * 1 = 2 of SW1. Posting by `SOLD` instead would
    // take 2 and 10, so the stock counts show which field was used.
    for (const auto& [code, each, sold] : {std::tuple{"TAP20", 3.0, 1}, std::tuple{"SWB", 1.0, 5}})
      df.addRow("StkItems", {{"COYCODE", 3},
                             {"STKCODE", "KIT"},
                             {"ITEMCOY", "PACKAGE"},
                             {"ITEMCODE", code},
                             {"ITEMSTKD", each},
                             {"SOLD", sold}});
    // The client's ledger row for company 3, starting at nothing billed, so that `billed()`
    // afterwards is exactly what the clone added.
    df.addRow(
        "Cliledg",
        {{"CLICODE", "TOTARA"}, {"COYCODE", "3"}, {"CLIENTCOY", "TOTARA-3"}, {"YTDBILLED", 0.0}});
  }

  template <class F>
  void run(F act, const char* quote = "QUO-2209") {
    // The window is put in the script before `showModal`, because `act` has to run while that call
    // is still waiting for the window to close. `verify` comes last, once the script has been
    // played.
    script.expectWindow<TQuickQuoteForm>(QDialog::Rejected, act);
    TQuickQuoteForm form(nullptr);
    form.iCoyCode = 3;
    form.sClientCode = QStringLiteral("TOTARA");
    form.sInvNum = QString::fromLatin1(quote);
    form.today = kCloneDay;
    ui::showModal(form);
    script.verify();
  }
  // One text per item in the form "code|in stock|sold", in table order, so a sale of 2 turns
  // "WX45|10|0" into "WX45|8|2".
  static QStringList counts() { return rows("Materials", {"MATCODE", "NOITEMS", "ITEMSOLD"}); }
  static double billed() {
    // The result is used unchecked, so the TOTARA row must exist.
    return findRow("Cliledg", "CLICODE", "TOTARA")->at("YTDBILLED").toDouble();
  }
  // The values the clone window would collect for the quote. `transferText` is left at its
  // default, which leaves the line texts behind; a test that wants them sets it.
  CloneValues values(const char* quote = "QUO-2209") {
    return {.coyCode = 3,
            .quoteNo = QString::fromLatin1(quote),
            .cliCode = QStringLiteral("TOTARA"),
            .desc = QStringLiteral("Kitchen rewire"),
            .billingDate = kCloneDay,
            .dueDate = kCloneDay.addDays(30)};
  }

  GTestScript script;
};

TEST_F(QuoteClone, TheQuoteBecomesTheInvoiceOfItsNumberPostedAsTheBillingWindowPostsOne) {
  // Taken before the clone, to prove afterwards that the quote's own lines were left as they were.
  const QStringList quoteRows = rows("QuoteDet", {"QUOLINENUM", "LINEAMT"});
  run([this](TQuickQuoteForm&, Driver& d) {
    script.expectWindow<TCloneQuoteForm>([this](TCloneQuoteForm& w, Driver& c) {
      EXPECT_EQ(w.windowTitle(), "Cloning quote QUO-2209 to invoice number 2209");
      EXPECT_EQ(w.geometrySection(), "CloneQuoteForm");
      EXPECT_EQ(c.find<ui::DatePicker>("BillingDate")->date(), kCloneDay);
      // The window proposes the due date itself, 30 days after the billing date.
      EXPECT_EQ(c.find<ui::DatePicker>("DueDate")->date(), kCloneDay.addDays(30));
      EXPECT_EQ(c.text("DescEdit"), "Kitchen rewire");
      EXPECT_FALSE(c.find<QCheckBox>("TextBox")->isChecked());
      script.expectMessage({.text = "Quote successfully cloned."});
      c.click("CloneBtn");
    });
    d.click("InvoiceBtn");
    // Whatever made invoice 2209, a quote of that number is not cloned again.
    script.expectMessage({.text = "This quote has already been cloned to an invoice."});
    d.click("InvoiceBtn");
    d.click("ExitBitBtn");
  });

  // The keys are built from the number: INVCLICOY is "2209" joined to the client's own key
  // "TOTARA-3". PO-88 and the description come from the quote's header.
  EXPECT_EQ(rows("CBInvoice", {"INVOICENO", "CLICODE", "INVCLICOY", "CLIENTCOY", "STATUS",
                               "HASDETAILS", "CLIJOBNO", "COYCODE", "DESC", "INVDATE", "DUEDATE",
                               "INVAMOUNT", "INVGST", "GSTCALC"}),
            QStringList{"2209|TOTARA|2209-TOTARA-3|TOTARA-3||1|PO-88|3|Kitchen rewire|2027-03-03|"
                        "2027-04-02|207|27|0"});
  EXPECT_EQ(
      rows("InvDetail", {"INVLINENUM", "INVNUM", "INVCLICOY", "COYCODE", "LINEDESC", "STOCKNO",
                         "LINEUNITS", "LINEITEM", "UNITCHAR", "LINEAMT", "LINEGST"}),
      (QStringList{"1|2209|2209-TOTARA-3|3|Cable run||1||92|92|12",
                   "3|2209|2209-TOTARA-3|3|Mixer tap|9400000000045|2|ea|34.5|69|9",
                   "4|2209|2209-TOTARA-3|3|Garden kit|KIT|2||23|46|6"}));
  // MINUSGST is the amount without its tax, 207 - 27 = 180.
  EXPECT_EQ(rows("Debtors", {"INVOICENO", "CLIENTCOY", "INVCLILNK", "ENTRYDATE", "DUEDATE",
                             "AMOUNT", "GSTAMOUNT", "MINUSGST"}),
            QStringList{"2209|TOTARA-3|2209-TOTARA-3|2027-03-03|2027-04-02|207|27|180"});
  EXPECT_EQ(billed(), 207.00);
  EXPECT_EQ(findRow("Cliledg", "CLICODE", "TOTARA")->at("CURRDUE").toDouble(), 207.00);
  // The quote, the counter and the cash journal are not touched.
  EXPECT_EQ(rows("QuoteDet", {"QUOLINENUM", "LINEAMT"}), quoteRows);
  EXPECT_EQ(quoteAmount("QUO-2209"), 207.00);
  EXPECT_EQ(lastInv(), 2210);
  EXPECT_EQ(rowCount("CBActTr"), 0);
  // Bar code WX45 and the package with its components, each by its `ITEMSTKD` units.
  EXPECT_EQ(counts(),
            (QStringList{"WX45|8|2", "TAP20|14|6", "OLD|0|0", "CABLE|0|0", "KIT|3|2", "SW1|5|2"}));
  EXPECT_EQ(booksCheck(df.path()), "");

  // Deleting the invoice in the billing window takes back exactly what the clone posted.
  data::Connection conn;
  conn.connect();
  // An assertion that ends the test, since the checks below mean nothing if the invoice is still
  // there.
  ASSERT_EQ(invoicing::deleteInvoice(conn, 3, "TOTARA", "2209").refusal,
            invoicing::DeleteRefusal::kNone);
  EXPECT_EQ(billed(), 0.0);
  EXPECT_EQ(counts(),
            (QStringList{"WX45|10|0", "TAP20|20|0", "OLD|0|0", "CABLE|0|0", "KIT|5|0", "SW1|7|0"}));
  EXPECT_EQ(booksCheck(df.path()), "");
}

TEST_F(QuoteClone, LineTextsGoWithTheInvoiceOnlyWhenAskedAndAfterTheTables) {
  addQuote("QUO-2210", "TOTARA", 11.50);
  addQuoteLine("QUO-2210", 3, "Fuse", 11.50, 1.50);
  common::IniFile quoteTexts(df.path() / "QuoteTxt3.ini");
  ASSERT_TRUE(quoteTexts.writeString(u"QUO-2209", u"3", u"Side gate"));
  ASSERT_TRUE(quoteTexts.writeString(u"QUO-2210", u"3", u"Back door"));
  data::Connection conn;
  conn.connect();

  CloneValues v = values();
  v.transferText = true;
  const CloneOutcome out = cloneQuote(conn, v);
  EXPECT_EQ(out.refusal, CloneRefusal::kNone);
  EXPECT_EQ(out.fileError, "");
  const common::IniFile invoiceTexts(df.path() / "InvTxt3.ini");
  EXPECT_EQ(invoiceTexts.readString(u"2209", u"3"), "Side gate");
  EXPECT_FALSE(invoiceTexts.hasKey(u"2209", u"1"));

  // Unticked, the invoice text file is not touched.
  const auto stamp = std::filesystem::last_write_time(df.path() / "InvTxt3.ini");
  EXPECT_EQ(cloneQuote(conn, values("QUO-2210")).refusal, CloneRefusal::kNone);
  // The unchanged write time shows that the file was not even rewritten with the same content.
  EXPECT_EQ(std::filesystem::last_write_time(df.path() / "InvTxt3.ini"), stamp);
  EXPECT_FALSE(invoiceTexts.hasSection(u"2210"));

  // A text file that cannot be written is named; the invoice stays made.
  std::filesystem::remove(df.path() / "InvTxt3.ini");
  // A folder under the file's name makes the write fail while the tables can still be written.
  std::filesystem::create_directory(df.path() / "InvTxt3.ini");
  addQuote("QUO-2211", "TOTARA", 0);
  addQuoteLine("QUO-2211", 3, "Hinge", 0, 0);
  ASSERT_TRUE(quoteTexts.writeString(u"QUO-2211", u"3", u"Left"));
  // Keeps the counter from falling below the number of the invoice about to be made, 2211; the
  // fixture left it at 2210.
  setCompany({{"LASTINV", 2211}});
  v = values("QUO-2211");
  v.transferText = true;
  const CloneOutcome failed = cloneQuote(conn, v);
  // The clone itself counts as done, so the failure is reported in `fileError` and not as a
  // refusal.
  EXPECT_EQ(failed.refusal, CloneRefusal::kNone);
  EXPECT_TRUE(failed.fileError.contains("InvTxt3.ini")) << failed.fileError.toStdString();
  // Invoices 2209, 2210 and 2211: the last one is there although its text could not be written.
  EXPECT_EQ(rowCount("CBInvoice"), 3);
  EXPECT_EQ(booksCheck(df.path()), "");
}

TEST_F(QuoteClone, AFailureWritesNothingAndTheDialogStaysOpenForAnotherTry) {
  data::Connection other;
  other.connect();
  data::Table held(other, QStringLiteral("InvDetail"));
  // Exclusive use by a second connection keeps the clone from writing its invoice lines, so the
  // header and debtor must not stay behind either.
  held.setExclusive(true);
  held.open();
  run([this, &held](TQuickQuoteForm&, Driver& d) {
    script.expectWindow<TCloneQuoteForm>(
        QDialog::Rejected, [this, &held](TCloneQuoteForm& w, Driver& c) {
          script.expectMessage({.text = "Whoops, something went wrong. Try again.", .beep = true});
          c.click("CloneBtn");
          EXPECT_TRUE(w.isShowing());
          EXPECT_EQ(rowCount("CBInvoice"), 0);
          EXPECT_EQ(rowCount("Debtors"), 0);
          // Another user made invoice 2209 meanwhile: the next press refuses.
          held.close();
          // The row belongs to another client, KAURI, and still blocks the clone: what counts is
          // the invoice number within the company.
          df.addRow("CBInvoice", {{"INVOICENO", "2209"}, {"COYCODE", "3"}, {"CLICODE", "KAURI"}});
          script.expectMessage({.text = "This quote has already been cloned to an invoice."});
          c.click("CloneBtn");
          c.click("CancelBtn");
        });
    d.click("InvoiceBtn");
    d.click("ExitBitBtn");
  });
  // Counted here and not inside the window, where the table was still held for exclusive use at
  // the first check.
  EXPECT_EQ(rowCount("InvDetail"), 0);
  EXPECT_EQ(rowCount("Debtors"), 0);
  EXPECT_EQ(counts(),
            (QStringList{"WX45|10|0", "TAP20|20|0", "OLD|0|0", "CABLE|0|0", "KIT|5|0", "SW1|7|0"}));
  EXPECT_EQ(billed(), 0.0);
}

TEST_F(QuoteClone, AClientWithoutAQuoteHasNothingToClone) {
  // KAURI is the first client and has no quote.
  script.expectWindow<TQuickQuoteForm>(QDialog::Rejected, [this](TQuickQuoteForm&, Driver& d) {
    script.expectMessage({.text = "Please create a quote to clone."});
    d.click("InvoiceBtn");
    d.click("ExitBitBtn");
  });
  // `run()` is not used because it sets the client to TOTARA; with none set the window starts on
  // the first client.
  TQuickQuoteForm form(nullptr);
  form.iCoyCode = 3;
  ui::showModal(form);
  script.verify();
  EXPECT_EQ(rowCount("CBInvoice"), 0);
}

}  // namespace
}  // namespace orders
