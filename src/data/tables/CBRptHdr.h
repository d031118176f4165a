#pragma once
// The constants of table CBRptHdr (data/field.h), declared in data/schema/CBRptHdr.def.

#include "data/field.h"

namespace data::tables::CBRptHdr {
#define FW_DEF "data/schema/CBRptHdr.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBRptHdr
