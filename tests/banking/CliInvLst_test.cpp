/*
 * Drives the window in which a client's invoice is picked for a refund. Each test registers a
 * handler with the script, sets the client key on the form and calls showModal(), during which the
 * handler works the controls; the choice is then read from the form's sInvoiceNo and bSelected.
 */
#include "banking/CliInvLst.h"

#include <gtest/gtest.h>

#include "support/data_folder.h"
#include "ui/banded_grid.h"
#include "ui/grid_source.h"
#include "ui/ui_script.h"

namespace banking {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// Counted from 0 and read from the grid's data source, so it shows where a search left the data.
int invoiceRow(Driver& d) { return d.find<ui::BandedGrid>("DBGrid1")->source()->currentRow(); }

class RefundInvoicePicker : public ::testing::Test {
 protected:
  RefundInvoicePicker() {
    // CLIENTCOY joins client and company, as in "TOTARA-2", the form of key the tests put in
    // sClientCoy. A 15% GST is 3/23 of the inclusive amount: 184.00 * 3 / 23 = 24.00.
    auto invoice = [this](const char* client, const char* number, const QDate& date,
                          double amount) {
      const QString c = QString::fromLatin1(client);
      df.addRow("CBInvoice", {{"INVOICENO", number},
                              {"CLICODE", c},
                              {"COYCODE", "2"},
                              {"CLIENTCOY", c + QStringLiteral("-2")},
                              {"INVDATE", date},
                              {"DESC", QStringLiteral("Work for ") + c},
                              {"INVAMOUNT", amount},
                              {"INVGST", amount * 3 / 23}});
    };
    invoice("TOTARA", "5001", {2026, 1, 10}, 184.00);
    invoice("TOTARA", "5007", {2026, 2, 14}, 115.00);
    invoice("TOTARA", "5012", {2026, 2, 14}, 23.00);
    invoice("RIMU", "5002", {2026, 1, 11}, 46.00);
  }
  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(RefundInvoicePicker, SearchesMoveToTheFirstMatchAndSelectHandsItBack) {
  script.expectWindow<TClientInvoiceSrchForm>([](TClientInvoiceSrchForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Select invoice of  Totara Holdings for refund.");
    auto* grid = d.find<ui::BandedGrid>("DBGrid1");
    // ASSERT leaves only this handler, not the whole test.
    ASSERT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->cellText(0, 0), "5001");
    EXPECT_EQ(grid->cellText(0, 2), "10 January 2026");
    EXPECT_EQ(grid->cellText(0, 3), "184.00");
    EXPECT_EQ(grid->cellText(0, 4), "24.00");
    d.setText("InvNoEdit", " 5012 ");
    d.click("NumberBtn");
    EXPECT_EQ(invoiceRow(d), 2);
    // The number exists, but under RIMU, so the search finds nothing and the row stays at 2.
    d.setText("InvNoEdit", "5002");  // another client's
    d.click("NumberBtn");
    EXPECT_EQ(invoiceRow(d), 2);
    // 5007 and 5012 share this date. Going from row 2 back to row 1 shows that the search does not
    // just look onward from the current row.
    d.setDate("InvDatePicker", QDate(2026, 2, 14));
    d.click("DateBtn");
    EXPECT_EQ(invoiceRow(d), 1);
    d.setDate("InvDatePicker", QDate(2026, 3, 1));
    d.click("DateBtn");
    EXPECT_EQ(invoiceRow(d), 1);
    d.click("SelectBtn");
  });
  TClientInvoiceSrchForm list(nullptr);
  list.sClientCoy = QStringLiteral("TOTARA-2");
  list.setWindowTitle(QStringLiteral("Select invoice of  Totara Holdings for refund."));
  EXPECT_EQ(ui::showModal(list), QDialog::Accepted);
  EXPECT_TRUE(list.bSelected);
  EXPECT_EQ(list.sInvoiceNo, "5007");
}

TEST_F(RefundInvoicePicker, AClientWithoutInvoicesSelectsNothing) {
  script.expectWindow<TClientInvoiceSrchForm>([](TClientInvoiceSrchForm&, Driver& d) {
    EXPECT_EQ(d.find<ui::BandedGrid>("DBGrid1")->model()->rowCount(), 0);
    d.click("SelectBtn");
  });
  TClientInvoiceSrchForm list(nullptr);
  list.sClientCoy = QStringLiteral("KAURI-2");
  // The old value must be cleared: Select on an empty list still accepts and sets bSelected, so
  // only the empty number tells a caller that nothing was picked.
  list.sInvoiceNo = QStringLiteral("left from before");
  EXPECT_EQ(ui::showModal(list), QDialog::Accepted);
  EXPECT_TRUE(list.bSelected);
  EXPECT_EQ(list.sInvoiceNo, "");

  // This client has invoices, yet closing the window must leave bSelected false.
  script.expectWindow<TClientInvoiceSrchForm>(
      [](TClientInvoiceSrchForm&, Driver& d) { d.click("CloseBtn"); });
  TClientInvoiceSrchForm closed(nullptr);
  closed.sClientCoy = QStringLiteral("TOTARA-2");
  EXPECT_EQ(ui::showModal(closed), QDialog::Rejected);
  EXPECT_FALSE(closed.bSelected);
}

}  // namespace
}  // namespace banking
