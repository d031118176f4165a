#pragma once
// The constants of table DepYrs (data/field.h), declared in data/schema/DepYrs.def.

#include "data/field.h"

namespace data::tables::DepYrs {
#define FW_DEF "data/schema/DepYrs.def"
#include "data/tables/names.inc"
}  // namespace data::tables::DepYrs
