#pragma once
// The constants of table CASHMAN (data/field.h), declared in data/schema/CASHMAN.def.

#include "data/field.h"

namespace data::tables::CASHMAN {
#define FW_DEF "data/schema/CASHMAN.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CASHMAN
