#include "data/schema/schema.h"

#include <strings.h>

#include <string>

namespace data::schema {

namespace {

bool sameName(std::string_view a, const char* b) {
  std::string_view bv(b);
  return a.size() == bv.size() && strncasecmp(a.data(), b, a.size()) == 0;
}

// The schemas, built from the declaration lists: the second expansion of the lists, beside the
// name constants of data/tables/.
std::vector<TableSchema> buildSchemas() {
  std::vector<TableSchema> all;
#define FW_TABLE(table) all.push_back({#table, {}, {}});
#define FW_OPTIONAL_TABLE(table) all.push_back({#table, {}, {}, /*optional=*/true});
#define FW_FIELD(field, type, ...) all.back().fields.push_back({#field, #type[0], __VA_ARGS__});
#define FW_TAG(field) all.back().tags.push_back(#field);
#include "data/schema/table_list.h"
#undef FW_TABLE
#undef FW_OPTIONAL_TABLE
#undef FW_FIELD
#undef FW_TAG
  return all;
}

}  // namespace

const std::vector<const TableSchema*>& allTables() {
  static const std::vector<TableSchema> schemas = buildSchemas();
  static const std::vector<const TableSchema*> tables = [] {
    std::vector<const TableSchema*> out;
    for (const TableSchema& t : schemas) out.push_back(&t);
    return out;
  }();
  return tables;
}

const TableSchema* findTable(std::string_view name) {
  for (const TableSchema* t : allTables())
    if (sameName(name, t->name)) return t;
  return nullptr;
}

const FieldSpec* findField(const TableSchema& table, std::string_view name) {
  for (const FieldSpec& f : table.fields)
    if (sameName(name, f.name)) return &f;
  return nullptr;
}

}  // namespace data::schema
