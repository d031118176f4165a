/*
 * Drives the overdue statement dialog with two clients, one marked open and one not. run() sets
 * the company and a preset client before showing the dialog modally, and the test's callback then
 * changes the client, date or options and presses buttons. Each expected message or window is
 * registered before the click that brings it up. The tests follow how a code becomes a name, when
 * the debt check is made, and how the choices reach the statement and its mail.
 */
#include "debtors/OverDueClentSt.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>

#include "cashbook/Emailer.h"
#include "common/geometry.h"
#include "layouts/OverDueInvSta.h"
#include "layouts/statement_fixture.h"
#include "report/preview.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace debtors {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

class OverdueDialogTest : public layouts::statement_testing::StatementFixture {
 protected:
  void SetUp() override {
    StatementFixture::SetUp();
    addClient("ALPHA", "Alpha Roofing");
    // OPEN decides the label beside the code: 0 adds "is closed." to the name, and 1 leaves the
    // plain name.
    testsupport::updateRows("Clients", "CLICODE", "ALPHA", {{"OPEN", 0}});
    addClient("SMITH", "John Smith");
    testsupport::updateRows("Clients", "CLICODE", "SMITH", {{"OPEN", 1}});
  }
  // An unpaid invoice of `client` entered `daysAgo` days ago.
  void unpaid(int no, const QString& client, int daysAgo,
              const testsupport::FieldValues& more = {}) {
    // A negative daysAgo puts the invoice after today: -5 gives a date five days ahead.
    testsupport::FieldValues v{{"ENTRYDATE", QDate::currentDate().addDays(-daysAgo)}};
    v.insert(v.end(), more.begin(), more.end());
    addInvoice(no, client, QDate::currentDate().addDays(-daysAgo), 100.0, 13.04, "Work", v);
  }
  // The callback is registered before showModal, which returns only once the dialog has closed. An
  // empty preset leaves the choice of client to the dialog.
  template <class F>
  void run(const QString& preset, F act) {
    script.expectWindow<TOverdueStatementDia>(act);
    TOverdueStatementDia dialog(nullptr);
    dialog.iCoyCode = 1;
    dialog.sClientCode = preset;
    ui::showModal(dialog);
  }
  GTestScript script;
};

TEST_F(OverdueDialogTest, OpensOnTheFirstClientAndNamesAClosedOrUnknownOne) {
  // Only SMITH owes anything, so the messages for ALPHA and GHOST show that the check is limited
  // to the client entered.
  unpaid(2001, "SMITH", 40);
  run("", [&](TOverdueStatementDia& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Client's statements for  Harbour Joinery Ltd");
    EXPECT_EQ(d.text("DateLabel"), "Invoices due before :");
    EXPECT_EQ(d.find<ui::DatePicker>("DatePicker")->date(), QDate::currentDate());
    EXPECT_TRUE(d.find<QAbstractButton>("SlipYes")->isChecked());
    EXPECT_EQ(d.text("CliCodeEdit"), "ALPHA");
    EXPECT_EQ(d.text("CliNameLabel"), "Alpha Roofing is closed.");
    script.expectMessage({.text = "No over due debt to remind about.", .beep = true});
    d.click("EmailBtn");
    // Changing the text is enough to look the client up; the label and bValidClient follow without
    // a button press.
    d.setText("CliCodeEdit", "GHOST");
    EXPECT_EQ(d.text("CliNameLabel"), "Cannot find this client.");
    EXPECT_FALSE(w.bValidClient);
    // An unknown code is answered like a client without debt. The wording belongs to the button:
    // email, print and preview each have their own.
    script.expectMessage({.text = "No invoices to print.", .beep = true});
    d.click("PrintBtn");
    d.setText("CliCodeEdit", "SMITH");
    EXPECT_EQ(d.text("CliNameLabel"), "John Smith");
    EXPECT_TRUE(w.bValidClient);
    d.click("ExitBtn");
  });
  // Checked after run() has returned, since the geometry is expected to be stored by the time the
  // dialog has closed.
  EXPECT_TRUE(common::readGeometry(u"OverdueStatementDia", {}).has_value());
}

// Settled to the cent (100 - 99.995 paid) counts as nothing owed.
TEST_F(OverdueDialogTest, TheCheckIsMadeAsAButtonIsPressedWithTheDateThenShown) {
  unpaid(2001, "SMITH", -5);  // entered after today
  // Old enough to be due, but settled, so only 2001 can ever give this client a statement.
  unpaid(2002, "SMITH", 30, {{"AMTPAID", 99.995}});
  run("SMITH", [&](TOverdueStatementDia&, Driver& d) {
    script.expectMessage({.text = "No over due debt to remind about.", .beep = true});
    d.click("EmailBtn");
    // Moved past the invoice: no second choice of the client is needed.
    d.setDate("DatePicker", QDate::currentDate().addDays(10));
    // The chosen date is now today plus 10 and 2001 is dated today plus 5, so it counts and the
    // preview opens instead of a message.
    script.expectModeless();
    d.click("PreviewBtn");
    // Back at today 2001 falls out again, so the same button must now refuse: the earlier result
    // isn't kept.
    d.setDate("DatePicker", QDate::currentDate());
    script.expectMessage({.text = "This client has no invoices.", .beep = true});
    d.click("PreviewBtn");
    d.click("ExitBtn");
  });
}

TEST_F(OverdueDialogTest, TheStatementFollowsTheChoicesAndTheMailStartsEmpty) {
  unpaid(2001, "SMITH", 40);
  run("SMITH", [&](TOverdueStatementDia& w, Driver& d) {
    d.setDate("DatePicker", QDate(2026, 5, 1));
    data::Connection conn;
    // Notes are set opposite to the slip and letterhead, so a mix-up between them fails in either
    // pass. Each pass fills a new statement, so nothing carries over from the one before.
    for (const bool on : {true, false}) {
      d.setChecked(on ? "SlipYes" : "SlipNo", true);
      d.setChecked("LetterHeadCheck", on);
      d.setChecked("NotesCheck", !on);
      layouts::TOverDueInvStatement s(nullptr, conn);
      w.setUpStatement(s);
      EXPECT_EQ(s.iCoyCode, "1");
      EXPECT_EQ(s.sCliCode, "SMITH");
      EXPECT_EQ(s.dtDateTo, QDate(2026, 5, 1));
      EXPECT_EQ(s.bInclSlip, on);
      EXPECT_EQ(s.bLetterHead, on);
      EXPECT_EQ(s.bInclNotes, !on);
    }
    // The invoice's date moves with today and could fall after the fixed date above, so the mail
    // part needs today's date to be sure of a debt.
    d.setDate("DatePicker", QDate::currentDate());
    script.expectWindow<cashbook::TEmailOrderForm>(
        QDialog::Accepted, [&](cashbook::TEmailOrderForm& mail) {
          EXPECT_EQ(mail.sFileLoc, statementPdfPath());
          EXPECT_EQ(mail.sType, "");
          EXPECT_FALSE(mail.bUseStandText);
          EXPECT_EQ(mail.edSubject()->text(), "");
          // The PDF must already be written when the mail form opens, as it is read here from the
          // form's own path.
          const QString pdf = testsupport::pdfText(mail.sFileLoc);
          EXPECT_TRUE(pdf.contains("John Smith")) << pdf.toStdString();
          // The total is the plain 100.00; the 13.04 passed by unpaid() is not added to it.
          EXPECT_TRUE(pdf.contains(QRegularExpression("Total due:\\s+100\\.00")))
              << pdf.toStdString();
          mail.sNewAddr = "john@smith.nz";
        });
    d.click("EmailBtn");
    d.click("ExitBtn");
  });
  // The address typed into the mail form is stored for SMITH alone, and ALPHA's stays empty.
  EXPECT_EQ(testsupport::rows("Cliwip", {"CLICODE", "EMAILID"}),
            QStringList({"ALPHA|", "SMITH|john@smith.nz"}));
}

}  // namespace
}  // namespace debtors
