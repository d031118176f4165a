#pragma once
// The constants of table Contacts (data/field.h), declared in data/schema/Contacts.def.

#include "data/field.h"

namespace data::tables::Contacts {
#define FW_DEF "data/schema/Contacts.def"
#include "data/tables/names.inc"
}  // namespace data::tables::Contacts
