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

namespace vtab {

namespace {

// The share of the rows one key of `tag` holds: one over its distinct keys (cdx_tag.h). 0 when the
// tree cannot be read; the plan then takes its default.
double keyShare(CdxTag& tag) {
  CdxFile& f = tag.file();
  if (!f.beginRead().ok()) return 0;
  auto distinct = tag.distinctKeys();
  (void)f.endRead();
  return distinct.ok() && *distinct >= 1 ? 1.0 / *distinct : 0;
}

PlanOp planOp(unsigned char op) {
  switch (op) {
    case SQLITE_INDEX_CONSTRAINT_EQ:
      return PlanOp::kEq;
    case SQLITE_INDEX_CONSTRAINT_LT:
      return PlanOp::kLt;
    case SQLITE_INDEX_CONSTRAINT_LE:
      return PlanOp::kLe;
    case SQLITE_INDEX_CONSTRAINT_GT:
      return PlanOp::kGt;
    case SQLITE_INDEX_CONSTRAINT_GE:
      return PlanOp::kGe;
    case SQLITE_INDEX_CONSTRAINT_LIKE:
      return PlanOp::kLike;
    default:
      return PlanOp::kOther;
  }
}

// False when constraint `i` compares a text column under a collation other than BINARY.
bool binaryText(const SqlTable& t, sqlite3_index_info* info, int i) {
  const int col = info->aConstraint[i].iColumn;
  if (col < 0 || col >= static_cast<int>(t.columnField.size()) || t.columnField[col] < 0)
    return true;
  const FieldDef& f = t.table->schema().fields[t.columnField[col]];
  if (sqlTypeOf(f) == SqlType::kInteger || sqlTypeOf(f) == SqlType::kReal) return true;
  const char* coll = sqlite3_vtab_collation(info, i);
  return !coll || sqlite3_stricmp(coll, "BINARY") == 0;
}

// The column whose tag walks the rows in the statement's ORDER BY, -1 when none does. The order
// is one ascending column (then, if named, the record number), whose tag holds every record in
// stored key order. Keys order as SQL orders the values: dates and integers always; numbers of
// up to 15 digits (a double holds them exactly); text (BINARY, as the column is declared) when
// its bytes are printable, which the walk checks row by row (see orderRest).
int orderColumn(const SqlTable& t, const sqlite3_index_info* info) {
  if (info->nOrderBy < 1 || info->nOrderBy > 2) return -1;
  const auto& first = info->aOrderBy[0];
  if (first.desc || first.iColumn < 0 || first.iColumn >= static_cast<int>(t.columnField.size()))
    return -1;
  if (info->nOrderBy == 2) {
    const auto& second = info->aOrderBy[1];
    const bool recno =
        second.iColumn < 0 || (second.iColumn < static_cast<int>(t.columnField.size()) &&
                               t.columnField[second.iColumn] < 0);
    if (second.desc || !recno) return -1;
  }
  const int fi = t.columnField[first.iColumn];
  const CdxTag* tag = t.columnTag[first.iColumn];
  if (fi < 0 || !tag || tag->descending()) return -1;
  const FieldDef& f = t.table->schema().fields[fi];
  switch (f.type) {
    case 'D':
    case 'I':
    case 'Y':
      return first.iColumn;
    case 'N':
    case 'F':
      return f.length <= 15 ? first.iColumn : -1;
    case 'C':
      return f.binary() ? -1 : first.iColumn;
    default:
      return -1;
  }
}

}  // namespace

int xBestIndex(sqlite3_vtab* p, sqlite3_index_info* info) {
  auto* vt = static_cast<DbfVtab*>(p);
  try {
    SqlTable& t = *vt->t;
    std::vector<PlanConstraint> cons(info->nConstraint);
    for (int i = 0; i < info->nConstraint; ++i) {
      const auto& c = info->aConstraint[i];
      cons[i] = {c.iColumn, planOp(c.op), c.usable != 0};
      // A tag's keys are in byte order: text compared under another collation cannot be sought.
      if (cons[i].usable && cons[i].op != PlanOp::kLike && !binaryText(t, info, i))
        cons[i].usable = false;
      // A tag's keys are counted the first time an equality on it is planned.
      const int col = c.iColumn;
      if (c.usable && cons[i].op == PlanOp::kEq && col >= 0 &&
          col < static_cast<int>(t.columnEqShare.size()) && t.columnEqShare[col] < 0)
        t.columnEqShare[col] = keyShare(*t.columnTag[col]);
    }
    std::vector<PlanColumn> cols(t.columnField.size());
    const TableSchema& s = t.table->schema();
    for (size_t c = 0; c < cols.size(); ++c) {
      const int fi = t.columnField[c];
      cols[c].isRecno = fi < 0;
      cols[c].tagged = t.columnTag[c] != nullptr;
      cols[c].eqShare = std::max(0.0, t.columnEqShare[c]);
      cols[c].likeable = fi >= 0 && s.fields[fi].type == 'C';
    }
    const Plan plan = choosePlan(cons, cols, t.table->recordCount(), orderColumn(t, info));
    info->orderByConsumed = plan.ordered ? 1 : 0;
    for (size_t a = 0; a < plan.args.size(); ++a) {
      info->aConstraintUsage[plan.args[a]].argvIndex = static_cast<int>(a) + 1;
      info->aConstraintUsage[plan.args[a]].omit = 0;  // see sql_plan.h
    }
    info->idxNum = plan.idxNum;
    // The other comparisons on plain columns become row filters, passed after the plan's own
    // arguments (parseFilters); SQLite still checks them.
    std::string filters;
    // Appended piece by piece: GCC 12 warns falsely on a chain of temporary strings here.
    const auto addFilter = [&filters](int column, int op, int arg) {
      filters += ',';
      filters += std::to_string(column);
      filters += ':';
      filters += std::to_string(op);
      filters += ':';
      filters += std::to_string(arg);
    };
    int argv = static_cast<int>(plan.args.size());
    if (!(plan.idxNum & kPlanRowid)) {
      for (int i = 0; i < info->nConstraint && argv < 16; ++i) {
        const auto& c = info->aConstraint[i];
        const PlanOp op = planOp(c.op);
        if (!c.usable || c.iColumn < 0 || op == PlanOp::kLike || op == PlanOp::kOther ||
            info->aConstraintUsage[i].argvIndex > 0 || t.columnField[c.iColumn] < 0)
          continue;
        if (!binaryText(t, info, i)) continue;
        info->aConstraintUsage[i].argvIndex = ++argv;
        info->aConstraintUsage[i].omit = 0;
        addFilter(c.iColumn, static_cast<int>(op), argv - 1);
      }
    }
    // The walk of the ordered tag checks the other tag's equality row by row, and the key's rows
    // the ordered column's bounds.
    if (plan.idxNum & kPlanOtherEq)
      for (size_t a = 0; a < plan.args.size(); ++a) {
        const auto& c = info->aConstraint[plan.args[a]];
        addFilter(c.iColumn, static_cast<int>(planOp(c.op)), static_cast<int>(a));
      }
    info->idxStr =
        sqlite3_mprintf("%llx%s", static_cast<unsigned long long>(info->colUsed), filters.c_str());
    info->needToFreeIdxStr = 1;
    info->estimatedCost = plan.cost;
    info->estimatedRows = plan.rows;
    if (plan.idxNum & kPlanRowid) info->idxFlags |= SQLITE_INDEX_SCAN_UNIQUE;
    return SQLITE_OK;
  } catch (const std::exception& e) {
    return fail(p, vt->t->name + ": " + e.what());
  } catch (...) {
    return fail(p, vt->t->name + ": unexpected failure while planning");
  }
}

// The filters xBestIndex passed after the plan's own arguments: idxStr holds, after the column
// mask, ",column:op:argument" for each. Values SQLite's check would compare otherwise than a
// filter does are dropped (RowFilter).
std::vector<RowFilter> parseFilters(const SqlTable& t, uint64_t colUsed, const char* idxStr,
                                    int argc, sqlite3_value** argv) {
  std::vector<RowFilter> out;
  const char* p = idxStr ? std::strchr(idxStr, ',') : nullptr;
  const TableSchema& s = t.table->schema();
  while (p) {
    int col = 0, op = 0, arg = 0;
    if (std::sscanf(p, ",%d:%d:%d", &col, &op, &arg) != 3) break;
    p = std::strchr(p + 1, ',');
    if (col < 0 || col >= static_cast<int>(t.columnField.size()) || arg < 0 || arg >= argc ||
        t.columnField[col] < 0 || !columnUsed(colUsed, col))
      continue;
    RowFilter f;
    f.field = t.columnField[col];
    f.op = static_cast<PlanOp>(op);
    const FieldDef& fd = s.fields[f.field];
    sqlite3_value* v = argv[arg];
    const int vt = sqlite3_value_type(v);
    if (fd.type == 'C' || fd.type == 'D') {
      if (vt != SQLITE_TEXT) continue;
      const unsigned char* text = sqlite3_value_text(v);
      f.text = true;
      f.bytes.assign(text ? reinterpret_cast<const char*>(text) : "",
                     static_cast<size_t>(std::max(0, sqlite3_value_bytes(v))));
      const std::string& b = f.bytes;
      if (fd.type == 'D' && !fd.nullable() && b.size() == 10 && b[4] == '-' && b[7] == '-') {
        uint8_t digits[8];
        std::memcpy(digits, b.data(), 4);
        std::memcpy(digits + 4, b.data() + 5, 2);
        std::memcpy(digits + 6, b.data() + 8, 2);
        f.dateDigits = bigEndian8(digits);
        f.rawDate = eightDigits(f.dateDigits);
      }
    } else if (fd.type == 'N' || fd.type == 'I') {
      if (vt == SQLITE_INTEGER) {
        f.integer = true;
        f.i = sqlite3_value_int64(v);
        if (f.i > (int64_t{1} << 53) || f.i < -(int64_t{1} << 53)) continue;
      } else if (vt == SQLITE_FLOAT) {
        f.r = sqlite3_value_double(v);
        if (std::isnan(f.r)) continue;
      } else {
        continue;
      }
    } else {
      continue;
    }
    out.push_back(std::move(f));
  }
  return out;
}

}  // namespace vtab

}  // namespace dbf
