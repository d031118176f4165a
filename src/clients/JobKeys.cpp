/*
 * Steps job numbers and builds the link keys of a job from its code and company. jobLinkKey()
 * joins the code to jobLinkCode(), so job "ABC-12" of company 3 gets "ABC-12-3-0".
 */
#include "clients/JobKeys.h"

#include <algorithm>

#include "common/link_key.h"

namespace clients {

namespace {

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

QString upper(QString s) {
  for (QChar& c : s)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
  return s;
}

// Adds one to the number `s` spells in the digits `lo`..`hi`, carrying leftwards.
QString carried(QString s, QChar lo, QChar hi) {
  // From the right, a character at `hi` wraps to `lo` and the carry moves on: "AZ" gives "BA".
  // When all wrap, a character goes in front: "99" gives "100", "ZZ" gives "AAA".
  for (qsizetype i = s.size() - 1; i >= 0; --i) {
    if (s[i] != hi) {
      s[i] = QChar(s[i].unicode() + 1);
      return s;
    }
    s[i] = lo;
  }
  return (lo == u'0' ? QStringLiteral("1") : QString(lo)) + s;
}

}  // namespace

QString nextJobNumber(QStringView last) {
  QString s = last.trimmed().toString();
  if (s.isEmpty()) return QStringLiteral("1");
  if (std::all_of(s.begin(), s.end(), isDigit)) return carried(s, u'0', u'9');
  if (std::all_of(s.begin(), s.end(), isAsciiLetter)) return carried(upper(s), u'A', u'Z');
  if (isAsciiLetter(s.front())) s = upper(s);
  s.back() = QChar(s.back().unicode() + 1);
  return s;
}

QString jobLinkCode(int coyCode) { return common::joinKey({common::coyText(coyCode), u"0"}); }

QString jobLinkKey(QStringView jobCode, int coyCode) {
  return common::joinKey({jobCode, jobLinkCode(coyCode)});
}

}  // namespace clients
