#pragma once
// The constants of table Writeoff (data/field.h), declared in data/schema/Writeoff.def.

#include "data/field.h"

namespace data::tables::Writeoff {
#define FW_DEF "data/schema/Writeoff.def"
#include "data/tables/names.inc"
}  // namespace data::tables::Writeoff
