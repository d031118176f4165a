/*
 * Exercises the window that adds or edits one line of a job invoice, on its general, labour and
 * plant pages. A test fills a page, checks the charge and tax as they are recalculated, clicks
 * Save, then reads back InvDetail and the totals held in both CBInvoice and Debtors. Prices
 * include 15 percent GST unless GSTEXCL is set, so the tax is normally amount x 15 / 115. Messages
 * are scripted before the input that provokes them, and several windows may run in one test
 * against the same data, so later totals build on earlier saves.
 */
#include "invoicing/CBJCInvDetails.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QTabWidget>

#include "data/connection.h"
#include "data/table.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace invoicing {
namespace {

using testsupport::findRow;
using testsupport::rowCount;
using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

// Falls between the two EmpRates start dates, so JOE is charged from the May row unless a test
// passes another day.
const QDate kJobDay{2026, 9, 20};

// Job invoice 4410 of KAURI on job KAURI-7; six minutes a charge unit, so ten units an hour.
class JobLineWindow : public ::testing::Test {
 protected:
  JobLineWindow() {
    df.addRow("CBCntrl", {{"COYCODE", 2},
                          {"BUSCODE", "KP"},
                          {"BUSNAME", "Kowhai Plumbing"},
                          {"GSTENABLED", 1},
                          {"GSTPERCENT", 15.0},
                          {"NOMINUTES", 6}});
    // No amounts are given here or in Debtors, so the totals a test reads come from its own saves
    // or updateRows calls.
    df.addRow("CBInvoice", {{"INVOICENO", "4410"},
                            {"CLICODE", "KAURI"},
                            {"COYCODE", "2"},
                            {"CLIENTCOY", "KAURI-2"},
                            {"INVCLICOY", "4410-KAURI-2"},
                            {"CLIJOBNO", "KAURI-7"},
                            {"CLIJOBCOY", "KAURI-7-2"},
                            {"STATUS", "U"},
                            {"LINKCODE", "0-0"}});
    df.addRow("Debtors", {{"INVOICENO", 4410},
                          {"CLICODE", "KAURI"},
                          {"CLIENTCOY", "KAURI-2"},
                          {"INVCLILNK", "4410-KAURI-2"},
                          {"COYCODE", "2"}});
    for (const char* table : {"Timcode", "EmpRates", "QNVPLANT"}) df.createTable(table);
    employee("JOE", "Joe Bloggs", 1);
    employee("OLD", "Old Timer", 0);
    // From 1 May: normal 9.00 (cost 5.00), overtime charged but without a cost rate.
    df.addRow("EmpRates", {{"EMPCOY", "JOE-2"},
                           {"STARTDATE", QDate(2026, 5, 1)},
                           {"CHRATE", 9.0},
                           {"COSTRATE", 5.0},
                           {"OTCHARGE", 13.5},
                           {"DTCHARGE", 18.0},
                           {"DTCOST", 10.0}});
    // This row replaces the May one from its start date: a normal hour goes from 9.00 x 10 = 90.00
    // to 10.00 x 10 = 100.00.
    df.addRow("EmpRates", {{"EMPCOY", "JOE-2"},
                           {"STARTDATE", QDate(2026, 11, 1)},
                           {"CHRATE", 10.0},
                           {"COSTRATE", 6.0},
                           {"OTCHARGE", 15.0},
                           {"OTCOST", 9.0}});
    // Status A can be charged; X makes the window refuse the item as inactive.
    plant("DIG", "Digger 3t", "A");
    plant("TRUCK", "Old truck", "X");
    // 34.50 is 30.00 plus 15 percent, which gives round figures both with and without tax. The
    // stock count of 10 shows whether a sale is taken off.
    df.addRow("Materials", {{"COYCODE", 2},
                            {"MATCODE", "WX45"},
                            {"MATCODECOY", "WX45-2"},
                            {"MATDESC", "Mixer tap"},
                            {"MATPRICE", 34.50},
                            {"MATACTIVE", 1},
                            {"NOITEMS", 10.0}});
  }
  // EMPCOY joins the code and the company, as in JOE-2, and must match the EMPCOY of the EmpRates
  // rows. An employee without such a row has no rate to charge.
  void employee(const char* code, const char* name, int active) {
    const QString c = QString::fromLatin1(code);
    df.addRow("Timcode", {{"COYCODE", 2},
                          {"EMPCODE", c},
                          {"EMPCOY", c + "-2"},
                          {"EMPFULLNA", QString::fromLatin1(name)},
                          {"ACTIVE", active}});
  }
  void plant(const char* code, const char* desc, const char* status) {
    df.addRow("QNVPLANT", {{"COYCODE", 2},
                           {"PLTCODE", QString::fromLatin1(code)},
                           {"PLTDESC", QString::fromLatin1(desc)},
                           {"STATUS", QString::fromLatin1(status)},
                           {"TYPE", "Day"},
                           {"CHARGERATE", 40.0}});
  }
  // Shows the window adding a line (recno 0) or editing the line at `recno` of kind `detType`.
  template <class F>
  int run(F act, uint32_t recno = 0, const char* detType = "", QDate day = kJobDay,
          bool billed = false) {
    // Registered before showModal, since `act` runs while that call is blocking. `act` must close
    // the window itself, by a Save that succeeds or by Cancel.
    script.expectWindow<TCBJCInvoiceDetailsForm>(act);
    TCBJCInvoiceDetailsForm form(nullptr);
    form.iCoyCode = 2;
    // Record numbers count from 1, which leaves 0 free to mean a new line.
    form.sActType = recno == 0 ? QStringLiteral("ADD") : QStringLiteral("ED");
    form.sDetType = QString::fromLatin1(detType);
    form.sCliCode = QStringLiteral("KAURI");
    form.sJobNo = QStringLiteral("KAURI-7");
    form.bBilled = billed;
    // The day is handed to the window rather than taken from the clock, so the rate row chosen
    // does not depend on when the tests run.
    form.today = day;
    form.setInvoiceLine(QStringLiteral("4410"), recno);
    return ui::showModal(form);
  }
  // Gives amount and tax from CBInvoice, then from Debtors, as in "216|28.17 / 216|28.17". Both
  // halves should agree after every successful save.
  static QString totals() {
    return rows("CBInvoice", {"INVAMOUNT", "INVGST"}).join(u' ') + " / " +
           rows("Debtors", {"AMOUNT", "GSTAMOUNT"}).join(u' ');
  }
  // Joins the two fields as shown on screen, with two decimals, for example "270.00|35.22".
  static QString charged(Driver& d, const char* charge, const char* tax) {
    return d.text(QString::fromLatin1(charge)) + "|" + d.text(QString::fromLatin1(tax));
  }
  static QString labour(Driver& d) { return charged(d, "EmpChargeEdit", "EmpTaxEdit"); }
  static QString plantCharge(Driver& d) { return charged(d, "PlantChargeEdit", "PlantTaxEdit"); }
  // Call it just before the step that should be refused. The text must match exactly, including
  // the double spaces some messages contain.
  void expectRefusal(const char* text) {
    script.expectMessage({.text = QString::fromLatin1(text), .beep = true});
  }

  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(JobLineWindow, LabourIsChargedFromTheEmployeesRatesAndStoredWithTheJob) {
  EXPECT_EQ(run([this](TCBJCInvoiceDetailsForm& w, Driver& d) {
              EXPECT_EQ(w.windowTitle(), "Invoice details maintenance for : KP Kowhai Plumbing");
              EXPECT_EQ(d.find<QGroupBox>("DetailsGroup")->title(), " Adding ");
              auto* pages = d.find<QTabWidget>("PageControl1");
              EXPECT_EQ(pages->currentIndex(), 0);
              EXPECT_TRUE(pages->isTabEnabled(1) && pages->isTabEnabled(2));
              d.choosePage("PageControl1", TCBJCInvoiceDetailsForm::kLabourPage);
              EXPECT_EQ(labour(d), "0.00|0.00");
              // A partly typed code shows no name and brings no message; a code that is not found
              // is only reported once hours are entered.
              d.setText("EmpCodeEdit", "J");
              EXPECT_EQ(d.text("EmpNameLabel"), "");
              d.setText("EmpCodeEdit", "JOE");
              EXPECT_EQ(d.text("EmpNameLabel"), "Joe Bloggs");
              d.setText("HoursEdit", "3");
              // 3 hours x 10 units x 9.00 = 270.00, of which 270 x 15 / 115 = 35.22 is tax.
              EXPECT_EQ(labour(d), "270.00|35.22");
              d.setText("EmpDiscEdit", "20");
              // 20 percent off 270.00 leaves 216.00, and the tax follows the discounted amount:
              // 216 x 15 / 115 = 28.17.
              EXPECT_EQ(labour(d), "216.00|28.17");
              // A lone sign, a lone point or an empty field is input still being typed, so the
              // last charge stands and no message appears.
              for (const char* alone : {"-", ".", ""}) {
                d.setText("HoursEdit", alone);
                d.setText("EmpDiscEdit", alone);
                EXPECT_EQ(labour(d), "216.00|28.17") << alone;
              }
              d.setText("HoursEdit", "3");
              expectRefusal("Discount cannot exceed 100 percent!");
              d.setText("EmpDiscEdit", "120");
              // The refused discount is reset to 0.00, not to the earlier 20, so the full 270.00
              // is charged again.
              EXPECT_EQ(d.text("EmpDiscEdit"), "0.00");
              EXPECT_EQ(labour(d), "270.00|35.22");
              d.setText("EmpDiscEdit", "20");
              // Another kind of time waits for the hours; overtime has no cost rate here.
              d.setChecked("OverRadio", true);
              EXPECT_EQ(labour(d), "216.00|28.17");
              // A charge rate of 13.50 is not enough: without OTCOST the overtime is refused, and
              // the charge already shown stays.
              expectRefusal("Employee does not have an overtime rate entered!");
              d.setText("HoursEdit", "1");
              EXPECT_EQ(labour(d), "216.00|28.17");
              d.setChecked("DoubleRadio", true);
              d.setText("HoursEdit", "3");
              // Double time: 3 x 10 x 18.00 = 540.00, less 20 percent is 432.00, with 432 x 15 /
              // 115 = 56.35 tax.
              EXPECT_EQ(labour(d), "432.00|56.35");
              d.setChecked("NormalRadio", true);
              // The hours are entered again because switching back to normal time does not
              // recalculate by itself. Without this step the double-time charge would still be
              // showing at Save.
              d.setText("HoursEdit", "3.0");
              d.setText("EmpDescEdit", "Fit cylinder");
              d.click("SaveBtn");
            }),
            QDialog::Accepted);
  // UNITCHAR holds the hourly charge before discount, 9.00 x 10 = 90, while LINEAMT holds the 216
  // left after it. NETAMT stays 0 on a labour line.
  EXPECT_EQ(rows("InvDetail",
                 {"INVLINENUM", "DETTYPE", "LINEITEM", "STOCKNO", "LINEDESC", "LINEUNITS",
                  "LINEDISC", "UNITCHAR", "NETAMT", "LINEAMT", "LINEGST", "CLIJOBNO", "CLIJOBCOY"}),
            QStringList{"1|E|Hr|JOE|Fit cylinder|3|20|90|0|216|28.17|KAURI-7|KAURI-7-2"});
  EXPECT_EQ(totals(), "216|28.17 / 216|28.17");

  // Exclusive prices: the tax goes on top and the total takes both.
  testsupport::updateRows("CBCntrl", "COYCODE", 2, {{"GSTEXCL", 1}});
  run([](TCBJCInvoiceDetailsForm&, Driver& d) {
    d.choosePage("PageControl1", TCBJCInvoiceDetailsForm::kLabourPage);
    d.setText("EmpCodeEdit", "JOE");
    d.setText("HoursEdit", "3");
    d.setText("EmpDiscEdit", "20");
    // The tax is now 15 percent of 216.00, which is 32.40, instead of a share of it.
    EXPECT_EQ(labour(d), "216.00|32.40");
    d.click("SaveBtn");
  });
  // The first line's 216 and 28.17 are still there: 216 + 216 + 32.40 = 464.40, and 28.17 + 32.40
  // = 60.57.
  EXPECT_EQ(totals(), "464.4|60.57 / 464.4|60.57");
}

TEST_F(JobLineWindow, LabourRefusesWhatCannotBeCharged) {
  run([this](TCBJCInvoiceDetailsForm&, Driver& d) {
    d.choosePage("PageControl1", TCBJCInvoiceDetailsForm::kLabourPage);
    d.setText("EmpCodeEdit", "JOE");
    d.setText("HoursEdit", "2");
    EXPECT_EQ(labour(d), "180.00|23.48");
    // The charge belongs to the employee shown: a refused one takes it away.
    expectRefusal("Employee  Old Timer is inactive.");
    d.setText("EmpCodeEdit", "OLD");
    EXPECT_EQ(d.text("EmpNameLabel"), "Old Timer");
    EXPECT_EQ(labour(d), "0.00|0.00");
    // An unknown code raises nothing on its own; the refusal comes with the next change of hours.
    d.setText("EmpCodeEdit", "NOBODY");
    expectRefusal("Could not find the selected employee!");
    d.setText("HoursEdit", "3");
    EXPECT_EQ(labour(d), "0.00|0.00");
    // A refused Save leaves the window open, which is why Cancel has to follow.
    expectRefusal("There must be a charge amount. Please enter employee hours.");
    d.click("SaveBtn");
    d.click("CancelBtn");
  });
  // Rates start 1 May; from 1 November the later row's.
  run(
      [this](TCBJCInvoiceDetailsForm&, Driver& d) {
        d.choosePage("PageControl1", TCBJCInvoiceDetailsForm::kLabourPage);
        d.setText("EmpCodeEdit", "JOE");
        expectRefusal("Employee has not started work!");
        d.setText("HoursEdit", "1");
        EXPECT_EQ(labour(d), "0.00|0.00");
        // 30 April is one day before the first rate row, so the employee is known but has no rate
        // yet.
        d.click("CancelBtn");
      },
      0, "", QDate(2026, 4, 30));
  run(
      [](TCBJCInvoiceDetailsForm&, Driver& d) {
        d.choosePage("PageControl1", TCBJCInvoiceDetailsForm::kLabourPage);
        // Hours first and code second must charge as well: 3 x 10 x 10.00 = 300.00, with 39.13
        // tax.
        d.setText("HoursEdit", "3");
        d.setText("EmpCodeEdit", "JOE");
        EXPECT_EQ(labour(d), "300.00|39.13");
        d.click("CancelBtn");
      },
      0, "", QDate(2026, 11, 1));
  EXPECT_EQ(rowCount("InvDetail"), 0);

  // A company without employees has no labour page.
  testsupport::updateRows("Timcode", "COYCODE", 2, {{"COYCODE", 9}});
  run([](TCBJCInvoiceDetailsForm&, Driver& d) {
    EXPECT_FALSE(d.find<QTabWidget>("PageControl1")->isTabEnabled(1));
    d.click("CancelBtn");
  });
}

// Another employee or plant item whose charge cannot be worked out leaves no charge behind: the
// line would otherwise be stored under the new code at the old one's amount and rate.
TEST_F(JobLineWindow, AnotherCodeThatCannotBeChargedTakesTheOldChargeAway) {
  employee("NEW", "New Starter", 1);
  // NEW is active, but the only rate starts after kJobDay, so the name can be shown while no
  // charge can be worked out.
  df.addRow("EmpRates", {{"EMPCOY", "NEW-2"},
                         {"STARTDATE", QDate(2026, 12, 1)},
                         {"CHRATE", 20.0},
                         {"COSTRATE", 12.0}});
  // LOAN is active too; its zero rate is what leaves nothing to charge.
  df.addRow("QNVPLANT", {{"COYCODE", 2},
                         {"PLTCODE", "LOAN"},
                         {"PLTDESC", "Loan mixer"},
                         {"STATUS", "A"},
                         {"TYPE", "Day"},
                         {"CHARGERATE", 0.0}});
  run([this](TCBJCInvoiceDetailsForm&, Driver& d) {
    d.choosePage("PageControl1", TCBJCInvoiceDetailsForm::kLabourPage);
    d.setText("EmpCodeEdit", "JOE");
    d.setText("HoursEdit", "2");
    EXPECT_EQ(labour(d), "180.00|23.48");
    // Hours are already 2, so changing the code recalculates at once and the refusal comes without
    // touching the hours.
    expectRefusal("Employee has not started work!");
    d.setText("EmpCodeEdit", "NEW");
    EXPECT_EQ(d.text("EmpNameLabel"), "New Starter");
    EXPECT_EQ(labour(d), "0.00|0.00");
    expectRefusal("There must be a charge amount. Please enter employee hours.");
    d.click("SaveBtn");

    d.choosePage("PageControl1", TCBJCInvoiceDetailsForm::kPlantPage);
    d.setText("PlantCodeEdit", "DIG");
    d.setText("PlantUnitsEdit", "2");
    EXPECT_EQ(plantCharge(d), "80.00|10.43");
    // No message is scripted for this code: a zero rate just gives a zero charge, and the refusal
    // waits until Save.
    d.setText("PlantCodeEdit", "LOAN");
    EXPECT_EQ(d.text("PlantNameLabel"), "Loan mixer");
    EXPECT_EQ(plantCharge(d), "0.00|0.00");
    expectRefusal("There must be a charge amount. Please enter plant charge units");
    d.click("SaveBtn");
    d.click("CancelBtn");
  });
  EXPECT_EQ(rowCount("InvDetail"), 0);
}

TEST_F(JobLineWindow, AnEditedLabourLineKeepsItsRateUnlessItIsChargedAgain) {
  // The stored rate is overtime, 13.50 x 10 = 135 an hour, and differs from the normal 90, so a
  // rate changed by mistake would show.
  df.addRow("InvDetail", {{"INVCLICOY", "4410-KAURI-2"},
                          {"INVLINENUM", 1},
                          {"COYCODE", 2},
                          {"DETTYPE", "E"},
                          {"STOCKNO", "JOE"},
                          {"LINEDESC", "Overtime"},
                          {"LINEITEM", "Hr"},
                          {"LINEUNITS", 2.0},
                          {"UNITCHAR", 135.0},
                          {"LINEAMT", 270.0},
                          {"LINEGST", 35.22}});
  testsupport::updateRows("CBInvoice", "INVOICENO", "4410",
                          {{"INVAMOUNT", 270.0}, {"INVGST", 35.22}});
  run(
      [](TCBJCInvoiceDetailsForm& w, Driver& d) {
        EXPECT_EQ(d.find<QGroupBox>("DetailsGroup")->title(), " Editing ");
        auto* pages = d.find<QTabWidget>("PageControl1");
        EXPECT_EQ(pages->currentIndex(), 1);
        // Editing keeps a line to its own kind: the other two pages are disabled.
        EXPECT_FALSE(pages->isTabEnabled(0) || pages->isTabEnabled(2));
        EXPECT_EQ(w.focusWidget(), d.find<QWidget>("NormalRadio"));
        EXPECT_EQ(d.text("EmpNameLabel") + "|" + d.text("HoursEdit") + "|" + labour(d),
                  "Joe Bloggs|2.00|270.00|35.22");
        // Changing only the description must not recalculate, or 135 would turn into the normal
        // rate.
        d.setText("EmpDescEdit", "Overtime, Saturday");
        d.click("SaveBtn");
      },
      1, "EMP");
  EXPECT_EQ(rows("InvDetail", {"LINEDESC", "UNITCHAR", "LINEAMT", "LINEGST"}),
            QStringList{"Overtime, Saturday|135|270|35.22"});
  // Debtors had no amounts before this save. Although the line's amount did not change, the save
  // brings Debtors level with the invoice.
  EXPECT_EQ(totals(), "270|35.22 / 270|35.22");

  run(
      [](TCBJCInvoiceDetailsForm&, Driver& d) {
        d.setText("HoursEdit", "4");
        // New hours do recalculate, and at the normal rate the window opens with: 4 x 90 = 360.00,
        // with 46.96 tax. The stored 135 is given up.
        EXPECT_EQ(labour(d), "360.00|46.96");
        d.click("SaveBtn");
      },
      1, "EMP");
  EXPECT_EQ(rows("InvDetail", {"LINEUNITS", "UNITCHAR", "LINEAMT", "LINEGST"}),
            QStringList{"4|90|360|46.96"});
  // The old line is taken out of the totals before the new one counts: 270 - 270 + 360 = 360.
  EXPECT_EQ(totals(), "360|46.96 / 360|46.96");

  // With payments only the description may change.
  run(
      [](TCBJCInvoiceDetailsForm&, Driver& d) {
        for (const char* name : {"EmpCodeEdit", "HoursEdit", "RateGroup", "EmpDiscEdit"})
          EXPECT_FALSE(d.isEnabled(name)) << name;
        d.setText("EmpDescEdit", "Saturday");
        d.click("SaveBtn");
      },
      1, "EMP", kJobDay, true);
  // The last argument of run() marks the invoice as billed, and the amount stays at 360 after the
  // Save.
  EXPECT_EQ(rows("InvDetail", {"LINEDESC", "LINEAMT"}), QStringList{"Saturday|360"});
  EXPECT_EQ(totals(), "360|46.96 / 360|46.96");
}

TEST_F(JobLineWindow, PlantIsChargedAtItsRateAndAnEditMovesTheTotals) {
  // The line added below gets the next record number, so before + 1 opens it for editing later.
  const uint32_t before = rowCount("InvDetail");
  run([this](TCBJCInvoiceDetailsForm&, Driver& d) {
    d.choosePage("PageControl1", TCBJCInvoiceDetailsForm::kPlantPage);
    expectRefusal("Plant item:  Old truck is inactive.");
    d.setText("PlantCodeEdit", "TRUCK");
    // Like an unknown employee, an unknown plant code is only refused once units are entered.
    d.setText("PlantCodeEdit", "NOPE");
    expectRefusal("Could not find the selected plant item!");
    d.setText("PlantUnitsEdit", "1");
    expectRefusal("There must be a charge amount. Please enter plant charge units");
    d.click("SaveBtn");
    d.setText("PlantCodeEdit", "DIG");
    // The 1 unit typed under the unknown code is still there, so choosing DIG charges 1 x 40.00 at
    // once, with 5.22 tax.
    EXPECT_EQ(d.text("PlantNameLabel") + "|" + plantCharge(d), "Digger 3t|40.00|5.22");
    // Typed key by key, "12" discounts before "120" is refused: the refusal charges 0 again.
    d.setText("PlantDiscEdit", "12");
    // 12 percent off 40.00 leaves 35.20, with 35.20 x 15 / 115 = 4.59 tax.
    EXPECT_EQ(plantCharge(d), "35.20|4.59");
    expectRefusal("Discount cannot exceed 100 percent!");
    d.setText("PlantDiscEdit", "120");
    EXPECT_EQ(d.text("PlantDiscEdit") + "|" + plantCharge(d), "0.00|40.00|5.22");
    d.setText("PlantDiscEdit", "10");
    d.setText("PlantDiscEdit", "0");
    EXPECT_EQ(plantCharge(d), "40.00|5.22");
    for (const char* alone : {"-", "."}) {
      d.setText("PlantUnitsEdit", alone);
      d.setText("PlantDiscEdit", alone);
      EXPECT_EQ(plantCharge(d), "40.00|5.22") << alone;
    }
    // Only the units are made good here. The discount still holds the point from the loop, which
    // sets up the refusal at Save.
    d.setText("PlantUnitsEdit", "1");
    d.setText("PlantDescEdit", "Trench");
    // Left half typed, the discount is named at Save rather than taken as 0.
    expectRefusal("Discount (%): \".\" is not a number.");
    d.click("SaveBtn");
    d.setText("PlantDiscEdit", "0");
    d.click("SaveBtn");
  });
  EXPECT_EQ(rows("InvDetail", {"DETTYPE", "STOCKNO", "LINEDESC", "LINEITEM", "LINEUNITS",
                               "UNITCHAR", "NETAMT", "LINEAMT", "LINEGST", "CLIJOBCOY"}),
            QStringList{"P|DIG|Trench|Day|1|40|0|40|5.22|KAURI-7-2"});
  EXPECT_EQ(totals(), "40|5.22 / 40|5.22");

  run(
      [](TCBJCInvoiceDetailsForm& w, Driver& d) {
        EXPECT_EQ(w.focusWidget(), d.find<QWidget>("PlantDescEdit"));
        EXPECT_EQ(d.text("PlantNameLabel") + "|" + plantCharge(d), "Digger 3t|40.00|5.22");
        d.setText("PlantUnitsEdit", "2.5");
        // 2.5 x 40.00 = 100.00, so part units are charged in proportion; the tax is 13.04.
        EXPECT_EQ(plantCharge(d), "100.00|13.04");
        d.click("SaveBtn");
      },
      before + 1, "PLT");
  EXPECT_EQ(rows("InvDetail", {"LINEUNITS", "LINEAMT", "LINEGST"}), QStringList{"2.5|100|13.04"});
  // The totals move by the difference, from 40 to 100, and not to 140.
  EXPECT_EQ(totals(), "100|13.04 / 100|13.04");
}

TEST_F(JobLineWindow, TheGeneralPageTakesStockPricesAsTheyStandAndStoresTheJob) {
  // Stock prices exclude tax, yet the job-card window adds none.
  testsupport::updateRows("CBCntrl", "COYCODE", 2, {{"USETABLE1", 1}});
  run([](TCBJCInvoiceDetailsForm&, Driver& d) {
    // Lower case still finds WX45, but the line stores the code as it was typed.
    d.setText("StockCodeEdit", "wx45");
    EXPECT_EQ(d.text("DescEdit") + "|" + d.text("UnitPriceEdit"), "Mixer tap|34.50");
    d.setText("QtyEdit", "2");
    // 2 x 34.50 = 69.00 with 69 x 15 / 115 = 9.00 tax inside it; 10 percent off then gives 62.10
    // and 8.10.
    EXPECT_EQ(d.text("ChargeEdit") + "|" + d.text("GSTEdit"), "69.00|9.00");
    d.setText("DiscountEdit", "10");
    EXPECT_EQ(d.text("ChargeEdit") + "|" + d.text("GSTEdit"), "62.10|8.10");
    d.click("SaveBtn");
  });
  // A general line has an empty DETTYPE and fills NETAMT, unlike the labour and plant lines, where
  // it is 0.
  EXPECT_EQ(rows("InvDetail", {"DETTYPE", "STOCKNO", "LINEUNITS", "UNITCHAR", "NETAMT", "LINEAMT",
                               "LINEGST", "CLIJOBNO", "CLIJOBCOY"}),
            QStringList{"|wx45|2|34.5|62.1|62.1|8.1|KAURI-7|KAURI-7-2"});
  // The save takes the 2 sold off the stock count, 10 - 2 = 8.
  EXPECT_EQ(findRow("Materials", "MATCODE", "WX45")->at("NOITEMS").toDouble(), 8.0);
  EXPECT_EQ(totals(), "62.1|8.1 / 62.1|8.1");

  run([this](TCBJCInvoiceDetailsForm&, Driver& d) {
    d.setText("DescEdit", "Call-out");
    // With no stock code there is no price to multiply. This message comes without a beep, so it
    // is scripted directly and not through expectRefusal.
    script.expectMessage({.text = "You must enter a unit price.", .beep = false});
    d.setText("QtyEdit", "2");
    EXPECT_EQ(d.text("ChargeEdit"), "0.00");
    expectRefusal("Please enter a charge amount.");
    d.click("SaveBtn");
    d.click("CancelBtn");
  });

  // Exclusive prices: the stock line's unit price is offered and stored less its tax content,
  // and its charge is without GST, as a labour line's is.
  testsupport::updateRows("CBCntrl", "COYCODE", 2, {{"GSTEXCL", 1}});
  run([](TCBJCInvoiceDetailsForm&, Driver& d) {
    d.setText("StockCodeEdit", "WX45");
    d.setText("QtyEdit", "1");
    // 34.50 / 1.15 = 30.00, and the 4.50 taken out is shown as the tax.
    EXPECT_EQ(d.text("UnitPriceEdit"), "30.00");
    EXPECT_EQ(d.text("ChargeEdit") + "|" + d.text("GSTEdit"), "30.00|4.50");
    EXPECT_EQ(d.text("ChargeBasisLabel"), "excl. GST");
    d.click("SaveBtn");
  });
  EXPECT_EQ(rows("InvDetail", {"UNITCHAR", "LINEAMT", "LINEGST"}).last(), "30|30|4.5");
  // The refused call-out left no line behind, so only the two stock lines count.
  EXPECT_EQ(rowCount("InvDetail"), 2);
}

TEST_F(JobLineWindow, AStoreThatFailsSaysSoAndWritesNothing) {
  // A second connection holds the Debtors row in edit, so the window's save cannot update it. The
  // row must be held before the window opens and until Save has been tried.
  data::Connection other;
  other.connect();
  data::Table debtors(other, QStringLiteral("Debtors"), QStringLiteral("INVOICENO"));
  debtors.open();
  ASSERT_TRUE(debtors.seek(4410));
  debtors.edit();
  run([this](TCBJCInvoiceDetailsForm&, Driver& d) {
    d.choosePage("PageControl1", TCBJCInvoiceDetailsForm::kPlantPage);
    d.setText("PlantCodeEdit", "DIG");
    d.setText("PlantUnitsEdit", "1");
    expectRefusal("Save not successful, try again.");
    d.click("SaveBtn");
    d.click("CancelBtn");
  });
  // Gives the row up again before the results are read.
  debtors.cancel();
  EXPECT_EQ(rowCount("InvDetail"), 0);
  // The invoice totals and the detail line are both untouched: a failure at Debtors must undo the
  // whole save, not leave part of it written.
  EXPECT_EQ(rows("CBInvoice", {"INVAMOUNT", "INVGST"}), QStringList{"0|0"});
}

}  // namespace
}  // namespace invoicing
