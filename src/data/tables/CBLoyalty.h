#pragma once
// The constants of table CBLoyalty (data/field.h), declared in data/schema/CBLoyalty.def.

#include "data/field.h"

namespace data::tables::CBLoyalty {
#define FW_DEF "data/schema/CBLoyalty.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBLoyalty
