/*
 * Drives the invoice picker through scripted windows, first shown directly and then opened from
 * the billing window's list button. The fixture fills a data folder with one company, two clients
 * and six invoices. A test queues the steps for a window with expectWindow and only then shows it,
 * because showModal does not return until those steps have closed the window. Checks sit inside
 * the script while the window is up, and on the form's public fields once it has closed.
 */
#include "invoicing/CBCInvLst.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "invoicing/CBBillInv.h"
#include "support/data_folder.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/grid_source.h"
#include "ui/ui_script.h"

namespace invoicing {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// Zero-based row the grid's source stands on. The tests read it after a search, since one that
// finds nothing shows only as a row that has not moved.
int pickerRow(Driver& d) { return d.find<ui::BandedGrid>("DBGrid1")->source()->currentRow(); }

class InvoicePicker : public ::testing::Test {
 protected:
  InvoicePicker() {
    // The company code is a number here but text in the client and invoice rows, where it also
    // ends joined keys such as KAURI-2.
    df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSCODE", "KP"}, {"BUSNAME", "Kowhai Plumbing"}});
    for (const char* code : {"KAURI", "RIMU"}) {
      const QString c = QString::fromLatin1(code);
      df.addRow("Clients", {{"CLICODE", c},
                            {"COYCODE", "2"},
                            {"CLIENTCOY", c + "-2"},
                            {"LNAME", c},
                            {"FULLNAME", "Ms " + c}});
    }
    // Written out of number order, so the list's order is its own.
    invoice("KAURI", "999", {2026, 5, 2}, 115.0, "2");
    // Three invoices on one day give the date search a tie to settle.
    invoice("KAURI", "4410", {2026, 6, 14}, 230.0, "2");
    invoice("KAURI", "1000", {2026, 6, 14}, 46.0, "2");
    invoice("KAURI", "4411", {2026, 6, 14}, 23.0, "2");
    // This invoice and the next share a date no listed invoice has, so a date search that ignored
    // client or company would land on them.
    invoice("RIMU", "4412", {2026, 7, 1}, 92.0, "2");
    invoice("KAURI", "4413", {2026, 7, 1}, 69.0, "3");  // same code, another company
  }
  // Builds the joined keys from their parts: 4410 for KAURI in company 2 gets CLIENTCOY KAURI-2
  // and INVCLICOY 4410-KAURI-2.
  void invoice(const char* client, const char* number, const QDate& date, double amount,
               const char* coy) {
    const QString c = QString::fromLatin1(client), n = QString::fromLatin1(number);
    df.addRow("CBInvoice", {{"INVOICENO", n},
                            {"CLICODE", c},
                            {"COYCODE", coy},
                            {"CLIENTCOY", c + "-" + coy},
                            {"INVCLICOY", n + "-" + c + "-" + coy},
                            {"STATUS", "U"},
                            {"LINKCODE", "0-0"},
                            {"INVDATE", date},
                            {"DESC", "Work " + n},
                            {"INVAMOUNT", amount}});
  }
  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(InvoicePicker, ListsTheClientsInvoicesInTextOrderAndSearchesMoveToTheFirstMatch) {
  script.expectWindow<TInvoiceSrchForm>([](TInvoiceSrchForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "List of invoices");
    auto* grid = d.find<ui::BandedGrid>("DBGrid1");
    ASSERT_EQ(grid->model()->rowCount(), 4);
    // Numbers sort as text, so 999 comes last because 9 follows 4. 4412 and 4413 are absent: one
    // has another client, the other another company.
    const char* order[] = {"1000", "4410", "4411", "999"};
    for (int r = 0; r < 4; ++r) EXPECT_EQ(grid->cellText(r, 0), order[r]) << r;
    EXPECT_EQ(grid->cellText(0, 1), "Work 1000");
    EXPECT_EQ(grid->cellText(0, 2), "14 June 2026");
    EXPECT_EQ(grid->cellText(0, 3), "46.00");
    EXPECT_EQ(grid->cellText(0, 4), "KAURI");
    EXPECT_EQ(d.find<ui::DatePicker>("InvDatePicker")->date(), QDate::currentDate());

    // Spaces around the number are ignored.
    d.setText("InvNoEdit", " 4410 ");
    d.click("NumberBtn");
    EXPECT_EQ(pickerRow(d), 1);
    for (const char* other : {"4412", "441", "", "4413"}) {  // another client's, a prefix, none
      d.setText("InvNoEdit", other);
      d.click("NumberBtn");
      EXPECT_EQ(pickerRow(d), 1) << other;
    }
    // Only 999 has this date, and it is the last row. The next search has to go back up to row 0,
    // so it cannot be looking only below the current row.
    d.setDate("InvDatePicker", QDate(2026, 5, 2));
    d.click("DateBtn");
    EXPECT_EQ(pickerRow(d), 3);
    d.setDate("InvDatePicker", QDate(2026, 6, 14));  // three that day: the first listed
    d.click("DateBtn");
    EXPECT_EQ(pickerRow(d), 0);
    d.setDate("InvDatePicker", QDate(2026, 7, 1));  // only another client's
    d.click("DateBtn");
    EXPECT_EQ(pickerRow(d), 0);
    // 4411 is row 2 while the grid stands on row 0, so the number handed back must come from the
    // row the search reached.
    d.setText("InvNoEdit", "4411");
    d.click("NumberBtn");
    d.click("BitBtn1");
  });
  TInvoiceSrchForm list(nullptr);
  list.setWindowTitle(QStringLiteral("List of invoices"));
  list.iCoyCode = 2;
  list.sCliCode = QStringLiteral("KAURI");
  EXPECT_EQ(ui::showModal(list), QDialog::Accepted);
  EXPECT_TRUE(list.bSelected);
  EXPECT_EQ(list.sInvoiceNo, "4411");
  EXPECT_EQ(list.sClientCode, "KAURI");
}

TEST_F(InvoicePicker, CloseChoosesNothingAndAClientWithoutInvoicesHandsBackNoNumber) {
  script.expectWindow<TInvoiceSrchForm>([](TInvoiceSrchForm&, Driver& d) {
    d.setText("InvNoEdit", "4410");
    d.click("NumberBtn");
    d.click("CloseBitBtn");
  });
  TInvoiceSrchForm closed(nullptr);
  closed.iCoyCode = 2;
  closed.sCliCode = QStringLiteral("KAURI");
  closed.bSelected = true;  // left from an earlier showing
  EXPECT_EQ(ui::showModal(closed), QDialog::Rejected);
  EXPECT_FALSE(closed.bSelected);

  script.expectWindow<TInvoiceSrchForm>([](TInvoiceSrchForm&, Driver& d) {
    EXPECT_EQ(d.find<ui::BandedGrid>("DBGrid1")->model()->rowCount(), 0);
    // An empty list can still be accepted, so Accepted alone does not mean an invoice was chosen.
    // The number comes back empty and the old value is overwritten.
    d.click("BitBtn1");
  });
  TInvoiceSrchForm none(nullptr);
  none.iCoyCode = 2;
  none.sCliCode = QStringLiteral("TOTARA");
  none.sInvoiceNo = QStringLiteral("left from before");
  EXPECT_EQ(ui::showModal(none), QDialog::Accepted);
  EXPECT_EQ(none.sInvoiceNo, "");
  EXPECT_EQ(none.sClientCode, "");
}

TEST_F(InvoicePicker, TheBillingWindowShowsTheInvoiceChosen) {
  script.expectWindow<TBillingForm>([this](TBillingForm&, Driver& d) {
    EXPECT_EQ(d.text("InvNoEdit"), "999");
    EXPECT_EQ(d.find<QPushButton>("InvListBtn")->toolTip(), "View/Search/select all invoices");
    // Queued from inside the billing window's own script, before the click that opens the list.
    script.expectWindow<TInvoiceSrchForm>([](TInvoiceSrchForm& w, Driver& p) {
      EXPECT_EQ(w.windowTitle(), "List/select invoices for: KAURI Ms KAURI");
      EXPECT_TRUE(p.isEnabled("BitBtn1"));
      p.setText("InvNoEdit", "1000");
      p.click("NumberBtn");
      p.click("BitBtn1");
    });
    d.click("InvListBtn");
    EXPECT_EQ(d.text("InvNoEdit"), "1000");
    EXPECT_EQ(d.text("TotalEdit"), "46.00");

    // The test gets no showModal result for a list the billing window opens, so the expected
    // Rejected is given to the script.
    script.expectWindow<TInvoiceSrchForm>(QDialog::Rejected, [](TInvoiceSrchForm&, Driver& p) {
      p.setText("InvNoEdit", "4411");
      p.click("NumberBtn");
      p.click("CloseBitBtn");
    });
    d.click("InvListBtn");
    // The search had moved the list to 4411 before it was closed, so 1000 still showing means a
    // mere move of the row is not taken as a choice.
    EXPECT_EQ(d.text("InvNoEdit"), "1000");

    // Adding or editing a header leaves no way to the list.
    d.click("EditHdrBtn");
    EXPECT_FALSE(d.isEnabled("InvListBtn"));
    d.click("CancelBitBtn");
    EXPECT_TRUE(d.isEnabled("InvListBtn"));
    d.click("ExitBitBtn");
  });
  TBillingForm form(nullptr);
  form.iCoyCode = 2;
  form.sClientCode = QStringLiteral("KAURI");
  ui::showModal(form);
}

}  // namespace
}  // namespace invoicing
