/*
 * Turns journal and bank rows into comma-separated lines and cuts such lines back into fields.
 * Reading goes from readPairFile(), which numbers the lines, to readJournalLine() or
 * readBankLine(), which ask a Cutter for one field after another. The Cutter keeps the position
 * and the first fault, so the readers ask for every field without checking, and finish() decides
 * once between a whole record and a refusal. The field order stands in the writer, the reader and
 * the name table of each file; the three must change together.
 */
#include "tools/TQXPair.h"

#include <QFile>
#include <QStringList>
#include <cmath>

#include "common/cp1252.h"
#include "common/format.h"

namespace tools {

namespace {

// Stands for the empty date both ways: date() writes it for an invalid QDate and dateField() turns
// it back into one, so a row really dated 30/12/1899 comes back empty.
const QDate kDayZero(1899, 12, 30);

// (3)
QString text(const QString& value) {
  QString t = value;
  // The reader ends a text at the next double quote and knows no escape, so 6" pipe goes out as
  // "6' pipe". CR and LF are replaced singly: a CR LF becomes two blanks.
  t.replace(u'"', u'\'');
  t.replace(u'\r', u' ');
  t.replace(u'\n', u' ');
  return u'"' + t + u'"';
}

QString number(double v) { return common::formatFloat(u"", v); }  // (4)

QString date(const QDate& d) { return common::shortDate(d.isValid() ? d : kDayZero); }  // (5)

// Cuts one line by (6); the first fault stops it and is kept.
class Cutter {
 public:
  // Keeps a view of the line, not a copy, so the line's text must outlive the Cutter. names needs
  // an entry for each field asked for, as fail() looks it up by field number.
  Cutter(QStringView line, const char* const* names) : line_(line), names_(names) {}

  QString quoted() {
    if (!next()) return {};
    const qsizetype open = line_.indexOf(u'"', pos_);
    const qsizetype close = open < 0 ? -1 : line_.indexOf(u'"', open + 1);
    if (close < 0) {
      fail(QStringLiteral("is not a quoted text"));
      return {};
    }
    pos_ = close + 1;
    return line_.mid(open + 1, close - open - 1).toString();
  }
  QStringView bare() {
    if (!next()) return {};
    qsizetype end = line_.indexOf(u',', pos_);
    if (end < 0) end = line_.size();
    const QStringView v = line_.mid(pos_, end - pos_);
    // Stops on the comma, not past it, because next() searches for that comma to reach the
    // following field.
    pos_ = end;
    return v.trimmed();
  }
  // The last bank field: its first character alone.
  QStringView firstCharacter() {
    if (!next()) return {};
    // Not trimmed: "10" gives 1, while a blank or nothing at all after the comma fails in flag().
    const QStringView v = line_.mid(pos_, 1);
    pos_ = line_.size();
    return v;
  }

  int integer() {
    const QStringView v = bare();
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok) convertFail(v, "a whole number");
    return n;
  }
  int flag() {
    const QStringView v = firstCharacter();
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok) convertFail(v, "a whole number");
    return n;
  }
  double amount() { return toNumber(bare()); }
  qint64 tranNum() {
    const QStringView v = bare();
    const double d = toNumber(v);
    // Up to 1e15 a double holds whole numbers exactly, so the cast below loses nothing: 117
    // passes, 117.5 is refused.
    if (!failed() && (d != std::floor(d) || std::fabs(d) > 1e15)) {
      convertFail(v, "a whole transaction number");
      return 0;
    }
    return qint64(d);
  }
  QDate dateField(bool quotedField) {
    const QString v = quotedField ? quoted() : bare().toString();
    if (failed()) return {};
    const std::optional<QDate> d = common::parseShortDate(v);
    if (!d) {
      convertFail(v, "a date");
      return {};
    }
    return *d == kDayZero ? QDate() : *d;
  }

  [[nodiscard]] bool failed() const { return !why_.isEmpty(); }
  [[nodiscard]] const QString& why() const { return why_; }

 private:
  // Moves to the next field: past the next comma, except before the first.
  bool next() {
    if (failed()) return false;
    ++field_;
    // The first field starts at position 0 with no comma before it. Later ones skip whatever is
    // left before the comma, such as blanks after a closing quote; no comma left means the line
    // ended early.
    if (field_ > 1) {
      const qsizetype comma = line_.indexOf(u',', pos_);
      if (comma < 0) {
        fail(QStringLiteral("is missing"));
        return false;
      }
      pos_ = comma + 1;
    }
    return true;
  }
  double toNumber(QStringView v) {
    if (failed()) return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d)) {
      convertFail(v, "a number");
      return 0;
    }
    return d;
  }
  void convertFail(QStringView v, const char* what) {
    if (failed()) return;
    fail(QStringLiteral("is not %1: %2").arg(QLatin1String(what), v));
  }
  void fail(const QString& how) {
    // The text in how may come from the file, so it goes in last, together with the name: a %1 in
    // it is not taken for a place marker.
    why_ =
        QStringLiteral("field %1 (%2) %3").arg(field_).arg(QLatin1String(names_[field_ - 1]), how);
  }

  QStringView line_;
  const char* const* names_;
  qsizetype pos_ = 0;
  int field_ = 0;
  QString why_;
};

// Read by position, for fault messages only: a fault in the ninth call of readJournalLine() is
// reported as AMOUNT.
const char* const kJournalFields[] = {
    "ACCTCODE", "REF",        "SUPPCODE", "CLIENTCODE", "GSTTYPE",    "LINENO",  "BANKACCT",
    "DESC",     "AMOUNT",     "BUSAMT",   "ZERORATED",  "GSTAMT",     "GSTDATE", "TRANNUM",
    "TRANDATE", "HASBNKACCT", "TRANTYPE", "SPLITDEST",  "SPLITSOURC", "REASON",  "CLIJOBNO"};
const char* const kBankFields[] = {"BANKCODE", "BANKACCT",   "SOURCE",     "DESTBANK",
                                   "DESTACCT", "SOURCEBANK", "SOURCEACCT", "REASON",
                                   "AMOUNT",   "CONFIRMED",  "RECONCILED", "TRANDATE",
                                   "TRANNUM",  "TRANTYPE",   "TRANREF",    "CSHACCDET"};

template <class T>
std::optional<T> finish(const Cutter& c, T value, const PairFileLine& line, QString* why) {
  if (!c.failed()) return value;
  if (why) *why = QStringLiteral("Line %1: %2").arg(line.number).arg(c.why());
  return std::nullopt;
}

}  // namespace

QString journalLine(const JournalRow& r) {
  const QChar c = u',';
  return text(r.acctCode) + c + text(r.ref) + c + text(r.suppCode) + c + text(r.clientCode) + c +
         text(r.gstType) + c + QString::number(r.lineNo) + c + text(r.bankAcct) + c + text(r.desc) +
         c + number(r.amount) + c + number(r.busAmt) + c + QString::number(r.zeroRated) + c +
         number(r.gstAmt) + c + date(r.gstDate) + c + number(double(r.tranNum)) + c +
         date(r.tranDate) + c + QString::number(r.hasBnkAcct) + c + text(r.tranType) + c +
         text(r.splitDest) + c + text(r.splitSource) + c + text(r.reason) + c + text(r.cliJobNo);
}

// The date is quoted here and bare in journalLine(), which is why the readers pass true or false
// to dateField(). The transaction number goes through double to share the format of the amounts.
QString bankLine(const BankRow& r) {
  const QChar c = u',';
  return text(r.bankCode) + c + text(r.bankAcct) + c + text(r.source) + c + text(r.destBank) + c +
         text(r.destAcct) + c + text(r.sourceBank) + c + text(r.sourceAcct) + c + text(r.reason) +
         c + number(r.amount) + c + QString::number(r.confirmed) + c +
         QString::number(r.reconciled) + c + u'"' + date(r.tranDate) + u'"' + c +
         number(double(r.tranNum)) + c + text(r.tranType) + c + text(r.tranRef) + c +
         QString::number(r.cshAccDet);
}

std::optional<std::vector<PairFileLine>> readPairFile(const std::filesystem::path& path,
                                                      QString* why) {
  QFile f(QString::fromStdString(path.string()));
  if (!f.open(QIODevice::ReadOnly)) {
    if (why) *why = QStringLiteral("%1: %2").arg(f.fileName(), f.errorString());
    return std::nullopt;
  }
  const QString all = common::fromCp1252(f.readAll());
  // readAll() returns what it got before an error, so without this test a half-read file would
  // pass as a shorter one.
  if (f.error() != QFileDevice::NoError) {
    if (why) *why = QStringLiteral("%1: %2").arg(f.fileName(), f.errorString());
    return std::nullopt;
  }
  std::vector<PairFileLine> lines;
  int number = 0;
  qsizetype start = 0;
  const qsizetype n = all.size();
  while (start < n) {
    qsizetype end = start;
    while (end < n && all[end] != u'\r' && all[end] != u'\n') ++end;
    ++number;
    if (end > start) lines.push_back({number, all.mid(start, end - start)});
    // CR LF is one line end.
    start = end + (end + 1 < n && all[end] == u'\r' && all[end + 1] == u'\n' ? 2 : 1);
  }
  return lines;
}

std::optional<JournalLine> readJournalLine(const PairFileLine& line, QString* why) {
  Cutter c(line.text, kJournalFields);
  JournalLine j;
  // Each call moves the Cutter on by one field, so the order of these lines is the layout. After a
  // fault the remaining calls return empty values or 0, and finish() drops the record.
  j.acctCode = c.quoted();
  j.ref = c.quoted();
  j.suppCode = c.quoted();
  j.clientCode = c.quoted();
  j.gstType = c.quoted();
  j.lineNo = c.integer();
  j.bankAcct = c.quoted();
  j.desc = c.quoted();
  j.amount = c.amount();
  j.busAmt = c.amount();
  j.zeroRated = c.integer();
  j.gstAmt = c.amount();
  j.gstDate = c.dateField(false);
  j.tranNum = c.tranNum();
  j.tranDate = c.dateField(false);
  j.hasBnkAcct = c.integer();
  j.tranType = c.quoted();
  j.splitDest = c.quoted();
  j.splitSource = c.quoted();
  j.reason = c.quoted();
  j.cliJobNo = c.quoted();
  return finish(c, std::move(j), line, why);
}

std::optional<BankLine> readBankLine(const PairFileLine& line, QString* why) {
  Cutter c(line.text, kBankFields);
  BankLine b;
  b.bankCode = c.quoted();
  b.bankAcct = c.quoted();
  b.source = c.quoted();
  b.destBank = c.quoted();
  b.destAcct = c.quoted();
  b.sourceBank = c.quoted();
  b.sourceAcct = c.quoted();
  b.reason = c.quoted();
  b.amount = c.amount();
  b.confirmed = c.integer();
  b.reconciled = c.integer();
  b.tranDate = c.dateField(true);
  b.tranNum = c.tranNum();
  b.tranType = c.quoted();
  b.tranRef = c.quoted();
  // Must stay the last call: flag() moves the position to the end of the line, so a field after it
  // would be missing.
  b.cshAccDet = c.flag();
  return finish(c, std::move(b), line, why);
}

}  // namespace tools
