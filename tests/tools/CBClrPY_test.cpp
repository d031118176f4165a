// The clearing of a date range: what each step removes (every company's rows, by their own dates,
// headers with their lines), the question first, and all or nothing: a step that fails, a table in
// use or a folder that may only be read leave every table byte for byte as it was.

#include "tools/CBClrPY.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <filesystem>

#include "common/format.h"
#include "data/connection.h"
#include "dbf/file.h"
#include "support/data_folder.h"
#include "support/read_only_user.h"
#include "support/rows.h"
#include "tools/ClearRange.h"
#include "tools/backup_support.h"
#include "tools/upkeep_support.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace tools {
namespace {

namespace fs = std::filesystem;
using namespace tools::testing;

const QDate kStart(2024, 4, 1), kEnd(2025, 3, 31);

// One row of each kind the run decides on, named by what should become of it: "gone..." rows are
// dated in the range (or lines of a header that is), "kept..." rows are not.
void addClearingRows(testsupport::DataFolder& df) {
  df.addRow("CBBnkTr", {{"COYCODE", 1}, {"LINKCODE", "gone-bk-1"}, {"TRANDATE", kStart}});
  df.addRow("CBBnkTr", {{"COYCODE", 3}, {"LINKCODE", "gone-bk-3"}, {"TRANDATE", kEnd}});
  df.addRow("CBBnkTr", {{"COYCODE", 3}, {"LINKCODE", "kept-bank"}, {"TRANDATE", kEnd.addDays(1)}});
  df.addRow("CBBnkTr", {{"COYCODE", 1}, {"LINKCODE", "kept-nodt"}});
  df.addRow("CBActTr", {{"COYCODE", "1"}, {"REF", "gone-line"}, {"TRANDATE", QDate(2024, 9, 9)}});
  df.addRow("CBActTr", {{"COYCODE", "3"}, {"REF", "kept-line"}, {"TRANDATE", kStart.addDays(-1)}});
  // A cheque line in the range under a header dated before it.
  df.addRow("CBChhdr", {{"CHEQUENO", "kept-chq"}, {"CHQDATE", QDate(2024, 3, 15)}});
  df.addRow("CBChqDet", {{"NARRATIVE", "gone-chqline"}, {"CHQDATE", QDate(2024, 4, 10)}});
  // Company 3's invoice of 31/03/2025 with three lines; an invoice of 1/04/2025 with two, whose
  // debtor row is dated 20/03/2025.
  df.addRow("CBInvoice", {{"COYCODE", "3"}, {"INVCLICOY", "INV1-C1-3"}, {"INVDATE", kEnd}});
  for (int i = 1; i <= 3; ++i)
    df.addRow("InvDetail",
              {{"INVCLICOY", "INV1-C1-3"}, {"LINEDESC", QStringLiteral("gone-invline%1").arg(i)}});
  df.addRow("CBInvoice",
            {{"COYCODE", "1"}, {"INVCLICOY", "INV2-C2-1"}, {"INVDATE", kEnd.addDays(1)}});
  for (int i = 1; i <= 2; ++i)
    df.addRow("InvDetail",
              {{"INVCLICOY", "INV2-C2-1"}, {"LINEDESC", QStringLiteral("kept-invline%1").arg(i)}});
  df.addRow("Debtors", {{"CLICODE", "gone-debt"}, {"ENTRYDATE", QDate(2025, 3, 20)}});
  // A supplier charge of 1/04/2024 with two lines.
  df.addRow("Creditors", {{"INVSUPCOY", "S1-77-1"}, {"ENTRYDATE", kStart}});
  for (int i = 1; i <= 2; ++i)
    df.addRow("CBCrDet",
              {{"INVSUPCOY", "S1-77-1"}, {"NARRATIVE", QStringLiteral("gone-crline%1").arg(i)}});
  df.addRow("CBCrDet", {{"INVSUPCOY", "S2-78-1"}, {"NARRATIVE", "kept-crline"}});
  df.addRow("Tranjou", {{"REF", "gone-pay"}, {"PAY_DATE", QDate(2024, 12, 1)}});
  df.addRow("Tranjou", {{"REF", "kept-pay"}, {"PAY_DATE", QDate(2025, 4, 2)}});
  df.addRow("CBNotes", {{"CLICODE", "gone-note"}, {"CRDR_DATE", QDate(2024, 6, 6)}});
  df.addRow("CBNotes", {{"CLICODE", "kept-note"}, {"CRDR_DATE", QDate(2023, 6, 6)}});
  df.addRow("Writeoff", {{"NARRATIVE", "gone-wroff"}, {"ENT_DATE", QDate(2024, 7, 7)}});
  df.addRow("Writeoff", {{"NARRATIVE", "kept-wroff"}, {"ENT_DATE", QDate(2025, 7, 7)}});
  df.createTable("Tsledger");
  df.addRow("Tsledger", {{"JOBNO", "ts-in-range"}, {"ENTRYDATE", QDate(2024, 8, 8)}});
}

// What is left of the rows above, table by table.
QStringList left() {
  QStringList out;
  const std::pair<const char*, const char*> kShown[] = {
      {"CBBnkTr", "LINKCODE"},   {"CBActTr", "REF"},         {"CBChhdr", "CHEQUENO"},
      {"CBChqDet", "NARRATIVE"}, {"CBInvoice", "INVCLICOY"}, {"InvDetail", "LINEDESC"},
      {"Debtors", "CLICODE"},    {"Creditors", "INVSUPCOY"}, {"CBCrDet", "NARRATIVE"},
      {"Tranjou", "REF"},        {"CBNotes", "CLICODE"},     {"Writeoff", "NARRATIVE"},
      {"Tsledger", "JOBNO"}};
  for (const auto& [table, field] : kShown)
    for (const QString& row : testsupport::rows(table, {field})) out << row;
  return out;
}

const QStringList kKept = {"kept-bank", "kept-nodt",     "kept-line",     "kept-chq",
                           "INV2-C2-1", "kept-invline1", "kept-invline2", "kept-crline",
                           "kept-pay",  "kept-note",     "kept-wroff"};

// Clears through the window: the question answered `answer`, the status line and reason read
// after the run into *status and *reason.
void clearInWindow(const QDate& start, const QDate& end, ui::Answer answer, QString* status,
                   QString* reason = nullptr) {
  ui::testing::GTestScript script;
  script.expectWindow<TClearPrevYearForm>([&](TClearPrevYearForm& w, ui::Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Clearing previous year's transactions.");
    for (const char* picker : {"DateTimePicker1", "DateTimePicker2"})
      EXPECT_EQ(d.find<ui::DatePicker>(picker)->date(), QDate(2006, 5, 11));
    d.setDate("DateTimePicker1", start);
    d.setDate("DateTimePicker2", end);
    script.expectMessage({.text = "Remove the transactions of every company dated " +
                                  common::shortDate(start) + " to " + common::shortDate(end) + "?",
                          .answer = answer,
                          .buttons = ui::Buttons::OkCancel});
    d.click("BitBtn1");
    *status = d.text("Label4");
    if (reason) *reason = d.text("lbReason");
    EXPECT_TRUE(d.isEnabled("BitBtn1"));
    EXPECT_TRUE(d.isEnabled("BitBtn2"));
    d.click("BitBtn2");
  });
  TClearPrevYearForm form(nullptr);
  ui::showModal(form);
  script.verify();
}

// Notes the window's status line at the first write of a table file: what the user sees while
// the run works.
class StatusAtFirstWrite : public dbf::FaultInjector {
 public:
  StatusAtFirstWrite() { dbf::setFaultInjector(this); }
  ~StatusAtFirstWrite() override { dbf::setFaultInjector(nullptr); }
  dbf::Status beforeChange(const dbf::File& file) override {
    if (seen.isEmpty() && file.name().ends_with(".dbf"))
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* label = w->findChild<QLabel*>("Label4")) seen = label->text();
    return dbf::Status::OK();
  }
  QString seen;
};

TEST(ClearPrevYearForm, RemovesEveryCompanysRowsOfTheRangeByTheirOwnDatesWithTheirLines) {
  testsupport::DataFolder df;
  addClearingRows(df);
  const auto before = tableFiles(df.path());
  QString status;
  clearInWindow(kStart, kEnd, ui::Answer::Cancel, &status);
  EXPECT_EQ(status, "");
  EXPECT_EQ(tableFiles(df.path()), before) << "Cancel removes nothing";

  {
    StatusAtFirstWrite watch;
    clearInWindow(kStart, kEnd, ui::Answer::Ok, &status);
    EXPECT_EQ(watch.seen, "Please wait....clearing.");
  }
  EXPECT_EQ(status, "Finished clearing.");
  EXPECT_EQ(left(), kKept + QStringList{"ts-in-range"}) << "no TimCode.dbf: its ledgers stay";
  for (const char* t : {"CBBnkTr", "CBInvoice", "InvDetail", "CBCrDet", "Tranjou"})
    EXPECT_EQ(df.indexFault(t), "") << t;

  const auto once = tableFiles(df.path());
  clearInWindow(kStart, kEnd, ui::Answer::Ok, &status);
  EXPECT_EQ(status, "Finished clearing.");
  EXPECT_EQ(tableFiles(df.path()), once) << "a second run with the same range removes nothing";

  df.createTable("Timcode");  // the job-costing module; its plant ledger absent is passed over
  clearInWindow(kStart, kEnd, ui::Answer::Ok, &status);
  EXPECT_EQ(status, "Finished clearing.");
  EXPECT_EQ(left(), kKept);
}

TEST(ClearPrevYearForm, AStartAfterTheEndRemovesNothingAndFinishes) {
  testsupport::DataFolder df;
  addClearingRows(df);
  const auto before = tableFiles(df.path());
  QString status;
  clearInWindow(kEnd, kStart, ui::Answer::Ok, &status);
  EXPECT_EQ(status, "Finished clearing.");
  EXPECT_EQ(tableFiles(df.path()), before);
}

// Fails every write to one table file, as a disk error there would.
class FailWritesTo : public dbf::FaultInjector {
 public:
  explicit FailWritesTo(std::string name) : name_(std::move(name)) { dbf::setFaultInjector(this); }
  ~FailWritesTo() override { dbf::setFaultInjector(nullptr); }
  dbf::Status beforeChange(const dbf::File& file) override {
    return file.name() == name_ ? dbf::Status::IOError(name_ + ": injected write error")
                                : dbf::Status::OK();
  }

 private:
  std::string name_;
};

TEST(ClearPrevYearForm, AStepThatFailsOrATableInUseLeavesEveryTableAsItWas) {
  testsupport::DataFolder df;
  addClearingRows(df);
  const auto before = tableFiles(df.path());
  QString status, reason;
  {
    FailWritesTo fail("Tranjou.dbf");
    clearInWindow(kStart, kEnd, ui::Answer::Ok, &status, &reason);
  }
  EXPECT_EQ(status, "Clearing failed on Payments.");
  EXPECT_NE(reason.indexOf("injected write error"), -1) << reason.toStdString();
  EXPECT_EQ(tableFiles(df.path()), before) << "the steps before it were undone";

  OtherProcessHolding holder(df.path() / "CBChqDet.dbf");
  ASSERT_TRUE(holder.holding());
  clearInWindow(kStart, kEnd, ui::Answer::Ok, &status, &reason);
  EXPECT_EQ(status, "Clearing failed on Cheque Details.");
  EXPECT_EQ(reason, "CBChqDet.dbf is in use by another user or program.");
  EXPECT_EQ(tableFiles(df.path()), before);
}

TEST(ClearRange, AFolderThatMayOnlyBeReadFailsAtTheFirstStepNamingItsTable) {
  testsupport::DataFolder df;
  addClearingRows(df);
  const auto before = tableFiles(df.path());
  const auto run = testsupport::runAsReadOnlyUser(df.path(), [&] {
    data::Connection conn;
    conn.connect();
    const ClearOutcome out = clearDateRange(conn, kStart, kEnd);
    EXPECT_FALSE(out.done);
    EXPECT_EQ(out.failedStep, "Bank Transactions");
    EXPECT_NE(out.reason.indexOf(QLatin1String("CBBnkTr.dbf")), -1) << out.reason.toStdString();
  });
  if (!run.ran) GTEST_SKIP() << run.why;
  EXPECT_TRUE(run.passed);
  EXPECT_EQ(tableFiles(df.path()), before);
}

}  // namespace
}  // namespace tools
