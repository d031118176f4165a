#pragma once
// The constants of table StckGrp (data/field.h), declared in data/schema/StckGrp.def.

#include "data/field.h"

namespace data::tables::StckGrp {
#define FW_DEF "data/schema/StckGrp.def"
#include "data/tables/names.inc"
}  // namespace data::tables::StckGrp
