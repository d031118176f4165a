#pragma once
// The constants of table CBActTr (data/field.h), declared in data/schema/CBActTr.def.

#include "data/field.h"

namespace data::tables::CBActTr {
#define FW_DEF "data/schema/CBActTr.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBActTr
