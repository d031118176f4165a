// The clearing of a date range: what each step removes (every company's rows, by their own dates,
// headers with their lines), the question first, and all or nothing: a step that fails, a table in
// use or a folder that may only be read leave every table byte for byte as it was.

#include "tools/CBClrPY.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <filesystem>

#include "clients/BillClient.h"
#include "common/format.h"
#include "data/connection.h"
#include "dbf/file.h"
#include "support/books_check.h"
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

TEST(ClearPrevYearForm, OpensAtTheLastCompleteFinancialYearNeverBeforeTheFirstTransaction) {
  struct Case {
    QDate today, first, start, end;
  };
  const Case cases[] = {
      {{2026, 12, 18}, {}, {2025, 4, 1}, {2026, 3, 31}},
      {{2026, 3, 31}, {}, {2024, 4, 1}, {2025, 3, 31}},  // the current year ends today
      {{2026, 4, 1}, {}, {2025, 4, 1}, {2026, 3, 31}},
      {{2026, 12, 18}, {2020, 1, 1}, {2025, 4, 1}, {2026, 3, 31}},
      {{2026, 12, 18}, {2025, 9, 15}, {2025, 9, 15}, {2026, 3, 31}},  // began within that year
      {{2026, 12, 18}, {2026, 6, 1}, {2026, 3, 31}, {2026, 3, 31}},   // began after it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.today.toString(Qt::ISODate) + " first " + c.first.toString(Qt::ISODate))
                     .toStdString());
    EXPECT_EQ(proposedClearRange(c.today, c.first), qMakePair(c.start, c.end));
  }

  testsupport::DataFolder df;
  df.addRow("CBBnkTr", {{"TRANDATE", QDate(2025, 7, 2)}, {"AMOUNT", 10.0}});
  df.addRow("CBBnkTr", {{"TRANDATE", QDate(2025, 8, 9)}, {"AMOUNT", 20.0}});
  ui::testing::GTestScript script;
  script.expectWindow<TClearPrevYearForm>([](TClearPrevYearForm&, ui::Driver& d) {
    EXPECT_EQ(d.find<ui::DatePicker>("DateTimePicker1")->date(), QDate(2025, 7, 2));
    EXPECT_EQ(d.find<ui::DatePicker>("DateTimePicker2")->date(), QDate(2026, 3, 31));
    d.click("BitBtn2");
  });
  TClearPrevYearForm form(nullptr);
  form.today = QDate(2026, 12, 18);
  ui::showModal(form);
  script.verify();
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

// A small client ledger of company 1 around the cleared year (1/04/2024 to 31/03/2025).
class ClearLedger : public ::testing::Test {
 protected:
  ClearLedger() {
    testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"LASTINV", 9}});
    for (const char* code : {"TOTARA", "KAURI", "RIMU", "MATAI"}) {
      const QString link = QString::fromLatin1(code) + QStringLiteral("-1");
      df.addRow("Clients", {{"CLICODE", code}, {"COYCODE", "1"}, {"CLIENTCOY", link}});
      df.addRow("Cliwip", {{"CLICODE", code}, {"COYCODE", "1"}, {"CLIENTCOY", link}});
    }
  }
  // Invoice `number` of `cli` with one line, its debtor row typed on `typed`, with the settled
  // totals as the postings keep them.
  void invoice(const char* cli, int number, double amount, const QDate& dated, const QDate& typed,
               double paid = 0, double writtenOff = 0, double credited = 0) {
    const QString n = QString::number(number);
    const QString link = QString::fromLatin1(cli) + QStringLiteral("-1");
    const QString key = n + u'-' + link;
    df.addRow("CBInvoice", {{"INVOICENO", n},
                            {"CLICODE", cli},
                            {"COYCODE", "1"},
                            {"CLIENTCOY", link},
                            {"INVCLICOY", key},
                            {"INVDATE", dated},
                            {"INVAMOUNT", amount},
                            {"HASDETAILS", 1}});
    df.addRow("InvDetail", {{"INVCLICOY", key}, {"COYCODE", 1}, {"LINEAMT", amount}});
    df.addRow("Debtors", {{"INVOICENO", number},
                          {"CLICODE", cli},
                          {"CLIENTCOY", link},
                          {"COYCODE", "1"},
                          {"INVCLILNK", key},
                          {"ENTRYDATE", typed},
                          {"AMOUNT", amount},
                          {"AMTPAID", paid},
                          {"WROFF", writtenOff},
                          {"TOTCREDIT", credited}});
  }
  void receipt(const char* cli, int number, double amount, const QDate& paid) {
    df.addRow("Tranjou", {{"COYCODE", "1"},
                          {"PAYEE", "C"},
                          {"CLICODE", cli},
                          {"CLIENTCOY", QString::fromLatin1(cli) + QStringLiteral("-1")},
                          {"INVOICENO", QString::number(number)},
                          {"REF", QStringLiteral("%1-%2-%3").arg(cli).arg(number).arg(amount)},
                          {"AMOUNT", amount},
                          {"PAYMETHOD", "CHQ"},
                          {"PAY_DATE", paid}});
  }
  // Each client's "Balance" in the client window.
  static QStringList balances() {
    QStringList out;
    ui::testing::GTestScript script;
    script.expectWindow<clients::TBillClientForm>([&](clients::TBillClientForm&, ui::Driver& d) {
      for (const char* code : {"TOTARA", "KAURI", "RIMU", "MATAI"}) {
        d.setText("CliCodeEdit", code);
        out << QString::fromLatin1(code) + u' ' + d.text("BalanceLabel");
      }
      d.click("ExitBtn");
    });
    clients::TBillClientForm hub(nullptr);
    hub.iCoyCode = 1;
    ui::showModal(hub);
    script.verify();
    return out;
  }

  testsupport::DataFolder df;
};

// Debtor rows went by the day they were typed and receipts by their own day, apart from their
// invoices: TOTARA's invoice of March, typed in April and paid in March, left its debtor row and
// showed "Balance $200.00" owing nothing; KAURI's March invoice paid in April left the receipt
// alone (-150.00); RIMU, still owing 50.00 on an invoice of the year, owed nothing after, and a
// supplier's charge still owed went with the year.
TEST_F(ClearLedger, EveryClientAndSupplierBalanceIsTheSameAfterTheClearing) {
  // TOTARA: 200.00 of 10/03/2025, typed 5/04/2025, paid 20/03/2025: settled in the year, goes.
  invoice("TOTARA", 1, 200.00, QDate(2025, 3, 10), QDate(2025, 4, 5), 200.00);
  receipt("TOTARA", 1, 200.00, QDate(2025, 3, 20));
  // KAURI: 150.00 of 25/03/2025 paid 10/04/2025: settled after the year, stays whole.
  invoice("KAURI", 2, 150.00, QDate(2025, 3, 25), QDate(2025, 3, 25), 150.00);
  receipt("KAURI", 2, 150.00, QDate(2025, 4, 10));
  // RIMU: 80.00 of 1/11/2024, 20.00 paid and a 10.00 credit note in the year: 50.00 owed, stays.
  invoice("RIMU", 3, 80.00, QDate(2024, 11, 1), QDate(2024, 11, 1), 20.00, 0, 10.00);
  receipt("RIMU", 3, 20.00, QDate(2024, 12, 1));
  df.addRow("CBNotes", {{"CLICODE", "RIMU"},
                        {"CLIENTCOY", "RIMU-1"},
                        {"COYCODE", "1"},
                        {"INVCODECOY", "3-RIMU-1"},
                        {"INVCODLINE", "3"},
                        {"CRDR", "CR"},
                        {"CRDRAMOUNT", 10.00},
                        {"CRDR_DATE", QDate(2025, 1, 15)}});
  // MATAI: 115.00 of 1/06/2024, 100.00 paid and 15.00 written off in the year: goes; 60.00 of
  // 2/04/2025 typed 30/03/2025, owed: stays.
  invoice("MATAI", 4, 115.00, QDate(2024, 6, 1), QDate(2024, 6, 1), 100.00, 15.00);
  receipt("MATAI", 4, 100.00, QDate(2024, 6, 20));
  df.addRow("Writeoff", {{"CLICODE", "MATAI"},
                         {"CLIENTCOY", "MATAI-1"},
                         {"COYCODE", "1"},
                         {"INVCLICOY", "4-MATAI-1"},
                         {"INVOICENO", "4"},
                         {"AMOUNT", 15.00},
                         {"ENT_DATE", QDate(2024, 9, 1)}});
  invoice("MATAI", 5, 60.00, QDate(2025, 4, 2), QDate(2025, 3, 30));
  // A supplier's refund and a supplier's note of the year go by their dates.
  df.addRow("Tranjou", {{"COYCODE", "1"},
                        {"PAYEE", "S"},
                        {"CLIENTCOY", "HARDCO-1"},
                        {"AMOUNT", 9.20},
                        {"PAY_DATE", QDate(2024, 8, 8)}});
  df.addRow("CBNotes", {{"SUPPCODE", "HARDCO"}, {"CRDR", "CR"}, {"CRDR_DATE", QDate(2024, 8, 9)}});
  // HARDCO's charges of the year: 92.00 paid goes; 46.00 with 20.00 paid is owed and stays.
  for (const auto& [key, paid] : {std::pair{"K1-HARDCO-1", 92.00}, {"K2-HARDCO-1", 20.00}}) {
    df.addRow("Creditors", {{"COYCODE", "1"},
                            {"INVSUPCOY", key},
                            {"ENTRYDATE", QDate(2024, 10, 1)},
                            {"AMOUNT", paid == 20.00 ? 46.00 : 92.00},
                            {"AMTPAID", paid}});
    df.addRow("CBCrDet", {{"INVSUPCOY", key}, {"NARRATIVE", key}});
  }
  const QStringList owed = {"TOTARA $0.00", "KAURI $0.00", "RIMU $50.00", "MATAI $60.00"};
  ASSERT_EQ(balances(), owed);
  ASSERT_EQ(testsupport::booksCheck(df.path()), "");

  data::Connection conn;
  conn.connect();
  const ClearOutcome out = clearDateRange(conn, kStart, kEnd);
  conn.disconnect();
  ASSERT_TRUE(out.done) << out.reason.toStdString();
  EXPECT_EQ(balances(), owed);
  EXPECT_EQ(testsupport::rows("CBInvoice", {"INVOICENO"}), (QStringList{"2", "3", "5"}));
  EXPECT_EQ(testsupport::rows("Debtors", {"INVOICENO"}), (QStringList{"2", "3", "5"}));
  EXPECT_EQ(testsupport::rowCount("InvDetail"), 3);
  EXPECT_EQ(testsupport::rows("Tranjou", {"CLICODE", "AMOUNT"}),
            (QStringList{"KAURI|150", "RIMU|20"}));
  EXPECT_EQ(testsupport::rows("CBNotes", {"CLICODE"}), QStringList{"RIMU"});
  EXPECT_EQ(testsupport::rowCount("Writeoff"), 0);
  EXPECT_EQ(testsupport::rows("Creditors", {"INVSUPCOY", "AMOUNT", "AMTPAID"}),
            QStringList{"K2-HARDCO-1|46|20"});
  EXPECT_EQ(testsupport::rows("CBCrDet", {"NARRATIVE"}), QStringList{"K2-HARDCO-1"});
  // 2 invoices, their lines, debtor rows and 2 receipts; the write-off; the supplier's refund
  // and note; the paid charge and its line.
  EXPECT_EQ(out.removed, 2 * 4 + 1 + 2 + 2);
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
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
