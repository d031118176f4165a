#pragma once
// The constants of table CBAccDet (data/field.h), declared in data/schema/CBAccDet.def.

#include "data/field.h"

namespace data::tables::CBAccDet {
#define FW_DEF "data/schema/CBAccDet.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBAccDet
