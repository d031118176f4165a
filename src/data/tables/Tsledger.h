#pragma once
// The constants of table Tsledger (data/field.h), declared in data/schema/Tsledger.def.

#include "data/field.h"

namespace data::tables::Tsledger {
#define FW_DEF "data/schema/Tsledger.def"
#include "data/tables/names.inc"
}  // namespace data::tables::Tsledger
