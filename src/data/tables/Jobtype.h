#pragma once
// The constants of table Jobtype (data/field.h), declared in data/schema/Jobtype.def.

#include "data/field.h"

namespace data::tables::Jobtype {
#define FW_DEF "data/schema/Jobtype.def"
#include "data/tables/names.inc"
}  // namespace data::tables::Jobtype
