#include "dbf/sql_vtab.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>

#include "dbf/cdx_cursor.h"
#include "dbf/cdx_file.h"
#include "dbf/cdx_index.h"
#include "dbf/cdx_key.h"
#include "dbf/cdx_tag.h"
#include "dbf/field_codec.h"
#include "dbf/file_map.h"
#include "dbf/find_file.h"
#include "dbf/sql_plan.h"
#include "dbf/sql_value.h"
#include "dbf/sql_vtab_detail.h"
#include "dbf/table.h"

namespace dbf {

namespace {

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string quoted(const std::string& name) {
  std::string q = "\"";
  for (char c : name) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + '"';
}

// Fields whose tag keys can be built from an SQL value (see boundKey).
bool seekableType(const FieldDef& f) {
  switch (f.type) {
    case 'C':
      return !f.binary();
    case 'N':
    case 'F':
    case 'B':
    case 'Y':
    case 'I':
    case 'D':
    case 'L':
      return true;
    default:
      return false;
  }
}

// A tag the module can walk for `f`: over that field alone, every record in it (no filter, not
// unique), keys of the length the field gives.
CdxTag* usableTag(CdxIndex& index, const FieldDef& f) {
  if (!seekableType(f)) return nullptr;
  for (CdxTag* tag : index.file().tags()) {
    const KeyField* k = index.tagField(*tag);
    if (!k || k->offset != f.offset || k->length != f.length || k->type != f.type) continue;
    if (tag->filtered() || tag->unique()) continue;
    if (tag->keyLength() != k->keyLength() || tag->nullable() != k->nullable()) continue;
    return tag;
  }
  return nullptr;
}

}  // namespace

Status SqlFolder::holdRead(CdxFile& f) {
  if (std::find(reading.begin(), reading.end(), &f) != reading.end()) return Status::OK();
  DBF_RETURN_IF_ERROR(f.beginRead());
  reading.push_back(&f);
  return Status::OK();
}

void SqlFolder::releaseReads() {
  // An unlock failure leaves nothing to repair: the next bracket takes the lock afresh.
  for (CdxFile* f : reading) (void)f->endRead();
  reading.clear();
  ++readEpoch;
}

void SqlFolder::releaseMaps() {
  for (auto& [name, t] : tables) {
    if (t->mapTouched) t->map->release();
    t->mapTouched = false;
    t->walks = 0;
  }
}

SqlTable* SqlFolder::find(const std::string& name) {
  const std::string key = upper(name);
  if (auto it = tables.find(key); it != tables.end()) return it->second.get();
  if (name.empty() || name.find_first_of("/\\:") != std::string::npos) return nullptr;
  auto path = findFileCaseBlind(dir, name + ".dbf");
  if (!path.ok()) return nullptr;
  auto t = std::make_unique<SqlTable>();
  t->name = name;
  t->path = *path;
  SqlTable* raw = t.get();
  tables.emplace(key, std::move(t));
  return raw;
}

Status SqlFolder::open(SqlTable& t) {
  if (t.table) return Status::OK();
  // Files the user may only read open read-only, saying why (readOnlyReason below).
  auto opened = Table::open(t.path);
  std::string reason;
  if (!opened.ok()) return opened.status();
  std::unique_ptr<Table> table = std::move(*opened);
  CdxIndex* index = nullptr;
  auto attached = attachCdx(*table);
  if (attached.ok()) {
    index = *attached;
  } else if (attached.status().isLocked()) {
    // Another save is writing the index: a wait that ran out, not a reason to read only for ever.
    return attached.status();
  } else {
    // Writing without keeping the index would leave it wrong for every other program: read only.
    reason = attached.status().toString();
    auto again = Table::open(t.path, {.readOnly = true});
    if (!again.ok()) return again.status();
    table = std::move(*again);
  }
  if (reason.empty() && index && !index->maintainable()) reason = index->unmaintainableReason();
  if (reason.empty() && table->readOnly()) reason = table->readOnlyReason();

  t.columnField.clear();
  t.columnTag.clear();
  t.columnEqShare.clear();
  const TableSchema& s = table->schema();
  bool recnoField = false;
  for (size_t i = 0; i < s.fields.size(); ++i) {
    const FieldDef& f = s.fields[i];
    if (f.system()) continue;
    if (upper(f.name) == "RECNO") recnoField = true;
    t.columnField.push_back(static_cast<int>(i));
    CdxTag* tag = index ? usableTag(*index, f) : nullptr;
    t.columnTag.push_back(tag);
    t.columnEqShare.push_back(tag ? -1 : 0);
  }
  if (!recnoField) {
    t.columnField.push_back(-1);
    t.columnTag.push_back(nullptr);
    t.columnEqShare.push_back(0);
  }
  t.readOnlyReason = reason;
  t.index = index;
  t.table = std::move(table);
  t.refreshedAt = generation;
  return Status::OK();
}

namespace vtab {

int fail(sqlite3_vtab* vt, const std::string& msg) {
  sqlite3_free(vt->zErrMsg);
  vt->zErrMsg = sqlite3_mprintf("%s", msg.c_str());
  return SQLITE_ERROR;
}

int failStatus(sqlite3_vtab* vt, const Status& st) {
  SqlFolder& folder = *static_cast<DbfVtab*>(vt)->folder;
  if (st.isLocked() && folder.locked.ok()) folder.locked = st;
  return fail(vt, st.toString());
}

namespace {

// ---- module callbacks -----------------------------------------------------------------------

int xConnect(sqlite3* db, void* aux, int argc, const char* const* argv, sqlite3_vtab** out,
             char** err) {
  try {
    auto* folder = static_cast<SqlFolder*>(aux);
    const std::string name = argc > 2 ? argv[2] : "";
    SqlTable* t = folder->find(name);
    if (!t) {
      *err = sqlite3_mprintf("no table %s in the data folder", name.c_str());
      return SQLITE_ERROR;
    }
    Status st = folder->open(*t);
    if (!st.ok()) {
      if (st.isLocked() && folder->locked.ok()) folder->locked = st;
      *err = sqlite3_mprintf("%s", st.toString().c_str());
      return SQLITE_ERROR;
    }
    const TableSchema& s = t->table->schema();
    std::string ddl = "CREATE TABLE x(";
    for (size_t c = 0; c < t->columnField.size(); ++c) {
      if (c) ddl += ", ";
      const int fi = t->columnField[c];
      if (fi < 0)
        ddl += "\"RECNO\" INTEGER HIDDEN";
      else
        ddl += quoted(s.fields[fi].name) + " " + sqlDeclaredType(s.fields[fi]);
    }
    ddl += ")";
    const int rc = sqlite3_declare_vtab(db, ddl.c_str());
    if (rc != SQLITE_OK) {
      *err = sqlite3_mprintf("%s: %s", t->name.c_str(), sqlite3_errmsg(db));
      return rc;
    }
    auto vt = std::make_unique<DbfVtab>();
    vt->folder = folder;
    vt->t = t;
    *out = vt.release();
    return SQLITE_OK;
  } catch (const std::exception& e) {
    *err = sqlite3_mprintf("%s", e.what());
  } catch (...) {
    *err = sqlite3_mprintf("unexpected failure opening a table");
  }
  return SQLITE_ERROR;
}

int xDisconnect(sqlite3_vtab* p) {
  delete static_cast<DbfVtab*>(p);
  return SQLITE_OK;
}

int xOpen(sqlite3_vtab* p, sqlite3_vtab_cursor** out) {
  try {
    auto c = std::make_unique<DbfCursor>();
    c->vt = static_cast<DbfVtab*>(p);
    ++c->vt->folder->openCursors;
    *out = c.release();
    return SQLITE_OK;
  } catch (...) {
    return SQLITE_NOMEM;
  }
}

int xClose(sqlite3_vtab_cursor* cur) {
  auto* c = static_cast<DbfCursor*>(cur);
  SqlFolder& folder = *c->vt->folder;
  // The cursor's tag walk must not outlive the hold on its file.
  c->cdx.reset();
  delete c;
  // Statements stepped without SqlStatement end their reads here, when SQLite closes cursors.
  if (--folder.openCursors == 0) {
    folder.releaseReads();
    folder.releaseMaps();
  }
  return SQLITE_OK;
}

constexpr sqlite3_module kModule = {
    .iVersion = 1,
    .xCreate = xConnect,
    .xConnect = xConnect,
    .xBestIndex = xBestIndex,
    .xDisconnect = xDisconnect,
    .xDestroy = xDisconnect,
    .xOpen = xOpen,
    .xClose = xClose,
    .xFilter = xFilter,
    .xNext = xNext,
    .xEof = xEof,
    .xColumn = xColumn,
    .xRowid = xRowid,
    // Read-only: live result sets write through the table layer (sql_context.h).
    .xUpdate = nullptr,
    .xBegin = nullptr,
    .xSync = nullptr,
    .xCommit = nullptr,
    .xRollback = nullptr,
    .xFindFunction = nullptr,
    .xRename = nullptr,
    .xSavepoint = nullptr,
    .xRelease = nullptr,
    .xRollbackTo = nullptr,
    .xShadowName = nullptr,
};

}  // namespace

}  // namespace vtab

Status registerDbfModule(sqlite3* db, SqlFolder* folder) {
  const int rc = sqlite3_create_module_v2(db, "dbf", &vtab::kModule, folder, nullptr);
  if (rc != SQLITE_OK)
    return Status::IOError(std::string("cannot register the dbf module: ") + sqlite3_errmsg(db));
  return Status::OK();
}

}  // namespace dbf
