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

// ---- seek keys ------------------------------------------------------------------------------
//
// SQLite hands xFilter the raw right-hand operand; the key is built after the column's own
// affinity is applied to it, as SQLite's re-check will (STORAGE-NOTES 4). A bound that the tag's
// byte order cannot express exactly is dropped (the walk gets wider, never narrower).

// Text of a value as TEXT affinity makes it.
std::optional<std::string> asText(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
    case SQLITE_BLOB:
      return std::nullopt;
    default: {
      sqlite3_value* d = sqlite3_value_dup(v);
      if (!d) return std::nullopt;
      const unsigned char* p = sqlite3_value_text(d);
      std::string s(p ? reinterpret_cast<const char*>(p) : "", sqlite3_value_bytes(d));
      sqlite3_value_free(d);
      return s;
    }
  }
}

}  // namespace

// A number as numeric affinity makes it; nullopt when it stays text or blob.
std::optional<double> asNumber(sqlite3_value* v) {
  sqlite3_value* d = sqlite3_value_dup(v);
  if (!d) return std::nullopt;
  std::optional<double> out;
  switch (sqlite3_value_numeric_type(d)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      out = sqlite3_value_double(d);
      break;
    default:
      break;
  }
  sqlite3_value_free(d);
  return out;
}

namespace {

bool printableAscii(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

std::string withNullPrefix(const KeyField& k, std::string key) {
  return k.nullable() ? cdxkey::present(key) : key;
}

KeyOutcome textKey(const Table& table, const FieldDef& f, const KeyField& k, sqlite3_value* v,
                   Bound b, std::string* key) {
  const std::optional<std::string> text = asText(v);
  if (!text) return b == Bound::kEq ? KeyOutcome::kNothing : KeyOutcome::kOpen;
  if (b == Bound::kEq) {
    std::string bytes;
    // A value the code page cannot hold, or longer than the field, equals no stored value.
    if (!table.codepage().fromUtf8(*text, &bytes).ok() || bytes.size() > f.length)
      return KeyOutcome::kNothing;
    *key = withNullPrefix(k, cdxkey::character(bytes, f.length));
    return KeyOutcome::kKey;
  }
  // Stored keys are blank padded code-page bytes, SQL compares trimmed UTF-8; the two orders
  // agree against a bound of printable ASCII compared as a prefix (blank <= any printable).
  if (!printableAscii(*text)) return KeyOutcome::kOpen;
  *key = withNullPrefix(k, text->substr(0, f.length));
  return KeyOutcome::kKey;
}

KeyOutcome numberKey(const FieldDef& f, const KeyField& k, sqlite3_value* v, Bound b, Keys* keys) {
  const std::optional<double> n = asNumber(v);
  if (!n) {
    // Text or blob sorts after every number: col = 'x' and col > 'x' hold for no row.
    return b == Bound::kHigh ? KeyOutcome::kOpen : KeyOutcome::kNothing;
  }
  const double d = *n;
  if (f.type == 'L') {
    if (b != Bound::kEq) return KeyOutcome::kOpen;
    if (d != 0 && d != 1) return KeyOutcome::kNothing;
    keys->low = keys->high = withNullPrefix(k, cdxkey::logical(d == 1));
    return KeyOutcome::kKey;
  }
  if (f.type == 'I') {
    constexpr double kMin = -2147483648.0, kMax = 2147483647.0;
    if (b == Bound::kEq && (d != std::floor(d) || d < kMin || d > kMax))
      return KeyOutcome::kNothing;
    const auto clamp = [&](double x) { return static_cast<int32_t>(std::clamp(x, kMin, kMax)); };
    if (b != Bound::kHigh) keys->low = withNullPrefix(k, cdxkey::integer(clamp(std::floor(d))));
    if (b != Bound::kLow) keys->high = withNullPrefix(k, cdxkey::integer(clamp(std::ceil(d))));
    return KeyOutcome::kKey;
  }
  // N F B Y: stored keys are doubles parsed from the field; widen by a hair so a last-bit
  // difference between two parses cannot drop a row.
  const double eps = std::fabs(d) * 1e-12 + 1e-12;
  if (b != Bound::kHigh) keys->low = withNullPrefix(k, cdxkey::number(d - eps));
  if (b != Bound::kLow) keys->high = withNullPrefix(k, cdxkey::number(d + eps));
  return KeyOutcome::kKey;
}

KeyOutcome dateKey(const KeyField& k, sqlite3_value* v, Bound b, Keys* keys) {
  const std::optional<std::string> text = asText(v);
  int32_t jd = 0;
  // Stored dates read as '' or 'YYYY-MM-DD'; anything else equals none of them, and as a bound
  // is left to SQLite.
  if (!text || !parseDateText(*text, &jd))
    return b == Bound::kEq ? KeyOutcome::kNothing : KeyOutcome::kOpen;
  const std::string key = withNullPrefix(k, cdxkey::number(jd));
  if (b != Bound::kHigh) keys->low = key;
  if (b != Bound::kLow) keys->high = key;
  return KeyOutcome::kKey;
}

}  // namespace

// Adds the bound `v` to `keys`. Returns false when no row can satisfy it.
bool addBound(const SqlTable& t, const FieldDef& f, const KeyField& k, sqlite3_value* v, Bound b,
              Keys* keys) {
  if (sqlite3_value_type(v) == SQLITE_NULL) return false;  // nothing compares true with NULL
  KeyOutcome out;
  if (f.type == 'C') {
    std::string key;
    out = textKey(*t.table, f, k, v, b, &key);
    if (out == KeyOutcome::kKey) {
      if (b != Bound::kHigh) keys->low = key;
      if (b != Bound::kLow) keys->high = key;
    }
  } else if (f.type == 'D') {
    out = dateKey(k, v, b, keys);
  } else {
    out = numberKey(f, k, v, b, keys);
  }
  return out != KeyOutcome::kNothing;
}

// A LIKE pattern that is a literal prefix and one final '%' narrows the walk to that prefix
// (LIKE is case-sensitive on these connections). Returns false when no row can match.
bool addLike(const SqlTable& t, const FieldDef& f, const KeyField& k, sqlite3_value* v,
             bool caseSensitive, Keys* keys) {
  if (sqlite3_value_type(v) == SQLITE_NULL) return false;
  const std::optional<std::string> pat = asText(v);
  if (!caseSensitive || !pat || pat->size() < 2 || pat->back() != '%') return true;
  const std::string prefix = pat->substr(0, pat->size() - 1);
  if (prefix.find_first_of("%_") != std::string::npos) return true;
  std::string bytes;
  if (!t.table->codepage().fromUtf8(prefix, &bytes).ok()) return false;
  if (bytes.size() > f.length) return false;
  keys->low = keys->high = withNullPrefix(k, bytes);
  return true;
}

}  // namespace vtab

}  // namespace dbf
