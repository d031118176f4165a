#pragma once
// The constants of table cliJobs (data/field.h), declared in data/schema/cliJobs.def.

#include "data/field.h"

namespace data::tables::cliJobs {
#define FW_DEF "data/schema/cliJobs.def"
#include "data/tables/names.inc"
}  // namespace data::tables::cliJobs
