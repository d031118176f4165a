/*
 * Drives the order label choosers as a user would: the order's lines are set on the form, buttons
 * are clicked, and the jobs that reach the replaced printing are compared by code, copies, printer
 * and text. A PrintRecorder has to be alive at each click on PrintButton, since it catches the
 * jobs and puts the former printing back when it goes.
 */
#include "labels/OrderLabels.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>

#include "label_fixture.h"
#include "labels/Choosers.h"
#include "print_recorder.h"
#include "ui/messages.h"
#include "ui/ui_script.h"

namespace labels {
namespace {

using testing::kCoy;
using testing::PrintRecorder;

// The default is the second name, so a job sent to it can't be mistaken for one sent to the first
// in the list.
const ui::PrinterList kOrderPrinters{{"Label QL", "Office laser"}, "Office laser"};

TEST(OrderLabelsTest, CopiesAreTheUnitsReceivedRoundedUpAndAtLeastOne) {
  struct Case {
    double provided;
    int copies;
  };
  // 0.0004 and 0.001 still give one label, 2.001 gives three, and 99999999.999 rounds up to
  // 100000000, which still fits an int.
  const Case cases[] = {{0, 1},   {-2, 1},    {0.0004, 1}, {0.001, 1}, {1, 1},
                        {2.5, 3}, {2.001, 3}, {3, 3},      {12, 12},   {99999999.999, 100000000}};
  for (const Case& c : cases) EXPECT_EQ(labelCopies(c.provided), c.copies) << c.provided;
}

// The printers are there before the chooser fills its list.
struct ScriptWithPrinters : ui::testing::GTestScript {
  ScriptWithPrinters() { setPrinters(kOrderPrinters); }
};

// Members are built in the order declared: the items and printers must exist before w_ is
// constructed.
class OrderRunTest : public ::testing::Test {
 protected:
  OrderRunTest() {
    items_.add("WX45", "", 48.0, {{"WARNPER", 1}, {"ITEMLIFE", 6.5}});
    items_.add("GLUE", "9400000000026", 7.5);
    items_.add("BOLT8", "", 0.4);
    w_.iCoyCode = kCoy;
    // The second line names GLUE by its bar code with nothing received, the third matches no item,
    // and 2.5 becomes three copies.
    w_.lines = {{"WX45", 3}, {"9400000000026", 0}, {"NOPE", 1}, {"BOLT8", 2.5}};
  }
  static QString codeOf(const testing::PrintJob& job) { return job.texts.value(0); }

  testing::Items items_;
  ScriptWithPrinters script_;
  TSOChangePrinterForm w_{nullptr};
};

// One job per line found, in line order, with the line's copies; a line whose code finds no item
// prints nothing and the run goes on.
TEST_F(OrderRunTest, EachLinePrintsOneJobWithItsCopies) {
  PrintRecorder printer;
  w_.findChild<QPushButton*>("PrintButton")->click();
  ASSERT_EQ(printer.jobs.size(), 3u);
  const QString codes[] = {"WX45", "GLUE", "BOLT8"};
  const int copies[] = {3, 1, 3};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(codeOf(printer.jobs[i]), codes[i]);
    EXPECT_EQ(printer.jobs[i].copies, copies[i]);
    EXPECT_EQ(printer.jobs[i].printer, "Office laser");  // the default the status names
    EXPECT_EQ(printer.jobs[i].texts.size(), 3);          // one label; the copies repeat it
  }
}

TEST_F(OrderRunTest, AnItemOnSpecialShowsWasAndNowOnTheWideLayouts) {
  struct Case {
    const char* family;
    const char* size;
    const char* price;
  };
  const Case cases[] = {{"BrotherRadio", "BrotherSize1", "Was  $48.00 now $41.50"},
                        {"DymoRadio", "DymoSize1", "Was  $48.00 now $41.50"},
                        {"ZebraRadio", "ZebraSize0", "$48.00"}};
  w_.lines = {{"WX45", 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // A new recorder for each case starts with no jobs, while the form and its line are shared by
    // the three cases.
    PrintRecorder printer;
    w_.findChild<QRadioButton*>(c.family)->click();
    w_.findChild<QRadioButton*>(c.size)->click();
    w_.findChild<QPushButton*>("PrintButton")->click();
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_EQ(printer.jobs[0].copies, 12);
    EXPECT_EQ(printer.jobs[0].texts.value(2), c.price);
  }
}

// The bar-code run prints the bar-code labels with price, the special on the wide ones.
TEST_F(OrderRunTest, TheBarCodeRunPrintsBarCodeLabelsWithPrice) {
  TSOBarChangePrinterForm bar(nullptr);
  bar.iCoyCode = kCoy;
  bar.lines = {{"WX45", 2}, {"9400000000026", 1}};
  bar.findChild<QRadioButton*>("BrotherSize1")->click();
  PrintRecorder printer;
  bar.findChild<QPushButton*>("PrintButton")->click();
  ASSERT_EQ(printer.jobs.size(), 2u);
  EXPECT_EQ(codeOf(printer.jobs[0]), "WX45");
  EXPECT_EQ(printer.jobs[0].copies, 2);
  EXPECT_TRUE(printer.jobs[0].texts.contains("Was  $48.00 now $41.50"));
  EXPECT_EQ(codeOf(printer.jobs[1]), "GLUE");
  EXPECT_TRUE(printer.jobs[1].texts.contains("$7.50"));
}

TEST_F(OrderRunTest, ARefusedPrintIsSaidAndEndsTheRun) {
  w_.usePrinter();
  // The second job, GLUE, is refused after being recorded, so two jobs are counted and BOLT8 is
  // not tried.
  PrintRecorder printer(2);
  // Expected before the click, because the message comes up while the click is being handled.
  script_.expectMessage({.text = "Label QL is out of labels", .kind = ui::MessageKind::Error});
  w_.findChild<QPushButton*>("PrintButton")->click();
  script_.verify();
  ASSERT_EQ(printer.jobs.size(), 2u);
  EXPECT_EQ(printer.jobs[1].printer, "Label QL");

  // An order without lines prints nothing and says nothing.
  w_.lines.clear();
  w_.findChild<QPushButton*>("PrintButton")->click();
  EXPECT_EQ(printer.jobs.size(), 2u);
}

}  // namespace
}  // namespace labels
