#pragma once
// What the price-list tests share: a data folder with company 2 ("Bolt Co", GST 15 %) and its
// supplier BOLTCO, list files written into a folder of the test's own, Praxton records made to
// their columns, and a whole run of a source over a list.

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <filesystem>

#include "data/connection.h"
#include "pricelists/ListRun.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "support/temp_dir.h"

namespace pricelists::testing {

// A Praxton record: each field padded to its columns (prices right-aligned), the line code from
// column 150.
inline QString praxtonRecord(const char* code, const char* desc, const char* group,
                             const char* retail, const char* unit, const char* buy,
                             const char* trade, const char* line) {
  return QString::fromLatin1(code).leftJustified(8) + QString::fromLatin1(desc).leftJustified(60) +
         QString::fromLatin1(group).leftJustified(4) +
         QString::fromLatin1(retail).rightJustified(10) +
         QString::fromLatin1(unit).leftJustified(5) + QString::fromLatin1(buy).rightJustified(11) +
         QString::fromLatin1(trade).rightJustified(11) + QString(40, u' ') +
         QString::fromLatin1(line);
}

// The fixture list `name` of tests/fixtures/pricelists.
inline QString fixtureList(const char* name) {
  return QFile::decodeName((testsupport::ownFixtures() / "pricelists" / name).c_str());
}

class PriceListTest : public ::testing::Test {
 protected:
  PriceListTest() {
    df.addRow("CBCntrl",
              {{"COYCODE", 2}, {"BUSNAME", "Bolt Co"}, {"GSTENABLED", 1}, {"GSTPERCENT", 15}});
    df.addRow("CBSupp", {{"COYNO", 2}, {"SUPPCODE", "BOLTCO"}, {"BUSNAME", "Bolt Supplies"}});
    conn.connect();
  }

  // Writes `lines` (Latin-1), each ended by CR LF, to a list file of this test.
  QString writeList(const QStringList& lines, const char* name = "list.txt") {
    const QString path = QFile::decodeName((dir / name).c_str());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    for (const QString& l : lines) f.write(l.toLatin1() + "\r\n");
    return path;
  }

  // Runs `source` over the list at `path` for company 2 to its end.
  RunResult runList(const ListSource& source, RunKind kind, const QString& path,
                    RunOptions options = {}) {
    options.coyCode = 2;
    if (options.suppCode.isEmpty() && kind == RunKind::kLoad) options.suppCode = "BOLTCO";
    ListRun run(conn, source, kind, options, path);
    return runToEnd(run);
  }

  // An item of company 2 as a load leaves it: its code as given, its `STOCKCODE` with `suffix`.
  uint32_t addItem(const QString& code, const char* suffix, testsupport::FieldValues more = {}) {
    testsupport::FieldValues v = {{"COYCODE", 2},
                                  {"MATCODE", code},
                                  {"MATCODECOY", code.toUpper() + "-2"},
                                  {"STOCKCODE", code + "-" + suffix},
                                  {"MATDESC", "Item " + code},
                                  {"MATACTIVE", 1}};
    v.insert(v.end(), more.begin(), more.end());
    return df.addRow("Materials", v);
  }

  testsupport::DataFolder df;
  testsupport::TempDir dir;
  data::Connection conn;
};

}  // namespace pricelists::testing
