#pragma once
// The constants of table StkOrder (data/field.h), declared in data/schema/StkOrder.def.

#include "data/field.h"

namespace data::tables::StkOrder {
#define FW_DEF "data/schema/StkOrder.def"
#include "data/tables/names.inc"
}  // namespace data::tables::StkOrder
