#pragma once
// The constants of table CshSales (data/field.h), declared in data/schema/CshSales.def.

#include "data/field.h"

namespace data::tables::CshSales {
#define FW_DEF "data/schema/CshSales.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CshSales
