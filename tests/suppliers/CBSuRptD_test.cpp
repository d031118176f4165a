/*
 * Renders the payables reports and drives the dialog that starts them, then compares the printed
 * texts with figures worked out by hand. The fixture writes one set of companies, suppliers,
 * charges, payments and notes to a data folder. The report tests render a form to page texts and
 * look for labels and the amounts that follow them; the dialog test runs a script that clicks,
 * types and answers messages. The expected figures rest on the fixture's rows, chiefly K-7781 with
 * its balance of 92.00 - 34.50 - 10.00 = 47.50, so changing a row there shifts results in several
 * tests.
 */
#include "suppliers/CBSuRptD.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>

#include "common/format.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "suppliers/CBSRptA1.h"
#include "suppliers/CBSSRpt1.h"
#include "suppliers/CBSupR1.h"
#include "suppliers/supplier_rows.h"
#include "support/data_folder.h"
#include "support/report_readback.h"
#include "support/rows.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace suppliers {
namespace {

using testsupport::pageTexts;
using ui::Driver;
using ui::testing::GTestScript;

// K-7781: lines 69.00 and 23.00, a cheque line of 34.50 and a credit note of 10.00, due in
// August; SETTLED: 50.00 settled by a credit note; ZERO: a charge of nothing.
class PayablesReports : public ::testing::Test {
 protected:
  PayablesReports() {
    df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Harbour Print"}});
    // Company 3 gets a supplier but no charges: the dialog has to refuse it, and its supplier must
    // stay out of company 2's list.
    df.addRow("CBCntrl", {{"COYCODE", 3}, {"BUSNAME", "Empty Co"}});
    testing::addSupplier(df, 2, "PAPERS", "Paper Supplies",
                         {{"GSTREG", 0},
                          {"POST_ADDR1", "PO Box 12"},
                          {"FULLNAME", "Mere Tane"},
                          {"PHONENO", "09 555 0101"}});
    testing::addSupplier(df, 2, "ACME", "Acme Inks");
    testing::addSupplier(df, 3, "OTHER", "Other Co Supplier");
    testing::addInvoice(df, 2, "PAPERS", "K-7781", 92.0, 34.5, {2026, 8, 20});
    // The credit of 10.00 is held twice, here in the header and below as a CBNotes row, just as
    // the 34.50 paid is also a cheque line. Keep each pair equal, because the tests check totals
    // as well as the single entries.
    testsupport::updateRows("Creditors", "INVOICENO", "K-7781",
                            {{"TOTCREDIT", 10.0}, {"DESC", "Copy paper"}});
    testing::addInvoiceLine(df, 2, "PAPERS", "K-7781", 1, "STAT", 69.0);
    testing::addInvoiceLine(df, 2, "PAPERS", "K-7781", 2, "FREIGHT", 23.0);
    df.addRow("CBChqDet", {{"COYCODE", 2},
                           {"SUPPCOY", "2-PAPERS"},
                           {"INVOICENO", "K-7781"},
                           {"CHEQUENO", "501"},
                           {"NARRATIVE", "Part payment"},
                           {"TOT_AMT", 34.5},
                           {"CHQDATE", QDate(2026, 9, 1)}});
    df.addRow("CBNotes", {{"COYCODE", "2"},
                          {"SUPPCOY", "2-PAPERS"},
                          {"INVCODECOY", "K-7781-PAPERS-2"},
                          {"CRDR", "CR"},
                          {"CRDRAMOUNT", 10.0},
                          {"DESC", "Short delivery"},
                          {"CRDR_DATE", QDate(2026, 8, 25)}});
    testing::addInvoice(df, 2, "PAPERS", "SETTLED", 50.0, 0.0, {2026, 7, 10});
    // The credit alone brings SETTLED to 50.00 - 0.00 - 50.00 = 0, with nothing paid by cheque.
    testsupport::updateRows("Creditors", "INVOICENO", "SETTLED", {{"TOTCREDIT", 50.0}});
    testing::addInvoiceLine(df, 2, "PAPERS", "SETTLED", 1, "STAT", 50.0);
    // Due one day after SETTLED, so a start date of 11 July keeps this charge and drops the other.
    testing::addInvoice(df, 2, "ACME", "ZERO", 0.0, 0.0, {2026, 7, 11});
    testing::addInvoiceLine(df, 2, "ACME", "ZERO", 1, "STAT", 0.0);
  }
  // The end date lies after the due date of each charge in the fixture and no start date is set,
  // so dates drop nothing unless a test sets bUseFrom.
  static PayablesChoice choose(ChargeStatus status, bool detail = true) {
    PayablesChoice c;
    c.iCoyCode = 2;
    c.status = status;
    c.bIncDetails = detail;
    c.dToDate = QDate(2026, 9, 30);
    return c;
  }
  static QStringList all(const PayablesChoice& c) {
    TCBSuppRptAllForm1 r;
    r.choice = c;
    return pageTexts(report::render(r));
  }
  static QStringList one(const PayablesChoice& c) {
    TSelectedSupplierReportForm r;
    r.choice = c;
    // The key joins company and supplier code, so its 2 has to agree with iCoyCode in the choice.
    r.sSuppCoy = QStringLiteral("2-PAPERS");
    return pageTexts(report::render(r));
  }
  // The text printed after `label`.
  static QString after(const QStringList& texts, const QString& label, int n = 1) {
    // Finds the first printing of the label only. A missing label, or too few texts after it,
    // gives a "<no ...>" text, so the comparison fails readably instead of reading past the end of
    // the list.
    const auto i = texts.indexOf(label);
    return i < 0 || i + n >= texts.size() ? QStringLiteral("<no %1>").arg(label) : texts[i + n];
  }

  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(PayablesReports, AllSuppliersShowPaidChargedAndDueByInvoiceAndSupplier) {
  {
    // The page setup is read from forms that have neither a choice nor a render behind them, so it
    // has to come from construction.
    const TCBSuppRptAllForm1 a;
    const TSelectedSupplierReportForm o;
    EXPECT_EQ(a.page.size, report::PageSetup::kLetter);
    EXPECT_TRUE(a.page.landscape);
    EXPECT_EQ(o.page.size, report::PageSetup::kLetter);
    EXPECT_FALSE(o.page.landscape);
  }
  const QStringList t = all(choose(ChargeStatus::kAll));
  // 44.50 is what K-7781 has had taken off: 34.50 paid plus the 10.00 credit.
  for (const char* s :
       {"Accounts payable report - all invoices.", "Harbour Print", "Due date to : 30/09/2026",
        "CBSRptA1", "Line 1 of K-7781", "44.50", "20 August 2026", ".00"})
    EXPECT_TRUE(t.contains(s)) << s;
  // SETTLED then K-7781 (by entry date), each closing with its total; the supplier owes what K-7781
  // still does.
  EXPECT_EQ(after(t, "Invoice total :"), ".00") << "ACME's charge of nothing comes first";
  // The pattern wants a digit before the point, so balances printed as ".00" drop out and the list
  // holds just the first six non-zero amounts from PAPERS onwards, in print order.
  EXPECT_EQ(
      t.mid(t.indexOf("Paper Supplies")).filter(QRegularExpression("^\\d+\\.\\d\\d$")).mid(0, 6),
      (QStringList{"50.00", "50.00", "50.00", "44.50", "69.00", "23.00"}));
  // The last supplier total is that of PAPERS, as ACME prints first: 92.00 + 50.00 = 142.00
  // charged and 47.50 + 0 still owed.
  EXPECT_EQ(t.mid(t.lastIndexOf("Total this supplier :") + 1, 2), (QStringList{"142.00", "47.50"}));
  // ACME's zero charge leaves the grand total equal to that of PAPERS. If the label were missing,
  // indexOf would give -1 and the first two texts of the report would be compared, which fails
  // too.
  EXPECT_EQ(t.mid(t.indexOf("Total supplier invoices this period : ") + 1, 2),
            (QStringList{"142.00", "47.50"}));
}

// 'Unpaid' compared the amount with the amount paid alone: a charge a credit note settled stayed
// unpaid.
TEST_F(PayablesReports, StatusSelectsByTheBalanceWithNotesAndSummaryKeepsTheTotals) {
  // K-7781 still owes 47.50 and counts as unpaid; SETTLED has no payment but a balance of 0, so it
  // belongs with the paid ones.
  const struct {
    ChargeStatus status;
    const char* title;
    bool k7781, settled;
  } cases[] = {
      {ChargeStatus::kUnpaid, "Accounts payable report - unpaid invoices.", true, false},
      {ChargeStatus::kPaid, "Accounts payable report - paid invoices.", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const QStringList t = all(choose(c.status));
    EXPECT_TRUE(t.contains(c.title));
    EXPECT_EQ(t.contains("K-7781"), c.k7781);
    EXPECT_EQ(t.contains("SETTLED"), c.settled);
  }
  // The start date is itself included: ZERO, due on 11 July, still prints the first invoice total
  // of .00, while SETTLED, due on the 10th, goes and takes its 50.00 out of the 142.00.
  PayablesChoice from = choose(ChargeStatus::kAll, false);
  from.bUseFrom = true;
  from.dFromDate = QDate(2026, 7, 11);
  const QStringList t = all(from);
  EXPECT_TRUE(t.contains("Due date between : 11/07/2026 and 30/09/2026"));
  EXPECT_FALSE(t.contains("Line 1 of K-7781")) << "summary";
  EXPECT_FALSE(t.contains("SETTLED")) << "due before the start";
  EXPECT_EQ(after(t, "Invoice total :"), ".00");
  EXPECT_EQ(t.mid(t.indexOf("Total supplier invoices this period : ") + 1, 2),
            (QStringList{"92.00", "47.50"}));
}

TEST_F(PayablesReports, OneSupplierListsLinesPaymentsAndNotesOfEachInvoice) {
  const QStringList t = one(choose(ChargeStatus::kUnpaid));
  for (const char* s :
       {"Accounts payable report - selected supplier. Unpaid invoices.", "Paper Supplies",
        "Line 2 of K-7781", "FREIGHT", "Part payment", "501", "Short delivery", "-10.00"})
    EXPECT_TRUE(t.contains(s)) << s;
  // The credit prints as a negative, so the three totals add up to the balance: 92.00 - 34.50 -
  // 10.00 = 47.50.
  EXPECT_EQ(after(t, "Total Charged :"), "92.00");
  EXPECT_EQ(after(t, "Total Paid :"), "34.50");
  EXPECT_EQ(after(t, "Total Credits/Debits :"), "-10.00");
  EXPECT_EQ(after(t, "Balance :"), "47.50");
  EXPECT_EQ(after(t, "To pay : "), "47.50");

  const QStringList s = one(choose(ChargeStatus::kAll, false));
  EXPECT_TRUE(s.contains("Accounts payable report - selected supplier. All invoices"));
  EXPECT_FALSE(s.contains("Line 2 of K-7781"));
  EXPECT_EQ(s.count("Total Charged :"), 2) << "both invoices keep their totals";
  EXPECT_EQ(after(s, "To pay : "), "47.50") << "SETTLED owes nothing";
}

TEST_F(PayablesReports, SupplierListByBusinessName) {
  TSupplierReportForm r;
  r.iCoyCode = 2;
  const report::Document doc = report::render(r);
  const QStringList t = pageTexts(doc);
  EXPECT_EQ(r.page.size, report::PageSetup::kA4);
  for (const char* s : {"Suppliers to : Harbour Print", "CBSupR1", "Not registered for G.S.T.",
                        "Registered for G.S.T.", "PO Box 12", "Mere Tane", "09 555 0101"})
    EXPECT_TRUE(t.contains(s)) << s;
  // PAPERS was added before ACME, so this order can't come from the order of entry.
  EXPECT_LT(t.indexOf("Acme Inks"), t.indexOf("Paper Supplies"));
  EXPECT_FALSE(t.contains("Other Co Supplier"));
}

TEST_F(PayablesReports, TheDialogRefusesWhatHasNoChargesAndStartsAgainAfterAPreview) {
  // The script is told of the window before showModal, which returns only once the dialog closes.
  // The Exit click after act ends each run, so act must leave the dialog in a state where it can
  // be closed.
  auto open = [this](int coy, auto act) {
    script.expectWindow<TSuppRptDiaForm>([&](TSuppRptDiaForm& w, Driver& d) {
      act(w, d);
      d.click("ExitBitBtn");
    });
    TSuppRptDiaForm dialog(nullptr);
    dialog.iCoyCode = coy;
    ui::showModal(dialog);
  };
  open(3, [this](TSuppRptDiaForm&, Driver& d) {
    script.expectMessage({.text = "No supplier charges entered."});
    d.click("PreviewBitBtn");
  });
  // After the update below, this row has SUPPCODE NOCHG but SUPPCOY 2-OTHER. A search by code
  // would find a charge for NOCHG and a search by key finds none, so the refusal expected later
  // shows that the key decides.
  df.addRow("Creditors", {{"COYCODE", "2"}, {"SUPPCOY", "2-NOCHG"}, {"SUPPCODE", "NOCHG"}});
  testing::addSupplier(df, 2, "NOCHG", "No Charges Ltd");
  testsupport::updateRows("Creditors", "SUPPCODE", "NOCHG", {{"SUPPCOY", "2-OTHER"}});
  open(2, [this](TSuppRptDiaForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Supplier charges report selection for : Harbour Print");
    EXPECT_TRUE(d.find<QWidget>("SuppPanel")->isHidden());
    d.setChecked("CheckBox1", true);
    EXPECT_EQ(d.text("SuppCodeEdit"), "PAPERS") << "the supplier under the navigator";
    d.setText("SuppCodeEdit", "NOSUCH");
    EXPECT_EQ(d.text("SuppNameLabel"), "Cannot find this supplier code.");
    script.expectMessage({.text = "No charges entered for this supplier."});
    d.click("PreviewBitBtn");
    d.setText("SuppCodeEdit", "NOCHG");
    script.expectMessage({.text = "No charges entered for this supplier."});
    d.click("PreviewBitBtn");

    // Trailing blanks don't stop the code from being found.
    d.setText("SuppCodeEdit", "PAPERS  ");
    EXPECT_EQ(d.text("SuppNameLabel"), "Paper Supplies");
    d.setChecked("StatusRadio1", true);
    d.setChecked("ContentRadio1", true);
    d.setChecked("FromChkBox", true);
    EXPECT_FALSE(d.find<QWidget>("FromDatePicker")->isHidden());
    // The preview is modeless, so the click returns while it is still open and the test closes it
    // later. QPointer turns null if the window is destroyed in between.
    QPointer<QDialog> preview;
    script.expectModeless([&](QWidget& p) {
      preview = qobject_cast<QDialog*>(&p);
      const QStringList t =
          pageTexts(testsupport::shownPages(*qobject_cast<report::PreviewWindow*>(&p)));
      EXPECT_TRUE(t.contains("Accounts payable report - selected supplier. Unpaid invoices."));
    });
    d.click("PreviewBitBtn");
    // A failed ASSERT leaves just this lambda; the Exit click in open still follows and closes the
    // dialog.
    ASSERT_TRUE(preview);
    // Closing the preview is what puts the choices back, so the defaults are checked after this
    // and not straight after the click.
    preview->reject();
    EXPECT_TRUE(d.find<QRadioButton>("StatusRadio0")->isChecked());
    EXPECT_TRUE(d.find<QRadioButton>("ContentRadio0")->isChecked());
    EXPECT_FALSE(d.find<QCheckBox>("FromChkBox")->isChecked());
    EXPECT_FALSE(d.find<QCheckBox>("CheckBox1")->isChecked());
    EXPECT_EQ(d.find<ui::DatePicker>("ToDatePicker")->date(), QDate::currentDate());
  });
}

}  // namespace
}  // namespace suppliers
