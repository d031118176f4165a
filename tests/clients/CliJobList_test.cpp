/*
 * Drives the job list window against a small set of clients and jobs, checking which jobs it lists
 * and which it lets the user select. Each test queues an act with the script, sets the company
 * and, where wanted, the client on the form, and then shows it modally; the act does the typing
 * and clicking and closes the window. What the form gives back is the dialog result and sCliJobNo,
 * read after showModal returns. The last test nests a second window, whose act must be queued
 * before the click that opens it.
 */
#include "clients/CliJobList.h"

#include <gtest/gtest.h>

#include "clients/TACJobs.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace clients {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// Reads the job codes from the first column in the order shown; a missing grid gives an empty
// list.
QStringList listedJobs(Driver& d) {
  QStringList codes;
  auto* grid = d.find<ui::BandedGrid>("DBGrid1");
  if (!grid) return codes;
  for (int r = 0; r < grid->model()->rowCount(); ++r) codes << grid->cellText(r, 0);
  return codes;
}

// Company 1: KOWHAI (Ngata) with two jobs, TOTARA (Ngaio) with one, RIMU (Smith) with one;
// company 2: KOWHAI with one.
class JobListTest : public ::testing::Test {
 protected:
  // "ngaio" is in lower case and shares its first letters with "Ngata", which the searches by name
  // depend on. KOWHAI-9 of company 2 must never be listed.
  JobListTest() {
    addJobs("1", "KOWHAI", "Ngata", {"KOWHAI-1", "KOWHAI-2"});
    addJobs("1", "TOTARA", "ngaio", {"TOTARA-1"});
    addJobs("1", "RIMU", "Smith", {"RIMU-1"});
    addJobs("2", "KOWHAI", "Ngata", {"KOWHAI-9"});
  }
  // Adds the client, then its jobs under the same link, such as "KOWHAI-1". That link can look
  // just like a job number, but is made of the client code and the company.
  void addJobs(const QString& coy, const QString& code, const QString& lname,
               const QStringList& jobs) {
    const QString link = code + "-" + coy;
    df.addRow("Clients", {{"CLICODE", code}, {"COYCODE", coy}, {"CLIENTCOY", link}, {"LNAME", lname}});
    // CLIJOBNO takes the last character of the job, so KOWHAI-1 gets 941.
    for (const QString& j : jobs)
      df.addRow("cliJobs", {{"CLICODE", code},
                            {"JOBNO", j},
                            {"CLIJOBNO", "94" + j.right(1)},
                            {"DESC", "Job " + j},
                            {"COYCODE", coy},
                            {"CLIENTCOY", link}});
  }

  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(JobListTest, SearchesEveryClientButSelectsOnlyTheClientsJobs) {
  script.expectWindow<TListJobsForm>([](TListJobsForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Projects list for a selected client.");
    EXPECT_EQ(listedJobs(d), (QStringList{"KOWHAI-1", "KOWHAI-2"}));
    auto* grid = d.find<ui::BandedGrid>("DBGrid1");
    EXPECT_EQ(grid->cellText(0, 1), "941");
    EXPECT_EQ(grid->cellText(0, 2), "Job KOWHAI-1");
    EXPECT_TRUE(d.isEnabled("SelectButton"));

    // Every job code with an O in it is listed, whichever client it belongs to; RIMU-1 has none.
    d.setText("CodeEdit", "o");
    EXPECT_EQ(listedJobs(d), (QStringList{"KOWHAI-1", "KOWHAI-2", "TOTARA-1"}))
        << "contains, every client of the company";
    // Only TOTARA has an O followed by a T. The job is listed but cannot be selected, as the
    // window was opened for KOWHAI.
    d.setText("CodeEdit", "oT");
    EXPECT_EQ(listedJobs(d), QStringList{"TOTARA-1"});
    EXPECT_FALSE(d.isEnabled("SelectButton")) << "another client's job";
    d.setText("CodeEdit", "");
    EXPECT_EQ(listedJobs(d), (QStringList{"KOWHAI-1", "KOWHAI-2"})) << "emptied: GetJobs again";

    d.setText("LNameEdit", "NG");
    EXPECT_EQ(listedJobs(d), (QStringList{"KOWHAI-1", "KOWHAI-2", "TOTARA-1"}))
        << "begins with, case-blind";
    // The two searches exclude each other: typing in one empties the other, so RIMU is found
    // although the name search still said "NG".
    d.setText("CodeEdit", "ri");
    EXPECT_EQ(d.text("LNameEdit"), "");
    EXPECT_EQ(listedJobs(d), QStringList{"RIMU-1"});
    // One letter more than the shared "nga" leaves out ngaio and keeps Ngata.
    d.setText("LNameEdit", "ngat");
    EXPECT_EQ(d.text("CodeEdit"), "");
    EXPECT_EQ(listedJobs(d), (QStringList{"KOWHAI-1", "KOWHAI-2"}));
    // Moves to the second job, so that the result is not just the row the list opens on.
    d.click("DBNavigator1Last");
    d.click("SelectButton");
  });
  TListJobsForm list(nullptr);
  list.iCoyCode = 1;
  list.sClientCoy = QStringLiteral("KOWHAI-1");
  EXPECT_EQ(ui::showModal(list), QDialog::Accepted);
  EXPECT_EQ(list.sCliJobNo, "KOWHAI-2");
}

// No client is set here, so the list opens on all jobs of company 1. A search without a match
// leaves nothing to select, and leaving by Exit gives no job number.
TEST_F(JobListTest, AllProjectsAndAnEmptyList) {
  script.expectWindow<TListJobsForm>([](TListJobsForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "List of all projects.");
    EXPECT_EQ(listedJobs(d), (QStringList{"KOWHAI-1", "KOWHAI-2", "TOTARA-1", "RIMU-1"}));
    d.setText("CodeEdit", "x");
    EXPECT_EQ(listedJobs(d), QStringList());
    EXPECT_FALSE(d.isEnabled("SelectButton"));
    d.click("ExitButton");
  });
  TListJobsForm list(nullptr);
  list.iCoyCode = 1;
  EXPECT_EQ(ui::showModal(list), QDialog::Rejected);
  EXPECT_EQ(list.sCliJobNo, "");
}

TEST_F(JobListTest, NewJobOpensTheJobCardWindowAndListsAgain) {
  // TOTARA-1 is already there, so the client's last number is set to 1 and the new job becomes
  // TOTARA-2.
  testsupport::updateRows("Clients", "CLICODE", "TOTARA", {{"LASTJOBNO", "1"}});
  script.expectWindow<TListJobsForm>([this](TListJobsForm&, Driver& d) {
    // Lists another client's job first, so that the list seen after the job card window closes
    // must have been read again.
    d.setText("CodeEdit", "ri");
    EXPECT_TRUE(d.isEnabled("NewJobButton"));
    script.expectWindow<TTACJobsForm>([this](TTACJobsForm&, Driver& jobs) {
      EXPECT_FALSE(jobs.isEnabled("SearchJobsButton"));
      jobs.setText("CliCodeEdit", "TOTARA");
      jobs.click("NewBitBtn");
      jobs.click("SaveBitBtn");
      jobs.click("ExitBitBtn");
    });
    d.click("NewJobButton");
    // The search is emptied and the list is back to the client's own jobs, the new one included.
    EXPECT_EQ(d.text("CodeEdit"), "");
    EXPECT_EQ(listedJobs(d), (QStringList{"TOTARA-1", "TOTARA-2"}));
    d.click("ExitButton");
  });
  TListJobsForm list(nullptr);
  list.iCoyCode = 1;
  list.sClientCoy = QStringLiteral("TOTARA-1");
  // Adding a job is not choosing one, so leaving by Exit still counts as rejected.
  EXPECT_EQ(ui::showModal(list), QDialog::Rejected);
}

}  // namespace
}  // namespace clients
