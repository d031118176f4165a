#pragma once
// The constants of table CBInvoice (data/field.h), declared in data/schema/CBInvoice.def.

#include "data/field.h"

namespace data::tables::CBInvoice {
#define FW_DEF "data/schema/CBInvoice.def"
#include "data/tables/names.inc"
}  // namespace data::tables::CBInvoice
