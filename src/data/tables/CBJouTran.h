#pragma once
// The constants of table CBJouTran (data/field.h), declared in data/schema/CBJouTran.def.

#include "data/field.h"

namespace data::tables::CBJouTran {
#define FW_DEF "data/schema/CBJouTran.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBJouTran
