/*
 * Drives the printer chooser windows the way a user would, clicking child widgets and sending
 * function keys, and checks the status line, the chosen size and the layout object that comes out.
 * Widgets are found by object name, so the strings here must match the names the windows give
 * their children. A script object holds the printer list and the message boxes and windows a test
 * expects; an expectation is queued before the action that sets it off. The final test runs from
 * data rows to recorded print jobs.
 */
#include "labels/Choosers.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <typeindex>

#include "label_fixture.h"
#include "labels/BarLabels.h"
#include "labels/ItemLabels.h"
#include "labels/JobLabels.h"
#include "labels/MailLabels.h"
#include "labels/PriceLabels.h"
#include "print_recorder.h"
#include "report/preview.h"
#include "support/report_readback.h"
#include "ui/messages.h"
#include "ui/ui_script.h"

namespace labels {
namespace {

using ::labels::testing::Items;
using ::labels::testing::kCoy;

// The default is not the first entry, so a test can tell the printer picked in the combo box,
// Label QL, from a fall back to the default, Office laser.
const ui::PrinterList kTwo{{"Label QL", "Office laser"}, "Office laser"};

QString status(QWidget& w) { return w.findChild<QLabel*>("StatusLabel")->text(); }
// Captions come back in the order of the names below, not of the window's layout. A button the
// window lacks is skipped, so a chooser without Preview yields three captions, not four with a
// blank.
QStringList buttons(QWidget& w) {
  QStringList out;
  for (const char* n : {"UsePrinterButton", "PrintButton", "PreviewButton", "ExitButton"})
    if (auto* b = w.findChild<QPushButton*>(n)) out << b->text();
  return out;
}
int sizesIn(QWidget& w, const char* group) {
  auto* g = w.findChild<QGroupBox*>(group);
  return g ? static_cast<int>(g->findChildren<QRadioButton*>().size()) : 0;
}
// sendEvent delivers at once and takes no ownership, so the event can live on the stack and the
// caller can check the window on its next line.
void key(QWidget& w, Qt::Key k) {
  QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &press);
}

// Three states of the status line: no choice yet, a chosen printer, and a name that falls back to
// the default. The index and the layout's printer name show what a print would use.
TEST(ChooserTest, StatusNamesTheDefaultAndTheChosenPrinter) {
  ui::testing::GTestScript script;
  script.setPrinters(kTwo);
  TMatChangePrinterForm w(nullptr);
  auto* list = w.findChild<QComboBox*>("PrinterCombo");
  EXPECT_EQ(list->currentText(), "Label QL");
  EXPECT_EQ(status(w), "Current default printer is : Office laser");
  EXPECT_EQ(w.currentPrinterIndex(), -1);

  // F2 does the work of the 'Use printer' button: it takes the combo box text, the entry at index
  // 0 of kTwo, and the layout made afterwards carries that name.
  key(w, Qt::Key_F2);
  EXPECT_EQ(status(w), "Current printer is:  Label QL");
  EXPECT_EQ(w.sNewPrinter, "Label QL");
  EXPECT_EQ(w.currentPrinterIndex(), 0);
  EXPECT_EQ(w.chosenLayout()->printerName, "Label QL");

  // Garage is not in the list. The choice falls back to the default, which is held as index -1 and
  // an empty printer name on the layout, while the status spells out Office laser.
  list->setEditText("Garage");
  w.findChild<QPushButton*>("UsePrinterButton")->click();
  EXPECT_EQ(status(w), "Current printer is:  Office laser");
  EXPECT_EQ(w.currentPrinterIndex(), -1);
  EXPECT_EQ(w.chosenLayout()->printerName, "");  // the default

  script.setPrinters({});
  TMatChangePrinterForm none(nullptr);
  EXPECT_EQ(status(none), "No default printer set.");
}

// No print recorder is set up here, so printing a label that has data ends in a refusal. Its text
// names the printer that was tried, which is how the test sees where the label was sent.
TEST(ChooserTest, PrintAndPreviewGoToTheChosenPrinterAndARefusalIsSaid) {
  Items items;
  items.add("KT77", "", 12.5);
  ui::testing::GTestScript script;
  script.setPrinters(kTwo);
  TMatChangePrinterForm w(nullptr);
  w.iCoyCode = kCoy;
  w.sMatCode = "KT77";

  // Before 'Use printer' the label goes to the default the status names.
  script.expectMessage({.text = "No printer named Office laser", .kind = ui::MessageKind::Error});
  key(w, Qt::Key_F7);

  w.usePrinter();
  script.expectMessage({.text = "No printer named Label QL", .kind = ui::MessageKind::Error});
  w.findChild<QPushButton*>("PrintButton")->click();

  // The lambda gets the preview that F8 opens further down, so it has to be queued first. Inside a
  // preview the refusal appears in the preview's own status label, so no message box is expected
  // for it.
  script.expectModeless([](QWidget& shown) {
    auto& preview = dynamic_cast<report::PreviewWindow&>(shown);
    EXPECT_EQ(preview.info().printerName, "Label QL");
    EXPECT_TRUE(testsupport::pageTexts(testsupport::shownPages(preview)).contains("       $12.50"));
    preview.printReport();
    EXPECT_EQ(preview.findChild<QLabel*>("StatusLabel")->text(), "No printer named Label QL");
  });
  key(w, Qt::Key_F8);
  script.verify();

  // A code that finds nothing prints nothing and says nothing.
  w.sMatCode = "NOPE";
  w.printLabel(true);
  w.previewLabel();
  w.sMatCode.clear();
  w.printLabel(true);
}

TEST(ChooserTest, FamilyAndSizeChooseTheLayout) {
  ui::testing::GTestScript script;
  TMatChangePrinterForm w(nullptr);
  EXPECT_EQ(w.windowTitle(), "Select printer to print price label(s) - no bar codes.");
  EXPECT_EQ(w.findChild<QGroupBox*>("FamilyGroup")->title(), "  Printer  ");
  EXPECT_EQ(w.findChild<QGroupBox*>("ZebraSizeGroup")->title(), " Label size ");
  EXPECT_EQ(sizesIn(w, "DymoSizeGroup"), 3);
  struct Case {
    const char* family;
    const char* size;
    LabelSize chosen;
  };
  // Size buttons are numbered from 0 within their own family, so an index such as 1 means QL6230,
  // PB6136 or Dy3689 depending on the family selected.
  const Case cases[] = {
      {"BrotherRadio", "BrotherSize0", LabelSize::QL2930},
      {"BrotherRadio", "BrotherSize1", LabelSize::QL6230},
      {"ZebraRadio", "ZebraSize0", LabelSize::PB2840},
      {"ZebraRadio", "ZebraSize1", LabelSize::PB6136},
      {"DymoRadio", "DymoSize0", LabelSize::Dy3257},
      {"DymoRadio", "DymoSize1", LabelSize::Dy3689},
      {"DymoRadio", "DymoSize2", LabelSize::Dy1950},
  };
  for (const Case& c : cases) {
    w.findChild<QRadioButton*>(c.family)->click();
    w.findChild<QRadioButton*>(c.size)->click();
    EXPECT_EQ(w.chosenSize(), c.chosen) << c.size;
  }
  // The last row of the table left the window on DymoSize2, so the layout is the Dy1950 one. Each
  // family remembers its own button, and Brother was last left on BrotherSize1.
  EXPECT_NE(dynamic_cast<TDy1950MaterialsTicketForm*>(w.chosenLayout().get()), nullptr);
  w.findChild<QRadioButton*>("BrotherRadio")->click();  // its own size, the second
  EXPECT_NE(dynamic_cast<TMaterialsQL6230TicketForm*>(w.chosenLayout().get()), nullptr);
  // The window is never shown, so isVisible() would be false for both groups. isVisibleTo() asks
  // whether the group would appear if the window did.
  EXPECT_FALSE(w.findChild<QGroupBox*>("DymoSizeGroup")->isVisibleTo(&w));
  EXPECT_TRUE(w.findChild<QGroupBox*>("BrotherSizeGroup")->isVisibleTo(&w));
}

// Two things are remembered: the button checked in each family's size group, and the size index
// last clicked in any group. Clicking BrotherSize1 makes the last index 1 while Zebra's own stays
// 0, giving PB2840; the Print button then puts index 1 into the Zebra group, giving PB6136.
TEST(ChooserTest, SwitchingFamilyKeepsItsOwnSizeAndOnlyThePrintButtonWritesTheSizeBack) {
  ui::testing::GTestScript script;
  TMatChangePrinterForm w(nullptr);
  w.findChild<QRadioButton*>("BrotherSize1")->click();
  w.findChild<QRadioButton*>("ZebraRadio")->click();
  EXPECT_EQ(w.chosenSize(), LabelSize::PB2840);  // Zebra's own size, not the one last clicked

  key(w, Qt::Key_F7);  // no layout prints on no data; the size group stays
  EXPECT_EQ(w.chosenSize(), LabelSize::PB2840);
  // The write-back does not depend on a label being printed: no material code is set, and the size
  // changes all the same.
  w.findChild<QPushButton*>("PrintButton")->click();
  EXPECT_EQ(w.chosenSize(), LabelSize::PB6136);  // the size last clicked, written back

  // DymoSize2 makes the last clicked index 2. Zebra offers only 0 and 1, so Print finds no button
  // to check and the group keeps PB6136 from the step above.
  w.findChild<QRadioButton*>("DymoRadio")->click();
  w.findChild<QRadioButton*>("DymoSize2")->click();
  w.findChild<QRadioButton*>("ZebraRadio")->click();
  w.findChild<QPushButton*>("PrintButton")->click();
  EXPECT_EQ(w.chosenSize(), LabelSize::PB6136);  // a third size the Zebra group has not
}

// showModal() blocks until the window closes, so the checks on the open window run inside the
// handler queued before it.
TEST(ChooserTest, OpensCentredOnItsOwnerWithoutTitleBarButtonsAndExitCloses) {
  ui::testing::GTestScript script;
  QWidget owner;
  owner.setGeometry(200, 150, 800, 600);
  TMatChangePrinterForm w(&owner);
  EXPECT_FALSE(w.hasCloseBox());
  script.expectWindow<TMatChangePrinterForm>([&](TMatChangePrinterForm& shown, ui::Driver& d) {
    EXPECT_EQ(shown.frameGeometry().center(), owner.frameGeometry().center());
    // This click is what ends the modal loop and lets showModal() return; leaving by Exit counts
    // as Accepted.
    d.click("ExitButton");
  });
  EXPECT_EQ(ui::showModal(w), QDialog::Accepted);
}

TEST(ChooserTest, TheOtherChoosersCaptionsButtonsKeysAndSizes) {
  ui::testing::GTestScript script;
  script.setPrinters(kTwo);
  struct Case {
    std::unique_ptr<LabelChooser> w;
    const char* caption;
    QStringList buttons;
    // Whether F2 takes the printer. Where it is false the key is ignored and the status goes on
    // naming the default.
    bool f2;
    int dymoSizes;
  };
  // Captions are compared exactly: the trailing space in "Print " and the & that marks the
  // shortcut letter in "E&xit" count.
  Case cases[] = {
      {std::make_unique<TMatBarChangePrinterForm>(nullptr),
       "Select printer to print bar code label(s)",
       {"Use printer", "Print ", "Preview", "Exit"},
       false,
       2},
      {std::make_unique<TMatBarNPChangePrinterForm>(nullptr),
       "Select printer to print bar code label(s) - no prices.",
       {"Use printer", "Print ", "Preview", "Exit"},
       true,
       2},
      {std::make_unique<TItemChangePrinterForm>(nullptr),
       "Select printer to print price label(s) - no bar codes.",
       {"Select", "Print", "Preview", "Exit"},
       false,
       3},
      {std::make_unique<TJobChangePrinterForm>(nullptr),
       "Select printer to print project label(s)",
       {"Select F2", "Print F7", "Preview F8", "E&xit"},
       true,
       2},
      {std::make_unique<TSOChangePrinterForm>(nullptr),
       "Select printer to print price label(s) - no bar codes.",
       {"Use printer", "Print", "Exit"},
       true,
       3},
      {std::make_unique<TSOBarChangePrinterForm>(nullptr),
       "Select printer to print bar code label(s)",
       {"Use printer", "Print", "Exit"},
       false,
       2},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(c.w->windowTitle(), c.caption);
    EXPECT_EQ(buttons(*c.w), c.buttons);
    EXPECT_EQ(sizesIn(*c.w, "DymoSizeGroup"), c.dymoSizes);
    EXPECT_EQ(sizesIn(*c.w, "BrotherSizeGroup"), 2);
    key(*c.w, Qt::Key_F2);
    EXPECT_EQ(status(*c.w),
              c.f2 ? "Current printer is:  Label QL" : "Current default printer is : Office laser");
  }
  EXPECT_EQ(cases[4].w->findChild<QLabel*>("ListHeading")->text(), "Available printers");
  EXPECT_EQ(cases[0].w->findChild<QLabel*>("ListHeading")->text(), "Select printer");

  TMailChangePrinterForm mail(nullptr);
  EXPECT_EQ(mail.windowTitle(), "Select printer to print mailing label(s)");
  EXPECT_EQ(buttons(mail), (QStringList{"Use printer", "Print", "Preview ", "Exit"}));
  EXPECT_EQ(mail.findChild<QGroupBox*>("LabelTypeGroup")->title(), "  Label type and size  ");
  EXPECT_EQ(mail.findChild<QRadioButton*>("MailSize0")->text(), "Brother QL-series (90mm * 29mm)");
  EXPECT_EQ(mail.findChild<QRadioButton*>("MailSize1")->text(), "Dymo - 400 series  (89mm * 36mm)");
  EXPECT_EQ(mail.findChild<QGroupBox*>("FamilyGroup"), nullptr);
  EXPECT_EQ(mail.chosenSize(), LabelSize::Mail90x29);
  mail.findChild<QRadioButton*>("MailSize1")->click();
  mail.findChild<QPushButton*>("PrintButton")->click();
  EXPECT_EQ(mail.chosenSize(), LabelSize::Mail89x36);
  key(mail, Qt::Key_F2);
  EXPECT_EQ(status(mail), "Current printer is:  Label QL");
}

// The layout each chooser makes for each family and size it offers, with its key field set.
TEST(ChooserTest, EachChooserMakesTheLayoutOfItsFamilyAndSize) {
  ui::testing::GTestScript script;
  // The order here fixes the meaning of each index in Case::layouts. DymoSize2 comes last so that
  // a chooser with two Dymo sizes has a list that just ends one entry sooner.
  const std::pair<const char*, const char*> sizes[] = {
      {"BrotherRadio", "BrotherSize0"}, {"BrotherRadio", "BrotherSize1"},
      {"ZebraRadio", "ZebraSize0"},     {"ZebraRadio", "ZebraSize1"},
      {"DymoRadio", "DymoSize0"},       {"DymoRadio", "DymoSize1"},
      {"DymoRadio", "DymoSize2"}};
  struct Case {
    std::unique_ptr<LabelChooser> w;
    std::vector<std::type_index> layouts;  // by size, as listed above
  };
  auto item = std::make_unique<TItemChangePrinterForm>(nullptr);
  item->sMatCode = "5012345678900";
  auto job = std::make_unique<TJobChangePrinterForm>(nullptr);
  job->sJobNo = "JOB-0042";
  Case cases[] = {
      {std::move(item),
       {typeid(TQL2930ItemsTicketForm), typeid(TItemsQL6230TicketForm),
        typeid(TMaterialsItemTicketForm), typeid(TItemPB6136TicketForm),
        typeid(TItemsDY3257TicketForm), typeid(TItemsDy3689TicketForm),
        typeid(TDy1950ItemsTicketForm)}},
      {std::move(job),
       {typeid(TQL2930JobBarTicketForm), typeid(TJobQL6230BarTicketForm),
        typeid(TJobPB2840BarTicketForm), typeid(TJobPB6136TicketForm),
        typeid(TJobDY3257BarTicketForm), typeid(TJobDy3689BarTicketForm)}},
      {std::make_unique<TSOChangePrinterForm>(nullptr),
       {typeid(TQL2930MaterialsTicketForm), typeid(TMaterialsQL6230TicketForm),
        typeid(TMaterialsTicketForm), typeid(TMaterialsPB6136TicketForm),
        typeid(TMaterialsDY3257TicketForm), typeid(TMaterialsDy3689TicketForm),
        typeid(TDy1950MaterialsTicketForm)}},
      {std::make_unique<TSOBarChangePrinterForm>(nullptr),
       {typeid(TQL2930MaterialsBarTicketForm), typeid(TMaterialsQL6230BarTicketForm),
        typeid(TMaterialsBarTicketForm), typeid(TMaterialsPB6136BarTicketForm),
        typeid(TMaterialsDY3257BarTicketForm), typeid(TMaterialsDy3689BarTicketForm)}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.w->windowTitle().toStdString());
    c.w->iCoyCode = kCoy;
    // The 4 stands for two Brother and two Zebra sizes: three Dymo sizes need 7 layouts, two need
    // 6. A Dymo size added without a layout in the table fails here.
    EXPECT_EQ(sizesIn(*c.w, "DymoSizeGroup") + 4, static_cast<int>(c.layouts.size()));
    for (size_t i = 0; i < c.layouts.size(); ++i) {
      c.w->findChild<QRadioButton*>(sizes[i].first)->click();
      c.w->findChild<QRadioButton*>(sizes[i].second)->click();
      std::unique_ptr<report::Layout> layout = c.w->chosenLayout();
      ASSERT_NE(layout, nullptr) << sizes[i].second;
      // typeid on the object gives its exact class, where a dynamic_cast would also let a derived
      // class pass.
      EXPECT_EQ(std::type_index(typeid(*layout)), c.layouts[i]) << sizes[i].second;
      EXPECT_EQ(dynamic_cast<LabelLayout&>(*layout).iCoyCode, kCoy);
    }
  }
  const std::unique_ptr<report::Layout> itemLabel = cases[0].w->chosenLayout();
  EXPECT_EQ(dynamic_cast<StockLabel&>(*itemLabel).sMatCode, "5012345678900");
  const std::unique_ptr<report::Layout> jobLabel = cases[1].w->chosenLayout();
  EXPECT_EQ(dynamic_cast<JobLabel&>(*jobLabel).sJobNo, "JOB-0042");

  TMailChangePrinterForm mail(nullptr);
  mail.iCoyCode = 2;
  mail.sCliCode = "ARO1";
  std::unique_ptr<report::Layout> brother = mail.chosenLayout();
  ASSERT_NE(dynamic_cast<TClientsLabelForm*>(brother.get()), nullptr);
  EXPECT_EQ(static_cast<MailLabel&>(*brother).sCliCode, "ARO1");
  EXPECT_EQ(static_cast<MailLabel&>(*brother).iCoyCode, 2);
  mail.findChild<QRadioButton*>("MailSize1")->click();
  EXPECT_NE(dynamic_cast<TDymoClientsLabelForm*>(mail.chosenLayout().get()), nullptr);
}

// A detail label, a job label and a mailing label each print one job of one copy on the chosen
// printer; a key that finds nothing prints nothing.
TEST(ChooserTest, DetailJobAndMailChoosersPrintTheirRecord) {
  Items items;
  items.df.addRow(QStringLiteral("StkItems"), {{"COYCODE", kCoy},
                                               {"ITEMCODE", "TEE-L"},
                                               {"BARCODE", "5012345678900"},
                                               {"ITEMPRICE", 1019.9}});
  items.df.addRow(QStringLiteral("cliJobs"),
                  {{"COYCODE", QString::number(kCoy)}, {"JOBNO", "JOB-0042"}, {"DESC", "Shed"}});
  items.df.addRow(QStringLiteral("Clients"), {{"COYCODE", QString::number(kCoy)},
                                              {"CLICODE", "ARO1"},
                                              {"CLIENTCOY", "ARO1-3"},
                                              {"FNAME", "Aroha"}});
  // The postal address is in a row of its own, tied to the client by CLICODE and CLIENTCOY; the
  // third job below shows that it was found.
  items.df.addRow(QStringLiteral("Cliwip"),
                  {{"CLICODE", "ARO1"}, {"CLIENTCOY", "ARO1-3"}, {"POSTADDR1", "4 Quay Road"}});
  ui::testing::GTestScript script;
  script.setPrinters(kTwo);
  testing::PrintRecorder printer;

  TItemChangePrinterForm item(nullptr);
  item.iCoyCode = kCoy;
  item.sMatCode = "5012345678900";
  // Of the three choosers this alone takes a printer. The job chooser does not, so its label goes
  // to the default, Office laser.
  item.usePrinter();
  item.findChild<QPushButton*>("PrintButton")->click();
  TJobChangePrinterForm job(nullptr);
  job.iCoyCode = kCoy;
  job.sJobNo = "JOB-0042";
  key(job, Qt::Key_F7);
  TMailChangePrinterForm mail(nullptr);
  mail.iCoyCode = kCoy;
  mail.sCliCode = "ARO1";
  mail.findChild<QRadioButton*>("MailSize1")->click();
  mail.findChild<QPushButton*>("PrintButton")->click();
  EXPECT_TRUE(mail.findChild<QRadioButton*>("MailSize1")->isChecked());  // nothing written back

  ASSERT_EQ(printer.jobs.size(), 3u);
  EXPECT_EQ(printer.jobs[0].printer, "Label QL");
  EXPECT_EQ(printer.jobs[0].texts.value(0), "5012345678900");
  EXPECT_EQ(printer.jobs[1].printer, "Office laser");
  EXPECT_EQ(printer.jobs[1].texts.value(0), "JOB-0042");
  EXPECT_EQ(printer.jobs[2].title, "Mailing Labels");
  EXPECT_EQ(printer.jobs[2].texts.value(1), "       4 Quay Road");
  for (const testing::PrintJob& j : printer.jobs) EXPECT_EQ(j.copies, 1);

  job.sJobNo = "JOB-9999";
  key(job, Qt::Key_F7);
  mail.sCliCode.clear();
  mail.findChild<QPushButton*>("PrintButton")->click();
  EXPECT_EQ(printer.jobs.size(), 3u);
}

}  // namespace
}  // namespace labels
