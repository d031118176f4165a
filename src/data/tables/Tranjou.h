#pragma once
// The constants of table Tranjou (data/field.h), declared in data/schema/Tranjou.def.

#include "data/field.h"

namespace data::tables::Tranjou {
#define FW_DEF "data/schema/Tranjou.def"
#include "data/tables/names.inc"
}  // namespace data::tables::Tranjou
