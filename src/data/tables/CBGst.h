#pragma once
// The constants of table CBGst (data/field.h), declared in data/schema/CBGst.def.

#include "data/field.h"

namespace data::tables::CBGst {
#define FW_DEF "data/schema/CBGst.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBGst
