#pragma once
// The constants of table CBJournal (data/field.h), declared in data/schema/CBJournal.def.

#include "data/field.h"

namespace data::tables::CBJournal {
#define FW_DEF "data/schema/CBJournal.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBJournal
