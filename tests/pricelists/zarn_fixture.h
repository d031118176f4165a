#pragma once
// Tables of the stock-data supplier made here: `STOCK.DBF` with the eight fields the import reads,
// in a folder of the test's own or in the data folder.

#include <QByteArray>
#include <QFile>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/template_folder.h"
#include "pricelists_fixture.h"

namespace pricelists::testing {

inline testsupport::FieldValues zarnRow(const char* code, double sell, double cost = 1,
                                        double inStock = 0, double onOrder = 0) {
  return {{"CODE", code},       {"BARCODE", QStringLiteral("94%1").arg(code)},
          {"DESC", "Item"},     {"UNIT", "EA"},
          {"ONORDER", onOrder}, {"STDCOST", cost},
          {"SELL1", sell},      {"INSTOCK", inStock}};
}

// Every file of `folder` by name, with its bytes.
inline std::map<std::string, QByteArray> folderFiles(const std::filesystem::path& folder) {
  std::map<std::string, QByteArray> files;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    QFile f(QFile::decodeName(e.path().c_str()));
    if (f.open(QIODevice::ReadOnly)) files[e.path().filename().string()] = f.readAll();
  }
  return files;
}

class ZarnTest : public PriceListTest {
 protected:
  // A `STOCK.DBF` of `rows`: made in the data folder and named so there, or moved alone (no index)
  // into `folder`. Returns its path.
  QString stockTable(const std::vector<testsupport::FieldValues>& rows, bool inDataFolder = false,
                     const std::filesystem::path& folder = {}) {
    data::createTable(df.path(), "STOCK");
    for (const auto& r : rows) df.addRow("STOCK", r);
    std::filesystem::path made, index;
    for (const auto& e : std::filesystem::directory_iterator(df.path())) {
      const QString name = QString::fromStdString(e.path().filename().string()).toUpper();
      if (name == "STOCK.DBF") made = e.path();
      if (name == "STOCK.CDX") index = e.path();
    }
    std::filesystem::path to = (inDataFolder ? df.path() : folder.empty() ? dir.path() : folder);
    to /= "STOCK.DBF";
    std::filesystem::rename(made, to);
    if (!inDataFolder) std::filesystem::remove(index);
    return QFile::decodeName(to.c_str());
  }
};

}  // namespace pricelists::testing
