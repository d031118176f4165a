#pragma once
// What the tests of the index repair, the optimise run and the clearing share: a data folder's
// table files read whole, an index's tags compared with its table's schema, and tags added to or
// dropped from an index file as another program or a fault would leave them.

#include <QString>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tools::testing {

// Every file at the top of `folder` by name with its bytes, save journals left out.
std::map<std::string, std::string> tableFiles(const std::filesystem::path& folder);

// Empty when `table`'s index holds exactly its schema's tags, in order, each the field alone,
// ascending, no filter, not unique, and every tag holds the keys of its records; else what differs.
std::string schemaTagFault(const std::filesystem::path& folder, const char* table);

// The tags of `table`'s index file, in creation order.
std::vector<std::string> tagNames(const std::filesystem::path& folder, const char* table);

// Drops `tag` from the index file `cdx`.
void dropTag(const std::filesystem::path& cdx, const std::string& tag);
// Adds an empty tag `name` over `expression` (not one field) to `cdx`, as another program's.
void addExpressionTag(const std::filesystem::path& cdx, const std::string& name,
                      const std::string& expression, uint32_t keyLength);

// How many records of `table` are marked deleted, and how many it has.
int deletedRecords(const std::filesystem::path& folder, const char* table);
int allRecords(const std::filesystem::path& folder, const char* table);

}  // namespace tools::testing
