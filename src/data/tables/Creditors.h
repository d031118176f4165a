#pragma once
// The constants of table Creditors (data/field.h), declared in data/schema/Creditors.def.

#include "data/field.h"

namespace data::tables::Creditors {
#define FW_DEF "data/schema/Creditors.def"
#include "data/tables/names.inc"
}  // namespace data::tables::Creditors
