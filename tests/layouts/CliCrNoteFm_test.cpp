/*
 * Renders credit coupons and examines the placed items: which texts appear, which of the invoice's
 * texts stay out, and where the parts of the summary sit. A coupon lives in the same tables as an
 * invoice, as an invoice row with STATUS "C" and its lines. SetUp adds coupon C55 to the base
 * fixture's data, a test adjusts rows or layout fields, and coupon() builds the layout that
 * report::render turns into a Document. Changes to rows must come before the rendering.
 */
#include "layouts/CliCrNoteFm.h"

#include <gtest/gtest.h>

#include "layouts/invoice_folder.h"
#include "report/renderer.h"
#include "support/rows.h"

namespace layouts {
namespace {

using invoicetest::bandTexts;
using invoicetest::findText;
using invoicetest::kMargin;
using report::BandKind;
using report::Document;
using report::PlacedItem;

class CreditNotes : public invoicetest::InvoiceFolder {
 protected:
  void SetUp() override {
    // This override replaces the base SetUp, so it has to be called by hand, and first, because
    // the rows below are added to what it prepares.
    InvoiceFolder::SetUp();
    addInvoice("C55", "SMITH", 1, {{"STATUS", "C"}, {"INVAMOUNT", 45.0}, {"INVGST", 5.87}});
    addLine("C55", 1, 1,
            {{"STOCKNO", "MUG"},
             {"LINEDESC", "Returned mug"},
             {"LINEUNITS", 3.0},
             {"LINEITEM", "ea"},
             {"UNITCHAR", 15.0},
             {"LINEAMT", 45.0},
             {"NETAMT", 45.0}});
    // A line with no stock code and a unit rate of 0, needed for the check on the empty rate cell.
    addLine("C55", 2, 1, {{"LINEDESC", "Free sample"}, {"LINEUNITS", 1.0}, {"UNITCHAR", 0.0}});
  }
  // Builds a new layout on each call, so fields set for one rendering do not carry over to
  // another.
  static std::unique_ptr<TClientCreditNote> coupon(const QString& no = "C55") {
    return layout<TClientCreditNote>(no);
  }
  // The rules the band after the last line placed.
  static int rulesAfterLines(const Document& doc) {
    int n = 0;
    for (const report::Page& p : doc.pages)
      for (const PlacedItem& i : p.items)
        if (i.band == BandKind::GroupFooter && i.kind == report::ItemKind::Line) ++n;
    return n;
  }
};

TEST_F(CreditNotes, ParticularsColumnsAndTotal) {
  auto l = coupon();
  // This flag and the next are set on purpose: the coupon must ignore both, so neither the stamp
  // nor the contact phone line may print.
  l->bPaid = true;
  l->bIncPhNo = true;
  const Document doc = report::render(*l);
  ASSERT_EQ(doc.pages.size(), 1u);
  const QStringList all = invoicetest::texts(doc.pages[0]);
  for (const char* t :
       {"Credit note :", "C55", "Date created  :", "3 November 2026",
        "Expires on :", "20 December 2026", "Code", "Description", "Quantity", "Unit", "Unit Rate",
        "Total", "MUG", "Returned mug", "3.00", "ea", "15.00", "45.00", "Total credit value :"})
    EXPECT_TRUE(all.contains(t)) << t;
  // None of the invoice's title, GST number, tax line, phone line or stamp.
  for (const char* t :
       {"Tax Invoice.", "INVOICE", "G.S.T. Number :", "123-456-789", "5.87",
        "Includes Goods and Services Tax of :", "Contact Phone: 021 555 0101", "PAID"})
    EXPECT_FALSE(all.contains(t)) << t;
  EXPECT_TRUE(findText(doc, "Phone:  09 634 1234"))
      << "the company block's own phone line still prints";
  // The free sample's unit-rate cell is empty.
  const PlacedItem* heading = findText(doc, "Unit Rate");
  ASSERT_TRUE(heading);
  QStringList rates;
  // The rate column is found by position, as the line texts whose right edge meets that of the
  // heading. The free sample must still place a text there, but an empty one and not "0.00".
  for (const PlacedItem& i : doc.pages[0].items)
    if (i.band == BandKind::Detail && i.kind == report::ItemKind::Text &&
        std::abs(i.rect.right() - heading->rect.right()) < 0.01)
      rates << i.text;
  EXPECT_EQ(rates, QStringList({"15.00", ""}));
  // The summary prints with an empty comment and no notes.
  EXPECT_EQ(bandTexts(doc, BandKind::Summary).mid(0, 2),
            QStringList({"Total credit value :", "45.00"}));
}

TEST_F(CreditNotes, FixedHeadingsAndTheRuleAfterTheLines) {
  // rules is 1 only when the company is registered and the coupon is not zero-rated. Exclusive
  // prices change neither the rule nor the headings.
  struct Case {
    const char* what;
    int registered, exclusive, zeroRated;
    int rules;
  } cases[] = {
      {"registered", 1, 0, 0, 1},
      {"registered, exclusive prices", 1, 1, 0, 1},
      {"not registered", 0, 0, 0, 0},
      {"zero-rated", 1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The three flags are written on each pass, since updated rows stay in place for the next
    // case.
    testsupport::updateRows("CBCntrl", "COYCODE", 1,
                            {{"GSTENABLED", c.registered}, {"GSTEXCL", c.exclusive}});
    testsupport::updateRows("CBInvoice", "INVOICENO", "C55", {{"ZERORATED", c.zeroRated}});
    const Document doc = report::render(*coupon());
    EXPECT_EQ(rulesAfterLines(doc), c.rules);
    // The band may hold a rule but no text, so a tax caption or amount placed there would fail
    // here.
    EXPECT_TRUE(bandTexts(doc, BandKind::GroupFooter).isEmpty());
    EXPECT_TRUE(findText(doc, "Unit Rate"));
    EXPECT_TRUE(findText(doc, "Total"));
    EXPECT_FALSE(findText(doc, "Unit rate - excl G.S.T."));
    EXPECT_FALSE(findText(doc, "Total - incl G.S.T."));
  }
}

TEST_F(CreditNotes, CommentNotesAndACouponWithoutLines) {
  df.addRow("InvNotes", {{"COYCODE", 1}, {"NOTE", "Valid for 12 months."}});
  auto l = coupon();
  l->sComment = "Sorry for the trouble";
  l->bIncNotes = true;
  const Document doc = report::render(*l);
  const PlacedItem* total = findText(doc, "Total credit value :");
  const PlacedItem* comment = findText(doc, "Sorry for the trouble");
  const PlacedItem* notes = findText(doc, "Valid for 12 months.");
  ASSERT_TRUE(total && comment && notes);
  EXPECT_EQ(comment->band, BandKind::Summary);
  // Measuring from the top of the total cancels out the band's place on the page. The comment must
  // start 5.3 below it, and the notes 13.8 below it.
  EXPECT_NEAR(comment->rect.top() - total->rect.top(), 6.3 - 1.0, 0.01);
  EXPECT_NEAR(notes->rect.top() - total->rect.top(), 14.8 - 1.0, 0.01);
  EXPECT_EQ(invoicetest::horizontal(*comment), Qt::AlignHCenter);

  // C56 has an invoice row but no lines. Its rendering must have no pages at all, which is
  // different from one blank page.
  addInvoice("C56", "SMITH", 1, {{"STATUS", "C"}});
  EXPECT_TRUE(report::render(*coupon("C56")).pages.empty());
}

}  // namespace
}  // namespace layouts
