#pragma once
// The constants of table STOCK (data/field.h), declared in data/schema/STOCK.def.

#include "data/field.h"

namespace data::tables::STOCK {
#define FW_DEF "data/schema/STOCK.def"
#include "data/tables/names.inc"
}  // namespace data::tables::STOCK
