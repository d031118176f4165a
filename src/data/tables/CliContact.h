#pragma once
// The constants of table CliContact (data/field.h), declared in data/schema/CliContact.def.

#include "data/field.h"

namespace data::tables::CliContact {
#define FW_DEF "data/schema/CliContact.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CliContact
