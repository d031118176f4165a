#pragma once
// The constants of table CBInvCon (data/field.h), declared in data/schema/CBInvCon.def.

#include "data/field.h"

namespace data::tables::CBInvCon {
#define FW_DEF "data/schema/CBInvCon.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBInvCon
