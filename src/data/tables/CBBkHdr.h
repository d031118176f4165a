#pragma once
// The constants of table CBBkHdr (data/field.h), declared in data/schema/CBBkHdr.def.

#include "data/field.h"

namespace data::tables::CBBkHdr {
#define FW_DEF "data/schema/CBBkHdr.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBBkHdr
