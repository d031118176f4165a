/*
 * Turns field values into byte strings that sort with memcmp in the order of the values, and turns
 * fields and keys back into text for messages. KeyField works from a record image: keyInto does
 * the encoding and keyOf wraps it in a string. The cdxkey functions build the same bytes from
 * typed values, so putNumber and cdxkey::number must stay identical or a key made one way will not
 * match one made the other. Numbers, currency, dates and datetimes all pass through that one
 * double encoding. No state is kept between calls, and record bounds are left to the caller.
 */
#include "dbf/cdx_key.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "dbf/date.h"

namespace dbf {

// Each type accepted here needs a case in keyInto, which writes no value bytes for any other.
bool KeyField::keyable() const {
  switch (type) {
    case 'C':
    case 'N':
    case 'F':
    case 'B':
    case 'Y':
    case 'I':
    case 'D':
    case 'T':
    case 'L':
      return true;
    default:
      return false;
  }
}

uint32_t KeyField::keyLength() const {
  uint32_t base = type == 'C' ? length : type == 'I' ? 4 : type == 'L' ? 1 : 8;
  return base + (nullable() ? 1 : 0);
}

namespace {

int32_t getI32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);  // little-endian host
  return v;
}

// Reads eight digits as YYYYMMDD. 0 can stand for the empty date because no four-digit year
// reaches Julian day 0.
double dateFieldValue(const uint8_t* p) {
  int ymd[3] = {0, 0, 0};
  const int widths[3] = {4, 2, 2};
  int pos = 0;
  for (int part = 0; part < 3; ++part) {
    for (int i = 0; i < widths[part]; ++i, ++pos) {
      if (p[pos] < '0' || p[pos] > '9') return 0;  // blank or damaged: the empty date
      ymd[part] = ymd[part] * 10 + (p[pos] - '0');
    }
  }
  if (ymd[1] < 1 || ymd[1] > 12 || ymd[2] < 1 || ymd[2] > 31) return 0;
  return static_cast<double>(cdxkey::julianDay(ymd[0], ymd[1], ymd[2]));
}

}  // namespace

namespace {

void putNumber(double v, uint8_t* out) {
  if (v == 0) v = 0;  // -0.0 sorts as +0.0
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  // Negatives are inverted so that a larger magnitude sorts lower; the others get the top bit set
  // to lie above them. -1.0 (BFF0...) becomes 400FFF..., 0 becomes 8000... and 1.0 (3FF0...)
  // becomes BFF0...
  bits = (bits >> 63) ? ~bits : bits ^ (uint64_t(1) << 63);
  for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
}

}  // namespace

void KeyField::keyInto(const uint8_t* record, uint8_t* out) const {
  const uint8_t* p = record + offset;
  if (nullable()) {
    // The bit number runs on across bytes: nullBit 10 is bit 2 of the second flag byte.
    if ((record[nullOffset + nullBit / 8] >> (nullBit % 8)) & 1) {
      // Clears the marker byte as well, so a NULL sorts before every present value, which starts
      // with 0x80.
      std::memset(out, 0, keyLength());
      return;
    }
    *out++ = 0x80;
  }
  switch (type) {
    case 'C':
      std::memcpy(out, p, length);
      break;
    case 'N':
    case 'F':
      putNumber(cdxkey::parseNumeric(std::string_view(reinterpret_cast<const char*>(p), length)),
                out);
      break;
    case 'B': {
      double v;
      std::memcpy(&v, p, 8);
      putNumber(v, out);
      break;
    }
    case 'Y': {
      int64_t v;
      std::memcpy(&v, p, 8);
      // The stored integer counts ten-thousandths: 125000 is 12.5. Above 2^53 the conversion to
      // double rounds, so neighbouring amounts can share a key.
      putNumber(static_cast<double>(v) / 10000.0, out);
      break;
    }
    case 'I': {
      // Flipping the sign bit makes unsigned byte order follow signed order: -1 gives 7FFFFFFF, 0
      // gives 80000000 and 1 gives 80000001.
      const uint32_t u = static_cast<uint32_t>(getI32(p)) ^ 0x80000000u;
      for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(u >> (24 - 8 * i));
      break;
    }
    case 'D':
      putNumber(dateFieldValue(p), out);
      break;
    case 'T': {
      // Day number first, then milliseconds since midnight: noon is 43200000 ms and adds 0.5 to
      // the day.
      const int32_t jd = getI32(p), ms = getI32(p + 4);
      putNumber(
          jd == 0 && ms == 0 ? 0.0 : static_cast<double>(jd) + static_cast<double>(ms) / 86400000.0,
          out);
      break;
    }
    case 'L':
      *out = (*p == 'T' || *p == 't' || *p == 'Y' || *p == 'y') ? 'T' : 'F';
      break;
  }
}

std::string KeyField::keyOf(const uint8_t* record) const {
  std::string key(keyLength(), '\0');
  keyInto(record, reinterpret_cast<uint8_t*>(key.data()));
  return key;
}

std::string KeyField::textOf(const uint8_t* record) const {
  const uint8_t* p = record + offset;
  if (nullable() && (record[nullOffset + nullBit / 8] >> (nullBit % 8)) & 1) return "NULL";
  auto printable = [](const uint8_t* b, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) {
      if (b[i] >= 0x20 && b[i] < 0x7F) {
        out += static_cast<char>(b[i]);
      } else {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", b[i]);
        out += hex;
      }
    }
    return out;
  };
  char buf[64];
  switch (type) {
    case 'C': {
      size_t n = length;
      while (n > 0 && p[n - 1] == ' ') --n;
      std::string quoted(1, '"');
      quoted += printable(p, n);
      quoted += '"';
      return quoted;
    }
    case 'N':
    case 'F': {
      size_t b = 0, e = length;
      while (b < e && p[b] == ' ') ++b;
      while (e > b && p[e - 1] == ' ') --e;
      return b == e ? "blank" : printable(p + b, e - b);
    }
    case 'B': {
      double v;
      std::memcpy(&v, p, 8);
      std::snprintf(buf, sizeof buf, "%.15g", v);
      return buf;
    }
    case 'Y': {
      int64_t v;
      std::memcpy(&v, p, 8);
      // Negating in unsigned arithmetic keeps the lowest int64 from overflowing. For -5 the
      // magnitude is 5 and the text "-0.0005".
      const uint64_t a = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
      std::snprintf(buf, sizeof buf, "%s%llu.%04llu", v < 0 ? "-" : "",
                    static_cast<unsigned long long>(a / 10000),
                    static_cast<unsigned long long>(a % 10000));
      return buf;
    }
    case 'I':
      return std::to_string(getI32(p));
    case 'D':
      if (dateFieldValue(p) == 0) return "the empty date";
      return printable(p, 4) + "-" + printable(p + 4, 2) + "-" + printable(p + 6, 2);
    case 'T': {
      const int32_t jd = getI32(p), ms = getI32(p + 4);
      if (jd <= 0) return "the empty datetime";
      const Ymd d = ymdFromJulian(jd);
      const int32_t s = ms / 1000;
      // The hour is taken modulo 100 so that an oversized millisecond count cannot widen the
      // field.
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day,
                    s / 3600 % 100, s / 60 % 60, s % 60);
      return buf;
    }
    case 'L':
      return printable(p, 1);
  }
  return printable(p, length);
}

namespace cdxkey {

std::string describe(std::string_view key) {
  std::string out;
  // An empty key yields an empty string, without the quoted part.
  bool text = !key.empty();
  for (unsigned char c : key) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", c);
    if (!out.empty()) out += ' ';
    out += hex;
    text = text && c >= 0x20 && c < 0x7F;
  }
  if (text) out += " (\"" + std::string(key) + "\")";
  return out;
}

// Cuts longer input and pads shorter: "AB" for length 4 becomes "AB" and two blanks.
std::string character(std::string_view bytes, uint32_t keyLength) {
  std::string key(bytes.substr(0, keyLength));
  key.resize(keyLength, ' ');
  return key;
}

std::string number(double v) {
  if (v == 0) v = 0;  // -0.0 sorts as +0.0
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  bits = (bits >> 63) ? ~bits : bits ^ (uint64_t(1) << 63);
  std::string key(8, '\0');
  for (int i = 0; i < 8; ++i) key[i] = static_cast<char>(bits >> (56 - 8 * i));
  return key;
}

std::string integer(int32_t v) {
  uint32_t u = static_cast<uint32_t>(v) ^ 0x80000000u;
  std::string key(4, '\0');
  for (int i = 0; i < 4; ++i) key[i] = static_cast<char>(u >> (24 - 8 * i));
  return key;
}

std::string logical(bool v) { return std::string(1, v ? 'T' : 'F'); }

int64_t julianDay(int year, int month, int day) {
  // Days from civil (H. Hinnant), then shifted from 1970-01-01 to the Julian day number.
  int64_t y = year - (month <= 2 ? 1 : 0);
  // Rounds down for negative years too, so that yoe stays within 0 to 399.
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  // Months count from March as 0, which puts the leap day at the end of the year. For 1996-07-04:
  // era 4, yoe 396, mp 4, doy 125, doe 144761, and 584388 + 144761 - 719468 + 2440588 = 2450269.
  int64_t mp = (month + 9) % 12;
  int64_t doy = (153 * mp + 2) / 5 + day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + 2440588;
}

std::string date(int year, int month, int day) {
  return number(static_cast<double>(julianDay(year, month, day)));
}

std::string dateTime(int64_t jd, int64_t msOfDay) {
  if (jd == 0 && msOfDay == 0) return number(0);
  return number(static_cast<double>(jd) + static_cast<double>(msOfDay) / 86400000.0);
}

std::string present(std::string_view valueKey) {
  std::string key(1, '\x80');
  key.append(valueKey);
  return key;
}

std::string null(uint32_t keyLength) { return std::string(keyLength, '\0'); }

double parseNumeric(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\0')) --e;
  if (b == e) return 0;
  // from_chars does not accept a leading plus sign.
  if (text[b] == '+') ++b;
  double v = 0;
  // Parsing stops at the first character that does not fit, so "12abc" gives 12. Text with no
  // number at its start, or one out of double's range, gives 0.
  auto [ptr, ec] = std::from_chars(text.data() + b, text.data() + e, v);
  if (ec != std::errc()) return 0;
  return v;
}

}  // namespace cdxkey
}  // namespace dbf
