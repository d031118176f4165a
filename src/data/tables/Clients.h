#pragma once
// The constants of table Clients (data/field.h), declared in data/schema/Clients.def.

#include "data/field.h"

namespace data::tables::Clients {
#define FW_DEF "data/schema/Clients.def"
#include "data/tables/names.inc"
}  // namespace data::tables::Clients
