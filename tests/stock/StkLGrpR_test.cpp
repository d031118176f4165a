// The full stock list: the dialog's choice of layout, and each layout's rows, order and bands as
// printed.

#include "stock/StkLGrpR.h"

#include <gtest/gtest.h>

#include <QRadioButton>

#include "support/report_readback.h"
#include "report/export.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "stock/QNVMat.h"
#include "support/data_folder.h"
#include "support/temp_dir.h"
#include "ui/ui_script.h"

namespace stock {
namespace {

using testsupport::pageTexts;
using testsupport::shownPages;
using testsupport::pdfText;
using ui::Driver;
using ui::testing::GTestScript;

// The items are chosen to separate the layouts: Z1 has no line or group, N1 is inactive and on a
// line company 2 does not have, M1 has a group without a description, and ELSE belongs to company
// 3. GL2 is added before GL1, so a list in code order cannot come from the order of adding.
class StockListReport : public ::testing::Test {
 protected:
  StockListReport() {
    df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Bolt Co"}});
    df.addRow("StkLine", {{"COYCODE", 2}, {"CNTRLCODE", "PAINT"}, {"STKDESC", "Paints"}});
    // N1 uses this line code in company 2, so its heading must show an empty description and not
    // Elsewhere.
    df.addRow("StkLine", {{"COYCODE", 3}, {"CNTRLCODE", "NOLINE"}, {"STKDESC", "Elsewhere"}});
    df.addRow("StckGrp",
              {{"COYCODE", 2}, {"CNTRLCODE", "PAINT"}, {"STKGRP", "GLOSS"}, {"GRPDESC", "Gloss"}});
    // This MATT is under the line OTHER. M1's MATT is under PAINT, so Not it must not appear in
    // its heading.
    df.addRow("StckGrp",
              {{"COYCODE", 2}, {"CNTRLCODE", "OTHER"}, {"STKGRP", "MATT"}, {"GRPDESC", "Not it"}});
    item("GL2", "PAINT", "GLOSS",
         {{"NOITEMS", 2.5}, {"MATBUY", 3}, {"MATCOST", 4}, {"MATPRICE", 5}});
    item("N1", "NOLINE", "", {{"MATACTIVE", 0}});
    item("GL1", "PAINT", "GLOSS", {{"AUTHOR", "XL"}, {"PUBLISHER", "Acme"}, {"EDITION", "Red"}});
    item("M1", "PAINT", "MATT");
    item("Z1", "", "");
    item("ELSE", "", "", {}, 3);
  }
  // The fields in more go after the defaults, so for N1 the list holds MATACTIVE twice, 1 and then
  // 0. N1 is expected in the lists all the same.
  void item(const char* code, const char* line, const char* group,
            testsupport::FieldValues more = {}, int coy = 2) {
    const QString c = QString::fromLatin1(code);
    testsupport::FieldValues v = {
        {"COYCODE", coy},  {"MATCODE", c},      {"MATCODECOY", c + "-2"}, {"MATDESC", "Item " + c},
        {"STKLINE", line}, {"STKGROUP", group}, {"MATACTIVE", 1}};
    v.insert(v.end(), more.begin(), more.end());
    df.addRow("Materials", v);
  }
  // Renders the layout for company 2 and returns the texts of its pages. The print date is fixed,
  // which keeps the heading at 5 March 2026 whatever day the test runs.
  static QStringList body(StockListLayout& l) {
    l.iCoyCode = 2;
    l.printDate = QDate(2026, 3, 5);
    return pageTexts(report::render(l));
  }

  testsupport::DataFolder df;
};

// Compares the whole printed text, so a missing, extra or misplaced cell fails, and so would ELSE.
TEST_F(StockListReport, ByLinesAndGroupsUnderTheCompanysDescriptions) {
  TNotBooksRptForm l;
  EXPECT_TRUE(l.page.landscape);
  // The page heading is expected once, ahead of the rows, because everything fits on one page.
  const QStringList head = {"Printed on : 5 March 2026",
                            "Page : 1",
                            "Stock report for : Bolt Co",
                            "Code ",
                            "Description ",
                            "Items in Stock",
                            "Buy Price",
                            "Trade Price",
                            "Retail Price"};
  // Lines come in the order empty, NOLINE, PAINT, and groups and codes are sorted within them. A
  // heading prints label, code and description, with empty texts where there is none. PAINT is
  // printed once for both its groups. GL2 shows the quantity as 2.5 but prices with two decimals;
  // unset values print as 0 and 0.00.
  const QStringList rows = {"Stock Line :",
                            "",
                            "",
                            "Stock Group :",
                            "",
                            "",
                            "Z1",
                            "Item Z1",
                            "0",
                            "0.00",
                            "0.00",
                            "0.00",
                            "Stock Line :",
                            "NOLINE",
                            "",
                            "Stock Group :",
                            "",
                            "",
                            "N1",
                            "Item N1",
                            "0",
                            "0.00",
                            "0.00",
                            "0.00",
                            "Stock Line :",
                            "PAINT",
                            "Paints",
                            "Stock Group :",
                            "GLOSS",
                            "Gloss",
                            "GL1",
                            "Item GL1",
                            "0",
                            "0.00",
                            "0.00",
                            "0.00",
                            "GL2",
                            "Item GL2",
                            "2.5",
                            "3.00",
                            "4.00",
                            "5.00",
                            "Stock Group :",
                            "MATT",
                            "",
                            "M1",
                            "Item M1",
                            "0",
                            "0.00",
                            "0.00",
                            "0.00"};
  EXPECT_EQ(body(l), head + rows);
}

// Looks at GL1, the item with all three clothing fields: PUBLISHER prints as brand, AUTHOR as size
// and EDITION as colour.
TEST_F(StockListReport, ClothingFormsAddBrandSizeAndColour) {
  TClothingGrpRptForm grouped;
  QStringList t = body(grouped);
  EXPECT_TRUE(t.contains("Line :"));
  EXPECT_TRUE(t.contains("Group :"));
  EXPECT_FALSE(t.contains("Stock Line :"));
  qsizetype at = t.indexOf("GL1");
  // indexOf gives -1 when the code is missing, and the slice below would then be meaningless, so
  // the test stops here.
  ASSERT_GE(at, 0);
  // Twelve texts: six for the item row, then three pairs of label and value.
  EXPECT_EQ(t.mid(at, 12), (QStringList{"GL1", "Item GL1", "0", "0.00", "0.00", "0.00",
                                        "Brand :", "Acme", "Size :", "XL", "Colour :", "Red"}));

  TStkClNoGrpRptForm plain;
  t = body(plain);
  at = t.indexOf("GL1");
  ASSERT_GE(at, 0);
  // Fourteen texts, since line and group stand in the row instead of in headings. Size comes
  // before brand here, and the brand label has a trailing blank.
  EXPECT_EQ(t.mid(at, 14),
            (QStringList{"GL1", "Item GL1", "PAINT", "GLOSS", "0", "0.00", "0.00", "0.00",
                         "Size :", "XL", "Brand : ", "Acme", "Colour :", "Red"}));
}

// The plain list goes by code alone, so N1 comes after M1; the text list goes by line first, so N1
// comes before GL1.
TEST_F(StockListReport, UngroupedByCodeAndTextByLineThenCode) {
  TStkNoGrpRptForm plain;
  QStringList t = body(plain);
  // Skips the date, page number and title to reach the eight column headings.
  EXPECT_EQ(t.mid(3, 8), (QStringList{"Code ", "Description ", "Line", "Group", "Items in Stock",
                                      "Buy Price", "Trade Price", "Retail Price"}));
  QStringList codes;
  // Collects the codes in the order of this loop, not of the page, so it tests presence: five are
  // there and ELSE is not. The order on the page is tested by the index comparisons that follow.
  for (const char* c : {"GL1", "GL2", "M1", "N1", "Z1", "ELSE"})
    if (t.contains(c)) codes << c;
  EXPECT_EQ(codes, (QStringList{"GL1", "GL2", "M1", "N1", "Z1"}));
  EXPECT_LT(t.indexOf("GL2"), t.indexOf("M1"));
  EXPECT_LT(t.indexOf("N1"), t.indexOf("Z1"));

  TStkNoGrpRptExpForm text;
  // No headings, six texts an item: line, code, description, quantity, trade price and retail
  // price. The buy price is left out: GL2 has 3, 4 and 5 but shows 4.00 and 5.00.
  EXPECT_EQ(body(text), (QStringList{"",       "Z1",  "Item Z1",  "0",   "0.00", "0.00",
                                     "NOLINE", "N1",  "Item N1",  "0",   "0.00", "0.00",
                                     "PAINT",  "GL1", "Item GL1", "0",   "0.00", "0.00",
                                     "PAINT",  "GL2", "Item GL2", "2.5", "4.00", "5.00",
                                     "PAINT",  "M1",  "Item M1",  "0",   "0.00", "0.00"}));
}

// First tries the dialog alone with six settings, then opens it from the stock window and reads
// the preview.
TEST_F(StockListReport, TheDialogChoosesTheLayoutAndTheStockWindowOpensIt) {
  struct Case {
    bool text, grouped, clothing;
    // A reference because type_info cannot be copied; what typeid yields lasts for the whole
    // program.
    const std::type_info& layout;
  };
  // The first two cases have opposite grouping and clothing settings but the same layout, since
  // the text choice outweighs both. The other four cover each pairing of grouping and clothing.
  const Case cases[] = {
      {true, true, true, typeid(TStkNoGrpRptExpForm)},
      {true, false, false, typeid(TStkNoGrpRptExpForm)},
      {false, true, false, typeid(TNotBooksRptForm)},
      {false, true, true, typeid(TClothingGrpRptForm)},
      {false, false, false, typeid(TStkNoGrpRptForm)},
      {false, false, true, typeid(TStkClNoGrpRptForm)},
  };
  GTestScript script;
  for (const Case& c : cases) {
    // The steps run inside showModal in the same turn of the loop, so the captured c is still the
    // current case.
    script.expectWindow<TStockRptsForm>([&](TStockRptsForm& w, Driver& d) {
      EXPECT_EQ(w.windowTitle(), "Stock report selection.");
      EXPECT_TRUE(d.find<QRadioButton>("GroupedRadio")->isChecked());
      d.setChecked(c.grouped ? "GroupedRadio" : "NoGroupRadio", true);
      d.setChecked("TextCheckBox", c.text);
      auto* group = d.find<QWidget>("FormatGroup");
      // The format choice has no effect on a text list, so it is hidden then. isHidden asks about
      // this widget's own setting, whatever its parents do.
      EXPECT_EQ(group->isHidden(), c.text);
      const auto l = w.chosenLayout();
      // Dereferencing the pointer makes typeid give the class of the object chosen, not the
      // declared base.
      EXPECT_EQ(typeid(*l), c.layout);
      EXPECT_EQ(l->iCoyCode, 2);
      d.click("ExitBtn");
    });
    TStockRptsForm form(nullptr);
    form.iCoyCode = 2;
    form.bHasclothing = c.clothing;
    ui::showModal(form);
  }

  script.expectWindow<TMaterialsForm>([&](TMaterialsForm&, Driver& d) {
    script.expectWindow<TStockRptsForm>([&](TStockRptsForm& w, Driver& p) {
      // This fixture adds no clothing setting, and the stock window must pass that on to the
      // dialog as false.
      EXPECT_FALSE(w.bHasclothing);
      // The preview is modeless: it opens from the click while the dialog stays up, and the dialog
      // is then closed on its own.
      script.expectModeless([](QWidget& preview) {
        auto* pw = qobject_cast<report::PreviewWindow*>(&preview);
        ASSERT_NE(pw, nullptr);
        const QStringList t = pageTexts(shownPages(*pw));
        EXPECT_TRUE(t.contains("Stock report for : Bolt Co"));
        // Paints is a line description, which the grouped layout prints, so the dialog's default
        // choice reached the preview.
        EXPECT_TRUE(t.contains("Paints"));
      });
      p.click("PreviewBtn");
      p.click("ExitBtn");
    });
    d.click("FullListButton");
    d.click("ExitButton");
  });
  TMaterialsForm stockWindow(nullptr);
  stockWindow.iCoyCode = 2;
  ui::showModal(stockWindow);
  // One script served all the dialogs above, so this single call covers the loop as well as the
  // stock window.
  script.verify();
}

TEST_F(StockListReport, ThePdfReadsBackAsPrinted) {
  testsupport::TempDir out;
  TNotBooksRptForm l;
  l.iCoyCode = 2;
  const QString pdf = QString::fromStdString((out / "list.pdf").string());
  ASSERT_TRUE(report::exportDocument(report::render(l), report::ExportFormat::Pdf, pdf));
  // simplified() turns line breaks and runs of blanks into single blanks, so neighbouring cells
  // can be matched as one phrase, such as GL2 with its quantity and three prices.
  const QString text = pdfText(pdf).simplified();
  EXPECT_TRUE(text.contains("Stock report for : Bolt Co")) << text.toStdString();
  EXPECT_TRUE(text.contains("Stock Line : PAINT Paints")) << text.toStdString();
  EXPECT_TRUE(text.contains("GL2 Item GL2 2.5 3.00 4.00 5.00")) << text.toStdString();
}

}  // namespace
}  // namespace stock
