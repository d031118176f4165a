#pragma once
// The constants of table Materials (data/field.h), declared in data/schema/Materials.def.

#include "data/field.h"

namespace data::tables::Materials {
#define FW_DEF "data/schema/Materials.def"
#include "data/tables/names.inc"
}  // namespace data::tables::Materials
