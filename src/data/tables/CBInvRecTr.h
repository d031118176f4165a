#pragma once
// The constants of table CBInvRecTr (data/field.h), declared in data/schema/CBInvRecTr.def.

#include "data/field.h"

namespace data::tables::CBInvRecTr {
#define FW_DEF "data/schema/CBInvRecTr.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBInvRecTr
