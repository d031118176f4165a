// The receipt layout: company, client and address, the day paid, one line per journal row of the
// receipt, the tax-invoice heading only for a registered company; Letter with 10 mm margins; and
// the same text read back from the PDF it prints.

#include "debtors/PayRecpt.h"

#include <gtest/gtest.h>

#include <QPrinter>

#include "report/painter.h"
#include "report/renderer.h"
#include "support/data_folder.h"
#include "support/report_readback.h"
#include "support/rows.h"

namespace debtors {
namespace {

// The layout reads its rows when it is rendered, so the test changes the tables and renders the
// same layout again to see the new result. Its company, client, invoice and reference fields
// choose what prints.
class ReceiptLayout : public ::testing::Test {
 protected:
  ReceiptLayout() {
    df.addRow("CBCntrl", {{"COYCODE", 3},
                          {"BUSNAME", "Totara Drainage"},
                          {"ADDRESS1", "12 Kauri Road"},
                          {"ADDRESS2", "Hamilton East"},
                          {"ADDRESS3", "Hamilton 3216"},
                          {"GSTENABLED", 1},
                          {"GSTNUMBER", "123-456-789"}});
    df.addRow("Clients", {{"CLICODE", "RIMU"},
                          {"COYCODE", "3"},
                          {"CLIENTCOY", "RIMU-3"},
                          {"FULLNAME", "Rimu Orchards Ltd"}});
    df.addRow("Cliwip", {{"CLICODE", "RIMU"},
                         {"COYCODE", "3"},
                         {"CLIENTCOY", "RIMU-3"},
                         {"POSTADDR1", "PO Box 77"},
                         {"POSTADDR2", "Te Puke"},
                         {"POSTADDR3", "Bay of Plenty"},
                         {"POSTZONE", "3153"}});
    // Only the first row matches all the keys set below. The second has another reference, the
    // third another company, the fourth another invoice and reference, so a layout that ignored
    // the reference or the company would print an extra line.
    receipt("RIMU-420-7731-12", "7731", 80.5, "Payment for  Spouting repairs", "3");
    receipt("RIMU-420-7731-13", "7731", 40.0, "Another receipt", "3");
    receipt("RIMU-420-7731-12", "7731", 20.0, "Its second row", "4");
    receipt("RIMU-420-7740-12", "7740", 30.0, "Another invoice", "3");
    layout.iCoyCode = QStringLiteral("3");
    layout.sCliCode = QStringLiteral("RIMU");
    layout.sInvNum = QStringLiteral("7731");
    layout.sRef = QStringLiteral("RIMU-420-7731-12");
    layout.printDate = QDate(2027, 3, 9);
  }
  void receipt(const char* ref, const char* invoice, double amount, const char* narrative,
               const char* coy) {
    // Three twenty-thirds is the tax inside an amount that includes 15 percent: 80.50 * 3 / 23 =
    // 10.50, and 5.00 gives 0.652, which prints as 0.65.
    df.addRow("Tranjou", {{"CLICODE", "RIMU"},
                          {"COYCODE", coy},
                          {"INVOICENO", invoice},
                          {"REF", ref},
                          {"AMOUNT", amount},
                          {"GSTAMT", amount * 3 / 23},
                          {"NARRATIVE", narrative},
                          {"PAY_DATE", QDate(2027, 3, 4)}});
  }
  testsupport::DataFolder df;
  TPaymentReceipt layout;
};

TEST_F(ReceiptLayout, PrintsTheReceiptsRowsUnderTheCompanyAndClient) {
  EXPECT_EQ(layout.page.pageSize(), report::PageSetup::kLetter);
  EXPECT_EQ(layout.page.left, 10.0);
  EXPECT_EQ(layout.page.bottom, 10.0);
  const report::Document doc = report::render(layout);
  ASSERT_EQ(doc.pages.size(), 1u);
  // The whole list is compared in order, so an extra, missing or misplaced text fails. The day
  // paid is 4 March and the print date 9 March, which shows that each date lands in its own place.
  EXPECT_EQ(testsupport::pageTexts(doc),
            (QStringList{"Printed on : 9 March 2027", "Totara Drainage", "Payment Receipt",
                         "12 Kauri Road", "Hamilton East", "Hamilton 3216", "Tax Invoice  ",
                         "G.S.T. Number : 123-456-789", "Paid by :", "Rimu Orchards Ltd",
                         "PO Box 77", "Te Puke", "Bay of Plenty", "3153", "Payment was made on :",
                         "4 March 2027", "Payment for ", "Amount Paid", "G.S.T.", "7731",
                         "Payment for  Spouting repairs", "80.50", "10.50", "Thank you"}));

  // Two rows of the one receipt print as two lines; a company not registered has no tax heading.
  receipt("RIMU-420-7731-12", "7731", 5.0, "Its second row", "3");
  // The rows above store COYCODE as a number in CBCntrl and as text in the other tables, so the
  // key here is 3 and not a string.
  testsupport::updateRows("CBCntrl", "COYCODE", 3, {{"GSTENABLED", 0}});
  const QString pdf = QString::fromStdString((df.home() / "receipt.pdf").string());
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  ASSERT_TRUE(report::print(report::render(layout), printer));
  // Runs of white space are folded to one blank, so the strings below have a single blank after
  // "Payment for" although the stored narrative has two.
  const QString text = testsupport::pdfText(pdf).simplified();
  for (const char* s :
       {"Totara Drainage", "Payment Receipt", "Paid by : Rimu Orchards Ltd",
        "Payment was made on :", "4 March 2027", "7731 Payment for Spouting repairs 80.50 10.50",
        "7731 Its second row 5.00 0.65", "Thank you"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(s))) << s << "\n" << text.toStdString();
  // The company 4 row has the same narrative as a row that does print, so its amount, 20.00, is
  // what shows that it stayed out.
  for (const char* s : {"Tax Invoice", "G.S.T. Number", "Another", "20.00"})
    EXPECT_FALSE(text.contains(QString::fromLatin1(s))) << s;

  // A client without an address row still gets the receipt's lines.
  testsupport::updateRows("Cliwip", "CLICODE", "RIMU", {{"CLIENTCOY", "RIMU-9"}});
  const QStringList texts = testsupport::pageTexts(report::render(layout));
  EXPECT_TRUE(texts.contains("Rimu Orchards Ltd"));
  EXPECT_TRUE(texts.contains("Payment for  Spouting repairs"));
  EXPECT_FALSE(texts.contains("PO Box 77"));
}

}  // namespace
}  // namespace debtors
