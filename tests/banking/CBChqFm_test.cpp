/*
 * Renders the printed cheque for one payment number and checks which items land on the page, at
 * what place and in what type. The fixture writes a supplier, a client and payments of two
 * companies into its data folder and connects; its print call then sets company, number and
 * supplier on a new form and returns the rendered document. The tests look items up by position
 * with the two finders and compare text and box. The finders return pointers into the page, so the
 * document must stay alive while they are used.
 */
#include "banking/CBChqFm.h"

#include <gtest/gtest.h>

#include <cmath>

#include "banking/cheque_rows.h"
#include "report/renderer.h"
#include "suppliers/supplier_rows.h"
#include "support/data_folder.h"
#include "support/report_readback.h"

namespace banking {
namespace {

using testing::addPayment;
using testing::Payee;

const report::PlacedItem* itemAt(const report::Page& page, double left, double top) {
  for (const report::PlacedItem& i : page.items)
    if (i.kind == report::ItemKind::Text && std::abs(i.rect.left() - left) < 0.05 &&
        std::abs(i.rect.top() - top) < 0.05)
      return &i;
  return nullptr;
}
// A right-aligned figure: found by its box's right edge.
const report::PlacedItem* figureAt(const report::Page& page, double right, double top) {
  for (const report::PlacedItem& i : page.items)
    if (i.kind == report::ItemKind::Text && std::abs(i.rect.right() - right) < 0.05 &&
        std::abs(i.rect.top() - top) < 0.05)
      return &i;
  return nullptr;
}

class ChequePrint : public ::testing::Test {
 protected:
  ChequePrint() {
    suppliers::testing::addSupplier(df, 2, "HARDCO", "Hardco Building Supplies");
    df.addRow("Clients", {{"CLICODE", "TOTARA"},
                          {"CLIENTCOY", "TOTARA-2"},
                          {"COYCODE", "2"},
                          {"FULLNAME", "Totara Holdings"}});
    addPayment(df, 2, 745, {2026, 3, 9}, 92.00, Payee::kSupplier, "HARDCO");
    addPayment(df, 2, 746, {2026, 3, 10}, 40010.90, Payee::kMisc, "Joe Bloggs");
    addPayment(df, 2, 747, {2026, 3, 11}, 69.00, Payee::kRefund, "TOTARA");
    // Company 3 has a payment 745 too, so the single page expected for 745 shows that the company
    // is part of the lookup.
    addPayment(df, 3, 745, {2026, 3, 12}, 5.00, Payee::kMisc, "Other company");
    conn.connect();
  }
  report::Document print(const char* number, const char* supplier = "") {
    TChequePrintForm form(conn);
    form.sCoyCode = QStringLiteral("2");
    form.sChequeNo = QString::fromLatin1(number);
    form.sSupplier = QString::fromLatin1(supplier);
    return report::render(form);
  }
  // Declared before conn, so the folder outlives the connection: members are destroyed in reverse
  // order.
  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(ChequePrint, OnePaymentOnOneChequeWithItsItemsInPlace) {
  const report::Document doc = print("745");
  ASSERT_EQ(doc.pages.size(), 1u);
  const report::Page& page = doc.pages[0];
  EXPECT_NEAR(page.size.width(), 180.0, 0.01);
  EXPECT_NEAR(page.size.height(), 70.0, 0.01);

  struct Placed {
    // A width of -1 leaves the width unchecked, as for the payee's name.
    double left, top, width;
    const char* text;
    Qt::Alignment align;
  };
  // A figure's box may grow to the left of its place when the font is wider than the
  // stationery's; its right edge stays.
  const Placed expected[] = {
      {25.4, 23.3, -1, "Hardco Building Supplies", Qt::AlignLeft},
      {149.2, 12.7, 21.4, "09 03 2026", Qt::AlignRight},
      {147.9, 27.5, 18.8, "92.00", Qt::AlignRight},
      {21.2, 29.6, 106.1, "Ninety Two dollars and zero cents.", Qt::AlignLeft},
  };
  for (const Placed& p : expected) {
    SCOPED_TRACE(p.text);
    const bool figure = p.align == Qt::AlignRight;
    // A figure is looked up by left plus width, the amount for example at 147.9 + 18.8 = 166.7.
    const report::PlacedItem* item =
        figure ? figureAt(page, p.left + p.width, p.top) : itemAt(page, p.left, p.top);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text, QString::fromLatin1(p.text));
    if (figure)
      EXPECT_LE(item->rect.left(), p.left + 0.05);
    else if (p.width > 0) {
      EXPECT_NEAR(item->rect.width(), p.width, 0.05);
    }
    // The alignment is a set of flags, so this asks for the horizontal one and lets others stand
    // beside it.
    EXPECT_TRUE(item->align & p.align);
    EXPECT_TRUE(item->font.bold);
    EXPECT_EQ(item->font.pointSize, 12.0);
  }
  // Not null here: the loop has asserted an item at this same place, and a failed assertion there
  // leaves the test.
  const report::PlacedItem* words = itemAt(page, 21.2, 29.6);
  EXPECT_TRUE(words->wordWrap);
  EXPECT_NEAR(words->rect.height(), 13.0, 0.05);
}

TEST_F(ChequePrint, ALargeAmountKeepsItsLeadingDigits) {
  addPayment(df, 2, 748, {2026, 3, 12}, 81234567.89, Payee::kMisc, "Big Spender");
  const report::Document doc = print("748");
  ASSERT_EQ(doc.pages.size(), 1u);
  // The right edge is the same 166.7 as for 92.00, so a longer figure has to grow to the left.
  const report::PlacedItem* amount = figureAt(doc.pages[0], 147.9 + 18.8, 27.5);
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(amount->text, "81234567.89");
  // The box holds the whole figure: 11 characters of 12-point bold need well over 18.8 mm.
  EXPECT_LT(amount->rect.left(), 147.9 - 2.0);
}

// A miscellaneous payment prints the payee text stored with it, a refund the full name of the
// client whose code it carries: TOTARA becomes Totara Holdings.
TEST_F(ChequePrint, PayeeOfAMiscellaneousPaymentAndOfARefund) {
  struct Case {
    const char* number;
    const char* payee;
    const char* words;
  };
  const Case cases[] = {
      {"746", "Joe Bloggs", "Forty Thousand, Ten dollars and Ninety cents."},
      {"747", "Totara Holdings", "Sixty Nine dollars and zero cents."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const report::Document doc = print(c.number);
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(itemAt(doc.pages[0], 25.4, 23.3)->text, QString::fromLatin1(c.payee));
    EXPECT_EQ(itemAt(doc.pages[0], 21.2, 29.6)->text, QString::fromLatin1(c.words));
  }
}

TEST_F(ChequePrint, AnotherSuppliersNumberOrNoNumberPrintsNothing) {
  EXPECT_EQ(print("745", "HARDCO").pages.size(), 1u);
  // The supplier must match as well as the number: 745 exists, but for HARDCO, so the document has
  // no pages.
  EXPECT_TRUE(print("745", "OTHER").pages.empty());
  EXPECT_TRUE(print("999").pages.empty());
  // A number with a letter in it gives a document without pages, just as the unknown 999 does.
  EXPECT_TRUE(print("74x").pages.empty());
}

}  // namespace
}  // namespace banking
