#pragma once
// Reads a rendered report the way a user would: its texts in order, and the text of the PDF it
// writes as pdftotext gives it back.

#include <QProcess>
#include <QStringList>

#include "report/document.h"
#include "report/painter.h"
#include "report/preview.h"

namespace testsupport {

inline QStringList pageTexts(const report::Document& doc) {
  QStringList out;
  for (const report::Page& p : doc.pages)
    for (const report::PlacedItem& i : p.items)
      if (i.kind == report::ItemKind::Text) out << i.text;
  return out;
}

// Every page of a preview, rendered as far as needed.
inline report::Document shownPages(report::PreviewWindow& preview) {
  report::Document doc;
  for (int i = 0; const report::Page* page = preview.page(i); ++i) doc.pages.push_back(*page);
  return doc;
}

// The text of the PDF at `path`, laid out; empty when pdftotext could not read it.
inline QString pdfText(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace testsupport
