#pragma once
// The constants of table CBBnkAct (data/field.h), declared in data/schema/CBBnkAct.def.

#include "data/field.h"

namespace data::tables::CBBnkAct {
#define FW_DEF "data/schema/CBBnkAct.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBBnkAct
