#pragma once
// The constants of table Timcode (data/field.h), declared in data/schema/Timcode.def.

#include "data/field.h"

namespace data::tables::Timcode {
#define FW_DEF "data/schema/Timcode.def"
#include "data/tables/names.inc"
}  // namespace data::tables::Timcode
