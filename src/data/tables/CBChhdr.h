#pragma once
// The constants of table CBChhdr (data/field.h), declared in data/schema/CBChhdr.def.

#include "data/field.h"

namespace data::tables::CBChhdr {
#define FW_DEF "data/schema/CBChhdr.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBChhdr
