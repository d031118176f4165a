#pragma once
// The constants of table CBChqDet (data/field.h), declared in data/schema/CBChqDet.def.

#include "data/field.h"

namespace data::tables::CBChqDet {
#define FW_DEF "data/schema/CBChqDet.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBChqDet
