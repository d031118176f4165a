#pragma once
// The constants of table StkLine (data/field.h), declared in data/schema/StkLine.def.

#include "data/field.h"

namespace data::tables::StkLine {
#define FW_DEF "data/schema/StkLine.def"
#include "data/tables/names.inc"
}  // namespace data::tables::StkLine
