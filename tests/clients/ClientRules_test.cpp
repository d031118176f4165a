// The client rules on a template data folder: adding and changing a client in its three rows, the
// client counter, and the deletion of a client with its dependants, all-or-nothing, followed by
// the pack of the transaction tables.

#include "clients/ClientRules.h"

#include <gtest/gtest.h>

#include <QDate>

#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace clients {
namespace {

using testsupport::rows;

// A full set of entries with traps for the rules: a code in small letters, blanks around the
// address, e-mail and description, no initials, and notes with a line break. Tests change single
// fields from here.
ClientValues mereHoani(const QString& code = QStringLiteral("hoani")) {
  ClientValues v;
  v.code = code;
  v.firstName = QStringLiteral("Mere");
  v.lastName = QStringLiteral("Hoani");
  v.address = {QStringLiteral(" 12 Kowhai Rd "), QStringLiteral("Ngaio"), QString()};
  v.postAddress = {QStringLiteral("PO Box 5"), QString(), QStringLiteral("Wellington")};
  v.postZone = QStringLiteral("6035");
  v.phone = QStringLiteral("04 555 1234");
  v.email = QStringLiteral("mere@example.nz ");
  v.description = QStringLiteral(" Gardening");
  v.notes = QStringLiteral("Gate code 1234\nDog friendly");
  return v;
}

// Rows in sight and rows on file (deleted ones too) of `table`.
int rowsOnFile(const QString& table) {
  // Uses its own connection so that showing deleted rows does not alter the test's. The table and
  // connection end with the call; a table left open here would keep packClientTables from packing
  // it.
  data::Connection conn;
  conn.setHideDeleted(false);
  conn.connect();
  data::Table t(conn, table);
  t.open();
  return t.recordCount();
}

// The folder is declared before the connection, so it exists when the constructor connects and is
// removed after the connection has gone.
class ClientRulesTest : public ::testing::Test {
 protected:
  ClientRulesTest() { conn.connect(); }

  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(ClientRulesTest, InsertWritesThreeRowsOfOneCompany) {
  ASSERT_EQ(insertClient(conn, 3, mereHoani()), ClientRefusal::kNone);
  const QStringList keys = {"CLICODE", "CLIENTCOY", "COYCODE"};
  // The code typed as "hoani" is stored in capitals, and the link is code and company joined by a
  // dash. All three tables carry the same keys.
  EXPECT_EQ(rows("Clients", keys), QStringList{"HOANI|HOANI-3|3"});
  EXPECT_EQ(rows("Cliwip", keys), QStringList{"HOANI|HOANI-3|3"});
  EXPECT_EQ(rows("Cliledg", keys), QStringList{"HOANI|HOANI-3|3"});
  // The full name is first name, initials and last name with a blank between each, so empty
  // initials leave two blanks: "Mere  Hoani".
  EXPECT_EQ(
      rows("Clients", {"FNAME", "INITIALS", "LNAME", "FULLNAME", "OPEN", "CANBILL", "PAYREF"}),
      QStringList{"Mere||Hoani|Mere  Hoani|1|1|0"});
  const auto client = testsupport::findRow("Clients", "CLICODE", "HOANI");
  ASSERT_TRUE(client);
  EXPECT_EQ(client->at("OPENDATE").toDate(), QDate::currentDate());
  // Outer blanks are cut, as in " 12 Kowhai Rd ", while the line break inside the notes is kept.
  EXPECT_EQ(rows("Cliwip", {"ADDRESS1", "POSTADDR3", "EMAILID", "DESCR", "NOTES"}),
            QStringList{"12 Kowhai Rd|Wellington|mere@example.nz|Gardening|Gate code 1234\nDog "
                        "friendly"});
  EXPECT_EQ(rows("Cliledg", {"YTDBILLED", "YTDPAID"}), QStringList{"0|0"});

  EXPECT_TRUE(clientExists(conn, 3, "HOANI"));
  EXPECT_FALSE(clientExists(conn, 1, "HOANI")) << "another company's client";
  // insertClient raises the code to capitals but this lookup does not, so a caller has to pass the
  // code as it is stored.
  EXPECT_FALSE(clientExists(conn, 3, "hoani")) << "codes compare exactly";
  ClientValues other = mereHoani("HOANI");
  other.lastName = QStringLiteral("Other");
  ASSERT_EQ(insertClient(conn, 1, other), ClientRefusal::kNone) << "company 1 may hold HOANI too";
  // The same code now exists in companies 3 and 1. The update must find its row by company as
  // well, leaving HOANI-3 with the name Hoani.
  other.lastName = QStringLiteral("Changed");
  ASSERT_EQ(updateClient(conn, 1, other), ClientRefusal::kNone);
  EXPECT_EQ(rows("Clients", {"CLIENTCOY", "LNAME"}),
            (QStringList{"HOANI-3|Hoani", "HOANI-1|Changed"}));
}

TEST_F(ClientRulesTest, RefusalsWriteNothing) {
  ASSERT_EQ(insertClient(conn, 1, mereHoani("SMITH")), ClientRefusal::kNone);
  // Each case names the entry, whether it adds or edits, and the refusal expected. " smith" is a
  // duplicate because it is trimmed and raised to SMITH before the comparison.
  struct Case {
    const char* what;
    const char* code;
    const char* lastName;
    bool adding;
    ClientRefusal refusal;
  } cases[] = {
      {"no code", "  ", "Hoani", true, ClientRefusal::kNoCode},
      {"last name of blanks", "NEW", "   ", true, ClientRefusal::kNoLastName},
      {"duplicate, typed in lower case", " smith", "Smith", true, ClientRefusal::kDuplicateCode},
      {"editing a code not on file", "NONE", "Smith", false, ClientRefusal::kNotFound},
      {"editing to a blank last name", "SMITH", " ", false, ClientRefusal::kNoLastName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClientValues v = mereHoani(QString::fromLatin1(c.code));
    v.lastName = QString::fromLatin1(c.lastName);
    EXPECT_EQ(c.adding ? insertClient(conn, 1, v) : updateClient(conn, 1, v), c.refusal);
    // Checked after every case, so the first one that writes something is named by the trace.
    // SMITH must keep the last name Hoani even after the edit to a blank one.
    EXPECT_EQ(rows("Clients", {"CLICODE", "LNAME"}), QStringList{"SMITH|Hoani"});
    EXPECT_EQ(testsupport::rowCount("Cliwip"), 1);
    EXPECT_EQ(testsupport::rowCount("Cliledg"), 1);
  }
}

// The client window once wrote the header and left the rest when a later row failed.
TEST_F(ClientRulesTest, AFailedInsertLeavesNoHalfClient) {
  data::Connection other;
  other.connect();
  data::Table held(other, "Cliledg");
  // Holding the ledger table exclusively makes the insert fail at that table, while the other two
  // can still be written. The rows in those must then be undone, hence the two counts of zero.
  held.setExclusive(true);
  held.open();
  EXPECT_THROW((void)insertClient(conn, 1, mereHoani()), data::Error);
  held.close();
  EXPECT_EQ(testsupport::rowCount("Clients"), 0);
  EXPECT_EQ(testsupport::rowCount("Cliwip"), 0);
}

TEST_F(ClientRulesTest, UpdateWritesTheClientsOwnRowsAndMendsAMissingAddressRow) {
  // Only the header row exists for BARE, with neither address nor ledger.
  df.addRow("Clients", {{"CLICODE", "BARE"}, {"COYCODE", "1"}, {"CLIENTCOY", "BARE-1"}});
  ASSERT_EQ(insertClient(conn, 1, mereHoani("ANNA")), ClientRefusal::kNone);
  ClientValues v = mereHoani("BARE");
  v.firstName = QStringLiteral("Bo");
  v.initials = QStringLiteral("J");
  ASSERT_EQ(updateClient(conn, 1, v), ClientRefusal::kNone);
  EXPECT_EQ(rows("Clients", {"CLICODE", "FULLNAME", "OPEN", "CANBILL"}),
            (QStringList{"BARE|Bo J Hoani|1|1", "ANNA|Mere  Hoani|1|1"}));
  // BARE-1 comes after ANNA-1 because its address row was created by the update, later than ANNA's
  // insert.
  EXPECT_EQ(rows("Cliwip", {"CLIENTCOY", "COYCODE", "POSTZONE"}),
            (QStringList{"ANNA-1|1|6035", "BARE-1|1|6035"}));
  EXPECT_EQ(rows("Cliledg", {"CLIENTCOY"}), QStringList{"ANNA-1"}) << "the ledger row is not made";
}

TEST_F(ClientRulesTest, ClientNumberIsTakenAndStoredAtOnce) {
  // The field holds the last number given out: 199 on file yields 200, which is stored before the
  // next call yields 201.
  testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"SCHEDTABNO", 199}});
  EXPECT_EQ(takeClientNumber(conn, 1), 200);
  EXPECT_EQ(rows("CBCntrl", {"SCHEDTABNO"}), QStringList{"200"});
  EXPECT_EQ(takeClientNumber(conn, 1), 201);
  // A company without a control row raises an error instead of starting a count of its own.
  EXPECT_THROW((void)takeClientNumber(conn, 9), data::Error) << "no such company";
}

// Company 1 has HOANI and TAYLOR with invoices, receipts and the rest; company 2 has a HOANI too.
class ClientDeletionTest : public ClientRulesTest {
 protected:
  // Builds HOANI-1, TAYLOR-1 and HOANI-2, in that order, so a deletion can go wrong by code alone
  // or by company alone and be seen either way. The checks are EXPECT because ASSERT cannot be
  // used in a constructor.
  ClientDeletionTest() {
    // Gives company 1 a chart of accounts; the deletion clears the client from the cash journal
    // only when there is one.
    df.addRow("CBAccDet", {{"COYCODE", "1"}, {"ACCTCODE", "SALES"}});
    for (const char* coy : {"1", "2"}) {
      for (const char* code : {"HOANI", "TAYLOR"}) {
        if (QString(coy) == "2" && QString(code) == "TAYLOR") continue;
        const QString link = QString("%1-%2").arg(code, coy);
        ClientValues v = mereHoani(code);
        EXPECT_EQ(insertClient(conn, QString(coy).toInt(), v), ClientRefusal::kNone);
        const QString inv = QString("100-%1").arg(link);
        df.addRow("CBInvoice",
                  {{"CLICODE", code}, {"COYCODE", coy}, {"CLIENTCOY", link}, {"INVCLICOY", inv}});
        // Invoice lines carry no client link and hang on the invoice key, such as "100-HOANI-1".
        // Two lines per invoice show that the deletion does not stop at the first.
        for (int line = 0; line < 2; ++line)
          df.addRow("InvDetail", {{"CLICODE", code}, {"INVCLICOY", inv}});
        df.addRow("Writeoff", {{"CLIENTCOY", link}});
        df.addRow("Debtors", {{"CLIENTCOY", link}, {"CLICODE", code}});
        // A receipt not yet banked; a banked one would refuse the deletion.
        df.addRow("Tranjou", {{"CLIENTCOY", link}, {"DEPOSITED", 0}});
        df.addRow("Contacts", {{"CLIENTCOY", link}, {"CONTCODE", "BOSS"}});
        df.addRow("CBNotes", {{"CLIENTCOY", link}});
        df.addRow("cliJobs", {{"CLIENTCOY", link}, {"JOBNO", QString(code) + "-1"}});
        // The cash journal is matched by company and client code, as it has no link field here.
        df.addRow("CBActTr", {{"COYCODE", coy},
                              {"CLIENTCODE", code},
                              {"CLIJOBNO", QString(code) + "-1"},
                              {"AMOUNT", 115.0}});
      }
    }
  }

  // The transaction tables' client keys, in record order.
  static QStringList remaining() {
    // Takes a picture of the tables as text, which tests compare before and after. The cash
    // journal is not part of it and is checked separately.
    QStringList out;
    for (const char* t : {"CBInvoice", "Writeoff", "Debtors", "Tranjou", "Contacts", "Cliledg",
                          "Cliwip", "Clients", "CBNotes", "cliJobs"})
      out << QString(t) + ": " + rows(t, {"CLIENTCOY"}).join(' ');
    out << "InvDetail: " + rows("InvDetail", {"INVCLICOY"}).join(' ');
    return out;
  }
};

TEST_F(ClientDeletionTest, DeletesTheClientWithItsDependantsAndPacks) {
  ASSERT_EQ(deleteClient(conn, 1, "HOANI"), ClientDeletion::kDeleted);
  // HOANI-1 disappears from the invoices, their lines and seven other tables, but its notes and
  // jobs stay. TAYLOR-1 and HOANI-2 are untouched everywhere.
  EXPECT_EQ(remaining(),
            (QStringList{"CBInvoice: TAYLOR-1 HOANI-2", "Writeoff: TAYLOR-1 HOANI-2",
                         "Debtors: TAYLOR-1 HOANI-2", "Tranjou: TAYLOR-1 HOANI-2",
                         "Contacts: TAYLOR-1 HOANI-2", "Cliledg: TAYLOR-1 HOANI-2",
                         "Cliwip: TAYLOR-1 HOANI-2", "Clients: TAYLOR-1 HOANI-2",
                         "CBNotes: HOANI-1 TAYLOR-1 HOANI-2", "cliJobs: HOANI-1 TAYLOR-1 HOANI-2",
                         "InvDetail: 100-TAYLOR-1 100-TAYLOR-1 100-HOANI-2 "
                         "100-HOANI-2"}));
  EXPECT_EQ(rows("CBActTr", {"COYCODE", "CLIENTCODE", "CLIJOBNO", "AMOUNT"}),
            (QStringList{"1|||115", "1|TAYLOR|TAYLOR-1|115", "2|HOANI|HOANI-1|115"}))
      << "the line stays; only company 1's line loses the client";

  EXPECT_EQ(rowsOnFile("Debtors"), 3) << "the deleted rows are still on file before the pack";
  // The result lists the tables that could not be packed, so an empty list means none was left
  // out.
  EXPECT_EQ(packClientTables(conn), QStringList());
  for (const char* t : {"CBInvoice", "Writeoff", "Debtors", "Tranjou"}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(rowsOnFile(t), 2);
    // Packing moves records, so each index has to match the new positions; an empty text means no
    // fault was found.
    EXPECT_EQ(df.indexFault(t), "");
  }
  // Three invoices with two lines each made six rows; four are left once HOANI-1's two are packed
  // away.
  EXPECT_EQ(rowsOnFile("InvDetail"), 4);
  EXPECT_EQ(rowsOnFile("Clients"), 3) << "the client tables are packed by the optimise tool";
}

TEST_F(ClientDeletionTest, WithoutAChartOfAccountsTheCashJournalIsLeftAlone) {
  // Moves company 1's only account row to company 7, so company 1 has no chart while its journal
  // lines remain.
  testsupport::updateRows("CBAccDet", "COYCODE", "1", {{"COYCODE", "7"}});
  ASSERT_EQ(deleteClient(conn, 1, "HOANI"), ClientDeletion::kDeleted);
  EXPECT_EQ(rows("CBActTr", {"CLIENTCODE"}), (QStringList{"HOANI", "TAYLOR", "HOANI"}));
}

TEST_F(ClientDeletionTest, ABankedReceiptRefusesAndNothingIsDeleted) {
  const QStringList before = remaining();
  testsupport::updateRows("Tranjou", "CLIENTCOY", "HOANI-1", {{"DEPOSITED", 1}});
  // The check goes by the link, so the receipt of HOANI in company 1 does not count against HOANI
  // in company 2.
  EXPECT_TRUE(hasBankedReceipts(conn, "HOANI-1"));
  EXPECT_FALSE(hasBankedReceipts(conn, "HOANI-2"));
  EXPECT_EQ(deleteClient(conn, 1, "HOANI"), ClientDeletion::kHasBankedReceipts);
  EXPECT_EQ(deleteClient(conn, 1, "NOBODY"), ClientDeletion::kNotFound);
  EXPECT_EQ(remaining(), before);
}

// The client window deleted row by row and stopped at the first failure, keeping what it had
// deleted: a client half gone.
TEST_F(ClientDeletionTest, ARowHeldElsewhereRollsTheWholeDeletionBack) {
  const QStringList before = remaining();
  data::Connection other;
  other.connect();
  // Opened in CLIENTCOY order so that seek can find the row by its link. Editing that row then
  // holds it against the deletion.
  data::Table debtors(other, "Debtors", "CLIENTCOY");
  debtors.open();
  ASSERT_TRUE(debtors.seek("HOANI-1"));
  debtors.edit();
  try {
    (void)deleteClient(conn, 1, "HOANI");
    // Reached only if the deletion went through in spite of the held row. A different error also
    // fails the test, at the isLocked check.
    ADD_FAILURE() << "the debtor row is held";
  } catch (const data::Error& e) {
    EXPECT_TRUE(e.isLocked()) << e.message().toStdString();
  }
  debtors.cancel();
  EXPECT_EQ(remaining(), before);
  // remaining() leaves the cash journal out, so its rollback is checked here: the first line must
  // still name HOANI.
  EXPECT_EQ(rows("CBActTr", {"CLIENTCODE"}), (QStringList{"HOANI", "TAYLOR", "HOANI"}));
}

TEST_F(ClientDeletionTest, ATableOpenElsewhereIsLeftUnpacked) {
  data::Connection mainWindow;
  mainWindow.connect();
  data::Table debtors(mainWindow, "Debtors");
  // An open table does not hinder deleting the row, but it does hinder the pack. The pack reports
  // Debtors and still goes on to the others, as the Tranjou count shows.
  debtors.open();
  ASSERT_EQ(deleteClient(conn, 1, "HOANI"), ClientDeletion::kDeleted);
  EXPECT_EQ(packClientTables(conn), QStringList{"Debtors"});
  EXPECT_EQ(rowsOnFile("Debtors"), 3);
  EXPECT_EQ(testsupport::rowCount("Debtors"), 2) << "its deleted row stays hidden";
  EXPECT_EQ(rowsOnFile("Tranjou"), 2);
}

}  // namespace
}  // namespace clients
