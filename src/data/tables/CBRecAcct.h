#pragma once
// The constants of table CBRecAcct (data/field.h), declared in data/schema/CBRecAcct.def.

#include "data/field.h"

namespace data::tables::CBRecAcct {
#define FW_DEF "data/schema/CBRecAcct.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBRecAcct
