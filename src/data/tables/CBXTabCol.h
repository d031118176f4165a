#pragma once
// The constants of table CBXTabCol (data/field.h), declared in data/schema/CBXTabCol.def.

#include "data/field.h"

namespace data::tables::CBXTabCol {
#define FW_DEF "data/schema/CBXTabCol.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBXTabCol
