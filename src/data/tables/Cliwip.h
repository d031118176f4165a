#pragma once
// The constants of table Cliwip (data/field.h), declared in data/schema/Cliwip.def.

#include "data/field.h"

namespace data::tables::Cliwip {
#define FW_DEF "data/schema/Cliwip.def"
#include "data/tables/names.inc"
}  // namespace data::tables::Cliwip
