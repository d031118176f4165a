#pragma once
// The constants of table StkItems (data/field.h), declared in data/schema/StkItems.def.

#include "data/field.h"

namespace data::tables::StkItems {
#define FW_DEF "data/schema/StkItems.def"
#include "data/tables/names.inc"
}  // namespace data::tables::StkItems
