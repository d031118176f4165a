#pragma once
// The constants of table CBCoy (data/field.h), declared in data/schema/CBCoy.def.

#include "data/field.h"

namespace data::tables::CBCoy {
#define FW_DEF "data/schema/CBCoy.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBCoy
