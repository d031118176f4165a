#pragma once
// The constants of table SalesDet (data/field.h), declared in data/schema/SalesDet.def.

#include "data/field.h"

namespace data::tables::SalesDet {
#define FW_DEF "data/schema/SalesDet.def"
#include "data/tables/names.inc"
}  // namespace data::tables::SalesDet
