/*
 * Drives the client statement dialog through scripted clicks and compares what it shows, passes on
 * and stores with a small set of rows. Expectations for windows and messages are registered on the
 * script first, and a later click or modal call sets them off, so that order matters throughout.
 * The act passed to run works inside the open dialog and finishes by clicking ExitBtn, after which
 * control returns to the test. Results that outlive the dialog, such as the stored e-mail address,
 * are checked after run has returned.
 */
#include "debtors/SelClStRAO.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "cashbook/Emailer.h"
#include "clients/ClientList.h"
#include "layouts/SelCliSta.h"
#include "layouts/statement_fixture.h"
#include "report/preview.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace debtors {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

class StatementDialogTest : public layouts::statement_testing::StatementFixture {
 protected:
  void SetUp() override {
    StatementFixture::SetUp();
    addClient("ALPHA", "Alpha Roofing");  // the company's first client, with no invoice
    addClient("SMITH", "John Smith");
    // These three entries leave SMITH owing 40.00, the figure the e-mail test searches for in the
    // PDF, so a changed amount here must be changed there too.
    addInvoice(1001, "SMITH", QDate(2026, 2, 10), 200.0, 26.09, "Kitchen cabinets");
    addReceipt("SMITH", QDate(2026, 2, 20), 150.0, 19.57, "1001");
    addWriteOff("SMITH", QDate(2026, 2, 21), 10.0, 1.30);
  }
  template <class F>
  void run(const QString& preset, F act) {
    // Registered before showModal because that call returns only once the dialog has closed; act
    // therefore runs while it is open. The company and preset code are set beforehand, so the
    // dialog already has them when it opens.
    script.expectWindow<TSelClientStatementDia>(act);
    TSelClientStatementDia dialog(nullptr);
    dialog.iCoyCode = 1;
    dialog.sClientCode = preset;
    ui::showModal(dialog);
  }
  GTestScript script;
};

TEST_F(StatementDialogTest, OpensOnThePresetOrFirstClientWithTodayAndBothChoicesYes) {
  for (const QString preset : {"SMITH", ""}) {
    run(preset, [&](TSelClientStatementDia& w, Driver& d) {
      EXPECT_EQ(w.windowTitle(), "Statement for  Harbour Joinery Ltd");
      EXPECT_EQ(d.find<ui::DatePicker>("DatePicker")->date(), QDate::currentDate());
      EXPECT_EQ(d.text("DateLabel"), "Payments due to :");
      for (const char* on : {"PaymentYes", "SlipYes"})
        EXPECT_TRUE(d.find<QAbstractButton>(on)->isChecked()) << on;
      EXPECT_FALSE(d.find<QAbstractButton>("SinceCheck")->isChecked());
      EXPECT_EQ(d.text("CliCodeEdit"), preset.isEmpty() ? "ALPHA" : "SMITH");
      EXPECT_EQ(d.text("CliNameLabel"), preset.isEmpty() ? "Alpha Roofing" : "John Smith");
      EXPECT_TRUE(w.bValidClient);
      // Switched on and off again, to show that the label follows the box both ways and not just
      // on the first change.
      d.setChecked("SinceCheck", true);
      EXPECT_EQ(d.text("DateLabel"), "Payments due since:");
      d.setChecked("SinceCheck", false);
      EXPECT_EQ(d.text("DateLabel"), "Payments due to :");
      d.click("ExitBtn");
    });
  }
}

TEST_F(StatementDialogTest, AClientWithoutInvoicesOrAnUnknownCodeRefusesEveryOutput) {
  run("SMITH", [&](TSelClientStatementDia& w, Driver& d) {
    // The first code matches no client, the second a client that has no invoices. Both meet the
    // same three refusals, so bValidClient being true is not enough to get any output.
    for (const QString code : {" NOBODY ", "ALPHA"}) {
      d.setText("CliCodeEdit", code);
      const bool unknown = code != "ALPHA";
      EXPECT_EQ(w.bValidClient, !unknown);
      if (unknown) {
        EXPECT_EQ(d.text("CliNameLabel"), "Cannot find this customer.");
      }
      const std::pair<const char*, const char*> refusals[] = {
          {"PrintBtn", "No invoices to print."},
          {"PreviewBtn", "This client has no invoices."},
          {"EmailBtn", "No over due debt to remind about."}};
      for (const auto& [button, text] : refusals) {
        script.expectMessage({.text = text, .beep = true});
        d.click(button);
      }
    }
    // Typed with blanks around it and at most 11 characters.
    d.setText("CliCodeEdit", "   SMITH    X");
    // The typed text has 13 characters. Cut to 11 it is three blanks, SMITH and three blanks: the
    // X is gone, and SMITH is found despite the blanks.
    EXPECT_EQ(d.text("CliCodeEdit").size(), 11);
    EXPECT_EQ(d.text("CliNameLabel"), "John Smith");
    d.click("ExitBtn");
  });
}

TEST_F(StatementDialogTest, TheStatementFollowsEveryChoiceOnScreen) {
  struct Case {
    // The third row sets payment and slip differently, so exchanging those two would pass the
    // first two rows and fail there.
    bool payment, slip, letterHead, notes, since;
  } cases[] = {{true, true, false, false, false},
               {false, false, true, true, true},
               {true, false, true, false, true}};
  run("SMITH", [&](TSelClientStatementDia& w, Driver& d) {
    d.setDate("DatePicker", QDate(2026, 3, 31));
    for (const Case& c : cases) {
      // A No is chosen by checking its own button, not by unchecking Yes. The dialog stays open
      // across the rows, so the third also shows that payment can be switched back on.
      d.setChecked(c.payment ? "PaymentYes" : "PaymentNo", true);
      d.setChecked(c.slip ? "SlipYes" : "SlipNo", true);
      d.setChecked("LetterHeadCheck", c.letterHead);
      d.setChecked("NotesCheck", c.notes);
      d.setChecked("SinceCheck", c.since);
      // A new statement for each row, so a flag left over from the row before cannot satisfy the
      // checks.
      layouts::TClientInvStatement s(nullptr);
      w.setUpStatement(s);
      // The dialog holds the company as a number, while the statement takes it as text.
      EXPECT_EQ(s.iCoyCode, "1");
      EXPECT_EQ(s.sCliCode, "SMITH");
      EXPECT_EQ(s.dtDateTo, QDate(2026, 3, 31));
      EXPECT_EQ(s.bInclPayment, c.payment);
      EXPECT_EQ(s.bInclSlip, c.slip);
      EXPECT_EQ(s.bLetterHead, c.letterHead);
      EXPECT_EQ(s.bInclNotes, c.notes);
      EXPECT_EQ(s.bFrom, c.since);
    }
    d.click("ExitBtn");
  });
}

TEST_F(StatementDialogTest, ChoicesStayAfterAPreviewAndAfterThePicker) {
  run("SMITH", [&](TSelClientStatementDia&, Driver& d) {
    d.setDate("DatePicker", QDate(2026, 3, 31));
    d.setChecked("PaymentNo", true);
    d.setChecked("SinceCheck", true);
    QStringList texts;
    script.expectModeless([&](QWidget& shown) {
      auto* p = qobject_cast<report::PreviewWindow*>(&shown);
      // A failed ASSERT leaves only this lambda. The dialog still runs on to ExitBtn, and texts
      // stays empty, so the SMITH check below fails as well.
      ASSERT_NE(p, nullptr);
      texts = testsupport::pageTexts(testsupport::shownPages(*p));
    });
    d.click("PreviewBtn");
    EXPECT_TRUE(texts.join(u'|').contains("SMITH")) << texts.join(u'|').toStdString();
    script.expectWindow<clients::TClientListForm>(QDialog::Accepted,
                                                  [](clients::TClientListForm& picker) {
                                                    EXPECT_EQ(picker.iCoyCode, 1);
                                                    // The picker answers through CodeHolder and
                                                    // bSelected together with the Accepted result. ALPHA
                                                    // differs from the code on screen, so the change can
                                                    // be seen.
                                                    picker.CodeHolder = "ALPHA";
                                                    picker.bSelected = true;
                                                  });
    d.click("ClientListBtn");
    EXPECT_EQ(d.text("CliCodeEdit"), "ALPHA");
    EXPECT_EQ(d.find<ui::DatePicker>("DatePicker")->date(), QDate(2026, 3, 31));
    EXPECT_TRUE(d.find<QAbstractButton>("PaymentNo")->isChecked());
    EXPECT_TRUE(d.find<QAbstractButton>("SinceCheck")->isChecked());
    EXPECT_EQ(d.text("DateLabel"), "Payments due since:");
    d.click("ExitBtn");
  });
}

// The e-mailed statement counts what the screen says: with payments, the write-off lowers the
// total due (200 - 150 - 10).
TEST_F(StatementDialogTest, EmailSendsThePdfAndStoresTheAddressOnlyWhenTheMessageWent) {
  // The unsent pass has to come first: both passes expect an empty address on opening, and the
  // sent one stores an address that would still be there for the next.
  for (const bool sent : {false, true}) {
    SCOPED_TRACE(sent);
    run("SMITH", [&](TSelClientStatementDia&, Driver& d) {
      // Removed so that the text read below can only come from a PDF written in this pass.
      QFile::remove(statementPdfPath());
      script.expectWindow<cashbook::TEmailOrderForm>(
          QDialog::Accepted, [&](cashbook::TEmailOrderForm& mail) {
            EXPECT_EQ(mail.iCoyCode, 1);
            EXPECT_EQ(mail.sEmailAddress, "");
            EXPECT_EQ(mail.sFileLoc, statementPdfPath());
            EXPECT_EQ(mail.sType, "STATE");
            EXPECT_TRUE(mail.bUseStandText);
            EXPECT_EQ(mail.edSubject()->text(), "Statement");
            const QString pdf = testsupport::pdfText(mail.sFileLoc);
            EXPECT_TRUE(pdf.contains("SMITH")) << pdf.toStdString();
            EXPECT_TRUE(pdf.contains(QRegularExpression("Total due:\\s+40\\.00")))
                << pdf.toStdString();
            // The form is accepted in both passes, so acceptance alone does not tell that the
            // message went; a filled sNewAddr does.
            if (sent) mail.sNewAddr = "accounts@smith.co.nz";
          });
      d.click("EmailBtn");
      d.click("ExitBtn");
    });
    EXPECT_EQ(testsupport::rows("Cliwip", {"CLICODE", "EMAILID"}),
              QStringList({"ALPHA|", sent ? "SMITH|accounts@smith.co.nz" : "SMITH|"}));
  }
}

TEST_F(StatementDialogTest, EmailToAClientWithAnAddressOffersIt) {
  // Stored before the dialog opens, so the mail form receives it in place of the empty address
  // seen in the test above.
  testsupport::updateRows("Cliwip", "CLICODE", "SMITH", {{"EMAILID", "john@smith.nz"}});
  run("SMITH", [&](TSelClientStatementDia&, Driver& d) {
    script.expectWindow<cashbook::TEmailOrderForm>(
        QDialog::Accepted,
        [](cashbook::TEmailOrderForm& mail) { EXPECT_EQ(mail.sEmailAddress, "john@smith.nz"); });
    d.click("EmailBtn");
    d.click("ExitBtn");
  });
}

TEST_F(StatementDialogTest, AFileThatCannotBeWrittenIsNamedAndNoMailOpens) {
  // A file left at this path would make mkpath fail, so it goes first.
  QFile::remove(statementPdfPath());
  ASSERT_TRUE(QDir().mkpath(statementPdfPath()));  // a folder where the file goes
  run("SMITH", [&](TSelClientStatementDia&, Driver& d) {
    // Only the message is scripted, with no TEmailOrderForm to answer.
    script.expectMessage(
        {.text = "The file " + statementPdfPath() + " could not be written.", .beep = false});
    d.click("EmailBtn");
    d.click("ExitBtn");
  });
  // QFile::remove does not delete folders, so this one would stay in the way of any later PDF at
  // the same path.
  QDir(statementPdfPath()).removeRecursively();
}

}  // namespace
}  // namespace debtors
