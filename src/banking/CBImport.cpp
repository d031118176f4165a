/*
 * Turns the bytes of a statement file into lines, and one line into the fields of a transaction.
 * convertStatementLine hands the line to the converter for its bank, which cuts it up with a
 * Cutter and passes the texts to a Filler. The Filler converts them, stores the values in the
 * StatementLine and records a step for each, so the order of calls in a converter is the order in
 * which the window sets its fields. The first failure ends the filling, and no state is carried
 * from one line to the next.
 */
#include "banking/CBImport.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>

#include "common/cp1252.h"
#include "common/text_file.h"

namespace banking {

namespace {

using Fill = StatementFill;

// A line consumed from the left. A take yields the text before the next delimiter and drops it
// with the delimiter; a skip drops up to and including it. A delimiter missing from the rest
// makes a take yield nothing and a skip do nothing, consuming nothing in either case.
class Cutter {
 public:
  explicit Cutter(QStringView line) : rest_(line) {}
  QString take(QChar delimiter) {
    const qsizetype at = rest_.indexOf(delimiter);
    if (at < 0) return {};
    const QString field = rest_.first(at).toString();
    rest_ = rest_.sliced(at + 1);
    return field;
  }
  void skip(QChar delimiter) {
    const qsizetype at = rest_.indexOf(delimiter);
    if (at >= 0) rest_ = rest_.sliced(at + 1);
  }
  // A field in double quotes, and the comma after it.
  QString quoted() {
    // Text between quotes may hold commas: from "A, B",5 this yields A, B and leaves 5. Whatever
    // stands before the opening quote is dropped.
    skip(u'"');
    QString field = take(u'"');
    skip(u',');
    return field;
  }
  [[nodiscard]] QString rest() const { return rest_.toString(); }

 private:
  QStringView rest_;
};

constexpr qint64 kMaxCents = 99'999'999'999LL;  // what N(14,2) holds, sign apart

// Empty text passes, which statementCents needs for "5." and ".5". The comparison with '0' to '9'
// keeps out digits of other scripts, which QChar::isDigit would accept.
bool asciiDigits(QStringView s) {
  return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString message(int lineNo, const char* what, const QString& value) {
  // The line number goes in first and both texts follow in one call, so a "%3" inside the value is
  // shown as it stands and not replaced.
  return QStringLiteral("Line %1: the %2 \"%3\" cannot be read.")
      .arg(lineNo)
      .arg(QString::fromLatin1(what), value);
}

// A month written as one of `names` becomes its number "01" to "12"; any other text stays.
QString monthNumber(const QString& month, const std::array<const char16_t*, 12>& names) {
  // The match is exact in letter case: "Mar" is found in kTsbMonths and gives "03", while "MAR"
  // stays and later fails as a date.
  for (int i = 0; i < 12; ++i)
    if (month == QStringView(names[size_t(i)]))
      return QStringLiteral("%1").arg(i + 1, 2, 10, QChar(u'0'));
  return month;
}

// "d<sep>Mon<sep>y" with month names `names` into day/month/year; text of another shape is
// returned as it stands, to fail as a date.
QString namedMonthDate(const QString& text, QChar sep,
                       const std::array<const char16_t*, 12>& names) {
  // "5-Mar-2024" split at "-" becomes "5/03/2024", the form statementDate reads.
  const QStringList parts = text.split(sep);
  if (parts.size() != 3) return text;
  return parts[0] + u'/' + monthNumber(parts[1], names) + u'/' + parts[2];
}

constexpr std::array<const char16_t*, 12> kTsbMonths = {
    u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
constexpr std::array<const char16_t*, 12> kKiwiMonths = {
    u"JAN", u"FEB", u"MAR", u"APR", u"MAY", u"JUN", u"JUL", u"AUG", u"SEP", u"OCT", u"NOV", u"DEC"};

// Fills a StatementLine step by step; after a failure every further step is ignored.
class Filler {
 public:
  Filler(StatementLine& out, int lineNo) : out_(out), lineNo_(lineNo) {}

  [[nodiscard]] bool ok() const { return !out_.failed(); }
  void fail(const char* what, const QString& value) {
    // Keeps the first failure, since a later one would hide the cause.
    if (ok()) out_.failure = message(lineNo_, what, value);
  }
  // Converts an amount without filling it; empty text is blank when `blankAllowed`.
  std::optional<qint64> amount(const QString& text, bool blankAllowed) {
    if (!ok()) return std::nullopt;
    // None stands for allowed blank text as well as for a failure, so callers tell the two apart
    // with ok().
    if (blankAllowed && text.trimmed().isEmpty()) return std::nullopt;
    const auto cents = statementCents(text);
    if (!cents) fail("amount", text);
    return cents;
  }
  // Converts a date given as day/month/year (`shown` is the value the message names).
  QDate date(const QString& dmy, const QString& shown) {
    if (!ok()) return {};
    const auto d = statementDate(dmy);
    if (!d) fail("date", shown);
    return d.value_or(QDate());
  }

  void narrative(const QString& text) {
    step(Fill::kNarrative, [&] { out_.narrative = text; });
  }
  void amountStep(const QString& text, bool blankAllowed) {
    if (!ok()) return;
    const auto cents = amount(text, blankAllowed);
    // Blank text gets past this test: the step is recorded with no cents, which makes the window
    // clear its amount.
    if (!ok()) return;
    out_.cents = cents;
    out_.steps.push_back(Fill::kAmount);
  }
  void dateStep(const QString& dmy, const QString& shown) {
    if (!ok()) return;
    const QDate d = date(dmy, shown);
    if (!ok()) return;
    out_.date = d;
    out_.steps.push_back(Fill::kDate);
  }
  void withdrawalIf(bool negative) {
    // A positive, zero or blank amount records no step, so the type the window already shows is
    // left alone.
    if (negative) step(Fill::kWithdrawal, [] {});
  }
  void cheque() {
    step(Fill::kCheque, [] {});
  }
  void reference(const QString& number) {
    step(Fill::kReference, [&] { out_.reference = number; });
  }

 private:
  template <class F>
  void step(Fill f, F&& set) {
    if (!ok()) return;
    set();
    out_.steps.push_back(f);
  }
  StatementLine& out_;
  int lineNo_;
};

bool negative(const std::optional<qint64>& cents) { return cents && *cents < 0; }

// For 5/03/2024,"-12.50",Coffee the steps are withdrawal, narrative, amount and date. The amount
// is converted ahead of the first step, so an unreadable one fills nothing. The withdrawal
// precedes the narrative, so a type remembered for that narrative replaces it.
void convertANZ(Filler& f, Cutter c) {
  const QString date = c.take(u',');
  c.skip(u'"');
  const QString amount = c.take(u'"');
  c.skip(u',');
  const QString narrative = c.rest();
  const auto cents = f.amount(amount, true);
  f.withdrawalIf(negative(cents));
  f.narrative(narrative);
  f.amountStep(amount, true);
  f.dateStep(date, date);
}

void convertBNZ(Filler& f, Cutter c, const StatementAccount& account) {
  if (c.take(u',') != u"3") return;
  c.take(u',');
  // The account text must match bank code, "-" and number exactly as passed in, with no trimming.
  // Returning here leaves the line without steps and without a failure.
  if (c.quoted() != account.bankCode + u'-' + account.acctNo) return;
  const QString amount = c.take(u',');
  c.take(u',');
  c.take(u',');
  QStringList parts;
  for (int i = 0; i < 4; ++i) parts << c.quoted();
  c.skip(u'"');
  const QString date = c.take(u'"');
  QString dmy = date;
  const qsizetype yearAt = dmy.lastIndexOf(u'/');
  // A two-digit year is put in the 2000s: in "5/03/24" the last "/" is at 4 and two characters
  // follow it, so the text becomes "5/03/2024".
  if (yearAt >= 0 && dmy.size() - yearAt - 1 == 2) dmy.insert(yearAt + 1, QStringLiteral("20"));
  // The result is dropped on purpose: the call makes a bad date fail before a field is filled. The
  // message shows the date as the file has it, without the added century.
  f.date(dmy, date);
  f.narrative(parts.join(u' '));
  const auto cents = f.amount(amount, false);
  f.amountStep(amount, false);
  f.dateStep(dmy, date);
  // Comes after the narrative, so the sign of the amount overrides a type remembered for that
  // narrative.
  f.withdrawalIf(negative(cents));
}

void convertWestpac(Filler& f, Cutter c) {
  const QString date = c.take(u',');
  const QString amount = c.take(u',');
  const QString narrative = c.quoted();
  c.skip(u'"');
  const QString chequeNo = c.take(u'"');
  const bool isCheque = narrative == u"CHEQUE";
  // Date and amount are both tried before the first step, so a line with either unreadable fills
  // nothing.
  f.date(date, date);
  const auto cents = f.amount(amount, true);
  f.withdrawalIf(negative(cents));
  f.narrative(narrative);
  f.amountStep(amount, true);
  f.dateStep(date, date);
  if (isCheque) {
    // The type goes before the number: changing the type makes the window propose a reference,
    // which would otherwise replace the cheque number.
    f.cheque();
    f.reference(chequeNo);
  } else {
    // Repeats the withdrawal set above, because the narrative step in between may have brought
    // back another type.
    f.withdrawalIf(negative(cents));
  }
}

void convertASB(Filler& f, Cutter c) {
  const QString date = c.take(u',');
  c.take(u',');
  const QString kind = c.take(u',');
  const QString chequeNo = c.take(u',');
  const QString narrative = c.quoted();
  c.quoted();
  const QString amount = c.rest();
  const bool isCheque = kind == u"CHQ";
  const QStringList ymd = date.split(u'/');
  // This export writes the year first: "2024/03/05" is turned into "05/03/2024". Text without
  // exactly three parts goes on unchanged and fails as a date.
  const QString dmy = ymd.size() == 3 ? ymd[2] + u'/' + ymd[1] + u'/' + ymd[0] : date;
  const auto cents = f.amount(amount, true);
  if (isCheque) f.cheque();
  f.withdrawalIf(negative(cents));
  f.narrative(narrative);
  f.amountStep(amount, true);
  f.dateStep(dmy, date);
  if (isCheque) {
    // Sets the cheque type again after the withdrawal and narrative steps, either of which may
    // have changed it, and only then the number.
    f.cheque();
    f.reference(chequeNo);
  }
}

void convertTSB(Filler& f, Cutter c) {
  const QString date = c.take(u',');
  const QString amount = c.take(u',');
  // The first quoted field is dropped, but it must be cut so that the next call reaches the
  // narrative.
  c.quoted();
  const QString narrative = c.quoted();
  f.narrative(narrative);
  const auto cents = f.amount(amount, false);
  f.amountStep(amount, false);
  f.dateStep(namedMonthDate(date, u'-', kTsbMonths), date);
  f.withdrawalIf(negative(cents));
}

void convertKiwiBank(Filler& f, Cutter c) {
  const QString date = c.take(u',');
  const QString narrative = c.take(u',');
  c.take(u',');
  const QString amount = c.take(u',');
  f.narrative(narrative);
  const auto cents = f.amount(amount, false);
  f.amountStep(amount, false);
  // Months are in capitals and blanks separate the parts, so "05 MAR 2024" is read as 05/03/2024.
  f.dateStep(namedMonthDate(date, u' ', kKiwiMonths), date);
  f.withdrawalIf(negative(cents));
}

void convertNational(Filler& f, Cutter c) {
  const QString first = c.take(u',');
  const QString second = c.take(u',');
  for (int i = 0; i < 3; ++i) c.take(u',');
  const QString amount = c.take(u',');
  // take needs a comma after the date; without one it yields empty text and the line fails as a
  // date.
  const QString date = c.take(u',');
  f.narrative(first + u' ' + second);
  const auto cents = f.amount(amount, false);
  f.amountStep(amount, false);
  f.dateStep(date, date);
  f.withdrawalIf(negative(cents));
}

}  // namespace

const QStringList& statementBankNames() {
  // The order must stay that of StatementBank, because the window casts the chosen position to
  // that enum.
  static const QStringList names = {QStringLiteral("ANZ"),          QStringLiteral("BNZ"),
                                    QStringLiteral("Westpac"),      QStringLiteral("ASB"),
                                    QStringLiteral("TSB"),          QStringLiteral("KiwiBank"),
                                    QStringLiteral("National Bank")};
  return names;
}

QStringList statementLines(QByteArrayView file) {
  // Stateless makes a sequence cut off at the end of the file count as an error, so such a file
  // takes the Windows-1252 path too.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(file);
  if (utf8.hasError()) text = common::fromCp1252(file);
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  QStringList lines = common::withoutEndOfFileMark(text).toString().split(u'\n');
  // Text ending in a line feed splits into one empty part too many. Blank lines elsewhere stay, so
  // the position in the list still gives the line number in the file.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  for (QString& line : lines)
    if (line.endsWith(u'\r')) line.chop(1);
  return lines;
}

std::optional<qint64> statementCents(QStringView text) {
  QStringView t = text.trimmed();
  const bool minus = t.startsWith(u'-');
  if (minus) t = t.sliced(1);
  const qsizetype dot = t.indexOf(u'.');
  const QStringView whole = dot < 0 ? t : t.first(dot);
  const QStringView decimals = dot < 0 ? QStringView() : t.sliced(dot + 1);
  if (whole.isEmpty() && decimals.isEmpty()) return std::nullopt;
  if (!asciiDigits(whole) || !asciiDigits(decimals) || decimals.size() > 2) return std::nullopt;
  // Leading zeros aside, more digits than the field holds cannot be an amount.
  QStringView digits = whole;
  while (digits.size() > 1 && digits.front() == u'0') digits = digits.sliced(1);
  // Nine digits are the most that fit, and the limit also keeps toLongLong from overflowing.
  // "000000000012" passes, as its leading zeros are already gone.
  if (digits.size() > 9) return std::nullopt;
  qint64 cents = (digits.isEmpty() ? 0 : digits.toLongLong()) * 100;
  // A single decimal means tenths: "-12.5" gives 1200 + 50 and returns -1250, while "12.05" gives
  // 1205.
  if (!decimals.isEmpty()) cents += decimals.toInt() * (decimals.size() == 1 ? 10 : 1);
  if (cents > kMaxCents) return std::nullopt;
  return minus ? -cents : cents;
}

std::optional<QDate> statementDate(QStringView text) {
  const QStringView t = text.trimmed();
  const auto parts = t.split(u'/');
  if (parts.size() != 3) return std::nullopt;
  const QStringView d = parts[0], m = parts[1], y = parts[2];
  if (d.isEmpty() || d.size() > 2 || m.isEmpty() || m.size() > 2 || y.size() != 4)
    return std::nullopt;
  if (!asciiDigits(d) || !asciiDigits(m) || !asciiDigits(y)) return std::nullopt;
  const QDate date(y.toInt(), m.toInt(), d.toInt());
  // Catches days that have the right shape but do not exist, such as 31/2/2024.
  if (!date.isValid()) return std::nullopt;
  return date;
}

bool StatementLine::filled(StatementFill f) const {
  return std::find(steps.begin(), steps.end(), f) != steps.end();
}

StatementLine convertStatementLine(StatementBank bank, QStringView line, int lineNo,
                                   const StatementAccount& account) {
  StatementLine out;
  // Set ahead of the early returns, so the flag is right for a blank or failed line as well.
  out.chequeNumbers = bank == StatementBank::kWestpac || bank == StatementBank::kASB;
  if (line.trimmed().isEmpty()) return out;
  if (const qsizetype at = common::controlCharacterAt(line); at >= 0) {
    out.failure =
        QStringLiteral("Line %1 holds %2.").arg(lineNo).arg(common::controlCharacterText(line, at));
    return out;
  }
  Filler f(out, lineNo);
  // Each converter receives its own copy of the cutter and starts at the beginning of the line.
  const Cutter c(line);
  switch (bank) {
    case StatementBank::kANZ:
      convertANZ(f, c);
      break;
    case StatementBank::kBNZ:
      convertBNZ(f, c, account);
      break;
    case StatementBank::kWestpac:
      convertWestpac(f, c);
      break;
    case StatementBank::kASB:
      convertASB(f, c);
      break;
    case StatementBank::kTSB:
      convertTSB(f, c);
      break;
    case StatementBank::kKiwiBank:
      convertKiwiBank(f, c);
      break;
    case StatementBank::kNational:
      convertNational(f, c);
      break;
  }
  return out;
}

}  // namespace banking
