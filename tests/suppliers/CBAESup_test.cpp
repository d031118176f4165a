/*
 * Runs the supplier maintenance window against a data folder and checks the CBSupp rows it leaves.
 * A test may seed suppliers, then gives the fixture a driving function; the fixture queues it,
 * shows the window modally for one company and hands back what the form reports. Checks inside the
 * driving function see the window between clicks, while those after it see what was stored. A
 * supplier's key joins company and code, as in 2-HARDCO, so the same code may recur in another
 * company.
 */
#include "suppliers/CBAESup.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include "suppliers/supplier_rows.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace suppliers {
namespace {

using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

// Copied out of the form, which is local to run and gone by the time the caller checks the result.
struct MaintenanceResult {
  bool updated = false;
  QString code;
};

// Adds companies 2 and 3 but no suppliers, so the row lists in the tests are complete as written.
// A test may call run more than once: the data folder keeps its rows from one call to the next,
// while the form is built anew.
class SupplierMaintenance : public ::testing::Test {
 protected:
  SupplierMaintenance() {
    df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Kowhai Plumbing"}});
    df.addRow("CBCntrl", {{"COYCODE", 3}, {"BUSNAME", "Third Ltd"}});
  }
  // Shows the window for company `coy`, opened on `suppCoy`; `act` drives it.
  template <class F>
  MaintenanceResult run(int coy, F act, const QString& suppCoy = {}) {
    // Must be queued before showModal, which returns only after act has closed the window.
    script.expectWindow<TAddEditSuppForm>(act);
    TAddEditSuppForm form(nullptr);
    form.iCoyCode = coy;
    form.sSuppCoy = suppCoy;
    ui::showModal(form);
    return {form.bUpDated, form.sSuppCode};
  }
  // SUPTRNO is part of the line so that a save which resets the counter shows up even when code
  // and name are right.
  static QStringList keys() {
    return rows("CBSupp", {"COYNO", "SUPPCODE", "SUPPCOY", "SUPTRNO", "BUSNAME"});
  }

  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(SupplierMaintenance, AddStoresTheTrimmedCodeAndTheKeysOfTheCompany) {
  const auto result = run(2, [](TAddEditSuppForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Operating on suppliers to : Kowhai Plumbing");
    EXPECT_FALSE(d.isEnabled("BusNameEdit")) << "browsing";
    d.click("AddBitBtn");
    EXPECT_TRUE(d.find<QCheckBox>("GSTRegCheckBox")->isChecked());
    EXPECT_FALSE(d.isEnabled("SaveBitBtn")) << "until the code is typed";
    EXPECT_FALSE(d.isEnabled("DBNavigator1"));
    EXPECT_FALSE(d.isEnabled("SearchEdit"));
    EXPECT_FALSE(d.isEnabled("DeleteBitBtn"));
    // The blanks on both sides are deliberate: the box shows HARDCO after the save and the stored
    // key is 2-HARDCO, so the code has to be trimmed before the key is built from it.
    d.setText("SuppCodeEdit", " HARDCO ");
    d.setText("BusNameEdit", "Hardware Co");
    d.setText("ConFNameEdit", "Mere");
    d.setText("ConInitialEdit", "T");
    d.setText("ConLNameEdit", "Rata");
    d.setText("DescrMemo", "Trade account\nPays on the 20th");
    d.click("SaveBitBtn");
    EXPECT_TRUE(w.editState().browsing());
    EXPECT_EQ(d.text("SuppCodeEdit"), "HARDCO");

    d.click("AddBitBtn");
    d.setText("SuppCodeEdit", "PLUMB");
    d.setText("BusNameEdit", "Plumbing Supplies");
    d.setText("ConFNameEdit", "Mere");
    d.setText("ConLNameEdit", "Rata");
    d.setChecked("GSTRegCheckBox", false);
    d.click("SaveBitBtn");
    d.click("ExitBitBtn");
  });
  // After two saves in one visit the form reports the code of the later one.
  EXPECT_TRUE(result.updated);
  EXPECT_EQ(result.code, "PLUMB");
  EXPECT_EQ(keys(), (QStringList{"2|HARDCO|2-HARDCO|0|Hardware Co",
                                 "2|PLUMB|2-PLUMB|0|Plumbing Supplies"}));
  // The full name puts a blank between first name, initial and last name, so the empty initial of
  // the second supplier leaves two blanks in a row. The memo's bare line feed is stored as CR LF.
  EXPECT_EQ(rows("CBSupp", {"GSTREG", "FULLNAME", "DESCR"}),
            (QStringList{"1|Mere T Rata|Trade account\r\nPays on the 20th", "0|Mere  Rata|"}));
}

TEST_F(SupplierMaintenance, EditChangesNeitherCodeNorKeysNorCounter) {
  // The counter is seeded with 12 because a new supplier has 0, and a save that reset it would
  // otherwise go unseen.
  testing::addSupplier(df, 2, "HARDCO", "Hardware Co", {{"SUPTRNO", "12"}});
  testing::addSupplier(df, 2, "PLUMB", "Plumbing Supplies");
  const auto result = run(
      2,
      [](TAddEditSuppForm&, Driver& d) {
        EXPECT_EQ(d.text("BusNameEdit"), "Hardware Co") << "opened on the key given";
        d.click("EditBitBtn");
        EXPECT_FALSE(d.isEnabled("SuppCodeEdit"));
        EXPECT_TRUE(d.isEnabled("SaveBitBtn"));
        d.setText("BusNameEdit", "Hardware Company");
        d.setChecked("GSTRegCheckBox", false);
        d.click("SaveBitBtn");
        EXPECT_EQ(d.text("BusNameEdit"), "Hardware Company");
        d.click("ExitBitBtn");
      },
      QStringLiteral("2-HARDCO"));
  EXPECT_TRUE(result.updated);
  EXPECT_EQ(result.code, "HARDCO");
  EXPECT_EQ(keys(), (QStringList{"2|HARDCO|2-HARDCO|12|Hardware Company",
                                 "2|PLUMB|2-PLUMB|0|Plumbing Supplies"}));
  // Unticking GST touches the edited supplier alone; PLUMB keeps the 1 it was seeded with.
  EXPECT_EQ(rows("CBSupp", {"GSTREG"}), (QStringList{"0", "1"}));
}

TEST_F(SupplierMaintenance, RefusalsLeaveTheTablesAsTheyWere) {
  testing::addSupplier(df, 2, "HARDCO", "Hardware Co");
  const QStringList before = keys();
  const auto result = run(2, [this](TAddEditSuppForm& w, Driver& d) {
    d.click("AddBitBtn");
    // The code typed again, as typed and as the save would trim it.
    for (const char* code : {"HARDCO", "HARDCO ", " HARDCO"}) {
      SCOPED_TRACE(code);
      // Read afresh for each code, so each duplicate must beep exactly once as it is typed, before
      // any save.
      const int beeps = script.beeps();
      d.setText("SuppCodeEdit", code);
      EXPECT_EQ(script.beeps(), beeps + 1);
      EXPECT_EQ(d.text("DupCodeLabel"), "Duplicate Supplier code! Not permitted.");
      EXPECT_FALSE(d.isEnabled("SaveBitBtn"));
    }
    d.setText("SuppCodeEdit", "hardco");  // case counts
    EXPECT_EQ(d.text("DupCodeLabel"), "");
    EXPECT_TRUE(d.isEnabled("SaveBitBtn"));

    // An emptied code used to be stored.
    d.setText("SuppCodeEdit", "  ");
    d.setText("BusNameEdit", "Plumbing Supplies");
    // Unlike a duplicate, a code of blanks does not disable Save; it is refused when Save is
    // clicked.
    EXPECT_TRUE(d.isEnabled("SaveBitBtn"));
    script.expectMessage(
        {.text = "You must enter a supplier code!", .beep = true, .kind = ui::MessageKind::Error});
    d.click("SaveBitBtn");
    EXPECT_TRUE(w.editState().adding());

    // With a valid code in place, the name is the one thing left to refuse. Three blanks count as
    // no name.
    d.setText("SuppCodeEdit", "PLUMB");
    d.setText("BusNameEdit", "   ");
    script.expectMessage({.text = "You must include a name for the supplier!",
                          .beep = true,
                          .kind = ui::MessageKind::Error});
    d.click("SaveBitBtn");
    EXPECT_TRUE(w.editState().adding());

    script.expectMessage(
        {.text = "Cannot close... save or cancel!", .beep = true, .kind = ui::MessageKind::Error});
    // The refusal must leave the window open with the add unfinished. Cancel then ends the add and
    // brings back HARDCO, the supplier shown before it.
    w.done(QDialog::Rejected);  // the close box
    EXPECT_TRUE(w.isShowing());
    d.click("CancelBitBtn");
    EXPECT_EQ(d.text("SuppCodeEdit"), "HARDCO");

    // The name check and the refusal to close have to hold for an edit just as for an add.
    d.click("EditBitBtn");
    d.setText("BusNameEdit", "");
    script.expectMessage({.text = "You must include a name for the supplier!",
                          .beep = true,
                          .kind = ui::MessageKind::Error});
    d.click("SaveBitBtn");
    script.expectMessage(
        {.text = "Cannot close... save or cancel!", .beep = true, .kind = ui::MessageKind::Error});
    w.done(QDialog::Rejected);
    d.click("CancelBitBtn");
    d.click("ExitBitBtn");
  });
  // Three saves were refused and none went through, so the form must not tell its caller that
  // anything changed.
  EXPECT_FALSE(result.updated);
  EXPECT_EQ(keys(), before);

  // The same code in another company is that company's own.
  run(3, [](TAddEditSuppForm&, Driver& d) {
    d.click("AddBitBtn");
    d.setText("SuppCodeEdit", "HARDCO");
    EXPECT_EQ(d.text("DupCodeLabel"), "");
    d.setText("BusNameEdit", "Hardware Co");
    d.click("SaveBitBtn");
    d.click("ExitBitBtn");
  });
  EXPECT_EQ(keys(),
            (QStringList{"2|HARDCO|2-HARDCO|0|Hardware Co", "3|HARDCO|3-HARDCO|0|Hardware Co"}));
}

TEST_F(SupplierMaintenance, FieldsTakeNoMoreThanTheirWidths) {
  run(2, [](TAddEditSuppForm&, Driver& d) {
    d.click("AddBitBtn");
    // Longer than the widest field, the memo with its 250 characters, so a field that fails to cut
    // its text shows up below.
    const QString longText(300, u'x');
    for (const char* field :
         {"BusNameEdit", "ConFNameEdit", "ConInitialEdit", "ConLNameEdit", "PhyAddr1Edit",
          "PhyAddr2Edit", "PhyAddr3Edit", "PostAddr1Edit", "PostAddr2Edit", "PostAddr3Edit",
          "PostCodeEdit", "PhoneEdit", "MobileEdit", "FaxEdit", "EmailEdit", "DescrMemo"})
      d.setText(field, longText);
    d.setText("SuppCodeEdit", "ABCDEFGHIJKLMN");
    EXPECT_EQ(d.text("SuppCodeEdit"), "ABCDEFGHIJ");
    // Replaces the x text so that the cut falls after a line break: 200 + 2 + 48 makes 250, which
    // keeps 48 of the 100 b's.
    d.setText("DescrMemo", QString(200, u'a') + u'\n' + QString(100, u'b'));
    d.click("SaveBitBtn");
    d.click("ExitBitBtn");
  });
  // Found by the ten letters kept of the fourteen typed, so a code cut differently would leave no
  // row here.
  const auto row = testsupport::findRow("CBSupp", "SUPPCODE", "ABCDEFGHIJ");
  ASSERT_TRUE(row);
  // FULLNAME is built from parts already cut and then cut again: 25 + 1 + 10 + 1 + 40 is 77
  // characters for a width of 75, so the last name loses two.
  struct Width {
    const char* field;
    int width;
  } widths[] = {{"BUSNAME", 50},  {"CONFNAME", 25},  {"CONINITIAL", 10}, {"CONLNAME", 40},
                {"FULLNAME", 75}, {"PHY_ADDR1", 35}, {"POST_ADDR3", 35}, {"POSTCODE", 5},
                {"PHONENO", 40},  {"MOBNO", 40},     {"FAXNO", 40},      {"EMAIL", 40}};
  for (const Width& w : widths) {
    SCOPED_TRACE(w.field);
    EXPECT_EQ(row->at(w.field).toString().trimmed().size(), w.width);
  }
  // The line break is stored as CR LF, two of the field's 250 characters.
  EXPECT_EQ(row->at("DESCR").toString(),
            QString(200, u'a') + QStringLiteral("\r\n") + QString(48, u'b'));
}

TEST_F(SupplierMaintenance, DeleteAsksNothingAndKeepsSuppliersWithInvoices) {
  run(2, [this](TAddEditSuppForm&, Driver& d) {
    // The first visit comes before any supplier is added, to cover Delete with nothing to act on.
    script.expectMessage({.text = "No supplier record to delete.", .beep = true});
    d.click("DeleteBitBtn");
    d.click("ExitBitBtn");
  });

  testing::addSupplier(df, 2, "PAID", "Paid Up Ltd");
  testing::addSupplier(df, 2, "REFUND", "Refunds Ltd");
  testing::addSupplier(df, 2, "ZED", "Zed Ltd");
  // Charged 100.00 and paid 100.00: an invoice keeps its supplier from being deleted even when
  // nothing is owed on it.
  testing::addInvoice(df, 2, "PAID", "A1", 100.0, 100.0);
  // A Tranjou row that names the supplier does not hold back the delete; REFUND goes below without
  // a message.
  df.addRow("Tranjou", {{"COYCODE", "2"}, {"PAYEE", "S"}, {"SUPPCOY", "2-REFUND"}});
  run(2, [this](TAddEditSuppForm&, Driver& d) {
    script.expectMessage(
        {.text = "Supplier has invoices, cannot delete... archive first!", .beep = true});
    d.click("DeleteBitBtn");
    EXPECT_EQ(d.text("SuppCodeEdit"), "PAID");
    d.click("DBNavigator1Next");
    // No message is queued for this delete or the next, because a delete that is allowed happens
    // at once, without a question.
    d.click("DeleteBitBtn");
    EXPECT_EQ(d.text("SuppCodeEdit"), "ZED") << "the next supplier is shown";
    d.click("DeleteBitBtn");
    EXPECT_EQ(d.text("SuppCodeEdit"), "PAID") << "the last one gone, the one before it";
    d.click("ExitBitBtn");
  });
  EXPECT_EQ(rows("CBSupp", {"SUPPCODE"}), QStringList{"PAID"});
}

TEST_F(SupplierMaintenance, SearchIsExactAndCaseSensitive) {
  testing::addSupplier(df, 2, "HARDCO", "Hardware Co");
  testing::addSupplier(df, 2, "PLUMB", "Plumbing Supplies");
  testing::addSupplier(df, 3, "ZED", "Third's supplier");
  run(2, [](TAddEditSuppForm&, Driver& d) {
    EXPECT_EQ(d.text("SuppCodeEdit"), "HARDCO");
    d.click("DBNavigator1Last");
    EXPECT_EQ(d.text("SuppCodeEdit"), "PLUMB") << "the other company's supplier is not in sight";
    // The cases depend on their order, because a miss leaves the supplier already shown. After
    // hardco that is PLUMB, reached with the navigator, and after ZED it is HARDCO, found by the
    // case before. Blanks around the text are dropped, but a part of a code such as PLUM finds
    // nothing, and ZED, which exists only in company 3, counts as a miss.
    struct Case {
      const char* typed;
      const char* shown;
      const char* result;
    } cases[] = {{"hardco", "PLUMB", "Cannot find this supplier!"},
                 {" HARDCO ", "HARDCO", ""},
                 {"ZED", "HARDCO", "Cannot find this supplier!"},
                 {"PLUMB", "PLUMB", ""},
                 {"PLUM", "PLUMB", "Cannot find this supplier!"}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed);
      d.setText("SearchEdit", c.typed);
      d.click("SearchBitBtn");
      EXPECT_EQ(d.text("SuppCodeEdit"), c.shown);
      EXPECT_EQ(d.text("ResultLabel"), c.result);
    }
    d.click("ExitBitBtn");
  });
}

}  // namespace
}  // namespace suppliers
