/*
 * Renders the depreciation schedule from a small set of made-up books and checks the printed
 * texts, the four export formats and the dialog that chooses what to print. The fixture writes its
 * rows before each test, and its helpers turn a rendered report into a flat list of texts in which
 * a figure is found by the label before it. The totals expected in the fixture's tests come from
 * those rows, so changing an amount there means working them out again. In the dialog test each
 * expectation is set up before the call that opens its window.
 */
#include "gst/DepSched.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "gst/AllAssetsRpt.h"
#include "gst/AssetLst.h"
#include "report/export.h"
#include "report/renderer.h"
#include "support/data_folder.h"
#include "support/report_readback.h"
#include "support/temp_dir.h"
#include "ui/ui_script.h"

namespace gst {
namespace {

using testsupport::pageTexts;
using ui::Driver;
using ui::testing::GTestScript;

class AssetSchedules : public ::testing::Test {
 protected:
  // The periods run on from each other: A is bought for 1500 and loses 250, 500 and 300, which
  // leaves 1250, 750 and then 450, the value on the asset itself. Keep price, amounts and values
  // in step when adding a period, because the tests look for them as printed texts.
  AssetSchedules() {
    df.addRow("CBCntrl", {{"COYCODE", 3}, {"BUSNAME", "Hill Farm"}});
    df.addRow("CBDepCntr", {{"COYCODE", 3},
                            {"FINYRBEG_D", 1},
                            {"FINYRBEG_M", 4},
                            {"FINYREND_D", 31},
                            {"FINYREND_M", 3},
                            {"CURR_YEAR", "2026/2027"}});
    asset(3, "A", "Loader", QDate(2023, 11, 3), 1500, 450);
    period(3, "A", QDate(2023, 11, 3), QDate(2024, 3, 31), 250, 1250);
    period(3, "A", QDate(2024, 4, 1), QDate(2025, 3, 31), 500, 750);
    period(3, "A", QDate(2025, 4, 1), QDate(2026, 3, 31), 300, 450);
    // B is bought part-way through 2025/2026, so its one period starts on 5 September and not on 1
    // April; 500 less 29.17 leaves 470.83.
    asset(3, "B", "Saw", QDate(2025, 9, 5), 500, 470.83);
    period(3, "B", QDate(2025, 9, 5), QDate(2026, 3, 31), 29.17, 470.83);
    // C is bought after the last period here ends, so it has no period rows and its value still
    // equals its price.
    asset(3, "C", "Ute", QDate(2026, 5, 1), 900, 900);
    period(4, "A", QDate(2025, 4, 1), QDate(2026, 3, 31), 77, 0);  // another company's key
    for (const char* y : {"2025/2026", "2023/2024", "2024/2025"})
      df.addRow("DepYrs", {{"COYCODE", 3}, {"DEPYEAR", y}});
  }
  void asset(int coy, const char* key, const char* desc, QDate bought, double price, double value) {
    df.addRow("DepItem", {{"COYCODE", coy},
                          {"SRCHCODE", key},
                          {"ITEMDESC", desc},
                          {"PUR_DATE", bought},
                          {"PUR_PRICE", price},
                          {"CUR_VALUE", value}});
  }
  void period(int coy, const char* key, QDate from, QDate to, double amount, double value) {
    df.addRow("DepDetails", {{"COYCODE", coy},
                             {"SRCHCODE", key},
                             {"PER_BEG", from},
                             {"PER_END", to},
                             {"DEP_AMOUNT", amount},
                             {"CUR_VALUE", value}});
  }
  // An empty asset code stands for all assets and an empty year for all years. The company is
  // fixed at 3, the one the fixture's assets belong to.
  static QStringList texts(const QString& asset, const QString& year) {
    TAllAssetsReport r;
    r.iCoyCode = 3;
    r.sAssetCode = asset;
    r.sYearSelected = year;
    return pageTexts(report::render(r));
  }
  static QString after(const QStringList& t, const QString& label, int nth = 0) {
    int from = 0;
    for (int n = 0;; ++n) {
      const int i = t.indexOf(label, from);
      if (i < 0 || i + 1 >= t.size()) return QStringLiteral("<none>");
      if (n == nth) return t[i + 1];
      from = i + 1;
    }
  }

  testsupport::DataFolder df;
};

TEST_F(AssetSchedules, AllAssetsWithTheirPeriodsAndTotals) {
  const QStringList t = texts({}, {});
  EXPECT_EQ(after(t, "Depreciation schedule for:  Hill Farm"), "All assets");
  for (const char* s : {"Loader", "Saw", "Ute", "3 November 2023", "31 March 2024", "250.00",
                        "1250.00", "29.17", "470.83"})
    EXPECT_TRUE(t.contains(s)) << s;
  // Company 4 uses the same key A. If periods were matched by key alone, A's total would be
  // 1127.00 and not 1050.00.
  EXPECT_FALSE(t.contains("77.00")) << "another company's rows";
  // Assets print in the order A, B, C: 250 + 500 + 300 = 1050.00, then 29.17, then nothing for C.
  // The grand total is their sum.
  EXPECT_EQ(after(t, "Total depreciation for this asset :", 0), "1050.00");
  EXPECT_EQ(after(t, "Total depreciation for this asset :", 1), "29.17");
  EXPECT_EQ(after(t, "Total depreciation for this asset :", 2), "0.00");
  EXPECT_EQ(after(t, "Total Depreciation : "), "1079.17");
  // The held asset: no disposal date, disposal price and gain 0.00.
  const int ute = t.indexOf("Ute");
  // Cutting the list at Ute makes the first match the one that belongs to it, and not the same
  // label under an earlier asset.
  EXPECT_EQ(after(t.mid(ute), "Disposed of :"), "");
  EXPECT_EQ(after(t.mid(ute), "Disposal price :"), "0.00");
  EXPECT_EQ(after(t.mid(ute), "Gain/Loss on disposal :"), "0.00");
}

TEST_F(AssetSchedules, OneYearListsThePeriodsEndingOnItsLastDay) {
  const QStringList t = texts({}, QStringLiteral("2025/2026"));
  EXPECT_TRUE(t.contains("300.00"));
  // 750.00 is A's value on 31 March 2025, so its presence would mean that the 2024/2025 period had
  // slipped in.
  EXPECT_FALSE(t.contains("750.00")) << "the year before";
  EXPECT_TRUE(t.contains("5 September 2025")) << "a back-filled first period of the year";
  // A's 300.00 and B's 29.17 make 329.17. B's period counts because the year is matched on the end
  // date, although it starts in September.
  EXPECT_EQ(after(t, "Total Depreciation : "), "329.17");
  const QStringList one = texts(QStringLiteral("B"), {});
  EXPECT_EQ(after(one, "Depreciation schedule for:  Hill Farm"), "Selected asset.");
  EXPECT_FALSE(one.contains("Loader"));
  EXPECT_EQ(after(one, "Total Depreciation : "), "29.17");
}

TEST(AssetScheduleEmpty, NoAssetGivesTheTitleAndANilTotal) {
  testsupport::DataFolder df;
  df.addRow("CBCntrl", {{"COYCODE", 3}, {"BUSNAME", "Hill Farm"}});
  TAllAssetsReport r;
  r.iCoyCode = 3;
  const QStringList t = pageTexts(report::render(r));
  EXPECT_TRUE(t.contains("Depreciation schedule for:  Hill Farm"));
  // indexOf gives -1 for a missing label, and adding one would read the first text of the page.
  // The check gives an empty string instead, which fails against 0.00.
  EXPECT_EQ(t.indexOf("Total Depreciation : ") >= 0 ? t[t.indexOf("Total Depreciation : ") + 1]
                                                    : QString(),
            "0.00");
}

TEST_F(AssetSchedules, ExportsReadBack) {
  testsupport::TempDir dir;
  TAllAssetsReport r;
  r.iCoyCode = 3;
  const report::Document doc = report::render(r);
  for (auto f : {report::ExportFormat::Pdf, report::ExportFormat::Text, report::ExportFormat::Csv,
                 report::ExportFormat::Xlsx}) {
    const QString path =
        QString::fromStdString((dir / ("s." + report::exportSuffix(f).toStdString())).string());
    ASSERT_TRUE(report::exportDocument(doc, f, path)) << path.toStdString();
    EXPECT_GT(QFileInfo(path).size(), 0);
    if (f == report::ExportFormat::Pdf) {
      const QString text = testsupport::pdfText(path);
      // Text taken back out of a PDF may have its double space run together, so both spellings of
      // the title pass.
      EXPECT_TRUE(text.contains("Depreciation schedule for:  Hill Farm") ||
                  text.contains("Depreciation schedule for: Hill Farm"));
      EXPECT_TRUE(text.contains("1079.17"));
    } else if (f != report::ExportFormat::Xlsx) {
      // Text and CSV files are searched as raw bytes. An xlsx file is a zip package whose parts
      // are usually compressed, so a byte search would not find the words there.
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const QByteArray bytes = file.readAll();
      EXPECT_TRUE(bytes.contains("1079.17")) << path.toStdString();
      EXPECT_TRUE(bytes.contains("Loader"));
    }
  }
}

TEST_F(AssetSchedules, TheDialogNamesTheAssetAndYearItPrints) {
  GTestScript script;
  // The callback drives the dialog while showModal below is running, so it has to be registered
  // first. The click on ExitBtn at its end lets showModal return.
  script.expectWindow<TDepSchedForm>([&](TDepSchedForm& f, Driver& d) {
    EXPECT_EQ(f.windowTitle(), "Depreciation schedule reports for:  Hill Farm");
    auto r = f.chosenReport();
    EXPECT_TRUE(r->sAssetCode.isEmpty());
    EXPECT_TRUE(r->sYearSelected.isEmpty());
    // Ticking the box brings up the first asset at once, with the price and value of its DepItem
    // row.
    d.setChecked("SelAssetCheckBox", true);
    EXPECT_EQ(d.text("CodeEdit"), "A");
    EXPECT_EQ(d.text("DescLabel"), "Loader");
    EXPECT_EQ(d.text("PriceLabel"), "1500.00");
    EXPECT_EQ(d.text("ValueLabel"), "450.00");
    d.click("AssetNavigatorNext");
    EXPECT_EQ(d.text("CodeEdit"), "B");
    d.setText("CodeEdit", "nope");
    EXPECT_EQ(d.text("DescLabel"), "Cannot find this asset item.");
    // Registered before the click that opens the list. Last and Select carry C back into the code
    // box, replacing the unknown code typed above.
    script.expectWindow<TAssetListForm>([](TAssetListForm& w, Driver& l) {
      EXPECT_EQ(w.iPooled, 1);
      l.click("DBNavigator1Last");
      l.click("SelectBitBtn");
    });
    d.click("AssetSpeedButton");
    EXPECT_EQ(d.text("CodeEdit"), "C");
    d.setChecked("SelYearRadio", true);
    d.choose("YearComboBox", "2025/2026");
    r = f.chosenReport();
    EXPECT_EQ(r->sAssetCode, "C");
    EXPECT_EQ(r->sYearSelected, "2025/2026");
    script.expectModeless([](QWidget& preview) {
      auto* pw = qobject_cast<report::PreviewWindow*>(&preview);
      // ASSERT_NE returns from this callback only, which is enough to keep a null cast result from
      // being used.
      ASSERT_NE(pw, nullptr);
      const QStringList t = pageTexts(testsupport::shownPages(*pw));
      EXPECT_TRUE(t.contains("Selected asset."));
      // C has no period in 2025/2026, yet the asset itself is still printed.
      EXPECT_TRUE(t.contains("Ute"));
    });
    d.click("PreviewBtn");
    d.click("ExitBtn");
  });
  TDepSchedForm form(nullptr);
  form.iCoyCode = 3;
  ui::showModal(form);
}

}  // namespace
}  // namespace gst
