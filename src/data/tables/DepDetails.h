#pragma once
// The constants of table DepDetails (data/field.h), declared in data/schema/DepDetails.def.

#include "data/field.h"

namespace data::tables::DepDetails {
#define FW_DEF "data/schema/DepDetails.def"
#include "data/tables/names.inc"
}  // namespace data::tables::DepDetails
