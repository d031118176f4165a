#pragma once
// The constants of table EmpRates (data/field.h), declared in data/schema/EmpRates.def.

#include "data/field.h"

namespace data::tables::EmpRates {
#define FW_DEF "data/schema/EmpRates.def"
#include "data/tables/names.inc"
}  // namespace data::tables::EmpRates
