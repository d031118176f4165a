/*
 * Drives the supplier control window for company 2 and checks the figures it sums for the selected
 * supplier, its searches, and what it passes to the windows it opens. The fixture stores a start
 * date in the program's ini file before the window is shown, because the window reads it on
 * opening and writes it back when left. run() wraps each script with the modal show and the exit
 * click. Movements are added straight to their tables, so the expected totals can be worked out
 * from a handful of rows.
 */
#include "suppliers/CBSupp.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "banking/CBChqEnt.h"
#include "common/format.h"
#include "common/geometry.h"
#include "common/ini_file.h"
#include "orders/StkOrder.h"
#include "suppliers/CBAESup.h"
#include "suppliers/CBSupCha.h"
#include "suppliers/CBSupCr.h"
#include "suppliers/CBSupRef.h"
#include "suppliers/supplier_rows.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace suppliers {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

class SupplierHub : public ::testing::Test {
 protected:
  SupplierHub() {
    df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Harbour Print"}, {"GSTENABLED", 1}});
    df.addRow("CBCntrl", {{"COYCODE", 3}, {"BUSNAME", "Other Co"}});
    testing::addSupplier(df, 2, "PAPERS", "Paper Supplies", {{"PHONENO", "09 555 0101"}});
    testing::addSupplier(df, 2, "ACME", "Acme Inks", {{"PHONENO", "04 333 7788"}});
    testing::addSupplier(df, 3, "ZED", "Zebra Papers");
    // Fixes the start of the range, so the figures do not depend on the day the tests run on.
    common::programIni(common::kGeometryIni)
        .writeString(u"CBSupplierForm", u"BegDate", common::shortDate({2026, 7, 1}));
  }
  // The script is registered before showModal(), which blocks until the exit click made after act.
  template <class F>
  void run(F act) {
    script.expectWindow<TCBSupplierForm>([&](TCBSupplierForm& w, Driver& d) {
      act(w, d);
      d.click("ExitBtn");
    });
    TCBSupplierForm form(nullptr);
    form.iCoyCode = 2;
    ui::showModal(form);
  }
  // Setting the end date is followed by a refresh, so the sums are read for the range from 1 July
  // to 30 September.
  static void range(Driver& d) {
    d.setDate("ToDatePicker", QDate(2026, 9, 30));
    d.click("RefreshBtn");
  }
  // The four invoices probe the edges of the range. A1 lies inside, A2 falls on the last day and
  // still counts, A3 comes after it and appears in no figure, and JUNE comes before it and goes to
  // the previous invoices.
  void addPapersMovements() {
    testing::addInvoice(df, 2, "PAPERS", "A1", 2400.0, 0.0, {2026, 7, 20});
    testing::addInvoice(df, 2, "PAPERS", "A2", 600.0, 0.0, {2026, 9, 30});
    testing::addInvoice(df, 2, "PAPERS", "A3", 999.0, 0.0, {2026, 10, 5});
    testing::addInvoice(df, 2, "PAPERS", "JUNE", 500.0, 0.0, {2026, 6, 15});
    df.addRow("CBChhdr", {{"COYCODE", "2"},
                          {"SUPPCOY", "2-PAPERS"},
                          {"CHEQUENO", "100"},
                          {"BANKCODE", "0102"},
                          {"ACCTCODE", "555001"},
                          {"CHQDATE", QDate(2026, 8, 1)},
                          {"AMOUNT", 1000.0}});
    df.addRow("Tranjou", {{"COYCODE", "2"},
                          {"PAYEE", "S"},
                          {"SUPPCOY", "2-PAPERS"},
                          {"PAY_DATE", QDate(2026, 8, 2)},
                          {"AMOUNT", 100.0}});
    // The note figure is debits less credits: 20 - 75 = -55.
    for (const auto& [kind, amount] : {std::pair{"CR", 75.0}, std::pair{"DR", 20.0}})
      df.addRow("CBNotes", {{"COYCODE", "2"},
                            {"SUPPCOY", "2-PAPERS"},
                            {"CRDR", kind},
                            {"CRDRAMOUNT", amount},
                            {"CRDR_DATE", QDate(2026, 8, 3)}});
  }

  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(SupplierHub, SumsTheSelectedSuppliersMovementsForTheRangeAndBeforeIt) {
  addPapersMovements();
  run([](TCBSupplierForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Supplier control center for :  Harbour Print");
    // Acme was added second but is shown first, which tells sorting by name from the order of
    // entry.
    EXPECT_EQ(d.text("SelSuppLabel"), "Acme Inks") << "by business name";
    EXPECT_EQ(d.find<ui::DatePicker>("FromDatePicker")->date(), QDate(2026, 7, 1));
    EXPECT_EQ(d.find<ui::DatePicker>("ToDatePicker")->date(), QDate::currentDate());
    // Acme has no movements, so the labels must show formatted zeros and not stay blank.
    for (const char* name :
         {"RefundsLabel", "InvoicesLabel", "TotalToPayLabel", "TotalUnpaidLabel"})
      EXPECT_EQ(d.text(name), "0.00") << name;
    d.click("SuppNavigatorNext");
    EXPECT_EQ(d.text("SelSuppLabel"), "Paper Supplies");
    range(d);
    // For the range: 2,400 + 600 = 3,000 of invoices, less 1,000 by cheque, less 100 refunded,
    // less 55 for notes, gives 1,845 to pay. Before the range there is just the invoice of 500,
    // with no cheques, so 500 is unpaid.
    const std::pair<const char*, const char*> shown[] = {
        {"InvoicesLabel", "3,000.00"},   {"ChequesLabel", "1,000.00"},
        {"RefundsLabel", "100.00"},      {"CrDrLabel", "-55.00"},
        {"TotalToPayLabel", "1,845.00"}, {"PrevInvoicesLabel", "500.00"},
        {"PrevChequesLabel", "0.00"},    {"TotalUnpaidLabel", "500.00"}};
    for (const auto& [name, value] : shown) EXPECT_EQ(d.text(name), value) << name;
    // The total to pay of a supplier in credit lost its minus sign: the box was too narrow.
    for (const char* name : {"TotalToPayLabel", "TotalUnpaidLabel", "CrDrLabel"}) {
      auto* figure = d.find<QLabel>(name);
      ASSERT_NE(figure, nullptr);
      // Measures a long negative amount in the label's own font, so the check follows the font in
      // use.
      EXPECT_LE(figure->fontMetrics().horizontalAdvance(QStringLiteral("-13,450.00")),
                figure->width())
          << name;
    }
    // Changed without a refresh: the date in the picker on exit is what gets stored.
    d.setDate("FromDatePicker", QDate(2026, 6, 1));
  });
  // The start date shown last is kept for the next opening.
  EXPECT_EQ(common::parseShortDate(
                common::programIni(common::kGeometryIni).readString(u"CBSupplierForm", u"BegDate")),
            QDate(2026, 6, 1));
}

TEST_F(SupplierHub, StartsAYearBackWithoutAStoredDate) {
  // Overrides the date written by the fixture, so the window falls back to today less 365 days.
  common::programIni(common::kGeometryIni).writeString(u"CBSupplierForm", u"BegDate", u"");
  run([](TCBSupplierForm&, Driver& d) {
    EXPECT_EQ(d.find<ui::DatePicker>("FromDatePicker")->date(), QDate::currentDate().addDays(-365));
  });
}

TEST_F(SupplierHub, SearchesMatchAnywhereInAnyCaseAmongTheCompanysSuppliers) {
  run([](TCBSupplierForm&, Driver& d) {
    // Each case pairs the box and text to type with the label and value expected. The cases share
    // one window, so each starts from the supplier the previous one selected.
    const std::pair<const char*, const char*> cases[][2] = {
        {{"CodeSearchEdit", "apers"}, {"SelSuppLabel", "Paper Supplies"}},
        {{"NameSearchEdit", "INKS"}, {"SelSuppLabel", "Acme Inks"}},
        {{"PhoneSearchEdit", "555 01"}, {"SelSuppLabel", "Paper Supplies"}},
        {{"NameSearchEdit", "zebra"}, {"SelSuppLabel", "Paper Supplies"}},  // another company's
    };
    for (const auto& c : cases) {
      d.setText(c[0].first, c[0].second);
      EXPECT_EQ(d.text(c[1].first), c[1].second) << c[0].second;
    }
  });
}

TEST_F(SupplierHub, OpensTheSupplierWindowsForTheSelectedSupplier) {
  testing::addInvoice(df, 2, "PAPERS", "A1", 40.0, 0.0, {2026, 7, 20});
  run([this](TCBSupplierForm& w, Driver& d) {
    auto* invGrid = w.findChild<ui::BandedGrid*>(QStringLiteral("InvGrid"));
    // Acme has no invoices: no note, and a double click on the empty grid does nothing.
    script.expectMessage(
        {.text = "There are no invoices from this supplier....cannot create a Credit/Debit note!",
         .beep = true});
    d.click("CrDrBtn");
    // Emitting the grid's signal stands in for a double click. No window is scripted at this
    // point, since none should open.
    emit invGrid->rowDoubleClicked(0);

    d.setText("CodeSearchEdit", "PAPERS");
    script.expectWindow<TSuppChargesForm>([](TSuppChargesForm& f, Driver& c) {
      EXPECT_EQ(f.iCoyCode, 2);
      EXPECT_EQ(f.sSuppCode, "PAPERS");
      // The invoice number comes from the row that was double-clicked, here the only one.
      EXPECT_EQ(f.sInvoiceNo, "A1");
      c.click("ExitBitBtn");
    });
    emit invGrid->rowDoubleClicked(0);
    script.expectWindow<TSuppChargeCrDrForm>([](TSuppChargeCrDrForm& f, Driver& c) {
      // This window gets supplier and company joined as one key, company first, while the charges
      // window above gets them as separate fields.
      EXPECT_EQ(f.sSuppCoy, "2-PAPERS");
      EXPECT_TRUE(f.bSuppReg);
      EXPECT_EQ(f.windowTitle(), "Maintain credits and debits from : Paper Supplies");
      c.click("ExitBitBtn");
    });
    d.click("CrDrBtn");
    // The row is added while the refund window is open, so the hub can show 12.50 only by reading
    // the refunds again after that window closes. It is dated today because the hub's end date
    // starts as today.
    script.expectWindow<TSuppRefundForm>([this](TSuppRefundForm& f, Driver& c) {
      EXPECT_EQ(f.iCoyCode, 2);
      // A refund entered there is counted when the hub reads its refunds again.
      df.addRow("Tranjou", {{"COYCODE", "2"},
                            {"SUPPCOY", "2-PAPERS"},
                            {"PAY_DATE", QDate::currentDate()},
                            {"AMOUNT", 12.5}});
      c.click("ExitBitBtn");
    });
    d.click("RefundsBtn");
    EXPECT_EQ(d.text("RefundsLabel"), "12.50");
    script.expectWindow<TAddEditSuppForm>([](TAddEditSuppForm& f, Driver& c) {
      EXPECT_EQ(f.sSuppCoy, "2-PAPERS");
      c.click("ExitBitBtn");
    });
    d.click("MaintainBtn");
    // The order and cheque windows are only checked for what they are opened with and then closed
    // as rejected, so their scripts need no driver. The order window receives the company but no
    // supplier.
    script.expectWindow<orders::TStockOrderForm>(QDialog::Rejected, [](orders::TStockOrderForm& f) {
      EXPECT_EQ(f.iCoyCode, 2);
      EXPECT_TRUE(f.sStkOrder.isEmpty());
      EXPECT_TRUE(f.sSuppCode.isEmpty());
    });
    d.click("OrdersBtn");
    script.expectWindow<banking::TChqEntryForm>(QDialog::Rejected, [](banking::TChqEntryForm& c) {
      // The cheque window takes the company as text, not as a number.
      EXPECT_EQ(c.sActCoy, "2");
      EXPECT_TRUE(c.sRefNo.isEmpty());
      EXPECT_FALSE(c.bExportTotal);
    });
    d.click("ChequesBtn");
  });
}

}  // namespace
}  // namespace suppliers
