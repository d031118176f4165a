#pragma once
// The constants of table CBAccBud (data/field.h), declared in data/schema/CBAccBud.def.

#include "data/field.h"

namespace data::tables::CBAccBud {
#define FW_DEF "data/schema/CBAccBud.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBAccBud
