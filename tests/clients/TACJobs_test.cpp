/*
 * Drives the job card window through scripted clicks and then compares the table rows it leaves.
 * Each test seeds clients and jobs, queues a window script, and calls show(), which opens the form
 * modally and lets the script play. Messages and child windows have to be queued before the click
 * that raises them. Checks inside a script look at the state while the form is open, such as a
 * link not yet written; checks after show() look at the final rows.
 */
#include "clients/TACJobs.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLabel>

#include "clients/ContactList.h"
#include "common/format.h"
#include "labels/Choosers.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace clients {
namespace {

using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

// Company 2 (budgets on) has KOWHAI (last job 41, a postal address only) and RIMU (a street
// address, no jobs); company 3 has no clients.
class JobCardTest : public ::testing::Test {
 protected:
  // KOWHAI is given no street lines and RIMU no last job number, so the address fallback and a
  // client without jobs can both be tried.
  JobCardTest() {
    df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Kowhai Fencing"}, {"BUDGETON", 1}});
    df.addRow("CBCntrl", {{"COYCODE", 3}, {"BUSNAME", "Empty Ltd"}});
    addClient("KOWHAI", "Aroha Ngata", "41", {}, {"PO Box 7", "Ohaupo", ""});
    addClient("RIMU", "Rimu Ltd", "", {"1 Main Rd", "Te Awamutu", ""}, {"PO Box 9", "", ""});
  }
  // Writes a client of company 2 as two rows, one in Clients and one in Cliwip for the addresses,
  // tied together by the same CLIENTCOY key, for example "RIMU-2".
  void addClient(const QString& code, const QString& name, const QString& lastJob,
                 const QStringList& street, const QStringList& post) {
    const QString link = code + "-2";
    df.addRow("Clients", {{"CLICODE", code},
                          {"COYCODE", "2"},
                          {"CLIENTCOY", link},
                          {"FULLNAME", name},
                          {"LASTJOBNO", lastJob}});
    // Address fields are numbered from 1, and only as many are set as lines are passed; an empty
    // list leaves them all unset.
    testsupport::FieldValues wip = {{"CLICODE", code}, {"COYCODE", "2"}, {"CLIENTCOY", link}};
    for (int i = 0; i < street.size(); ++i)
      wip.push_back({QString("ADDRESS%1").arg(i + 1), street[i]});
    for (int i = 0; i < post.size(); ++i)
      wip.push_back({QString("POSTADDR%1").arg(i + 1), post[i]});
    df.addRow("Cliwip", wip);
  }
  // The company and client must be set before the form is shown. The Exit button ends it with
  // Rejected even after successful saves, so that result says nothing about whether data was
  // written.
  void show(int coy = 2, const QString& client = {}) {
    TTACJobsForm form(nullptr);
    form.iCoyCode = coy;
    form.sCliCode = client;
    EXPECT_EQ(ui::showModal(form), QDialog::Rejected);
  }

  testsupport::DataFolder df;
  GTestScript script;
};

// The first save creates the job and the second edits it, so one row must remain, with the later
// budget.
TEST_F(JobCardTest, NewProposesTheNextJobAndSaveWritesIt) {
  script.expectWindow<TTACJobsForm>([this](TTACJobsForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Maintaining client job cards for :  Kowhai Fencing");
    EXPECT_EQ(d.text("CliCodeEdit"), "KOWHAI");
    EXPECT_EQ(d.find<QLabel>("CliNameLabel")->text(), "Aroha Ngata");
    EXPECT_EQ(d.text("JobCodeEdit"), "");
    d.click("NewBitBtn");
    // The number comes from the client's last job: 41 + 1 gives KOWHAI-42.
    EXPECT_EQ(d.text("JobCodeEdit"), "KOWHAI-42");
    // The client has no street address, so the location is filled from the postal lines.
    EXPECT_EQ(d.text("Location1Edit"), "PO Box 7");
    EXPECT_EQ(d.text("Location2Edit"), "Ohaupo");
    EXPECT_EQ(d.text("StartPicker"), common::shortDate(QDate::currentDate()));
    EXPECT_EQ(d.text("FinishPicker"), common::shortDate(QDate::currentDate().addDays(30)));
    EXPECT_EQ(d.text("BudgetEdit"), "0.00");
    // The client is locked while a new job is being entered, since the proposed code and location
    // come from that client.
    EXPECT_FALSE(d.isEnabled("CliCodeEdit"));
    d.setText("DescEdit", "New fence");
    d.click("SaveBitBtn");
    EXPECT_EQ(d.text("JobCodeEdit"), "KOWHAI-42");
    EXPECT_FALSE(d.isEnabled("JobCodeEdit"));
    // The label window must receive the company and the number of the job just saved.
    script.expectWindow<labels::TJobChangePrinterForm>(QDialog::Rejected,
                                                       [](labels::TJobChangePrinterForm& label) {
                                                         EXPECT_EQ(label.iCoyCode, 2);
                                                         EXPECT_EQ(label.sJobNo, "KOWHAI-42");
                                                       });
    d.click("JobLabelButton");
    d.click("EditBitBtn");
    EXPECT_FALSE(d.isEnabled("JobLabelButton"));
    d.setText("BudgetEdit", "1500");
    d.click("SaveBitBtn");
    d.click("ExitBitBtn");
  });
  show();
  // The keys are composed: LINKCODE is "2-0" and CLIJOBLINK is the job number followed by it. The
  // second save changed BUDGET from 0 to 1500 in this same row.
  EXPECT_EQ(rows("cliJobs", {"JOBNO", "CLIENTCOY", "COYCODE", "LINKCODE", "CLIJOBLINK", "OPEN",
                             "ENABLED", "INVOICED", "TOTALBILL", "DESC", "BUDGET"}),
            QStringList{"KOWHAI-42|KOWHAI-2|2|2-0|KOWHAI-42-2-0|1|1|0|0|New fence|1500"});
  // Saving also moves the client's last job number on from 41 to 42; the other client is
  // untouched.
  EXPECT_EQ(rows("Clients", {"LASTJOBNO"}), (QStringList{"42", ""}));
  const auto job = testsupport::findRow("cliJobs", "JOBNO", "KOWHAI-42");
  ASSERT_TRUE(job);
  EXPECT_EQ(job->at("STARTDATE").toDate(), QDate::currentDate());
  EXPECT_EQ(job->at("ENDDATE").toDate(), QDate::currentDate().addDays(30));
}

TEST_F(JobCardTest, RefusalsAreTold) {
  // An existing job that holds both a job number and a bar code, so each can be duplicated
  // separately.
  df.addRow("cliJobs", {{"CLICODE", "KOWHAI"},
                        {"JOBNO", "KOWHAI-1"},
                        {"CLIJOBNO", "555"},
                        {"COYCODE", "2"},
                        {"CLIENTCOY", "KOWHAI-2"}});
  // A ten-letter code with a last number of 999999999 gives ABCDEFGHIJ-1000000000, which is 10 + 1
  // + 10 = 21 characters, one over the limit of 20.
  addClient("ABCDEFGHIJ", "Long Code", "999999999", {"x"}, {});
  script.expectWindow<TTACJobsForm>([this](TTACJobsForm&, Driver& d) {
    d.click("NewBitBtn");
    d.setText("BarCodeEdit", "555");
    script.expectMessage({.text = "You have duplicated either a job number or bar code.  Please "
                                  "correct and try again.",
                          .beep = true});
    d.click("SaveBitBtn");
    // The bar code is cleared first, so the next refusal can come only from the job number.
    d.setText("BarCodeEdit", "");
    d.setText("JobCodeEdit", "KOWHAI-1");
    script.expectMessage({.text = "You have duplicated either a job number or bar code.  Please "
                                  "correct and try again."});
    d.click("SaveBitBtn");
    // The job number is made valid again, leaving the budget as the one fault: it has a letter o
    // between its digits.
    d.setText("JobCodeEdit", "KOWHAI-42");
    d.setText("BudgetEdit", "1o0");
    script.expectMessage({.text = "Save did not succeed. Try again."});
    d.click("SaveBitBtn");
    d.click("CancelBitBtn");

    d.setText("CliCodeEdit", "RIMU");
    script.expectMessage({.text = "Nothing to edit."});
    d.click("EditBitBtn");
    d.setText("CliCodeEdit", "NOBODY");
    EXPECT_EQ(d.find<QLabel>("CliNameLabel")->text(), "Cannot find this client.");
    d.setText("CliCodeEdit", "ABCDEFGHIJ");
    d.click("NewBitBtn");
    EXPECT_EQ(d.text("JobCodeEdit"), "ABCDEFGHIJ-1000000000");
    script.expectMessage({.text = "Job code is longer than 20 characters.  Delete client and give "
                                  "them a shorter code."});
    d.click("SaveBitBtn");
    // Twelve characters pass the limit of 20 but not the second limit of 10.
    d.setText("JobCodeEdit", "ABCDEFGHIJ-1");
    script.expectMessage({.text = "Job code is longer than 10 characters.  Invoices and receipts "
                                  "carry only 10: give the job a shorter code."});
    d.click("SaveBitBtn");
    d.click("CancelBitBtn");
    d.click("ExitBitBtn");
  });
  show();
  EXPECT_EQ(rows("cliJobs", {"JOBNO"}), QStringList{"KOWHAI-1"});
  // Neither the proposals nor the refused saves used up a number: the last job numbers are as
  // seeded.
  EXPECT_EQ(rows("Clients", {"LASTJOBNO"}), (QStringList{"41", "", "999999999"}));

  script.expectWindow<TTACJobsForm>([this](TTACJobsForm&, Driver& d) {
    script.expectMessage({.text = "Cannot create a job card.  You need to create some clients."});
    d.click("NewBitBtn");
    d.click("ExitBitBtn");
  });
  show(3);
}

TEST_F(JobCardTest, TheContactIsLinkedBySaveAndCancelChangesNothing) {
  df.addRow("cliJobs",
            {{"CLICODE", "RIMU"}, {"JOBNO", "RIMU-1"}, {"COYCODE", "2"}, {"CLIENTCOY", "RIMU-2"}});
  df.addRow("Contacts", {{"COYCODE", 2},
                         {"CLIENTCOY", "RIMU-2"},
                         {"CLICODE", "RIMU"},
                         {"CONTCODE", "BOSS"},
                         {"FIRSTNAME", "Rangi"},
                         {"LASTNAME", "Ngata"}});
  // Queues the contact window, so it must be called before the click on ContactListButton. The
  // list is opened for RIMU and its single contact is selected.
  auto pickBoss = [this] {
    script.expectWindow<TContactListForm>([](TContactListForm& w, Driver& d) {
      EXPECT_EQ(w.windowTitle(), "Contacts of : Rimu Ltd");
      d.click("SelectButton");
    });
  };
  script.expectWindow<TTACJobsForm>([&](TTACJobsForm&, Driver& d) {
    EXPECT_EQ(d.text("JobCodeEdit"), "RIMU-1");
    d.click("EditBitBtn");
    pickBoss();
    d.click("ContactListButton");
    EXPECT_EQ(d.text("ContactEdit"), "Rangi Ngata");
    EXPECT_EQ(testsupport::rowCount("CBInvCon"), 0) << "not before Save";
    // Cancel drops the picked contact from the form as well, and nothing was written before it.
    d.click("CancelBitBtn");
    EXPECT_EQ(d.text("ContactEdit"), "");
    d.click("EditBitBtn");
    pickBoss();
    d.click("ContactListButton");
    d.click("SaveBitBtn");
    // INVNUM holds the job number, and INVCLIENT joins it with the client code: "RIMU-1-RIMU".
    EXPECT_EQ(rows("CBInvCon", {"INVNUM", "INVCLIENT", "CONCODE"}),
              QStringList{"RIMU-1|RIMU-1-RIMU|BOSS"});
    d.click("EditBitBtn");
    // Clearing the name and saving removes the link row, so the link follows the text in the
    // field.
    d.setText("ContactEdit", "");
    d.click("SaveBitBtn");
    EXPECT_EQ(testsupport::rowCount("CBInvCon"), 0);
    d.click("ExitBitBtn");
  });
  show(2, "RIMU");
  EXPECT_EQ(rows("cliJobs", {"CONTACT"}), QStringList{""});
}

TEST_F(JobCardTest, DeleteTellsRefusalsAndDeletesTheJob) {
  // The ledger table is created explicitly before any row is added to it.
  df.createTable("Tsledger");
  for (const char* code : {"KOWHAI-1", "KOWHAI-2"}) {
    df.addRow(
        "cliJobs",
        {{"CLICODE", "KOWHAI"}, {"JOBNO", code}, {"COYCODE", "2"}, {"CLIENTCOY", "KOWHAI-2"}});
    df.addRow("Debtors", {{"CLIJOBNO", code}, {"COYCODE", "2"}, {"CLIENTCOY", "KOWHAI-2"}});
  }
  // One entry with BILLED 0 is enough to block deletion of KOWHAI-1; KOWHAI-2 has no ledger
  // entries and can go.
  df.addRow("Tsledger", {{"JOBNO", "KOWHAI-1"}, {"BILLED", 0}});
  script.expectWindow<TTACJobsForm>([this](TTACJobsForm&, Driver& d) {
    EXPECT_EQ(d.text("JobCodeEdit"), "KOWHAI-1");
    script.expectMessage(
        {.text = "Cannot delete job.  There are unbilled ledger entries!", .beep = true});
    d.click("DeleteBitBtn");
    d.click("JobNavigatorNext");
    EXPECT_EQ(d.text("JobCodeEdit"), "KOWHAI-2");
    d.click("DeleteBitBtn");
    // After the deletion the form moves to the remaining job instead of showing an empty card.
    EXPECT_EQ(d.text("JobCodeEdit"), "KOWHAI-1");
    d.setText("CliCodeEdit", "RIMU");
    script.expectMessage({.text = "Nothing to delete.", .beep = true});
    d.click("DeleteBitBtn");
    d.click("ExitBitBtn");
  });
  show();
  EXPECT_EQ(rows("cliJobs", {"JOBNO"}), QStringList{"KOWHAI-1"});
  // The Debtors row of the deleted job goes with it, while the row of the refused one stays.
  EXPECT_EQ(rows("Debtors", {"CLIJOBNO"}), QStringList{"KOWHAI-1"});
}

}  // namespace
}  // namespace clients
