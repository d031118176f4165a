/*
 * Renders the client refund note from rows in a test data folder and reads the texts back by their
 * position on the page. The fixture stores one company, one client and one invoice; a test adds
 * its refunds and then calls note(), which fills in a form and renders it, so the refunds have to
 * be stored first. The last test calls showRefundNote() instead, to see a bad invoice number
 * refused.
 */
#include "banking/CBRefund.h"

#include <gtest/gtest.h>

#include <cmath>

#include "banking/cheque_rows.h"
#include "report/renderer.h"
#include "support/data_folder.h"
#include "support/report_readback.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace banking {
namespace {

using testing::addPayment;
using testing::Payee;

// The text placed at `left`, `top` (mm on the page).
QString textAt(const report::Page& page, double left, double top) {
  // The tolerance absorbs rounding in sums such as 10.0 + 49.5 + 40.2. If two texts share a place,
  // the first in page order is returned.
  for (const report::PlacedItem& i : page.items)
    if (i.kind == report::ItemKind::Text && std::abs(i.rect.left() - left) < 0.05 &&
        std::abs(i.rect.top() - top) < 0.05)
      return i.text;
  // A visible marker, so that a missing item cannot pass for one with empty text.
  return QStringLiteral("<nothing>");
}

class RefundNote : public ::testing::Test {
 protected:
  RefundNote() {
    // Company 1's control row becomes company 2's. The next call looks the row up by COYCODE 2, so
    // this one has to come first.
    testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"COYCODE", 2}});
    testsupport::updateRows("CBCntrl", "COYCODE", 2,
                            {{"BUSNAME", "Kowhai Plumbing"},
                             {"COYDESC", "Plumbers and drainlayers"},
                             {"ADDRESS1", "12 Wharf Road"},
                             {"ADDRESS2", "Onehunga"},
                             {"ADDRESS3", "Auckland"},
                             {"GSTNUMBER", "49-091-850"}});
    df.addRow("Clients", {{"CLICODE", "TOTARA"},
                          {"CLIENTCOY", "TOTARA-2"},
                          {"COYCODE", "2"},
                          {"FULLNAME", "Totara Holdings"}});
    df.addRow("Cliwip", {{"CLICODE", "TOTARA"},
                         {"CLIENTCOY", "TOTARA-2"},
                         {"COYCODE", "2"},
                         {"POSTADDR1", "PO Box 44"},
                         {"POSTADDR2", "Newmarket"},
                         {"POSTADDR3", "Auckland"},
                         {"POSTZONE", "1149"}});
    // The GST is the 15% contained in the total: 160.00 + 24.00 = 184.00. The expected figures
    // below start from these two amounts.
    df.addRow("Debtors", {{"CLICODE", "TOTARA"},
                          {"CLIENTCOY", "TOTARA-2"},
                          {"COYCODE", "2"},
                          {"INVOICENO", 5001},
                          {"AMOUNT", 184.00},
                          {"GSTAMOUNT", 24.00}});
  }
  // A refund by transfer: its `CHEQUENO` is "0".
  void addRefund(int number, double amount, double gst) {
    // These entries are appended after addPayment()'s own. With "0" as the cheque number of every
    // refund here, `number` tells them apart through other fields, such as TRANNUM and CHQBNKCOY.
    addPayment(df, 2, number, {2026, 3, 9}, amount, Payee::kRefund, "TOTARA", gst,
               {{"CHEQUENO", "0"}, {"PAYTYPE", "EDI"}});
  }
  report::Document note(const char* number) {
    TRefundNoteForm form;
    form.iCoyCode = 2;
    form.sInvNum = QStringLiteral("5001");
    form.sChequeNo = QString::fromLatin1(number);
    form.sCliCode = QStringLiteral("TOTARA");
    return report::render(form);
  }
  // Though declared last, the folder is constructed before the constructor body above stores rows.
  testsupport::DataFolder df;
};

TEST_F(RefundNote, TheInvoiceLessTheRefundWithGstNeverBelowZero) {
  addRefund(760, 69.00, 9.00);
  addRefund(761, 69.00, 30.00);
  addRefund(762, 184.00, 24.00);
  struct Case {
    const char* number;
    const char* refund;
    const char* revised;
    const char* gst;
  };
  // For 760 the note shows 184.00 - 69.00 = 115.00 and GST of 24.00 - 9.00 = 15.00. For 761 the
  // GST would be 24.00 - 30.00 = -6.00, and 0.00 is printed. An unknown refund number still gives
  // a note, with the invoice's figures unreduced.
  const Case cases[] = {
      {"760", "69.00", "115.00", "15.00"},
      {"761", "69.00", "115.00", "0.00"},  // the refund's GST exceeds the invoice's
      {"762", "184.00", "0.00", "0.00"},   // equal GST
      {"999", "0.00", "184.00", "24.00"},  // no such refund
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const report::Document doc = note(c.number);
    // Stops this test before pages[0] is read from an empty list.
    ASSERT_EQ(doc.pages.size(), 1u);
    const report::Page& page = doc.pages[0];
    const double detail = 10.0 + 49.5;  // top margin and title band
    EXPECT_EQ(textAt(page, 8.5 + 10, detail + 40.2), "Invoice value  (including G.S.T.);");
    EXPECT_EQ(textAt(page, 148.2 + 10, detail + 40.2), "184.00");
    EXPECT_EQ(textAt(page, 8.5 + 10, detail + 50.8), "Refund total (including G.S.T.)");
    EXPECT_EQ(textAt(page, 148.2 + 10, detail + 50.8), QString::fromLatin1(c.refund));
    EXPECT_EQ(textAt(page, 8.5 + 10, detail + 63.5), "Revised taxable value :");
    EXPECT_EQ(textAt(page, 146.1 + 10, detail + 63.5), QString::fromLatin1(c.revised));
    EXPECT_EQ(textAt(page, 8.5 + 10, detail + 76.2), "Total G.S.T.");
    EXPECT_EQ(textAt(page, 146.1 + 10, detail + 76.2), QString::fromLatin1(c.gst));
  }
}

TEST_F(RefundNote, CompanyAndClientAtTheirPlaces) {
  addRefund(760, 69.00, 9.00);
  const report::Document doc = note("760");
  ASSERT_EQ(doc.pages.size(), 1u);
  const report::Page& page = doc.pages[0];
  struct Placed {
    double left, top;
    const char* text;
  };
  // Unlike in the test above, the 10 mm margin is left out here and added to both coordinates in
  // the loop: the client's name is at 49.5 + 4.2 + 10 = 63.7 mm from the top.
  const double detail = 49.5;
  const Placed expected[] = {
      {83.3, 2.1, "Client Refund"},
      {86.3, 12.7, "Kowhai Plumbing"},
      {86.3, 19.1, "Plumbers and drainlayers"},
      {85.5, 25.4, "12 Wharf Road"},
      {85.5, 31.8, "Onehunga"},
      {85.5, 38.1, "Auckland"},
      {131.2, 42.3, "G.S.T. Number :"},
      {160.9, 42.3, "49-091-850"},
      {29.6, detail + 4.2, "Totara Holdings"},
      {29.6, detail + 10.6, "PO Box 44"},
      {29.6, detail + 16.9, "Newmarket"},
      {29.6, detail + 23.3, "Auckland"},
      {86.8, detail + 23.3, "1149"},
      {131.2, detail + 12.7, "For invoice : "},
      {154.5, detail + 12.7, "5001"},
  };
  for (const Placed& p : expected)
    EXPECT_EQ(textAt(page, p.left + 10, p.top + 10), QString::fromLatin1(p.text)) << p.text;
}

TEST_F(RefundNote, AnInvoiceNumberThatIsNotWholeIsRefused) {
  ui::testing::GTestScript script;
  // Scripted before the call, because the message comes up while showRefundNote() is running.
  script.expectMessage({.text = "Invoice number : '50x1' is not a whole number.", .beep = true});
  EXPECT_FALSE(showRefundNote(nullptr, 2, QStringLiteral("50x1"), QStringLiteral("760"),
                              QStringLiteral("TOTARA")));
}

}  // namespace
}  // namespace banking
