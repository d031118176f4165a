#pragma once
// The constants of table CBXTabFm (data/field.h), declared in data/schema/CBXTabFm.def.

#include "data/field.h"

namespace data::tables::CBXTabFm {
#define FW_DEF "data/schema/CBXTabFm.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBXTabFm
