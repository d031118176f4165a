/*
 * Renders invoices in a foreign currency and checks that amounts are converted with the invoice's
 * own exchange rate. SetUp lays down invoice 2001 with two lines; a test may change the invoice or
 * company row through setInvoice and setCompany, then renders a layout and compares its texts band
 * by band. The total is expected to come from the unrounded converted amounts, so it can differ
 * from the sum of the printed ones. The layouts with and without a discount column both run on
 * this data.
 */
#include "layouts/FCInvoice.h"

#include <gtest/gtest.h>

#include "layouts/FCInvFm.h"
#include "layouts/FCInvNDFm.h"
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

class ForeignCurrencyInvoices : public invoicetest::InvoiceFolder {
 protected:
  // Invoice 2001 in pounds: two lines whose net amounts differ from their line amounts.
  void SetUp() override {
    InvoiceFolder::SetUp();
    // FCURAMT holds 777.77, which no conversion of these lines gives, so a total read from the row
    // could not pass for a computed one.
    addInvoice("2001", "SMITH", 1,
               {{"FORCURR", "GBP"}, {"FCEXRATE", 0.45}, {"FCURAMT", 777.77}, {"LINKCODE", "0-0"}});
    // LINEAMT and NETAMT differ so that the printed line total reveals which one was converted:
    // 10.01 x 0.45 prints as 4.50, and 8.70 x 0.45 as 3.92.
    for (int n : {1, 2})
      addLine("2001", n, 1,
              {{"STOCKNO", QStringLiteral("SKU%1").arg(n)},
               {"LINEDESC", QStringLiteral("Widget %1").arg(n)},
               {"LINEUNITS", 1.0},
               {"LINEITEM", "ea"},
               {"LINEDISC", 12.5},
               {"UNITCHAR", 10.01},
               {"LINEAMT", 10.01},
               {"NETAMT", 8.70}});
  }
  // Writes just the fields named in v; changes made earlier to other fields stay until they are
  // set back.
  void setInvoice(const testsupport::FieldValues& v) {
    testsupport::updateRows("CBInvoice", "INVOICENO", "2001", v);
  }
  void setCompany(const testsupport::FieldValues& v) {
    testsupport::updateRows("CBCntrl", "COYCODE", 1, v);
  }
  // The texts of the line band's amounts, in print order, and of the summary band.
  static QStringList lines(const Document& doc) { return bandTexts(doc, BandKind::Detail); }
  static QStringList summary(const Document& doc) { return bandTexts(doc, BandKind::Summary); }
  // Anything other than a rule in this band fails the running test and is still counted, so a
  // stray text shows up twice: as a wrong kind and as a wrong number.
  static int rulesAfterLines(const Document& doc) {
    int n = 0;
    for (const report::Page& p : doc.pages)
      for (const PlacedItem& i : p.items)
        if (i.band == BandKind::GroupFooter) {
          EXPECT_EQ(i.kind, report::ItemKind::Line) << i.text.toStdString();
          ++n;
        }
    return n;
  }
};

TEST_F(ForeignCurrencyInvoices, ConvertsTheLinesAndSumsTheTotalFromTheUnroundedAmounts) {
  // The layout is kept in a variable because it is rendered a second time at the end. A total
  // carried over from the first run would then read 18.02, from 2 x 9.009, and not 9.01.
  auto l = layout<TFCInvoiceForm>("2001");
  const Document doc = report::render(*l);
  ASSERT_EQ(doc.pages.size(), 1u);
  // 10.01 x 0.45 = 4.5045 prints 4.50 twice; the total is 9.009, so 9.01.
  EXPECT_EQ(lines(doc), QStringList({"SKU1", "Widget 1", "1.00", "12.50", "ea", "4.50", "4.50",
                                     "SKU2", "Widget 2", "1.00", "12.50", "ea", "4.50", "4.50"}));
  // Only the caption and the amount are compared; later texts of the summary band are left out of
  // this check.
  EXPECT_EQ(summary(doc).mid(0, 2), QStringList({"Total amount due  (GBP):", "9.01"}));
  const QStringList headings = bandTexts(doc, BandKind::GroupHeader);
  for (const char* t :
       {"Code", "Description", "Quantity", "Discount", "Unit", "Unit rate  (GBP)", "Total",
        "Invoice.", "Invoice Number :", "2001", "Order No./Job Card :", "J100",
        "Date :", "3 November 2026", "Payment due by : ", "20 December 2026", "Kitchen cabinets"})
    EXPECT_TRUE(headings.contains(t)) << t;
  // No GST number; the stored totals and foreign amount never print; the tax band is its rule.
  const QStringList all = invoicetest::texts(doc.pages[0]);
  // 20.02 is twice 10.01, the total that would appear if the lines were summed without being
  // converted.
  for (const char* t :
       {"G.S.T. Number :", "123-456-789", "950.00", "123.91", "777.77", "20.02", "Tax Invoice."})
    EXPECT_FALSE(all.contains(t)) << t;
  EXPECT_EQ(rulesAfterLines(doc), 1);

  const PlacedItem* title = findText(doc, "Invoice.");
  ASSERT_TRUE(title);
  // kMargin is taken off, so the expected 186.0 counts from the margin and not from the edge of
  // the paper.
  EXPECT_NEAR(title->rect.right() - kMargin, 186.0, 0.05);
  const PlacedItem* total = findText(doc, "9.01");
  ASSERT_TRUE(total);
  EXPECT_TRUE(total->font.bold && total->font.underline);
  EXPECT_NEAR(total->rect.right() - kMargin, 188.9, 0.05);

  // Each rendering starts its total from 0.
  EXPECT_EQ(summary(report::render(*l)).value(1), "9.01");
}

TEST_F(ForeignCurrencyInvoices, CurrencyRateAndGstModeCases) {
  // invoice and company hold only the fields that depart from the base state; the members after
  // them are the texts expected as a result. taxBand is true where the company is registered and
  // the invoice is not zero-rated.
  struct Case {
    const char* what;
    testsupport::FieldValues invoice;
    testsupport::FieldValues company;
    const char* title;
    const char* rateHeading;
    const char* totalCaption;
    const char* lineRate;
    const char* lineTotal;
    const char* total;
    bool taxBand;
  } cases[] = {
      {"no currency code",
       {{"FORCURR", ""}},
       {},
       "Invoice.",
       "Unit rate  ()",
       "Total amount due :",
       "4.50",
       "4.50",
       "9.01",
       true},
      {"rate 0",
       {{"FCEXRATE", 0.0}},
       {},
       "Invoice.",
       "Unit rate  (GBP)",
       "Total amount due  (GBP):",
       "0.00",
       "0.00",
       "0.00",
       true},
      // Zero-rated: still the line amount, but no tax invoice.
      {"zero-rated",
       {{"ZERORATED", 1}},
       {},
       "INVOICE",
       "Unit rate  (GBP)",
       "Total amount due  (GBP):",
       "4.50",
       "4.50",
       "9.01",
       false},
      // 8.70 x 0.45 = 3.915 for each line: the total 7.83 is a cent over the two printed.
      {"not registered converts the net amount",
       {},
       {{"GSTENABLED", 0}},
       "INVOICE",
       "Unit rate  (GBP)",
       "Total amount due  (GBP):",
       "4.50",
       "3.92",
       "7.83",
       false},
      {"prices exclusive of GST change no heading",
       {},
       {{"GSTEXCL", 1}},
       "Invoice.",
       "Unit rate  (GBP)",
       "Total amount due  (GBP):",
       "4.50",
       "4.50",
       "9.01",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The base state is restored first because rows persist between passes. Without this, the rate
    // of 0 from the second case would still apply to the zero-rated one and print 0.00 where 4.50
    // is expected.
    setInvoice({{"FORCURR", "GBP"}, {"FCEXRATE", 0.45}, {"ZERORATED", 0}});
    setCompany({{"GSTENABLED", 1}, {"GSTEXCL", 0}});
    // An empty list means the case leaves this row as it is, so no update is made.
    if (!c.invoice.empty()) setInvoice(c.invoice);
    if (!c.company.empty()) setCompany(c.company);
    // This layout has no discount column, so the 12.50 stored on both lines must be missing from
    // the line texts, just as the heading is.
    const Document doc = report::render(*layout<TFCInvoiceNoDiscount>("2001"));
    ASSERT_EQ(doc.pages.size(), 1u);
    const QStringList headings = bandTexts(doc, BandKind::GroupHeader);
    // The title follows the tax state: "Invoice." for a registered company, "INVOICE" when the
    // company is not registered or the invoice is zero-rated.
    EXPECT_TRUE(headings.contains(c.title));
    // With no currency code the rate heading keeps its empty brackets, while the caption of the
    // total drops them.
    EXPECT_TRUE(headings.contains(c.rateHeading));
    EXPECT_TRUE(headings.contains("Total"));
    EXPECT_FALSE(headings.contains("Discount"));
    EXPECT_FALSE(headings.contains("G.S.T. Number :"));
    EXPECT_EQ(lines(doc), QStringList({"SKU1", "Widget 1", "1.00", "ea", c.lineRate, c.lineTotal,
                                       "SKU2", "Widget 2", "1.00", "ea", c.lineRate, c.lineTotal}));
    EXPECT_EQ(summary(doc).mid(0, 2), QStringList({c.totalCaption, c.total}));
    EXPECT_EQ(rulesAfterLines(doc), c.taxBand ? 1 : 0);
  }
}

}  // namespace
}  // namespace layouts
