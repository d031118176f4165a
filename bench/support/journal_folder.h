#pragma once
// The cash journal of a data folder for benchmarks: the real CBActTr schema (33 fields, 840-byte
// records, 14 tags) and the chart of accounts CBAccDet, both as src/data/schema declares them, a
// generator of journal lines shaped like a business's books, and the same rows as DBF tables (with
// their CDX) and as native SQLite tables with the same indexes, analysed.
//
// The lines: three companies of uneven size (60, 30 and 10 % of the lines), each with 100 ledger
// accounts (odd codes expense, even income) and three bank accounts; one to three lines per
// transaction, numbered upwards per company, dated forwards over three years; search codes
// LINKCODE-ACCTCODE-TRANNUM, most bank links "0-0-0", supplier codes on half the expense lines,
// client codes on half the income lines, split and job fields mostly blank.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "dbf/record.h"
#include "dbf/schema.h"
#include "dbf/status.h"
#include "dbf/value.h"

namespace bench {

struct TableDef {
  std::string name;
  std::vector<dbf::FieldSpec> fields;
  std::vector<std::string> tags;
};

const TableDef& cbActTr();
const TableDef& cbAccDet();

inline constexpr int kCompanies = 3;
inline constexpr int kAccounts = 100;  // per company, codes 100..199

// Journal lines, line after line, the same for a given seed.
class LineMaker {
 public:
  explicit LineMaker(uint32_t seed = 1);
  // The values of the next line, one per field of cbActTr() in order.
  const std::vector<dbf::Value>& next();

 private:
  std::mt19937 rng_;
  std::vector<dbf::Value> v_;
  uint64_t line_ = 0;
  int64_t tranNum_[kCompanies] = {};
  int coy_ = 0, left_ = 0, lineNo_ = 0;
};

// The values of row `i` of cbAccDet(): every account of every company.
std::vector<dbf::Value> accountRow(int i);
inline constexpr int kAccountRows = kCompanies * kAccounts;

// Sets every field of `b` from `values` (one per field).
dbf::Status setRow(dbf::RecordBuilder& b, const std::vector<dbf::Value>& values);
// Binds `values` to parameters 1..n of `ins` as the SQLite side of the folder stores them (text
// without trailing blanks, numbers, dates as YYYY-MM-DD).
void bindRow(sqlite3_stmt* ins, const std::vector<dbf::Value>& values);

// SQLite DDL of `t` with the SQL types the dbf module declares, its indexes, and the INSERT with
// one parameter per field.
std::string sqliteCreate(const TableDef& t);
std::vector<std::string> sqliteIndexes(const TableDef& t);
std::string sqliteInsert(const TableDef& t);
// A page cache that holds a database of about `bytes`, as a user tuning SQLite would give it.
void sqliteHoldInCache(sqlite3* db, uint64_t bytes);

// Writes `dir`/CBActTr.dbf with `lines` lines and CBAccDet.dbf, each with its CDX (tags built by
// sorting), and, when `native` is not empty, the same rows into that SQLite file with the same
// indexes, then ANALYZE. Existing files of those names are replaced.
dbf::Status makeFolder(const std::filesystem::path& dir, uint64_t lines,
                       const std::filesystem::path& native);

// A folder of FW_BENCH_LINES (default 1,000,000) journal lines with its native copy
// (`native.db` inside), made once per process in a temporary folder removed at exit, or taken
// from FW_BENCH_FOLDER when that names a folder make_bench_folder wrote with as many lines.
const std::filesystem::path& sharedFolder();
uint64_t sharedLines();

[[noreturn]] void die(const dbf::Status& st);
inline void check(const dbf::Status& st) {
  if (!st.ok()) die(st);
}

}  // namespace bench
