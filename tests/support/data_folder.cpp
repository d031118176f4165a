#include "support/data_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <system_error>

#include "data/connection.h"
#include "data/table.h"
#include "data/template_folder.h"
#include "dbf/cdx_index.h"
#include "dbf/find_file.h"
#include "dbf/lock_order.h"
#include "dbf/table.h"

namespace testsupport {

namespace {

// The template the build made, or (when it is missing) one made here once for the process.
const std::filesystem::path& templateFolder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path made(FW_TEMPLATE_DATA);
    std::error_code ec;
    if (std::filesystem::exists(made / "CBCntrl.dbf", ec)) return made;
    static TempDir own;  // removed at the end of the process
    data::createTemplateFolder(own / "data");
    return own / "data";
  }();
  return folder;
}

}  // namespace

DataFolder::DataFolder() {
  namespace fs = std::filesystem;
  fs::copy(templateFolder(), folders_.data(), fs::copy_options::recursive);
  // A save that asks for a lock out of the lock order fails the test, as it asserts in a debug
  // build: it should have named the table when it began.
  dbf::setLockOrderBreachHandler(
      [](const std::string& what) { ADD_FAILURE() << "lock order: " << what; });
}

uint32_t DataFolder::addRow(const QString& table, const FieldValues& values) {
  data::Connection connection;
  connection.connect();
  data::Table t(connection, table);
  t.open();
  t.append();
  for (const auto& [field, value] : values) t.setValue(field, value);
  t.post();
  return t.recno();
}

void DataFolder::createTable(const QString& schemaName) {
  data::createTable(folders_.data(), schemaName);
}

std::string DataFolder::indexFault(const char* table) const {
  auto file = dbf::findFileCaseBlind(path(), std::string(table) + ".dbf");
  if (!file.ok()) return file.status().toString();
  auto t = dbf::Table::open(*file, {.readOnly = true});
  if (!t.ok()) return t.status().toString();
  auto index = dbf::attachCdx(**t);
  if (!index.ok()) return index.status().toString();
  if (!*index) return std::string(table) + ": no index";
  dbf::Table& tab = **t;
  dbf::Status st = (*index)->checkIndex(tab.recordCount(), [&tab](uint32_t r, uint8_t* buf) {
    auto rec = tab.read(r);
    if (!rec.ok()) return rec.status();
    std::memcpy(buf, rec->data(), tab.schema().recordLength);
    return dbf::Status::OK();
  });
  return st.ok() ? std::string() : st.toString();
}

}  // namespace testsupport
