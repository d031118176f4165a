#pragma once
// Draws rendered pages on any QPainter: the preview's widget, a printer, a PDF writer.

#include <QPrinter>
#include <QString>
#include <functional>

#include "report/document.h"

class QPainter;

namespace report {

// Draws `page` with its top-left at the painter's origin, `pxPerMm` device pixels to the
// millimetre. Leaves the painter's state as it found it.
void paintPage(QPainter& painter, const Page& page, double pxPerMm);

// The outcome of writing a report somewhere; error names the file or printer when !ok.
struct WriteResult {
  bool ok = true;
  QString error;
  bool cancelled = false;  // stopped by the progress function: nothing was written
  explicit operator bool() const { return ok; }
};

// Told of a long write after each page: the pages done so far and the work in all, in pages
// (0 while the number of pages is not known). Returning false stops the write.
using ProgressFn = std::function<bool(int done, int total)>;

// Every page to a PDF file, replacing it only once the whole file is written (a failed or
// cancelled write leaves what was there). Each page keeps its own size; pages go to the file as
// they come from `pages`, which is read from its first page.
[[nodiscard]] WriteResult writePdf(PageSource& pages, const QString& path,
                                   const ProgressFn& progress = {});
[[nodiscard]] WriteResult writePdf(const Document& doc, const QString& path);

// Every page to `printer`, set up by the caller (name, output file, copies); page size and
// orientation follow the document.
[[nodiscard]] WriteResult print(PageSource& pages, QPrinter& printer,
                                const ProgressFn& progress = {});
[[nodiscard]] WriteResult print(const Document& doc, QPrinter& printer);

// Every page to the printer named (empty: the system's default printer), info().copies copies.
[[nodiscard]] WriteResult print(PageSource& pages, const QString& printerName,
                                const ProgressFn& progress = {});
[[nodiscard]] WriteResult print(const Document& doc, const QString& printerName);

// What a write stopped by its progress function returns.
[[nodiscard]] WriteResult cancelledWrite();

}  // namespace report
