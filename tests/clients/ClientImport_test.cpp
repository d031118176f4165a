// The client import rule without a window: the file's lines and fields as the layout gives them,
// the clients stored from them in three rows each, and the bad lines that store nothing.

#include "clients/ClientImport.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <fstream>

#include "data/connection.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace clients {
namespace {

using testsupport::rows;

// Lists the 14 fields in the order the file has them, so that a whole line can be compared at
// once.
QStringList fields(const ImportLine& l) {
  return {l.code,           l.firstName,      l.initials,       l.lastName, l.address[0],
          l.address[1],     l.address[2],     l.phone,          l.fax,      l.email,
          l.postAddress[0], l.postAddress[1], l.postAddress[2], l.postZone};
}

// The 14th field, the post code, takes whatever follows the last comma that splits, so a line with
// fewer than thirteen commas has its last text there and not in the next field along.
TEST(ImportFileLayout, SplitsAtEveryCommaUpToTheThirteenth) {
  struct Case {
    const char* name;
    QString line;
    QStringList want;
  };
  // In the second case four commas fill the first four fields, and "9 Kea St" lands in the post
  // code, not in the address. In the last one the comma inside the quotes splits the name, since
  // quotes have no meaning here.
  const Case cases[] = {
      {"every field",
       "kauri,Ana,M,Kauri,12 Rata Rd,,,07 555 1000,,ana@rata.nz,PO Box 3,,,3200",
       {"kauri", "Ana", "M", "Kauri", "12 Rata Rd", "", "", "07 555 1000", "", "ana@rata.nz",
        "PO Box 3", "", "", "3200"}},
      {"four commas: the last text is the post code",
       "TOTARA,Tom,,Totara Ltd,9 Kea St",
       {"TOTARA", "Tom", "", "Totara Ltd", "", "", "", "", "", "", "", "", "", "9 Kea St"}},
      {"no comma: a post code alone",
       "Rimu",
       {"", "", "", "", "", "", "", "", "", "", "", "", "", "Rimu"}},
      {"thirteen commas, empty post code",
       "ab12,Jo,,Smith,,,,,,,,,,",
       {"ab12", "Jo", "", "Smith", "", "", "", "", "", "", "", "", "", ""}},
      {"the 14th field is the rest of the line",
       "A,,,,,,,,,,,,,0632, rural, delivery",
       {"A", "", "", "", "", "", "", "", "", "", "", "", "", "0632, rural, delivery"}},
      {"quotes are text and blanks stay",
       "Q,\"Jo,\" Bloggs , x",
       {"Q", "\"Jo", "\" Bloggs ", "", "", "", "", "", "", "", "", "", "", " x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fields(splitImportLine(c.line)), c.want);
  }
}

TEST(ImportFileLayout, LinesEndWithCrLfOrLfAndStopAtTheFirstEmptyOne) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QStringList want;
  };
  // LF ends a line and CR is dropped wherever it stands, so "A,x", two CRs and "z" make "A,xz".
  // Reading stops at the first empty line, even if that is the first one. A Ctrl-Z at the very end
  // is taken off, both on a line of its own and after the last text.
  const Case cases[] = {
      {"CR LF", "A,x\r\nB,y\r\n", {"A,x", "B,y"}},
      {"LF alone, no end on the last", "A,x\nB,y", {"A,x", "B,y"}},
      {"a CR elsewhere is dropped", "A,x\r\rz\r\nB", {"A,xz", "B"}},
      {"an empty line ends the file", "A\r\n\r\nB\r\n", {"A"}},
      {"an empty first line", "\r\nA\r\n", {}},
      {"nothing", "", {}},
      {"Windows-1252", "Z\xEB,\x80\x96\r\n", {QStringLiteral(u"Z\u00EB,\u20AC\u2013")}},
      {"a final Ctrl-Z is no text", "A,x\r\nB,y\r\n\x1A", {"A,x", "B,y"}},
      {"Ctrl-Z ending the last line", "A,x\r\nB,y\x1A", {"A,x", "B,y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(importLines(c.bytes), c.want);
  }
}

// Starts with empty client tables and a connection already made, as the rule takes both as given.
class ClientImportRule : public ::testing::Test {
 protected:
  ClientImportRule() { conn.connect(); }
  // The client rows' keys in record order, for the three tables.
  static QStringList keys(const char* table) {
    return rows(table, {"CLICODE", "CLIENTCOY", "COYCODE"});
  }
  // The three tables are expected to hold the same keys in the same order, so one list serves for
  // all of them.
  void expectNothingAdded(const QStringList& before) {
    for (const char* t : {"Clients", "Cliwip", "Cliledg"}) EXPECT_EQ(keys(t), before) << t;
  }

  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(ClientImportRule, StoresEachLineAsAClientInThreeRows) {
  // The third line has blanks around the code, a last name longer than its column and a post code
  // longer than its own.
  const QStringList lines = {
      "kauri,Ana,M,Kauri,12 Rata Rd,,,07 555 1000,,ana@rata.nz,PO Box 3,,,3200",
      "TOTARA,Tom,,Totara Ltd,9 Kea St",
      " rimu ,  Rua,,A last name longer than its column,0632 Rural delivery",
  };
  const ImportResult r = importClients(conn, 2, lines);
  ASSERT_EQ(r.refusal, ImportRefusal::kNone);
  EXPECT_EQ(r.imported, 3);
  // The code is trimmed and upper-cased before it is stored and before the link with the company
  // is built from it.
  const QStringList want = {"KAURI|KAURI-2|2", "TOTARA|TOTARA-2|2", "RIMU|RIMU-2|2"};
  for (const char* t : {"Clients", "Cliwip", "Cliledg"}) EXPECT_EQ(keys(t), want) << t;

  // LNAME is cut to 25 characters, but FULLNAME is put together from the whole name and keeps it.
  // Empty initials leave their blank, hence the two blanks in "Tom  Totara Ltd".
  EXPECT_EQ(
      rows("Clients", {"FNAME", "INITIALS", "LNAME", "FULLNAME", "OPEN", "CANBILL", "PAYREF"}),
      (QStringList{"Ana|M|Kauri|Ana M Kauri|1|1|0", "Tom||Totara Ltd|Tom  Totara Ltd|1|1|0",
                   "Rua||A last name longer than i|Rua  A last name longer than its "
                   "column|1|1|0"}));
  // The rows above are compared without outer blanks, so the value itself is read here to see that
  // the two in front of the name were stored.
  const auto rimu = testsupport::findRow("Clients", "CLICODE", "RIMU");
  ASSERT_TRUE(rimu);
  EXPECT_EQ(rimu->at("FNAME").toString(), "  Rua") << "values other than the code as they stand";
  EXPECT_EQ(testsupport::findRow("Clients", "CLICODE", "KAURI")->at("OPENDATE").toDate(),
            QDate::currentDate());
  // "0632 Rural delivery" is cut to the ten characters of the post code column. The texts after
  // the last comma of the second and third lines are in POSTZONE, their addresses empty.
  EXPECT_EQ(rows("Cliwip", {"ADDRESS1", "ADDRESS2", "ADDRESS3", "PHONENUM", "FAXNUM", "EMAILID",
                            "POSTADDR1", "POSTADDR2", "POSTADDR3", "POSTZONE"}),
            (QStringList{"12 Rata Rd|||07 555 1000||ana@rata.nz|PO Box 3|||3200",
                         "|||||||||9 Kea St", "|||||||||0632 Rural"}));
}

TEST_F(ClientImportRule, ABadLineStoresNothingAndIsNamed) {
  // KAURI is there for the case of a code the company already has; RATA of company 2 is there for
  // the import at the end, which must not take it for a duplicate.
  ASSERT_EQ(importClients(conn, 1, {"KAURI,Ana,,Kauri"}).refusal, ImportRefusal::kNone);
  ASSERT_EQ(importClients(conn, 2, {"RATA,Ra,,Rata"}).refusal, ImportRefusal::kNone);
  const QStringList before = keys("Clients");
  struct Case {
    const char* name;
    QStringList lines;
    ImportRefusal refusal;
    int line;
    QString code;
    // Set only where a code is repeated within the file, to the line that had it first.
    int earlierLine = 0;
  };
  const Case cases[] = {
      {"a code an earlier line has",
       {"rimu,R", "kowhai,K", "RIMU,R2"},
       ImportRefusal::kCodeRepeated,
       3,
       "RIMU",
       1},
      {"a code the company has", {"rimu,R", "kauri,A"}, ImportRefusal::kCodeExists, 2, "KAURI"},
      {"no comma, no code", {"rimu,R", "3200"}, ImportRefusal::kNoCode, 2, ""},
      {"an empty code", {"  ,Jo,,Smith"}, ImportRefusal::kNoCode, 1, ""},
      {"a code over ten characters",
       {"ABCDEFGHIJK,Al"},
       ImportRefusal::kCodeTooLong,
       1,
       "ABCDEFGHIJK"},
      {"no lines", {}, ImportRefusal::kNoLines, 1, ""},
      // A NUL from the file used to be stored in the name as it stood.
      {"a NUL",
       {"rimu,R", QString::fromLatin1("kowhai,K\0owhai,,Ltd", 19)},
       ImportRefusal::kControlCharacter,
       2,
       "KOWHAI"},
      {"an escape in the code", {"ri\x1Bmu,R"}, ImportRefusal::kControlCharacter, 1, "RI\x1BMU"},
      {"a Ctrl-Z before the end",
       {"rimu,R\x1A", "kowhai,K"},
       ImportRefusal::kControlCharacter,
       1,
       "RIMU"},
  };
  // The cases share one set of tables. That works only because each of them leaves the tables as
  // they were.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ImportResult r = importClients(conn, 1, c.lines);
    EXPECT_EQ(r.refusal, c.refusal);
    EXPECT_EQ(r.line, c.line);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.earlierLine, c.earlierLine);
    EXPECT_EQ(r.imported, 0);
    expectNothingAdded(before);
  }
  EXPECT_EQ(importClients(conn, 1, {"rata,Ra,,Rata"}).refusal, ImportRefusal::kNone)
      << "company 2's RATA is not company 1's";
  // The one control character accepted here, unlike the NUL, escape and Ctrl-Z above.
  EXPECT_EQ(importClients(conn, 1, {"tawa,Ta\twa,,Tawa"}).refusal, ImportRefusal::kNone)
      << "a tab is text";
}

// A value the table cannot hold comes to light only as it is written: the lines written before it
// go back out with it.
TEST_F(ClientImportRule, AValueAColumnRefusesTakesTheWholeImportBack) {
  {
    // The client table of another program, in the DOS code page, which has no euro sign.
    std::fstream dbf(df.path() / "Clients.dbf", std::ios::in | std::ios::out | std::ios::binary);
    // The byte at offset 29 of the table's header names its code page. The stream is closed at the
    // end of this block, so the change is in the file before the import opens it.
    dbf.seekp(29);
    dbf.put('\x01');
  }
  const ImportResult r =
      importClients(conn, 1, {"rimu,Rua,,Rimu", QStringLiteral(u"kauri,Ana,,Kauri \u20AC Co,")});
  EXPECT_EQ(r.refusal, ImportRefusal::kValueRefused);
  EXPECT_EQ(r.line, 2);
  EXPECT_EQ(r.code, "KAURI");
  EXPECT_EQ(r.field, "LNAME");
  EXPECT_FALSE(r.why.isEmpty());
  // RIMU was good and came first, but its rows are gone from the three tables as well.
  expectNothingAdded({});
}

TEST_F(ClientImportRule, ReadsTheFileGivenOrSaysWhyNot) {
  // Beside the data folder, not in it, so the file does not lie among the tables.
  const auto path = df.path().parent_path() / "clients.csv";
  // Written in binary with EB as one byte, so the reading has to do both the decoding and the
  // splitting at CR LF.
  std::ofstream(path, std::ios::binary) << "Z\xEB,Zo\xEB\r\nB\r\n";
  QString why;
  const auto lines = readImportFile(QString::fromStdString(path.string()), &why);
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, (QStringList{QStringLiteral(u"Z\u00EB,Zo\u00EB"), "B"}));
  // A missing file gives no value, which differs from a file without lines, and the reason is put
  // into why.
  EXPECT_FALSE(readImportFile(QString::fromStdString((df.path() / "none.csv").string()), &why));
  EXPECT_FALSE(why.isEmpty());
}

}  // namespace
}  // namespace clients
