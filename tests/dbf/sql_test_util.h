#pragma once
// Helpers for the SQL tests: a small data folder made with the table layer (tables named and
// shaped as the windows' statements expect, each with its CDX), and a row formatter.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dbf/cdx_index.h"
#include "dbf/date.h"
#include "dbf/record.h"
#include "dbf/sql_context.h"
#include "dbf/table.h"
#include "table_test_util.h"

namespace sqltest {

using dbf::Value;

struct TableSpec {
  const char* name;
  std::vector<dbf::FieldSpec> fields;
  std::vector<std::string> tags;
  std::vector<std::vector<Value>> rows;  // in field order; a leading "*" row is not used
  std::vector<uint32_t> deleted = {};    // record numbers to mark deleted
};

inline Value date(int y, int m, int d) { return dbf::Date{dbf::julianFromYmd(y, m, d)}; }

// Creates `tableSpec` in `dir` with its CDX; failures are reported by gtest.
inline void makeTable(const std::filesystem::path& dir, const TableSpec& tableSpec) {
  auto made = dbf::Table::create(dir / (std::string(tableSpec.name) + ".dbf"), tableSpec.fields,
                                 {.exclusive = true});
  ASSERT_TRUE(made.ok()) << made.status().toString();
  dbf::Table& t = **made;
  if (!tableSpec.tags.empty()) {
    auto idx = dbf::attachCdx(t, tableSpec.tags);
    ASSERT_TRUE(idx.ok()) << idx.status().toString();
  }
  for (const auto& row : tableSpec.rows) {
    dbf::RecordBuilder b(t);
    for (size_t i = 0; i < row.size(); ++i) ASSERT_OK(b.set(i, row[i]));
    auto r = t.append(b);
    ASSERT_TRUE(r.ok()) << tableSpec.name << ": " << r.status().toString();
  }
  for (uint32_t r : tableSpec.deleted) ASSERT_OK(t.setDeleted(r, true));
  ASSERT_OK(t.close());
}

// "115", "57.5", "Smith", "NULL": a value as the expected rows spell it.
inline std::string show(const dbf::SqlValue& v) {
  if (const auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&v)) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", *d);
    return buf;
  }
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return "NULL";
}

// Every row `sql` gives, its values each followed by "|", a line each; the failure when it fails.
// `p` is bound to :p when the statement names it.
inline std::string allRows(dbf::SqlContext& ctx, const std::string& sql,
                           const dbf::SqlValue& p = std::monostate{}) {
  auto st = ctx.prepare(sql);
  if (!st.ok()) return st.status().toString();
  if (sql.find(":p") != std::string::npos) {
    const dbf::Status bound = (*st)->bind("p", p);
    if (!bound.ok()) return bound.toString();
  }
  auto got = (*st)->fetchAll();
  if (!got.ok()) return got.status().toString();
  std::string out;
  for (const auto& r : *got) {
    for (const auto& v : r) out += show(v) + "|";
    out += "\n";
  }
  return out;
}

// The first column of each row `sql` gives, each followed by a comma; the failure when it fails.
inline std::string firstColumn(dbf::SqlContext& ctx, const std::string& sql) {
  auto st = ctx.prepare(sql);
  if (!st.ok()) return st.status().toString();
  auto got = (*st)->fetchAll();
  if (!got.ok()) return got.status().toString();
  std::string out;
  for (const auto& r : *got) out += show(r[0]) + ",";
  return out;
}

}  // namespace sqltest
