#pragma once
// The constants of table CBDepCntr (data/field.h), declared in data/schema/CBDepCntr.def.

#include "data/field.h"

namespace data::tables::CBDepCntr {
#define FW_DEF "data/schema/CBDepCntr.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBDepCntr
