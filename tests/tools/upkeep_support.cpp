/*
 * Inspects a data folder's tables and indexes for the upkeep tests, and alters index files on
 * purpose. The functions that take a table name go through openTable, which opens read-only and
 * gives null on failure; each turns that null into its own answer, a fault text, an empty list or
 * -1. dropTag and addExpressionTag work on the index file alone, without opening its table.
 */
#include "tools/upkeep_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

#include "data/schema/schema.h"
#include "dbf/cdx_file.h"
#include "dbf/cdx_index.h"
#include "dbf/cdx_tag.h"
#include "dbf/find_file.h"
#include "dbf/table.h"
#include "tools/backup_support.h"

namespace tools::testing {

namespace fs = std::filesystem;

std::map<std::string, std::string> tableFiles(const fs::path& folder) {
  // The map sorts by name, so two snapshots of a folder compare equal whatever order the directory
  // was listed in.
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file() || name.ends_with(".fwj") || name.starts_with("~txn-")) continue;
    out[name] = readBytes(e.path());
  }
  return out;
}

namespace {

std::unique_ptr<dbf::Table> openTable(const fs::path& folder, const char* table) {
  auto file = dbf::findFileCaseBlind(folder, std::string(table) + ".dbf");
  if (!file.ok()) return nullptr;
  auto t = dbf::Table::open(*file, {.readOnly = true});
  return t.ok() ? std::move(*t) : nullptr;
}

std::string lower(std::string s) {
  // tolower is undefined for negative values, which a plain char above 127 can have, hence the
  // cast to unsigned char first.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// Returns at once where there is nothing to compare, but otherwise gathers every difference into
// one text, so a failing test shows them together.
std::string schemaTagFault(const fs::path& folder, const char* table) {
  const data::schema::TableSchema* schema = data::schema::findTable(table);
  if (!schema) return std::string(table) + ": no schema";
  auto t = openTable(folder, table);
  if (!t) return std::string(table) + ": cannot be opened";
  auto index = dbf::attachCdx(*t);
  if (!index.ok()) return index.status().toString();
  if (!*index) return std::string(table) + ": no index";
  std::string fault;
  const std::vector<dbf::CdxTag*> tags = (*index)->file().tags();
  if (tags.size() != schema->tags.size()) fault += " tag count " + std::to_string(tags.size());
  // Stops at the shorter list, so tags are still compared by position after a count mismatch. With
  // the first of three tags dropped, the count and both remaining positions are reported.
  for (size_t i = 0; i < tags.size() && i < schema->tags.size(); ++i) {
    const dbf::CdxTag& tag = *tags[i];
    if (tag.name() != schema->tags[i]) fault += " tag " + std::to_string(i) + " is " + tag.name();
    // The name must match the schema's spelling, while the expression must be that name in lower
    // case: tag CODE over "code".
    if (tag.expression() != lower(schema->tags[i]) || tag.filtered() || tag.descending() ||
        tag.unique() || tag.candidate())
      fault += " tag " + tag.name() + " is not the field alone, ascending, plain";
  }
  dbf::Table& tab = *t;
  // checkIndex fetches records by number through this callback. It copies the whole raw record,
  // recordLength bytes, into the buffer, and hands a failed read's status back.
  const dbf::Status st = (*index)->checkIndex(tab.recordCount(), [&tab](uint32_t r, uint8_t* buf) {
    auto rec = tab.read(r);
    if (!rec.ok()) return rec.status();
    std::memcpy(buf, rec->data(), tab.schema().recordLength);
    return dbf::Status::OK();
  });
  if (!st.ok()) fault += " " + st.toString();
  // Each part of the fault begins with a space, so the text reads like "CBBnkTr: tag count 2".
  return fault.empty() ? fault : std::string(table) + ":" + fault;
}

std::vector<std::string> tagNames(const fs::path& folder, const char* table) {
  std::vector<std::string> names;
  auto t = openTable(folder, table);
  if (!t) return names;
  auto index = dbf::attachCdx(*t);
  // An empty list can therefore mean a table that did not open, a missing index or an index
  // without tags.
  if (!index.ok() || !*index) return names;
  for (dbf::CdxTag* tag : (*index)->file().tags()) names.push_back(tag->name());
  return names;
}

void dropTag(const fs::path& cdx, const std::string& tag) {
  auto f = dbf::CdxFile::open(cdx, dbf::OpenMode::kReadWrite);
  // A failed ASSERT leaves only this function; the calling test runs on unless it checks for a
  // fatal failure itself.
  ASSERT_TRUE(f.ok()) << f.status().toString();
  ASSERT_TRUE((*f)->beginWrite().ok());
  ASSERT_TRUE((*f)->dropTag(tag).ok());
  ASSERT_TRUE((*f)->endWrite(true).ok());
}

void addExpressionTag(const fs::path& cdx, const std::string& name, const std::string& expression,
                      uint32_t keyLength) {
  auto f = dbf::CdxFile::open(cdx, dbf::OpenMode::kReadWrite);
  ASSERT_TRUE(f.ok()) << f.status().toString();
  ASSERT_TRUE((*f)->beginWrite().ok());
  // Only the tag is added. No keys are put in for the table's records.
  ASSERT_TRUE((*f)->addTag({name, expression, keyLength}).ok());
  ASSERT_TRUE((*f)->endWrite(true).ok());
}

int deletedRecords(const fs::path& folder, const char* table) {
  auto t = openTable(folder, table);
  if (!t) return -1;
  int n = 0;
  // Record numbers run from 1 to recordCount inclusive. A record that cannot be read is not
  // counted.
  for (uint32_t r = 1; r <= t->recordCount(); ++r) {
    auto rec = t->read(r);
    if (rec.ok() && rec->deleted()) ++n;
  }
  return n;
}

int allRecords(const fs::path& folder, const char* table) {
  auto t = openTable(folder, table);
  // Records marked deleted are included, so live records are this figure less deletedRecords.
  return t ? int(t->recordCount()) : -1;
}

}  // namespace tools::testing
