#pragma once
// The constants of table KNGlobal (data/field.h), declared in data/schema/KNGlobal.def.

#include "data/field.h"

namespace data::tables::KNGlobal {
#define FW_DEF "data/schema/KNGlobal.def"
#include "data/tables/names.inc"
}  // namespace data::tables::KNGlobal
