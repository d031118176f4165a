#pragma once
// The constants of table QNVPLANT (data/field.h), declared in data/schema/QNVPLANT.def.

#include "data/field.h"

namespace data::tables::QNVPLANT {
#define FW_DEF "data/schema/QNVPLANT.def"
#include "data/tables/names.inc"
}  // namespace data::tables::QNVPLANT
