// The stock card driven as a user would: an item's figures and lists, the sale tables that are
// not there, the navigator, the searches, book mode and the audit report.

#include "stock/QNVStats.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "stock/QNVAudDi.h"
#include "stock/QNVMat.h"
#include "support/data_folder.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace stock {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// Company 2 has two items, AB1 and GL20, and company 3 has OTHER. The sale tables are left out at
// first, so a test chooses whether the card finds them.
class StockCardWindow : public ::testing::Test {
 protected:
  StockCardWindow() {
    df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Paint Co"}});
    // MATACTIVE 0 comes after the default 1 that item() puts in. The card must read
    // 'Discontinued.', so the later value has to win.
    item("AB1", {{"MATDESC", "Brush"}, {"SRCHNAME", "BRUSHWIDE"}, {"MATACTIVE", 0}});
    // 12 in stock at 45.90 gives the stock value of 550.80 that the first test expects.
    item("GL20", {{"MATDESC", "Gloss paint"},
                  {"MATPRICE", 45.90},
                  {"NOITEMS", 12},
                  {"AUTHOR", "Writer"},
                  {"PUBLISHER", "Press"},
                  {"EDITION", "2nd"}});
    item("OTHER", {}, 3);
  }
  void item(const char* code, testsupport::FieldValues more, int coy = 2) {
    const QString c = QString::fromLatin1(code);
    testsupport::FieldValues v = {{"COYCODE", coy},
                                  {"MATCODE", c},
                                  {"MATCODECOY", c + "-" + QString::number(coy)},
                                  {"MATACTIVE", 1}};
    v.insert(v.end(), more.begin(), more.end());
    df.addRow("Materials", v);
  }
  // Must be called before sale(), which adds a row to both tables.
  void saleTables() {
    df.createTable("CshSales");
    df.createTable("SalesDet");
  }
  // One sale of GL20 is a slip header and a detail line that share SLIPNO and COYCODE.
  void sale(int slip, double items, double net, QDate date) {
    df.addRow("CshSales", {{"SLIPNO", slip}, {"COYCODE", 2}});
    df.addRow("SalesDet", {{"SLIPNO", slip},
                           {"COYCODE", 2},
                           {"MATCODE", "GL20"},
                           {"NOITEMS", items},
                           {"NETPRICE", net},
                           {"SALEDATE", date}});
  }
  // Opens the card on its own, without the stock window. The code and the company are set before
  // it is shown, because the card loads its item from them.
  template <class F>
  void card(const QString& code, F act) {
    script.expectWindow<TMatStatsForm>(std::move(act));
    TMatStatsForm form(nullptr);
    form.sMatCode = code;
    form.iCoyCode = 2;
    ui::showModal(form);
    script.verify();
  }
  // isVisibleTo() asks whether the widget or a parent inside the window was hidden, so a label in
  // a hidden group counts as hidden too. A name that is not found gives false.
  static bool shown(Driver& d, const char* name) {
    QWidget* w = d.find<QWidget>(QString::fromLatin1(name));
    return w && w->isVisibleTo(w->window());
  }

  testsupport::DataFolder df;
  GTestScript script;
};

// Opens the card by way of the stock window, where the code search makes GL20 the current item
// first.
TEST_F(StockCardWindow, ShowsTheItemWithItsSalesInvoicesAndOrders) {
  saleTables();
  // The net price gives the units their sign: slip 4 has a negative net, so its 1 counts as -1,
  // while slip 3 with net 0 still counts as 1. Units: 4 + 2 + 1 - 1 = 6. Value: 183.60 + 91.80 + 0
  // - 45.90 = 229.50. The last sale is the latest date, slip 2's, and not the last slip entered.
  sale(1, 4, 183.6, QDate(2026, 4, 2));
  sale(2, 2, 91.8, QDate(2026, 4, 9));
  sale(3, 1, 0, QDate(2026, 4, 3));
  sale(4, 1, -45.9, QDate(2026, 4, 1));
  // The invoice header is given its company as text and the detail line as a number, and the card
  // must still join them through INVOICENO and INVNUM.
  df.addRow("CBInvoice", {{"INVOICENO", "I7"}, {"COYCODE", "2"}, {"INVDATE", QDate(2026, 3, 4)}});
  df.addRow(
      "InvDetail",
      {{"INVNUM", "I7"}, {"COYCODE", 2}, {"STOCKNO", "GL20"}, {"LINEUNITS", 2}, {"LINEAMT", 91.8}});
  script.expectWindow<TMaterialsForm>([&](TMaterialsForm&, Driver& m) {
    m.setText("SrchCodeEdit", "GL20");
    m.click("SrchCodeButton");
    script.expectWindow<TMatStatsForm>([&](TMatStatsForm& w, Driver& d) {
      EXPECT_EQ(w.windowTitle(), "Stock card summary for :  Paint Co");
      EXPECT_EQ(d.text("CodeLabel"), "GL20");
      EXPECT_EQ(d.text("DescLabel"), "Gloss paint");
      EXPECT_EQ(d.text("StatusLabel"), "Active");
      EXPECT_EQ(d.text("InStockLabel"), "12");
      EXPECT_EQ(d.text("StockValueLabel"), "550.80");
      EXPECT_FALSE(shown(d, "BookPanel"));
      EXPECT_EQ(d.text("TotalSoldLabel"), "6.00");
      EXPECT_EQ(d.text("SalesValueLabel"), "229.50");
      EXPECT_EQ(d.text("LastSaleLabel"), "09 April 2026");
      auto* sales = d.find<ui::BandedGrid>("SalesGrid");
      // The rows come in slip order and not by date, so rows 2 and 3 are slips 3 and 4.
      ASSERT_EQ(sales->model()->rowCount(), 4);
      EXPECT_EQ(sales->cellText(2, 2), "1.00");
      EXPECT_EQ(sales->cellText(3, 2), "-1.00");
      EXPECT_EQ(sales->cellText(3, 3), "-45.90");
      EXPECT_EQ(d.text("TotalInvLabel"), "2.00");
      EXPECT_EQ(d.text("InvValueLabel"), "91.80");
      EXPECT_EQ(d.text("LastInvLabel"), "04 March 2026");
      EXPECT_EQ(d.find<ui::BandedGrid>("InvoicesGrid")->cellText(0, 0), "I7");
      // GL20 has no orders: the totals show as 0.00 and the date as blank.
      EXPECT_EQ(d.text("TotalOrdLabel"), "0.00");
      EXPECT_EQ(d.text("OrdValueLabel"), "0.00");
      EXPECT_EQ(d.text("LastOrdLabel"), "");

      // Moving to AB1 must refill the figures and the lists; GL20's totals may not stay behind.
      d.click("ItemNavigatorFirst");
      EXPECT_EQ(d.text("CodeLabel"), "AB1");
      EXPECT_EQ(d.text("StatusLabel"), "Discontinued.");
      EXPECT_EQ(d.text("TotalSoldLabel"), "0.00");
      EXPECT_EQ(d.text("LastSaleLabel"), "");
      EXPECT_EQ(d.find<ui::BandedGrid>("SalesGrid")->model()->rowCount(), 0);

      script.expectWindow<TMatAuditRptForm>(QDialog::Accepted, [](TMatAuditRptForm& a) {
        EXPECT_EQ(a.iCoyCode, 2);
        EXPECT_FALSE(a.bIsBooks);
      });
      d.click("AuditButton");
      EXPECT_EQ(d.text("CodeLabel"), "AB1") << "the audit dialog does not start the card again";
      d.click("ExitButton");
    });
    m.click("StockCardButton");
    m.click("ExitButton");
  });
  TMaterialsForm form(nullptr);
  form.iCoyCode = 2;
  ui::showModal(form);
  script.verify();
}

// Two cases differ: with neither table the sales part is hidden, while with CshSales but no
// SalesDet it is shown with nought.
TEST_F(StockCardWindow, WithoutTheSaleTablesTheSalesAreHiddenOrNought) {
  card("GL20", [&](TMatStatsForm&, Driver& d) {
    EXPECT_FALSE(shown(d, "SalesGroup"));
    EXPECT_FALSE(shown(d, "TotalSoldLabel"));
    EXPECT_FALSE(shown(d, "LastSaleLabel"));
    EXPECT_TRUE(shown(d, "TotalInvLabel"));
    d.click("ExitButton");
  });
  saleTables();
  sale(1, 4, 183.6, QDate(2026, 4, 2));
  // The sale is written first and its detail table then removed, leaving a header without lines.
  // Had the line been counted, the total would be 4.00.
  std::filesystem::remove(df.path() / "SalesDet.dbf");
  card("GL20", [&](TMatStatsForm&, Driver& d) {
    EXPECT_TRUE(shown(d, "SalesGroup"));
    EXPECT_EQ(d.text("TotalSoldLabel"), "0.00");
    EXPECT_EQ(d.text("SalesValueLabel"), "0.00");
    EXPECT_EQ(d.text("LastSaleLabel"), "");
    d.click("ExitButton");
  });
}

TEST_F(StockCardWindow, AnUnknownCodeShowsNoItemAndTheSearchesFindOne) {
  // With no item the totals are blank, not 0.00 as for an item without movements.
  card("NOPE", [&](TMatStatsForm&, Driver& d) {
    EXPECT_EQ(d.text("CodeLabel"), "");
    EXPECT_EQ(d.text("TotalOrdLabel"), "");
    // From no item, Next lands on the company's second item, not on AB1.
    d.click("ItemNavigatorNext");
    EXPECT_EQ(d.text("CodeLabel"), "GL20");
    // The alternative and description searches act on the typing itself and find text inside the
    // field in either case: 'wide' is in BRUSHWIDE. The code search below waits for its button.
    d.setText("SrchAltEdit", "wide");
    EXPECT_EQ(d.text("CodeLabel"), "AB1");
    d.setText("SrchDescEdit", "gloss");
    EXPECT_EQ(d.text("CodeLabel"), "GL20");
    d.setText("SrchCodeEdit", " ab ");
    d.click("SrchCodeButton");
    EXPECT_EQ(d.text("CodeLabel"), "AB1");
    d.setText("SrchCodeEdit", "OTHER");
    d.click("SrchCodeButton");
    EXPECT_EQ(d.text("CodeLabel"), "AB1") << "another company's item is not found";
    // Emptying a search box moves nowhere, so the item found before stays.
    d.setText("SrchDescEdit", "");
    EXPECT_EQ(d.text("CodeLabel"), "AB1");
    d.click("ExitButton");
  });
  card("", [&](TMatStatsForm&, Driver& d) {
    EXPECT_EQ(d.text("CodeLabel"), "AB1") << "the company's first item";
    d.click("ExitButton");
  });
}

// The BOOKLIST row turns book mode on. It must be in place before the card opens, and the mode is
// handed on to the audit dialog as bIsBooks.
TEST_F(StockCardWindow, BookModeNamesTheTitleAndShowsAuthorPublisherEdition) {
  df.addRow("StkCntrl", {{"COYCODE", 2}, {"BOOKLIST", 1}});
  card("GL20", [&](TMatStatsForm&, Driver& d) {
    EXPECT_TRUE(shown(d, "BookPanel"));
    EXPECT_EQ(d.text("AuthorLabel"), "Writer");
    EXPECT_EQ(d.text("PublisherLabel"), "Press");
    EXPECT_EQ(d.text("EditionLabel"), "2nd");
    script.expectWindow<TMatAuditRptForm>(QDialog::Accepted,
                                          [](TMatAuditRptForm& a) { EXPECT_TRUE(a.bIsBooks); });
    d.click("AuditButton");
    d.click("ExitButton");
  });
}

}  // namespace
}  // namespace stock
