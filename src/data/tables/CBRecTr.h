#pragma once
// The constants of table CBRecTr (data/field.h), declared in data/schema/CBRecTr.def.

#include "data/field.h"

namespace data::tables::CBRecTr {
#define FW_DEF "data/schema/CBRecTr.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBRecTr
