/*
 * Tests the ledger account settings window, the account form it opens for adding and editing, and
 * the chart of accounts report. The window tests nest their expectations: the outer step queues
 * the inner form or message just before the click that brings it up. The results are then read
 * from the tables over a separate connection, so they show what was stored and not what the window
 * held. The report is checked both by rendering it directly and through the preview button.
 */
#include "cashbook/CBVal.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "cashbook/AcAudRpt.h"
#include "cashbook/CBAcDet.h"
#include "cashbook/DeptAcct.h"
#include "data/connection.h"
#include "data/table.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "report/text_metrics.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace cashbook {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

class LedgerAccountSettings : public ::testing::Test {
 protected:
  // The domestic fields get values other than zero or empty, so the edit test can tell whether a
  // save preserved them.
  void addAccount(const char* code, const char* type = "EXP", int active = 1, int gst = 1) {
    df.addRow("CBAccDet", {{"COYCODE", "1"},
                           {"ACCTCODE", code},
                           {"FULLCODE", QStringLiteral("0-") + QString::fromLatin1(code)},
                           {"LINKCODE", "0"},
                           {"TYPECODE", type},
                           {"DESCR", QStringLiteral("About ") + QString::fromLatin1(code)},
                           {"ACTACTIVE", active},
                           {"GSTAPPLIES", gst},
                           {"DOMESTIC", 1},
                           {"ALLOCPER", 25},
                           {"DOMACCT", "DRAW"}});
  }
  // The company's codes as stored, in record order.
  QStringList codes() {
    data::Connection conn;
    conn.connect();
    data::Table t(conn, QStringLiteral("CBAccDet"));
    t.open();
    QStringList out;
    for (t.first(); !t.eof(); t.next()) out << t.asString(QStringLiteral("ACCTCODE"));
    return out;
  }

  testsupport::DataFolder df;
};

TEST_F(LedgerAccountSettings, AddsAnAccountAtCompanyLevel) {
  GTestScript script;
  script.expectWindow<TCBValidationForm>([&script](TCBValidationForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Tarvex's Korvin - ledger account settings ");
    script.expectWindow<TAcctDetForm>([](TAcctDetForm& a, Driver& ad) {
      EXPECT_EQ(a.windowTitle(), "Adding ledger account.");
      EXPECT_EQ(a.sAction, "ADD");
      // The spaces around the code are deliberate: it must be stored as PHONE, and FULLCODE must
      // be built from the trimmed form.
      ad.setText("AcctEdit", "  PHONE ");
      ad.setText("AcctDescEdit", "Telephone");
      ad.setChecked("ExpenseRadio", true);
      ad.click("SaveBitBtn");
    });
    d.click("NewBitBtn");
    d.click("ExitBitBtn");
  });
  // The form is given no company here, yet the account is expected under company 1.
  TCBValidationForm form(nullptr);
  ui::showModal(form);
  data::Connection conn;
  conn.connect();
  data::Table t(conn, QStringLiteral("CBAccDet"));
  t.open();
  ASSERT_EQ(t.recordCount(), 1);
  EXPECT_EQ(t.asString("COYCODE"), "1");
  EXPECT_EQ(t.asString("ACCTCODE"), "PHONE");
  // The prefix is the LINKCODE of 0 that marks company level, joined to the code by a hyphen.
  EXPECT_EQ(t.asString("FULLCODE"), "0-PHONE");
  EXPECT_EQ(t.asString("LINKCODE"), "0");
  EXPECT_EQ(t.asString("TYPECODE"), "EXP");
  EXPECT_EQ(t.asInteger("ACTACTIVE"), 1);
  EXPECT_EQ(t.asInteger("GSTAPPLIES"), 1);
  // A new account used to start with "Affects tax amount" clear, so that it never reached the
  // profit and loss.
  EXPECT_EQ(t.asInteger("INCLPL"), 1);
  EXPECT_EQ(t.asInteger("ACTRANNO"), 1);
}

TEST_F(LedgerAccountSettings, RefusesAnEmptyOrDuplicateCodeAndStaysOpen) {
  addAccount("MAT");
  GTestScript script;
  script.expectWindow<TCBValidationForm>([&script](TCBValidationForm&, Driver& d) {
    script.expectWindow<TAcctDetForm>([&script](TAcctDetForm& a, Driver& ad) {
      // The code field is still empty on the first save, so that check is met before the one for
      // duplicates.
      script.expectMessage({.text = "You must enter a ledger code.", .beep = true});
      ad.click("SaveBitBtn");
      // A duplicate brings two messages, the reason and then the general failure, and they are
      // queued in that order.
      script.expectMessage({.text = "This code is a duplicate of an existing one.", .beep = true});
      script.expectMessage({.text = "Save did not succeed.  Try again.", .beep = true});
      ad.setText("AcctEdit", "MAT");
      ad.setChecked("IncomeRadio", true);
      ad.click("SaveBitBtn");
      // A failed save must leave the form open with its entries; it goes away here only through
      // Cancel.
      EXPECT_TRUE(a.isShowing());
      ad.click("CancelBitBtn");
    });
    d.click("NewBitBtn");
    d.click("ExitBitBtn");
  });
  TCBValidationForm form(nullptr);
  ui::showModal(form);
  // A single MAT shows that neither of the refused saves left a row behind.
  EXPECT_EQ(codes(), QStringList({"MAT"}));
}

TEST_F(LedgerAccountSettings, NewAccountWithNoTypeChosenIsStoredAsExpense) {
  GTestScript script;
  script.expectWindow<TCBValidationForm>([&script](TCBValidationForm&, Driver& d) {
    script.expectWindow<TAcctDetForm>([](TAcctDetForm&, Driver& ad) {
      // Neither type button is touched, so the stored type is the form's own default.
      ad.setText("AcctEdit", "SALES");
      ad.setText("AcctDescEdit", "Sales");
      ad.click("SaveBitBtn");
    });
    d.click("NewBitBtn");
    d.click("ExitBitBtn");
  });
  TCBValidationForm form(nullptr);
  ui::showModal(form);
  EXPECT_EQ(testsupport::rows("CBAccDet", {"ACCTCODE", "TYPECODE"}), QStringList{"SALES|EXP"});
}

// Saving an existing account used to clear its domestic split.
TEST_F(LedgerAccountSettings, EditChangesTheAccountAndKeepsItsDomesticSplit) {
  addAccount("MAT");
  GTestScript script;
  script.expectWindow<TCBValidationForm>([&script](TCBValidationForm&, Driver& d) {
    script.expectWindow<TAcctDetForm>([](TAcctDetForm&, Driver& ad) {
      EXPECT_EQ(ad.text("AcctEdit"), "MAT");
      EXPECT_FALSE(ad.isEnabled("AcctDescEdit")) << "read-only until Edit";
      ad.click("EditBitBtn");
      // The code stays closed even while editing; the description and the type can be changed.
      EXPECT_FALSE(ad.isEnabled("AcctEdit"));
      ad.setText("AcctDescEdit", "Materials");
      ad.setChecked("IncomeRadio", true);
      ad.click("SaveBitBtn");
    });
    d.click("EditBitBtn");
    d.click("ExitBitBtn");
  });
  TCBValidationForm form(nullptr);
  ui::showModal(form);
  data::Connection conn;
  conn.connect();
  data::Table t(conn, QStringLiteral("CBAccDet"));
  t.open();
  EXPECT_EQ(t.asString("DESCR"), "Materials");
  EXPECT_EQ(t.asString("TYPECODE"), "INC");
  // These are the values addAccount stored. The edit does not touch them, so they must come
  // through the save unchanged.
  EXPECT_EQ(t.asInteger("DOMESTIC"), 1);
  EXPECT_EQ(t.asInteger("ALLOCPER"), 25);
  EXPECT_EQ(t.asString("DOMACCT"), "DRAW");
}

TEST_F(LedgerAccountSettings, DeletesOnlyAfterConfirmationAndThenNothingToEdit) {
  addAccount("MAT");
  GTestScript script;
  script.expectWindow<TCBValidationForm>([&script](TCBValidationForm&, Driver& d) {
    // Cancel is answered first. The second click can ask again only because the account is still
    // there, and after OK the list is empty, which the Edit button then reports.
    script.expectMessage({.text = "Please confirm deletion.",
                          .answer = ui::Answer::Cancel,
                          .buttons = ui::Buttons::OkCancel});
    d.click("DeleteBitBtn");
    script.expectMessage({.text = "Please confirm deletion.", .answer = ui::Answer::Ok});
    d.click("DeleteBitBtn");
    script.expectMessage({.text = "Nothing to edit... press New to add.", .beep = true});
    d.click("EditBitBtn");
    d.click("ExitBitBtn");
  });
  TCBValidationForm form(nullptr);
  ui::showModal(form);
  EXPECT_EQ(codes(), QStringList());
}

// The in-use test used to look for only one link form, and not at recurring definitions.
TEST_F(LedgerAccountSettings, RefusesToDeleteAnAccountInUse) {
  // Each case is one row that should block the deletion of MAT. Between them they name the account
  // by its code, by FULLCODE with the 0 or the company prefix, or as a domestic counterpart. The
  // payments row belongs to company 7 and still blocks company 1's account.
  struct Case {
    const char* name;
    const char* table;
    testsupport::FieldValues row;
  } cases[] = {
      {"cash journal by code", "CBActTr", {{"COYCODE", "1"}, {"ACCTCODE", "MAT"}}},
      {"cash journal, company form", "CBActTr", {{"COYCODE", "1"}, {"FULLCODE", "1-MAT"}}},
      {"payments of another company", "Tranjou", {{"COYCODE", "7"}, {"ACCTCODE", "MAT"}}},
      {"bank transaction, 0- form", "CBBnkTr", {{"COYCODE", 1}, {"FULLCODE", "0-MAT"}}},
      {"bank transaction, company form", "CBBnkTr", {{"COYCODE", 1}, {"FULLCODE", "1-MAT"}}},
      {"recurring definition", "CBRecTr", {{"COYNO", 1}, {"ACCTCODE", "MAT"}}},
      {"recurring domestic counterpart", "CBRecTr", {{"COYNO", 1}, {"DOMACCT", "MAT"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case means that the one row added to it is the sole reason for the
    // refusal; rows from earlier cases cannot help.
    testsupport::DataFolder folder;
    folder.addRow("CBAccDet", {{"COYCODE", "1"}, {"ACCTCODE", "MAT"}, {"FULLCODE", "0-MAT"}});
    folder.addRow(QString::fromLatin1(c.table), c.row);
    GTestScript script;
    script.expectWindow<TCBValidationForm>([](TCBValidationForm&, Driver& d) {
      d.click("DeleteBitBtn");
      d.click("ExitBitBtn");
    });
    // The deletion is confirmed first and refused afterwards, so the in-use check runs after the
    // question. The messages are queued after the window that raises them, but before it is shown.
    script.expectMessage({.text = "Please confirm deletion.", .answer = ui::Answer::Ok});
    script.expectMessage({.text = "Cannot Delete!  Account MAT is in use.",
                          .beep = true,
                          .kind = ui::MessageKind::Warning});
    TCBValidationForm form(nullptr);
    ui::showModal(form);
    data::Connection conn;
    conn.connect();
    EXPECT_TRUE(ledgerAccountInUse(conn, 1, QStringLiteral("MAT")));
    // Codes are compared whole: MA is the start of MAT but is not in use itself.
    EXPECT_FALSE(ledgerAccountInUse(conn, 1, QStringLiteral("MA")));
    data::Table t(conn, QStringLiteral("CBAccDet"));
    t.open();
    EXPECT_EQ(t.recordCount(), 1);
  }
}

TEST_F(LedgerAccountSettings, ChartOfAccountsReportShowsTypeStatusAndGst) {
  df.addRow("CBCntrl", {});  // the first row stays company 1
  {
    // The inner block ends the table and the connection before the report is rendered, so the name
    // has been posted and nothing is left open on the row.
    data::Connection conn;
    conn.connect();
    data::Table c(conn, QStringLiteral("CBCntrl"), QStringLiteral("COYCODE"));
    c.open();
    // The seek uses the COYCODE order the table was opened with. The edit after it changes
    // whichever row is current, so the test stops if company 1 is not found.
    ASSERT_TRUE(c.seek(1));
    c.edit();
    c.setString(QStringLiteral("BUSNAME"), QStringLiteral("Korvin Joinery"));
    c.post();
  }
  // The two accounts differ in type, status and GST, so both wordings of each column are printed.
  // WAGES is added first but printed second, which shows the sorting by code.
  addAccount("WAGES", "EXP", 0, 0);
  addAccount("SALES", "INC", 1, 1);
  // An account of company 2, which must not appear in company 1's chart.
  df.addRow("CBAccDet", {{"COYCODE", "2"}, {"ACCTCODE", "OTHER"}});
  TAcctAudRptForm report;
  report.iCoyCode = 1;
  report.printDate = QDate(2024, 7, 3);
  const report::Document doc = report::render(report);
  ASSERT_EQ(doc.pages.size(), 1u);
  QStringList texts;
  for (const report::PlacedItem& i : doc.pages[0].items)
    if (i.kind == report::ItemKind::Text) texts << i.text;
  EXPECT_EQ(texts,
            QStringList({"Tarvex Korvin - chart of accounts ", "Korvin Joinery",
                         "Printed : 3 July 2024", "Page : 1", "Code", "Description", "Type",
                         "Status", "G.S.T. Applies", "SALES", "About SALES", "Income", "Active",
                         "Yes", "WAGES", "About WAGES", "Expense", "Not Active", "No"}));
  // "G.S.T. Applies" was cut at the page's edge.
  for (const report::PlacedItem& i : doc.pages[0].items) {
    // Wrapped texts are passed over, since they may be longer than their box and continue on
    // another line.
    if (i.kind != report::ItemKind::Text || i.wordWrap) continue;
    // The width is measured in the report's own font and divided by kUnitsPerMm to compare it with
    // the box in millimetres; the 0.01 allows for rounding.
    const QFontMetricsF m(report::qtFont(i.font));
    EXPECT_LE(m.horizontalAdvance(i.text) / report::kUnitsPerMm, i.rect.width() + 0.01)
        << i.text.toStdString();
  }
}

TEST_F(LedgerAccountSettings, AuditButtonPreviewsTheChartOfAccounts) {
  addAccount("SALES", "INC", 1, 1);
  GTestScript script;
  script.expectWindow<TCBValidationForm>([&script](TCBValidationForm&, Driver& d) {
    // The preview is modeless, so the settings window stays usable behind it and can be closed
    // with Exit afterwards.
    script.expectModeless([](QWidget& w) {
      auto* preview = qobject_cast<report::PreviewWindow*>(&w);
      ASSERT_NE(preview, nullptr);
      QStringList texts;
      // The page is checked for null before its items are read, so a preview without pages fails
      // the test instead of crashing it.
      const report::Page* first = preview->page(0);
      ASSERT_NE(first, nullptr);
      for (const report::PlacedItem& i : first->items) texts << i.text;
      EXPECT_TRUE(texts.contains("About SALES")) << texts.join(u'|').toStdString();
    });
    d.click("AuditBitBtn");
    d.click("ExitBitBtn");
  });
  TCBValidationForm form(nullptr);
  ui::showModal(form);
  // Without this check, a button that opened no preview could go unnoticed, because the text is
  // looked at only inside the preview's own step.
  EXPECT_TRUE(script.finished());
}

}  // namespace
}  // namespace cashbook
