#pragma once
// The constants of table CBSupp (data/field.h), declared in data/schema/CBSupp.def.

#include "data/field.h"

namespace data::tables::CBSupp {
#define FW_DEF "data/schema/CBSupp.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBSupp
