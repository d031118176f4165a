#pragma once
// The constants of table CBCustDisc (data/field.h), declared in data/schema/CBCustDisc.def.

#include "data/field.h"

namespace data::tables::CBCustDisc {
#define FW_DEF "data/schema/CBCustDisc.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBCustDisc
