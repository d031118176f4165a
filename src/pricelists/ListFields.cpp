/*
 * Cuts one list line into texts and turns number texts into doubles. CommaFields keeps a view of
 * what is left of the line and shortens it from the front, so fields are taken in order and the
 * line must outlive the object. The column functions work on positions instead and change nothing.
 */
#include "pricelists/ListFields.h"

#include <charconv>
#include <string>

namespace pricelists {

QString CommaFields::plain() {
  const qsizetype comma = rest_.indexOf(u',');
  // A last field with no comma behind it therefore reads empty here; it has to be taken with
  // rest().
  if (comma < 0) return {};  // (4)
  const QString value = rest_.first(comma).toString();
  rest_ = rest_.sliced(comma + 1);
  return value;
}

QString CommaFields::quoted() {
  const qsizetype open = rest_.indexOf(u'"');
  if (open < 0) return {};  // (4)
  QString value;
  qsizetype p = open + 1;
  for (;;) {
    const qsizetype close = rest_.indexOf(u'"', p);
    if (close < 0) return {};  // (4): an unclosed value
    value += rest_.sliced(p, close - p);
    // A doubled quote stands for one and the search goes on behind it: "5"" pipe" in the line
    // gives 5" pipe. The line is shortened after the loop, so an unclosed value leaves it whole.
    if (close + 1 < rest_.size() && rest_[close + 1] == u'"') {
      value += u'"';
      p = close + 2;
      continue;
    }
    p = close + 1;
    break;
  }
  // The comma after the value, when it is next.
  if (p < rest_.size() && rest_[p] == u',') ++p;
  rest_ = rest_.sliced(p);
  return value;
}

QString CommaFields::plainOrQuoted() {
  // Only looks ahead; the blanks stay in the line, and in a plain field they become part of the
  // value.
  qsizetype i = 0;
  while (i < rest_.size() && rest_[i] == u' ') ++i;
  return i < rest_.size() && rest_[i] == u'"' ? quoted() : plain();
}

QString CommaFields::rest() {
  const QString value = rest_.toString();
  rest_ = {};
  return value;
}

QString columns(QStringView line, int from, int width) {
  // `from` must be at least 1. Columns 4 to 8 of "ABCDE" give "DE", and a start behind the end
  // gives an empty text.
  const qsizetype start = from - 1;
  if (start >= line.size()) return {};
  return line.sliced(start, std::min<qsizetype>(width, line.size() - start)).toString();
}

QString columnsFrom(QStringView line, int from) {
  const qsizetype start = from - 1;
  return start >= line.size() ? QString() : line.sliced(start).toString();
}

std::optional<double> readListNumber(QStringView text) {
  if (text.isEmpty()) return 0.0;
  auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
  qsizetype b = 0, e = text.size();
  while (b < e && blank(text[b])) ++b;
  while (e > b && blank(text[e - 1])) --e;
  const QStringView t = text.sliced(b, e - b);
  qsizetype i = 0;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) ++i;
  int digits = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= u'0' && t[i] <= u'9') {
      ++digits;
    } else if (t[i] == u'.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  // Refuses blanks alone, "+", "-" and "."; "5." and ".5" pass.
  if (digits == 0) return std::nullopt;
  // from_chars rather than strtod: the program runs in the user's locale, whose decimal mark may
  // be a comma. The text is plain ASCII by now; from_chars takes no '+'.
  const std::string ascii = t.toString().toStdString();
  // At least one digit was counted, so there is a first character to look at.
  const char* first = ascii.data() + (ascii[0] == '+' ? 1 : 0);
  double v = 0;
  std::from_chars(first, ascii.data() + ascii.size(), v);
  return v;
}

}  // namespace pricelists
