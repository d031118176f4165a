#pragma once
// The constants of table XTab3mth (data/field.h), declared in data/schema/XTab3mth.def.

#include "data/field.h"

namespace data::tables::XTab3mth {
#define FW_DEF "data/schema/XTab3mth.def"
#include "data/tables/names.inc"
}  // namespace data::tables::XTab3mth
