/*
 * Drives the stock order window from adding and saving an order to completing, deleting, labelling
 * and mailing it, and reads the tables back after each run. The fixture opens the window for
 * company 2 on a fixed day, optionally on one order or limited to one supplier, and plays a script
 * of clicks, expected messages and expected child windows. Much of the checking concerns the two
 * counts of a stock item, in stock and on order, which must follow each line that is deleted or
 * received. Other tests show that a failure, such as a record held by another connection, leaves
 * the order whole.
 */
#include "orders/StkOrder.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <filesystem>

#include "banking/CBChqEnt.h"
#include "cashbook/Emailer.h"
#include "common/folders.h"
#include "data/connection.h"
#include "data/table.h"
#include "labels/Choosers.h"
#include "labels/LabelPrinting.h"
#include "orders/OrdList.h"
#include "orders/order_fixture.h"
#include "stock/QNVMat.h"
#include "suppliers/CBSupCha.h"
#include "support/report_readback.h"
#include "support/rows.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/grid_source.h"
#include "ui/ui_script.h"

namespace orders {
namespace {

using testsupport::rowCount;
using testsupport::rows;
using testsupport::updateRows;
using ui::Driver;
using ui::testing::GTestScript;

// Given to the window as its current day, so that the date proposed for a new order is known.
const QDate kToday{2027, 3, 3};

class StockOrderWindow : public ::testing::Test, protected testing::OrderData {
 protected:
  // An empty `open` asks for no particular order, and an empty `supplier` lists the orders of all
  // suppliers. `act` runs while `showModal` is waiting, so the window must be in the script
  // beforehand, and `act` has to close it.
  template <class F>
  void run(F act, const char* open = "", const char* supplier = "") {
    script.expectWindow<TStockOrderForm>(act);
    TStockOrderForm form(nullptr);
    form.iCoyCode = 2;
    form.sStkOrder = QString::fromLatin1(open);
    form.sSuppCode = QString::fromLatin1(supplier);
    form.today = kToday;
    ui::showModal(form);
    script.verify();
  }
  // Order 120 of BOLTCO worth 95.50: WX45 12 ordered, 5 provided, 30.00; HINGE 3, 0, 65.50.
  void order120(QVariantMap more = {}) {
    // The header value must match the lines, 30 + 65.5 = 95.5, because deleting a line subtracts
    // from this stored value.
    addOrder("120", "BOLTCO", 95.5, more);
    addLine("120", "WX45", 12, 5, 30);
    addLine("120", "HINGE", 3, 0, 65.5);
  }
  static QString label(Driver& d, const char* name) { return d.find<QLabel>(name)->text(); }
  static bool checked(Driver& d, const char* name) { return d.find<QCheckBox>(name)->isChecked(); }

  // Shared by `run` and the test bodies: a body adds the child windows and messages it expects
  // while the main window is already open.
  GTestScript script;
};

TEST_F(StockOrderWindow, AddTakesTheNumberAtOnceAndSaveStoresTheHeaderAndItsKeys) {
  run([this](TStockOrderForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Maintaining stock orders for :  Kowhai Hardware");
    EXPECT_EQ(w.geometrySection(), "StockOrderForm");
    // With no order in the list there are no lines to show, so the grid is hidden until an order
    // has been saved.
    EXPECT_TRUE(d.find<QWidget>("LinesGrid")->isHidden());
    d.click("AddBitBtn");
    EXPECT_EQ(d.text("NumberEdit"), "119");
    // The counter goes from 118 to 119 as soon as "Add" is clicked, before anything is saved.
    EXPECT_EQ(lastOrder(), 119);
    // Cancelling does not hand 119 back, which is why the next add gets 120. Numbers may have gaps
    // but are not given out twice.
    d.click("CancelBitBtn");
    d.click("AddBitBtn");
    EXPECT_EQ(d.text("NumberEdit"), "120");
    EXPECT_EQ(d.find<ui::DatePicker>("OrderDatePicker")->date(), kToday);
    EXPECT_EQ(d.text("ValueEdit"), "0.00");
    EXPECT_FALSE(d.isEnabled("DelDetBtn"));
    d.setText("DescEdit", "Deck bolts");
    d.setText("SuppCodeEdit", "BOLTCO");
    EXPECT_EQ(label(d, "SuppNameLabel"), "Bolt Company");
    // Set from the chosen supplier's registration, so it has to follow the supplier code and not
    // wait for the save.
    EXPECT_TRUE(w.bGSTEnabled);
    d.setChecked("ClientOrderBox", true);
    d.setText("ClientCodeEdit", "RIMU");
    EXPECT_EQ(label(d, "ClientNameLabel"), "Rimu Builders");
    d.setChecked("PlacedBox", true);
    d.click("SaveBitBtn");
    EXPECT_EQ(d.text("NumberEdit"), "120");
    EXPECT_FALSE(d.find<QWidget>("LinesGrid")->isHidden());
    EXPECT_TRUE(d.isEnabled("AddBitBtn"));
    // The joined keys are built during the save: number and company in ORDCOYNO, number and
    // supplier in ORDSUPNO, client and company in CLIENTCOY.
    EXPECT_EQ(rows("StkOrder", {"ORDERNO", "ORDCOYNO", "ORDSUPNO", "COYCODE", "CLIENTCOY",
                                "CLICODE", "DESC", "ORDDATE", "SENT", "STATUS"}),
              QStringList{"120|120-2|120-BOLTCO|2|RIMU-2|RIMU|Deck bolts|2027-03-03|1|0"});

    // Without "Client order" the client fields are stored empty.
    d.click("AddBitBtn");
    d.setText("SuppCodeEdit", "COBALT");
    d.setChecked("ClientOrderBox", true);
    d.setText("ClientCodeEdit", "RIMU");
    // The code RIMU is still in the hidden box, so the save has to go by the tick and not by the
    // text.
    d.setChecked("ClientOrderBox", false);
    EXPECT_TRUE(d.find<QWidget>("ClientCodeEdit")->isHidden());
    d.click("SaveBitBtn");
    EXPECT_EQ(rows("StkOrder", {"ORDERNO", "CLIENTCOY", "CLICODE", "SENT"}),
              (QStringList{"120|RIMU-2|RIMU|1", "121|||0"}));

    // Exit while adding drops the add; its number stays used.
    d.click("AddBitBtn");
    d.setText("SuppCodeEdit", "BOLTCO");
    d.click("ExitBitBtn");
  });
  EXPECT_EQ(rowCount("StkOrder"), 2);
  // 119 was cancelled, 120 and 121 were saved and 122 was dropped by the exit, so two orders
  // account for four numbers.
  EXPECT_EQ(lastOrder(), 122);
}

TEST_F(StockOrderWindow, RefusedSavesAndEditsWriteNothing) {
  // A closed order is the one on display when the window opens, so the first "Edit" meets it.
  addOrder("130", "BOLTCO", 0, {{"STATUS", 1}});
  run([this](TStockOrderForm&, Driver& d) {
    // A closed order is not edited.
    script.expectMessage({.text = "Cannot edit order, it has been closed.", .beep = true});
    d.click("EditBitBtn");
    EXPECT_FALSE(d.isEnabled("FullfilledBtn"));

    d.click("AddBitBtn");
    // One click brings two messages: the reason first, then the general failure. The window stays
    // in adding mode, so the supplier can still be filled in.
    script.expectMessage({.text = "Please select a supplier.", .beep = true});
    script.expectMessage({.text = "Save did not succeed. Try again.", .beep = false});
    d.click("SaveBitBtn");
    // The start of an existing code is not a match. Save is disabled until the code is complete.
    d.setText("SuppCodeEdit", "BOLT");
    EXPECT_EQ(label(d, "SuppNameLabel"), "Cannot find this supplier code.");
    EXPECT_FALSE(d.isEnabled("SaveBitBtn"));
    d.setText("SuppCodeEdit", "BOLTCO");
    EXPECT_TRUE(d.isEnabled("SaveBitBtn"));
    // An unknown client is said and does not stop the save.
    d.setChecked("ClientOrderBox", true);
    d.setText("ClientCodeEdit", "KAURI");
    EXPECT_EQ(label(d, "ClientNameLabel"), "Client code could not be found.");
    d.click("SaveBitBtn");
    EXPECT_TRUE(d.isEnabled("AddBitBtn"));
    d.click("ExitBitBtn");
  });
  // The refused save left no row: order 119 appears once, and with the client code KAURI as typed
  // although no such client was found.
  EXPECT_EQ(rows("StkOrder", {"ORDERNO", "SUPPCODE", "CLICODE", "STATUS"}),
            (QStringList{"130|BOLTCO||1", "119|BOLTCO|KAURI|0"}));
}

TEST_F(StockOrderWindow, AnEmptyListHasNothingToEditOrDelete) {
  run([this](TStockOrderForm&, Driver& d) {
    // The "Edit" button can still be clicked on an empty list and answers with a message, while
    // the line delete and completion buttons are disabled.
    script.expectMessage({.text = "Nothing to edit.", .beep = false});
    d.click("EditBitBtn");
    EXPECT_EQ(d.text("NumberEdit"), "");
    EXPECT_FALSE(d.isEnabled("DelDetBtn"));
    EXPECT_FALSE(d.isEnabled("FullfilledBtn"));
    d.click("ExitBitBtn");
  });
}

TEST_F(StockOrderWindow, WithoutTheStockConfigurationAddIsRefused) {
  // Moving the row to company 5 leaves company 2 without one, and with it without a counter to
  // take a number from.
  updateRows("StkCntrl", "COYCODE", 2, {{"COYCODE", 5}});
  run([this](TStockOrderForm&, Driver& d) {
    script.expectMessage({.text = "The stock configuration has not been saved.  Save it (Stock "
                                  "management, 'Stock control') before adding an order.",
                          .beep = true});
    d.click("AddBitBtn");
    EXPECT_TRUE(d.isEnabled("AddBitBtn"));
    d.click("ExitBitBtn");
  });
  // The counter of the other company must not be used in its place, so it still stands at 118.
  EXPECT_EQ(rows("StkCntrl", {"COYCODE", "LASTSTKORD"}), QStringList{"5|118"});
  EXPECT_EQ(rowCount("StkOrder"), 0);
}

TEST_F(StockOrderWindow, ListsTheCompanysSupplierOrdersAndOpensOnTheOneAsked) {
  addOrder("118", "COBALT", 1);
  addOrder("119", "", 2, {{"CLICODE", "RIMU"}});  // a client order
  order120();
  // The same number in another company: if the window looked up 120 by number alone it could show
  // the value 3.00 or extra lines.
  addOrder("120", "BOLTCO", 3, {}, 3);  // company 3's
  // An invoice row counts for an order when both the company and the number agree. This one has
  // number 118 but company 3, and the next fits order 120 of company 2.
  df.addRow("Creditors", {{"COYCODE", "3"}, {"INVSUPLNK", "118"}});
  df.addRow("Creditors", {{"COYCODE", "2"}, {"INVSUPLNK", "120"}});
  run(
      [this](TStockOrderForm&, Driver& d) {
        EXPECT_EQ(d.text("NumberEdit"), "120");
        EXPECT_EQ(d.text("ValueEdit"), "95.50");
        EXPECT_TRUE(checked(d, "InvoicedBox"));
        // The two lines of company 2's order.
        EXPECT_EQ(d.find<ui::BandedGrid>("LinesGrid")->model()->rowCount(), 2);
        d.click("OrderNavigatorFirst");
        EXPECT_EQ(d.text("NumberEdit"), "118");
        EXPECT_FALSE(checked(d, "InvoicedBox"));  // company 3's invoice is not this order's
        d.click("OrderNavigatorNext");
        EXPECT_EQ(d.text("NumberEdit"), "120");
        EXPECT_EQ(d.text("SuppCodeEdit"), "BOLTCO");
        // 120 is the last one listed, so the navigator has nowhere further to go.
        EXPECT_FALSE(d.isEnabled("OrderNavigatorNext"));  // the client order is not listed

        // "Find": a client order chosen leaves the display as it was.
        script.expectWindow<TStockListForm>(QDialog::Accepted, [](TStockListForm& list) {
          EXPECT_EQ(list.sListType, "SUPP");
          EXPECT_TRUE(list.BitBtn1->isEnabled());
          // 119 has a client and no supplier, so it is not among the orders this window can show.
          list.CodeHolder = QStringLiteral("119");
        });
        d.click("FindBitBtn");
        EXPECT_EQ(d.text("NumberEdit"), "120");
        script.expectWindow<TStockListForm>(QDialog::Accepted,
                                            [](TStockListForm& list) { list.CodeHolder = "118"; });
        // 118 is in the list, so this time the window moves to the order chosen.
        d.click("FindBitBtn");
        EXPECT_EQ(d.text("NumberEdit"), "118");
        d.click("ExitBitBtn");
      },
      "120");
}

TEST_F(StockOrderWindow, OneSuppliersOrdersOnly) {
  addOrder("118", "COBALT", 1);
  order120();
  addOrder("121", "COBALT", 2);
  run(
      [](TStockOrderForm&, Driver& d) {
        // No order number was asked for, so the window starts on the supplier's first order.
        EXPECT_EQ(d.text("NumberEdit"), "118");
        d.click("OrderNavigatorLast");
        EXPECT_EQ(d.text("NumberEdit"), "121");
        // From 121 straight back to 118: BOLTCO's order 120 lies between them and is skipped.
        d.click("OrderNavigatorPrior");
        EXPECT_EQ(d.text("NumberEdit"), "118");
        d.click("ExitBitBtn");
      },
      "", "COBALT");
}

TEST_F(StockOrderWindow, ATableThatDoesNotOpenLeavesOnlyExit) {
  order120();
  // Without this table the window cannot open its data. It still appears, but the buttons tried
  // below are disabled.
  std::filesystem::remove(df.path() / "OrdDetail.dbf");
  script.expectWindow<TStockOrderForm>([](TStockOrderForm&, Driver& d) {
    for (const char* off : {"AddBitBtn", "EditBitBtn", "DeleteBitBtn", "FindBitBtn", "EmailBtn"})
      EXPECT_FALSE(d.isEnabled(off)) << off;
    d.click("ExitBitBtn");
  });
  // This message has to be in the script after the window and before `showModal`, which `run()`
  // leaves no room for.
  script.expectMessage({.text = "Could not open all tables.", .beep = true});
  TStockOrderForm form(nullptr);
  form.iCoyCode = 2;
  ui::showModal(form);
  script.verify();
}

TEST_F(StockOrderWindow, LineDeleteIsRefusedOnAPlacedOrderAndOtherwiseLowersTheValue) {
  order120();
  run(
      [this](TStockOrderForm&, Driver& d) {
        d.click("DelDetBtn");  // the first line, WX45
        // The line's 30.00 comes off the order's value: 95.50 - 30.00.
        EXPECT_EQ(d.text("ValueEdit"), "65.50");
        // The on-order count falls to 2 by the 7 still to come, 12 ordered less 5 provided. The 10
        // in stock stay, as goods already received are not taken back.
        EXPECT_EQ(counts("WX45"), "10/2");
        d.click("EditBitBtn");
        // Placing the order is what blocks the deletion: the same click worked a moment ago.
        d.setChecked("PlacedBox", true);
        d.click("SaveBitBtn");
        script.expectMessage({.text = "Cannot delete line.  Order has been placed.", .beep = true});
        d.click("DelDetBtn");
        d.click("ExitBitBtn");
      },
      "120");
  EXPECT_EQ(rows("OrdDetail", {"STOCKNO"}), QStringList{"HINGE"});
  // The refused deletion left the value at 65.50.
  EXPECT_EQ(rows("StkOrder", {"ORDAMOUNT", "SENT"}), QStringList{"65.5|1"});
}

TEST_F(StockOrderWindow, OrderDeleteFromAnyLineTakesEveryLineAndShowsTheNextOrder) {
  order120();
  // A third line, so that the deletion starts from the last one and still has to take the two
  // before it.
  addLine("120", "NAIL", 1, 0, 0);
  addOrder("121", "COBALT", 0);
  run(
      [this](TStockOrderForm&, Driver& d) {
        d.click("LineNavigatorLast");
        {
          // Another user holds a line: nothing of the order goes.
          data::Connection other;
          other.connect();
          data::Table lines(other, QStringLiteral("OrdDetail"));
          lines.open();
          // The first line is held by a second connection while the window stands on the last. The
          // deletion must fail as a whole and not stop halfway through the lines.
          lines.edit();
          script.expectMessage(
              {.text = "Delete failed..is someone else accessing the order?", .beep = true});
          d.click("DeleteBitBtn");
          // Releases the record, so that the same click succeeds below.
          lines.cancel();
          EXPECT_EQ(rowCount("OrdDetail"), 3);
          EXPECT_EQ(d.text("NumberEdit"), "120");
        }
        d.click("DeleteBitBtn");  // no question
        // The display moves on to the next order in the list, 121.
        EXPECT_EQ(d.text("NumberEdit"), "121");
        script.expectMessage({.text = "Nothing to delete.", .beep = false});
        // Order 121 has no lines, so there is nothing for the line delete to take.
        d.click("DelDetBtn");
        d.click("ExitBitBtn");
      },
      "120");
  EXPECT_EQ(rows("StkOrder", {"ORDERNO"}), QStringList{"121"});
  EXPECT_EQ(rowCount("OrdDetail"), 0);
  // Each line gives back what it still had on order: 7 for WX45, and 3 for HINGE, which brings it
  // to 0.
  EXPECT_EQ(counts("WX45"), "10/2");
  EXPECT_EQ(counts("HINGE"), "4/0");
}

TEST_F(StockOrderWindow, CompletionAsksAndThenProvidesEveryLine) {
  order120();
  run(
      [this](TStockOrderForm&, Driver& d) {
        // The provided counts before completion, 5 and 0, to compare with after each attempt that
        // must change nothing.
        const QStringList before = rows("OrdDetail", {"ORDPROV"});
        script.expectMessage({.text = "This completes, and closes, the order. Proceed?",
                              .answer = ui::Answer::No,
                              .beep = true});
        d.click("FullfilledBtn");
        EXPECT_EQ(rows("OrdDetail", {"ORDPROV"}), before);

        // An item gone from stock stops it whole, naming the line.
        updateRows("Materials", "MATCODE", "HINGE", {{"MATCODE", "HINGE2"}, {"MATCODECOY", ""}});
        script.expectMessage(
            {.text = "This completes, and closes, the order. Proceed?", .answer = ui::Answer::Yes});
        script.expectMessage({.text = "Stock code HINGE is not in the stock file.  The order has "
                                      "not been completed.",
                              .beep = true});
        d.click("FullfilledBtn");
        // WX45 comes before HINGE and could have been received, but its count is unchanged too:
        // one missing item stops the whole completion.
        EXPECT_EQ(rows("OrdDetail", {"ORDPROV"}), before);
        // The order is still open, so completion can be tried again once the item is back.
        EXPECT_TRUE(d.isEnabled("FullfilledBtn"));

        updateRows("Materials", "MATCODE", "HINGE2", {{"MATCODE", "HINGE"}});
        script.expectMessage(
            {.text = "This completes, and closes, the order. Proceed?", .answer = ui::Answer::Yes});
        d.click("FullfilledBtn");
        // Completion sets both marks, placed and closed, although the order had not been placed
        // before.
        EXPECT_TRUE(checked(d, "ClosedBox"));
        EXPECT_TRUE(checked(d, "PlacedBox"));
        EXPECT_FALSE(d.find<QGroupBox>("FulfilGroup")->isEnabled());
        d.click("ExitBitBtn");
      },
      "120");
  // Each provided count is raised to the number ordered.
  EXPECT_EQ(rows("OrdDetail", {"ORDPROV"}), (QStringList{"12", "3"}));
  // What was still to come moves into stock: 10 + 7 = 17 for WX45 and 4 + 3 = 7 for HINGE.
  // Counting the full 12 of WX45 would wrongly add the 5 already received.
  EXPECT_EQ(counts("WX45"), "17/2");
  EXPECT_EQ(counts("HINGE"), "7/0");
  EXPECT_EQ(rows("StkOrder", {"SENT", "STATUS"}), QStringList{"1|1"});
}

TEST_F(StockOrderWindow, OperationsOpenTheirWindowsWithTheOrdersValues) {
  order120();
  run(
      [this](TStockOrderForm&, Driver& d) {
        // The payment window gets the company as text and no reference number, so it starts an
        // empty entry.
        script.expectWindow<banking::TChqEntryForm>(QDialog::Rejected,
                                                    [](banking::TChqEntryForm& pay) {
                                                      EXPECT_EQ(pay.sActCoy, "2");
                                                      EXPECT_TRUE(pay.sRefNo.isEmpty());
                                                      EXPECT_FALSE(pay.bExportTotal);
                                                    });
        d.click("PayBtn");
        script.expectWindow<suppliers::TSuppChargesForm>(
            QDialog::Rejected, [this](suppliers::TSuppChargesForm& charges) {
              EXPECT_EQ(charges.iCoyCode, 2);
              EXPECT_EQ(charges.sSuppCode, "BOLTCO");
              // Stands for an invoice entered while the charges window is open. The order window
              // must look again when it closes, or "Invoiced" would stay unticked.
              df.addRow("Creditors", {{"COYCODE", "2"}, {"INVSUPLNK", "120"}});
            });
        d.click("ChargesBtn");
        EXPECT_TRUE(checked(d, "InvoicedBox"));  // tested again afterwards
        script.expectWindow<stock::TMaterialsForm>(QDialog::Rejected,
                                                   [](stock::TMaterialsForm& stock) {
                                                     EXPECT_EQ(stock.iCoyCode, 2);
                                                     // Tells the stock window that it was opened from
                                                     // another window.
                                                     EXPECT_TRUE(stock.bfrmCash);
                                                   });
        d.click("InventoryBtn");
        // The preview does not block, so it is expected as a modeless window and its pages are
        // read while the order window stays open.
        script.expectModeless([](QWidget& preview) {
          const QStringList texts = testsupport::pageTexts(
              testsupport::shownPages(dynamic_cast<report::PreviewWindow&>(preview)));
          EXPECT_TRUE(texts.contains("Stock Order"));
          EXPECT_TRUE(texts.contains("BC-45"));
        });
        d.click("PrintBitBtn");
        // These buttons are checked here just for being enabled.
        for (const char* built : {"AddDetBtn", "EditDetBtn", "FromSalesBtn", "InvoiceBtn",
                                  "SelectedBtn", "LabelsBtn", "BarLabelsBtn"})
          EXPECT_TRUE(d.isEnabled(built)) << built;
        d.click("ExitBitBtn");
      },
      "120");
}

// Both label buttons hand their chooser the order's lines as values; the run leaves the line grid
// where the user left it.
TEST_F(StockOrderWindow, LabelButtonsHandTheOrdersLinesToTheirChooser) {
  order120();
  // The line names its item by bar code and has a provided count of 2.5, to test the lookup and
  // the rounding of the number of labels.
  addLine("120", "9400000000026", 2, 2.5, 10);
  addItem("GLUE", "9400000000026", "", 0, 0);
  std::vector<QString> printed;
  // Labels go into `printed` instead of to a printer. The lambda refers to a local variable, so
  // the former function must be put back before this test ends.
  const labels::PrintFn was = labels::replacePrinting([&printed](const report::Document& doc,
                                                                 const QString&) {
    printed.push_back(testsupport::pageTexts(doc).value(0) + " x" + QString::number(doc.copies));
    return report::WriteResult{};
  });
  script.setPrinters({{"Label QL"}, "Label QL"});
  run(
      [this](TStockOrderForm&, Driver& d) {
        // Moves off the first line, so that a run through the lines that fails to return would be
        // noticed.
        d.click("LineNavigatorNext");
        ui::GridSource* lines = d.find<ui::BandedGrid>("LinesGrid")->source();
        ASSERT_EQ(lines->currentRow(), 1);
        // Both choosers must receive the same three lines in the order's sequence, with the code
        // as stored on the line and the count with its fraction.
        const auto expectLines = [](labels::OrderChooser& w) {
          EXPECT_EQ(w.iCoyCode, 2);
          ASSERT_EQ(w.lines.size(), 3u);
          EXPECT_EQ(w.lines[0].STOCKNO, "WX45");
          EXPECT_EQ(w.lines[0].ORDPROV, 5);
          EXPECT_EQ(w.lines[1].STOCKNO, "HINGE");
          EXPECT_EQ(w.lines[2].STOCKNO, "9400000000026");
          EXPECT_EQ(w.lines[2].ORDPROV, 2.5);
        };
        script.expectWindow<labels::TSOChangePrinterForm>(
            [&](labels::TSOChangePrinterForm& w, Driver& c) {
              expectLines(w);
              c.click("PrintButton");
              c.click("ExitButton");
            });
        d.click("LabelsBtn");
        // Collecting the lines must not leave the grid on another row.
        EXPECT_EQ(lines->currentRow(), 1);
        script.expectWindow<labels::TSOBarChangePrinterForm>(
            QDialog::Rejected, [&](labels::TSOBarChangePrinterForm& w) { expectLines(w); });
        d.click("BarLabelsBtn");
        EXPECT_EQ(lines->currentRow(), 1);
        d.click("ExitBitBtn");
      },
      "120");
  // Puts the former print function back for the tests that run after this one.
  labels::replacePrinting(was);
  // The number of copies follows the provided count: 5 stays 5, 0 gives one label and 2.5 gives 3.
  // The bar code line is printed under its item's code, GLUE.
  EXPECT_EQ(printed, (std::vector<QString>{"WX45 x5", "HINGE x1", "GLUE x3"}));
}

TEST_F(StockOrderWindow, EmailAttachesThePrintedOrderAndKeepsANewAddress) {
  order120();
  // Clears the stored address, so the first mail window starts without one and has something new
  // to hand back.
  updateRows("CBSupp", "SUPPCOY", "2-BOLTCO", {{"EMAIL", ""}});
  const QString file =
      QString::fromStdString((common::installFolder() / "stockorder.pdf").string());
  run(
      [&](TStockOrderForm&, Driver& d) {
        script.expectWindow<cashbook::TEmailOrderForm>(
            QDialog::Rejected, [&](cashbook::TEmailOrderForm& mail) {
              EXPECT_EQ(mail.iCoyCode, 2);
              EXPECT_TRUE(mail.sEmailAddress.isEmpty());
              EXPECT_EQ(mail.sType, "ORDER");
              EXPECT_TRUE(mail.bUseStandText);
              EXPECT_EQ(mail.edSubject()->text(), "Stock order.");
              EXPECT_FALSE(mail.CheckBox2()->isHidden());
              EXPECT_EQ(mail.sFileLoc, file);
              // The file must be complete before the mail window opens, since that window is given
              // just its path.
              EXPECT_TRUE(testsupport::pdfText(file).contains("Order No. :"));
              EXPECT_TRUE(testsupport::pdfText(file).contains("120"));
              // Handed back through the window's field: the order window stores it on the supplier
              // even though the mail was not sent.
              mail.sNewAddr = QStringLiteral("sales@boltco.nz");
            });
        d.click("EmailBtn");
        // An address the supplier record cannot hold whole is not kept cut short.
        const QString longAddress = QStringLiteral("accounts.payable.department@boltcompany.co.nz");
        script.expectWindow<cashbook::TEmailOrderForm>(
            QDialog::Rejected, [&](cashbook::TEmailOrderForm& mail) {
              // The address kept after the first mail is read from the supplier again for the
              // second.
              EXPECT_EQ(mail.sEmailAddress, "sales@boltco.nz");
              mail.sNewAddr = longAddress;
            });
        script.expectMessage({.text = "The address " + longAddress +
                                      " is longer than a supplier record holds; it was not kept "
                                      "on supplier BOLTCO.",
                              .beep = true});
        d.click("EmailBtn");
        d.click("ExitBitBtn");
      },
      "120");
  // The long address did not replace the short one, and BOLTCO of company 3 keeps its own address.
  EXPECT_EQ(rows("CBSupp", {"SUPPCOY", "EMAIL"}),
            (QStringList{"2-BOLTCO|sales@boltco.nz", "2-COBALT|", "3-BOLTCO|nelson@boltco.nz"}));
}

TEST_F(StockOrderWindow, EmailToAFolderThatCannotBeWrittenOpensNoMailWindow) {
  order120();
  const auto pdf = common::installFolder() / "stockorder.pdf";
  // No mail window is in the script, so one that opened without a file to attach would break the
  // run.
  std::filesystem::create_directories(pdf);  // a folder where the file should go
  const QString file = QString::fromStdString(pdf.string());
  run(
      [&](TStockOrderForm&, Driver& d) {
        script.expectMessage({.text = "The file " + file + " could not be written.", .beep = true});
        d.click("EmailBtn");
        d.click("ExitBitBtn");
      },
      "120");
}

TEST_F(StockOrderWindow, TheStockWindowOpensItWithoutInventoryAndReturnsToItsItem) {
  order120();
  // The stock window is the outer one here, so the order window opens inside its act and both use
  // the same script.
  script.expectWindow<stock::TMaterialsForm>([this](stock::TMaterialsForm&, Driver& m) {
    m.click("StockNavigatorNext");
    EXPECT_EQ(m.text("DisburseCodeEdit"), "HINGE");
    EXPECT_EQ(m.text("StockItemEdit"), "3");
    script.expectWindow<TStockOrderForm>([](TStockOrderForm& w, Driver& d) {
      EXPECT_EQ(w.iCoyCode, 2);
      EXPECT_TRUE(w.sSuppCode.isEmpty());
      // Disabled because the stock window is already open beneath it.
      EXPECT_FALSE(d.isEnabled("InventoryBtn"));
      d.click("LineNavigatorLast");
      // None of the 3 has been provided, so the item's on-order count drops by the full 3.
      d.click("DelDetBtn");  // HINGE's line: 3 fewer on order
      d.click("ExitBitBtn");
    });
    m.click("SupplierOrdersButton");
    // Back on the same item, and with its counts read again: the 3 on order shown before have
    // become 0.
    EXPECT_EQ(m.text("DisburseCodeEdit"), "HINGE");
    EXPECT_EQ(m.text("StockItemEdit"), "0");
    m.click("ExitButton");
  });
  stock::TMaterialsForm form(nullptr);
  form.iCoyCode = 2;
  ui::showModal(form);
  script.verify();
}

}  // namespace
}  // namespace orders
