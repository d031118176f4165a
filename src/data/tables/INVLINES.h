#pragma once
// The constants of table INVLINES (data/field.h), declared in data/schema/INVLINES.def.

#include "data/field.h"

namespace data::tables::INVLINES {
#define FW_DEF "data/schema/INVLINES.def"
#include "data/tables/names.inc"
}  // namespace data::tables::INVLINES
