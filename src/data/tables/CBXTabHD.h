#pragma once
// The constants of table CBXTabHD (data/field.h), declared in data/schema/CBXTabHD.def.

#include "data/field.h"

namespace data::tables::CBXTabHD {
#define FW_DEF "data/schema/CBXTabHD.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBXTabHD
