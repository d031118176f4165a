// data::Table over a template data folder: seek and locate, navigation with deleted rows hidden or
// shown, filters, master-detail links across integer and text company codes, the edit state with
// every tag checked afterwards, record locks between connections and exclusive open, browsing
// beside another connection or process that adds rows, a folder the user may only read.

#include "data/table.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "data/connection.h"
#include "data/error.h"
#include "data_test_util.h"
#include "dbf/table.h"
#include "support/data_folder.h"
#include "support/read_only_user.h"

namespace data {
namespace {

using testsupport::FieldValues;

using testutil::S;

// The folder is declared before the connection, so it exists when the constructor connects and is
// destroyed only after the connection has gone. Keep the two in that order.
class TableTest : public testing::Test {
 protected:
  TableTest() { connection.connect(); }

  // Every tag of `table` holds exactly the keys of its records, in order.
  void expectIndexConsistent(const char* table) { EXPECT_EQ(folder.indexFault(table), ""); }

  // ACCTCODE of the rows in sight, in the table's order.
  static QStringList walk(Table& t, const char* field = "ACCTCODE") {
    // Walking moves the table: it starts from first(), so the row it was on is lost, and it ends
    // with eof() true. A test that needs a position afterwards has to set it again.
    QStringList out;
    for (t.first(); !t.eof(); t.next()) out << t.asString(S(field));
    return out;
  }

  testsupport::DataFolder folder;
  Connection connection;
};

// Four cash-journal lines, WAGES deleted; two bank transactions.
class SeekTest : public TableTest {
 protected:
  SeekTest() {
    // The rows go in as records 1 to 4, in TRANNUM order 3, 5, 7, 9. By ACCTCODE the order is
    // FUEL, MAT, MATERIALS, WAGES, so record order and code order differ and a test can tell which
    // one a table follows. MAT being the start of MATERIALS separates whole matches from prefix
    // ones.
    const FieldValues rows[] = {
        {{S("ACCTCODE"), S("MATERIALS")}, {S("TRANNUM"), 3}, {S("COYCODE"), S("1")}},
        {{S("ACCTCODE"), S("MAT")}, {S("TRANNUM"), 5}, {S("COYCODE"), S("1")}},
        {{S("ACCTCODE"), S("WAGES")}, {S("TRANNUM"), 7}, {S("COYCODE"), S("1")}},
        {{S("ACCTCODE"), S("FUEL")}, {S("TRANNUM"), 9}, {S("COYCODE"), S("1")}},
    };
    for (const auto& r : rows) folder.addRow(S("CBActTr"), r);
    // Removing a row only marks it deleted, so WAGES stays in the file as record 3 and comes back
    // into sight when a connection does not hide deleted rows. The seek needs the ACCTCODE tag
    // named here.
    Table journal(connection, S("CBActTr"), S("ACCTCODE"));
    journal.open();
    EXPECT_TRUE(journal.seek(S("WAGES")));
    journal.remove();
    folder.addRow(
        S("CBBnkTr"),
        {{S("COYCODE"), 1}, {S("TRANDATE"), QDate(2024, 3, 31)}, {S("BANKACCT"), S("cheque")}});
    folder.addRow(
        S("CBBnkTr"),
        {{S("COYCODE"), 2}, {S("TRANDATE"), QDate(2024, 4, 1)}, {S("BANKACCT"), S("savings")}});
  }
};

TEST_F(SeekTest, SeekConvertsTheValueToTheTagAndSkipsHiddenRows) {
  // One seek and the row it should reach. The row is known by `field`, which may differ from the
  // tag sought on, so a seek by number or date is checked against a text column of the row it
  // found.
  struct Case {
    const char* what;
    const char* table;
    const char* tag;
    QVariant key;
    SeekMode mode;
    const char* field;
    const char* found;  // nullptr: not found
  };
  // The nearest cases turn on what follows the key. "G" falls between FUEL and MAT and lands on
  // MAT. "MB" sorts after MATERIALS, so only the deleted WAGES follows and nothing is found. Among
  // the numbers 3, 5, 7, 9, the key 4 lands on 5, which is MAT. Company 1 is shared by all the
  // journal lines, and the first of them in the file, MATERIALS, is the one expected.
  const Case cases[] = {
      {"exact text is whole, not a prefix", "CBActTr", "ACCTCODE", S("MAT"), SeekMode::kExact,
       "ACCTCODE", "MAT"},
      {"exact text with a missing tail", "CBActTr", "ACCTCODE", S("MA"), SeekMode::kExact,
       "ACCTCODE", nullptr},
      {"exact text is case-sensitive", "CBActTr", "ACCTCODE", S("mat"), SeekMode::kExact,
       "ACCTCODE", nullptr},
      {"partial takes the first key beginning so", "CBActTr", "ACCTCODE", S("MA"),
       SeekMode::kPartial, "ACCTCODE", "MAT"},
      {"partial does not see deleted rows", "CBActTr", "ACCTCODE", S("W"), SeekMode::kPartial,
       "ACCTCODE", nullptr},
      {"exact does not see deleted rows", "CBActTr", "ACCTCODE", S("WAGES"), SeekMode::kExact,
       "ACCTCODE", nullptr},
      {"nearest lands on the next key", "CBActTr", "ACCTCODE", S("G"), SeekMode::kNearest,
       "ACCTCODE", "MAT"},
      {"nearest skips a deleted row", "CBActTr", "ACCTCODE", S("MB"), SeekMode::kNearest,
       "ACCTCODE", nullptr},
      {"integer on a numeric tag", "CBActTr", "TRANNUM", 9, SeekMode::kExact, "ACCTCODE", "FUEL"},
      {"text on a numeric tag", "CBActTr", "TRANNUM", S("9"), SeekMode::kExact, "ACCTCODE", "FUEL"},
      {"nearest number", "CBActTr", "TRANNUM", 4, SeekMode::kNearest, "ACCTCODE", "MAT"},
      {"integer on a C(3) company tag", "CBActTr", "COYCODE", 1, SeekMode::kExact, "ACCTCODE",
       "MATERIALS"},
      {"text on an integer tag", "CBBnkTr", "COYCODE", S("2"), SeekMode::kExact, "BANKACCT",
       "savings"},
      {"date on a date tag", "CBBnkTr", "TRANDATE", QDate(2024, 4, 1), SeekMode::kExact, "BANKACCT",
       "savings"},
      {"nearest date", "CBBnkTr", "TRANDATE", QDate(2024, 1, 1), SeekMode::kNearest, "BANKACCT",
       "cheque"},
      {"missing date", "CBBnkTr", "TRANDATE", QDate(2024, 1, 1), SeekMode::kExact, "BANKACCT",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Table t(connection, S(c.table), S(c.tag));
    t.open();
    // Starting on the last row makes a miss that rewinds the table visible. In ACCTCODE order the
    // last row in sight is MATERIALS, record 1, while a rewind would leave the table on FUEL,
    // record 4.
    t.last();
    const uint32_t before = t.recno();
    const bool found = t.seek(c.key, c.mode);
    EXPECT_EQ(found, c.found != nullptr);
    // A seek can end in three ways: a hit leaves the table on the row with eof() false, a nearest
    // seek with no key at or after the value ends at eof(), and an exact or partial miss does not
    // move the table.
    if (c.found) {
      EXPECT_EQ(t.asString(S(c.field)), S(c.found));
      EXPECT_FALSE(t.eof());
    } else if (c.mode == SeekMode::kNearest) {
      EXPECT_TRUE(t.eof());
    } else {
      EXPECT_EQ(t.recno(), before) << "a failed seek stays where it was";
    }
  }
}

// A value that cannot be turned into the tag's type is an error, not a miss, so seek() throws
// where it would otherwise return false. The same goes for a table opened in record order, which
// has no tag to seek in.
TEST_F(SeekTest, SeekRefusesAValueTheTagCannotTake) {
  Table t(connection, S("CBBnkTr"), S("TRANDATE"));
  t.open();
  EXPECT_THROW(t.seek(S("not a date")), Error);
  Table unordered(connection, S("CBBnkTr"));
  unordered.open();
  EXPECT_THROW(unordered.seek(1), Error) << "no tag";
  // The constructor takes any tag name. It is checked by open(), which throws and leaves the table
  // closed.
  Table badTag(connection, S("CBBnkTr"), S("NOSUCHTAG"));
  EXPECT_THROW(badTag.open(), Error);
  EXPECT_FALSE(badTag.isOpen());
}

// Unlike seek(), locate() may test a field that is not the current tag. Rows are tried in the
// table's order, here TRANNUM: MATERIALS (3), MAT (5), FUEL (9), with WAGES (7) hidden.
TEST_F(SeekTest, LocateMatchesOneFieldExactlyOrAsAskedAndStaysPutOtherwise) {
  Table t(connection, S("CBActTr"), S("TRANNUM"));
  t.open();
  EXPECT_FALSE(t.locate(S("ACCTCODE"), S("MA")));
  EXPECT_EQ(t.asString(S("ACCTCODE")), S("MATERIALS")) << "still on the first row";
  EXPECT_FALSE(t.locate(S("ACCTCODE"), S("fuel")));
  EXPECT_TRUE(t.locate(S("ACCTCODE"), S("fuel"), {.caseInsensitive = true}));
  EXPECT_EQ(t.asInteger(S("TRANNUM")), 9);
  // The table stands on FUEL, the last row, after the locate before this one. Finding MATERIALS
  // shows that the search starts again from the first row and does not go on from the current one.
  EXPECT_TRUE(t.locate(S("ACCTCODE"), S("ma"), {.caseInsensitive = true, .partialKey = true}));
  EXPECT_EQ(t.asString(S("ACCTCODE")), S("MATERIALS")) << "first in TRANNUM order";
  // The text "5" matches a numeric field, so locate() converts the value to the field's type as
  // seek() does for a tag.
  EXPECT_TRUE(t.locate(S("TRANNUM"), S("5")));
  EXPECT_EQ(t.asString(S("ACCTCODE")), S("MAT"));
  EXPECT_FALSE(t.locate(S("ACCTCODE"), S("WAGES"))) << "deleted";
  try {
    (void)t.locate(S("NOFIELD"), 1);
    ADD_FAILURE() << "an unknown field must throw";
  } catch (const Error& e) {
    EXPECT_TRUE(e.message().contains(S("NOFIELD"))) << e.message().toStdString();
    EXPECT_EQ(e.object(), S("CBActTr"));
  }
  EXPECT_THROW((void)t.asString(S("NOFIELD")), Error);
}

TEST_F(SeekTest, NavigatesInTagOrRecordOrderWithDeletedRowsHiddenOrShown) {
  Table byCode(connection, S("CBActTr"), S("ACCTCODE"));
  byCode.open();
  EXPECT_EQ(walk(byCode), (QStringList{S("FUEL"), S("MAT"), S("MATERIALS")}));
  EXPECT_EQ(byCode.recordCount(), 3);
  byCode.last();
  EXPECT_EQ(byCode.asString(S("ACCTCODE")), S("MATERIALS"));
  // Running off an end sets a flag and keeps the row. From eof() on MATERIALS, the first prior()
  // goes to MAT and the second to FUEL, with bof() still false; only the third, which has nowhere
  // to go, sets bof().
  byCode.next();
  EXPECT_TRUE(byCode.eof());
  EXPECT_EQ(byCode.asString(S("ACCTCODE")), S("MATERIALS")) << "a failed next stays put";
  byCode.prior();
  byCode.prior();
  EXPECT_FALSE(byCode.bof());
  byCode.prior();
  EXPECT_TRUE(byCode.bof());
  EXPECT_EQ(byCode.asString(S("ACCTCODE")), S("FUEL"));

  // The bookmark is taken on MAT and the table is then moved away, so going back has real work to
  // do. The next() after it must give MATERIALS: a tag cursor left behind on FUEL would give MAT
  // instead.
  const Bookmark mark = [&] {
    EXPECT_TRUE(byCode.seek(S("MAT")));
    return byCode.bookmark();
  }();
  byCode.first();
  byCode.gotoBookmark(mark);
  EXPECT_EQ(byCode.asString(S("ACCTCODE")), S("MAT"));
  byCode.next();
  EXPECT_EQ(byCode.asString(S("ACCTCODE")), S("MATERIALS")) << "the tag cursor moved too";

  // An empty index name means record order. The current row is kept, but what comes next changes:
  // the walk gives records 1, 2 and 4, where the tag gave 4, 2, 1.
  byCode.setIndex({});
  EXPECT_EQ(byCode.asString(S("ACCTCODE")), S("MATERIALS")) << "a new order keeps the row";
  EXPECT_EQ(walk(byCode), (QStringList{S("MATERIALS"), S("MAT"), S("FUEL")}));

  // Hiding deleted rows is a setting of the connection, shared by its tables. It is put back after
  // the walk so that byCode, when reopened below, counts 3 rows and not 4.
  connection.setHideDeleted(false);
  Table all(connection, S("CBActTr"), S("ACCTCODE"));
  all.open();
  EXPECT_EQ(walk(all), (QStringList{S("FUEL"), S("MAT"), S("MATERIALS"), S("WAGES")}));
  connection.setHideDeleted(true);

  byCode.close();
  EXPECT_FALSE(byCode.isOpen());
  EXPECT_THROW(byCode.first(), Error);
  byCode.reopen();
  EXPECT_EQ(byCode.recordCount(), 3);
}

TEST_F(TableTest, FilterKeepsRowsMeetingEveryTerm) {
  const FieldValues rows[] = {
      {{S("SRCHCODE"), S("a")}, {S("BNKLINKNO"), S("0-0-0")}, {S("REASON"), S("INV")}},
      {{S("SRCHCODE"), S("b")}, {S("BNKLINKNO"), S("0-0-0")}, {S("REASON"), S("PAY")}},
      {{S("SRCHCODE"), S("c")}, {S("BNKLINKNO"), S("1-2-3")}, {S("REASON"), S("INV")}},
      {{S("SRCHCODE"), S("d")}, {S("BNKLINKNO"), S("0-0-0")}},
  };
  for (const auto& r : rows) folder.addRow(S("CBActTr"), r);
  Table t(connection, S("CBActTr"), S("SRCHCODE"));
  t.open();
  // A row must meet both terms. Row b fails the second and row c the first. Row d has no REASON,
  // and a blank field counts as not equal to "PAY", so d stays in sight.
  t.setFilter(Filter().equal(S("BNKLINKNO"), S("0-0-0")).notEqual(S("REASON"), S("PAY")));
  EXPECT_EQ(walk(t, "SRCHCODE"), (QStringList{S("a"), S("d")}));
  EXPECT_FALSE(t.seek(S("b"))) << "seek honours the filter";
  t.clearFilter();
  EXPECT_EQ(t.recordCount(), 4);
  // The field names are checked when the filter is set, not at the next move, and the table keeps
  // showing the 4 rows it had before the refused call.
  EXPECT_THROW(t.setFilter(Filter().equal(S("NOFIELD"), 1)), Error);
  EXPECT_EQ(t.recordCount(), 4) << "a refused filter changes nothing";
}

// CBCntrl and CBCoy hold the company code as a number and CBAccDet holds it as text, so a link
// between them has to convert the master's value in one direction or the other.
class MasterDetailTest : public TableTest {
 protected:
  MasterDetailTest() {
    // Only company 12 is added here. The tests count on the folder's CBCntrl already having
    // company 1, since they open on it and reach 12 with next().
    folder.addRow(S("CBCntrl"), {{S("COYCODE"), 12}, {S("BUSNAME"), S("Twelve")}});
    // Codes "1" and "12" share a beginning, so a link that matched by prefix would let FUEL in
    // among company 1's accounts. The two rows of company 1 are not next to each other in the
    // file, and company 2 has no row in CBCoy.
    const FieldValues accounts[] = {
        {{S("COYCODE"), S("1")}, {S("ACCTCODE"), S("MAT")}},
        {{S("COYCODE"), S("12")}, {S("ACCTCODE"), S("FUEL")}},
        {{S("COYCODE"), S("1")}, {S("ACCTCODE"), S("WAGES")}},
        {{S("COYCODE"), S("2")}, {S("ACCTCODE"), S("RENT")}},
    };
    for (const auto& r : accounts) folder.addRow(S("CBAccDet"), r);
    folder.addRow(S("CBCoy"), {{S("COYCODE"), 1}, {S("BUSNAME"), S("Head office")}});
    folder.addRow(S("CBCoy"), {{S("COYCODE"), 12}, {S("BUSNAME"), S("Branch")}});
  }
};

TEST_F(MasterDetailTest, IntegerCompanyCodeMeetsTextCompanyTag) {
  Table control(connection, S("CBCntrl"), S("COYCODE"));
  Table accounts(connection, S("CBAccDet"), S("COYCODE"));
  // The link may be made while both tables are closed; it takes effect once they are open. With no
  // detail field named, the master's value is matched against the detail's current tag, COYCODE.
  accounts.setMasterLink(control, S("COYCODE"));
  control.open();
  accounts.open();
  EXPECT_EQ(walk(accounts), (QStringList{S("MAT"), S("WAGES")})) << "\"1\", not \"12\"";
  EXPECT_EQ(accounts.recordCount(), 2);
  // last() has to stop at the end of the company's own rows. In the tag the keys run "1", "1",
  // "12", "2", so the end of the whole table would be RENT.
  accounts.last();
  EXPECT_EQ(accounts.asString(S("ACCTCODE")), S("WAGES"));

  // Only the master is moved. The detail is neither refreshed nor reopened, and works out its rows
  // from the master's current value the next time it is used.
  control.next();
  EXPECT_EQ(control.asInteger(S("COYCODE")), 12);
  EXPECT_EQ(walk(accounts), QStringList{S("FUEL")}) << "the detail followed the master";
  accounts.last();
  EXPECT_EQ(accounts.asString(S("ACCTCODE")), S("FUEL"));

  // The same link tested row by row, in record order, names its detail field.
  Table unordered(connection, S("CBAccDet"));
  unordered.open();
  unordered.setMasterLink(control, S("COYCODE"), S("COYCODE"));
  EXPECT_EQ(walk(unordered), QStringList{S("FUEL")});
  control.first();
  EXPECT_EQ(walk(unordered), (QStringList{S("MAT"), S("WAGES")}));

  // A detail whose master is closed is empty but still open and usable: asking it for rows does
  // not throw. Clearing the link brings back all 4 accounts.
  control.close();
  EXPECT_TRUE(accounts.isEmpty()) << "a closed master shows no detail rows";
  EXPECT_TRUE(accounts.eof());
  accounts.clearMasterLink();
  EXPECT_EQ(accounts.recordCount(), 4);
}

// What a grid over a table reads: where the rows in sight are, then the values of those it shows,
// all without moving the table (whose row is the window's current one).
TEST_F(MasterDetailTest, BookmarksAndValuesAtThemLeaveTheTableWhereItWas) {
  Table control(connection, S("CBCntrl"), S("COYCODE"));
  Table accounts(connection, S("CBAccDet"), S("COYCODE"));
  accounts.setMasterLink(control, S("COYCODE"));
  control.open();
  accounts.open();
  accounts.last();
  ASSERT_EQ(accounts.asString(S("ACCTCODE")), S("WAGES"));
  const uint32_t wages = accounts.recno();
  // The row is added through the folder, not through the open table, as another user's would be.
  // The bookmarks must include it although accounts was opened earlier.
  folder.addRow(S("CBAccDet"), {{S("COYCODE"), S("1")}, {S("ACCTCODE"), S("BANK")}});

  // Rows with equal COYCODE keys come in record order, which puts the new BANK row after MAT and
  // WAGES. Reading values at the bookmarks leaves recno() on WAGES, and field names are accepted
  // in either case.
  const std::vector<Bookmark> rows = accounts.bookmarks();
  QStringList codes;
  for (const Bookmark& b : rows) codes << accounts.valueAt(b, S("acctcode")).toString();
  EXPECT_EQ(codes, (QStringList{S("MAT"), S("WAGES"), S("BANK")})) << "another's row shows too";
  EXPECT_EQ(accounts.recno(), wages);
  EXPECT_EQ(accounts.asString(S("ACCTCODE")), S("WAGES"));
  EXPECT_THROW((void)accounts.valueAt(rows[0], S("NOFIELD")), Error);
  // A bookmark that names no record in the table throws; it does not give an empty value.
  EXPECT_THROW((void)accounts.valueAt(Bookmark{999}, S("ACCTCODE")), Error);

  // Changing the tag keeps the master link, although ACCTCODE is not the linked field. BANK, last
  // among the rows before, is now first, and moving the master to company 12 still cuts the list
  // to one row.
  accounts.setIndex(S("ACCTCODE"));
  EXPECT_EQ(accounts.bookmarks().front(), rows.back()) << "in the order of the tag";
  control.next();
  EXPECT_EQ(accounts.bookmarks().size(), 1u) << "company 12's one account";
}

TEST_F(MasterDetailTest, TextCompanyCodeMeetsIntegerCompanyTag) {
  Table accounts(connection, S("CBAccDet"), S("ACCTCODE"));
  Table divisions(connection, S("CBCoy"), S("COYCODE"));
  accounts.open();
  divisions.open();
  // Here the text code is turned into a number: "12" on FUEL finds Branch, "1" on MAT finds Head
  // office, and "2" on RENT matches no division, which gives an empty detail and no error. The
  // link is made after both tables are open, which works as well as before.
  divisions.setMasterLink(accounts, S("COYCODE"));
  ASSERT_EQ(accounts.asString(S("ACCTCODE")), S("FUEL"));
  EXPECT_EQ(walk(divisions, "BUSNAME"), QStringList{S("Branch")});
  ASSERT_TRUE(accounts.seek(S("MAT")));
  EXPECT_EQ(walk(divisions, "BUSNAME"), QStringList{S("Head office")});
  ASSERT_TRUE(accounts.seek(S("RENT")));
  EXPECT_TRUE(divisions.isEmpty());
}

TEST_F(TableTest, EditAppendPostCancelRemoveKeepEveryTagCurrent) {
  Table t(connection, S("CBAccDet"), S("ACCTCODE"));
  t.open();
  // Setting a field needs edit() or append() first, and edit() needs a row to work on. Both are
  // refused with an Error, leaving the empty table ready for the append below.
  EXPECT_THROW(t.setString(S("ACCTCODE"), S("X")), Error) << "browse state";
  EXPECT_THROW(t.edit(), Error) << "no row";

  t.append();
  EXPECT_EQ(t.state(), EditState::kInsert);
  // Until post() the getters read the pending row, with values already converted: the integer 1
  // set in a text field reads back as "1". After the post, 12.345 reads as 12.35, the value the
  // field can hold.
  t.setInteger(S("COYCODE"), 1);
  t.setString(S("ACCTCODE"), S("MAT"));
  t.setFloat(S("ACTTODATE"), 12.345);
  EXPECT_EQ(t.asString(S("COYCODE")), S("1")) << "the getters show what was set";
  EXPECT_EQ(t.asString(S("DESCR")), QString());
  t.post();
  EXPECT_EQ(t.state(), EditState::kBrowse);
  EXPECT_EQ(t.asString(S("ACCTCODE")), S("MAT")) << "the new row is current";
  EXPECT_DOUBLE_EQ(t.asFloat(S("ACTTODATE")), 12.35) << "rounded to the field's decimals";

  t.append();
  t.setString(S("ACCTCODE"), S("FUEL"));
  // cancel() drops the pending row and returns to the one that was current before append(), here
  // MAT.
  t.cancel();
  EXPECT_EQ(t.recordCount(), 1) << "a cancelled insert writes nothing";
  EXPECT_EQ(t.asString(S("ACCTCODE")), S("MAT"));

  t.append();
  t.setString(S("ACCTCODE"), S("WAGES"));
  // A refused value, or a refused move, does not end the insert. The table stays in it with the
  // ACCTCODE set earlier, so the post() that follows still writes WAGES.
  EXPECT_THROW(t.setString(S("COYCODE"), S("too wide")), Error);
  EXPECT_THROW(t.setFloat(S("ACTTODATE"), 1e20), Error);
  EXPECT_THROW(t.first(), Error) << "moving while adding would lose the row";
  t.post();

  ASSERT_TRUE(t.seek(S("MAT")));
  t.edit();
  t.setString(S("ACCTCODE"), S("MATERIALS"));
  t.cancel();
  EXPECT_EQ(t.asString(S("ACCTCODE")), S("MAT"));
  // Posting a changed key must take the old key out of the tag as well as put the new one in. MAT
  // is then no longer found, and ZZTOP sorts after WAGES, so next() from it reaches eof().
  t.edit();
  t.setString(S("ACCTCODE"), S("ZZTOP"));
  t.post();
  EXPECT_FALSE(t.seek(S("MAT")));
  EXPECT_TRUE(t.seek(S("ZZTOP")));
  t.next();
  EXPECT_TRUE(t.eof()) << "the changed key moved the row to the end of the tag";
  EXPECT_EQ(walk(t), (QStringList{S("WAGES"), S("ZZTOP")}));

  ASSERT_TRUE(t.seek(S("WAGES")));
  // remove() leaves the table on the next row in sight, so the second call deletes ZZTOP without
  // another seek. With no rows left the table is empty and at eof().
  t.remove();
  EXPECT_EQ(t.asString(S("ACCTCODE")), S("ZZTOP")) << "on to the next row";
  t.remove();
  EXPECT_TRUE(t.isEmpty());
  EXPECT_TRUE(t.eof());
  t.close();
  expectIndexConsistent("CBAccDet");

  connection.setHideDeleted(false);
  t.open();
  // The two are WAGES and ZZTOP, both marked deleted. The cancelled FUEL row never became a
  // record, or the count would be 3.
  EXPECT_EQ(t.recordCount(), 2) << "deleted rows stay in the table";
}

TEST_F(TableTest, ARecordHeldByAnotherUserRefusesEditAndDelete) {
  folder.addRow(S("CBAccDet"), {{S("ACCTCODE"), S("MAT")}, {S("DESCR"), S("Materials")}});
  Connection other;
  other.connect();
  Table mine(connection, S("CBAccDet"), S("ACCTCODE"));
  Table theirs(other, S("CBAccDet"), S("ACCTCODE"));
  mine.open();
  theirs.open();
  // edit() takes the record lock at once, before any post, and it is held until post() or
  // cancel(). Both tables stand on the only row, so no seek is needed.
  mine.edit();
  mine.setString(S("DESCR"), S("Stock"));
  try {
    theirs.edit();
    ADD_FAILURE() << "the record is held";
  } catch (const Error& e) {
    EXPECT_TRUE(e.isLocked());
    EXPECT_EQ(e.message(), S("CBAccDet is in use by another user. Try again."));
  }
  // A refused edit leaves the table browsing, so it can simply try again later. Deleting needs the
  // same lock and is refused in the same way.
  EXPECT_EQ(theirs.state(), EditState::kBrowse);
  EXPECT_THROW(theirs.remove(), Error);
  mine.post();
  // theirs was opened before DESCR changed, so "Stock" can only come from a fresh read made when
  // the lock is taken. Without it, a later post could write back the old text.
  theirs.edit();
  EXPECT_EQ(theirs.asString(S("DESCR")), S("Stock")) << "an edit reads the row afresh";
  theirs.cancel();
  // This edit succeeds only if cancel() let go of the lock that theirs held.
  mine.edit();
  mine.cancel();
}

TEST_F(TableTest, ExclusiveOpenIsRefusedWhileAnotherConnectionHoldsTheTable) {
  Connection other;
  other.connect();
  Table shared(connection, S("CBAccDet"));
  shared.open();
  Table alone(other, S("CBAccDet"));
  // Exclusive use is asked for before open(), which is where the conflict shows. The refused open
  // leaves the table closed, and the same object opens once the shared one has been closed.
  alone.setExclusive(true);
  try {
    alone.open();
    ADD_FAILURE() << "another connection has the table open";
  } catch (const Error& e) {
    EXPECT_TRUE(e.isLocked()) << e.message().toStdString();
  }
  EXPECT_FALSE(alone.isOpen());
  shared.close();
  alone.open();
  EXPECT_THROW(shared.open(), Error) << "held exclusively now";
  // Disconnecting closes alone and so gives up its exclusive hold, which lets shared open again on
  // the other connection.
  other.disconnect();
  EXPECT_FALSE(alone.isOpen()) << "disconnect closes the connection's tables";
  shared.open();
}

TEST_F(TableTest, PackRemovesDeletedRowsOfATableOpenedAlone) {
  for (const char* code : {"A", "B", "C", "D"})
    folder.addRow(S("CBAccDet"), {{S("ACCTCODE"), S(code)}, {S("COYCODE"), S("1")}});
  {
    // The block ends the shared table's life before the exclusive open below. Inside it, pack() is
    // refused because others could have the table open.
    Table t(connection, S("CBAccDet"), S("ACCTCODE"));
    t.open();
    for (const char* code : {"B", "D"}) {
      ASSERT_TRUE(t.seek(S(code)));
      t.remove();
    }
    EXPECT_THROW(t.pack(), Error) << "open shared";
  }
  Table alone(connection, S("CBAccDet"), S("ACCTCODE"));
  alone.setExclusive(true);
  alone.open();
  alone.pack();
  EXPECT_EQ(walk(alone), (QStringList{S("A"), S("C")}));
  // Packing moves C from record 3 to record 2, so the tag has to point at the new number for this
  // seek to land on the right row.
  EXPECT_TRUE(alone.seek(S("C")));
  alone.close();
  expectIndexConsistent("CBAccDet");

  // A connection that hides deleted rows would show 2 rows whether they were packed away or only
  // marked. This one shows deleted rows, so 2 and not 4 proves that B and D have left the file.
  Connection all;
  all.setHideDeleted(false);
  all.connect();
  Table withDeleted(all, S("CBAccDet"));
  withDeleted.open();
  EXPECT_EQ(withDeleted.recordCount(), 2) << "the deleted rows are gone from the file";
}

// next() and prior() threw "record 3 is outside 1..2" on a row another connection had added
// (two windows of one program): only first(), last() and seeks re-read the record count.
TEST_F(TableTest, EveryMoveSeesRowsAnotherConnectionAdded) {
  folder.addRow(S("CBAccDet"), {{S("ACCTCODE"), S("BANK")}});
  folder.addRow(S("CBAccDet"), {{S("ACCTCODE"), S("DRAW")}});
  Table byTag(connection, S("CBAccDet"), S("ACCTCODE"));
  Table byRecord(connection, S("CBAccDet"));
  byTag.open();
  byRecord.open();
  byRecord.last();
  {
    Connection other;
    other.connect();
    Table writer(other, S("CBAccDet"));
    writer.open();
    // The new keys fall before, between and after those there: ASSETS comes before BANK, CASH
    // between BANK and DRAW, and FUEL at the end. In record order they simply follow DRAW as
    // records 3 to 5.
    for (const char* code : {"CASH", "ASSETS", "FUEL"}) {
      writer.append();
      writer.setString(S("ACCTCODE"), S(code));
      writer.post();
    }
  }
  // No first(), last() or seek() is called from here on, so it is prior() and next() alone that
  // have to find the new rows. The tag walk starts on BANK and the record walk on DRAW, where each
  // table already stood.
  QStringList seen{byTag.asString(S("ACCTCODE"))};
  byTag.prior();
  seen << byTag.asString(S("ACCTCODE"));
  for (byTag.next(); !byTag.eof(); byTag.next()) seen << byTag.asString(S("ACCTCODE"));
  EXPECT_EQ(seen,
            (QStringList{S("BANK"), S("ASSETS"), S("BANK"), S("CASH"), S("DRAW"), S("FUEL")}));
  seen = {byRecord.asString(S("ACCTCODE"))};
  for (byRecord.next(); !byRecord.eof(); byRecord.next()) seen << byRecord.asString(S("ACCTCODE"));
  EXPECT_EQ(seen, (QStringList{S("DRAW"), S("CASH"), S("ASSETS"), S("FUEL")}));
}

// A seek no longer re-reads the table's record count (two system calls a seek): what another
// connection changed in a row, and the rows it added, must still show at the next seek.
TEST_F(TableTest, ASeekSeesWhatAnotherConnectionChangedAndAdded) {
  folder.addRow(S("CBAccDet"), {{S("ACCTCODE"), S("BANK")}, {S("DESCR"), S("Bank")}});
  Table reader(connection, S("CBAccDet"), S("ACCTCODE"));
  reader.open();
  // Reading the row now gives the reader a chance to keep its old contents. The second seek goes
  // to the same row, so an outdated copy would still say "Bank".
  ASSERT_TRUE(reader.seek(S("BANK")));
  EXPECT_EQ(reader.asString(S("DESCR")), S("Bank"));
  Connection other;
  other.connect();
  Table writer(other, S("CBAccDet"), S("ACCTCODE"));
  writer.open();
  ASSERT_TRUE(writer.seek(S("BANK")));
  writer.edit();
  writer.setString(S("DESCR"), S("Bank account"));
  writer.post();
  for (const char* code : {"CASH", "FUEL"}) {
    writer.append();
    writer.setString(S("ACCTCODE"), S(code));
    writer.setString(S("DESCR"), S(code).toLower());
    writer.post();
  }
  ASSERT_TRUE(reader.seek(S("BANK")));
  EXPECT_EQ(reader.asString(S("DESCR")), S("Bank account"));
  ASSERT_TRUE(reader.seek(S("FUEL")));
  EXPECT_EQ(reader.asString(S("DESCR")), S("fuel"));
  // The writer stands on FUEL, the last row it posted, and so does the reader. The reader's next
  // seek must notice the deletion even though it is already on that row.
  writer.remove();
  EXPECT_FALSE(reader.seek(S("FUEL"))) << "a row deleted meanwhile is hidden";
  EXPECT_TRUE(reader.seek(S("CASH")));
}

// Under load, 121 of 1,450 reads in tag order failed beside another process appending.
TEST_F(TableTest, BrowsingBesideAnotherProcessAppendingNeverFails) {
  constexpr int kRows = 400;
  folder.addRow(S("CBAccDet"), {{S("ACCTCODE"), S("M")}});
  Table t(connection, S("CBAccDet"), S("ACCTCODE"));
  t.open();
  // The child writes through a Connection and Table of its own and leaves the parent's open table
  // alone, so the two processes meet only in the files.
  const pid_t kid = fork();
  ASSERT_GE(kid, 0);
  if (kid == 0) {
    int code = 0;
    try {
      Connection c;
      c.connect();
      Table writer(c, S("CBAccDet"));
      writer.open();
      // New keys at both ends, so walks in either direction step onto them.
      for (int i = 0; i < kRows; ++i) {
        writer.append();
        // Odd values of i give rising keys, Z0001, Z0003 and on; even ones give falling keys,
        // A0400, A0398 and on. Each A key therefore sorts before the rows already there and each Z
        // key after them.
        const QString code =
            i % 2 ? S("Z%1").arg(i, 4, 10, QChar('0')) : S("A%1").arg(kRows - i, 4, 10, QChar('0'));
        writer.setString(S("ACCTCODE"), code);
        writer.post();
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "writer: %s\n", e.what());
      code = 1;
    }
    // _exit() runs no destructors or exit handlers, so the child neither tears down the fixture's
    // folder under the parent nor goes on with the remaining tests. Its own connection and table
    // are already closed, as they lived in the try block.
    _exit(code);
  }
  int walks = 0, failures = 0, status = 0;
  std::string firstFailure;
  for (pid_t done = 0; done == 0; ++walks) {
    // WNOHANG returns 0 while the child is still running, so the parent keeps walking beside it.
    // The walk comes after the check, so one more full pass is made once the child has ended.
    done = waitpid(kid, &status, WNOHANG);
    try {
      for (t.first(); !t.eof(); t.next()) (void)t.asString(S("ACCTCODE"));
      for (t.last(); !t.bof(); t.prior()) (void)t.asString(S("ACCTCODE"));
    } catch (const Error& e) {
      // Failed walks are counted and the loop goes on, keeping only the first message, so that the
      // result shows how often it happened and not just that it did.
      if (failures++ == 0) firstFailure = e.message().toStdString();
    }
  }
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(failures, 0) << "of " << walks << " walks; first: " << firstFailure;
  EXPECT_EQ(t.recordCount(), kRows + 1);
  expectIndexConsistent("CBAccDet");
}

// A data folder the user may only read gave "Permission denied" even to look.
TEST_F(TableTest, AFolderTheUserMayOnlyReadIsBrowsedAndEveryChangeIsRefusedSayingWhy) {
  folder.addRow(S("CBAccDet"), {{S("ACCTCODE"), S("MAT")}});
  folder.addRow(S("CBAccDet"), {{S("ACCTCODE"), S("FUEL")}});
  const auto run = testsupport::runAsReadOnlyUser(folder.path(), [] {
    Connection reader;
    reader.connect();
    Table t(reader, S("CBAccDet"), S("ACCTCODE"));
    t.open();
    EXPECT_EQ(walk(t), (QStringList{S("FUEL"), S("MAT")}));
    // Runs one change and checks that it is refused with the reason. The cancel() afterwards puts
    // the table back to browsing wherever the refusal came, since append() may already have
    // started an insert.
    const auto refused = [&t](const char* what, const std::function<void()>& change) {
      SCOPED_TRACE(what);
      try {
        change();
        ADD_FAILURE() << "the change was taken";
      } catch (const Error& e) {
        EXPECT_TRUE(
            e.message().contains(S("you may only read CBAccDet.dbf, so the table is open "
                                   "for viewing and cannot be changed")))
            << e.message().toStdString();
      }
      t.cancel();
    };
    refused("edit", [&t] { t.edit(); });
    // The three calls form one change: the refusal may come at the append, at the set or at the
    // post, and the test does not say which.
    refused("add", [&t] {
      t.append();
      t.setString(S("ACCTCODE"), S("WAGES"));
      t.post();
    });
    refused("delete", [&t] { t.remove(); });
    EXPECT_EQ(walk(t), (QStringList{S("FUEL"), S("MAT")}));
  });
  // If the body could not be run as such a user the test is skipped with the reason given, not
  // failed. Only a body that did run is judged by `passed`.
  if (!run.ran) GTEST_SKIP() << run.why;
  EXPECT_TRUE(run.passed) << run.why;
  expectIndexConsistent("CBAccDet");
}

TEST_F(TableTest, ATableOutlivingItsConnectionThrowsInsteadOfCrashing) {
  // The connection is held by pointer so that it can be destroyed while the table still refers to
  // it. The table must then report itself closed, and opening it again must throw.
  auto gone = std::make_unique<Connection>();
  gone->connect();
  Table t(*gone, S("CBCntrl"));
  t.open();
  gone.reset();
  EXPECT_FALSE(t.isOpen());
  EXPECT_THROW(t.open(), Error);
  // As with a wrong tag, an unknown table name passes the constructor and is refused by open().
  Table missing(connection, S("NoSuchTable"));
  EXPECT_THROW(missing.open(), Error);
}

}  // namespace
}  // namespace data
