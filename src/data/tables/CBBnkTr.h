#pragma once
// The constants of table CBBnkTr (data/field.h), declared in data/schema/CBBnkTr.def.

#include "data/field.h"

namespace data::tables::CBBnkTr {
#define FW_DEF "data/schema/CBBnkTr.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBBnkTr
