#pragma once
// The constants of table Debtors (data/field.h), declared in data/schema/Debtors.def.

#include "data/field.h"

namespace data::tables::Debtors {
#define FW_DEF "data/schema/Debtors.def"
#include "data/tables/names.inc"
}  // namespace data::tables::Debtors
