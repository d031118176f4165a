/*
 * Drives the window that maintains quotes by its buttons and fields, then checks both what it
 * shows and what the tables hold. Tests go through run, which opens the window for a company,
 * optionally on a client and quote, and hands it to a lambda. Messages and further windows have to
 * be queued on script before the click that brings them up. Line edits go through the separate
 * line editor, after which the header's totals have to follow. Comments and line texts are kept in
 * files beside the tables, so deleting and showing a quote involves both.
 */
#include "orders/CBClQuote.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <filesystem>

#include "clients/ClientList.h"
#include "common/ini_file.h"
#include "data/connection.h"
#include "data/table.h"
#include "invoicing/InvoiceTexts.h"
#include "orders/CBQuoteDet.h"
#include "orders/quote_fixture.h"
#include "support/books_check.h"
#include "support/rows.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace orders {
namespace {

using testsupport::booksCheck;
using testsupport::rowCount;
using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

// The window's idea of today is fixed to this day, so default dates can be compared exactly.
const QDate kQuoteDay{2027, 3, 3};

class QuoteWindow : public ::testing::Test, protected testing::QuoteData {
 protected:
  template <class F>
  void run(F act, const char* client = "", const char* quote = "", int coy = 3) {
    // The expectation is queued before showModal, which blocks while act drives the window. All
    // tests here end with the window closed as Rejected, since saving happens inside it.
    script.expectWindow<TQuickQuoteForm>(QDialog::Rejected, act);
    TQuickQuoteForm form(nullptr);
    form.iCoyCode = coy;
    form.sClientCode = QString::fromLatin1(client);
    form.sInvNum = QString::fromLatin1(quote);
    form.today = kQuoteDay;
    ui::showModal(form);
    script.verify();
  }
  // QUO-2100 of TOTARA, 92.00 with one line of 92.00 (GST 12.00); QUO-2101 without lines.
  void totaraQuotes() {
    addQuote("QUO-2100", "TOTARA", 92.00);
    addQuoteLine("QUO-2100", 1, "Cable run", 92.00, 12.00);
    addQuote("QUO-2101", "TOTARA", 0);
  }
  // The line editor, driven by `act`, from the window's line buttons.
  template <class F>
  void expectEditor(const char* type, F act) {
    // type and act are copied into the lambda because it runs later, when a line button opens the
    // editor and this function has already returned.
    script.expectWindow<TCBQuoteDetailsForm>([type, act](TCBQuoteDetailsForm& e, Driver& d) {
      EXPECT_EQ(e.sActType, type);
      EXPECT_EQ(e.sCliCode, "TOTARA");
      act(d);
    });
  }
  // Gives total|tax|total without tax, so 92.00|12.00|80.00 for the quote with one line.
  static QString totals(Driver& d) {
    return d.text("TotalEdit") + "|" + d.text("TaxEdit") + "|" + d.text("ExclTaxEdit");
  }
  static QString label(Driver& d, const char* name) { return d.find<QLabel>(name)->text(); }
  static bool hidden(Driver& d, const char* name) { return d.find<QWidget>(name)->isHidden(); }
  // Puts the line grid's cursor on its last row, as a click on it would.
  static void lastLine(Driver& d) {
    auto* grid = d.find<ui::BandedGrid>("LinesGrid");
    grid->setCurrentIndex(grid->model()->index(grid->model()->rowCount() - 1, 0));
  }

  GTestScript script;
};

TEST_F(QuoteWindow, AddTakesTheNumberAtOnceAndSaveStoresTheHeader) {
  // Stands for the older system's table, holding a number that the second Add below will reach.
  df.createTable("TQQuotes");
  df.addRow("TQQuotes", {{"QUOTENO", "QUO-2209"}, {"COYCODE", 3}});
  run(
      [this](TQuickQuoteForm& w, Driver& d) {
        EXPECT_EQ(w.windowTitle(), "Quotes/estimates maintenance for : RE Rata Electrical");
        EXPECT_EQ(w.geometrySection(), "QuickQuoteForm");
        d.click("AddHdrBtn");
        EXPECT_EQ(d.text("QuoteNoEdit"), "QUO-2208");
        // The counter is stored on Add, before anything is saved. Cancelling does not give the
        // number back, so the next Add takes QUO-2209 and QUO-2208 stays unused.
        EXPECT_EQ(lastInv(), 2208);
        d.click("CancelBitBtn");
        d.click("AddHdrBtn");
        EXPECT_EQ(d.text("QuoteNoEdit"), "QUO-2209");
        // Thirty days from 3 March 2027 is 2 April, the CURRTO date expected in the rows at the
        // end.
        EXPECT_EQ(d.find<ui::DatePicker>("ValidToDate")->date(), kQuoteDay.addDays(30));
        EXPECT_EQ(d.find<ui::DatePicker>("QuoteDate")->date(), kQuoteDay);
        EXPECT_EQ(d.text("ExclTaxEdit") + "|" + d.text("TaxEdit") + "|" + d.text("TotalEdit"),
                  "0.00|0.00|0.00");
        // Lines belong to a saved header, so the grid and its Add button stay away until Save
        // succeeds.
        EXPECT_TRUE(hidden(d, "LinesGrid"));
        EXPECT_FALSE(d.isEnabled("AddDetBtn"));
        EXPECT_FALSE(d.isEnabled("SearchBtn"));
        // Closing is refused while adding, and the window has to be still there afterwards.
        script.expectMessage({.text = "Cannot exit...cancel or save first!", .beep = true});
        w.close();
        EXPECT_TRUE(w.isShowing());

        d.setText("OrderNoEdit", "PO-88");
        d.setText("DescEdit", "Kitchen rewire");
        script.expectMessage({.text = "Cannot save, this is a duplicate quote number."});
        d.click("SaveBitBtn");
        // A refused save keeps the window in adding with its entries and writes no row. The same
        // click therefore succeeds once the clash is gone, under the same number.
        EXPECT_TRUE(w.editState().adding());
        EXPECT_EQ(rowCount("CBQuotes"), 0);
        // The older system's quote of another company is no duplicate.
        testsupport::updateRows("TQQuotes", "QUOTENO", "QUO-2209", {{"COYCODE", 1}});
        d.click("SaveBitBtn");
        EXPECT_TRUE(w.editState().browsing());
        EXPECT_EQ(d.text("QuoteNoEdit"), "QUO-2209");
        EXPECT_FALSE(hidden(d, "LinesGrid"));
        EXPECT_TRUE(d.isEnabled("AddDetBtn"));

        // Without the older system's table every number is new.
        std::filesystem::remove(df.path() / "TQQuotes.dbf");
        std::filesystem::remove(df.path() / "TQQuotes.cdx");
        d.click("AddHdrBtn");
        d.click("SaveBitBtn");
        EXPECT_EQ(d.text("QuoteNoEdit"), "QUO-2210");
      },
      "TOTARA");
  // CLIQUOTECO joins number, client and company, and CLIENTCOY joins client and company. The empty
  // JOBNO and QUDESC of QUO-2210 show that Add cleared the entries of the quote before it.
  EXPECT_EQ(
      rows("CBQuotes", {"QUOTENO", "CLICODE", "CLIQUOTECO", "CLIENTCOY", "COYCODE", "QUAMOUNT",
                        "JOBNO", "QUDESC", "QUDATE", "CURRTO"}),
      (QStringList{"QUO-2209|TOTARA|QUO-2209-TOTARA-3|TOTARA-3|3|0|PO-88|Kitchen "
                   "rewire|2027-03-03|2027-04-02",
                   "QUO-2210|TOTARA|QUO-2210-TOTARA-3|TOTARA-3|3|0|||2027-03-03|2027-04-02"}));
  EXPECT_EQ(lastInv(), 2210);
}

TEST_F(QuoteWindow, EditChangesTheHeaderShownAndRefusalsWriteNothing) {
  totaraQuotes();
  addClient(3, "ABCDEFGHIJ", "Long Code Limited");
  // The next number is then 100000000000. The key QUO-100000000000-ABCDEFGHIJ-3 has 16 + 11 + 2 =
  // 29 characters, four more than fit.
  setCompany({{"LASTINV", 99999999999.0}});
  run([this](TQuickQuoteForm& w, Driver& d) {
    // KAURI, the first client, has no quote.
    EXPECT_EQ(label(d, "ClientLabel"), "KAURI Kauri Joinery");
    EXPECT_EQ(d.text("QuoteNoEdit"), "");
    EXPECT_TRUE(hidden(d, "LinesGrid"));
    EXPECT_FALSE(d.isEnabled("AddDetBtn"));
    EXPECT_EQ(d.text("TotalEdit"), "0.00");
    // Neither button may leave browsing when there is no quote, so both answer with a message
    // only.
    script.expectMessage({.text = "No quote to edit.  Click Add to create one.", .beep = true});
    d.click("EditHdrBtn");
    script.expectMessage({.text = "Nothing to delete."});
    d.click("DeleteBitBtn");
    EXPECT_TRUE(w.editState().browsing());

    // A key past 25 characters would lose the quote's lines: refused.
    d.setText("CliCodeEdit", "ABCDEFGHIJ");
    d.click("SearchBtn");
    d.click("AddHdrBtn");
    EXPECT_EQ(d.text("QuoteNoEdit"), "QUO-100000000000");
    script.expectMessage({.text = "Cannot save, the quote key QUO-100000000000-ABCDEFGHIJ-3 is "
                                  "longer than the 25 characters a quote key holds.  Use a "
                                  "shorter client code.",
                          .beep = true});
    d.click("SaveBitBtn");
    EXPECT_TRUE(w.editState().adding());
    // Search is disabled while adding, so the entry has to be cancelled before another client can
    // be looked up.
    d.click("CancelBitBtn");

    d.setText("CliCodeEdit", "TOTARA");
    d.click("SearchBtn");
    // Edit changes the header on screen. The number, the key and the amount of 92 have to come
    // through unchanged, and so does the client's other quote.
    d.click("EditHdrBtn");
    d.setText("OrderNoEdit", "PO-2");
    d.setText("DescEdit", "Rewire, stage 1");
    d.find<ui::DatePicker>("ValidToDate")->setDate({2027, 5, 1});
    d.click("SaveBitBtn");
    EXPECT_EQ(d.text("DescEdit"), "Rewire, stage 1");
  });
  EXPECT_EQ(rows("CBQuotes", {"QUOTENO", "CLIQUOTECO", "JOBNO", "QUDESC", "CURRTO", "QUAMOUNT"}),
            (QStringList{"QUO-2100|QUO-2100-TOTARA-3|PO-2|Rewire, stage 1|2027-05-01|92",
                         "QUO-2101|QUO-2101-TOTARA-3|PO-1|Quote QUO-2101|2027-03-31|0"}));

  // A company without clients has no one to quote for.
  df.addRow("CBCntrl", {{"COYCODE", 5}, {"BUSNAME", "Empty Co"}});
  run(
      [this](TQuickQuoteForm&, Driver& d) {
        script.expectMessage({.text = "Create a client before creating a quote.", .beep = true});
        d.click("AddHdrBtn");
      },
      "", "", 5);
  // Still the two quotes from the start: the refused saves and the refused Add left no row.
  EXPECT_EQ(rowCount("CBQuotes"), 2);
}

// A client with no postal lines showed its post code alone.
TEST_F(QuoteWindow, AClientWithoutPostalLinesShowsItsStreetAddress) {
  // Only the first two postal lines are emptied, which is enough for the street address to be
  // used.
  testsupport::updateRows("Cliwip", "CLIENTCOY", "TOTARA-3",
                          {{"POSTADDR1", ""},
                           {"POSTADDR2", ""},
                           {"ADDRESS1", "22 Beach Road"},
                           {"ADDRESS2", "Paekakariki"}});
  run([](TQuickQuoteForm&, Driver& d) {
    d.setText("CliCodeEdit", "TOTARA");
    d.click("SearchBtn");
    // The blank line is an address line without text; it stays, and the post code follows it.
    EXPECT_EQ(d.find<QPlainTextEdit>("AddressMemo")->toPlainText(),
              "22 Beach Road\nPaekakariki\n\n5512");
  });
}

TEST_F(QuoteWindow, ClientsAreFoundByCodePickerOrNavigatorAndShowTheirQuotes) {
  totaraQuotes();
  // Written before the window opens, under the quote's number, so the window has to read it from
  // the file.
  invoicing::InvoiceTexts(df.path(), 3).writeComment("QUO-2101", "Call before delivery");
  run([this](TQuickQuoteForm&, Driver& d) {
    d.setText("CliCodeEdit", "TOTARA");
    d.click("SearchBtn");
    EXPECT_EQ(label(d, "ClientLabel"), "TOTARA Totara Builders");
    EXPECT_EQ(d.find<QPlainTextEdit>("AddressMemo")->toPlainText(), "14 Mill Road\nOtaki\n\n5512");
    EXPECT_EQ(d.text("QuoteNoEdit") + "|" + d.text("OrderNoEdit") + "|" + d.text("DescEdit"),
              "QUO-2100|PO-1|Quote QUO-2100");
    // The amount without tax is the total less the tax: 92.00 - 12.00 = 80.00.
    EXPECT_EQ(totals(d), "92.00|12.00|80.00");
    EXPECT_FALSE(hidden(d, "LinesGrid"));
    EXPECT_FALSE(d.find<QCheckBox>("RetainBox")->isChecked());

    // An unknown code changes only the label beside the search; the client and quote shown stay.
    d.setText("CliCodeEdit", "NOBODY");
    d.click("SearchBtn");
    EXPECT_EQ(label(d, "FindLabel"), "Not found.");
    EXPECT_EQ(label(d, "ClientLabel"), "TOTARA Totara Builders");

    // The next quote has a comment kept: shown ticked. Unticking forgets it.
    d.click("QuoteNavigatorNext");
    EXPECT_EQ(d.text("QuoteNoEdit"), "QUO-2101");
    EXPECT_FALSE(hidden(d, "LinesGrid"));
    EXPECT_EQ(d.text("CommentEdit"), "Call before delivery");
    EXPECT_TRUE(d.find<QCheckBox>("RetainBox")->isChecked());
    // Unticking clears the field and removes the quote's whole section from the file, not just its
    // value.
    d.setChecked("RetainBox", false);
    EXPECT_EQ(d.text("CommentEdit"), "");
    EXPECT_FALSE(common::IniFile(df.path() / "InvComments.ini").hasSection(u"QUO-2101"));
    // A line break pasted into the comment is kept as a blank: the file holds one line a key.
    d.setText("CommentEdit", "Prices firm\nfor 30 days");
    d.setChecked("RetainBox", true);
    EXPECT_EQ(common::IniFile(df.path() / "InvComments.ini").readString(u"QUO-2101", u"Comment"),
              "Prices firm for 30 days");

    d.click("ClientNavigatorFirst");
    EXPECT_EQ(label(d, "ClientLabel"), "KAURI Kauri Joinery");
    EXPECT_EQ(d.find<QPlainTextEdit>("AddressMemo")->toPlainText(), "");
    // A client without quotes must not go on showing the last quote's comment.
    EXPECT_EQ(d.text("CommentEdit"), "");

    // The client list is not clicked through. The lambda sets the fields that the quote window
    // reads once the list closes as Accepted: bSelected and the code in CodeHolder.
    script.expectWindow<clients::TClientListForm>(QDialog::Accepted,
                                                  [](clients::TClientListForm& list) {
                                                    EXPECT_EQ(list.iCoyCode, 3);
                                                    EXPECT_FALSE(list.SelectButton->isHidden());
                                                    list.bSelected = true;
                                                    list.CodeHolder = QStringLiteral("TOTARA");
                                                  });
    d.click("ClientListBtn");
    // Nothing after the bar means that no "Not found." is left in FindLabel.
    EXPECT_EQ(label(d, "ClientLabel") + "|" + label(d, "FindLabel"), "TOTARA Totara Builders|");
    // A client another user added since the window opened is found too.
    addClient(3, "RIMU", "Rimu Homes");
    d.setText("CliCodeEdit", "RIMU");
    d.click("SearchBtn");
    EXPECT_EQ(label(d, "ClientLabel"), "RIMU Rimu Homes");
    // Browsing: the picker, "Print", "Email" and "Invoice" are offered; "Text" only with a quote.
    for (const char* name : {"QuoteListBtn", "PrintBtn", "EmailBtn", "InvoiceBtn"})
      EXPECT_TRUE(d.isEnabled(name)) << name;
    // RIMU was just added and has no quote, so there is nothing for a text to belong to.
    EXPECT_FALSE(d.isEnabled("TextBtn"));
  });

  // Opened on a client and one of its quotes.
  run([](TQuickQuoteForm&,
         Driver& d) { EXPECT_EQ(d.text("CommentEdit"), "Prices firm for 30 days"); },
      "TOTARA", "QUO-2101");
}

// The total goes 92 + 69 = 161, then 184 when the 69 becomes 92, then 169 with the trade-in of
// -15, and back to 184 when that is deleted. The tax follows the same lines: 12 + 9 = 21, then 12
// + 12 = 24.
TEST_F(QuoteWindow, LineButtonsKeepTheTotalsInStepWithTheLines) {
  totaraQuotes();
  run(
      [this](TQuickQuoteForm&, Driver& d) {
        EXPECT_EQ(totals(d), "92.00|12.00|80.00");
        // Only stock code and quantity are entered. The editor works out the charge of 69.00,
        // which the next edit reads back.
        expectEditor("ADD", [](Driver& e) {
          e.setText("StockCodeEdit", "WX45");
          e.setText("QtyEdit", "2");
          e.click("SaveBtn");
        });
        d.click("AddDetBtn");
        EXPECT_EQ(totals(d), "161.00|21.00|140.00");

        // The line under the cursor is the one edited.
        lastLine(d);
        expectEditor("ED", [](Driver& e) {
          EXPECT_EQ(e.text("ChargeEdit"), "69.00");
          e.setText("ChargeEdit", "92.00");
          e.click("SaveBtn");
        });
        d.click("EditDetBtn");
        EXPECT_EQ(totals(d), "184.00|24.00|160.00");
        // Refreshing after the edit must keep the cursor on the second line, or the next click on
        // a line button would act on another one.
        EXPECT_EQ(d.find<ui::BandedGrid>("LinesGrid")->currentIndex().row(), 1);

        expectEditor("ADD", [](Driver& e) {
          e.setText("DescEdit", "Trade-in");
          e.setText("ChargeEdit", "-15.00");
          e.click("SaveBtn");
        });
        d.click("AddDetBtn");
        // The cursor is on the line added.
        EXPECT_EQ(d.text("TotalEdit"), "169.00");
        // Delete takes the line under the cursor. The total rises by 15.00, so it was the trade-in
        // that went and not an older line.
        d.click("DelDetBtn");
        EXPECT_EQ(d.text("TotalEdit"), "184.00");

        // QUO-2101 has no lines.
        d.click("QuoteNavigatorNext");
        script.expectMessage({.text = "Please click Add to create a new line."});
        d.click("EditDetBtn");
        script.expectMessage({.text = "No details to delete.", .beep = true});
        d.click("DelDetBtn");
      },
      "TOTARA");
  // The trade-in left no row, and the two lines of 92 add up to the amount stored in the header,
  // 184.00.
  EXPECT_EQ(rows("QuoteDet", {"QUOLINENUM", "STOCKNO", "LINEAMT", "LINEGST"}),
            (QStringList{"1||92|12", "2|WX45|92|12"}));
  EXPECT_EQ(quoteAmount("QUO-2100"), 184.00);
  EXPECT_EQ(booksCheck(df.path()), "");
}

TEST_F(QuoteWindow, DeleteAsksThenTakesTheQuoteWholeOrNothingWhenALineIsHeld) {
  totaraQuotes();
  // A line with no charge leaves the total at 92.00; it is here to be held by the other user and
  // to carry a text.
  addQuoteLine("QUO-2100", 2, "Mixer tap", 0.0, 0.0);
  invoicing::InvoiceTexts texts(df.path(), 3, invoicing::LineTexts::kQuote);
  ASSERT_TRUE(texts.writeLineText("QUO-2100", 2, "Chrome finish"));
  ASSERT_TRUE(texts.writeComment("QUO-2100", "Valid while stocks last"));
  // Taken before the window opens, to compare with after each attempt that must change nothing.
  const QStringList quotes = rows("CBQuotes", {"QUOTENO"});
  const QStringList lines = rows("QuoteDet", {"QUONUM", "QUOLINENUM"});
  run(
      [&](TQuickQuoteForm& w, Driver& d) {
        // Answering No has to leave the quote in place.
        script.expectMessage(
            {.text = "Confirm you wish to delete this quote.", .answer = ui::Answer::No});
        d.click("DeleteBitBtn");
        EXPECT_EQ(rows("CBQuotes", {"QUOTENO"}), quotes);
        {
          // Another user holds the second line: nothing goes.
          data::Connection other;
          // The lock has to come from a connection of its own, since the window must meet it as
          // another user's. next() moves to the second line, so a delete working line by line
          // would already have passed the first when it fails.
          other.connect();
          data::Table held(other, QStringLiteral("QuoteDet"));
          held.open();
          held.next();
          held.edit();
          script.expectMessage(
              {.text = "Confirm you wish to delete this quote.", .answer = ui::Answer::Yes});
          // Messages are expected in the order queued: the question first, then the failure.
          script.expectMessage({.text = "Could not delete quote details!", .beep = true});
          d.click("DeleteBitBtn");
          // Gives the line up again, so that the delete after this block can go through.
          held.cancel();
        }
        EXPECT_EQ(rows("CBQuotes", {"QUOTENO"}), quotes);
        EXPECT_EQ(rows("QuoteDet", {"QUONUM", "QUOLINENUM"}), lines);
        // The texts are in files and not in the tables, so they are checked separately: a failed
        // delete must not have removed them early.
        EXPECT_EQ(texts.lineText("QUO-2100", 2), "Chrome finish");
        EXPECT_EQ(texts.comment("QUO-2100"), "Valid while stocks last");

        script.expectMessage(
            {.text = "Confirm you wish to delete this quote.", .answer = ui::Answer::Yes});
        d.click("DeleteBitBtn");
        EXPECT_TRUE(w.editState().browsing());
        // After the delete the window moves to the client's remaining quote.
        EXPECT_EQ(d.text("QuoteNoEdit"), "QUO-2101");
      },
      "TOTARA");
  EXPECT_EQ(rows("CBQuotes", {"QUOTENO"}), QStringList{"QUO-2101"});
  // QUO-2101 never had lines, so none may be left in the table.
  EXPECT_EQ(rowCount("QuoteDet"), 0);
  // Texts left behind would turn up again if the number were ever used for another quote.
  EXPECT_EQ(texts.lineText("QUO-2100", 2), "");
  EXPECT_EQ(texts.comment("QUO-2100"), "");
}

}  // namespace
}  // namespace orders
