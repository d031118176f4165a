#pragma once
// The layout of a source's list as its own reader takes it, for the load window to show and to
// place a refused line's field. Nothing here is written down per source: the reader is run over
// a probe line whose every field (or column) says where it is, and what came out of it is traced
// back, so the text cannot drift from the reader.
//
//  (1) A comma-separated source is probed with `"$1","$2",...`; a column source (whose values read
//      from that probe hold a comma) with a line whose n-th character stands for column n.
//  (2) A field counts as read when its token reaches the item (code, fields, prompt) or a price,
//      number or note the reader named through Reading; a field passed over shows as not used.
//  (3) A reader that reads nothing from a line (a table merged where it lies) has no layout.

#include <QString>
#include <vector>

#include "pricelists/ListSource.h"

namespace pricelists {

struct LayoutField {
  int from = 0;       // the field's number, or its first column
  int width = 0;      // columns only; 0: to the end of the line
  QStringList names;  // "item code", "bar code": what the reader takes from it
};

struct ListLayout {
  bool columns = false;  // fixed columns, else comma-separated fields
  int headingLines = 0;
  std::vector<LayoutField> fields;  // by position
  [[nodiscard]] bool empty() const { return fields.empty(); }
};

// The layout `source` reads with `options` for a run of `kind` (1)-(3).
[[nodiscard]] ListLayout probeLayout(const ListSource& source, const RunOptions& options,
                                     RunKind kind);

// The layout as the window shows it: the heading lines, then the fields in order.
[[nodiscard]] QString layoutText(const ListLayout& layout);

// Where the field a refusal names lies ("The item code is field 1."), or empty when the refusal
// names none of the layout's fields.
[[nodiscard]] QString failedFieldText(const ListLayout& layout, const QString& failure);

}  // namespace pricelists
