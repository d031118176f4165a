#pragma once
// The constants of table Matledg (data/field.h), declared in data/schema/Matledg.def.

#include "data/field.h"

namespace data::tables::Matledg {
#define FW_DEF "data/schema/Matledg.def"
#include "data/tables/names.inc"
}  // namespace data::tables::Matledg
