// The client export rule without a window: the file's bytes, its quoting, the clients left out,
// and an export that fails leaving the earlier file as it was.

#include "clients/ClientExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/connection.h"
#include "data/error.h"
#include "support/data_folder.h"
#include "support/temp_dir.h"

namespace clients {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR LF as the two bytes they are on every platform. A file that cannot be
// opened reads as an empty string.
std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Eleven columns, ended by CR LF and compared byte for byte with what the export writes.
const std::string kHeader =
    "Full Name,Postal Address 1,Postal Address 2,Postal Address 3,Post Zone,Physcial Address 1,"
    "Physical Address 2,Physical Address 3,Phone No.,Fax Number,Email Id\r\n";

TEST(ExportField, QuotesOnlyWhatWouldSplitTheLine) {
  // A comma, a quote or a line break puts the field in quotes, and a quote inside is doubled: The
  // "Oaks" becomes "The ""Oaks""" in the file. Blanks at the ends neither need quotes nor get
  // lost.
  const std::pair<QString, QString> cases[] = {
      {"Unit 5", "Unit 5"},
      {"", ""},
      {"Unit 2, 5 Main Street", "\"Unit 2, 5 Main Street\""},
      {"The \"Oaks\"", "\"The \"\"Oaks\"\"\""},
      {"Line\r\nbreak", "\"Line\r\nbreak\""},
      {" blanks ", " blanks "},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(csvField(text), want) << text.toStdString();
}

class ClientExportRule : public ::testing::Test {
 protected:
  ClientExportRule() { conn.connect(); }
  // Adds a client and, if an address is given, its Cliwip row. With an empty address no such row
  // exists, which is the case the export leaves out.
  void addClient(const char* coy, const char* code, const QString& fullName,
                 const testsupport::FieldValues& address) {
    const QString link = QString("%1-%2").arg(code, coy);
    df.addRow("Clients",
              {{"CLICODE", code}, {"COYCODE", coy}, {"CLIENTCOY", link}, {"FULLNAME", fullName}});
    if (address.empty()) return;
    testsupport::FieldValues wip = {{"CLICODE", code}, {"COYCODE", coy}, {"CLIENTCOY", link}};
    // The address fields follow the keys, so a test names only the columns it cares about.
    wip.insert(wip.end(), address.begin(), address.end());
    df.addRow("Cliwip", wip);
  }
  QString file() const { return QString::fromStdString((out / "TQCustomers.csv").string()); }

  testsupport::DataFolder df;
  testsupport::TempDir out;
  data::Connection conn;
};

TEST_F(ClientExportRule, WritesTheHeaderAndEachClientWithAnAddressRow) {
  // The letter beyond ASCII and the two blanks in the name both have to reach the file unchanged.
  addClient("1", "ZOE", QStringLiteral(u"Zo\u00EB  Ngata"),
            {{"POSTADDR1", "PO Box 1"},
             {"POSTZONE", "6011"},
             {"ADDRESS1", "1 Kea St"},
             {"PHONENUM", "04 111"},
             {"FAXNUM", "04 112"},
             {"EMAILID", "zoe@ngata.nz"}});
  addClient("1", "NOWIP", "Left Out", {});
  addClient("2", "OTHER", "Other Company", {{"POSTADDR1", "Elsewhere"}});
  addClient("1", "UNIT", "Jo  Smith",
            {{"POSTADDR1", "Unit 2, 5 Main Street"}, {"POSTADDR3", "Wellington"}});
  int last = -1;
  int total = -1;
  // Keeps the last call of the progress function; the -1 it starts from would show that no call
  // was made.
  const ExportResult r = exportClients(conn, 1, file(), [&](int done, int of) {
    last = done;
    total = of;
  });
  ASSERT_TRUE(r.written) << r.why.toStdString();
  // ZOE and UNIT are written. Progress still ends at 3 of 3, because NOWIP is counted as done
  // though it is left out, while the client of company 2 is not counted at all.
  EXPECT_EQ(r.clients, 2);
  EXPECT_EQ(last, 3);
  EXPECT_EQ(total, 3);
  // The accented letter is the single byte EB, not the two bytes of UTF-8. Empty fields keep their
  // commas, so each line has all eleven columns.
  EXPECT_EQ(readBytes(out / "TQCustomers.csv"),
            kHeader +
                "Zo\xEB  Ngata,PO Box 1,,,6011,1 Kea St,,,04 111,04 112,zoe@ngata.nz\r\n"
                "Jo  Smith,\"Unit 2, 5 Main Street\",,Wellington,,,,,,,\r\n");
}

TEST_F(ClientExportRule, ACompanyWithoutClientsGetsTheHeaderAlone) {
  addClient("2", "OTHER", "Other Company", {{"POSTADDR1", "Elsewhere"}});
  // Longer than the header, so any of it left behind the new text would show. The stream is a
  // temporary and is closed at the end of the statement, before the export starts.
  std::ofstream(out / "TQCustomers.csv") << "an earlier export, longer than the header alone....";
  const ExportResult r = exportClients(conn, 1, file());
  EXPECT_TRUE(r.written);
  EXPECT_EQ(r.clients, 0);
  EXPECT_EQ(readBytes(out / "TQCustomers.csv"), kHeader);
}

// A table that cannot be read, and a folder that cannot be written: the earlier file stays whole
// and no part-written file is left.
TEST_F(ClientExportRule, AFailedExportLeavesTheEarlierFileAsItWas) {
  addClient("1", "A", "First", {{"POSTADDR1", "PO Box 1"}});
  // A file that cannot be written is reported in the result, with the reason; a table that cannot
  // be read is thrown as data::Error instead.
  const ExportResult r =
      exportClients(conn, 1, QString::fromStdString((out / "no such folder" / "x.csv").string()));
  EXPECT_FALSE(r.written);
  EXPECT_FALSE(r.why.isEmpty());

  // Taken away after the connection was made, so the failure comes when the export opens the
  // table.
  fs::remove(df.path() / "Cliwip.dbf");
  std::ofstream(out / "TQCustomers.csv") << "earlier";
  EXPECT_THROW((void)exportClients(conn, 1, file()), data::Error);
  EXPECT_EQ(readBytes(out / "TQCustomers.csv"), "earlier");
  // One entry in the folder, the earlier file: no temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace clients
