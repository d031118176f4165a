#include "dbf/field_codec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

#include "dbf/date.h"

namespace dbf {
namespace {

int32_t getI32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return static_cast<int32_t>(v);
}
void putI32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }

std::string kindName(const Value& v) {
  static const char* kNames[] = {"empty",    "null", "logical",  "integer", "double",
                                 "currency", "date", "datetime", "text"};
  return kNames[v.index()];
}

Status mismatch(const FieldDef& f, const Value& v) {
  return Status::InvalidArgument("a " + kindName(v) + " value cannot go in a field of type " +
                                 std::string(1, f.type));
}

// Parses N/F text: optional blanks, sign, digits, point, digits, blanks. *blank when all blanks.
Status parseNumeric(const char* p, size_t n, const FieldDef& f, Value* out) {
  size_t b = 0, e = n;
  while (b < e && (p[b] == ' ' || p[b] == '\0')) ++b;
  while (e > b && (p[e - 1] == ' ' || p[e - 1] == '\0')) --e;
  if (b == e) {
    *out = Empty{};
    return Status::OK();
  }
  const char* s = p + b;
  const size_t len = e - b;
  bool hasPoint = false;
  int digits = 0;
  for (size_t i = 0; i < len; ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' && !hasPoint) {
      hasPoint = true;
    } else if ((c == '-' || c == '+') && i == 0) {
    } else {
      return Status::Corruption("numeric text '" + std::string(s, len) + "' is not a number");
    }
  }
  if (digits == 0)
    return Status::Corruption("numeric text '" + std::string(s, len) + "' has no digits");
  if (f.decimals == 0 && !hasPoint && digits <= 18) {
    int64_t v = 0;
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    for (; i < len; ++i) v = v * 10 + (s[i] - '0');
    *out = s[0] == '-' ? -v : v;
    return Status::OK();
  }
  double d = 0;
  const char* start = s[0] == '+' ? s + 1 : s;
  auto r = std::from_chars(start, s + len, d);
  if (r.ec != std::errc() || r.ptr != s + len)
    return Status::Corruption("numeric text '" + std::string(s, len) + "' is not a number");
  *out = d;
  return Status::OK();
}

// Right-justifies `text` in the field, or refuses when it is wider.
Status putNumericText(const FieldDef& f, const std::string& text, const std::string& shown,
                      uint8_t* dst) {
  if (text.size() > f.length)
    return Status::InvalidArgument(shown + " does not fit " + std::string(1, f.type) + "(" +
                                   std::to_string(f.length) + "," + std::to_string(f.decimals) +
                                   ")");
  std::memset(dst, ' ', f.length - text.size());
  std::memcpy(dst + f.length - text.size(), text.data(), text.size());
  return Status::OK();
}

Status encodeNumeric(const FieldDef& f, const Value& v, uint8_t* dst) {
  if (const auto* i = std::get_if<int64_t>(&v)) {
    std::string text = std::to_string(*i);
    if (f.decimals > 0) {
      text.push_back('.');
      text.append(f.decimals, '0');
    }
    return putNumericText(f, text, std::to_string(*i), dst);
  }
  double d;
  if (const auto* x = std::get_if<double>(&v)) {
    d = *x;
  } else if (const auto* c = std::get_if<Currency>(&v)) {
    d = static_cast<double>(c->scaled) / 10000.0;
  } else {
    return Status::InvalidArgument("numeric field needs a number");
  }
  auto shown = [d] {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", d);
    return std::string(buf);
  };
  if (!std::isfinite(d)) return Status::InvalidArgument(shown() + " is not a number");
  // More decimals than the field keeps would be cut; binary noise (0.1 + 0.2) is not.
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,
                                      1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                                      1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20};
  const double scaled = d * kPow10[std::min<uint32_t>(f.decimals, 20)];
  const double tolerance = 1e-6 + std::fabs(scaled) * 1e-14;
  if (std::fabs(scaled - std::nearbyint(scaled)) > tolerance)
    return Status::InvalidArgument(shown() + " has more than " + std::to_string(f.decimals) +
                                   " decimals");
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed,
                         static_cast<int>(f.decimals));
  if (r.ec != std::errc())  // far wider than any field
    return putNumericText(f, std::string(f.length + 1, '9'), shown(), dst);
  std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string_view::npos)
    text.remove_prefix(1);  // -0.00 is 0.00
  if (text.size() > f.length) return putNumericText(f, std::string(text), shown(), dst);
  std::memset(dst, ' ', f.length - text.size());
  std::memcpy(dst + f.length - text.size(), text.data(), text.size());
  return Status::OK();
}

Status encodeText(const TableSchema& s, const FieldDef& f, const std::string& utf8,
                  const Codepage& cp, uint8_t* dst, uint8_t* record) {
  // Plain ASCII, as nearly every stored text is, goes in as it stands: no converted copy.
  std::string converted;
  std::string_view bytes = utf8;
  if (!f.isBinaryData() && !cp.keepsAsIs(utf8)) {
    DBF_RETURN_IF_ERROR(cp.fromUtf8(utf8, &converted));
    bytes = converted;
  }
  const bool varying = f.type == 'V' || f.type == 'Q';
  // Only padding goes.
  if (!varying)
    while (bytes.size() > f.length && bytes.back() == ' ') bytes.remove_suffix(1);
  if (bytes.size() > f.length)
    return Status::InvalidArgument("text of " + std::to_string(bytes.size()) +
                                   " bytes does not fit width " + std::to_string(f.length));
  std::memcpy(dst, bytes.data(), bytes.size());
  const uint8_t pad = f.type == 'Q' ? 0 : ' ';
  std::memset(dst + bytes.size(), pad, f.length - bytes.size());
  if (varying) {
    const bool shorter = bytes.size() < f.length;
    if (shorter) dst[f.length - 1] = static_cast<uint8_t>(bytes.size());
    setNullBit(s, f.varBit, record, shorter);
  }
  return Status::OK();
}

}  // namespace

std::string describeValue(const Value& v) {
  struct Visitor {
    std::string operator()(Empty) const { return "(empty)"; }
    std::string operator()(Null) const { return "NULL"; }
    std::string operator()(bool b) const { return b ? ".T." : ".F."; }
    std::string operator()(int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.15g", d);
      return buf;
    }
    std::string operator()(Currency c) const {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(c.scaled) / 10000.0);
      return buf;
    }
    std::string operator()(Date d) const {
      if (d.jd == 0) return "(empty date)";
      Ymd y = ymdFromJulian(d.jd);
      char buf[40];
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y.year, y.month, y.day);
      return buf;
    }
    std::string operator()(DateTime t) const {
      Ymd y = ymdFromJulian(t.jd);
      char buf[64];
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y.year, y.month, y.day,
                    t.ms / 3600000, t.ms / 60000 % 60, t.ms / 1000 % 60);
      return buf;
    }
    std::string operator()(const std::string& s) const { return "'" + s + "'"; }
  };
  return std::visit(Visitor{}, v);
}

bool fieldIsNull(const TableSchema& s, const FieldDef& f, const uint8_t* record) {
  if (f.nullBit < 0 || s.nullFlagsField < 0) return false;
  const uint8_t* flags = record + s.fields[s.nullFlagsField].offset;
  return flags[f.nullBit / 8] & (1u << (f.nullBit % 8));
}

void setNullBit(const TableSchema& s, int bit, uint8_t* record, bool on) {
  if (bit < 0 || s.nullFlagsField < 0) return;
  uint8_t* flags = record + s.fields[s.nullFlagsField].offset;
  if (on)
    flags[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
  else
    flags[bit / 8] &= static_cast<uint8_t>(~(1u << (bit % 8)));
}

Status decodeField(const TableSchema& s, const FieldDef& f, const uint8_t* record,
                   const Codepage& cp, Value* out) {
  if (fieldIsNull(s, f, record)) {
    *out = Null{};
    return Status::OK();
  }
  const uint8_t* p = record + f.offset;
  switch (f.type) {
    case 'C': {
      size_t n = f.length;
      while (n > 0 && p[n - 1] == ' ') --n;
      std::string text;
      if (f.isBinaryData()) {
        text.assign(reinterpret_cast<const char*>(p), n);
      } else {
        DBF_RETURN_IF_ERROR(
            cp.toUtf8(std::string_view(reinterpret_cast<const char*>(p), n), &text));
      }
      *out = std::move(text);
      return Status::OK();
    }
    case 'V':
    case 'Q': {
      size_t n = f.length;
      if (f.varBit >= 0 && s.nullFlagsField >= 0 &&
          (record[s.fields[s.nullFlagsField].offset + f.varBit / 8] & (1u << (f.varBit % 8)))) {
        n = p[f.length - 1];
        if (n >= f.length)
          return Status::Corruption("varying length " + std::to_string(n) + " exceeds the width " +
                                    std::to_string(f.length));
      }
      std::string text;
      if (f.isBinaryData()) {
        text.assign(reinterpret_cast<const char*>(p), n);
      } else {
        DBF_RETURN_IF_ERROR(
            cp.toUtf8(std::string_view(reinterpret_cast<const char*>(p), n), &text));
      }
      *out = std::move(text);
      return Status::OK();
    }
    case 'N':
    case 'F':
      return parseNumeric(reinterpret_cast<const char*>(p), f.length, f, out);
    case 'I':
      *out = int64_t{getI32(p)};
      return Status::OK();
    case 'B': {
      double d;
      std::memcpy(&d, p, 8);
      *out = d;
      return Status::OK();
    }
    case 'Y': {
      int64_t v;
      std::memcpy(&v, p, 8);
      *out = Currency{v};
      return Status::OK();
    }
    case 'D': {
      bool blank = true;
      for (int i = 0; i < 8; ++i) blank = blank && (p[i] == ' ' || p[i] == '0' || p[i] == 0);
      if (blank) {
        *out = Empty{};
        return Status::OK();
      }
      int v[8];
      for (int i = 0; i < 8; ++i) {
        if (p[i] < '0' || p[i] > '9')
          return Status::Corruption("date text '" +
                                    std::string(reinterpret_cast<const char*>(p), 8) +
                                    "' is not YYYYMMDD");
        v[i] = p[i] - '0';
      }
      const int y = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
      const int m = v[4] * 10 + v[5], d = v[6] * 10 + v[7];
      if (!isValidYmd(y, m, d))
        return Status::Corruption("date text '" + std::string(reinterpret_cast<const char*>(p), 8) +
                                  "' is not a calendar day");
      *out = Date{julianFromYmd(y, m, d)};
      return Status::OK();
    }
    case 'T': {
      int32_t jd = getI32(p), ms = getI32(p + 4);
      if (jd == 0 && ms == 0) {
        *out = Empty{};
        return Status::OK();
      }
      if (jd <= 0 || jd > julianFromYmd(9999, 12, 31) || ms < 0 || ms >= 86400000)
        return Status::Corruption("datetime day " + std::to_string(jd) + " ms " +
                                  std::to_string(ms) + " is out of range");
      // FoxPro stores e.g. 48,938,999 for 13:35:39: round to the second, never truncate.
      int32_t rounded = (ms + 500) / 1000 * 1000;
      if (rounded >= 86400000) {
        rounded -= 86400000;
        ++jd;
      }
      *out = DateTime{jd, rounded};
      return Status::OK();
    }
    case 'L':
      switch (p[0]) {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
          *out = true;
          return Status::OK();
        case 'F':
        case 'f':
        case 'N':
        case 'n':
          *out = false;
          return Status::OK();
        case ' ':
        case '?':
        case 0:
          *out = Empty{};
          return Status::OK();
        default:
          return Status::Corruption("logical byte " + std::to_string(p[0]) +
                                    " is not T, F or blank");
      }
    case '0':
      *out = std::string(reinterpret_cast<const char*>(p), f.length);
      return Status::OK();
    default:
      return Status::InvalidArgument("memo field read without its memo file");
  }
}

Status decodeMemoBlock(const TableSchema& s, const FieldDef& f, const uint8_t* record,
                       uint32_t* block) {
  const uint8_t* p = record + f.offset;
  if (s.binaryMemoPointers()) {
    *block = static_cast<uint32_t>(getI32(p));
    return Status::OK();
  }
  uint64_t v = 0;
  bool any = false;
  for (uint32_t i = 0; i < f.length; ++i) {
    if (p[i] == ' ' || p[i] == 0) {
      if (any) return Status::Corruption("memo pointer has a gap");
      continue;
    }
    if (p[i] < '0' || p[i] > '9') return Status::Corruption("memo pointer is not a number");
    v = v * 10 + (p[i] - '0');
    any = true;
    if (v > 0xFFFFFFFFu) return Status::Corruption("memo pointer is out of range");
  }
  *block = static_cast<uint32_t>(v);
  return Status::OK();
}

void encodeMemoBlock(const TableSchema& s, const FieldDef& f, uint32_t block, uint8_t* record) {
  uint8_t* p = record + f.offset;
  if (s.binaryMemoPointers()) {
    putI32(p, static_cast<int32_t>(block));
    return;
  }
  std::memset(p, ' ', f.length);
  if (block == 0) return;
  const std::string text = std::to_string(block);
  std::memcpy(p + f.length - text.size(), text.data(), text.size());
}

void encodeBlank(const TableSchema& s, const FieldDef& f, uint8_t* record) {
  uint8_t* p = record + f.offset;
  switch (f.type) {
    case 'C':
    case 'N':
    case 'F':
    case 'D':
    case 'L':
      std::memset(p, ' ', f.length);
      return;
    case 'V':
    case 'Q':
      std::memset(p, f.type == 'V' ? ' ' : 0, f.length);
      p[f.length - 1] = 0;
      setNullBit(s, f.varBit, record, true);
      return;
    case 'M':
    case 'G':
    case 'W':
    case 'P':
      encodeMemoBlock(s, f, 0, record);
      return;
    default:
      std::memset(p, 0, f.length);
  }
}

Status encodeField(const TableSchema& s, const FieldDef& f, const Value& v, const Codepage& cp,
                   uint8_t* record) {
  uint8_t* p = record + f.offset;
  if (std::holds_alternative<Null>(v))
    return Status::InvalidArgument("NULL goes in through the null setter");
  if (std::holds_alternative<Empty>(v)) {
    if (f.type == 'I' || f.type == 'B' || f.type == 'Y')
      return Status::InvalidArgument("type " + std::string(1, f.type) + " has no empty value");
    encodeBlank(s, f, record);
    return Status::OK();
  }
  switch (f.type) {
    case 'C':
    case 'V':
    case 'Q':
      if (const auto* str = std::get_if<std::string>(&v))
        return encodeText(s, f, *str, cp, p, record);
      return mismatch(f, v);
    case 'N':
    case 'F':
      if (std::holds_alternative<int64_t>(v) || std::holds_alternative<double>(v) ||
          std::holds_alternative<Currency>(v))
        return encodeNumeric(f, v, p);
      return mismatch(f, v);
    case 'I': {
      int64_t i;
      if (const auto* x = std::get_if<int64_t>(&v)) {
        i = *x;
      } else if (const auto* d = std::get_if<double>(&v);
                 d && std::nearbyint(*d) == *d && std::fabs(*d) < 1e10) {
        i = static_cast<int64_t>(*d);
      } else {
        return mismatch(f, v);
      }
      if (i < -2147483647 || i > 2147483647)
        return Status::InvalidArgument(std::to_string(i) + " is outside the range of type I");
      putI32(p, static_cast<int32_t>(i));
      return Status::OK();
    }
    case 'B': {
      double d;
      if (const auto* x = std::get_if<double>(&v))
        d = *x;
      else if (const auto* i = std::get_if<int64_t>(&v))
        d = static_cast<double>(*i);
      else
        return mismatch(f, v);
      std::memcpy(p, &d, 8);
      return Status::OK();
    }
    case 'Y': {
      int64_t scaled;
      if (const auto* c = std::get_if<Currency>(&v)) {
        scaled = c->scaled;
      } else if (const auto* i = std::get_if<int64_t>(&v)) {
        if (*i > 922337203685477 || *i < -922337203685477)
          return Status::InvalidArgument(std::to_string(*i) + " is outside the range of type Y");
        scaled = *i * 10000;
      } else if (const auto* d = std::get_if<double>(&v)) {
        const double x = *d * 10000.0;
        if (!std::isfinite(x) || std::fabs(x) >= 9.2e18)
          return Status::InvalidArgument(describeValue(v) + " is outside the range of type Y");
        if (std::fabs(x - std::nearbyint(x)) > 1e-6 + std::fabs(x) * 1e-14)
          return Status::InvalidArgument(describeValue(v) + " has more than 4 decimals");
        scaled = static_cast<int64_t>(std::nearbyint(x));
      } else {
        return mismatch(f, v);
      }
      std::memcpy(p, &scaled, 8);
      return Status::OK();
    }
    case 'D': {
      const auto* d = std::get_if<Date>(&v);
      if (!d) return mismatch(f, v);
      if (d->jd == 0) {
        std::memset(p, ' ', 8);
        return Status::OK();
      }
      if (d->jd < julianFromYmd(1, 1, 1) || d->jd > julianFromYmd(9999, 12, 31))
        return Status::InvalidArgument("day " + std::to_string(d->jd) +
                                       " is outside years 1..9999");
      const Ymd y = ymdFromJulian(d->jd);
      char buf[16];
      std::snprintf(buf, sizeof buf, "%04d%02d%02d", y.year, y.month, y.day);
      std::memcpy(p, buf, 8);
      return Status::OK();
    }
    case 'T': {
      DateTime t;
      if (const auto* x = std::get_if<DateTime>(&v))
        t = *x;
      else if (const auto* d = std::get_if<Date>(&v))
        t = DateTime{d->jd, 0};
      else
        return mismatch(f, v);
      if (!(t.jd == 0 && t.ms == 0) &&
          (t.jd < julianFromYmd(1, 1, 1) || t.jd > julianFromYmd(9999, 12, 31) || t.ms < 0 ||
           t.ms >= 86400000))
        return Status::InvalidArgument("datetime day " + std::to_string(t.jd) + " ms " +
                                       std::to_string(t.ms) + " is out of range");
      putI32(p, t.jd);
      putI32(p + 4, t.ms);
      return Status::OK();
    }
    case 'L':
      if (const auto* b = std::get_if<bool>(&v)) {
        p[0] = *b ? 'T' : 'F';
        return Status::OK();
      }
      return mismatch(f, v);
    default:
      return Status::InvalidArgument("type " + std::string(1, f.type) + " is not set this way");
  }
}

Status withContext(const Status& st, const std::string& prefix) {
  if (st.ok()) return st;
  std::string msg = prefix + ": " + st.message();
  switch (st.code()) {
    case Code::kNotFound:
      return Status::NotFound(msg);
    case Code::kCorruption:
      return Status::Corruption(msg);
    case Code::kIOError:
      return Status::IOError(msg);
    case Code::kNotSupported:
      return Status::NotSupported(msg);
    case Code::kLocked:
      return Status::Locked(msg);
    default:
      return Status::InvalidArgument(msg);
  }
}

}  // namespace dbf
