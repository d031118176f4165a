// The optimise run: the pack list as the folder's modules make it, deleted rows gone from listed
// tables only with every tag still right, and a run that stops at a table in use, missing, or in a
// folder that may only be read.

#include "tools/TQXRbld.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDate>
#include <cstdio>
#include <filesystem>

#include "dbf/cdx_index.h"
#include "dbf/record.h"
#include "data/connection.h"
#include "data/table.h"
#include "data/tables.h"
#include "dbf/table.h"
#include "dbf/table_replace.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "support/read_only_user.h"
#include "tools/TableOptimise.h"
#include "tools/backup_support.h"
#include "tools/upkeep_support.h"
#include "ui/ui_script.h"
#include "ui/widgets.h"

namespace tools {
namespace {

namespace fs = std::filesystem;
using namespace tools::testing;

// The assertions end this helper only, not the test that called it: after a failure here the test
// goes on with the row still live.
void deleteRecord(const fs::path& folder, const char* table, uint32_t recno) {
  auto t = dbf::Table::open(folder / (std::string(table) + ".dbf"));
  ASSERT_TRUE(t.ok()) << t.status().toString();
  ASSERT_TRUE(dbf::attachCdx(**t).ok());
  ASSERT_TRUE((*t)->setDeleted(recno, true).ok());
}

// Three rows in `table`, the second deleted.
void threeRowsOneDeleted(testsupport::DataFolder& df, const char* table, const char* field) {
  // The rows are K1, K2 and K3, and record numbers start at 1, so K2 is the one marked. A packed
  // table is left with two records.
  for (int i = 1; i <= 3; ++i) df.addRow(table, {{field, QStringLiteral("K%1").arg(i)}});
  deleteRecord(df.path(), table, 2);
}

// A table of another program, without a schema here, with an index and a deleted row.
void otherProgramsTable(const fs::path& folder, const char* name) {
  auto t = dbf::Table::create(folder / (std::string(name) + ".dbf"),
                              {{.name = "BTN", .type = 'C', .length = 8}}, {.exclusive = true});
  ASSERT_TRUE(t.ok()) << t.status().toString();
  ASSERT_TRUE(dbf::attachCdx(**t, {"BTN"}).ok());
  // The values are entered out of key order, and the record deleted afterwards is the first, B, so
  // A and C must move down when the table is packed.
  for (const char* v : {"B", "A", "C"}) {
    dbf::RecordBuilder b(**t);
    ASSERT_TRUE(b.set("BTN", dbf::Value(std::string(v))).ok());
    ASSERT_TRUE((*t)->append(b).ok());
  }
  ASSERT_TRUE((*t)->setDeleted(1, true).ok());
}

// The 33 tables of a folder without the extra modules, in the order they are packed. The
// comparison takes in order and letter case, and other tests count on the places: CBGst is
// twelfth, CBInvoice fourteenth and CBNotes fifteenth.
const QStringList kAlways = {
    "CBAccBud.dbf", "CBAccDet.dbf",  "CBActTr.dbf",  "CBBkHdr.dbf",   "CBBnkAct.dbf",
    "CBBnkTr.dbf",  "CBBudCntr.dbf", "CBChhdr.dbf",  "CBChqDet.dbf",  "CBCoy.dbf",
    "CBCrDet.dbf",  "CBGst.dbf",     "CBHdrAct.dbf", "CBInvoice.dbf", "CBNotes.dbf",
    "CBRecTr.dbf",  "CBRptHdr.dbf",  "CBSupp.dbf",   "CBXTabCol.dbf", "CBXTabFm.dbf",
    "CBXTabHD.dbf", "Clients.dbf",   "Cliledg.dbf",  "Cliwip.dbf",    "Creditors.dbf",
    "Debtors.dbf",  "InvDetail.dbf", "Tranjou.dbf",  "Writeoff.dbf",  "XTab1Mth.dbf",
    "XTab2Mth.dbf", "XTab3mth.dbf",  "XtabAct1.dbf"};

TEST(OptimiseTables, PacksTheListedTablesOnlyAsTheFoldersModulesMakeTheList) {
  for (const bool modules : {false, true}) {
    SCOPED_TRACE(modules ? "with TimCode.dbf and HospBtn.dbf" : "without them");
    testsupport::DataFolder df;
    threeRowsOneDeleted(df, "CBActTr", "SRCHCODE");
    // Has a deleted row like the listed tables, to show that the list decides what is packed and
    // not the presence of deleted rows.
    threeRowsOneDeleted(df, "Materials", "MATCODE");  // not on the list
    if (modules) {
      for (const char* t : {"Tsledger", "PLTLedger", "Matledg", "Timcode", "EmpRates"})
        df.createTable(t);
      threeRowsOneDeleted(df, "Tsledger", "JOBNO");
      otherProgramsTable(df.path(), "HospBtn");
      otherProgramsTable(df.path(), "HospBtnLnk");
    }
    const OptimiseOutcome out = optimiseTables(df.path());
    ASSERT_TRUE(out.done) << out.reason.toStdString();
    // The module tables follow after the fixed list. cliJobs.dbf comes with them although this
    // test doesn't create it.
    QStringList expected = kAlways;
    if (modules)
      expected << "cliJobs.dbf"
               << "Tsledger.dbf"
               << "PLTLedger.dbf"
               << "Matledg.dbf"
               << "Timcode.dbf"
               << "EmpRates.dbf"
               << "HospBtn.dbf"
               << "HospBtnLnk.dbf";
    EXPECT_EQ(out.packed, expected);
    // Eight names are added with the modules: 33 + 8 = 41.
    EXPECT_EQ(out.packed.size(), modules ? 41 : 33);
    EXPECT_EQ(allRecords(df.path(), "CBActTr"), 2);
    // Together with the count of 2 above this shows that the marked row is really gone from the
    // file and not merely hidden.
    EXPECT_EQ(deletedRecords(df.path(), "CBActTr"), 0);
    EXPECT_EQ(deletedRecords(df.path(), "Materials"), 1) << "rows of other tables stay, hidden";
    for (const char* t : {"CBActTr", "Materials", "CBInvoice", "Tranjou"})
      EXPECT_EQ(schemaTagFault(df.path(), t), "");
    if (modules) {
      EXPECT_EQ(allRecords(df.path(), "Tsledger"), 2);
      EXPECT_EQ(schemaTagFault(df.path(), "Tsledger"), "");
      EXPECT_EQ(allRecords(df.path(), "HospBtn"), 2);
      // There is no schema for this table, so its index can't be checked with schemaTagFault() as
      // the others are.
      EXPECT_EQ(df.indexFault("HospBtnLnk"), "");
    }
    // The pack works in files with .pack in their names beside the table; a finished run must have
    // renamed or removed them.
    for (const auto& [name, bytes] : tableFiles(df.path()))
      EXPECT_EQ(name.find(".pack"), std::string::npos) << name << " left beside";
  }
}

// The live values of `field` in `table`, in record order.
std::vector<std::string> liveValues(const fs::path& folder, const char* table, const char* field) {
  auto t = dbf::Table::open(folder / (std::string(table) + ".dbf"), {.readOnly = true});
  EXPECT_TRUE(t.ok()) << t.status().toString();
  std::vector<std::string> out;
  if (!t.ok()) return out;
  // Finds the position of the field, as a record's values are read by position and not by name.
  size_t at = 0;
  while (at < (*t)->schema().fields.size() && (*t)->schema().fields[at].name != field) ++at;
  // Record numbers run from 1 to recordCount(), both included.
  for (uint32_t r = 1; r <= (*t)->recordCount(); ++r) {
    auto rec = (*t)->read(r);
    EXPECT_TRUE(rec.ok());
    if (!rec.ok() || rec->deleted()) continue;
    auto v = rec->value(at);
    const auto* text = v.ok() ? std::get_if<std::string>(&*v) : nullptr;
    // A value that can't be read as text stays in the list as "?", so the comparison fails instead
    // of missing a row.
    out.push_back(text ? *text : "?");
  }
  return out;
}

// Ends the process at `step` of the pack of `table`.
class KillPack : public dbf::ReplaceObserver {
 public:
  // There is one observer for the whole process, held by pointer. This object registers itself, so
  // it must stay where it is for as long as the run lasts.
  KillPack(std::string table, std::string step) : table_(std::move(table)), step_(std::move(step)) {
    dbf::setReplaceObserver(this);
  }
  // Takes the pointer back, or a later replace would call an object that is gone. In a child that
  // is killed this never runs.
  ~KillPack() override { dbf::setReplaceObserver(nullptr); }
  // at() is told the step but not the table, so the run's packing callback leaves the name here
  // first; without it the first table packed would be the one killed.
  void packing(const QString& table) { current_ = table.toStdString(); }
  void at(std::string_view step) override {
    // SIGKILL can't be caught, so no destructor and no clean-up runs: the files stay exactly as
    // the step left them.
    if (current_ == table_ && step == step_) ::raise(SIGKILL);
  }

 private:
  std::string table_, step_, current_;
};

// Fixed: an optimise killed after its pack record was written, and a user already connected then
// saving to the table, lost that row: the next connection renamed the stale pack over it.
TEST(OptimiseTables, KilledAtAnyStepARowAUserSavesMeanwhileIsKept) {
  using namespace data::tables;
  // The points of one table's pack in the order they are passed, from the new files being written
  // to the renaming of table and index.
  const char* kSteps[] = {"written",          "built",           "recorded",
                          "renamed CBActTr.dbf", "renamed CBActTr.cdx"};
  for (const char* step : kSteps) {
    SCOPED_TRACE(step);
    testsupport::DataFolder df;
    threeRowsOneDeleted(df, "CBActTr", "SRCHCODE");
    data::Connection user;  // connected before the run, as another desk is
    user.connect();
    // Output still in the buffer would be copied into the child by fork() and could then appear
    // twice.
    std::fflush(nullptr);
    // The run is done in a child so that the kill ends only that; the parent keeps the user's
    // connection and looks at what is left.
    const pid_t kid = ::fork();
    ASSERT_GE(kid, 0);
    if (kid == 0) {
      KillPack kill("CBActTr", step);
      (void)optimiseTables(df.path(), {.packing = [&](const QString& t) { kill.packing(t); }});
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(kid, &status, 0), kid);
    // A child that gets through the whole run exits with 0 and fails here. That catches a step
    // name which no longer occurs, which would otherwise test nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "not killed";

    {
      // Uses the connection made before the run. It did its connecting when there was no
      // unfinished pack, so the row is saved while the remains are still in the folder.
      data::Table t(user, CBActTr::kTable);
      t.open();
      t.append();
      t.setValue(CBActTr::SRCHCODE, QStringLiteral("SAVED"));
      t.post();
      t.close();
    }
    data::Connection next;  // the next desk to connect finishes what is left
    next.connect();
    // Deleted rows are passed over in this list, so the same three values are expected whether the
    // pack was finished or given up; what matters is that SAVED is there.
    EXPECT_EQ(liveValues(df.path(), "CBActTr", "SRCHCODE"),
              (std::vector<std::string>{"K1", "K3", "SAVED"}));
    EXPECT_EQ(schemaTagFault(df.path(), "CBActTr"), "");
    for (const auto& [name, bytes] : tableFiles(df.path()))
      EXPECT_EQ(name.find(".pack"), std::string::npos) << name << " left beside";
    EXPECT_EQ(testsupport::booksCheck(df.path()), "");
  }
}

TEST(OptimiseForm, ATableInUseStopsTheRunThereWithItsReasonAndExitComesBack) {
  testsupport::DataFolder df;
  threeRowsOneDeleted(df, "CBInvoice", "INVCLICOY");  // before CBNotes
  threeRowsOneDeleted(df, "Tranjou", "REF");          // after it
  // Tranjou is twenty-eighth on the list, well after the table in use, so not one byte of it may
  // change.
  const std::string tranjou = readBytes(df.path() / "Tranjou.dbf");
  OtherProcessHolding holder(df.path() / "CBNotes.dbf");
  ASSERT_TRUE(holder.holding());

  ui::testing::GTestScript script;
  script.expectWindow<TTQXDBRebuildForm>([](TTQXDBRebuildForm& w, ui::Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Optimising Tarvex Database");
    auto* bar = d.find<ui::StatusBar>("StatusBar1");
    EXPECT_EQ(bar->panelText(0), "Rebuild database");
    d.click("ProceedBtn");
    EXPECT_EQ(bar->panelText(1), "Rebuild did not succeed.  Was someone else using the program?");
    EXPECT_EQ(d.text("lbReason"), "CBNotes.dbf is in use by another user or program.");
    // The bar moves two for each table reached, the one that failed included: 15 x 2 = 30.
    EXPECT_EQ(d.find<ui::ProgressBar>("ProgressBar1")->value(), 30) << "15 tables reached";
    EXPECT_TRUE(d.isEnabled("ExitBtn"));
    EXPECT_TRUE(d.isEnabled("ProceedBtn"));
    d.click("ExitBtn");
  });
  TTQXDBRebuildForm form(nullptr);
  ui::showModal(form);
  script.verify();
  // A stopped run isn't undone: the tables packed before the failure stay packed, and a new run
  // can go over them again.
  EXPECT_EQ(allRecords(df.path(), "CBInvoice"), 2) << "the tables before it are packed";
  EXPECT_EQ(readBytes(df.path() / "Tranjou.dbf"), tranjou) << "later ones are not touched";
}

TEST(OptimiseForm, AWholeRunSaysSoAndARunCanBeRepeated) {
  testsupport::DataFolder df;
  threeRowsOneDeleted(df, "CBActTr", "SRCHCODE");
  ui::testing::GTestScript script;
  script.expectWindow<TTQXDBRebuildForm>([](TTQXDBRebuildForm&, ui::Driver& d) {
    // The second run finds no deleted rows, and it has to succeed and fill the bar all the same.
    for (int run = 0; run < 2; ++run) {
      d.click("ProceedBtn");
      EXPECT_EQ(d.find<ui::StatusBar>("StatusBar1")->panelText(1), "Rebuild successful.");
      EXPECT_EQ(d.text("lbReason"), "");
      auto* progress = d.find<ui::ProgressBar>("ProgressBar1");
      EXPECT_EQ(progress->value(), progress->maximum()) << "a whole run fills the bar";
    }
    d.click("ExitBtn");
  });
  TTQXDBRebuildForm form(nullptr);
  ui::showModal(form);
  script.verify();
  EXPECT_EQ(allRecords(df.path(), "CBActTr"), 2);
}

TEST(OptimiseTables, AMissingOrUnreadableTableStopsTheRunNamingIt) {
  {
    SCOPED_TRACE("a table of the list missing");
    testsupport::DataFolder df;
    fs::remove(df.path() / "CBGst.dbf");
    const OptimiseOutcome out = optimiseTables(df.path());
    EXPECT_FALSE(out.done);
    EXPECT_EQ(out.failedOn, "CBGst.dbf");
    EXPECT_EQ(out.reason, "CBGst.dbf is not in the data folder.");
    // CBGst is twelfth on the list, so eleven tables were packed before the run came to it.
    EXPECT_EQ(out.packed.size(), 11);
  }
  {
    SCOPED_TRACE("a folder that may only be read");
    testsupport::DataFolder df;
    const auto before = tableFiles(df.path());
    const auto run = testsupport::runAsReadOnlyUser(df.path(), [&] {
      const OptimiseOutcome out = optimiseTables(df.path());
      // The first name on the list: the run stops at once and doesn't try the remaining tables.
      EXPECT_EQ(out.failedOn, "CBAccBud.dbf");
      EXPECT_NE(out.reason.indexOf(QLatin1String("CBAccBud.dbf")), -1) << out.reason.toStdString();
    });
    if (!run.ran) GTEST_SKIP() << run.why;
    EXPECT_TRUE(run.passed);
    EXPECT_EQ(tableFiles(df.path()), before);
  }
}

}  // namespace
}  // namespace tools
