// The index repair: its steps and texts, a damaged folder repaired tag for tag from the schemas, a
// table in use, another program's tag, a damaged or missing table and a folder that may only be
// read, through the window and through the run alone.

#include "tools/NdxRbld.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLabel>
#include <filesystem>

#include "data/schema/schema.h"
#include "support/data_folder.h"
#include "support/read_only_user.h"
#include "tools/IndexRepair.h"
#include "tools/ToolTables.h"
#include "tools/backup_support.h"
#include "tools/upkeep_support.h"
#include "ui/ui_script.h"
#include "ui/widgets.h"

namespace tools {
namespace {

namespace fs = std::filesystem;
using namespace tools::testing;

// Calls `onMessage` as each message box comes up, before it is answered: the window's lines as the
// user reads them behind the box.
class WatchingScript : public ui::testing::GTestScript {
 public:
  // May be left empty; the boxes are then answered as in the base script.
  std::function<void()> onMessage;
  // The hook has to run before the base call: once the answer is given the run goes on, and the
  // labels no longer show what stood behind the box.
  ui::Answer message(QWidget* parent, const ui::Message& m) override {
    if (onMessage) onMessage();
    return GTestScript::message(parent, m);
  }
};

// A folder with rows in the tables the damage touches.
void addRepairRows(testsupport::DataFolder& df) {
  // Company and account repeat (1 to 3, 100 to 106), so those tags hold equal keys, and TRANNUM
  // falls from 500 to 461, so key order runs against record order.
  for (int i = 0; i < 40; ++i)
    df.addRow("CBActTr", {{"COYCODE", 1 + i % 3},
                          {"ACCTCODE", QString::number(100 + i % 7)},
                          {"TRANNUM", 500 - i},
                          {"TRANDATE", QDate(2024, 4, 1).addDays(i)}});
  for (int i = 0; i < 12; ++i) {
    // Material codes run from M20 down to M9. As text M9 sorts after M20, so neither record order
    // nor its reverse is the order of the keys.
    df.addRow("Materials", {{"COYCODE", 1}, {"MATCODE", QStringLiteral("M%1").arg(20 - i)}});
    df.addRow("StkItems", {{"COYCODE", 1}, {"ITEMCODE", QStringLiteral("M%1").arg(i)}});
  }
  df.addRow("Creditors", {{"COYCODE", 1}, {"INVSUPCOY", "1-S1-7"}});
}

// The tables of the folder whose schemas have tags.
std::vector<const char*> indexedTables(const fs::path& folder) {
  // The pointers are the schemas' own names, not copies. Tables that a schema describes but the
  // folder lacks are left out, since there would be no index to check.
  std::vector<const char*> out;
  for (const data::schema::TableSchema* s : data::schema::allTables())
    if (!s->tags.empty() && findTable(folder, QString::fromLatin1(s->name))) out.push_back(s->name);
  return out;
}

// Leaves out the index files, which a repair is expected to rewrite, so that two maps compare
// equal exactly when the tables have the same names and bytes.
std::map<std::string, std::string> dbfFiles(const fs::path& folder) {
  auto files = tableFiles(folder);
  std::erase_if(files, [](const auto& f) { return !f.first.ends_with(".dbf"); });
  return files;
}

TEST(RepairPlan, TheCatalogueFirstThenTheFoldersOtherIndexedTablesInSchemaOrder) {
  testsupport::DataFolder df;
  const std::vector<RepairStep> plan = repairPlan(df.path());
  // Fatal on purpose: the lines below read the plan by position up to step 28, and the loop starts
  // at 29.
  ASSERT_GT(plan.size(), 29u);
  EXPECT_EQ(plan[0].table, "CBCoy");
  EXPECT_EQ(plan[4].error, "Unable to rebuild Bank Transactions table!");
  EXPECT_EQ(plan[6].error, "Unable to rebuild Cheques header table!");
  // Two steps share one status and one error text, so a user can't tell from the words which of
  // the two failed.
  for (size_t step : {26u, 27u}) {
    EXPECT_EQ(plan[step].status, "Rebuilding Cross-tab report table.");
    EXPECT_EQ(plan[step].error, "Unable to rebuild Cross-tab report table!");
  }
  EXPECT_EQ(plan[28].table, "CBHdrAct");
  const std::vector<std::string> actTr{
      "ACCTCODE", "BANKACCT", "BNKLINKNO", "BNKTRNLNK", "BRANCH",   "CLIENTCODE", "CLIJOBNO",
      "COYCODE",  "FULLCODE", "LINKCODE",  "SPLITLINK", "SRCHCODE", "SUPPCODE",   "TRANNUM"};
  // Compares the whole vector, so a tag added, missing or out of this alphabetical order fails.
  EXPECT_EQ(plan[5].tags, actTr);
  // After the 29: the stock, order and control tables among the rest, each once, absent ones not.
  std::vector<QString> rest;
  // Steps 0 to 28 are the fixed catalogue. The ones from 29 on aren't required, and their texts
  // are built from the table's name instead of a worded description.
  for (size_t i = 29; i < plan.size(); ++i) {
    rest.push_back(plan[i].table);
    EXPECT_FALSE(plan[i].required);
    EXPECT_EQ(plan[i].error, "Unable to rebuild " + plan[i].table + " table!");
  }
  for (const char* t : {"CBCntrl", "Materials", "StkItems", "StkOrder", "CBQuotes"})
    EXPECT_NE(std::find(rest.begin(), rest.end(), QString(t)), rest.end()) << t;
  EXPECT_EQ(std::find(rest.begin(), rest.end(), QString("Tsledger")), rest.end())
      << "a table the folder lacks is passed over";
  const auto materials = std::find(rest.begin(), rest.end(), QString("Materials"));
  // The rest begins at step 29, so a table's place in it plus 29 gives its place in the plan: the
  // first of the rest is plan[29].
  EXPECT_EQ(plan[29 + size_t(materials - rest.begin())].status, "Rebuilding Materials table.");
  EXPECT_LT(materials, std::find(rest.begin(), rest.end(), QString("StkItems")));
}

TEST(RebuildIndexForm, RepairsADamagedFolderTagForTagAndASecondRunEndsTheSame) {
  testsupport::DataFolder df;
  addRepairRows(df);
  // Three kinds of damage are set side by side: an index cut short, one missing altogether and one
  // that is whole but lacks a tag. CDX files are built of 512-byte blocks, so 1500 bytes ends
  // inside the third.
  fs::resize_file(df.path() / "CBActTr.cdx", 1500);
  fs::remove(df.path() / "StkItems.cdx");
  dropTag(df.path() / "Materials.cdx", "MATCODE");
  // Taken after the damage, which touches index files only, so it stands for the rows as they were
  // entered.
  const auto dbfBefore = dbfFiles(df.path());
  // Each call makes its own script and form, so the second run starts again from a hidden bar and
  // an empty result, as the first did.
  auto run = [] {
    ui::testing::GTestScript script;
    script.expectWindow<TRebuildIndexForm>([](TRebuildIndexForm& w, ui::Driver& d) {
      EXPECT_EQ(w.windowTitle(), "Rebuild Database Indexes");
      EXPECT_TRUE(d.find<QWidget>("ProgressBar1")->isHidden());
      EXPECT_EQ(d.text("lbResult"), "");
      // The click comes back when the run is over, which is why the final texts can be read
      // straight after it.
      d.click("OKBtn");
      EXPECT_EQ(d.text("lbResult"), "Rebuild complete.");
      EXPECT_EQ(d.text("lbStatus"), "");
      const auto* bar = d.find<ui::ProgressBar>("ProgressBar1");
      EXPECT_FALSE(bar->isHidden());
      EXPECT_EQ(bar->value(), bar->maximum());
      d.click("ExitBtn");
    });
    TRebuildIndexForm form(nullptr);
    EXPECT_EQ(ui::showModal(form), QDialog::Rejected);
  };
  run();
  for (const char* table : indexedTables(df.path()))
    EXPECT_EQ(schemaTagFault(df.path(), table), "");
  EXPECT_EQ(dbfFiles(df.path()), dbfBefore) << "no table file changed";
  // Holds the rebuilt indexes as well as the tables. The second run must give the same bytes
  // again, so the result can't depend on the state of the index it replaces.
  const auto once = tableFiles(df.path());
  run();
  EXPECT_EQ(tableFiles(df.path()), once);
}

TEST(RebuildIndexForm, ATableInUseFailsItsStepWithTheReasonAndStopsTheRun) {
  testsupport::DataFolder df;
  addRepairRows(df);
  dropTag(df.path() / "CBSupp.cdx", "SUPPCODE");    // step 11: repaired
  dropTag(df.path() / "CBCrDet.cdx", "INVOICENO");  // step 13: not reached
  fs::remove(df.path() / "StkItems.cdx");           // after the 29: not reached
  // Kept to show that the failed step leaves the old index in place, byte for byte.
  const std::string creditors = readBytes(df.path() / "Creditors.cdx");
  // A child process has the table open until this object goes out of scope, so the table is in use
  // for the whole run.
  OtherProcessHolding holder(df.path() / "Creditors.dbf");
  ASSERT_TRUE(holder.holding());

  WatchingScript script;
  script.expectWindow<TRebuildIndexForm>([&](TRebuildIndexForm&, ui::Driver& d) {
    // Set in here because it needs the window's driver. It is called while the click on OKBtn
    // below is still under way, when the box comes up.
    script.onMessage = [&] {
      EXPECT_EQ(d.text("lbStatus"), "Failed!");
      EXPECT_EQ(d.text("lbResult"), "Please wait...rebuilding.");
      // The bar still stands at 11, the step that repaired CBSupp: the failed step doesn't move
      // it.
      EXPECT_EQ(d.find<ui::ProgressBar>("ProgressBar1")->value(), 11);
    };
    script.expectMessage({.text = "Unable to rebuild Creditors table!",
                          .beep = true,
                          .kind = ui::MessageKind::Error,
                          .buttons = ui::Buttons::Ok,
                          .details = "Creditors.dbf is in use by another user or program."});
    d.click("OKBtn");
    // Once the box is answered "Failed!" is cleared again, and only the result line still tells
    // that the run stopped.
    EXPECT_EQ(d.text("lbStatus"), "");
    EXPECT_EQ(d.text("lbResult"), "Rebuild did not complete.");
    EXPECT_TRUE(d.isEnabled("OKBtn")) << "a run can be started again at once";
    d.click("CancelBtn");
  });
  TRebuildIndexForm form(nullptr);
  ui::showModal(form);
  script.verify();
  EXPECT_EQ(readBytes(df.path() / "Creditors.cdx"), creditors);
  EXPECT_EQ(schemaTagFault(df.path(), "CBSupp"), "");
  // The dropped INVOICENO tag is still missing: a repair of this table would have brought the
  // count above eight.
  EXPECT_EQ(tagNames(df.path(), "CBCrDet").size(), 8u);
  EXPECT_FALSE(fs::exists(df.path() / "StkItems.cdx"));
}

TEST(IndexRepair, AStepThatCannotBeDoneFailsNamingWhyAndTouchesNothingOfItsTable) {
  struct Case {
    const char* label;
    std::function<void(const fs::path&)> setUp;
    // Counted from 0 as in the plan, where CBCoy is step 0; CBGst at 22 is therefore the
    // twenty-third table.
    int failedStep;
    const char* reasonHas;
    const char* untouched;  // a file of the failed table, byte for byte as it was
  };
  // The three cases fail for different reasons: an index holding a tag that the schema doesn't
  // know, a table cut to 20 bytes, which is less than the 32 a DBF header starts with, and a table
  // that isn't there although its step is in the plan.
  const Case kCases[] = {
      {"another program's expression tag",
       [](const fs::path& d) { addExpressionTag(d / "CBBkHdr.cdx", "UPNAME", "UPPER(name)", 50); },
       2, "UPNAME", "CBBkHdr.cdx"},
      {"a damaged table header", [](const fs::path& d) { fs::resize_file(d / "CBBnkAct.dbf", 20); },
       3, "CBBnkAct.dbf", "CBBnkAct.cdx"},
      {"a table missing from the folder", [](const fs::path& d) { fs::remove(d / "CBGst.dbf"); },
       22, "CBGst.dbf is not in the data folder.", "CBGst.cdx"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    testsupport::DataFolder df;
    c.setUp(df.path());
    // Read after the damage is done, since the first case changes this very file; reading it
    // earlier would show a difference that the repair didn't make.
    const std::string before = readBytes(df.path() / c.untouched);
    const RepairOutcome out = repairIndexes(df.path(), repairPlan(df.path()));
    EXPECT_FALSE(out.complete);
    EXPECT_EQ(out.failedStep, c.failedStep);
    // Looks for a part of the reason only, so the wording around the file or tag name may change.
    EXPECT_NE(out.reason.indexOf(QLatin1String(c.reasonHas)), -1) << out.reason.toStdString();
    EXPECT_EQ(readBytes(df.path() / c.untouched), before);
  }
}

TEST(IndexRepair, AFolderThatMayOnlyBeReadFailsAtTheFirstTableNamingIt) {
  testsupport::DataFolder df;
  const auto before = tableFiles(df.path());
  const auto run = testsupport::runAsReadOnlyUser(df.path(), [&] {
    const RepairOutcome out = repairIndexes(df.path(), repairPlan(df.path()));
    // The run must stop at CBCoy, the first step, and not go on to try the other tables.
    EXPECT_EQ(out.failedStep, 0);
    EXPECT_NE(out.reason.indexOf(QLatin1String("CBCoy.dbf")), -1) << out.reason.toStdString();
  });
  // Where the read-only user can't be had the test is skipped with the reason, as the expectations
  // above were then not tried at all.
  if (!run.ran) GTEST_SKIP() << run.why;
  EXPECT_TRUE(run.passed);
  EXPECT_EQ(tableFiles(df.path()), before);
}

}  // namespace
}  // namespace tools
