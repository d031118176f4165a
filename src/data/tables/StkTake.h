#pragma once
// The constants of table StkTake (data/field.h), declared in data/schema/StkTake.def.

#include "data/field.h"

namespace data::tables::StkTake {
#define FW_DEF "data/schema/StkTake.def"
#include "data/tables/names.inc"
}  // namespace data::tables::StkTake
