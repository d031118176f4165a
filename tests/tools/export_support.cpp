/*
 * Reads an export file back strictly and cuts its CSV lines into fields, raising a test failure at
 * each departure from the expected form. The failures are non-fatal, so both functions still
 * return a value and the test goes on.
 */
#include "tools/export_support.h"

#include <gtest/gtest.h>

#include <QFile>

#include "common/cp1252.h"

namespace tools::testing {

QStringList fileLines(const std::filesystem::path& path) {
  QFile f(QString::fromStdString(path.string()));
  if (!f.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  const QString text = common::fromCp1252(f.readAll());
  QStringList lines = text.split(QStringLiteral("\r\n"));
  // split gives at least one item, so last() exists even for an empty file, which yields no lines
  // and no failure.
  if (lines.last() != QString()) {
    ADD_FAILURE() << path << " does not end with CR LF";
    return {};
  }
  lines.removeLast();
  for (const QString& l : lines)
    if (l.contains(u'\r') || l.contains(u'\n')) ADD_FAILURE() << "a bare line break in " << path;
  return lines;
}

QStringList csvFields(const QString& line) {
  QStringList out;
  QString field;
  bool quoted = false, wasQuoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (quoted) {
      // A doubled quote must be tried before a closing one: "x""y" gives x"y.
      if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
        field += u'"';
        ++i;
      } else if (c == u'"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == u'"' && field.isEmpty() && !wasQuoted) {
      // wasQuoted lasts until the next comma, so "a"b is caught as text after a closing quote.
      quoted = wasQuoted = true;
    } else if (c == u',') {
      out << field;
      field.clear();
      wasQuoted = false;
    } else {
      EXPECT_FALSE(wasQuoted) << "text after a closing quote: " << line.toStdString();
      field += c;
    }
  }
  EXPECT_FALSE(quoted) << "an open quote: " << line.toStdString();
  out << field;
  return out;
}

}  // namespace tools::testing
