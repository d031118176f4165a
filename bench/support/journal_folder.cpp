/*
 * Builds the data the benchmarks run on: it reads two table schemas from their declaration lists,
 * generates rows from a seeded random source, and writes the same rows to DBF tables and, when
 * asked, to a SQLite file. makeFolder() drives this: each row comes from LineMaker::next() or
 * accountRow() as values in schema field order, then goes through setRow() into a record and
 * through bindRow() into an INSERT. That order ties the generators, both writers and the DDL
 * together. sharedFolder() makes or reuses one folder per process and hands out its path.
 */
#include "support/journal_folder.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dbf/cdx_index.h"
#include "dbf/date.h"
#include "dbf/table.h"

namespace bench {

namespace {

namespace fs = std::filesystem;

// Takes the trailing arguments of a field declaration: 10, 2 gives width 10 and 2 decimals, and a
// field declared without numbers gets 0 for both.
struct SpecArgs {
  int width = 0;
  int decimals = 0;
};

// The declaration lists of src/data/schema, read with macros of our own: the schemas stay spelt
// once, and the benchmarks need no Qt.
TableDef declared(const char* which) {
  // The field and tag macros add to the last entry, so a list must name its table before its
  // fields and tags.
  std::vector<TableDef> all;
  auto field = [&](const char* name, char type, SpecArgs a) {
    dbf::FieldSpec f;
    f.name = name;
    f.type = type;
    // Only these types take their width from the list; the others keep the length a new FieldSpec
    // has.
    if (type == 'C' || type == 'N' || type == 'F') f.length = static_cast<uint32_t>(a.width);
    f.decimals = static_cast<uint32_t>(a.decimals);
    all.back().fields.push_back(f);
  };
#define FW_TABLE(table) all.push_back({#table, {}, {}});
#define FW_OPTIONAL_TABLE(table) FW_TABLE(table)
#define FW_FIELD(name, type, ...) field(#name, #type[0], SpecArgs{__VA_ARGS__});
#define FW_TAG(name) all.back().tags.push_back(#name);
  // The included list expands into statements of this function, so the macros must be defined
  // before it. Any name but CBActTr reads the CBAccDet list.
  if (std::strcmp(which, "CBActTr") == 0) {
#include "data/schema/CBActTr.def"
  } else {
#include "data/schema/CBAccDet.def"
  }
#undef FW_TABLE
#undef FW_OPTIONAL_TABLE
#undef FW_FIELD
#undef FW_TAG
  return all.back();
}

std::string num(int64_t v) { return std::to_string(v); }

// Zero-padded, so that text order in SQLite is also date order: 1 April 2022 gives 2022-04-01.
std::string dateText(int32_t jd) {
  const dbf::Ymd d = dbf::ymdFromJulian(jd);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

}  // namespace

// Built at the first call and kept until the program exits, so callers may hold the reference.
const TableDef& cbActTr() {
  static const TableDef t = declared("CBActTr");
  return t;
}

const TableDef& cbAccDet() {
  static const TableDef t = declared("CBAccDet");
  return t;
}

// The counters start at 1000, 2000 and 3000 and next() adds one before use, so the first
// transactions are 1001, 2001 and 3001. A long run can carry one company into another's range; a
// number identifies a transaction only together with its company.
LineMaker::LineMaker(uint32_t seed) : rng_(seed), v_(cbActTr().fields.size()) {
  for (int c = 0; c < kCompanies; ++c) tranNum_[c] = 1000 * (c + 1);
}

// Overwrites and returns the same buffer each time, so a caller must use or copy the values before
// the next call. Some random draws happen only on certain branches; adding, dropping or moving one
// changes the lines generated after it for the same seed.
const std::vector<dbf::Value>& LineMaker::next() {
  const TableDef& t = cbActTr();
  // The schema position of each column, looked up once. The names stand in the order of the
  // enumerators below, which index this list, so the two must change together.
  static const std::vector<int> f = [&] {
    std::vector<int> ix;
    for (const char* n :
         {"ACCTCODE",  "FULLCODE", "SRCHCODE",  "REF",      "SUPPCODE",   "CLIENTCODE",
          "GSTTYPE",   "LINENO",   "LINKCODE",  "BANKACCT", "BNKTRNLNK",  "COYCODE",
          "BRANCH",    "PERIODNO", "DESC",      "AMOUNT",   "BUSAMT",     "ZERORATED",
          "GSTAMT",    "GSTCALC",  "GSTDATE",   "TRANNUM",  "TRANDATE",   "HASBNKACCT",
          "BNKLINKNO", "TRANTYPE", "SPLITDEST", "SPLITNO",  "SPLITSOURC", "SPLITLINK",
          "REASON",    "CLIJOBNO", "HASGST"}) {
      int i = 0;
      while (i < static_cast<int>(cbActTr().fields.size()) && cbActTr().fields[i].name != n) ++i;
      ix.push_back(i);
    }
    return ix;
  }();
  (void)t;
  enum {
    kAcct,
    kFull,
    kSrch,
    kRef,
    kSupp,
    kClient,
    kGstType,
    kLineNo,
    kLink,
    kBank,
    kBnkTrn,
    kCoy,
    kBranch,
    kPeriod,
    kDesc,
    kAmount,
    kBusAmt,
    kZero,
    kGstAmt,
    kGstCalc,
    kGstDate,
    kTranNum,
    kTranDate,
    kHasBank,
    kBnkLink,
    kTranType,
    kSplitDest,
    kSplitNo,
    kSplitSrc,
    kSplitLink,
    kReason,
    kJob,
    kHasGst
  };
  // Goes from enumerator to schema position to slot in v_. Each call sets all the columns listed,
  // blank ones too, so nothing is left over from the line before.
  auto set = [&](int which, dbf::Value v) { v_[f[which]] = std::move(v); };
  if (left_ == 0) {
    // A new transaction: its company, its number and how many lines it has.
    const uint32_t r = rng_() % 10;
    // Draws 0 to 5 pick the first company, 6 to 8 the second and 9 the third. coy_ counts from 0,
    // while the stored code is coy_ + 1.
    coy_ = r < 6 ? 0 : r < 9 ? 1 : 2;
    ++tranNum_[coy_];
    // Lines still to be made for this transaction; when it is back at 0, the next call opens a new
    // one.
    left_ = 1 + static_cast<int>(rng_() % 3);
    lineNo_ = 0;
  }
  --left_;
  ++lineNo_;
  const int64_t tran = tranNum_[coy_];
  // Account, link code and bank are drawn anew for each line, so lines of one transaction share
  // its company and number but may differ in these.
  const int acct = 100 + static_cast<int>(rng_() % kAccounts);
  const bool expense = acct % 2 != 0;
  // About four lines in five get "0", the rest D1 to D4. With "0", account 142 and transaction
  // 1001, the search code is 0-142-1001.
  const std::string link = rng_() % 5 ? "0" : "D" + num(1 + rng_() % 4);
  const std::string acctText = num(acct);
  // A day holds 900 lines, so the millionth falls 1111 days after the first, on 16 April 2025. The
  // date follows the line count, so a transaction can run over into the next day.
  const int32_t jd = dbf::julianFromYmd(2022, 4, 1) + static_cast<int32_t>(line_ / 900);
  const dbf::Ymd ymd = dbf::ymdFromJulian(jd);
  const int bank = static_cast<int>(rng_() % 3);
  const std::string bankAcct = "12-3456-00" + num(1000 + 100 * coy_ + bank) + "-00";
  const bool banked = rng_() % 10 < 3;
  // From 0.00 to 4999.99. The GST amount set below is 3/23 of this, cut to whole cents: 115.00
  // gives 15.00.
  const double amount = static_cast<double>(rng_() % 500000) / 100.0;

  set(kAcct, acctText);
  set(kFull, link + "-" + acctText);
  set(kSrch, link + "-" + acctText + "-" + num(tran));
  set(kRef, rng_() % 2 ? "CHQ" + num(tran % 100000) : std::string());
  set(kSupp, expense && rng_() % 2 ? "SUP" + num(rng_() % 500) : std::string());
  set(kClient, !expense && rng_() % 2 ? "CL" + num(rng_() % 2000) : std::string());
  set(kGstType, std::string("S"));
  set(kLineNo, int64_t{lineNo_});
  set(kLink, link);
  set(kBank, bankAcct);
  set(kBnkTrn,
      banked ? "BNZ-" + bankAcct + "-" + num(tran) + "-" + num(coy_ + 1) : std::string("0-0-0"));
  set(kCoy, num(coy_ + 1));
  set(kBranch, int64_t{0});
  set(kPeriod, int64_t{ymd.month});
  set(kDesc, "Line " + num(static_cast<int64_t>(line_)) + " of transaction " + num(tran));
  set(kAmount, amount);
  set(kBusAmt, rng_() % 2 ? amount : 0.0);
  set(kZero, int64_t{0});
  set(kGstAmt, static_cast<double>(static_cast<int64_t>(amount * 300.0 / 23.0)) / 100.0);
  set(kGstCalc, int64_t{1});
  set(kGstDate, rng_() % 4 ? dbf::Value(dbf::Date{jd}) : dbf::Value(dbf::Empty{}));
  set(kTranNum, tran);
  set(kTranDate, dbf::Date{jd});
  set(kHasBank, int64_t{banked ? 1 : 0});
  set(kBnkLink, banked ? "BNZ-" + num(tran) : std::string("0-0-0"));
  set(kTranType, std::string(expense ? "E" : "I"));
  // About one line in twenty; on the others the split fields are blank or 0.
  const bool split = rng_() % 20 == 0;
  set(kSplitDest, split ? "P" + acctText : std::string());
  set(kSplitNo, int64_t{split ? 1 : 0});
  set(kSplitSrc, split ? acctText : std::string());
  set(kSplitLink, split ? link + "-" + acctText + "-" + num(tran) : std::string());
  set(kReason, std::string(expense ? "CHQ" : "DEP"));
  set(kJob, rng_() % 10 == 0 ? "J" + num(rng_() % 3000) : std::string());
  set(kHasGst, int64_t{1});
  ++line_;
  return v_;
}

// Row 250 gives company 3 and account 150, which is even and so INC. Values are added in schema
// order, and a field without a case of its own gets a blank or a zero chosen by its type.
std::vector<dbf::Value> accountRow(int i) {
  const TableDef& t = cbAccDet();
  const int coy = 1 + i / kAccounts, acct = 100 + i % kAccounts;
  std::vector<dbf::Value> v;
  for (const dbf::FieldSpec& f : t.fields) {
    const std::string& n = f.name;
    if (n == "COYCODE")
      v.emplace_back(num(coy));
    else if (n == "TYPECODE")
      v.emplace_back(std::string(acct % 2 ? "EXP" : "INC"));
    else if (n == "ACCTCODE")
      v.emplace_back(num(acct));
    else if (n == "LINKCODE")
      v.emplace_back(std::string("0"));
    else if (n == "FULLCODE")
      v.emplace_back("0-" + num(acct));
    else if (n == "DESCR")
      v.emplace_back("Account " + num(acct));
    else if (n == "ALLOCPER" || n == "ACTACTIVE")
      v.emplace_back(int64_t{n == "ACTACTIVE"});
    else if (f.type == 'C')
      v.emplace_back(std::string());
    else if (f.type == 'N' && f.decimals)
      v.emplace_back(0.0);
    else
      v.emplace_back(int64_t{0});
  }
  return v;
}

// Stops at the first value the builder refuses, with the fields before it already set.
dbf::Status setRow(dbf::RecordBuilder& b, const std::vector<dbf::Value>& values) {
  for (size_t i = 0; i < values.size(); ++i) DBF_RETURN_IF_ERROR(b.set(i, values[i]));
  return dbf::Status::OK();
}

// Strings are bound without a copy, so `values` must stay unchanged until the statement has been
// stepped; makeFolder() steps it straight after binding.
void bindRow(sqlite3_stmt* ins, const std::vector<dbf::Value>& values) {
  for (size_t i = 0; i < values.size(); ++i) {
    const int p = static_cast<int>(i) + 1;
    const dbf::Value& v = values[i];
    if (const auto* s = std::get_if<std::string>(&v)) {
      sqlite3_bind_text(ins, p, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
    } else if (const auto* n = std::get_if<int64_t>(&v)) {
      sqlite3_bind_int64(ins, p, *n);
    } else if (const auto* d = std::get_if<double>(&v)) {
      sqlite3_bind_double(ins, p, *d);
    } else if (const auto* day = std::get_if<dbf::Date>(&v)) {
      // This text dies with the branch, so SQLite has to take its own copy.
      const std::string text = dateText(day->jd);
      sqlite3_bind_text(ins, p, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_text(ins, p, "", 0, SQLITE_STATIC);  // an empty date is the empty text
    }
  }
}

// Columns follow schema order, which the INSERT relies on because it names no columns.
std::string sqliteCreate(const TableDef& t) {
  std::string ddl = "CREATE TABLE " + t.name + "(";
  for (size_t i = 0; i < t.fields.size(); ++i) {
    const dbf::FieldSpec& f = t.fields[i];
    const char* type = f.type == 'C' || f.type == 'D'    ? "TEXT"
                       : f.type == 'N' && f.decimals > 0 ? "REAL"
                                                         : "INTEGER";
    ddl += (i ? ", " : "") + f.name + " " + type;
  }
  return ddl + ")";
}

// The tag name doubles as the column name, so each tag must be called after a field. A tag
// ACCTCODE of CBActTr gives the index CBActTr_ACCTCODE.
std::vector<std::string> sqliteIndexes(const TableDef& t) {
  std::vector<std::string> out;
  for (const std::string& tag : t.tags)
    out.push_back("CREATE INDEX " + t.name + "_" + tag + " ON " + t.name + "(" + tag + ")");
  return out;
}

std::string sqliteInsert(const TableDef& t) {
  std::string sql = "INSERT INTO " + t.name + " VALUES(";
  for (size_t i = 0; i < t.fields.size(); ++i) sql += i ? ",?" : "?";
  return sql + ")";
}

// A negative cache_size counts KiB instead of pages. One MiB is added on top, so 2 GiB gives
// -2098176.
void sqliteHoldInCache(sqlite3* db, uint64_t bytes) {
  const std::string sql = "PRAGMA cache_size=-" + std::to_string(bytes / 1024 + 1024);
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

[[noreturn]] void die(const dbf::Status& st) {
  std::fprintf(stderr, "%s\n", st.toString().c_str());
  std::abort();
}

namespace {

// Ends the program on an error, whereas makeFolder() returns DBF errors to its caller.
void exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql.c_str(), err ? err : "?");
    std::abort();
  }
}

// Covers both spellings because, where file names are case-sensitive, an old .DBF would stay
// beside the new .dbf. A file that does not exist is no error.
void removeTable(const fs::path& dir, const std::string& name) {
  for (const char* ext : {".dbf", ".cdx", ".DBF", ".CDX"}) fs::remove(dir / (name + ext));
}

}  // namespace

// With an empty `native`, db stays null and the SQLite steps are skipped.
dbf::Status makeFolder(const fs::path& dir, uint64_t lines, const fs::path& native) {
  fs::create_directories(dir);
  sqlite3* db = nullptr;
  if (!native.empty()) {
    fs::remove(native);
    if (sqlite3_open(native.c_str(), &db) != SQLITE_OK)
      return dbf::Status::IOError("cannot open " + native.string());
    // Set before BEGIN, as SQLite does not change these modes inside a transaction.
    exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF");
    sqliteHoldInCache(db, uint64_t{2} << 30);
    exec(db, sqliteCreate(cbActTr()));
    exec(db, sqliteCreate(cbAccDet()));
    // One transaction around all the inserts spares a commit for each row.
    exec(db, "BEGIN");
  }
  for (const TableDef* t : {&cbActTr(), &cbAccDet()}) {
    removeTable(dir, t->name);
    auto made = dbf::Table::create(dir / (t->name + ".dbf"), t->fields, {.exclusive = true});
    if (!made.ok()) return made.status();
    dbf::Table& tb = **made;
    sqlite3_stmt* ins = nullptr;
    if (db) sqlite3_prepare_v2(db, sqliteInsert(*t).c_str(), -1, &ins, nullptr);
    DBF_RETURN_IF_ERROR(tb.beginBatch());
    dbf::RecordBuilder b(tb);
    LineMaker maker;
    const uint64_t rows = t == &cbActTr() ? lines : kAccountRows;
    for (uint64_t i = 0; i < rows; ++i) {
      // next() returns a reference to its own buffer but accountRow() a new vector, so acct keeps
      // that vector alive while v refers to it.
      const std::vector<dbf::Value> acct =
          t == &cbActTr() ? std::vector<dbf::Value>() : accountRow(static_cast<int>(i));
      const std::vector<dbf::Value>& v = t == &cbActTr() ? maker.next() : acct;
      b.clear();
      DBF_RETURN_IF_ERROR(setRow(b, v));
      DBF_RETURN_IF_ERROR(tb.append(b).status());
      if (ins) {
        bindRow(ins, v);
        if (sqlite3_step(ins) != SQLITE_DONE)
          return dbf::Status::IOError(std::string("sqlite insert: ") + sqlite3_errmsg(db));
        // The statement must be reset before the next row can be bound to it.
        sqlite3_reset(ins);
      }
    }
    DBF_RETURN_IF_ERROR(tb.endBatch());
    // The tags built by sorting, as a reindex does.
    DBF_RETURN_IF_ERROR(dbf::attachCdx(tb, t->tags).status());
    DBF_RETURN_IF_ERROR(tb.close());
    if (ins) sqlite3_finalize(ins);
  }
  if (db) {
    exec(db, "COMMIT");
    // Indexing after the rows are in is quicker than updating indexes at each insert; ANALYZE
    // comes last so that its statistics cover them.
    for (const TableDef* t : {&cbActTr(), &cbAccDet()})
      for (const std::string& sql : sqliteIndexes(*t)) exec(db, sql);
    exec(db, "ANALYZE");
    sqlite3_close(db);
  }
  return dbf::Status::OK();
}

// Unset, zero, negative or non-numeric text gives the default.
uint64_t sharedLines() {
  const char* env = std::getenv("FW_BENCH_LINES");
  const long long n = env ? std::atoll(env) : 0;
  return n > 0 ? static_cast<uint64_t>(n) : 1000000;
}

const fs::path& sharedFolder() {
  static const fs::path dir = [] {
    if (const char* given = std::getenv("FW_BENCH_FOLDER")) {
      const fs::path d(given);
      auto t = dbf::Table::open(d / "CBActTr.dbf", {.readOnly = true});
      // A given folder is reused only if its journal opens, has the wanted number of lines and has
      // the native copy beside it; otherwise it is written anew.
      if (t.ok() && (*t)->recordCount() == sharedLines() && fs::exists(d / "native.db")) return d;
      check(makeFolder(d, sharedLines(), d / "native.db"));
      return d;
    }
    // The process id keeps programs running at the same time out of each other's folders.
    const fs::path d = fs::temp_directory_path() / ("fw_bench_folder." + std::to_string(getpid()));
    check(makeFolder(d, sharedLines(), d / "native.db"));
    std::atexit([] { fs::remove_all(sharedFolder()); });
    return d;
  }();
  return dir;
}

}  // namespace bench
