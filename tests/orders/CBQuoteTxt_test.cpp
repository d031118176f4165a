/*
 * Checks the text a user attaches to one quote line: typed in a window opened from the quote
 * window and kept in an INI file under the quote's number and the line's number. run() scripts the
 * quote window, shows it and then verifies the script, while typeText() nests the text window
 * inside that run. Both share one script, so an expectation has to be registered before the click
 * or the showModal() that opens its window. The tests then read the file itself, so they cover
 * what is stored as well as what is shown.
 */
#include "orders/CBQuoteTxt.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>

#include "common/ini_file.h"
#include "orders/CBClQuote.h"
#include "orders/quote_fixture.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace orders {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// QUO-2209 of TOTARA with lines 1 and 2, QUO-2210 with line 2, QUO-2211 without lines.
class QuoteText : public ::testing::Test, protected testing::QuoteData {
 protected:
  QuoteText() {
    addQuote("QUO-2209", "TOTARA", 30.00);
    addQuoteLine("QUO-2209", 1, "Fence", 10.00, 1.30);
    addQuoteLine("QUO-2209", 2, "Gate", 20.00, 2.61);
    addQuote("QUO-2210", "TOTARA", 5.00);
    addQuoteLine("QUO-2210", 2, "Latch", 5.00, 0.65);
    addQuote("QUO-2211", "TOTARA", 0);
  }
  template <class F>
  void run(const char* quote, F act) {
    // showModal() does not return until the window closes, so act has to be registered first; it
    // does its work while the window is open.
    script.expectWindow<TQuickQuoteForm>(QDialog::Rejected, act);
    TQuickQuoteForm form(nullptr);
    form.iCoyCode = 3;
    form.sClientCode = QStringLiteral("TOTARA");
    form.sInvNum = QString::fromLatin1(quote);
    ui::showModal(form);
    script.verify();
  }
  // The text window opened on the quote window's last line: shows what it read, types `text`
  // and saves.
  void typeText(Driver& d, const QString& text, const QString& expectedShown = {}) {
    auto* grid = d.find<ui::BandedGrid>("LinesGrid");
    grid->setCurrentIndex(grid->model()->index(grid->model()->rowCount() - 1, 0));
    script.expectWindow<TQuoteTextForm>([=](TQuoteTextForm& w, Driver& t) {
      EXPECT_EQ(w.windowTitle(), "Text for quote item.");
      EXPECT_EQ(w.geometrySection(), "QuoteTextForm");
      EXPECT_EQ(t.text("TextEdit"), expectedShown);
      t.setText("TextEdit", text);
      t.click("SaveBtn");
    });
    d.click("TextBtn");
  }
  // The 3 in the file name is the company code that run() sets on the form.
  common::IniFile texts() const { return common::IniFile(df.path() / "QuoteTxt3.ini"); }

  GTestScript script;
};

TEST_F(QuoteText, EachLineKeepsItsOwnTextUnderItsQuote) {
  run("QUO-2209", [this](TQuickQuoteForm&, Driver& d) {
    typeText(d, "Side gate");
    typeText(d, "Side gate, hinged left", "Side gate");
    d.click("ExitBitBtn");
  });
  // QUO-2210 also has a line numbered 2, so texts kept by line number alone would let Brass
  // replace the gate's text.
  run("QUO-2210", [this](TQuickQuoteForm&, Driver& d) {
    typeText(d, "Brass");
    d.click("ExitBitBtn");
  });
  EXPECT_EQ(texts().readString(u"QUO-2209", u"2"), "Side gate, hinged left");
  EXPECT_FALSE(texts().hasKey(u"QUO-2209", u"1"));
  EXPECT_EQ(texts().readString(u"QUO-2210", u"2"), "Brass");

  // Emptied, the key goes and the section stays.
  run("QUO-2209", [this](TQuickQuoteForm&, Driver& d) {
    typeText(d, "", "Side gate, hinged left");
    d.click("ExitBitBtn");
  });
  EXPECT_FALSE(texts().hasKey(u"QUO-2209", u"2"));
  EXPECT_TRUE(texts().hasSection(u"QUO-2209"));
  EXPECT_EQ(texts().readString(u"QUO-2210", u"2"), "Brass");
}

TEST_F(QuoteText, AQuoteWithoutLinesHasNoLineToHoldText) {
  run("QUO-2211", [this](TQuickQuoteForm&, Driver& d) {
    script.expectMessage(
        {.text = "Please create at least one detail line to associate text with.", .beep = true});
    d.click("TextBtn");
    d.click("ExitBitBtn");
  });
  EXPECT_FALSE(texts().exists());
}

TEST_F(QuoteText, ALineBreakIsStoredAsABlankAndAFileThatDoesNotReadWholeIsNeverWritten) {
  script.expectWindow<TQuoteTextForm>([](TQuoteTextForm&, Driver& t) {
    // An INI value ends with its line, so a break kept in the text would cut it to "Side".
    t.find<QLineEdit>("TextEdit")->setText(QStringLiteral("Side\ngate"));
    t.click("SaveBtn");
  });
  TQuoteTextForm form(nullptr);
  form.sCoyCode = QStringLiteral("3");
  form.sQuote = QStringLiteral("QUO-2209");
  form.iLineNo = 2;
  ui::showModal(form);
  script.verify();
  EXPECT_EQ(texts().readString(u"QUO-2209", u"2"), "Side gate");

  // Saved as UTF-16 by another program: said at opening, and left as it is.
  const QByteArray utf16("\xFF\xFE[\0Q\0]\0", 8);
  {
    // The inner block closes the file, and so flushes it, before the form reads it.
    QFile f(QString::fromStdString((df.path() / "QuoteTxt3.ini").string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // FF FE is the byte order mark of little-endian UTF-16. The array is given its length of 8
    // because its zero bytes would end a plain C string.
    f.write(utf16);
  }
  const QString name = QString::fromStdString((df.path() / "QuoteTxt3.ini").string());
  script.expectWindow<TQuoteTextForm>([this, name](TQuoteTextForm&, Driver& t) {
    t.setText("TextEdit", "Side gate");
    script.expectMessage({.text = "Settings were not saved in \"" + name +
                                  "\": the file is saved as Unicode (UTF-16), so it cannot be "
                                  "read whole. It was left as it is; save it as ANSI text, or "
                                  "remove it, to keep settings in it again."});
    // The refused save leaves the window open, so CancelBtn is needed to close it.
    t.click("SaveBtn");
    t.click("CancelBtn");
  });
  script.expectMessage({.text = "Settings could not be read from \"" + name +
                                "\": the file is saved as Unicode (UTF-16), so it cannot be read "
                                "whole. It was left as it is; save it as ANSI text, or remove "
                                "it, to keep settings in it again."});
  ui::showModal(form);
  script.verify();
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), utf16);
}

}  // namespace
}  // namespace orders
