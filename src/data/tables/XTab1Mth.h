#pragma once
// The constants of table XTab1Mth (data/field.h), declared in data/schema/XTab1Mth.def.

#include "data/field.h"

namespace data::tables::XTab1Mth {
#define FW_DEF "data/schema/XTab1Mth.def"
#include "data/tables/names.inc"
}  // namespace data::tables::XTab1Mth
