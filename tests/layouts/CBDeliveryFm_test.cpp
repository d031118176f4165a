/*
 * Renders the delivery docket for invoice 1001 and compares the placed texts with what the docket
 * must show and must leave out. A test first shapes the rows in the data folder, then builds a
 * layout through docket(), sets its public fields and hands it to report::render; the Document
 * that comes back is what gets examined. Rows have to be written before rendering, since the
 * expected texts come from them. The fixture's rows() flattens the line and component bands to
 * strings, so that their order can be compared as well as their content.
 */
#include "layouts/CBDeliveryFm.h"

#include <gtest/gtest.h>

#include "layouts/invoice_folder.h"
#include "report/renderer.h"
#include "support/rows.h"

namespace layouts {
namespace {

using invoicetest::bandTexts;
using invoicetest::findText;
using invoicetest::kMargin;
using report::BandKind;
using report::Document;
using report::PlacedItem;

class DeliveryDockets : public invoicetest::InvoiceFolder {
 protected:
  // SUBGROUP is what the package test turns on: with "PACKAGE" a line gets component rows, with
  // "KITS" it gets none.
  void addItem(const QString& code, const QString& subGroup) {
    df.addRow("Materials", {{"COYCODE", 1}, {"MATCODE", code}, {"SUBGROUP", subGroup}});
  }
  // coy defaults to 1, the company addItem writes for; passing 2 makes a row that matches the
  // package code but belongs to another company. The description is built from the code, so BOLT
  // prints as "BOLT component".
  void addComponent(const QString& package, const QString& code, double count, int coy = 1) {
    df.addRow("StkItems", {{"COYCODE", coy},
                           {"STKCODE", package},
                           {"ITEMCOY", "PACKAGE"},
                           {"ITEMCODE", code},
                           {"ITEMDESC", code + " component"},
                           {"ITEMSTKD", count}});
  }
  static std::unique_ptr<TClientDelivery> docket() { return layout<TClientDelivery>(); }
  // The detail and component rows as "band: texts" in printing order.
  static QStringList rows(const Document& doc) {
    // Only the first page is read, so the document must have one, and lines that flowed onto a
    // second page would go unseen.
    QStringList out;
    // The first kept item must have a print number other than 0, because that difference opens a
    // string before out.last() is used.
    int print = 0;
    for (const PlacedItem& i : doc.pages.at(0).items) {
      if (i.kind != report::ItemKind::Text ||
          (i.band != BandKind::Detail && i.band != BandKind::SubDetail))
        continue;
      const QString tag = i.band == BandKind::Detail ? "line:" : "part:";
      // A changed bandPrint means another printed row, so its tag opens a new string and the texts
      // that follow join it. An empty text still adds its space, which is why the delivery line,
      // with no code and no unit, reads "line:  Delivery  1.00" with doubled spaces.
      if (i.bandPrint != print) out << tag;
      print = i.bandPrint;
      out.last() += " " + i.text;
    }
    return out;
  }
};

TEST_F(DeliveryDockets, ParticularsAndNoMoneyAnywhere) {
  addContact();
  testsupport::updateRows("InvDetail", "INVLINENUM", 2, {{"STOCKNO", "DEL"}});
  auto l = docket();
  l->bUseContact = true;  // the docket has none: the contact stays under "For : "
  // Set so that the missing PAID text below proves something.
  l->bPaid = true;
  const Document doc = report::render(*l);
  ASSERT_EQ(doc.pages.size(), 1u);
  const QStringList all = invoicetest::texts(doc.pages[0]);
  for (const char* t :
       {"Delivery Docket", "For Invoice  :", "1001", "Order No./Job Card :", "J100",
        "Date :", "3 November 2026", "Stock Code", "Description", "Units", "Quantity", "John Smith",
        "For : ", "Jane Doe\n4 Home Street\nEpsom", "Kitchen cabinets"})
    EXPECT_TRUE(all.contains(t)) << t;
  for (const char* t :
       {"450.00", "900.00", "50.00", "950.00", "123.91", "0.00", "Discount (%)", "Tax Invoice.",
        "G.S.T. Number :", "Payment due by : ", "Includes Goods and Services Tax of :",
        "Total Amount Due : ", "PAID", "John Smith\nJane Doe", "PO Box 9"})
    EXPECT_FALSE(all.contains(t)) << t;
  // The delivery line has no unit price: no stock code, but its description and quantity.
  EXPECT_EQ(rows(doc),
            QStringList({"line: CAB60 Base cabinet 600 ea 2.00", "line:  Delivery  1.00"}));
}

TEST_F(DeliveryDockets, PackageComponentsUnderTheirLine) {
  addLine(
      "1001", 3, 1,
      {{"STOCKNO", "KIT1"}, {"LINEDESC", "Starter kit"}, {"LINEUNITS", 4.0}, {"UNITCHAR", 20.0}});
  addLine("1001", 4, 1,
          {{"STOCKNO", "KIT2"}, {"LINEDESC", "Other kit"}, {"LINEUNITS", 3.0}, {"UNITCHAR", 20.0}});
  addLine("1001", 5, 1,
          {{"STOCKNO", "KIT3"}, {"LINEDESC", "Empty kit"}, {"LINEUNITS", 1.0}, {"UNITCHAR", 20.0}});
  addItem("KIT1", "PACKAGE");
  addItem("KIT2", "KITS");  // components on file, but the item is not marked a package
  addItem("KIT3", "PACKAGE");
  addComponent("KIT1", "BOLT", 2.0);
  addComponent("KIT2", "NUT", 6.0);
  addComponent("KIT1", "GLUE", 0.5);
  addComponent("KIT3", "OTHER", 9.0, 2);  // another company's component row
  // Components follow file order and show their own stored quantity, not one multiplied by the
  // line: KIT1 has 4 units, yet BOLT stays 2.00. KIT3 is marked a package but its only component
  // belongs to company 2, so a single part row prints with empty texts and 0.00.
  EXPECT_EQ(rows(report::render(*docket())),
            QStringList({"line: CAB60 Base cabinet 600 ea 2.00", "line:  Delivery  1.00",
                         "line: KIT1 Starter kit  4.00", "part: BOLT BOLT component 2.00",
                         "part: GLUE GLUE component 0.50", "line: KIT2 Other kit  3.00",
                         "line: KIT3 Empty kit  1.00", "part:   0.00"}));
}

TEST_F(DeliveryDockets, GoodsReceivedOnlyOnATaxInvoice) {
  const QString line = "Goods received : ______________________________-";
  struct Case {
    const char* what;
    int registered, zeroRated;
    bool shown;
  } cases[] = {
      {"registered", 1, 0, true}, {"not registered", 0, 0, false}, {"zero-rated", 1, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both flags are written on each pass because the rows outlive it; otherwise a case would
    // inherit the setting of the one before.
    testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"GSTENABLED", c.registered}});
    testsupport::updateRows("CBInvoice", "INVOICENO", "1001", {{"ZERORATED", c.zeroRated}});
    auto l = docket();
    l->sComment = "Leave at the back door";
    const Document doc = report::render(*l);
    EXPECT_EQ(bool(findText(doc, line)), c.shown);
    // The comment and the empty text after it are expected in all three cases, so the summary band
    // must not depend on the tax flags.
    EXPECT_EQ(bandTexts(doc, BandKind::Summary), QStringList({"Leave at the back door", ""}));
  }
}

TEST_F(DeliveryDockets, AddressLineByLine) {
  struct Case {
    const char* what;
    QString street[3];
    bool temp;
    QStringList expected;
  } cases[] = {
      {"a street address",
       {"3 Mill Lane", "Ellerslie", "Auckland 1051"},
       false,
       {"3 Mill Lane", "Ellerslie", "Auckland 1051"}},
      {"only a postal address", {}, false, {"PO Box 77", "Remuera", "Auckland 1541"}},
      {"street lines 1 and 2 only",
       {"3 Mill Lane", "Ellerslie", ""},
       false,
       {"3 Mill Lane", "Ellerslie", "Auckland 1541"}},
      {"street line 2 missing",
       {"3 Mill Lane", "", "Auckland 1051"},
       false,
       {"3 Mill Lane", "Remuera", "Auckland 1051"}},
      {"a temporary address",
       {"3 Mill Lane", "Ellerslie", "Auckland 1051"},
       true,
       {"8 Site Road", "Albany", "Auckland 0632"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::updateRows(
        "Cliwip", "CLICODE", "SMITH",
        {{"ADDRESS1", c.street[0]}, {"ADDRESS2", c.street[1]}, {"ADDRESS3", c.street[2]}});
    auto l = docket();
    l->bIncPhNo = true;
    if (c.temp) {
      l->sTempAd1 = "8 Site Road";
      l->sTempAd2 = "Albany";
      l->sTempAd3 = "Auckland";
      l->sTempPZ = "0632";
    }
    const Document doc = report::render(*l);
    const PlacedItem* name = findText(doc, "John Smith");
    ASSERT_TRUE(name);
    QStringList lines;
    // The address shares a band print with the name, so its lines are picked out by position: the
    // same left edge to within 0.01, and a top less than 25 below the top of the name. The name
    // itself is skipped by comparing pointers.
    for (const PlacedItem& i : doc.pages.at(0).items)
      if (i.kind == report::ItemKind::Text && i.bandPrint == name->bandPrint && &i != name &&
          std::abs(i.rect.left() - name->rect.left()) < 0.01 &&
          i.rect.top() < name->rect.top() + 25)
        lines << i.text;
    EXPECT_EQ(lines, c.expected);
    // The phone line must print as well, but outside the lines gathered above, or the comparison
    // before this one would fail.
    EXPECT_TRUE(findText(doc, "Contact Phone: 021 555 0101"));
  }
}

}  // namespace
}  // namespace layouts
