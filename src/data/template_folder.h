#pragma once
// Making tables and data folders from the schemas of data/schema/. Every table is a Visual FoxPro
// free table (version 0x30, Windows-1252) with, when its schema lists tags, a structural CDX
// holding one tag per listed field, named after it (the header's structural flag set).
//
// The template data folder holds every table whose schema is not optional, empty but for the one
// CBCntrl row (COYCODE 1, BUSNAME "Name") that makes the main window offer the set-up, and
// License.txt, the terms the set-up wizard shows. It is made on first start when the alias
// resolves to a missing folder (Connection::connect) and by the fieldwise-mkdata tool.

#include <QString>
#include <filesystem>
#include <vector>

#include "data/schema/schema.h"
#include "dbf/schema.h"

namespace data {

// The BUSNAME of the template company row: set-up has not run while it is still there.
inline constexpr const char* kTemplateBusinessName = "Name";

// The engine's field list for `table`: I, N(w,d), C(w), D, L, M, B(d), T as listed.
[[nodiscard]] std::vector<dbf::FieldSpec> dbfFields(const schema::TableSchema& table);

// Creates table `schemaName` (case-blind, any schema, optional ones too) empty in `folder`, named
// as its schema spells it, with its structural CDX. Throws Error for an unknown schema name or
// when a file of that name (any case) exists.
void createTable(const std::filesystem::path& folder, const QString& schemaName);

// Creates table `schemaName` as createTable does when `folder` holds no file of that name (any
// case), for a window that needs a table a folder made by another program may lack. True when it
// was made.
bool createTableIfMissing(const std::filesystem::path& folder, const QString& schemaName);

// Makes the template data folder at `folder`, creating the folder when missing. Throws Error,
// writing nothing, when the folder already holds a .dbf file (any case): a data folder is never
// overwritten. A failure part way leaves what was made so far.
void createTemplateFolder(const std::filesystem::path& folder);

// The terms of use written as License.txt (UTF-8 here; the file is Windows-1252 with CR LF).
[[nodiscard]] QString licenceText();

}  // namespace data
