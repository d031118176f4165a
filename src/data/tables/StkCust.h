#pragma once
// The constants of table StkCust (data/field.h), declared in data/schema/StkCust.def.

#include "data/field.h"

namespace data::tables::StkCust {
#define FW_DEF "data/schema/StkCust.def"
#include "data/tables/names.inc"
}  // namespace data::tables::StkCust
