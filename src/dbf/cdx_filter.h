#pragma once
// dbf::CdxFilter: a tag's FOR condition evaluated on a record image, for the forms whose value does
// not depend on settings of the program that wrote the tag:
//   DELETED(); a logical field; EMPTY(field); a numeric field (N F B Y I) compared with a number;
//   a logical field compared with .T. or .F.; a character field compared with a constant exactly
//   as long as the field (=, == and <>, !=, #): with a shorter one the result depends on SET EXACT;
//   joined by NOT / .NOT. / !, AND / .AND., OR / .OR. and parentheses. Words are case-blind.
// Anything else (other functions, dates, two fields, nullable fields, whose NULLs need three-valued
// logic) is not compiled, and the caller says it cannot evaluate the filter.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/cdx_key.h"

namespace dbf {

struct IndexedField;

class CdxFilter {
 public:
  // nullptr when `expr` holds anything outside the forms above; *why then says what.
  static std::unique_ptr<CdxFilter> compile(std::string_view expr,
                                            const std::vector<IndexedField>& fields,
                                            std::string* why);
  ~CdxFilter();
  CdxFilter(const CdxFilter&) = delete;
  CdxFilter& operator=(const CdxFilter&) = delete;

  // Whether the tag holds `record` (the whole image, delete flag first).
  bool admits(const uint8_t* record) const;

  struct Node;

 private:
  explicit CdxFilter(std::unique_ptr<Node> root);
  std::unique_ptr<Node> root_;
};

}  // namespace dbf
