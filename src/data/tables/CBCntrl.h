#pragma once
// The constants of table CBCntrl (data/field.h), declared in data/schema/CBCntrl.def.

#include "data/field.h"

namespace data::tables::CBCntrl {
#define FW_DEF "data/schema/CBCntrl.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBCntrl
