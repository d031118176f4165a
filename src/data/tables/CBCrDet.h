#pragma once
// The constants of table CBCrDet (data/field.h), declared in data/schema/CBCrDet.def.

#include "data/field.h"

namespace data::tables::CBCrDet {
#define FW_DEF "data/schema/CBCrDet.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBCrDet
