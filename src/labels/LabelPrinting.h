#pragma once
// Where the choosers' labels go: the printer system, one print job per rendered label with its
// copy count. A test puts a recorder in its place, since no printer exists there.

#include <QString>
#include <functional>

#include "report/document.h"
#include "report/painter.h"

namespace labels {

// Prints `doc` (doc.copies copies) on the printer named; empty names the system default.
using PrintFn =
    std::function<report::WriteResult(const report::Document& doc, const QString& printer)>;

[[nodiscard]] report::WriteResult printLabels(const report::Document& doc, const QString& printer);

// Sends every later printLabels to `fn` and returns what it replaced; an empty `fn` restores
// the printer system.
PrintFn replacePrinting(PrintFn fn);

}  // namespace labels
