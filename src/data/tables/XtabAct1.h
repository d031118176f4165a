#pragma once
// The constants of table XtabAct1 (data/field.h), declared in data/schema/XtabAct1.def.

#include "data/field.h"

namespace data::tables::XtabAct1 {
#define FW_DEF "data/schema/XtabAct1.def"
#include "data/tables/names.inc"
}  // namespace data::tables::XtabAct1
