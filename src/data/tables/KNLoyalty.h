#pragma once
// The constants of table KNLoyalty (data/field.h), declared in data/schema/KNLoyalty.def.

#include "data/field.h"

namespace data::tables::KNLoyalty {
#define FW_DEF "data/schema/KNLoyalty.def"
#include "data/tables/names.inc"
}  // namespace data::tables::KNLoyalty
