#pragma once
// The constants of table StkCntrl (data/field.h), declared in data/schema/StkCntrl.def.

#include "data/field.h"

namespace data::tables::StkCntrl {
#define FW_DEF "data/schema/StkCntrl.def"
#include "data/tables/names.inc"
}  // namespace data::tables::StkCntrl
