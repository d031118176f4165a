#pragma once
// The constants of table TQQuotes (data/field.h), declared in data/schema/TQQuotes.def.

#include "data/field.h"

namespace data::tables::TQQuotes {
#define FW_DEF "data/schema/TQQuotes.def"
#include "data/tables/names.inc"
}  // namespace data::tables::TQQuotes
