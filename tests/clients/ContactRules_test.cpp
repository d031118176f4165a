// The contact rules: a contact added under its client's link key, codes unique within one client,
// a change that keeps the code, and rows of another client left alone.

#include "clients/ContactRules.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/table.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace clients {
namespace {

using testsupport::rows;

// Values that need tidying before they are stored: a lower-case code, blanks around the address,
// phone and position, and 300 characters of notes, more than the column holds.
ContactValues boss(const char* code = "boss") {
  ContactValues v;
  v.code = QString::fromLatin1(code);
  v.firstName = QStringLiteral("Mere K");
  v.lastName = QStringLiteral("Pereira");
  v.postAddress = {QStringLiteral(" PO Box 5 "), QStringLiteral("Ngaio"), QStringLiteral("Wgtn")};
  v.phone = QStringLiteral(" 04 555 1234");
  v.position = QStringLiteral("Owner ");
  v.reminder = QDate(2026, 3, 1);
  v.notes = QString(300, u'n');
  return v;
}

// The record number of the contact `code` of `clientCoy`.
data::Bookmark contactRow(const QString& clientCoy, const QString& code) {
  // Reads through a connection of its own. Both columns are compared because two clients may use
  // the same code; when nothing matches, the bookmark returned is a default one.
  data::Connection conn;
  conn.connect();
  data::Table t(conn, "Contacts", "CLIENTCOY");
  t.open();
  for (t.first(); !t.eof(); t.next())
    if (t.asString("CLIENTCOY") == clientCoy && t.asString("CONTCODE") == code) return t.bookmark();
  return {};
}

class ContactRulesTest : public ::testing::Test {
 protected:
  // Members are built in the order declared, so the data folder exists before this connects, and
  // the connection is destroyed before the folder.
  ContactRulesTest() { conn.connect(); }

  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(ContactRulesTest, AddStoresTheContactUnderItsClient) {
  ASSERT_EQ(addContact(conn, 3, "HOANI", boss()), ContactRefusal::kNone);
  // The link HOANI-3 is built from the client code and the company number. The code is put in
  // capitals, outer blanks are dropped, and the phone goes to the DDI column.
  EXPECT_EQ(rows("Contacts", {"COYCODE", "CLICODE", "CLIENTCOY", "CONTCODE", "FIRSTNAME",
                              "POSTADDR1", "DDI", "POSITION"}),
            QStringList{"3|HOANI|HOANI-3|BOSS|Mere K|PO Box 5|04 555 1234|Owner"});
  const auto row = testsupport::findRow("Contacts", "CONTCODE", "BOSS");
  ASSERT_TRUE(row);
  // The reminder date is kept in the BIRTHDAY column.
  EXPECT_EQ(row->at("BIRTHDAY").toDate(), QDate(2026, 3, 1));
  EXPECT_EQ(row->at("NOTES").toString().size(), 254) << "cut at the column's width";
}

TEST_F(ContactRulesTest, CodesAreUniqueWithinOneClientOnly) {
  ASSERT_EQ(addContact(conn, 1, "HOANI", boss()), ContactRefusal::kNone);
  EXPECT_TRUE(contactExists(conn, "HOANI-1", "BOSS"));
  EXPECT_FALSE(contactExists(conn, "HOANI-1", "boss")) << "the typed text, compared exactly";
  EXPECT_FALSE(contactExists(conn, "TAYLOR-1", "BOSS"));
  // " Boss" becomes BOSS before the check for duplicates, unlike the text given to
  // `contactExists`, which is compared as it stands.
  EXPECT_EQ(addContact(conn, 1, "HOANI", boss(" Boss")), ContactRefusal::kDuplicateCode);
  EXPECT_EQ(addContact(conn, 1, "TAYLOR", boss()), ContactRefusal::kNone);
  EXPECT_EQ(addContact(conn, 2, "HOANI", boss()), ContactRefusal::kNone) << "another company";
  EXPECT_EQ(rows("Contacts", {"CLIENTCOY", "CONTCODE"}),
            (QStringList{"HOANI-1|BOSS", "TAYLOR-1|BOSS", "HOANI-2|BOSS"}));
}

// A code or last name made up of blanks counts as missing, and each has its own refusal.
TEST_F(ContactRulesTest, RefusalsWriteNothing) {
  ContactValues noCode = boss("  ");
  ContactValues noName = boss();
  noName.lastName = QStringLiteral("  ");
  EXPECT_EQ(addContact(conn, 1, "HOANI", noCode), ContactRefusal::kNoCode);
  EXPECT_EQ(addContact(conn, 1, "HOANI", noName), ContactRefusal::kNoLastName);
  EXPECT_EQ(testsupport::rowCount("Contacts"), 0);
}

TEST_F(ContactRulesTest, UpdateKeepsTheCodeAndTouchesOnlyTheClientsRow) {
  ASSERT_EQ(addContact(conn, 1, "HOANI", boss()), ContactRefusal::kNone);
  ASSERT_EQ(addContact(conn, 1, "TAYLOR", boss()), ContactRefusal::kNone);
  // The bookmark names the row, while the link passed with it says whose row it must be; update
  // and delete take both.
  const data::Bookmark hoani = contactRow("HOANI-1", "BOSS");
  // The values carry the code OTHER, yet the row must still read BOSS afterwards: an update takes
  // the last name from them and ignores the code.
  ContactValues changed = boss("OTHER");
  changed.lastName = QStringLiteral("Smith");
  EXPECT_EQ(updateContact(conn, "TAYLOR-1", hoani, changed), ContactRefusal::kNotFound)
      << "the row is another client's";
  EXPECT_EQ(updateContact(conn, "HOANI-1", hoani, changed), ContactRefusal::kNone);
  EXPECT_EQ(rows("Contacts", {"CLIENTCOY", "CONTCODE", "LASTNAME"}),
            (QStringList{"HOANI-1|BOSS|Smith", "TAYLOR-1|BOSS|Pereira"}));

  EXPECT_EQ(deleteContact(conn, "HOANI-1", hoani), ContactRefusal::kNone);
  // A bookmark whose row has been deleted is refused and does not fall through to the remaining
  // TAYLOR-1 row.
  EXPECT_EQ(deleteContact(conn, "HOANI-1", hoani), ContactRefusal::kNotFound) << "gone already";
  EXPECT_EQ(rows("Contacts", {"CLIENTCOY"}), QStringList{"TAYLOR-1"});
}

}  // namespace
}  // namespace clients
