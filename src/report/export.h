#pragma once
// Exports of a rendered report, as the preview offers them: the texts of the pages laid out as
// rows and columns.
//
// How pages become a table:
//  (1) a row is one line of one band print: the text items of a print whose tops lie within
//      1 mm of each other; rows keep the order in which the bands printed;
//  (2) a column is a left edge shared (within 1 mm) by text items anywhere in the report, so a
//      field printed by every detail lands in one column;
//  (3) CSV and spreadsheet are data: they leave out page headers, page footers and the column
//      header after its first print; text, HTML and RTF are documents and keep every page;
//  (4) images, lines, boxes and bar codes are not exported.
// CSV and text are Windows-1252 with CRLF line ends (text pages end with a form feed); HTML is
// XHTML in UTF-8; RTF is 7-bit with \'hh escapes (code page 1252) and \u for the rest; xlsx holds
// one worksheet in which a field that held a number is a number in its display picture.

#include <QString>

#include "report/document.h"
#include "report/painter.h"

namespace report {

enum class ExportFormat { Pdf, Csv, Text, Html, Rtf, Xlsx };

// Writes the report to `path` in `format`, replacing the file only once the whole of it is
// written: a failed or cancelled export leaves what was there. Pages stream to the file; every
// format but PDF reads the pages twice (the columns come from the whole report), so `pages` must
// give the same pages again after rewind().
[[nodiscard]] WriteResult exportReport(PageSource& pages, ExportFormat format, const QString& path,
                                       const ProgressFn& progress = {});
[[nodiscard]] WriteResult exportDocument(const Document& doc, ExportFormat format,
                                         const QString& path);

// The file suffix of a format, without the dot ("pdf", "csv", "txt", "html", "rtf", "xlsx").
[[nodiscard]] QString exportSuffix(ExportFormat format);

}  // namespace report
