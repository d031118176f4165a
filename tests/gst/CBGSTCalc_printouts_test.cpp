/*
 * Checks the pages previewed from the G.S.T. return window: the printed return, which must show
 * what was filed, and the transaction audit, whose layout depends on the accounting basis. Each
 * test fills its own data folder, queues what the user will do in the coming windows and messages,
 * and then shows the form modally so that the queued callback does the clicking. An expectation
 * has to be queued before the click that brings up its window or message. Page texts are matched
 * as whole strings, so even a trailing space in a heading counts.
 */
#include <gtest/gtest.h>

#include <QDialog>

#include "gst/CBGSTCalc.h"
#include "gst/gst_example.h"
#include "report/preview.h"
#include "support/data_folder.h"
#include "support/report_readback.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace gst {
namespace {

using namespace gst::example;
using ui::Answer;
using ui::Driver;
using ui::testing::GTestScript;

const QString kFiled = QStringLiteral("The G.S.T. return for 1/06/2026 to 30/06/2026 is filed.");

class GstCalcPrintouts : public ::testing::Test {
 protected:
  void open(const char* basis, std::function<void(TGSTCalcForm&, Driver&)> act) {
    buildExample(df, basis);
    // Company 3 has filed up to 31 May, which makes June the period the form proposes and the
    // tests print.
    df.addRow("CBGst", {{"COYNO", 3},
                        {"GSTBEGDATE", QDate(2026, 5, 1)},
                        {"GSTENDDATE", QDate(2026, 5, 31)},
                        {"GSTAMOUNT", 10.00}});
    script.expectWindow<TGSTCalcForm>(std::move(act));
    TGSTCalcForm form(nullptr);
    // The constructor is not given the company, so it has to be set before the form is shown.
    form.iCoyCode = 3;
    ui::showModal(form);
  }
  // The pages the button previews; `whileOpen` runs before the user closes the preview.
  report::Document preview(Driver& d, const char* button, std::function<void()> whileOpen = {}) {
    report::Document doc;
    // The callback uses doc and whileOpen by reference, so it has to run during the click below.
    // It reads the pages first, so rows added by whileOpen are not in the returned document.
    script.expectModeless([&](QWidget& p) {
      doc = testsupport::shownPages(*qobject_cast<report::PreviewWindow*>(&p));
      if (whileOpen) whileOpen();
      qobject_cast<QDialog*>(&p)->reject();
    });
    d.click(button);
    return doc;
  }
  // The amount of the box labelled `label`: next to it, or after its wording.
  static QString boxAmount(const QStringList& t, const QString& label) {
    const int i = t.indexOf(label);
    // indexOf gives -1 for an unknown label, and the i >= 0 test then ends the loop at once.
    // Otherwise the two texts after the label are tried, which leaves room for one piece of
    // wording before the amount.
    for (int at = i + 1; i >= 0 && at < t.size() && at <= i + 2; ++at)
      if (t[at].contains(u'$')) return t[at];
    return QStringLiteral("<none>");
  }

  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(GstCalcPrintouts, PrintReturnShowsTheFiledReturnsOfThePeriodAsStored) {
  open("P", [&](TGSTCalcForm&, Driver& d) {
    report::Document doc = preview(d, "PrintReturnBtn");
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_FALSE(testsupport::pageTexts(doc).contains("GST 101A")) << "not filed: a blank page";

    d.setText("AdjustmentsEdit", "4");
    d.setText("ManAdjEdit", "2.40");
    d.click("RecalcBtn");
    // Typed before filing, so it is part of the return and box 12 must print $47.00.
    d.setText("SubTot3Edit", "47.00");
    script.expectMessage({QStringLiteral("This will prevent any further changes to transactions."
                                         "  Continue?"),
                          Answer::Yes});
    script.expectMessage({.text = kFiled});
    d.click("FinaliseBtn");
    d.setText("TotSalesEdit", "9999.00");  // overtyped after filing: not what was filed
    doc = preview(d, "PrintReturnBtn");
    ASSERT_EQ(doc.pages.size(), 1u);
    QStringList t = testsupport::pageTexts(doc);
    EXPECT_EQ(boxAmount(t, "5 >"), "$1734.00");
    EXPECT_EQ(boxAmount(t, "12"), "$47.00");
    EXPECT_TRUE(t.contains("Payments Basis"));
    EXPECT_TRUE(t.contains("28 July 2026"));

    // Filed again after 'Recalc' (nothing left to count): two pages.
    d.click("RecalcBtn");
    script.expectMessage({QStringLiteral("A G.S.T. return has been filed for part of this "
                                         "period.  File again?"),
                          Answer::Yes});
    script.expectMessage({QStringLiteral("This will prevent any further changes to transactions."
                                         "  Continue?"),
                          Answer::Yes});
    script.expectMessage({.text = kFiled});
    d.click("FinaliseBtn");
    doc = preview(d, "PrintReturnBtn");
    ASSERT_EQ(doc.pages.size(), 2u);
    // pageTexts takes a whole document, so the second page is wrapped in one of its own; otherwise
    // the search would find box 5 of the first return.
    report::Document second;
    second.pages = {doc.pages[1]};
    EXPECT_EQ(boxAmount(testsupport::pageTexts(second), "5 >"), "$0.00");
    d.click("ExitBtn");
  });
}

TEST_F(GstCalcPrintouts, TransAuditListsTheBasisAndRecalculatesWhenClosed) {
  open("P", [&](TGSTCalcForm&, Driver& d) {
    d.setText("TotSalesEdit", "1.00");
    const report::Document doc = preview(d, "TransAuditBtn", [&] {
      // Added while the preview is open: 1734.00 + 115.00 gives the 1849.00 expected below, and
      // the recalculation also replaces the 1.00 typed above.
      addCash(df, {"SALES", QDate(2026, 6, 26), 115.00, 15.00, 0, "CSH"});
    });
    const QStringList t = testsupport::pageTexts(doc);
    EXPECT_TRUE(t.contains("Transactions between 1/06/2026 and 30/06/2026"));
    EXPECT_TRUE(t.contains("Sales and Income "));
    EXPECT_EQ(d.text("TotSalesEdit"), "1849.00") << "recalculated when the preview closed";
    d.click("ExitBtn");
  });
}

TEST(GstCalcAuditBasis, TransAuditOpensTheLayoutOfEachBasis) {
  const struct {
    const char* basis;
    const char* heading;
  } cases[] = {{"I", "Supplier Invoices "},
               {"H", "Sales and Income (Client Invoices)"},
               {"", "Sales and Income "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.basis);
    // A fresh folder and script for each basis keep the rows of one case out of the next.
    testsupport::DataFolder fresh;
    GTestScript s;
    buildExample(fresh, c.basis);
    fresh.addRow("CBGst", {{"COYNO", 3}, {"GSTENDDATE", QDate(2026, 5, 31)}});
    s.expectWindow<TGSTCalcForm>([&](TGSTCalcForm&, Driver& d) {
      QStringList t;
      s.expectModeless([&](QWidget& p) {
        t = testsupport::pageTexts(
            testsupport::shownPages(*qobject_cast<report::PreviewWindow*>(&p)));
      });
      d.click("TransAuditBtn");
      EXPECT_TRUE(t.contains(c.heading));
      d.click("ExitBtn");
    });
    TGSTCalcForm form(nullptr);
    form.iCoyCode = 3;
    ui::showModal(form);
  }
}

}  // namespace
}  // namespace gst
