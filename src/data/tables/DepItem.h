#pragma once
// The constants of table DepItem (data/field.h), declared in data/schema/DepItem.def.

#include "data/field.h"

namespace data::tables::DepItem {
#define FW_DEF "data/schema/DepItem.def"
#include "data/tables/names.inc"
}  // namespace data::tables::DepItem
