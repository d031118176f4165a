#pragma once
// The constants of table CBBudCntr (data/field.h), declared in data/schema/CBBudCntr.def.

#include "data/field.h"

namespace data::tables::CBBudCntr {
#define FW_DEF "data/schema/CBBudCntr.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBBudCntr
