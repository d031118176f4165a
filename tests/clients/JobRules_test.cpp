// The job rules on a template data folder: the next job number, adding and changing a job with
// its contact link in one save, and the deletion of a job with its documents, all-or-nothing,
// followed by the pack.

#include "clients/JobRules.h"

#include <gtest/gtest.h>

#include <QDate>

#include "clients/JobKeys.h"
#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace clients {
namespace {

using testsupport::rows;

int jobRowsOnFile(const QString& table) {
  data::Connection conn;
  conn.setHideDeleted(false);
  conn.connect();
  data::Table t(conn, table);
  t.open();
  return t.recordCount();
}

TEST(JobKeysTest, NextJobNumberCarries) {
  const struct {
    const char* last;
    const char* next;
  } cases[] = {
      {"", "1"},     {"19", "20"}, {"EZ", "FA"},  {"ZZ", "AAA"}, {"AZ", "BA"},  {"q", "R"},
      {"109", "110"}, {"9", "10"}, {"99", "100"}, {"Z", "AA"},   {"z", "AA"},   {"DZ", "EA"},
      {"1", "2"},    {"A", "B"},   {"AB", "AC"},  {"10", "11"},  {"41", "42"},  {"a9", "A:"},
      {" 7 ", "8"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(nextJobNumber(QString::fromLatin1(c.last)), QString::fromLatin1(c.next)) << c.last;
  EXPECT_EQ(jobLinkKey(u"ABC-1", 1), "ABC-1-1-0");
}

// Company 2 has KOWHAI (last job 41) and RIMU; company 1 has a KOWHAI too.
class JobRulesTest : public ::testing::Test {
 protected:
  JobRulesTest() {
    addClient("KOWHAI", 2, "41");
    addClient("RIMU", 2, "");
    addClient("KOWHAI", 1, "7");
    conn.connect();
  }

  void addClient(const QString& code, int coy, const QString& lastJob) {
    const QString c = QString::number(coy);
    const QString link = code + "-" + c;
    df.addRow("Clients", {{"CLICODE", code},
                          {"COYCODE", c},
                          {"CLIENTCOY", link},
                          {"LNAME", code},
                          {"LASTJOBNO", lastJob}});
    df.addRow("Cliwip", {{"CLICODE", code}, {"COYCODE", c}, {"CLIENTCOY", link}});
  }

  static JobValues job(const QString& client, const QString& code, const QString& barCode = {}) {
    JobValues v;
    v.clientCode = client;
    v.jobCode = code;
    v.jobNumber = code.section('-', -1);
    v.barCode = barCode;
    v.description = QStringLiteral("Fence");
    v.location = {QStringLiteral("PO Box 7"), QStringLiteral("Ohaupo"), QString()};
    v.budget = QStringLiteral("0.00");
    v.start = QDate(2026, 3, 1);
    v.finish = QDate(2026, 3, 31);
    return v;
  }

  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(JobRulesTest, ANewJobTakesTheNextNumberAndStartsAtZero) {
  EXPECT_EQ(proposedJobNumber(conn, 2, "KOWHAI"), "42");
  EXPECT_EQ(proposedJobNumber(conn, 2, "RIMU"), "1");
  EXPECT_EQ(proposedJobNumber(conn, 2, "NOBODY"), std::nullopt);
  ASSERT_EQ(insertJob(conn, 2, job("KOWHAI", "KOWHAI-42")), JobRefusal::kNone);
  EXPECT_EQ(rows("cliJobs", {"JOBNO", "CLICODE", "CLIENTCOY", "COYCODE", "LINKCODE", "CLIJOBLINK",
                             "OPEN", "ENABLED", "INVOICED", "LOCATION1", "LOCATION2", "BUDGET"}),
            QStringList{"KOWHAI-42|KOWHAI|KOWHAI-2|2|2-0|KOWHAI-42-2-0|1|1|0|PO Box 7|Ohaupo|0"});
  const auto row = testsupport::findRow("cliJobs", "JOBNO", "KOWHAI-42");
  ASSERT_TRUE(row);
  for (const char* total : {"TOTALBILL", "CURRDUE", "YTDPAID", "YTDBILLED", "C_WROFF", "LYRPAID"})
    EXPECT_EQ(row->at(total).toString(), "0") << total;
  EXPECT_EQ(row->at("ENDDATE").toDate(), QDate(2026, 3, 31));
  EXPECT_EQ(rows("Clients", {"CLIENTCOY", "LASTJOBNO"}),
            (QStringList{"KOWHAI-2|42", "RIMU-2|", "KOWHAI-1|7"}));

  JobValues changed = job("KOWHAI", "KOWHAI-42", "9400000000012");
  changed.jobNumber = QStringLiteral("99");
  changed.budget = QStringLiteral("1,250.5");
  changed.description = QStringLiteral("Gate");
  ASSERT_EQ(updateJob(conn, 2, changed), JobRefusal::kNone);
  EXPECT_EQ(rows("cliJobs", {"JOBNO", "CLIJOBNO", "DESC", "BUDGET"}),
            QStringList{"KOWHAI-42|9400000000012|Gate|1250.5"});
  EXPECT_EQ(rows("Clients", {"LASTJOBNO"}), (QStringList{"42", "", "7"})) << "an edit keeps it";
}

TEST_F(JobRulesTest, RefusalsWriteNothing) {
  ASSERT_EQ(insertJob(conn, 2, job("KOWHAI", "KOWHAI-1", "111")), JobRefusal::kNone);
  ASSERT_EQ(insertJob(conn, 2, job("KOWHAI", "KOWHAI-2", "222")), JobRefusal::kNone);
  ASSERT_EQ(insertJob(conn, 2, job("RIMU", "RIMU-1", "333")), JobRefusal::kNone);
  const QStringList before = rows("cliJobs", {"JOBNO", "CLIJOBNO", "DESC"});
  const struct {
    const char* what;
    bool adding;
    const char* client;
    const char* code;
    const char* barCode;
    const char* budget;
    JobRefusal refusal;
  } cases[] = {
      {"code of the client", true, "KOWHAI", "KOWHAI-1", "", "0", JobRefusal::kDuplicate},
      {"bar code of the client", true, "KOWHAI", "KOWHAI-3", "222", "0", JobRefusal::kDuplicate},
      {"bar code on edit", false, "KOWHAI", "KOWHAI-1", "222", "0", JobRefusal::kDuplicate},
      {"no code", true, "KOWHAI", " ", "", "0", JobRefusal::kNoCode},
      {"21 characters", false, "KOWHAI", "KOWHAI-12345678901234", "", "0",
       JobRefusal::kCodeTooLong},
      {"a new code over 10", true, "KOWHAI", "KOWHAI-1234", "", "0", JobRefusal::kNewCodeTooLong},
      {"budget not a number", true, "KOWHAI", "KOWHAI-3", "", "1o0", JobRefusal::kBadBudget},
      {"no such client", true, "NOBODY", "NOBODY-1", "", "0", JobRefusal::kNoClient},
      {"no such job", false, "KOWHAI", "KOWHAI-9", "", "0", JobRefusal::kNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    JobValues v = job(c.client, c.code, c.barCode);
    v.budget = QString::fromLatin1(c.budget);
    v.description = QStringLiteral("Changed");
    v.contactCode = QStringLiteral("BOSS");
    EXPECT_EQ(c.adding ? insertJob(conn, 2, v) : updateJob(conn, 2, v), c.refusal);
    EXPECT_EQ(rows("cliJobs", {"JOBNO", "CLIJOBNO", "DESC"}), before);
    EXPECT_EQ(testsupport::rowCount("CBInvCon"), 0);
    EXPECT_EQ(rows("Clients", {"LASTJOBNO"}), (QStringList{"2", "1", "7"}));
  }
  EXPECT_EQ(insertJob(conn, 2, job("KOWHAI", "KOWHAI-3", "333")), JobRefusal::kNone)
      << "another client's bar code";
  EXPECT_EQ(updateJob(conn, 2, job("KOWHAI", "KOWHAI-2", "222")), JobRefusal::kNone)
      << "the job's own bar code";
}

TEST_F(JobRulesTest, TheContactLinkIsWrittenBySave) {
  for (const char* client : {"KOWHAI", "RIMU"})
    df.addRow("Contacts", {{"COYCODE", 2},
                           {"CLIENTCOY", QString(client) + "-2"},
                           {"CONTCODE", "BOSS"},
                           {"FIRSTNAME", QString(client) == "RIMU" ? "Rangi" : "Aroha"},
                           {"LASTNAME", "Ngata"}});
  df.addRow("Contacts",
            {{"COYCODE", 2}, {"CLIENTCOY", "KOWHAI-2"}, {"CONTCODE", "SITE"}, {"FIRSTNAME", "Tui"}});
  JobValues v = job("KOWHAI", "KOWHAI-42");
  v.contactCode = QStringLiteral("BOSS");
  ASSERT_EQ(insertJob(conn, 2, v), JobRefusal::kNone);
  const QStringList keys = {"INVNUM", "INVCLIENT", "CLICODE", "CLIENTCOY", "COYCODE", "CONCODE"};
  EXPECT_EQ(rows("CBInvCon", keys), QStringList{"KOWHAI-42|KOWHAI-42-KOWHAI|KOWHAI|KOWHAI-2|2|BOSS"});
  const auto shown = jobContact(conn, 2, "KOWHAI", "KOWHAI-42");
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->name, "Aroha Ngata") << "the job's own client's BOSS";

  v.contactCode = QStringLiteral("SITE");
  ASSERT_EQ(updateJob(conn, 2, v), JobRefusal::kNone);
  EXPECT_EQ(rows("CBInvCon", {"CONCODE"}), QStringList{"SITE"});
  v.contactCode.clear();
  ASSERT_EQ(updateJob(conn, 2, v), JobRefusal::kNone);
  EXPECT_EQ(testsupport::rowCount("CBInvCon"), 0);
  EXPECT_EQ(jobContact(conn, 2, "KOWHAI", "KOWHAI-42"), std::nullopt);

  v.contactCode = QStringLiteral("SITE");
  ASSERT_EQ(updateJob(conn, 2, v), JobRefusal::kNone);
  testsupport::updateRows("Contacts", "CONTCODE", "SITE", {{"CONTCODE", "GONE"}});
  EXPECT_EQ(jobContact(conn, 2, "KOWHAI", "KOWHAI-42"), std::nullopt);
  EXPECT_EQ(testsupport::rowCount("CBInvCon"), 0) << "the link to a missing contact goes";
}

// Company 1 has HOANI-1 (bar code 111), HOANI-10 and LONGCLIENT-1 (a code made elsewhere, longer
// than the 10-character job fields); company 2 has a HOANI-1 too. Each has one of every
// document; HOANI-1's invoice has a line without a job code.
class JobDeletionTest : public JobRulesTest {
 protected:
  JobDeletionTest() {
    addClient("HOANI", 1, "10");
    addClient("HOANI", 2, "1");
    addClient("LONGCLIENT", 1, "1");
    addJob("HOANI", 1, "HOANI-1", "111");
    addJob("HOANI", 1, "HOANI-10", "");
    addJob("LONGCLIENT", 1, "LONGCLIENT-1", "");
    addJob("HOANI", 2, "HOANI-1", "111");
  }

  void addJob(const QString& client, int coy, const QString& code, const QString& barCode) {
    const QString c = QString::number(coy);
    const QString link = client + "-" + c;
    const QString doc = code.left(10);  // what a 10-character field can hold
    df.addRow("cliJobs", {{"CLICODE", client},
                          {"JOBNO", code},
                          {"CLIJOBNO", barCode},
                          {"COYCODE", c},
                          {"CLIENTCOY", link}});
    const QString inv = "100-" + code + "-" + c;
    df.addRow("CBInvoice",
              {{"CLIJOBNO", code}, {"COYCODE", c}, {"CLIENTCOY", link}, {"INVCLICOY", inv}});
    df.addRow("InvDetail", {{"CLIJOBNO", doc}, {"COYCODE", coy}, {"INVCLICOY", inv}});
    df.addRow("InvDetail", {{"COYCODE", coy}, {"INVCLICOY", inv}});
    df.addRow("Debtors", {{"CLIJOBNO", doc}, {"COYCODE", c}, {"CLIENTCOY", link}});
    df.addRow("Tranjou",
              {{"CLIJOBNO", code}, {"COYCODE", c}, {"CLIENTCOY", link}, {"DEPOSITED", 0}});
    df.addRow("Writeoff", {{"CLIJOBNO", doc}, {"COYCODE", c}, {"CLIENTCOY", link}});
    df.addRow("CBNotes", {{"CLIJOBNO", code}, {"COYCODE", c}, {"CLIENTCOY", link}});
  }

  void addLedgers() {
    df.createTable("Tsledger");
    df.createTable("Matledg");
    for (const char* code : {"HOANI-1", "HOANI-10"})
      df.addRow("Tsledger", {{"JOBNO", code}, {"BILLED", 1}});
    df.addRow("Matledg", {{"COYCODE", 1}, {"CLIJOBNO", "111"}, {"MATBILLED", 1}});
    df.addRow("Matledg", {{"COYCODE", 2}, {"CLIJOBNO", "111"}, {"MATBILLED", 0}});
    df.addRow("Matledg", {{"COYCODE", 1}, {"CLIJOBNO", ""}, {"MATBILLED", 0}});
  }

  static QStringList remaining() {
    QStringList out;
    for (const char* t : {"cliJobs", "CBInvoice", "Tranjou", "CBNotes"})
      out << QString(t) + ": " + rows(t, {"CLIJOBNO", "COYCODE"}).join(' ');
    for (const char* t : {"Debtors", "Writeoff"})
      out << QString(t) + ": " + rows(t, {"CLIJOBNO", "COYCODE"}).join(' ');
    out << "InvDetail: " + rows("InvDetail", {"INVCLICOY"}).join(' ');
    return out;
  }
};

TEST_F(JobDeletionTest, DeletesTheJobWithItsDocumentsAndPacks) {
  addLedgers();
  ASSERT_EQ(deleteJob(conn, 1, "HOANI", "HOANI-1"), JobDeletion::kDeleted);
  EXPECT_EQ(rows("cliJobs", {"JOBNO", "COYCODE"}),
            (QStringList{"HOANI-10|1", "LONGCLIENT-1|1", "HOANI-1|2"}));
  EXPECT_EQ(rows("CBInvoice", {"CLIJOBNO", "COYCODE"}),
            (QStringList{"HOANI-10|1", "LONGCLIENT-1|1", "HOANI-1|2"}));
  EXPECT_EQ(rows("InvDetail", {"INVCLICOY"}),
            (QStringList{"100-HOANI-10-1", "100-HOANI-10-1", "100-LONGCLIENT-1-1",
                         "100-LONGCLIENT-1-1", "100-HOANI-1-2", "100-HOANI-1-2"}));
  for (const char* t : {"Debtors", "Tranjou", "Writeoff", "CBNotes"}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(rows(t, {"COYCODE"}), (QStringList{"1", "1", "2"}));
  }
  EXPECT_EQ(rows("Tsledger", {"JOBNO"}), QStringList{"HOANI-10"});
  EXPECT_EQ(rows("Matledg", {"COYCODE", "CLIJOBNO"}), (QStringList{"2|111", "1|"}));

  EXPECT_EQ(jobRowsOnFile("Debtors"), 4) << "deleted rows stay on file until the pack";
  EXPECT_EQ(packJobTables(conn), QStringList());
  for (const char* t : {"CBInvoice", "Debtors", "Tranjou", "Writeoff", "CBNotes"}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(jobRowsOnFile(t), 3);
    EXPECT_EQ(df.indexFault(t), "");
  }
  EXPECT_EQ(jobRowsOnFile("InvDetail"), 6);
  EXPECT_EQ(jobRowsOnFile("Tsledger"), 1);
  EXPECT_EQ(jobRowsOnFile("Matledg"), 2);
}

// A job code longer than the 10-character fields is matched whole: the documents holding its
// first ten characters stay, and without a bar code the materials ledger is not read at all.
TEST_F(JobDeletionTest, LongCodesAndEmptyBarCodesMatchNothingOfOthers) {
  addLedgers();
  ASSERT_EQ(deleteJob(conn, 1, "LONGCLIENT", "LONGCLIENT-1"), JobDeletion::kDeleted);
  EXPECT_EQ(rows("Debtors", {"CLIJOBNO"}),
            (QStringList{"HOANI-1", "HOANI-10", "LONGCLIENT", "HOANI-1"}));
  EXPECT_EQ(rows("Writeoff", {"CLIJOBNO"}), (QStringList{"HOANI-1", "HOANI-10", "LONGCLIENT",
                                                          "HOANI-1"}));
  EXPECT_EQ(rows("CBInvoice", {"CLIJOBNO"}), (QStringList{"HOANI-1", "HOANI-10", "HOANI-1"}));
  EXPECT_EQ(testsupport::rowCount("Matledg"), 3);
}

TEST_F(JobDeletionTest, RefusalsDeleteNothing) {
  addLedgers();
  const QStringList before = remaining();
  testsupport::updateRows("Tsledger", "JOBNO", "HOANI-10", {{"BILLED", 0}});
  EXPECT_EQ(deleteJob(conn, 1, "HOANI", "HOANI-10"), JobDeletion::kUnbilledEntries);
  testsupport::updateRows("Matledg", "COYCODE", 1, {{"MATBILLED", 0}});
  EXPECT_EQ(deleteJob(conn, 1, "HOANI", "HOANI-1"), JobDeletion::kUnbilledEntries);
  testsupport::updateRows("Matledg", "COYCODE", 1, {{"MATBILLED", 1}});
  testsupport::updateRows("Tranjou", "CLIJOBNO", "HOANI-1", {{"DEPOSITED", 1}});
  EXPECT_EQ(deleteJob(conn, 1, "HOANI", "HOANI-1"), JobDeletion::kHasBankedReceipts);
  EXPECT_EQ(deleteJob(conn, 1, "HOANI", "HOANI-9"), JobDeletion::kNotFound);
  EXPECT_EQ(deleteJob(conn, 2, "RIMU", "HOANI-1"), JobDeletion::kNotFound);
  EXPECT_EQ(remaining(), before);
  EXPECT_EQ(testsupport::rowCount("Tsledger"), 2);
}

TEST_F(JobDeletionTest, ARowHeldElsewhereRollsTheWholeDeletionBack) {
  const QStringList before = remaining();
  data::Connection other;
  other.connect();
  data::Table writeoffs(other, "Writeoff", "CLIJOBNO");
  writeoffs.open();
  ASSERT_TRUE(writeoffs.seek("HOANI-1"));
  writeoffs.edit();
  try {
    (void)deleteJob(conn, 1, "HOANI", "HOANI-1");
    ADD_FAILURE() << "the write-off row is held";
  } catch (const data::Error& e) {
    EXPECT_TRUE(e.isLocked()) << e.message().toStdString();
  }
  writeoffs.cancel();
  EXPECT_EQ(remaining(), before);
}

TEST_F(JobDeletionTest, ATableOpenElsewhereIsLeftUnpacked) {
  data::Connection mainWindow;
  mainWindow.connect();
  data::Table receipts(mainWindow, "Tranjou");
  receipts.open();
  ASSERT_EQ(deleteJob(conn, 1, "HOANI", "HOANI-10"), JobDeletion::kDeleted);
  EXPECT_EQ(packJobTables(conn), QStringList{"Tranjou"});
  EXPECT_EQ(jobRowsOnFile("Tranjou"), 4);
  EXPECT_EQ(testsupport::rowCount("Tranjou"), 3);
  EXPECT_EQ(jobRowsOnFile("Debtors"), 3);
}

}  // namespace
}  // namespace clients
