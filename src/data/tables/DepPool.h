#pragma once
// The constants of table DepPool (data/field.h), declared in data/schema/DepPool.def.

#include "data/field.h"

namespace data::tables::DepPool {
#define FW_DEF "data/schema/DepPool.def"
#include "data/tables/names.inc"
}  // namespace data::tables::DepPool
