/*
 * Tests the window that lists a company's quotes, first by itself and then as opened from the
 * quote window. Each test queues what the next window should do with expectWindow and only then
 * opens it, because showing a window blocks until it closes. The picker hands back its choice in
 * bSelected, sQuoteNo and sCliCode, which the caller reads after closing. The quote window then
 * moves to that quote and its client, or stays where it was.
 */
#include "orders/CBCIQuoteLst.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "orders/CBClQuote.h"
#include "orders/quote_fixture.h"
#include "support/rows.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace orders {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// Company 3: QUO-2100 of KAURI, QUO-2209 and QUO-2210 of TOTARA, QUO-2211 of KAURI dated as
// QUO-2210; company 1 has a QUO-0001 of its own TOTARA.
class QuotePicker : public ::testing::Test, protected testing::QuoteData {
 protected:
  // The quote of company 1 has a client code that company 3 uses too, so a list filtered by client
  // alone would show it.
  void addQuotes() {
    addQuote("QUO-2100", "KAURI", 10.00);
    addQuote("QUO-2209", "TOTARA", 161.00);
    addQuote("QUO-2210", "TOTARA", 20.00);
    addQuote("QUO-2211", "KAURI", 30.00);
    addQuote("QUO-0001", "TOTARA", 40.00, 1);
    testsupport::updateRows("CBQuotes", "QUOTENO", "QUO-2210", {{"QUDATE", kLater}});
    testsupport::updateRows("CBQuotes", "QUOTENO", "QUO-2211", {{"QUDATE", kLater}});
  }

  // Shows the picker for company 3, `act` driving it; returns what it hands back.
  template <class F>
  QString pick(F act, int result) {
    // This has to be queued before showModal, which returns only after act has finished and the
    // window has closed with result.
    script.expectWindow<TClientQuoteSrchForm>(result, act);
    TClientQuoteSrchForm list(nullptr);
    list.iCoyCode = 3;
    // A fixed day makes the date the picker starts on predictable.
    list.today = QDate(2027, 3, 9);
    ui::showModal(list);
    script.verify();
    return list.bSelected ? list.sQuoteNo + u'|' + list.sCliCode : QStringLiteral("none");
  }
  // Reads the grid's rows in the order shown, as number|client, from columns 0 and 4.
  static QStringList listed(Driver& d) {
    auto* grid = d.find<ui::BandedGrid>("DBGrid1");
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
      out << grid->model()->index(r, 0).data().toString() + u'|' +
                 grid->model()->index(r, 4).data().toString();
    return out;
  }

  static inline const QDate kLater{2027, 3, 5};
  GTestScript script;
};

TEST_F(QuotePicker, ListsEveryQuoteOfTheCompanyAndFindsByWholeNumberOrDate) {
  addQuotes();
  EXPECT_EQ(pick(
                [](TClientQuoteSrchForm& w, Driver& d) {
                  EXPECT_EQ(w.windowTitle(), "Listing quotes for :  Rata Electrical");
                  EXPECT_EQ(w.geometrySection(), "ClientQuoteSrchForm");
                  EXPECT_EQ(listed(d), (QStringList{"QUO-2100|KAURI", "QUO-2209|TOTARA",
                                                    "QUO-2210|TOTARA", "QUO-2211|KAURI"}));
                  EXPECT_EQ(d.find<ui::DatePicker>("DatePick")->date(), QDate(2027, 3, 9));
                  // The blanks around the number are ignored and the cursor goes to QUO-2209. The
                  // failed search for QUO-22 leaves it there, which is why Select returns
                  // QUO-2209.
                  d.setText("NumberEdit", " QUO-2209 ");
                  d.click("NumberBtn");
                  // Part of a number finds nothing and moves nothing, without a word.
                  d.setText("NumberEdit", "QUO-22");
                  d.click("NumberBtn");
                  d.click("SelectBtn");
                },
                QDialog::Accepted),
            "QUO-2209|TOTARA");
  EXPECT_EQ(pick(
                [](TClientQuoteSrchForm&, Driver& d) {
                  // Two quotes have this date and the first in the list, QUO-2210, is taken. The
                  // search for 1 January 2026 then finds nothing and leaves the cursor on it.
                  d.find<ui::DatePicker>("DatePick")->setDate(kLater);
                  d.click("DateBtn");
                  d.find<ui::DatePicker>("DatePick")->setDate(QDate(2026, 1, 1));
                  d.click("DateBtn");
                  d.click("SelectBtn");
                },
                QDialog::Accepted),
            "QUO-2210|TOTARA");
  EXPECT_EQ(pick([](TClientQuoteSrchForm&, Driver& d) { d.click("CloseBtn"); }, QDialog::Rejected),
            "none");
}

TEST_F(QuotePicker, TheQuoteWindowMovesToTheChosenQuoteAndItsClient) {
  addQuotes();
  // The outer window is still open when the inner ones are queued, so each picker is announced
  // just before the click that opens it.
  script.expectWindow<TQuickQuoteForm>(QDialog::Rejected, [this](TQuickQuoteForm&, Driver& d) {
    auto shown = [&d] {
      return d.find<QLabel>("ClientLabel")->text() + u'|' + d.text("QuoteNoEdit");
    };
    // Opened without a client or quote, the window starts on KAURI and its quote.
    EXPECT_EQ(shown(), "KAURI Kauri Joinery|QUO-2100");
    script.expectWindow<TClientQuoteSrchForm>([](TClientQuoteSrchForm&, Driver& p) {
      p.setText("NumberEdit", "QUO-2209");
      p.click("NumberBtn");
      p.click("SelectBtn");
    });
    d.click("QuoteListBtn");
    EXPECT_EQ(shown(), "TOTARA Totara Builders|QUO-2209");
    script.expectWindow<TClientQuoteSrchForm>(
        [](TClientQuoteSrchForm&, Driver& p) { p.click("CloseBtn"); });
    d.click("QuoteListBtn");
    EXPECT_EQ(shown(), "TOTARA Totara Builders|QUO-2209");
    // While a quote is added, the picker is not offered.
    d.click("AddHdrBtn");
    EXPECT_FALSE(d.isEnabled("QuoteListBtn"));
    // The adding has to be cancelled first, as the window does not close during it.
    d.click("CancelBitBtn");
    d.click("ExitBitBtn");
  });
  TQuickQuoteForm form(nullptr);
  form.iCoyCode = 3;
  ui::showModal(form);
  script.verify();
}

TEST_F(QuotePicker, SelectOnAnEmptyListChangesNothing) {
  // The table has a row, but none of company 3, so the picker's list is empty.
  addQuote("QUO-0001", "TOTARA", 40.00, 1);
  script.expectWindow<TQuickQuoteForm>(QDialog::Rejected, [this](TQuickQuoteForm&, Driver& d) {
    script.expectWindow<TClientQuoteSrchForm>([](TClientQuoteSrchForm& p, Driver& l) {
      l.click("SelectBtn");
      // bSelected tells only that Select was clicked. A caller has to look at sQuoteNo too, or it
      // would move to a blank quote.
      EXPECT_TRUE(p.bSelected);
      EXPECT_TRUE(p.sQuoteNo.isEmpty());
      EXPECT_TRUE(p.sCliCode.isEmpty());
    });
    d.click("QuoteListBtn");
    EXPECT_EQ(d.find<QLabel>("ClientLabel")->text(), "TOTARA Totara Builders");
    EXPECT_EQ(d.text("QuoteNoEdit"), "");
    d.click("ExitBitBtn");
  });
  TQuickQuoteForm form(nullptr);
  form.iCoyCode = 3;
  // TOTARA is not the client the window opens on by itself, so a jump away from it would be
  // noticed.
  form.sClientCode = QStringLiteral("TOTARA");
  ui::showModal(form);
  script.verify();
}

}  // namespace
}  // namespace orders
