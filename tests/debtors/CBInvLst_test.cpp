// The client-invoice picker: one client's invoices, the choice handed back, an empty list.

#include "debtors/CBInvLst.h"

#include <gtest/gtest.h>

#include "debtors/receipts_fixture.h"
#include "support/data_folder.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace debtors {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// The picker is opened for one client of company 3 by show(), which returns the dialog's result.
// The choice counts only when the window says something was selected; otherwise `chosen` is empty,
// as a caller would have to treat it.
class ClientInvoicePicker : public ::testing::Test {
 protected:
  ClientInvoicePicker() { receiptstest::addReceiptsData(df); }
  template <class F>
  int show(const char* client, F act) {
    script.expectWindow<TClientInvoiceListForm>(act);
    TClientInvoiceListForm list(nullptr);
    list.iCoyCode = QStringLiteral("3");
    list.sCliCode = QString::fromLatin1(client);
    const int result = ui::showModal(list);
    chosen = list.bSelected ? list.CodeHolder : QString();
    return result;
  }
  testsupport::DataFolder df;
  GTestScript script;
  QString chosen;
};

TEST_F(ClientInvoicePicker, ListsTheClientsInvoicesAndHandsOneBack) {
  // The same client code in company 4 must not add a third row, so the list has to go by client
  // and company together.
  df.addRow("CBInvoice", {{"INVOICENO", "9001"}, {"CLIENTCOY", "RIMU-4"}, {"HASDETAILS", 1}});
  EXPECT_EQ(show("RIMU",
                 [](TClientInvoiceListForm&, Driver& d) {
                   auto* grid = d.find<ui::BandedGrid>("DBGrid1");
                   ASSERT_NE(grid, nullptr);
                   ASSERT_EQ(grid->model()->rowCount(), 2) << "company 3's RIMU only";
                   EXPECT_EQ(grid->cellText(1, 1), "7740");
                   EXPECT_EQ(grid->cellText(1, 2), "Drain relay");
                   EXPECT_EQ(grid->cellText(1, 4), "500.00");
                   EXPECT_EQ(grid->cellText(1, 6), "No");
                   // The last of the two rows is 7740, so taking it shows that the row moved to is
                   // handed back and not simply the first.
                   d.click("DBNavigator1Last");
                   d.click("BitBtn1");
                 }),
            QDialog::Accepted);
  EXPECT_EQ(chosen, "7740");

  EXPECT_EQ(
      show("TAWA",
           [this](TClientInvoiceListForm&, Driver& d) {
             // Choosing from an empty list is answered with a message and leaves the window open.
             // It is then closed without a choice, hence Rejected and no invoice.
             script.expectMessage(
                 {.text = "No invoices for this client.  Close and change client.", .beep = true});
             d.click("BitBtn1");
             d.click("CloseBitBtn");
           }),
      QDialog::Rejected);
  EXPECT_EQ(chosen, "");
}

}  // namespace
}  // namespace debtors
