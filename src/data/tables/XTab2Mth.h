#pragma once
// The constants of table XTab2Mth (data/field.h), declared in data/schema/XTab2Mth.def.

#include "data/field.h"

namespace data::tables::XTab2Mth {
#define FW_DEF "data/schema/XTab2Mth.def"
#include "data/tables/names.inc"
}  // namespace data::tables::XTab2Mth
