#pragma once
// The constants of table PLTLedger (data/field.h), declared in data/schema/PLTLedger.def.

#include "data/field.h"

namespace data::tables::PLTLedger {
#define FW_DEF "data/schema/PLTLedger.def"
#include "data/tables/names.inc"
}  // namespace data::tables::PLTLedger
