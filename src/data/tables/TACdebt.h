#pragma once
// The constants of table TACdebt (data/field.h), declared in data/schema/TACdebt.def.

#include "data/field.h"

namespace data::tables::TACdebt {
#define FW_DEF "data/schema/TACdebt.def"
#include "data/tables/names.inc"
}  // namespace data::tables::TACdebt
