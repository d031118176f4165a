#pragma once
// The constants of table CBJouCntr (data/field.h), declared in data/schema/CBJouCntr.def.

#include "data/field.h"

namespace data::tables::CBJouCntr {
#define FW_DEF "data/schema/CBJouCntr.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBJouCntr
