// The stock reports by supplier: the dialogs' supplier choice and selection, and the three
// layouts' rows, order and item details as printed.

#include "stock/QNVAudDi.h"

#include <gtest/gtest.h>

#include "support/report_readback.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "stock/QNVDetDi.h"
#include "stock/QNVMat.h"
#include "support/data_folder.h"
#include "ui/ui_script.h"
#include "ui/widgets.h"

namespace stock {
namespace {

using testsupport::pageTexts;
using testsupport::shownPages;
using ui::Driver;
using ui::testing::GTestScript;

// Holds one supplier with three items, one without stock entries and one of another company,
// together with rows that differ in a single respect from those that should print. The layouts are
// rendered directly through rows(), while the dialogs run through the shared script.
class SupplierReport : public ::testing::Test {
 protected:
  SupplierReport() {
    df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Bolt Co"}});
    // Belongs to company 3, so the dialog for company 2 must neither start on it nor find it by
    // code.
    df.addRow("CBSupp", {{"COYNO", 3}, {"SUPPCODE", "ELSE"}, {"BUSNAME", "Elsewhere"}});
    df.addRow("CBSupp", {{"COYNO", 2}, {"SUPPCODE", "SUP1"}, {"BUSNAME", "Supply One"}});
    df.addRow("CBSupp", {{"COYNO", 2}, {"SUPPCODE", "EMPTY"}, {"BUSNAME", "No Stock Ltd"}});
    // The items are added in neither code order nor author order. By code they run A1, B3, C5 and
    // by author Adams, Young, Zane, so each layout's sorting shows.
    item("B3", "Zane", 3, {{"MATBUY", 1.5}, {"MATCOST", 2}, {"MATPRICE", 3.25}});
    item("A1", "Young", 0);
    item("C5", "Adams", 5);
    // Another supplier's item, which must stay out of every SUP1 report.
    item("D9", "Brown", 9, {}, "OTHER");
    // The one detail row that should print. The two rows after it share its stock code, but one
    // has another edition and the other another company.
    df.addRow("StkItems", {{"COYCODE", 2},
                           {"STKCODE", "C5"},
                           {"EDITION", "CLSH"},
                           {"BARCODE", "111"},
                           {"ITEMDESC", "Red XL"},
                           {"ITEMBUY", 1},
                           {"ITEMPRICE", 2},
                           {"ITEMSTKD", 4}});
    df.addRow("StkItems", {{"COYCODE", 2},
                           {"STKCODE", "C5"},
                           {"EDITION", "PACK"},
                           {"BARCODE", "999"},
                           {"ITEMDESC", "Not a detail"}});
    df.addRow("StkItems", {{"COYCODE", 3},
                           {"STKCODE", "C5"},
                           {"EDITION", "CLSH"},
                           {"BARCODE", "333"},
                           {"ITEMDESC", "Other company"}});
  }
  void item(const char* code, const char* author, double stock, testsupport::FieldValues more = {},
            const char* supplier = "SUP1") {
    const QString c = QString::fromLatin1(code);
    testsupport::FieldValues v = {{"COYCODE", 2},           {"MATCODE", c},
                                  {"MATCODECOY", c + "-2"}, {"MATDESC", "Item " + c},
                                  {"AUTHOR", author},       {"SUPPCODE", supplier},
                                  {"NOITEMS", stock},       {"MATACTIVE", 1}};
    // Extra fields go after the standard ones. Items given no prices are expected to print as
    // 0.00.
    v.insert(v.end(), more.begin(), more.end());
    df.addRow("Materials", v);
  }
  // Renders a layout without its dialog and returns the printed texts in order. It sets every
  // choice on each call, so one layout object can be rendered again with another selection.
  static QStringList rows(SupplierStockLayout& l, SupplierSelection s = SupplierSelection::kAll,
                          int from = 1) {
    l.iCoyCode = 2;
    l.sSuppCode = QStringLiteral("SUP1");
    l.selection = s;
    l.iFromNumber = from;
    // A fixed date keeps the printed heading the same on any day.
    l.printDate = QDate(2026, 3, 5);
    return pageTexts(report::render(l));
  }

  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(SupplierReport, LayoutsListTheSuppliersItemsBySelection) {
  TQNVStkAuditForm plain;
  EXPECT_TRUE(plain.page.landscape);
  const QStringList head = {"Printed on : 5 March 2026",
                            "Page : 1",
                            "Supply One",
                            "Code",
                            "Description",
                            "Buy Price",
                            "Trade Price",
                            "Retail Price",
                            "In stock"};
  // In order of code, with six texts to an item after the nine of the heading.
  EXPECT_EQ(rows(plain), head + (QStringList{"A1", "Item A1", "0.00", "0.00", "0.00", "0", "B3",
                                             "Item B3", "1.50", "2.00", "3.25", "3", "C5",
                                             "Item C5", "0.00", "0.00", "0.00", "5"}));
  QStringList t = rows(plain, SupplierSelection::kInStock);
  // A1 has nothing in stock.
  EXPECT_FALSE(t.contains("A1"));
  EXPECT_TRUE(t.contains("B3"));
  // The limit is inclusive: C5 with exactly 5 stays, B3 with 3 goes.
  t = rows(plain, SupplierSelection::kFromNumber, 5);
  EXPECT_FALSE(t.contains("B3"));
  EXPECT_TRUE(t.contains("C5"));

  TQNVStkBkAuditForm book;
  // Skips the date, page and supplier name. The book layout sorts by author and has no code or
  // trade price column; Young's item has 0 in stock and falls below the limit of 3, which Zane's
  // just meets.
  EXPECT_EQ(rows(book, SupplierSelection::kFromNumber, 3).mid(3),
            (QStringList{"Author", "Title", "Buy price ", "R.R.P.", "In stock",  //
                         "Adams", "Item C5", "0.00", "0.00", "5",                //
                         "Zane", "Item B3", "1.50", "3.25", "3"}));
}

TEST_F(SupplierReport, TheDetailsLayoutPrintsEachItemsClothingDetailsUnderIt) {
  TQNVStkDetAuditForm details;
  // Skips the nine heading texts. C5 is followed by its one matching detail, whose stock prints
  // with two decimals, unlike the item's own.
  EXPECT_EQ(rows(details).mid(9), (QStringList{"A1",  "Item A1", "0.00", "0.00", "0.00", "0",  //
                                               "B3",  "Item B3", "1.50", "2.00", "3.25", "3",  //
                                               "C5",  "Item C5", "0.00", "0.00", "0.00", "5",  //
                                               "111", "Red XL",  "1.00", "2.00", "4.00"}));
}

TEST_F(SupplierReport, TheDialogFindsTheSupplierAndPreviewsOrRefuses) {
  script.expectWindow<TMaterialsForm>([&](TMaterialsForm&, Driver& m) {
    // Queued from inside the stock window's handler, before the click that opens the dialog.
    script.expectWindow<TMatAuditRptForm>([&](TMatAuditRptForm& w, Driver& d) {
      EXPECT_EQ(w.windowTitle(), "Stock report by supplier for :  Bolt Co");
      EXPECT_FALSE(w.bIsBooks);
      EXPECT_EQ(d.text("SuppCodeEdit"), "SUP1");
      EXPECT_EQ(d.text("SuppNameLabel"), "Supply One");
      d.click("SuppNavigatorNext");
      EXPECT_EQ(d.text("SuppCodeEdit"), "EMPTY");
      // Preview and print each make their own check, so the message is queued once for each.
      script.expectMessage({.text = "No stock entries for this supplier."});
      d.click("PreviewBtn");
      script.expectMessage({.text = "No stock entries for this supplier."});
      d.click("PrintBtn");
      d.setText("SuppCodeEdit", "ELSE");
      // The code exists, but under company 3.
      EXPECT_EQ(d.text("SuppNameLabel"), "Supplier not found.");
      // An empty code clears the label instead of reporting a supplier not found.
      d.setText("SuppCodeEdit", "");
      EXPECT_EQ(d.text("SuppNameLabel"), "");

      auto* spin = d.find<ui::SpinEdit>("FromSpin");
      // The number matters only to the "from" choice, so its box is shown only while that choice
      // is set.
      EXPECT_TRUE(spin->isHidden());
      d.setChecked("FromRadio", true);
      EXPECT_FALSE(spin->isHidden());
      EXPECT_EQ(spin->value(), 1);
      d.setValue("FromSpin", 4);
      // The trailing space must not stop the supplier from being found.
      d.setText("SuppCodeEdit", "SUP1 ");
      // The preview does not block, so it is announced as modeless. The handler receives a plain
      // widget and has to cast it before the pages can be read.
      script.expectModeless([](QWidget& preview) {
        auto* pw = qobject_cast<report::PreviewWindow*>(&preview);
        ASSERT_NE(pw, nullptr);
        const QStringList t = pageTexts(shownPages(*pw));
        EXPECT_TRUE(t.contains("Supply One"));
        EXPECT_TRUE(t.contains("C5"));
        EXPECT_FALSE(t.contains("B3")) << "only 4 or more in stock";
      });
      d.click("PreviewBtn");
      d.setChecked("AllRadio", true);
      EXPECT_TRUE(spin->isHidden());
      d.click("ExitBtn");
    });
    m.click("BySupplierButton");
    m.click("ExitButton");
  });
  TMaterialsForm form(nullptr);
  form.iCoyCode = 2;
  ui::showModal(form);
  script.verify();
}

TEST_F(SupplierReport, TheDetailsDialogChoosesTheDetailsLayout) {
  script.expectWindow<TDetAuditRptForm>([&](TDetAuditRptForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Stock report (including details) by supplier for :  Bolt Co");
    const auto l = w.chosenReport();
    // Stops the handler on a null report, as the lines below dereference it.
    ASSERT_NE(l, nullptr);
    // The report comes back as a base pointer, so its real type shows which layout was chosen.
    EXPECT_NE(dynamic_cast<TQNVStkDetAuditForm*>(l.get()), nullptr);
    EXPECT_EQ(l->sSuppCode, "SUP1");
    d.click("ExitBtn");
  });
  TDetAuditRptForm form(nullptr);
  form.iCoyCode = 2;
  ui::showModal(form);

  script.expectWindow<TMatAuditRptForm>([&](TMatAuditRptForm& w, Driver& d) {
    const auto l = w.chosenReport();
    // The same dialog as for ordinary stock, but bIsBooks, set below before it is shown, makes it
    // choose the book layout.
    EXPECT_NE(dynamic_cast<TQNVStkBkAuditForm*>(l.get()), nullptr);
    d.click("ExitBtn");
  });
  TMatAuditRptForm books(nullptr);
  books.iCoyCode = 2;
  books.bIsBooks = true;
  ui::showModal(books);
  // One check covers both dialogs, which share the fixture's script.
  script.verify();
}

}  // namespace
}  // namespace stock
