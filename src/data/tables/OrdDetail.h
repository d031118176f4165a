#pragma once
// The constants of table OrdDetail (data/field.h), declared in data/schema/OrdDetail.def.

#include "data/field.h"

namespace data::tables::OrdDetail {
#define FW_DEF "data/schema/OrdDetail.def"
#include "data/tables/names.inc"
}  // namespace data::tables::OrdDetail
