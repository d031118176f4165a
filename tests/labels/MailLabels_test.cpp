/*
 * Checks the mailing labels by filling a data folder with client and address rows, setting a
 * company and client code on a label, rendering it and reading back the placed text. The label
 * finds its client during the render, so the rows must be in the folder before that. One test
 * measures the geometry and fonts of two label sizes, the other which clients print at all.
 */
#include "labels/MailLabels.h"

#include <gtest/gtest.h>

#include <memory>

#include "label_fixture.h"
#include "report/renderer.h"

namespace labels {
namespace {

// The key is code-company, such as ARO1-2, and is the same in both rows. The company is passed as
// text so that a test can store "02" beside "2". With withAddress false the Cliwip row is left
// out.
void addClient(testsupport::DataFolder& df, const QString& coy, const QString& code,
               const QString& first, bool withAddress = true) {
  const QString key = code + u'-' + coy;
  df.addRow(QStringLiteral("Clients"), {{"COYCODE", coy},
                                        {"CLICODE", code},
                                        {"CLIENTCOY", key},
                                        {"FNAME", first},
                                        {"INITIALS", "T"},
                                        {"LNAME", "Ngata"}});
  if (!withAddress) return;
  df.addRow(QStringLiteral("Cliwip"), {{"COYCODE", coy},
                                       {"CLICODE", code},
                                       {"CLIENTCOY", key},
                                       {"POSTADDR1", "4 Quay Road"},
                                       {"POSTADDR2", ""},
                                       {"POSTADDR3", "Nelson"},
                                       {"POSTZONE", "7010"}});
}

// Returns the base type so that each instantiation has the same signature and fits the function
// pointer in a case table.
template <class L>
std::unique_ptr<MailLabel> makeMail(int coy, const QString& code) {
  auto l = std::make_unique<L>();
  l->iCoyCode = coy;
  l->sCliCode = code;
  return l;
}

TEST(MailLabelsTest, FourBoldTurnedLinesNameNearestTheRightEdge) {
  testing::Items items;
  addClient(items.df, "2", "ARO1", "Aroha");
  struct Case {
    const char* name;
    std::unique_ptr<MailLabel> (*make)(int, const QString&);
    QSizeF page;
    double size;
  };
  const Case cases[] = {{"Brother", makeMail<TClientsLabelForm>, {29.4, 90.0}, 10},
                        {"Dymo", makeMail<TDymoClientsLabelForm>, {37.8, 90.0}, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto label = c.make(2, "ARO1");
    EXPECT_EQ(label->page.size, c.page);
    EXPECT_EQ(label->page.left, 1.0);
    EXPECT_EQ(label->reportTitle, "Mailing Labels");
    const report::Document doc = report::render(*label);
    ASSERT_EQ(doc.pages.size(), 1u);
    const std::vector<report::PlacedItem>& lines = doc.pages[0].items;
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "        Aroha T Ngata");
    EXPECT_EQ(lines[1].text, "       4 Quay Road");
    // The empty second address line still prints its seven spaces, so the town keeps its place as
    // the fourth line.
    EXPECT_EQ(lines[2].text, "       ");
    EXPECT_EQ(lines[3].text, "       Nelson 7010");
    const QRectF inside(0, 0, c.page.width(), c.page.height());
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(lines[i].rotation, 270);
      EXPECT_EQ(label->detail()->items()[i]->font.family, "Arial");
      EXPECT_TRUE(lines[i].font.bold);
      EXPECT_EQ(lines[i].font.pointSize, c.size);
      EXPECT_EQ(lines[i].font.underline, i == 3);
      EXPECT_TRUE(inside.contains(lines[i].rect));
      // Each line runs most of the label's length, so an address is not cut short.
      EXPECT_GT(lines[i].rect.height(), 80.0);
      // Turned by 270, the lines stack from right to left: each must end where the one before it
      // starts, with 0.01 allowed for rounding.
      if (i > 0) {
        EXPECT_LT(lines[i].rect.right(), lines[i - 1].rect.left() + 0.01);
      }
    }
  }
}

// The company is compared as its number in text ("2", not "02" or "12"); a client without its
// address row, an unknown or empty code prints nothing.
TEST(MailLabelsTest, FindsTheClientWithItsAddressInTheCompany) {
  testing::Items items;
  addClient(items.df, "2", "ARO1", "Aroha");
  addClient(items.df, "02", "ARO1", "Padded");
  addClient(items.df, "12", "ARO1", "Twelve");
  addClient(items.df, "2", "NOADDR", "Homeless", false);
  struct Case {
    int coy;
    const char* code;
    QStringList printed;
  };
  // The lower-case aro1 finds nothing, so the code is matched with its case.
  const Case cases[] = {
      {2, "ARO1", {"        Aroha T Ngata"}},
      {12, "ARO1", {"        Twelve T Ngata"}},
      {2, "aro1", {}},
      {2, "NOADDR", {}},
      {2, "NOPE", {}},
      {2, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.coy) + " " + c.code);
    auto label = makeMail<TDymoClientsLabelForm>(c.coy, QString::fromLatin1(c.code));
    QStringList printed;
    // A label that finds no client renders no pages, which leaves the list empty; otherwise item 0
    // is the name line.
    for (const report::Page& p : report::render(*label).pages) printed << p.items.at(0).text;
    EXPECT_EQ(printed, c.printed);
  }
}

}  // namespace
}  // namespace labels
