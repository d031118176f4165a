#pragma once
// The constants of table CBQuotes (data/field.h), declared in data/schema/CBQuotes.def.

#include "data/field.h"

namespace data::tables::CBQuotes {
#define FW_DEF "data/schema/CBQuotes.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBQuotes
