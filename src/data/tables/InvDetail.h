#pragma once
// The constants of table InvDetail (data/field.h), declared in data/schema/InvDetail.def.

#include "data/field.h"

namespace data::tables::InvDetail {
#define FW_DEF "data/schema/InvDetail.def"
#include "data/tables/names.inc"
}  // namespace data::tables::InvDetail
