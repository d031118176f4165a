#pragma once
// The schema of every table of the data folder: fields (name, type, width, decimals) in on-disk
// order and the index tags, each named after the one field it orders by. The template data folder
// is made from these, and the index repair rebuilds the tags listed here.
//
// Field types are the FoxPro letters: C character(width), N numeric(width, decimals), I integer
// (4), D date (8), L logical (1), M memo (4), B double (8), T datetime (8). Conventions where the
// owning window leaves widths to us:
//   company code as text  C(3)      small integer / integer  I
//   money amount          N(14,2)   whole numbers (invoice, client, cheque numbers)  N(12,0)
//   rate or percent       N(8,3)    quantity  N(12,3)
//
// Tables that only some data folders hold (the companion program's and the optional modules')
// are marked optional: the template leaves them out, and the windows test for their files.
//
// Each table is declared once, in its declaration list schema/<Table>.def, and listed in
// schema/table_list.h. The list is expanded twice: here into the TableSchema, and by
// data/tables/<Table>.h into the name constants windows use (data/field.h):
//
//   // What the table holds, and what its fields mean where their names do not say.
//   FW_TABLE(CBBkHdr)                 (FW_OPTIONAL_TABLE for an optional table)
//   FW_FIELD(BANKCODE, C, 6)          name, type letter, width[, decimals], in on-disk order
//   FW_FIELD(ODAMOUNT, N, 14, 2)
//   FW_TAG(BANKCODE)                  a tag over that field, named after it

#include <string_view>
#include <vector>

namespace data::schema {

struct FieldSpec {
  const char* name;  // upper case, at most 10 characters
  char type;
  int width;  // ignored for I, D, L, M, B, T (their widths are fixed)
  int decimals = 0;
};

struct TableSchema {
  const char* name;  // the file name without extension, as the windows spell it ("CBCntrl")
  std::vector<FieldSpec> fields;
  std::vector<const char*> tags;  // field names; the tag has the field's name
  // Not part of the template data folder: the table belongs to the companion point-of-sale program
  // or an optional module, and its presence in the data folder switches that option on.
  bool optional = false;
};

// Every table of the system, in table_list.h order.
const std::vector<const TableSchema*>& allTables();
// The table of that name (case-blind), or nullptr.
const TableSchema* findTable(std::string_view name);
// The field of that name (case-blind) in `table`, or nullptr.
const FieldSpec* findField(const TableSchema& table, std::string_view name);

}  // namespace data::schema
