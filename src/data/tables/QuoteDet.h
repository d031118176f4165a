#pragma once
// The constants of table QuoteDet (data/field.h), declared in data/schema/QuoteDet.def.

#include "data/field.h"

namespace data::tables::QuoteDet {
#define FW_DEF "data/schema/QuoteDet.def"
#include "data/tables/names.inc"
}  // namespace data::tables::QuoteDet
