#pragma once
// The constants of table CBHdrAct (data/field.h), declared in data/schema/CBHdrAct.def.

#include "data/field.h"

namespace data::tables::CBHdrAct {
#define FW_DEF "data/schema/CBHdrAct.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBHdrAct
