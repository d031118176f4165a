#pragma once
// The constants of table Cliledg (data/field.h), declared in data/schema/Cliledg.def.

#include "data/field.h"

namespace data::tables::Cliledg {
#define FW_DEF "data/schema/Cliledg.def"
#include "data/tables/names.inc"
}  // namespace data::tables::Cliledg
