#pragma once
// The constants of table VOLTAROSPL (data/field.h), declared in data/schema/VOLTAROSPL.def.

#include "data/field.h"

namespace data::tables::VOLTAROSPL {
#define FW_DEF "data/schema/VOLTAROSPL.def"
#include "data/tables/names.inc"
}  // namespace data::tables::VOLTAROSPL
