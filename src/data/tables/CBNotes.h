#pragma once
// The constants of table CBNotes (data/field.h), declared in data/schema/CBNotes.def.

#include "data/field.h"

namespace data::tables::CBNotes {
#define FW_DEF "data/schema/CBNotes.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBNotes
