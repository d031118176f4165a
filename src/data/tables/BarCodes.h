#pragma once
// The constants of table BarCodes (data/field.h), declared in data/schema/BarCodes.def.

#include "data/field.h"

namespace data::tables::BarCodes {
#define FW_DEF "data/schema/BarCodes.def"
#include "data/tables/names.inc"
}  // namespace data::tables::BarCodes
