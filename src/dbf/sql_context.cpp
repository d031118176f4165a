/*
 * Runs SQL over a folder of dbf tables through an in-memory SQLite connection, and writes rows
 * back through the table layer. Both ways of preparing go through prepareRaw, which creates a
 * virtual table when SQLite reports its name missing; an SqlStatement then owns the compiled
 * handle and is bound, stepped and read. A live statement carries rowid as a hidden column 0, so
 * recno() gives the number that LiveTable's writes take. Context and statements share one
 * SqlFolder, whose locked status error() reports in place of SQLite's message. Statements hold a
 * raw pointer to that folder, so they must be destroyed before the context.
 */
#include "dbf/sql_context.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "dbf/record.h"
#include "dbf/sql_rewrite.h"
#include "dbf/table.h"

namespace dbf {

namespace {

// Compared with the start of SQLite's error message; the rest of the message is taken as the table
// name, so the text must match SQLite's wording exactly, trailing space included.
constexpr std::string_view kNoSuchTable = "no such table: ";
// Each missing table costs one retry of prepare; a statement names only a few.
constexpr int kMaxTableLoads = 64;

// The sizes are compared first because std::equal takes its length from a alone and would
// otherwise read past a shorter b.
bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

// Makes an SQL identifier by doubling each inner quote: a"b becomes "a""b", so no character of the
// name can end the identifier early.
std::string quotedName(std::string_view name) {
  std::string q = "\"";
  for (char c : name) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + '"';
}

}  // namespace

// ---- SqlContext -------------------------------------------------------------------------------

Result<std::unique_ptr<SqlContext>> SqlContext::open(const std::filesystem::path& folder,
                                                     const SqlOptions& options) {
  // The error_code overload does not throw, so a missing path, an unreadable one and a plain file
  // all end in the same NotFound.
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec))
    return Status::NotFound(folder.string() + ": no such data folder");
  // From here an early return destroys ctx, and its destructor closes db_. That matters even when
  // the open fails, since SQLite usually hands back a handle then too.
  std::unique_ptr<SqlContext> ctx(new SqlContext());
  // Held by pointer so that its address stays fixed: the module registered below and every
  // statement keep that address.
  ctx->folder_ = std::make_unique<SqlFolder>();
  ctx->folder_->dir = folder;
  ctx->folder_->hideDeleted = options.hideDeleted;
  // One thread at a time uses a context, so SQLite's own lock, which it would take and release
  // for every value read, guards nothing.
  if (sqlite3_open_v2(":memory:", &ctx->db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK)
    return Status::IOError("cannot open an SQLite connection");
  // "DEFAULT" must name a column or fail, never turn into the text 'DEFAULT'.
  sqlite3_db_config(ctx->db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(ctx->db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  char* err = nullptr;
  if (sqlite3_exec(ctx->db_, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, &err) !=
      SQLITE_OK) {
    // The message is copied into the Status before sqlite3_free releases it.
    Status st =
        Status::IOError(std::string("cannot set case_sensitive_like: ") + (err ? err : "unknown"));
    sqlite3_free(err);
    return st;
  }
  DBF_RETURN_IF_ERROR(registerDbfModule(ctx->db_, ctx->folder_.get()));
  return ctx;
}

// The body runs before the members are destroyed, so folder_ still exists while SQLite closes.
// With a statement not yet finalized, sqlite3_close_v2 would put the close off until after folder_
// is gone, hence the rule that the context outlives its statements.
SqlContext::~SqlContext() {
  // Virtual tables go first: they point into folder_.
  if (db_) sqlite3_close_v2(db_);
}

// The exchange hands the lock status out once and clears it, so a later failure is not blamed on
// an old lock.
Status SqlContext::error(const std::string& reason, std::string_view sql) const {
  // A lock another user holds is not the statement's fault: said as the engine says it.
  if (!folder_->locked.ok()) return std::exchange(folder_->locked, Status::OK());
  return Status::InvalidArgument(reason + " in statement: " + std::string(sql));
}

// The folder's entry keeps ownership of the table; the caller gets a plain pointer that must not
// be deleted.
Result<Table*> SqlContext::table(std::string_view name) {
  SqlTable* t = folder_->find(std::string(name));
  if (!t)
    return Status::NotFound(std::string(name) + ": no such table in " + folder_->dir.string());
  DBF_RETURN_IF_ERROR(folder_->open(*t));
  return t->table.get();
}

// Compiles sql, while shown is the caller's own text for error messages. SQLite reports one
// missing table at a time, so each round creates that one and tries again: a first join of two
// tables takes three prepares, the third succeeding.
Result<sqlite3_stmt*> SqlContext::prepareRaw(const std::string& sql, const std::string& shown) {
  // Clears a lock left by earlier work, which error() would otherwise report as the cause of this
  // failure.
  folder_->locked = Status::OK();
  for (int attempt = 0;; ++attempt) {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc =
        sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), 0, &stmt, &tail);
    if (rc == SQLITE_OK) {
      // SQLite compiles only the first statement and points tail behind it. "SELECT 1; " leaves a
      // blank and passes; "SELECT 1; SELECT 2" leaves a second statement and is refused, as is a
      // comment after the semicolon.
      const std::string_view rest(tail ? tail : "");
      if (!std::all_of(rest.begin(), rest.end(), [](char c) {
            return c == ';' || std::isspace(static_cast<unsigned char>(c));
          })) {
        sqlite3_finalize(stmt);
        return error("more than one statement", shown);
      }
      // Empty text, or text holding only a comment, compiles with SQLITE_OK but yields no
      // statement.
      if (!stmt) return error("no statement", shown);
      return stmt;
    }
    // Copied because the next call on this connection may overwrite SQLite's message buffer.
    const std::string msg = sqlite3_errmsg(db_);
    // Attempts 0 to 63 may each create a table; attempt 64 reports the error, which ends the loop
    // even if SQLite keeps naming missing tables.
    if (msg.rfind(kNoSuchTable, 0) != 0 || attempt >= kMaxTableLoads) return error(msg, shown);
    const std::string name = msg.substr(kNoSuchTable.size());
    // A dot means the statement named a schema, as in main.x; a table created in temp would not
    // answer that name, so the error is passed on.
    if (name.find('.') != std::string::npos || !folder_->find(name)) return error(msg, shown);
    // First mention of a table of the folder (maybe added since the context opened).
    const std::string ddl = "CREATE VIRTUAL TABLE temp." + quotedName(name) + " USING dbf";
    char* err = nullptr;
    if (sqlite3_exec(db_, ddl.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      const std::string why = err ? err : sqlite3_errmsg(db_);
      sqlite3_free(err);
      return error(why, shown);
    }
  }
}

// The rewritten text is what gets compiled, while the statement keeps the original for sql() and
// its messages.
Result<std::unique_ptr<SqlStatement>> SqlContext::prepare(std::string_view sql) {
  auto stmt = prepareRaw(quoteKeywordColumns(sql), std::string(sql));
  if (!stmt.ok()) return stmt.status();
  return std::unique_ptr<SqlStatement>(
      new SqlStatement(this, folder_.get(), *stmt, std::string(sql)));
}

Result<std::unique_ptr<SqlStatement>> SqlContext::prepareLive(std::string_view sql) {
  const std::string text = prependColumn(quoteKeywordColumns(sql), "rowid");
  if (text.empty()) return error("a live result set needs a SELECT", sql);
  auto raw = prepareRaw(text, std::string(sql));
  if (!raw.ok()) {
    // Over several tables "rowid" names no single column.
    const std::string m = raw.status().message();
    if (m.find("ambiguous column name: rowid") != std::string::npos ||
        m.find("no such column: rowid") != std::string::npos)
      return error("a live result set reads one table", sql);
    return raw.status();
  }
  // Wrapped before the checks below, so each refusal finalizes the handle through the destructor.
  std::unique_ptr<SqlStatement> stmt(new SqlStatement(this, folder_.get(), *raw, std::string(sql)));
  // Column 0 is the added rowid, so its source table is the one that writes will go to.
  const char* owner = sqlite3_column_table_name(*raw, 0);
  SqlTable* t = owner ? folder_->find(owner) : nullptr;
  if (!t || !t->table) return error("a live result set reads one table of the folder", sql);
  auto live = std::unique_ptr<LiveTable>(new LiveTable());
  live->table_ = t;
  const int n = sqlite3_column_count(*raw);
  // Starts after the hidden rowid, so columnField_[0] belongs to the caller's first column. For
  // SELECT NAME, QTY * 2 it ends up holding NAME's field number and -1: an expression has neither
  // table nor origin name.
  for (int c = 1; c < n; ++c) {
    const char* tn = sqlite3_column_table_name(*raw, c);
    const char* origin = sqlite3_column_origin_name(*raw, c);
    if (tn && !equalsNoCase(tn, owner))
      return error("a live result set reads one table; column " +
                       std::string(sqlite3_column_name(*raw, c)) + " comes from " + tn,
                   sql);
    live->columnField_.push_back(origin ? t->table->schema().fieldIndex(origin) : -1);
  }
  // Set only now, since the loop above uses SQLite's own numbering; from here three SQLite columns
  // count as two.
  stmt->offset_ = 1;
  stmt->live_ = std::move(live);
  return stmt;
}

// ---- SqlStatement -----------------------------------------------------------------------------

SqlStatement::SqlStatement(SqlContext* ctx, SqlFolder* folder, sqlite3_stmt* stmt, std::string sql)
    : ctx_(ctx), folder_(folder), stmt_(stmt), sql_(std::move(sql)) {
  // SQLite numbers parameters from 1, so slot 0 stays unused: two parameters give three slots.
  bound_.assign(static_cast<size_t>(sqlite3_bind_parameter_count(stmt_)) + 1, false);
}

SqlStatement::~SqlStatement() {
  // Finalizing comes first because it ends a run that may still be reading through the folder.
  sqlite3_finalize(stmt_);
  folder_->releaseReads();
}

Status SqlStatement::error(const std::string& reason) const {
  if (!folder_->locked.ok()) return std::exchange(folder_->locked, Status::OK());
  return Status::InvalidArgument(reason + " in statement: " + sql_);
}

std::vector<std::string> SqlStatement::parameterNames() const {
  std::vector<std::string> out;
  for (size_t i = 1; i < bound_.size(); ++i) {
    const char* n = sqlite3_bind_parameter_name(stmt_, static_cast<int>(i));
    // SQLite has no name for a bare "?", so its index stands in, such as "?2".
    out.push_back(n ? std::string(n) : std::string("?").append(std::to_string(i)));
  }
  return out;
}

Status SqlStatement::bindWith(std::string_view name, const SqlValue& v) {
  // The caller's prefix is dropped here and the statement's own is skipped by n + 1, so "coy",
  // ":coy" and "@coy" all find :coy.
  if (!name.empty() && (name[0] == ':' || name[0] == '@' || name[0] == '$')) name.remove_prefix(1);
  bool any = false;
  // Goes on after a match: SQLite treats :coy and :Coy as two parameters, and both must receive
  // the value.
  for (size_t i = 1; i < bound_.size(); ++i) {
    const char* n = sqlite3_bind_parameter_name(stmt_, static_cast<int>(i));
    if (!n || !equalsNoCase(std::string_view(n + 1), name)) continue;
    const int ix = static_cast<int>(i);
    int rc = SQLITE_OK;
    // SQLITE_TRANSIENT makes SQLite copy the text, so v need not outlive the call. A value that is
    // neither integer, double nor string is bound as NULL.
    if (const auto* x = std::get_if<int64_t>(&v))
      rc = sqlite3_bind_int64(stmt_, ix, *x);
    else if (const auto* d = std::get_if<double>(&v))
      rc = sqlite3_bind_double(stmt_, ix, *d);
    else if (const auto* s = std::get_if<std::string>(&v))
      rc = sqlite3_bind_text64(stmt_, ix, s->data(), s->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    else
      rc = sqlite3_bind_null(stmt_, ix);
    // SQLite refuses to bind a statement that has been stepped and not reset, so call reset()
    // before binding new values.
    if (rc != SQLITE_OK)
      return error("cannot bind :" + std::string(name) + ": " + sqlite3_errstr(rc));
    bound_[i] = true;
    any = true;
  }
  if (!any)
    return Status::NotFound("no parameter :" + std::string(name) + " in statement: " + sql_);
  return Status::OK();
}

Status SqlStatement::bindNull(std::string_view name) { return bindWith(name, std::monostate{}); }
Status SqlStatement::bindInt(std::string_view name, int64_t v) { return bindWith(name, v); }
Status SqlStatement::bindDouble(std::string_view name, double v) { return bindWith(name, v); }
Status SqlStatement::bindText(std::string_view name, std::string_view v) {
  return bindWith(name, std::string(v));
}
Status SqlStatement::bindDate(std::string_view name, Date v) {
  return bindWith(name, dateText(v.jd));
}
Status SqlStatement::bind(std::string_view name, const SqlValue& v) { return bindWith(name, v); }

Result<bool> SqlStatement::step() {
  if (!started_) {
    // SQLite would read an unbound parameter as NULL, and a test such as X = :p would then quietly
    // match no row.
    for (size_t i = 1; i < bound_.size(); ++i) {
      if (bound_[i]) continue;
      const char* n = sqlite3_bind_parameter_name(stmt_, static_cast<int>(i));
      return error("parameter " +
                   (n ? std::string(n) : std::string("?").append(std::to_string(i))) +
                   " is not bound");
    }
    // Stays set when the rows run out; reset() clears it, so that the next run checks the bindings
    // and calls beginStatement() again.
    started_ = true;
    folder_->beginStatement();
  }
  const int rc = sqlite3_step(stmt_);
  // No tag walk keeps another process's writer waiting between two steps.
  folder_->releaseReads();
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The reason is copied before the reset, and clearing started_ makes the next step() begin a new
  // run.
  std::string why = sqlite3_errmsg(sqlite3_db_handle(stmt_));
  sqlite3_reset(stmt_);
  started_ = false;
  return error(why);
}

// The wrapper always asks for more, so stepWhile can end only at the last row or with an error,
// and its bool says nothing new.
Status SqlStatement::stepEach(const std::function<void()>& onRow) {
  auto ended = stepWhile([&] {
    onRow();
    return true;
  });
  return ended.status();
}

Result<bool> SqlStatement::stepWhile(const std::function<bool()>& onRow) {
  // The first row comes through step(), which checks the bindings and begins the statement.
  auto more = step();
  if (!more.ok()) return more.status();
  if (!*more) return false;
  // Lets the reads go on every way out, including an exception from onRow. step() has already
  // released them once; rows fetched in the loop below keep theirs until this guard ends.
  struct Release {
    SqlFolder* folder;
    ~Release() { folder->releaseReads(); }
  } release{folder_};
  // The statement stays on the row just shown: if onRow refuses row 2 of 5, the next call begins
  // with row 3.
  if (!onRow()) return true;
  for (;;) {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
      if (!onRow()) return true;
      continue;
    }
    if (rc == SQLITE_DONE) return false;
    std::string why = sqlite3_errmsg(sqlite3_db_handle(stmt_));
    sqlite3_reset(stmt_);
    started_ = false;
    return error(why);
  }
}

Status SqlStatement::reset() {
  // Neither bound_ nor SQLite's bindings are touched, so the statement can run again with the same
  // values.
  started_ = false;
  // An error of the last step was reported by step(); reset only rewinds.
  sqlite3_reset(stmt_);
  folder_->releaseReads();
  return Status::OK();
}

// Starts from the current position, so rows already stepped over are missing from the result; an
// error discards the rows collected so far.
Result<std::vector<std::vector<SqlValue>>> SqlStatement::fetchAll() {
  std::vector<std::vector<SqlValue>> rows;
  const int n = columnCount();
  for (;;) {
    auto more = step();
    if (!more.ok()) return more.status();
    if (!*more) break;
    std::vector<SqlValue> row;
    row.reserve(n);
    for (int c = 0; c < n; ++c) row.push_back(column(c));
    rows.push_back(std::move(row));
  }
  return rows;
}

// The caller's column 0 is SQLite's column 1 in a live statement, which is why the methods below
// add offset_.
int SqlStatement::columnCount() const { return sqlite3_column_count(stmt_) - offset_; }

std::string SqlStatement::columnName(int column) const {
  const char* n = sqlite3_column_name(stmt_, column + offset_);
  return n ? n : "";
}

SqlColumnKind SqlStatement::columnKind(int column) const {
  return columnKindOf(sqlite3_column_decltype(stmt_, column + offset_));
}

SqlValue SqlStatement::column(int column) const {
  const int c = column + offset_;
  switch (sqlite3_column_type(stmt_, c)) {
    case SQLITE_INTEGER:
      return static_cast<int64_t>(sqlite3_column_int64(stmt_, c));
    case SQLITE_FLOAT:
      return sqlite3_column_double(stmt_, c);
    case SQLITE_TEXT: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
      // The length is asked for after the pointer, as SQLite requires when fetching may convert
      // the value, and passing it keeps embedded zero bytes.
      return std::string(p ? p : "", sqlite3_column_bytes(stmt_, c));
    }
    case SQLITE_BLOB: {
      const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, c));
      // SQLite returns a null pointer for an empty blob, which becomes an empty string here,
      // distinct from NULL.
      return std::string(p ? p : "", sqlite3_column_bytes(stmt_, c));
    }
    default:
      return std::monostate{};
  }
}

// Reads SQLite's column 0 without offset_; in a statement that is not live, that would be an
// ordinary result column.
uint32_t SqlStatement::recno() const {
  return static_cast<uint32_t>(sqlite3_column_int64(stmt_, 0));
}

// ---- LiveTable --------------------------------------------------------------------------------

Status LiveTable::checkWritable() const {
  if (!table_->readOnlyReason.empty())
    return Status::NotSupported(table_->name + " cannot be changed: " + table_->readOnlyReason);
  return Status::OK();
}

// Does not test the column, unlike settableField: the -1 of a computed column would turn into a
// huge index.
const FieldDef& LiveTable::field(int column) const {
  return table_->table->schema().fields[static_cast<size_t>(columnField_[column])];
}

// The range is tested before columnField_ is indexed, so a bad column number from the caller
// becomes an error instead of a stray read.
Result<size_t> LiveTable::settableField(int column) const {
  if (column < 0 || column >= static_cast<int>(columnField_.size()))
    return Status::InvalidArgument(table_->name + ": no result column " + std::to_string(column));
  const int fi = columnField_[column];
  if (fi < 0)
    return Status::InvalidArgument(table_->name + ": result column " + std::to_string(column) +
                                   " is computed and cannot be set");
  return static_cast<size_t>(fi);
}

// Fills only the builder. The first refused value returns before the caller reaches the table, so
// a half-filled builder is never written.
Status LiveTable::build(const std::vector<std::pair<int, SqlValue>>& values, RecordBuilder* b) {
  const TableSchema& s = table_->table->schema();
  for (const auto& [column, value] : values) {
    auto fi = settableField(column);
    if (!fi.ok()) return fi.status();
    auto v = sqlToValue(s.fields[*fi], value);
    if (!v.ok()) return Status::InvalidArgument(table_->name + ": " + v.status().message());
    if (isNull(*v))
      DBF_RETURN_IF_ERROR(b->setNull(*fi));
    else
      DBF_RETURN_IF_ERROR(b->set(*fi, *v));
  }
  return Status::OK();
}

// Hands each value to the builder as it is, without sqlToValue and without a separate path for
// nulls.
Status LiveTable::build(const std::vector<std::pair<int, Value>>& values, RecordBuilder* b) {
  for (const auto& [column, value] : values) {
    auto fi = settableField(column);
    if (!fi.ok()) return fi.status();
    DBF_RETURN_IF_ERROR(b->set(*fi, value));
  }
  return Status::OK();
}

// Writability is checked first and the values are built next; only the last call changes the
// table.
Status LiveTable::update(uint32_t recno, const std::vector<std::pair<int, SqlValue>>& changes) {
  DBF_RETURN_IF_ERROR(checkWritable());
  RecordBuilder b(*table_->table);
  DBF_RETURN_IF_ERROR(build(changes, &b));
  return table_->table->update(recno, b);
}

Result<uint32_t> LiveTable::insert(const std::vector<std::pair<int, SqlValue>>& values) {
  DBF_RETURN_IF_ERROR(checkWritable());
  RecordBuilder b(*table_->table);
  DBF_RETURN_IF_ERROR(build(values, &b));
  return table_->table->append(b);
}

Status LiveTable::updateValues(uint32_t recno, const std::vector<std::pair<int, Value>>& changes) {
  DBF_RETURN_IF_ERROR(checkWritable());
  RecordBuilder b(*table_->table);
  DBF_RETURN_IF_ERROR(build(changes, &b));
  return table_->table->update(recno, b);
}

Result<uint32_t> LiveTable::insertValues(const std::vector<std::pair<int, Value>>& values) {
  DBF_RETURN_IF_ERROR(checkWritable());
  RecordBuilder b(*table_->table);
  DBF_RETURN_IF_ERROR(build(values, &b));
  return table_->table->append(b);
}

// Marks the record through setDeleted; whether statements then still show it depends on the
// folder's hideDeleted.
Status LiveTable::remove(uint32_t recno) {
  DBF_RETURN_IF_ERROR(checkWritable());
  return table_->table->setDeleted(recno, true);
}

Result<std::vector<SqlValue>> LiveTable::row(uint32_t recno) {
  Table& t = *table_->table;
  RecordView view;
  DBF_RETURN_IF_ERROR(t.read(recno, &view));
  // Copies the whole record, so decoding does not depend on the view's bytes staying unchanged
  // while fieldToSql uses the table.
  std::vector<uint8_t> rec(view.data(), view.data() + t.schema().recordLength);
  std::vector<SqlValue> out;
  out.reserve(columnField_.size());
  for (const int fi : columnField_) {
    SqlValue v;
    // A computed column keeps its default value but still takes its place, so out[i] matches
    // result column i.
    if (fi >= 0) DBF_RETURN_IF_ERROR(fieldToSql(t, static_cast<size_t>(fi), rec.data(), &v));
    out.push_back(std::move(v));
  }
  return out;
}

}  // namespace dbf
