#pragma once
// The constants of table InvNotes (data/field.h), declared in data/schema/InvNotes.def.

#include "data/field.h"

namespace data::tables::InvNotes {
#define FW_DEF "data/schema/InvNotes.def"
#include "data/tables/names.inc"
}  // namespace data::tables::InvNotes
