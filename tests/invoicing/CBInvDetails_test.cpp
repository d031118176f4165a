/*
 * Runs the invoice line window against a small data folder and checks what it shows, what it warns
 * about and what it stores. Each run builds a fresh form on invoice 4410, so a test writes its
 * changes to CBCntrl, CBInvoice or the stock tables before calling it. In the window a stock code
 * brings in the item and its prices, quantity and discount recompute the charge and GST, and
 * saving writes the line along with the item's counts and the totals in CBInvoice and Debtors. The
 * tests then read those tables directly, so a save that reached only some of them would show.
 */
#include "invoicing/CBInvDetails.h"

#include <gtest/gtest.h>

#include <QGroupBox>

#include "data/connection.h"
#include "data/table.h"
#include "invoicing/CBVRBarCode.h"
#include "stock/AllMatList.h"
#include "stock/ItemsPrompt.h"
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

// A fixed day for the form's today field, so that runs do not depend on the clock.
const QDate kDetailDay{2027, 3, 3};

class LineWindow : public ::testing::Test {
 protected:
  LineWindow() {
    // With GST at 15 percent and neither GSTEXCL nor USETABLE1 set, prices include the tax, and
    // the GST in an amount is 15/115 of it: 69.00 holds 9.00.
    df.addRow("CBCntrl", {{"COYCODE", 2},
                          {"BUSCODE", "KP"},
                          {"BUSNAME", "Kowhai Plumbing"},
                          {"GSTENABLED", 1},
                          {"GSTPERCENT", 15.0}});
    df.addRow("CBInvoice", {{"INVOICENO", "4410"},
                            {"CLICODE", "KAURI"},
                            {"COYCODE", "2"},
                            {"CLIENTCOY", "KAURI-2"},
                            {"INVCLICOY", "4410-KAURI-2"},
                            {"STATUS", "U"},
                            {"LINKCODE", "0-0"}});
    // Mirrors the invoice under the same joined key, 4410-KAURI-2, so that a saved line has both
    // rows to update. Neither row is given an amount, and the tests expect both to read as 0 until
    // a line is saved.
    df.addRow("Debtors", {{"INVOICENO", 4410},
                          {"CLICODE", "KAURI"},
                          {"CLIENTCOY", "KAURI-2"},
                          {"INVCLILNK", "4410-KAURI-2"},
                          {"COYCODE", "2"}});
    // All the prices differ, so a label filled from the wrong field is caught.
    item("WX45", "Mixer tap", 34.50,
         {{"BARCODE", "9400000000045"},
          {"UNITS", "ea"},
          {"MATBUY", 20.0},
          {"MATCOST", 25.0},
          {"RETURNED", 28.0}});
  }
  // Adds an active item with 10 on hand. The fields in more go after the defaults, and a field
  // named twice has to end up with the later value: OLD passes MATACTIVE 0 behind the default 1
  // and is expected to be reported as discontinued.
  void item(const char* code, const char* desc, double price, testsupport::FieldValues more = {}) {
    const QString c = QString::fromLatin1(code);
    testsupport::FieldValues v{{"COYCODE", 2},           {"MATCODE", c},
                               {"MATCODECOY", c + "-2"}, {"MATDESC", QString::fromLatin1(desc)},
                               {"MATPRICE", price},      {"MATACTIVE", 1},
                               {"NOITEMS", 10.0}};
    v.insert(v.end(), more.begin(), more.end());
    df.addRow("Materials", v);
  }
  // Shows the window adding a line (recno 0) or editing the line at `recno`.
  template <class F>
  int run(F act, uint32_t recno = 0, bool billed = false) {
    // Queued before showModal, which blocks until the window closes. The steps in act therefore
    // have to end with a click that closes it.
    script.expectWindow<TCBInvoiceDetailsForm>(act);
    TCBInvoiceDetailsForm form(nullptr);
    form.iCoyCode = 2;
    form.sActType = recno == 0 ? QStringLiteral("ADD") : QStringLiteral("ED");
    form.sCliCode = QStringLiteral("KAURI");
    form.bBilled = billed;
    form.today = kDetailDay;
    form.setInvoiceLine(QStringLiteral("4410"), recno);
    return ui::showModal(form);
  }
  // Gives amount and GST from the invoice, then the same pair from the debtor row, as in "69|9 /
  // 69|9". With one row in each table, the two halves should match after every save.
  static QString totals() {
    return rows("CBInvoice", {"INVAMOUNT", "INVGST"}).join(u' ') + " / " +
           rows("Debtors", {"AMOUNT", "GSTAMOUNT"}).join(u' ');
  }
  // Gives the item's stock on hand and the number sold, as in "8|2". The row is used without a
  // check that it was found, so the code must be one the test has added, spelt as stored.
  static QString onHand(const char* code) {
    const auto r = findRow("Materials", "MATCODE", QString::fromLatin1(code));
    return r->at("NOITEMS").toString() + "|" + r->at("ITEMSOLD").toString();
  }

  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(LineWindow, TypingFindsTheItemByCodeOrBarCodeAndSaveStoresTheLineWithItsCounts) {
  EXPECT_EQ(
      run([](TCBInvoiceDetailsForm& w, Driver& d) {
        EXPECT_EQ(w.windowTitle(), "Invoice details maintenance for : KP Kowhai Plumbing");
        EXPECT_EQ(d.find<QGroupBox>("DetailsGroup")->title(), " Adding ");
        // Four fields of 0.00 run together without a separator.
        EXPECT_EQ(
            d.text("UnitPriceEdit") + d.text("QtyEdit") + d.text("ChargeEdit") + d.text("GSTEdit"),
            "0.000.000.000.00");
        // The lookup needs the whole code but ignores case: "w" and "wx4" find nothing, while
        // "wx45" finds WX45.
        d.setText("StockCodeEdit", "w");
        EXPECT_EQ(d.text("MessageLabel"), "Non-stock item!");
        d.setText("StockCodeEdit", "wx4");
        EXPECT_EQ(d.text("MessageLabel"), "Non-stock item!");
        d.setText("StockCodeEdit", "wx45");
        EXPECT_EQ(d.text("MessageLabel"), "");
        // Shows which stored price feeds which label: MATPRICE is retail, MATBUY buy, MATCOST
        // trade and RETURNED distributor. The unit price starts from retail.
        EXPECT_EQ(d.text("DescEdit") + "|" + d.text("UnitsEdit") + "|" + d.text("RetailLabel") +
                      "|" + d.text("BuyLabel") + "|" + d.text("TradeLabel") + "|" +
                      d.text("DistLabel") + "|" + d.text("UnitPriceEdit"),
                  "Mixer tap|ea|34.50|20.00|25.00|28.00|34.50");
        // The item has no VOLTAROSPL row and nothing in TOTAL_ORD, so neither the break prices nor
        // the back order box appears.
        EXPECT_TRUE(d.find<QWidget>("VolumeGroup")->isHidden());
        EXPECT_TRUE(d.find<QWidget>("BackOrderCheck")->isHidden());
        d.setText("QtyEdit", "2");
        EXPECT_TRUE(w.bChanged);
        // 2 x 34.50 = 69.00, of which 69.00 x 15/115 = 9.00 is GST.
        EXPECT_EQ(d.text("ChargeEdit") + "|" + d.text("GSTEdit"), "69.00|9.00");
        d.click("SaveBtn");
      }),
      QDialog::Accepted);
  // STOCKNO keeps the code as typed, in lower case. LINEUNITS holds the quantity and LINEITEM the
  // unit name, here "ea".
  EXPECT_EQ(rows("InvDetail", {"INVLINENUM", "STOCKNO", "LINEDESC", "LINEITEM", "LINEUNITS",
                               "UNITCHAR", "LINEAMT", "NETAMT", "LINEGST"}),
            QStringList{"1|wx45|Mixer tap|ea|2|34.5|69|69|9"});
  // Two sold out of 10 leaves 8.
  EXPECT_EQ(onHand("WX45"), "8|2");
  EXPECT_EQ(totals(), "69|9 / 69|9");

  // A bar code finds the item as well; the line keeps what was typed.
  run([](TCBInvoiceDetailsForm&, Driver& d) {
    d.setText("StockCodeEdit", "9400000000045");
    EXPECT_EQ(d.text("DescEdit"), "Mixer tap");
    d.setText("QtyEdit", "1");
    d.click("SaveBtn");
  });
  EXPECT_EQ(rows("InvDetail", {"INVLINENUM", "STOCKNO"}).last(), "2|9400000000045");
  EXPECT_EQ(onHand("WX45"), "7|3");

  // The flat picker when the company has no stock lines.
  run([this](TCBInvoiceDetailsForm&, Driver& d) {
    // The fixture's single item is the only one to pick, so SelectButton can be clicked without
    // choosing a row first.
    script.expectWindow<stock::TListMatCodesForm>(
        [](stock::TListMatCodesForm&, Driver& l) { l.click("SelectButton"); });
    d.click("MatListBtn");
    EXPECT_EQ(d.text("StockCodeEdit") + "|" + d.text("UnitPriceEdit"), "WX45|34.50");
    d.click("CancelBtn");
  });
  EXPECT_EQ(rowCount("InvDetail"), 2);
}

TEST_F(LineWindow, ItemWarningsPricingMessagesAndBadNumbers) {
  item("OLD", "Old tap", 10.0, {{"MATACTIVE", 0}});
  item("PK", "Tap kit", 50.0, {{"SUBGROUP", "PACKAGE"}});
  item("BO", "Basin", 100.0, {{"TOTAL_ORD", 3.0}});
  run([this](TCBInvoiceDetailsForm&, Driver& d) {
    // Messages are queued before the text that sets them off, because the lookup runs as soon as
    // the code is entered.
    script.expectMessage(
        {.text = "Stock item set as a package but has no components.", .beep = true});
    d.setText("StockCodeEdit", "PK");
    script.expectMessage({.text = "This item has been discontinued!", .beep = true});
    d.setText("StockCodeEdit", "OLD");
    // TOTAL_ORD is 3 for this item, which is what brings up the back order box.
    d.setText("StockCodeEdit", "BO");
    EXPECT_FALSE(d.find<QWidget>("BackOrderCheck")->isHidden());
    EXPECT_EQ(d.text("DescEdit"), "Basin");

    script.expectMessage({.text = "Discount cannot exceed 100 percent!", .beep = true});
    // A discount over 100 is reported and put back to 0, not cut down to 100.
    d.setText("DiscountEdit", "150");
    EXPECT_EQ(d.text("DiscountEdit"), "0");
    d.setText("UnitPriceEdit", "34.50");
    d.setText("QtyEdit", "2");
    d.setText("DiscountEdit", "12.5");
    // 2 x 34.50 = 69.00, less 12.5 percent is 60.375, shown as 60.38. The GST in it is 7.875,
    // shown as 7.88.
    EXPECT_EQ(d.text("ChargeEdit") + "|" + d.text("GSTEdit"), "60.38|7.88");

    script.expectMessage({.text = "No of units: \"2x\" is not a number.", .beep = true});
    // A quantity that is not a number stops the save but leaves the window open, so the same line
    // can be corrected and saved.
    d.setText("QtyEdit", "2x");
    d.click("SaveBtn");
    EXPECT_EQ(rowCount("InvDetail"), 0);
    d.setText("QtyEdit", "2");
    d.click("SaveBtn");
  });
  // The back order note is added to the stored description, although the box showed only "Basin"
  // and the test never touches the check.
  EXPECT_EQ(rows("InvDetail", {"LINEDESC", "LINEDISC", "LINEAMT"}),
            QStringList{"Basin. On back order|12.5|60.38"});
  EXPECT_EQ(onHand("BO"), "8|2");

  run([this](TCBInvoiceDetailsForm&, Driver& d) {
    script.expectMessage({.text = "This item has been discontinued!", .beep = true});
    // A discontinued item brings a warning, not a refusal: the line is saved and the stock drops
    // from 10 to 9.
    d.setText("StockCodeEdit", "old");
    d.setText("QtyEdit", "1");
    d.click("SaveBtn");
  });
  EXPECT_EQ(rows("InvDetail", {"STOCKNO", "LINEAMT"}).last(), "old|10");
  EXPECT_EQ(onHand("OLD"), "9|1");

  run([this](TCBInvoiceDetailsForm& w, Driver& d) {
    // A line without a stock item is allowed, but it has no price to start from. Entering a
    // quantity warns about the unit price, and saving is refused while the amount is zero.
    d.setText("DescEdit", "Call-out");
    script.expectMessage({.text = "Please make sure you enter a unit price.", .beep = true});
    d.setText("QtyEdit", "1");
    script.expectMessage({.text = "You must enter a line amount.", .beep = true});
    d.click("SaveBtn");
    EXPECT_TRUE(w.isShowing());
    d.click("CancelBtn");
  });
  // Still the Basin and old lines from the two runs before.
  EXPECT_EQ(rowCount("InvDetail"), 2);
}

TEST_F(LineWindow, BreakItemsArePricedByQuantityAndAskForTheirBarCodeOnce) {
  item("VB1", "Cable", 8.40);
  item("VB2", "Plug", 5.50, {{"BARCODE", "77"}});
  // Each BREAK is the quantity at which the next price starts: PRICE1 applies below 5, PRICE2 from
  // 5 and PRICE3 from 20.
  df.addRow("VOLTAROSPL", {{"COYCODE", 2},
                           {"PRODCODE", "VB1"},
                           {"PRICE1", 8.0},
                           {"BREAK1", 5},
                           {"PRICE2", 7.25},
                           {"BREAK2", 20},
                           {"PRICE3", 6.10}});
  df.addRow("VOLTAROSPL", {{"COYCODE", 2}, {"PRODCODE", "VB2"}, {"PRICE1", 5.0}});
  run([this](TCBInvoiceDetailsForm&, Driver& d) {
    // VB1 has break prices but no bar code, so entering it opens this dialog. It has to be queued
    // before the code is typed.
    script.expectWindow<TVoltarosBarCodeForm>([](TVoltarosBarCodeForm& b, Driver& bd) {
      EXPECT_EQ(b.windowTitle(), "Creating barcode");
      EXPECT_FALSE(b.hasCloseBox());
      EXPECT_FALSE(bd.isEnabled("SaveBtn"));
      // Three characters are too few to save, while the five of " 1234" are enough.
      bd.setText("BarCodeEdit", "123");
      EXPECT_FALSE(bd.isEnabled("SaveBtn"));
      bd.setText("BarCodeEdit", " 1234");
      EXPECT_TRUE(bd.isEnabled("SaveBtn"));
      // Clearing the box leaves sBarCode at the last accepted text, and that is what gets stored,
      // leading space included.
      bd.setText("BarCodeEdit", "");
      EXPECT_EQ(b.sBarCode, " 1234");
      bd.click("SaveBtn");
    });
    d.setText("StockCodeEdit", "vb1");
    // Stored before the line is saved.
    EXPECT_EQ(findRow("Materials", "MATCODE", "VB1")->at("BARCODE").toString(), " 1234");
    EXPECT_FALSE(d.find<QWidget>("VolumeGroup")->isHidden());
    EXPECT_TRUE(d.find<QWidget>("PricesGroup")->isHidden());
    EXPECT_EQ(d.text("Break1Label") + "|" + d.text("Break2Label") + "|" + d.text("Break3Label"),
              "1 + : 8.00|5 + : 7.25|20 + : 6.10");
    // Tests both sides of each break. A single unit is charged at the item's own MATPRICE, 8.40,
    // and the break prices take over above that: 4 gives 8.00, 5 gives 7.25 and 20 gives 6.10.
    const std::pair<const char*, const char*> prices[] = {
        {"1", "8.40"}, {"4", "8.00"}, {"5", "7.25"}, {"19", "7.25"}, {"20", "6.10"}};
    for (const auto& [q, price] : prices) {
      d.setText("QtyEdit", q);
      EXPECT_EQ(d.text("UnitPriceEdit"), price) << q;
    }
    // The loop ends on quantity 20: 20 x 6.10 = 122.00, with 15.91 of GST in it.
    EXPECT_EQ(d.text("ChargeEdit") + "|" + d.text("GSTEdit"), "122.00|15.91");
    // No price applies to a quantity below 1, so the unit price falls to zero and the warning
    // comes up each time.
    for (const char* q : {"0.25", "-2"}) {
      script.expectMessage({.text = "Please make sure you enter a unit price.", .beep = true});
      d.setText("QtyEdit", q);
      EXPECT_EQ(d.text("UnitPriceEdit"), "0.00") << q;
    }
    // With the override on, a new quantity leaves the typed price alone: 20 x 5.00 = 100.00, where
    // the break price would have given 122.00.
    d.setChecked("OverRideCheck", true);
    d.setText("UnitPriceEdit", "5.00");
    d.setText("QtyEdit", "20");
    EXPECT_EQ(d.text("UnitPriceEdit") + "|" + d.text("ChargeEdit"), "5.00|100.00");
    // VB2 already has a bar code, so no dialog is expected. Its row holds PRICE1 alone, and the
    // labels of the missing breaks stay empty.
    d.setText("StockCodeEdit", "VB2");
    EXPECT_EQ(d.text("Break1Label") + "|" + d.text("Break2Label") + "|" + d.text("Break3Label"),
              "1 + : 5.00||");
    d.click("CancelBtn");
  });
  EXPECT_EQ(rowCount("InvDetail"), 0);
  // The bar code outlives the cancelled line.
  EXPECT_EQ(findRow("Materials", "MATCODE", "VB1")->at("BARCODE").toString(), " 1234");

  // A dialog cancelled leaves the item without a code, so it asks again next time.
  testsupport::updateRows("Materials", "MATCODE", "VB1", {{"BARCODE", ""}});
  // The second round shows that the first cancel stored nothing. Cancelling the dialog also leaves
  // the line window open, so that has to be cancelled separately.
  for (int i = 0; i < 2; ++i) {
    run([this](TCBInvoiceDetailsForm&, Driver& d) {
      script.expectWindow<TVoltarosBarCodeForm>(
          [](TVoltarosBarCodeForm&, Driver& bd) { bd.click("CancelBtn"); });
      d.setText("StockCodeEdit", "VB1");
      d.click("CancelBtn");
    });
  }
  EXPECT_EQ(findRow("Materials", "MATCODE", "VB1")->at("BARCODE").toString(), "");

  // With stock prices without tax the breaks still include GST.
  testsupport::updateRows("CBCntrl", "COYCODE", 2, {{"USETABLE1", 1}});
  run([](TCBInvoiceDetailsForm&, Driver& d) {
    d.setText("StockCodeEdit", "VB2");
    d.setText("QtyEdit", "20");
    // 20 x 5.00 = 100.00 stays the full charge, and the GST in it is 100 x 15/115 = 13.04. Were
    // the break price taken as tax-free, the charge would come to 115.00.
    EXPECT_EQ(d.text("ChargeEdit") + "|" + d.text("GSTEdit"), "100.00|13.04");
    // Fixed: a discount on a break line added GST on top of the GST-inclusive break price.
    d.setText("DiscountEdit", "10");
    // Ten percent off the inclusive 100.00 gives 90.00, with 11.74 of GST in it.
    EXPECT_EQ(d.text("ChargeEdit") + "|" + d.text("GSTEdit"), "90.00|11.74");
    d.click("CancelBtn");
  });
}

TEST_F(LineWindow, ClothingModeTakesQuantityAndDescriptionFromTheItemPrompt) {
  // CLOTHING in this table and HASITEMS on the stock item together set up the item prompt. The
  // table is created first so that the row has somewhere to go.
  df.createTable("KNGlobal");
  df.addRow("KNGlobal", {{"CLOTHING", 1}});
  item("KT77", "Kids tee", 20.0, {{"HASITEMS", 1}});
  df.addRow("StkItems", {{"COYCODE", 2},
                         {"STKCODE", "KT77"},
                         {"ITEMCODE", "KT77-1"},
                         {"ITEMDESC", "Kids tee, red"},
                         {"ITEMPRICE", 20.0},
                         {"ITEMSTKD", 3.0},
                         {"EDITION", "CLSH"}});
  run([this](TCBInvoiceDetailsForm&, Driver& d) {
    script.expectWindow<stock::TItemsPromptForm>([](stock::TItemsPromptForm& p, Driver& pd) {
      EXPECT_EQ(p.sAction, "INV");
      pd.setText("edQty", "2");
      pd.click("ActionButton");
    });
    d.setText("StockCodeEdit", "KT77");
    // The description and quantity come from the prompt, not from the stock item: 2 x 20.00 =
    // 40.00.
    EXPECT_EQ(d.text("DescEdit") + "|" + d.text("QtyEdit") + "|" + d.text("ChargeEdit"),
              "Kids tee, red|2.00|40.00");
    d.click("SaveBtn");
  });
  EXPECT_EQ(rows("InvDetail", {"LINEDESC", "LINEUNITS", "LINEAMT"}),
            QStringList{"Kids tee, red|2|40"});
}

TEST_F(LineWindow, EditingShowsTheStoredLineAndMovesTotalsAndCountsByTheChange) {
  // Makes the window work without tax: the stored 34.50 becomes 34.50 / 1.15 = 30.00 a unit, and
  // GST is added on top.
  testsupport::updateRows("CBCntrl", "COYCODE", 2, {{"GSTEXCL", 1}});
  run([](TCBInvoiceDetailsForm&, Driver& d) {
    d.setText("StockCodeEdit", "WX45");
    d.setText("QtyEdit", "4");
    d.click("SaveBtn");
  });
  // The line keeps 4 x 30 = 120 before tax with 18 of GST beside it, while the invoice and debtor
  // totals hold the sum, 138.
  EXPECT_EQ(rows("InvDetail", {"LINEAMT", "LINEGST", "UNITCHAR"}), QStringList{"120|18|30"});
  EXPECT_EQ(totals(), "138|18 / 138|18");
  // The only line so far is record 1. Zero would make run add a line instead.
  const uint32_t recno = 1;
  run(
      [](TCBInvoiceDetailsForm&, Driver& d) {
        EXPECT_EQ(d.find<QGroupBox>("DetailsGroup")->title(), " Editing ");
        EXPECT_EQ(d.text("StockCodeEdit") + "|" + d.text("UnitPriceEdit") + "|" +
                      d.text("QtyEdit") + "|" + d.text("ChargeEdit") + "|" + d.text("GSTEdit"),
                  "WX45|30.00|4.00|120.00|18.00");
        d.setText("QtyEdit", "7");
        EXPECT_EQ(d.text("ChargeEdit") + "|" + d.text("GSTEdit"), "210.00|31.50");
        d.click("SaveBtn");
      },
      recno);
  // Only the change of 3 is taken from stock: 10 - 4 = 6 after the first save, then 6 - 3 = 3.
  // Taking off the full 7 again would leave -1.
  EXPECT_EQ(onHand("WX45"), "3|7");
  // The new line is 210 + 31.5 = 241.5, which replaces the old 138 in the totals and is not added
  // to it.
  EXPECT_EQ(totals(), "241.5|31.5 / 241.5|31.5");

  // With payments only the description can change.
  run(
      [](TCBInvoiceDetailsForm&, Driver& d) {
        EXPECT_FALSE(d.isEnabled("ContentGroup"));
        d.setText("DescEdit", "Paid tap");
        d.click("SaveBtn");
      },
      recno, true);
  EXPECT_EQ(rows("InvDetail", {"LINEDESC", "LINEUNITS"}), QStringList{"Paid tap|7"});
  EXPECT_EQ(totals(), "241.5|31.5 / 241.5|31.5");
}

TEST_F(LineWindow, GstIsHiddenWhenNotRegisteredAndStaysZeroOnAZeroRatedInvoice) {
  // Zero-rating belongs to the invoice, so GST stays at zero even though the company is still
  // registered.
  testsupport::updateRows("CBInvoice", "INVOICENO", "4410", {{"ZERORATED", 1}});
  run([](TCBInvoiceDetailsForm&, Driver& d) {
    d.setText("DescEdit", "Freight");
    d.setText("UnitPriceEdit", "24.00");
    d.setText("QtyEdit", "2");
    EXPECT_EQ(d.text("ChargeEdit") + "|" + d.text("GSTEdit"), "48.00|0.00");
    d.click("SaveBtn");
  });
  // Zero-rating is taken off again so that the next run tests the company's own setting alone.
  testsupport::updateRows("CBInvoice", "INVOICENO", "4410", {{"ZERORATED", 0}});
  testsupport::updateRows("CBCntrl", "COYCODE", 2, {{"GSTENABLED", 0}});
  run([](TCBInvoiceDetailsForm&, Driver& d) {
    EXPECT_TRUE(d.find<QWidget>("GSTEdit")->isHidden());
    d.setText("StockCodeEdit", "WX45");
    d.setText("QtyEdit", "2");
    // The hidden box holds a plain "0", unlike the "0.00" of a zero-rated line.
    EXPECT_EQ(d.text("ChargeEdit") + "|" + d.text("GSTEdit"), "69.00|0");
    d.click("SaveBtn");
  });
  EXPECT_EQ(rows("InvDetail", {"LINEAMT", "LINEGST"}), QStringList({"48|0", "69|0"}));
  // 48 + 69 = 117, with no GST from either line.
  EXPECT_EQ(totals(), "117|0 / 117|0");
}

TEST_F(LineWindow, AStockRowLockedElsewhereSavesNothingAndTheWindowStaysOpen) {
  // A second connection stands in for another user. Its edit holds the lock on the WX45 row until
  // the cancel further down, so the save in the window cannot update the stock count.
  data::Connection other;
  other.connect();
  data::Table items(other, QStringLiteral("Materials"), QStringLiteral("MATCODE"));
  items.open();
  ASSERT_TRUE(items.seek(QStringLiteral("WX45")));
  items.edit();
  run([this](TCBInvoiceDetailsForm& w, Driver& d) {
    d.setText("StockCodeEdit", "WX45");
    d.setText("QtyEdit", "2");
    script.expectMessage({.text = "Save not successful, try again.", .beep = true});
    d.click("SaveBtn");
    // The window stays open after the failed save, so the entries can be saved again once the row
    // is free.
    EXPECT_TRUE(w.isShowing());
    d.click("CancelBtn");
  });
  items.cancel();
  // The line, the counts and both totals must all be as before, since a save that fails on the
  // stock row may not leave the other parts written.
  EXPECT_EQ(rowCount("InvDetail"), 0);
  EXPECT_EQ(onHand("WX45"), "10|0");
  EXPECT_EQ(totals(), "0|0 / 0|0");
}

}  // namespace
}  // namespace invoicing
