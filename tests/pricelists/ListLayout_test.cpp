/*
 * Checks the description of a list's layout that is shown to users, and the hint that says where a
 * refused field stands. probeLayout takes a source, the options and the kind of run and returns
 * the fields in the order the source reads them; layoutText turns them into sentences, and
 * failedFieldText looks up the field that a failure message names. A change to the order or width
 * of a reader's fields therefore shows up here as changed text.
 */
#include "pricelists/ListLayout.h"

#include <gtest/gtest.h>

#include "pricelists/BookLists.h"
#include "pricelists/ExportLists.h"
#include "pricelists/MerchantLists.h"
#include "pricelists/WholesaleLists.h"
#include "pricelists/ZarnMerge.h"

namespace pricelists {
namespace {

// The layouts are read off the readers: each case pins what a user is told to prepare.
TEST(ListLayout, ShowsEachSourcesHeadingAndFieldsInTheOrderItsReaderTakesThem) {
  // The options are named variables because Case holds references to them, which must stay valid
  // while the table is used.
  RunOptions plain;
  RunOptions withLines;
  withLines.linesAndGroups = true;
  // The two Haldens sources differ by group and line, and the own export by its options alone:
  // with linesAndGroups it has 12 fields and without it 10, which moves the retail price from
  // field 8 to 6. An open range such as "150-" runs to the end of the record.
  struct Case {
    const char* name;
    const ListSource& source;
    const RunOptions& options;
    const char* text;
  } cases[] = {
      {"Haldens with groups", haldensList(), plain,
       "No heading line: every line is an item. Each item line, fields separated by commas (text "
       "may be in double quotes): 1 item code, 2 description, 3 units, 4 stock line, 5 stock "
       "group, 6 buy price, 7 retail price."},
      {"Haldens without groups", haldensPlainList(), plain,
       "No heading line: every line is an item. Each item line, fields separated by commas (text "
       "may be in double quotes): 1 item code, 2 description, 3 units, 4 buy price, 5 retail "
       "price."},
      {"Praxton in columns", praxtonList(), plain,
       "No heading line: every line is an item. Each item line in fixed columns: 1-8 item "
       "code/bar code, 9-68 description, 69-72 stock group, 73-82 retail price, 83-87 units, "
       "88-98 buy price, 99-109 trade price, 150- stock line."},
      {"Korimart passes fields over", korimartList(), plain,
       "No heading line: every line is an item. Each item line, fields separated by commas (text "
       "may be in double quotes): 1 (not used), 2 (not used), 3 item code, 4 description, 5 "
       "units, 6 (not used), 7 (not used), 8 trade price, 9 (not used), 10 retail price, 11 buy "
       "price."},
      {"own export with lines", ownExportList(), withLines,
       "The first line is a heading line and is skipped. Each item line, fields separated by "
       "commas (text may be in double quotes): 1 item code, 2 bar code, 3 description, 4 stock "
       "line, 5 stock group, 6 supplier, 7 units, 8 retail price, 9 trade price, 10 buy price, 11 "
       "in stock, 12 on order."},
      {"own export without lines", ownExportList(), plain,
       "The first line is a heading line and is skipped. Each item line, fields separated by "
       "commas (text may be in double quotes): 1 item code, 2 bar code, 3 description, 4 "
       "supplier, 5 units, 6 retail price, 7 trade price, 8 buy price, 9 in stock, 10 on order."},
      {"Scholara notes its stock status", scholaraList(), plain,
       "The first 12 lines are headings and are skipped. Each item line, fields separated by "
       "commas (text may be in double quotes): 1 item code/bar code, 2 description, 3 (not used), "
       "4 (not used), 5 stock status (\"In Stock\"), 6 price."},
  };
  // The whole sentence is compared, so a change in wording fails here just as a moved field does.
  // The trace names the layout concerned.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(layoutText(probeLayout(c.source, c.options, RunKind::kLoad)), c.text);
  }
  // The Zarn source yields no fields at all when probed, so it has no layout text to compare.
  EXPECT_TRUE(probeLayout(zarnTable(), plain, RunKind::kLoad).empty());
}

TEST(ListLayout, PlacesTheFieldARefusalNames) {
  // Default options suffice, as none of the three lists below is probed with optional columns. The
  // layouts are kept in variables since the cases refer to them.
  const RunOptions o;
  const ListLayout haldens = probeLayout(haldensList(), o, RunKind::kLoad);
  const ListLayout praxton = probeLayout(praxtonList(), o, RunKind::kLoad);
  const ListLayout scholara = probeLayout(scholaraList(), o, RunKind::kLoad);
  // The failures are worded as a run reports them, with or without an item code after the line
  // number. The answer depends on the layout as well as the name: "buy price" is field 6 for
  // Haldens, while Praxton's "trade price" is given as columns 99-109.
  struct Case {
    const ListLayout& layout;
    const char* failure;
    const char* where;
  } cases[] = {
      {haldens, "Line 2: the item code is empty.", "Item code is field 1 of each item line."},
      {haldens, "Line 3, item A1: buy price \"1,00\" is not a number.",
       "Buy price is field 6 of each item line."},
      {praxton, "Line 1, item X: trade price \"x\" is not a number.",
       "Trade price is columns 99-109 of each item line."},
      // "price" is also in "buy price": the longer name is the one meant.
      {scholara, "Line 13, item 978: price \"a\" is not a number.",
       "Price is field 6 of each item line."},
      {haldens, "Line 2: the item code is longer than 16 characters.",
       "Item code is field 1 of each item line."},
      {haldens, "The list holds no product line.", ""},
  };
  // A message about the list as a whole names no field, and the expected answer is then an empty
  // text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure);
    EXPECT_EQ(failedFieldText(c.layout, c.failure), c.where);
  }
}

}  // namespace
}  // namespace pricelists
