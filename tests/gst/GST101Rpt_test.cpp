/*
 * Prints filed GST returns on the GST 101A form and checks the texts, their places on the page and
 * the ticks, both from the form directly and through the dialog that reprints an earlier return.
 * Rows go into CBCntrl and CBGst first; rendering then picks the returns by company and period and
 * gives each its own page. The helpers find an amount or date by the label printed before it and
 * match whole texts, trailing spaces included. Amounts are expected as filed, not as worked out
 * again. The reprint tests add a script that plays the user's clicks.
 */
#include "gst/GST101Rpt.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPushButton>
#include <algorithm>

#include "gst/GSTRpt.h"
#include "report/export.h"
#include "report/renderer.h"
#include "report/text_metrics.h"
#include "support/data_folder.h"
#include "support/report_readback.h"
#include "support/rows.h"
#include "support/temp_dir.h"
#include "ui/banded_grid.h"
#include "ui/grid_source.h"
#include "ui/ui_script.h"

namespace gst {
namespace {

using testsupport::DataFolder;
using testsupport::pageTexts;
using ui::Driver;
using ui::testing::GTestScript;

// The rows and the form must agree on these two dates: fileJune stores them as the period and
// junePage asks for the same one.
const QDate kJuneStart(2026, 6, 1);
const QDate kJuneLast(2026, 6, 30);

// The boxes of the worked example filed on hybrid basis.
void fileJune(DataFolder& df, int coy = 3, double box15 = 205.97) {
  // The figures hang together at 15%: 2785.00 less 600.00 is 2185.00, and 2185.00 x 3 / 23 is
  // 285.00; with 4.00 added that is 289.00. On the other side 477.25 x 3 / 23 is 62.25, plus 20.78
  // is 83.03, and 289.00 - 83.03 is the default 205.97. Passing another box15 changes just that
  // amount and the refund flag, which is set for zero and below.
  df.addRow("CBGst", {{"COYNO", coy},
                      {"GSTBEGDATE", kJuneStart},
                      {"GSTENDDATE", kJuneLast},
                      {"INCOME", 2785.00},
                      {"ZERORATED", 600.00},
                      {"TOTSALES", 2185.00},
                      {"INCOMEGST", 285.00},
                      {"SALEADJGST", 4.00},
                      {"GSTCOLLECT", 289.00},
                      {"PUREXP", 477.25},
                      {"EXPGST", 62.25},
                      {"CREDADJ", 20.78},
                      {"GSTCREDIT", 83.03},
                      {"GSTAMOUNT", box15},
                      {"REFUND", box15 > 0 ? 0 : 1}});
}

class GstReturnPrint : public ::testing::Test {
 protected:
  GstReturnPrint() { company(1, 15.0); }
  // Adds a row on each call, and the constructor has already added one for company 3. A test that
  // wants another period or rate updates that row instead.
  void company(int period, double percent) {
    df.addRow("CBCntrl", {{"COYCODE", 3},
                          {"BUSNAME", "Hill Farm"},
                          {"ADDRESS1", "12 Ridge Road"},
                          {"ADDRESS2", "RD 2"},
                          {"ADDRESS3", "Masterton"},
                          {"PHONENO", "06 377 1234"},
                          {"GSTNUMBER", "123-456-789"},
                          {"GSTTYPE", "H"},
                          {"GSTPERIOD", period},
                          {"GSTPERCENT", percent}});
  }
  // The due date is handed to the form, which prints what it is given. The default of 28 July
  // differs from the date the reprint dialog arrives at for the same month.
  static report::Document junePage(int coy = 3, QDate due = QDate(2026, 7, 28)) {
    TGST101Form form;
    form.iCoyNo = coy;
    form.StartDate = kJuneStart;
    form.EndDate = kJuneLast;
    form.DueDate = due;
    return report::render(form);
  }
  // The amount printed in the box labelled `label`: the third text from it (label, wording,
  // amount), or for boxes whose wording depends on the rate, the second.
  static QString boxAmount(const QStringList& t, const QString& label) {
    // indexOf compares whole texts, so "7" finds the box label and not an amount with a 7 in it.
    const int i = t.indexOf(label);
    if (i < 0 || i + 1 >= t.size()) return QStringLiteral("<none>");
    return t[i + 1].startsWith(u'$') || t[i + 1].startsWith(u"-$") ? t[i + 1]
                                                                   : t.value(i + 2, "<none>");
  }
  static QString after(const QStringList& t, const QString& label) {
    const int i = t.indexOf(label);
    return i >= 0 && i + 1 < t.size() ? t[i + 1] : QStringLiteral("<none>");
  }
  // Positions are in millimetres from the top of the page. A missing text gives -1, which is above
  // everything on the page, so the order check fails when that text's own turn comes.
  static double topOf(const report::Page& page, const QString& text) {
    for (const report::PlacedItem& i : page.items)
      if (i.kind == report::ItemKind::Text && i.text == text) return i.rect.top();
    return -1;
  }

  DataFolder df;
};

TEST_F(GstReturnPrint, TheFiledReturnOnOneA4PageInTheFormsOrder) {
  fileJune(df);
  const report::Document doc = junePage();
  // Fatal, because front() on an empty list of pages is undefined.
  ASSERT_EQ(doc.pages.size(), 1u);
  const report::Page& page = doc.pages.front();
  EXPECT_EQ(page.size, QSizeF(210, 297)) << "A4 portrait";
  const QStringList t = pageTexts(doc);
  for (const char* s :
       {"Inland Revenue",
        "Te Tari Taake",
        "Goods and services tax return",
        "GST 101A",
        "June 2026",
        "Hill Farm",
        "12 Ridge Road",
        "RD 2",
        "Masterton",
        "123-456-789",
        "Hybrid Basis",
        "06 377 1234",
        "Refund",
        "GST to pay",
        "Payment Slip",
        "Goods and services tax on your sales and income",
        "Goods and services tax on your purchases and expenses",
        "Office use only",
        "Declaration",
        "Multiply the amount in Box 7 by three (3) and divide by twenty-three (23).",
        "Multiply the amount in Box 11 by three (3) and divide by twenty-three (23)."})
    EXPECT_TRUE(t.contains(s)) << s;
  EXPECT_EQ(after(t, "Period covered by the return"), "ONE MONTH");
  // The form rendered directly prints these dates with numeric months; reprinted from the dialog,
  // the same lines read "1 June 2026" and "30 June 2026".
  EXPECT_EQ(after(t, "From"), "1 06 2026");
  EXPECT_EQ(after(t, "to "), "30 06 2026");
  EXPECT_EQ(after(t, "This return and any payment are due"), "28 July 2026");
  EXPECT_EQ(after(t, "This return and payment are due"), "28 Jul 2026");
  EXPECT_EQ(after(t, "Return for the period ending"), "30 Jun 2026");
  // The two ticks exclude each other: 205.97 is to pay, so the row's refund flag is 0 and the
  // cross goes to the second.
  EXPECT_EQ(after(t, "Refund"), "[     ]");
  EXPECT_EQ(after(t, "GST to pay"), "[  X  ]");
  const struct {
    const char* label;
    const char* amount;
  } boxes[] = {{"5 >", "$2785.00"}, {"6 >", "$600.00"}, {"7", "$2185.00"},   {"8", "$285.00"},
               {"9 >", "$4.00"},    {"10", "$289.00"},  {"11 >", "$477.25"}, {"12", "$62.25"},
               {"13 >", "$20.78"},  {"14", "$83.03"},   {"15 >", "$205.97"}, {"16", "$205.97"}};
  // Box 16, on the payment slip, repeats box 15 when there is something to pay.
  for (const auto& b : boxes) EXPECT_EQ(boxAmount(t, b.label), b.amount) << b.label;

  // Heading, company block, boxes, refund, declaration and slip, top to bottom.
  const char* order[] = {"GST 101A", "Hill Farm", "Masterton",   "5 >",          "10",
                         "11 >",     "15 >",      "Declaration", "Payment Slip", "16"};
  for (size_t i = 1; i < std::size(order); ++i)
    EXPECT_LT(topOf(page, order[i - 1]), topOf(page, order[i])) << order[i];
  // Nothing may reach into the last 10 mm of the page; the 0.01 absorbs rounding in the positions.
  for (const report::PlacedItem& i : page.items)
    EXPECT_LE(i.rect.bottom(), 297 - 10 + 0.01) << i.text.toStdString();

  testsupport::TempDir dir;
  const QString pdf = QString::fromStdString((dir / "gst101.pdf").string());
  ASSERT_TRUE(report::exportDocument(doc, report::ExportFormat::Pdf, pdf));
  // Reads the words back from the exported file, since the page model can be right while a text is
  // lost in drawing it.
  const QString text = testsupport::pdfText(pdf);
  for (const char* s : {"GST 101A", "Hybrid Basis", "ONE MONTH", "1 06 2026", "28 July 2026",
                        "28 Jul 2026", "$2785.00", "$477.25", "$20.78", "$205.97"})
    EXPECT_TRUE(text.contains(s)) << s;
}

TEST_F(GstReturnPrint, EveryTextFitsItsBox) {
  fileJune(df);
  // September is the longest month name: the due date is at its widest.
  const report::Document doc = junePage(3, QDate(2026, 9, 28));
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_TRUE(pageTexts(doc).contains("28 September 2026"));
  for (const report::PlacedItem& i : doc.pages.front().items) {
    // Wrapped text may take several lines and rotated text runs in another direction, so neither
    // can be judged by its width on one line.
    if (i.kind != report::ItemKind::Text || i.wordWrap || i.rotation != 0) continue;
    // The advance is measured in the units of the report font; dividing by kUnitsPerMm brings it
    // to the millimetres of the item's box.
    const QFontMetricsF m(report::qtFont(i.font));
    EXPECT_LE(m.horizontalAdvance(i.text) / report::kUnitsPerMm, i.rect.width() + 0.01)
        << i.text.toStdString();
  }
}

TEST_F(GstReturnPrint, PagesFollowTheFiledRowsOfThePeriod) {
  EXPECT_EQ(junePage().pages.size(), 1u);
  EXPECT_FALSE(pageTexts(junePage()).contains("GST 101A")) << "nothing filed: a blank page";

  // The other boxes still give 289.00 - 83.03 = 205.97, so a printed -$7.60 shows that box 15 is
  // taken from the row.
  fileJune(df, 3, -7.60);
  fileJune(df, 4);  // another company's return
  QStringList t = pageTexts(junePage());
  EXPECT_EQ(boxAmount(t, "15 >"), "-$7.60");
  // A refund return printed "Refund" unticked.
  EXPECT_EQ(after(t, "Refund"), "[  X  ]");
  EXPECT_EQ(after(t, "GST to pay"), "[     ]");
  // The slip of a refund printed "Amount of payment -$7.60"; box 15 tells the refund.
  EXPECT_EQ(t.count("-$7.60"), 1);
  EXPECT_NE(boxAmount(t, "16"), "-$7.60");
  EXPECT_EQ(t.count("GST 101A"), 1);

  // The period now has two rows, the refund first and this one second, and their pages follow in
  // that order.
  fileJune(df);  // the period filed again
  const report::Document twice = junePage();
  ASSERT_EQ(twice.pages.size(), 2u);
  // pageTexts reads a document, so the second page is wrapped in one of its own. Searching both
  // pages at once would find the first page's box 15.
  report::Document second;
  second.pages = {twice.pages[1]};
  EXPECT_EQ(boxAmount(pageTexts(second), "15 >"), "$205.97");
}

TEST_F(GstReturnPrint, PeriodLabelAndRateLines) {
  const struct {
    int months;
    const char* label;
  } periods[] = {{1, "ONE MONTH"}, {2, "TWO MONTHLY"}, {6, "SIX MONTHLY"},
                 {3, "3 MONTHS"},  {12, "12 MONTHS"},  {0, "ONE MONTH"}};
  // One, two and six months have names of their own, the other counts are printed with their
  // number, and 0 falls back to one month.
  for (const auto& p : periods) EXPECT_EQ(periodLabel(p.months), p.label) << p.months;
  // The divisor is (100 + rate) / rate: 112.5 / 12.5 = 9.00 and 110 / 10 = 11.00. At 15% it would
  // be 7.67 after rounding, and there the form uses the wording with three and twenty-three. The
  // line for box 11 has two spaces after "by", and the comparison is exact.
  EXPECT_EQ(rateLine(7, 12.5), "Divide the amount in Box 7 by 9.00");
  EXPECT_EQ(rateLine(11, 12.5), "Divide the amount in Box 11 by  9.00");
  EXPECT_EQ(rateLine(7, 10), "Divide the amount in Box 7 by 11.00");
  // A rate of 0 would mean dividing by zero, so the sentence ends before the figure.
  EXPECT_EQ(rateLine(7, 0), "Divide the amount in Box 7 by ") << "no rate, no divisor";
  EXPECT_EQ(rateLine(11, 0), "Divide the amount in Box 11 by  ");

  // Rendered from the company row.
  testsupport::updateRows("CBCntrl", "COYCODE", 3, {{"GSTPERIOD", 6}, {"GSTPERCENT", 12.5}});
  fileJune(df);
  const QStringList t = pageTexts(junePage());
  EXPECT_EQ(after(t, "Period covered by the return"), "SIX MONTHLY");
  EXPECT_TRUE(t.contains("Divide the amount in Box 7 by 9.00"));
  EXPECT_TRUE(t.contains("Divide the amount in Box 11 by  9.00"));
}

// Adds the script to the fixture above. The base is built first, so the company row is in place
// before the script exists, and the script is destroyed before the data folder.
class GstReprintList : public GstReturnPrint {
 protected:
  // Reads the cells as displayed, so the grid's date format is part of what is compared, as in
  // "1/05/2026|31/05/2026".
  static QStringList gridRows(Driver& d) {
    QStringList out;
    const auto* grid = d.find<ui::BandedGrid>("DBGrid1");
    for (int r = 0; r < grid->source()->rowCount(); ++r)
      out << grid->cellText(r, 0) + u'|' + grid->cellText(r, 1);
    return out;
  }
  GTestScript script;
};

TEST_F(GstReprintList, ListsTheCompanysReturnsAndReprintsTheChosenOne) {
  // The May return carries its dates and no amounts, which is enough for the list and for the
  // dates on its reprint.
  df.addRow("CBGst",
            {{"COYNO", 3}, {"GSTBEGDATE", QDate(2026, 5, 1)}, {"GSTENDDATE", QDate(2026, 5, 31)}});
  fileJune(df);
  fileJune(df, 4);
  script.expectWindow<TGSTRptForm>([&](TGSTRptForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "G.S.T. Reprints for : Hill Farm");
    EXPECT_EQ(gridRows(d), (QStringList{"1/05/2026|31/05/2026", "1/06/2026|30/06/2026"}));
    EXPECT_TRUE(d.isEnabled("ReprintBtn"));
    // The oldest period is listed first, so Last selects June.
    d.click("DBNavigator1Last");
    // Kept outside the callback so that the texts can still be checked after the preview handler
    // has returned.
    QStringList t;
    script.expectModeless([&](QWidget& p) {
      t = pageTexts(testsupport::shownPages(*qobject_cast<report::PreviewWindow*>(&p)));
    });
    d.click("ReprintBtn");
    EXPECT_EQ(after(t, "From"), "1 June 2026");
    EXPECT_EQ(after(t, "to "), "30 June 2026");
    // This dialog is given no due date. Both cases fit a month added to the period's end: 30 June
    // gives 30 July, and 31 May gives 30 June because June has no 31st.
    EXPECT_EQ(after(t, "This return and any payment are due"), "30 July 2026");
    EXPECT_EQ(after(t, "This return and payment are due"), "30 Jul 2026");
    EXPECT_EQ(boxAmount(t, "5 >"), "$2785.00");
    EXPECT_EQ(t.count("GST 101A"), 1) << "only the chosen return";
    // The list stays open for the next reprint.
    d.click("DBNavigator1First");
    script.expectModeless([&](QWidget& p) {
      t = pageTexts(testsupport::shownPages(*qobject_cast<report::PreviewWindow*>(&p)));
    });
    d.click("ReprintBtn");
    EXPECT_EQ(after(t, "From"), "1 May 2026");
    EXPECT_EQ(after(t, "This return and any payment are due"), "30 June 2026");
    d.click("ExitBtn");
  });
  // The handler above does the clicking while showModal runs, and its last click closes the
  // dialog.
  TGSTRptForm form(nullptr);
  form.iCoyCode = 3;
  ui::showModal(form);
}

TEST_F(GstReprintList, NothingFiledNothingToReprint) {
  // Only company 4 has filed, so the list for company 3 must be empty even though the table has a
  // row.
  fileJune(df, 4);
  script.expectWindow<TGSTRptForm>([&](TGSTRptForm&, Driver& d) {
    EXPECT_TRUE(gridRows(d).isEmpty());
    EXPECT_FALSE(d.isEnabled("ReprintBtn"));
    d.click("ExitBtn");
  });
  TGSTRptForm form(nullptr);
  form.iCoyCode = 3;
  ui::showModal(form);
}

}  // namespace
}  // namespace gst
