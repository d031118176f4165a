/*
 * Hands a rendered label to the function set by replacePrinting or, while none is set, to
 * report::print.
 */
#include "labels/LabelPrinting.h"

#include <utility>

namespace labels {

namespace {

PrintFn& installed() {
  static PrintFn fn;
  return fn;
}

}  // namespace

report::WriteResult printLabels(const report::Document& doc, const QString& printer) {
  if (const PrintFn& fn = installed()) return fn(doc, printer);
  return report::print(doc, printer);
}

PrintFn replacePrinting(PrintFn fn) { return std::exchange(installed(), std::move(fn)); }

}  // namespace labels
