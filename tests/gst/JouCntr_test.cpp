/*
 * Drives the ledger control window through scripted modal sessions and reads back the two tables
 * it saves to, CBJouCntr and CBDepCntr. The fixture gives company 3 an income and an expense
 * account; show() queues the test's actions and then opens the form, so they run while the window
 * is up. One test starts with neither row and expects both to be created. The other starts with
 * both, holds one from a second connection and expects the save to fail until the hold is
 * released.
 */
#include "gst/JouCntr.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include "data/connection.h"
#include "data/table.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace gst {
namespace {

using testsupport::rowCount;
using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

class JournalControlWindow : public ::testing::Test {
 protected:
  JournalControlWindow() {
    df.addRow("CBCntrl", {{"COYCODE", 3}, {"BUSNAME", "Hill Farm"}});
    // The types differ so the loan field can be given a fitting account (LOAN, INC) and an
    // unfitting one (TAXPP, EXP). DESCR is the code in lower case, so a label reading "loan"
    // proves a lookup and not an echo of the typed code.
    for (auto [code, type] : {std::pair{"LOAN", "INC"}, std::pair{"TAXPP", "EXP"}})
      df.addRow("CBAccDet", {{"COYCODE", "3"},
                             {"ACCTCODE", code},
                             {"TYPECODE", type},
                             {"DESCR", QString::fromLatin1(code).toLower()}});
  }
  void show(GTestScript& script, std::function<void(TJournal_Control_Form&, Driver&)> act) {
    script.expectWindow<TJournal_Control_Form>(std::move(act));
    TJournal_Control_Form form(nullptr);
    // Set after construction and before showing, so the form cannot load the company's rows in its
    // constructor.
    form.iCoyCode = 3;
    ui::showModal(form);
  }

  testsupport::DataFolder df;
};

TEST_F(JournalControlWindow, ANewRecordStartsFromTodayAndCreatesBothRows) {
  const QDate today = QDate::currentDate();
  GTestScript script;
  show(script, [&](TJournal_Control_Form& f, Driver& d) {
    EXPECT_EQ(f.windowTitle(), "No ledger control record created.");
    EXPECT_EQ(f.findChild<ui::DatePicker*>("BegDatePicker")->date(), today);
    // The default end is 365 days on, not a calendar year: a start of 1 March 2027 gives 29
    // February 2028.
    EXPECT_EQ(f.findChild<ui::DatePicker*>("EndDatePicker")->date(), today.addDays(365));
    auto* years = f.findChild<QComboBox*>("YearComboBox");
    EXPECT_EQ(years->currentText(),
              QStringLiteral("%1/%2").arg(today.year()).arg(today.year() + 1));
    // The list runs from 2000/2001 to one year past the current choice; in 2026 the window opens
    // on 2026/2027 and the last item is 2027/2028.
    EXPECT_EQ(years->itemText(0), "2000/2001");
    EXPECT_EQ(years->itemText(years->count() - 1),
              QStringLiteral("%1/%2").arg(today.year() + 1).arg(today.year() + 2));
    EXPECT_TRUE(f.findChild<QPushButton*>("EditBitBtn")->isHidden());
    EXPECT_FALSE(d.isEnabled("LoanEdit"));

    d.click("NewBitBtn");
    EXPECT_EQ(d.text("JDescEdit"), "Journal control for :  Hill Farm");
    // An unknown code is reported in the label alone, whereas a known code of the wrong type
    // raises a message. That message must be queued before the text is set, because it appears
    // during setText.
    d.setText("LoanEdit", "NOPE");
    EXPECT_EQ(d.text("LoanLabel"), "Code not found.");
    script.expectMessage({"Ledger account for loans must be income. No G.S.T. and not taxable."});
    d.setText("LoanEdit", "TAXPP");
    EXPECT_TRUE(d.isEnabled("SaveBitBtn")) << "a warning only";
    // The trailing space is dropped both for the lookup and in the stored CAPCODE3 checked below.
    d.setText("LoanEdit", "LOAN ");
    EXPECT_EQ(d.text("LoanLabel"), "loan");
    d.setText("TaxEdit", "TAXPP");
    d.click("SaveBitBtn");
    EXPECT_EQ(f.windowTitle(), "Maintaining ledger control for : Hill Farm");
    EXPECT_FALSE(f.findChild<QPushButton*>("EditBitBtn")->isHidden());
    EXPECT_TRUE(f.findChild<QPushButton*>("NewBitBtn")->isHidden());
    d.click("ExitBitBtn");
  });
  EXPECT_EQ(rows("CBJouCntr", {"COYCODE", "LSTJOUNO", "JDESC", "PER_BEG", "PER_END"}),
            QStringList{"3|0|Journal control for :  Hill Farm|" + today.toString(Qt::ISODate) +
                        "|" + today.addDays(365).toString(Qt::ISODate)});
  EXPECT_EQ(rows("CBDepCntr", {"COYCODE", "DEPDESC", "LINKCODE", "CAPCODE3", "CAPCODE4"}),
            QStringList{"3|Depreciation control for  Hill Farm|0|LOAN|TAXPP"});
}

TEST_F(JournalControlWindow, AnExistingRecordIsChangedAndAHeldOneWritesNothing) {
  df.addRow("CBJouCntr", {{"COYCODE", 3},
                          {"LSTJOUNO", 100417},
                          {"PER_BEG", QDate(2026, 4, 1)},
                          {"PER_END", QDate(2027, 3, 31)},
                          {"JDESC", "Control"},
                          {"CURR_YEAR", "2026/2027"}});
  df.addRow("CBDepCntr", {{"COYCODE", 3}, {"CAPCODE1", "PLANT"}, {"CAPCODE3", "LOAN"}});
  data::Connection other;
  other.connect();
  data::Table held(other, QStringLiteral("CBDepCntr"));
  held.open();
  // An open edit on the second connection holds the row the form has to change, which makes the
  // first save fail.
  held.edit();
  GTestScript script;
  show(script, [&](TJournal_Control_Form& f, Driver& d) {
    EXPECT_EQ(d.text("LoanEdit"), "LOAN");
    EXPECT_EQ(d.text("LoanLabel"), "loan");
    EXPECT_TRUE(f.findChild<QPushButton*>("NewBitBtn")->isHidden());
    d.click("EditBitBtn");
    d.setText("TaxEdit", "TAXPP");
    f.findChild<QComboBox*>("YearComboBox")->setEditText(QStringLiteral("2027/2028"));
    script.expectMessage({"Could not save ledger control record.  Try again."});
    d.click("SaveBitBtn");
    // Exit staying disabled shows that the failed save leaves the window in edit mode, so the
    // second click saves the same input without retyping.
    EXPECT_FALSE(d.isEnabled("ExitBitBtn"));
    held.cancel();
    d.click("SaveBitBtn");
    d.click("ExitBitBtn");
  });
  // The last journal number, the description and CAPCODE1 survive the change, and the count of 1
  // proves the depreciation row was updated and not added again.
  EXPECT_EQ(rows("CBJouCntr", {"LSTJOUNO", "JDESC", "CURR_YEAR"}),
            QStringList{"100417|Control|2027/2028"});
  EXPECT_EQ(rows("CBDepCntr", {"CAPCODE1", "CAPCODE3", "CAPCODE4"}),
            QStringList{"PLANT|LOAN|TAXPP"});
  EXPECT_EQ(rowCount("CBDepCntr"), 1);
}

}  // namespace
}  // namespace gst
