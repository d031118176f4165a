// The job sheet layout, on its rendered items.
#include "clients/CBJobShtRpt.h"

#include <gtest/gtest.h>

#include <QDate>

#include "common/format.h"
#include "data/connection.h"
#include "report/ean13.h"
#include "report/renderer.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace clients {
namespace {

// The fixed texts of the form, which print on every sheet.
const QStringList kSheetLabels = {"Code/Name : ", "Address :", "Date :",
                                  "Phone : ", "Email :", "Mobile : ", "Project code : ",
                                  "Additional information : ", "[", "]", "Job description :"};

struct Sheet {
  QStringList values;  // non-empty texts other than the labels, in page order
  bool projectLabel = false;
  QString barCode;  // the digits of the symbol; empty when none is drawn
  int pages = 0;
};

// Renders one sheet through its own connection and sorts the rendered items into a Sheet. conn is
// declared before layout, so it outlives the layout that works on it. An empty client or job
// leaves that part of the sheet blank.
Sheet renderSheet(int coy, const QString& client, const QString& job) {
  data::Connection conn;
  conn.connect();
  TJobSheetRptForm layout(conn);
  layout.iCoyCode = coy;
  layout.sCliCode = client;
  layout.sJobNo = job;
  const report::Document doc = report::render(layout);
  Sheet s;
  s.pages = int(doc.pages.size());
  for (const report::Page& p : doc.pages) {
    for (const report::PlacedItem& item : p.items) {
      if (item.kind == report::ItemKind::Ean13) {
        s.barCode = item.text;
        // An EAN-13 symbol is 95 modules wide: guards of 3, 5 and 3 around two halves of six
        // digits at 7 modules, so 11 + 84.
        EXPECT_EQ(item.modules.size(), 95);
      }
      if (item.kind != report::ItemKind::Text || item.text.isEmpty()) continue;
      // The flag is set before the label filter, since this label is in kSheetLabels and so never
      // reaches values.
      if (item.text == "Project code : ") s.projectLabel = true;
      if (!kSheetLabels.contains(item.text)) s.values << item.text;
    }
  }
  return s;
}

class JobSheetLayoutTest : public ::testing::Test {
 protected:
  JobSheetLayoutTest() {
    df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Kowhai Fencing"}});
    df.addRow("Clients", {{"CLICODE", "RIMU"},
                          {"COYCODE", "2"},
                          {"CLIENTCOY", "RIMU-2"},
                          {"FULLNAME", "Rimu Ltd"}});
    // With both a street and a postal address stored, the expected lists show which one is
    // printed: PO Box 9 appears in none of them.
    df.addRow("Cliwip", {{"CLICODE", "RIMU"},
                         {"COYCODE", "2"},
                         {"CLIENTCOY", "RIMU-2"},
                         {"ADDRESS1", "1 Main Rd"},
                         {"ADDRESS2", "Te Awamutu"},
                         {"POSTADDR1", "PO Box 9"},
                         {"PHONENUM", "07 555"},
                         {"EMAILID", "rimu@example.nz"}});
    df.addRow("cliJobs", {{"CLICODE", "RIMU"},
                          {"JOBNO", "RIMU-1"},
                          {"COYCODE", "2"},
                          {"CLIENTCOY", "RIMU-2"},
                          {"LOCATION1", "Site 4"},
                          {"LOCATION2", "Pirongia"}});
  }

  testsupport::DataFolder df;
  const QString today = common::shortDate(QDate::currentDate());
};

TEST_F(JobSheetLayoutTest, ABlankSheetHasOnlyTheCompanyAndTheDate) {
  const Sheet s = renderSheet(2, {}, {});
  EXPECT_EQ(s.pages, 1);
  EXPECT_EQ(s.values, (QStringList{"Job sheet for Kowhai Fencing", today}));
  EXPECT_FALSE(s.projectLabel);
  EXPECT_EQ(s.barCode, "");
}

// RIMU has a job with a site of its own, but with no job number asked for the sheet shows ADDRESS1
// and ADDRESS2, and neither the project label nor a symbol is drawn.
TEST_F(JobSheetLayoutTest, AClientWithoutAJobPrintsItsStreetAddress) {
  const Sheet s = renderSheet(2, "RIMU", {});
  EXPECT_EQ(s.values, (QStringList{"Job sheet for Kowhai Fencing", "RIMU", "Rimu Ltd", "1 Main Rd", "Te Awamutu",
                                   today, "07 555", "rimu@example.nz"}));
  EXPECT_FALSE(s.projectLabel);
  EXPECT_EQ(s.barCode, "");
}

// The job's LOCATION lines take the place of the client's street address. The symbol comes from
// CLIJOBNO: 940000000001 weighs 9 + 4 x 3 + 1 x 3 = 24, which takes a check digit of 6 to reach
// 30. A letter, a short code or an empty one draws no symbol.
TEST_F(JobSheetLayoutTest, AJobPrintsItsSiteProjectCodeAndBarCode) {
  const struct {
    const char* stored;
    const char* drawn;
  } cases[] = {
      {"9400000000016", "9400000000016"},  // 13 digits as stored, check digit and all
      {"9400000000012", "9400000000012"},  // a wrong check digit is drawn as stored too
      {"940000000001", "9400000000016"},   // 12 digits get their check digit
      {"94000000000A2", ""},
      {"94000", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // The same job row is rewritten on every pass, so only CLIJOBNO differs between cases; the
    // texts stay the same whether or not a symbol is drawn.
    testsupport::updateRows("cliJobs", "JOBNO", "RIMU-1", {{"CLIJOBNO", c.stored}});
    const Sheet s = renderSheet(2, "RIMU", "RIMU-1");
    EXPECT_EQ(s.barCode, QString::fromLatin1(c.drawn));
    EXPECT_EQ(s.values, (QStringList{"Job sheet for Kowhai Fencing", "RIMU", "Rimu Ltd", "Site 4", "Pirongia",
                                     today, "07 555", "rimu@example.nz", "RIMU-1"}));
    EXPECT_TRUE(s.projectLabel);
  }
}

}  // namespace
}  // namespace clients
