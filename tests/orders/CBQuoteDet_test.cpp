/*
 * Runs the quote line editor modally on quote QUO-2100 of client TOTARA in company 3, and compares
 * what its fields show with what QuoteDet stores. edit() reads the company settings, opens the
 * window in adding or editing mode, lets the test's callback work the fields and returns the
 * dialog result. The tests cover pricing under the GST settings, item lookup, refused input,
 * quantity breaks, agreement with invoice lines and editing of stored lines. Settings, lines and
 * bar codes written by one edit() stay for the next within a test, so the order of the calls
 * matters.
 */
#include "orders/CBQuoteDet.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <filesystem>

#include "data/company.h"
#include "data/connection.h"
#include "invoicing/CBInvDetails.h"
#include "invoicing/CBVRBarCode.h"
#include "invoicing/InvoiceLineRules.h"
#include "orders/quote_fixture.h"
#include "stock/AllMatList.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace orders {
namespace {

using testsupport::findRow;
using testsupport::rowCount;
using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

// The order of these fields is the order of the values in the stored strings of the pricing cases:
// charge, net amount, unit price, tax, discount.
const QStringList kQuoteAmounts{"LINEAMT", "NETAMT", "UNITCHAR", "LINEGST", "LINEDISC"};

class QuoteLineEditor : public ::testing::Test, protected testing::QuoteData {
 protected:
  QuoteLineEditor() { addQuote("QUO-2100", "TOTARA", 0); }

  // Shows the editor adding a line to QUO-2100 (recno 0) or editing the line at `recno`, with the
  // settings the quote window hands it.
  template <class F>
  int edit(F act, uint32_t recno = 0) {
    // Read again on every call, because tests change the company settings and the price-break file
    // between calls. The inner block closes this connection before the window opens. The result of
    // readCompany() is dereferenced unchecked, so company 3 must exist.
    bool addTax = false, breaks = false;
    {
      data::Connection conn;
      conn.connect();
      addTax = data::readCompany(conn, 3)->useTable1;
      breaks = invoicing::priceBreaksInUse(conn);
    }
    // Registered before showModal(), which blocks until act has closed the window.
    script.expectWindow<TCBQuoteDetailsForm>(act);
    TCBQuoteDetailsForm form(nullptr);
    form.iCoyCode = 3;
    form.sActType = recno == 0 ? QStringLiteral("ADD") : QStringLiteral("ED");
    form.sCliCode = QStringLiteral("TOTARA");
    form.bAddTax = addTax;
    form.bPriceBreaks = breaks;
    form.setQuoteLine(QStringLiteral("QUO-2100"), recno);
    const int result = ui::showModal(form);
    script.verify();
    return result;
  }
  // Takes the last row of the table, which is the line just added. On an empty table the index is
  // out of range and value() gives an empty string, so the comparison fails without a crash.
  static QString lastLine(const QStringList& fields) {
    return rows("QuoteDet", fields).value(rowCount("QuoteDet") - 1);
  }
  static QString label(Driver& d, const char* name) { return d.find<QLabel>(name)->text(); }
  // A break that is not in use leaves its part empty, which shows as two bars in a row.
  static QString breakLabels(Driver& d) {
    return label(d, "Break1Label") + "|" + label(d, "Break2Label") + "|" + label(d, "Break3Label");
  }

  GTestScript script;
};

TEST_F(QuoteLineEditor, LinesArePricedAndStoredAsInvoiceLinesInEveryGstMode) {
  struct Case {
    const char* name;
    testsupport::FieldValues company;
    const char* code;  // empty: a line that is not a stock item, priced as typed
    const char* price;
    const char* qty;
    const char* discount;
    const char* shown;   // charge|tax|the footing shown beside the charge
    const char* stored;  // kQuoteAmounts
  };
  // GST is 15 percent. Inclusive: 3 x 34.50 = 103.50, of which 3/23 is 13.50. Exclusive: 34.50 /
  // 1.15 = 30.00, so two cost 60.00 plus 9.00 tax. With USETABLE1 set as well, the stock price is
  // taken as already without tax, so TAP20 stays at 20.00. The discount case takes 12.5 percent
  // off 80.00, and the tax on 70.00 rounds to 9.13.
  const Case cases[] = {
      {"inclusive stock",
       {},
       "WX45",
       "",
       "3",
       "",
       "103.50|13.50|incl. GST",
       "103.5|103.5|34.5|13.5|0"},
      {"exclusive stock",
       {{"GSTEXCL", 1}},
       "WX45",
       "",
       "2",
       "",
       "60.00|9.00|excl. GST",
       "60|60|30|9|0"},
      {"stock prices without tax",
       {{"GSTEXCL", 1}, {"USETABLE1", 1}},
       "TAP20",
       "",
       "3",
       "",
       "60.00|9.00|excl. GST",
       "60|60|20|9|0"},
      {"exclusive non-stock",
       {{"GSTEXCL", 1}},
       "",
       "40",
       "2",
       "",
       "80.00|12.00|excl. GST",
       "80|80|40|12|0"},
      // The discount, typed after the units, comes off the charge.
      {"discount", {}, "", "40", "2", "12.5", "70.00|9.13|incl. GST", "70|70|40|9.13|12.5"},
      {"unregistered", {{"GSTENABLED", 0}}, "WX45", "", "1", "", "34.50|0|", "34.5|34.5|34.5|0|0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The settings of the previous case are still stored, so all three flags are reset before this
    // case's own changes are laid over them.
    setCompany({{"GSTENABLED", 1}, {"GSTEXCL", 0}, {"USETABLE1", 0}});
    setCompany(c.company);
    EXPECT_EQ(edit([&c](TCBQuoteDetailsForm&, Driver& d) {
                d.setText("DescEdit", c.name);
                if (*c.code) d.setText("StockCodeEdit", c.code);
                // The price goes in before the quantity, because a quantity without a unit price
                // raises a message.
                if (*c.price) d.setText("UnitPriceEdit", c.price);
                d.setText("QtyEdit", c.qty);
                if (*c.discount) d.setText("DiscountEdit", c.discount);
                EXPECT_EQ(d.text("ChargeEdit") + "|" + d.text("GSTEdit") + "|" +
                              d.text("ChargeBasisLabel"),
                          c.shown);
                d.click("SaveBtn");
              }),
              QDialog::Accepted);
    EXPECT_EQ(lastLine(kQuoteAmounts), c.stored);
  }
  // Every line went to QUO-2100, numbered in turn, with the quote's keys.
  EXPECT_EQ(rows("QuoteDet", {"QUOLINENUM", "QUONUM", "CLICODE", "QUOCLICOY", "COYCODE"}).last(),
            "6|QUO-2100|TOTARA|QUO-2100-TOTARA-3|3");
}

TEST_F(QuoteLineEditor, AStockCodeProposesTheItemAndAnyOtherTextIsNoStockItem) {
  EXPECT_EQ(edit([this](TCBQuoteDetailsForm& w, Driver& d) {
              EXPECT_EQ(w.windowTitle(), "Quote details maintenance for : RE Rata Electrical");
              EXPECT_EQ(w.geometrySection(), "CBQuoteDetailsForm");
              EXPECT_EQ(d.find<QGroupBox>("DetailsGroup")->title(), " Adding ");
              // Part of a code is not enough: WX4 does not find WX45.
              d.setText("StockCodeEdit", "WX4");
              EXPECT_EQ(d.text("MessageLabel"), "Non-stock item!");
              // The code is found in any letter case, and by bar code too.
              d.setText("StockCodeEdit", "wx45");
              EXPECT_EQ(d.text("MessageLabel"), "");
              EXPECT_EQ(d.text("DescEdit") + "|" + d.text("UnitsEdit") + "|" +
                            label(d, "RetailLabel") + "|" + label(d, "BuyLabel") + "|" +
                            label(d, "TradeLabel") + "|" + d.text("UnitPriceEdit"),
                        "Mixer tap|ea|34.50|20.00|25.00|34.50");
              EXPECT_TRUE(d.find<QWidget>("VolumeGroup")->isHidden());
              d.setText("StockCodeEdit", "9400000000045");
              EXPECT_EQ(d.text("DescEdit"), "Mixer tap");

              // An item of company 1 is no item here.
              d.setText("StockCodeEdit", "CABLE");
              EXPECT_EQ(d.text("MessageLabel") + "|" + label(d, "RetailLabel"),
                        "Non-stock item!|0.00");

              // The warning does not block the item: the line is still priced at 2 x 10.00 and
              // saved.
              script.expectMessage({.text = "This item has been discontinued!", .beep = true});
              d.setText("StockCodeEdit", "OLD");
              d.setText("QtyEdit", "2");
              EXPECT_EQ(d.text("ChargeEdit"), "20.00");
              d.click("SaveBtn");
            }),
            QDialog::Accepted);
  EXPECT_EQ(lastLine({"QUOLINENUM", "STOCKNO", "LINEDESC", "LINEUNITS", "LINEAMT"}),
            "1|OLD|Old switch|2|20");

  // The picker: the flat list while the company has no stock lines.
  edit([this](TCBQuoteDetailsForm&, Driver& d) {
    // The callback stands in for the user's choice by setting the picker's result fields. The
    // editor must then fill in the item as if its code had been typed.
    script.expectWindow<stock::TListMatCodesForm>(QDialog::Accepted,
                                                  [](stock::TListMatCodesForm& p) {
                                                    EXPECT_EQ(p.iCoyCode, 3);
                                                    EXPECT_TRUE(p.SelectButton->isEnabled());
                                                    p.bSelected = true;
                                                    p.CodeHolder = QStringLiteral("TAP20");
                                                  });
    d.click("MatListBtn");
    EXPECT_EQ(d.text("StockCodeEdit") + "|" + d.text("DescEdit") + "|" + d.text("UnitPriceEdit"),
              "TAP20|Garden tap|20.00");
    d.click("CancelBtn");
  });
  // The one row is the OLD line saved above; the cancelled edit added none.
  EXPECT_EQ(rowCount("QuoteDet"), 1);
}

TEST_F(QuoteLineEditor, RefusalsAndBadNumbersWriteNothing) {
  edit([this](TCBQuoteDetailsForm& w, Driver& d) {
    d.setText("DescEdit", "Call-out");
    script.expectMessage(
        {.text = "If you enter'No of Units' you must enter a unit price.", .beep = true});
    // The first message comes while typing the quantity, the second only on saving, so they are
    // registered in that order.
    d.setText("QtyEdit", "1");
    script.expectMessage({.text = "You must enter a line amount.", .beep = true});
    d.click("SaveBtn");

    // The unit price comes before the quantity, so it already holds a valid 1 when the quantity is
    // put right and the message about a missing price does not appear.
    for (const auto& [field, caption] :
         {std::pair{"UnitPriceEdit", "Unit price"}, std::pair{"DiscountEdit", "Discount (%)"},
          std::pair{"QtyEdit", "No of units"}, std::pair{"GSTEdit", "Tax"}}) {
      // The charge is filled in anew for each field, since a missing line amount has a message of
      // its own. The bad field is put right at the end of the round, so the next save meets a
      // single bad field.
      d.setText("ChargeEdit", "50.00");
      d.setText(field, "1x");
      script.expectMessage(
          {.text = QString::fromUtf8(caption) + QStringLiteral(": \"1x\" is not a number."),
           .beep = true});
      d.click("SaveBtn");
      d.setText(field, "1");
    }
    EXPECT_TRUE(w.isShowing());
    EXPECT_EQ(rowCount("QuoteDet"), 0);
    d.click("CancelBtn");
  });
  EXPECT_EQ(quoteAmount("QUO-2100"), 0);
}

TEST_F(QuoteLineEditor, BreakItemsArePricedByQuantityAndKeepTheBarCodeTyped) {
  addBreakItems();
  edit([this](TCBQuoteDetailsForm&, Driver& d) {
    // VB6 has no bar code yet, so typing its code opens the bar code window. The code entered
    // there is stored with the item, and the later edits of VB6 in this test expect no such
    // window.
    script.expectWindow<invoicing::TVoltarosBarCodeForm>(
        [](invoicing::TVoltarosBarCodeForm&, Driver& b) {
          b.setText("BarCodeEdit", "9400000000066");
          b.click("SaveBtn");
        });
    d.setText("StockCodeEdit", "VB6");
    EXPECT_TRUE(d.find<QWidget>("PricesGroup")->isHidden());
    EXPECT_FALSE(d.find<QWidget>("VolumeGroup")->isHidden());
    EXPECT_EQ(breakLabels(d), "1 + : 4.00|6 + : 3.50|24 + : 3.00");
    // The quantities sit on both sides of the breaks. Below 1 there is no price, exactly 1 takes
    // the item's own 4.20, 2 to 5 take 4.00, 6 to 23 take 3.50 and 24 takes 3.00. The last entry
    // leaves 24 in the field for the discount check.
    const struct {
      const char* qty;
      const char* shown;  // unit price|charge
    } quantities[] = {{"0.5", "0.00|0.00"}, {"1", "4.20|4.20"},  {"2", "4.00|8.00"},
                      {"5", "4.00|20.00"},  {"6", "3.50|21.00"}, {"23", "3.50|80.50"},
                      {"24", "3.00|72.00"}};
    for (const auto& q : quantities) {
      d.setText("QtyEdit", q.qty);
      EXPECT_EQ(d.text("UnitPriceEdit") + "|" + d.text("ChargeEdit"), q.shown) << q.qty;
    }
    d.setText("DiscountEdit", "10");
    // 72.00 less 10 percent is 64.80, and 3/23 of that rounds to 8.45.
    EXPECT_EQ(d.text("ChargeEdit") + "|" + d.text("GSTEdit"), "64.80|8.45");
    d.click("SaveBtn");
  });
  EXPECT_EQ(findRow("Materials", "MATCODE", "VB6")->at("BARCODE").toString(), "9400000000066");
  EXPECT_EQ(lastLine({"STOCKNO", "LINEUNITS", "UNITCHAR", "LINEAMT", "LINEGST", "LINEDISC"}),
            "VB6|24|3|64.8|8.45|10");

  // "Over ride" keeps a price typed; without a first break every quantity takes the first price.
  testsupport::updateRows("VOLTAROSPL", "PRODCODE", "VB6", {{"BREAK1", 0}});
  edit([](TCBQuoteDetailsForm&, Driver& d) {
    d.setText("StockCodeEdit", "VB6");
    EXPECT_EQ(breakLabels(d), "1 + : 4.00||24 + : 3.00");
    d.setText("QtyEdit", "7");
    EXPECT_EQ(d.text("UnitPriceEdit"), "4.00");
    // Ticked before the price is typed, so that the change to 10 units leaves 3.80 in place;
    // otherwise the quantity would bring back 4.00.
    d.setChecked("OverRideCheck", true);
    d.setText("UnitPriceEdit", "3.80");
    d.setText("QtyEdit", "10");
    EXPECT_EQ(d.text("UnitPriceEdit") + "|" + d.text("ChargeEdit"), "3.80|38.00");
    d.click("CancelBtn");
  });

  // A row of another company only, or no price-break file: the item's own price.
  edit([](TCBQuoteDetailsForm&, Driver& d) {
    d.setText("StockCodeEdit", "VB1");
    EXPECT_TRUE(d.find<QWidget>("VolumeGroup")->isHidden());
    d.setText("QtyEdit", "3");
    EXPECT_EQ(d.text("UnitPriceEdit") + "|" + d.text("ChargeEdit"), "5.00|15.00");
    d.click("CancelBtn");
  });
  // The table and its index are removed between two edits, while no editor is open. The next
  // edit() asks again whether price breaks are in use, and 24 units then cost 24 x 4.20 = 100.80.
  std::filesystem::remove(df.path() / "VOLTAROSPL.dbf");
  std::filesystem::remove(df.path() / "VOLTAROSPL.cdx");
  edit([](TCBQuoteDetailsForm&, Driver& d) {
    d.setText("StockCodeEdit", "VB6");
    EXPECT_TRUE(d.find<QWidget>("VolumeGroup")->isHidden());
    d.setText("QtyEdit", "24");
    EXPECT_EQ(d.text("UnitPriceEdit") + "|" + d.text("ChargeEdit"), "4.20|100.80");
    d.click("CancelBtn");
  });
}

// A quote cloned into an invoice keeps its prices only if both lines are priced alike.
TEST_F(QuoteLineEditor, ABreakItemOnAnInvoiceLineStoresWhatTheQuoteLineStores) {
  addBreakItems();
  // With a bar code on file, neither editor stops to ask for one.
  testsupport::updateRows("Materials", "MATCODE", "VB6", {{"BARCODE", "66"}});
  setCompany({{"GSTEXCL", 1}});
  // The invoice line editor needs an invoice to add to. Its keys repeat the number, client and
  // company in the joined form the tables use.
  df.addRow("CBInvoice", {{"INVOICENO", "2300"},
                          {"CLICODE", "TOTARA"},
                          {"COYCODE", "3"},
                          {"CLIENTCOY", "TOTARA-3"},
                          {"INVCLICOY", "2300-TOTARA-3"},
                          {"STATUS", "U"},
                          {"LINKCODE", "0-0"}});
  const QStringList stored{"UNITCHAR", "LINEAMT", "LINEGST"};
  // One quantity for each price: 1 takes the item's own, 5 the first break, 23 the second and 24
  // the third, which also gets a discount.
  for (const char* qty : {"1", "5", "23", "24"}) {
    SCOPED_TRACE(qty);
    // The same steps serve both editors, since the fields used here have the same names in each.
    // The lambda is passed on by reference and must outlive both modal windows, which it does
    // within the loop body.
    auto type = [qty](Driver& d) {
      d.setText("StockCodeEdit", "VB6");
      d.setText("QtyEdit", qty);
      if (QString::fromLatin1(qty) == u"24") d.setText("DiscountEdit", "10");
      d.click("SaveBtn");
    };
    edit([&type](TCBQuoteDetailsForm&, Driver& d) { type(d); });
    script.expectWindow<invoicing::TCBInvoiceDetailsForm>(
        [&type](invoicing::TCBInvoiceDetailsForm&, Driver& d) { type(d); });
    invoicing::TCBInvoiceDetailsForm line(nullptr);
    line.iCoyCode = 3;
    line.sActType = QStringLiteral("ADD");
    line.sCliCode = QStringLiteral("TOTARA");
    line.setInvoiceLine(QStringLiteral("2300"), 0);
    ui::showModal(line);
    EXPECT_EQ(lastLine(stored), rows("InvDetail", stored).last());
  }
  // Exclusive: the charge less the GST content of the break price; the unit price as shown.
  EXPECT_EQ(lastLine(stored), "3|56.35|8.45");
}

// Editing used to show the item's retail price in place of the line's own, so a line saved again
// unchanged stored a unit price its amount did not come from.
TEST_F(QuoteLineEditor, EditingShowsTheStoredLineAndSavingItUnchangedKeepsItsAmounts) {
  addBreakItems();
  testsupport::updateRows("Materials", "MATCODE", "VB6", {{"BARCODE", "66"}});
  // The stored price is the 3.50 break price, 23 x 3.50 = 80.50, and differs from the item's own
  // 4.20. An editor that loaded the item's price would fail the comparison below.
  addQuoteLine("QUO-2100", 1, "Plugs", 80.50, 10.50,
               {{"STOCKNO", "VB6"}, {"LINEUNITS", 23.0}, {"UNITCHAR", 3.5}, {"LINEITEM", "box"}});
  const uint32_t general = addQuoteLine("QUO-2100", 2, "Labour", 90.00, 11.74);
  // The quote's total is set by hand to 80.50 + 90.00, because the lines were put straight into
  // the table. Without it the totals checked after the two edits would start from the wrong
  // figure.
  testsupport::updateRows("CBQuotes", "QUOTENO", "QUO-2100", {{"QUAMOUNT", 170.50}});
  const QStringList fields{"LINEDESC", "LINEITEM", "LINEUNITS", "UNITCHAR", "LINEAMT", "LINEGST"};
  const QStringList before = rows("QuoteDet", fields);

  EXPECT_EQ(edit(
                [](TCBQuoteDetailsForm&, Driver& d) {
                  EXPECT_EQ(d.find<QGroupBox>("DetailsGroup")->title(), " Editing ");
                  EXPECT_EQ(breakLabels(d), "1 + : 4.00|6 + : 3.50|24 + : 3.00");
                  EXPECT_EQ(d.text("DescEdit") + "|" + d.text("UnitsEdit") + "|" +
                                d.text("QtyEdit") + "|" + d.text("UnitPriceEdit") + "|" +
                                d.text("ChargeEdit") + "|" + d.text("GSTEdit"),
                            "Plugs|box|23.00|3.50|80.50|10.50");
                  d.click("SaveBtn");
                },
                1),
            QDialog::Accepted);
  EXPECT_EQ(rows("QuoteDet", fields), before);
  EXPECT_EQ(quoteAmount("QUO-2100"), 170.50);

  // A changed charge takes its tax with it, and the total follows.
  edit(
      [](TCBQuoteDetailsForm&, Driver& d) {
        EXPECT_EQ(d.text("UnitPriceEdit") + "|" + d.text("ChargeEdit"), "90.00|90.00");
        d.setText("ChargeEdit", "115.00");
        EXPECT_EQ(d.text("GSTEdit"), "15.00");
        d.click("SaveBtn");
      },
      general);
  EXPECT_EQ(rows("QuoteDet", {"QUOLINENUM", "LINEAMT", "LINEGST"}),
            (QStringList{"1|80.5|10.5", "2|115|15"}));
  // The total rises by the change in the line, 115.00 - 90.00 = 25.00, and again equals the sum of
  // both lines.
  EXPECT_EQ(quoteAmount("QUO-2100"), 195.50);
}

}  // namespace
}  // namespace orders
