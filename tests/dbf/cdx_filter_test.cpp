// FOR conditions of tags: the forms evaluated give the records FoxPro's filter admits, and every
// other form is refused rather than guessed at.

#include "dbf/cdx_filter.h"

#include <gtest/gtest.h>

#include "dbf/cdx_index.h"
#include "dbf/record.h"
#include "dbf/table.h"
#include "support/temp_dir.h"
#include "table_test_util.h"

namespace dbf {
namespace {

struct FilterRow {
  const char* code;
  double amount;
  int64_t qty;
  bool active;
  bool deleted;
};

// Records 1..6.
const FilterRow kFilterRows[] = {
    {"A1", 10.00, 3, true, false}, {"B2", 5.50, 0, false, false},  {"A1", -3.00, -7, true, false},
    {"  ", 0.00, 12, true, true},  {"C3", 99.99, 1, false, false}, {"A1X", 1.00, 5, true, false},
};

TEST(CdxFilter, EvaluatesTheFormsWhoseMeaningDoesNotDependOnSettings) {
  testsupport::TempDir dir;
  auto t = Table::create(dir / "f.dbf",
                         {{"CODE", 'C', 3},
                          {"AMOUNT", 'N', 8, 2},
                          {"QTY", 'I'},
                          {"ACTIVE", 'L'},
                          {"NOTE", 'C', 5, 0, true},
                          {"WHEN", 'D'}},
                         {.exclusive = true});
  ASSERT_TRUE(t.ok()) << t.status().toString();
  std::vector<std::vector<uint8_t>> records;
  for (const FilterRow& row : kFilterRows) {
    RecordBuilder b(**t);
    ASSERT_OK(b.set("CODE", Value(std::string(row.code))));
    ASSERT_OK(b.set("AMOUNT", Value(row.amount)));
    ASSERT_OK(b.set("QTY", Value(row.qty)));
    ASSERT_OK(b.set("ACTIVE", Value(row.active)));
    auto r = (*t)->append(b);
    ASSERT_TRUE(r.ok()) << r.status().toString();
    if (row.deleted) ASSERT_OK((*t)->setDeleted(*r, true));
    auto rec = (*t)->read(*r);
    ASSERT_TRUE(rec.ok());
    records.emplace_back(rec->data(), rec->data() + (*t)->schema().recordLength);
  }
  const IndexLayout layout = indexLayout((*t)->schema());

  struct Case {
    const char* expr;
    const char* admitted;  // the record numbers admitted, or nullptr: not evaluated
  };
  const Case cases[] = {
      {"!DELETED()", "12356"},
      {"deleted()", "4"},
      {".NOT. Active", "25"},
      {"active AND NOT deleted()", "136"},
      {"active = .F. .OR. amount > 50", "25"},
      {"(amount >= 0 and amount < 10) or qty = -7", "2346"},
      {"amount = -3", "3"},
      {"qty <> 0 .AND. qty # 12", "1356"},
      {"code = 'A1 '", "13"},  // as wide as the field: the same whatever SET EXACT says
      {"code != [A1 ]", "2456"},
      {"EMPTY(code) OR EMPTY(amount)", "4"},
      {"!EMPTY(qty)", "13456"},
      {"code = 'A1'", nullptr},  // shorter than the field: "A1X" is in under SET EXACT OFF only
      {"code > 'B'", nullptr},   // character order follows the collation setting
      {"UPPER(code) = 'A1 '", nullptr},
      {"note = 'x    '", nullptr},  // nullable: NULLs need three-valued logic
      {"when > {^2020-01-01}", nullptr},
      {"nosuch", nullptr},
      {"amount", nullptr},
      {"active AND", nullptr},
      {"(active", nullptr},
      {"amount > 'x'", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expr);
    std::string why;
    auto filter = CdxFilter::compile(c.expr, layout.fields, &why);
    if (!c.admitted) {
      EXPECT_FALSE(filter);
      EXPECT_FALSE(why.empty());
      continue;
    }
    ASSERT_TRUE(filter) << why;
    std::string admitted;
    for (size_t r = 0; r < records.size(); ++r)
      if (filter->admits(records[r].data())) admitted += static_cast<char>('1' + r);
    EXPECT_EQ(admitted, c.admitted);
  }
}

}  // namespace
}  // namespace dbf
