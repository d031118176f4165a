#include "common/format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "common/rounding.h"
#include "common/typed_date.h"

namespace common {
namespace {

// The numeric picture, split as formatFloat describes it.
struct Picture {
  QStringView prefix, suffix;
  int minInt = 0;
  bool group = false;
  int minDec = 0, maxDec = 0;
};

bool isPictureChar(QChar c) { return c == u'0' || c == u'#' || c == u'.' || c == u','; }

std::optional<Picture> parsePicture(QStringView fmt) {
  qsizetype first = -1, last = -1;
  for (qsizetype i = 0; i < fmt.size(); ++i) {
    if (!isPictureChar(fmt[i])) continue;
    if (first < 0) first = i;
    last = i;
  }
  if (first < 0) return std::nullopt;
  Picture p;
  p.prefix = fmt.left(first);
  p.suffix = fmt.mid(last + 1);
  bool afterPoint = false;
  for (QChar c : fmt.mid(first, last - first + 1)) {
    if (c == u'.') {
      afterPoint = true;
    } else if (c == u',') {
      if (!afterPoint) p.group = true;
    } else if (c == u'0') {
      if (afterPoint)
        p.minDec = ++p.maxDec;
      else
        ++p.minInt;
    } else if (c == u'#') {
      if (afterPoint) ++p.maxDec;
    }
  }
  return p;
}

// `v` (finite) in plain decimal notation: with exactly `decimals` places, or, when `decimals` is
// negative, in the shortest form that reads back as `v`.
std::string fixedText(double v, int decimals) {
  std::string buf(330 + std::max(decimals, 0), '\0');
  auto res = decimals < 0
                 ? std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed)
                 : std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed,
                                 decimals);
  buf.resize(res.ptr - buf.data());
  return buf;
}

QString groupThousands(const std::string& digits) {
  QString out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += u',';
    out += QChar(digits[i]);
  }
  return out;
}

constexpr std::array<const char*, 12> kMonths = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};
constexpr std::array<const char*, 7> kDays = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                              "Friday", "Saturday", "Sunday"};

QString twoDigits(int n) { return QString::number(n).rightJustified(2, u'0'); }

}  // namespace

QString formatFloat(QStringView fmt, double v) {
  if (std::isnan(v)) return QStringLiteral("NAN");
  if (std::isinf(v)) return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  if (fmt.isEmpty()) return QString::fromStdString(fixedText(roundTo(v, 400), -1));
  const std::optional<Picture> p = parsePicture(fmt);
  if (!p) return fmt.toString();

  const double r = roundTo(std::fabs(v), p->maxDec);
  const std::string text = fixedText(r, p->maxDec);
  const size_t point = text.find('.');
  std::string intPart = text.substr(0, point);
  std::string frac = point == std::string::npos ? std::string() : text.substr(point + 1);
  while (int(frac.size()) > p->minDec && frac.back() == '0') frac.pop_back();
  if (intPart == "0" && p->minInt == 0) intPart.clear();
  if (int(intPart.size()) < p->minInt) intPart.insert(0, p->minInt - intPart.size(), '0');

  QString out;
  if (v < 0 && r != 0) out += u'-';
  out += p->prefix;
  out += p->group ? groupThousands(intPart) : QString::fromLatin1(intPart);
  if (!frac.empty()) out += u'.' + QString::fromLatin1(frac);
  out += p->suffix;
  return out;
}

QString formatDate(QStringView fmt, const QDate& d) {
  if (!d.isValid()) return QString();
  QString out;
  for (qsizetype i = 0; i < fmt.size();) {
    const QChar c = fmt[i].toLower();
    qsizetype n = 1;
    if (c == u'd' || c == u'm' || c == u'y')
      while (i + n < fmt.size() && fmt[i + n].toLower() == c) ++n;
    if (c == u'd') {
      if (n == 1)
        out += QString::number(d.day());
      else if (n == 2)
        out += twoDigits(d.day());
      else if (n == 3)
        out += QString::fromLatin1(kDays[d.dayOfWeek() - 1], 3);
      else
        out += QString::fromLatin1(kDays[d.dayOfWeek() - 1]);
    } else if (c == u'm') {
      if (n == 1)
        out += QString::number(d.month());
      else if (n == 2)
        out += twoDigits(d.month());
      else if (n == 3)
        out += QString::fromLatin1(kMonths[d.month() - 1], 3);
      else
        out += QString::fromLatin1(kMonths[d.month() - 1]);
    } else if (c == u'y') {
      if (n <= 2)
        out += twoDigits(d.year() % 100);
      else
        out += QString::number(d.year()).rightJustified(4, u'0');
    } else {
      out += fmt[i];
    }
    i += n;
  }
  return out;
}

QString shortDate(const QDate& d) { return formatDate(u"d/mm/yyyy", d); }

std::optional<QDate> parseShortDate(QStringView text) {
  const QStringView t = text.trimmed();
  int fields[3] = {0, 0, 0};
  int lengths[3] = {0, 0, 0};
  int f = 0;
  for (QChar c : t) {
    if (c == u'/') {
      if (++f > 2) return std::nullopt;
    } else if (c >= u'0' && c <= u'9') {
      if (++lengths[f] > 4) return std::nullopt;
      fields[f] = fields[f] * 10 + (c.unicode() - u'0');
    } else {
      return std::nullopt;
    }
  }
  if (f != 2 || lengths[0] < 1 || lengths[0] > 2 || lengths[1] < 1 || lengths[1] > 2)
    return std::nullopt;
  int year = fields[2];
  if (lengths[2] == 2)
    year = centuryOf(year);
  else if (lengths[2] != 4)
    return std::nullopt;
  const QDate d(year, fields[1], fields[0]);
  if (!d.isValid()) return std::nullopt;
  return d;
}

}  // namespace common
