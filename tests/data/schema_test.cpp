#include "data/schema/schema.h"

#include <gtest/gtest.h>

#include <QString>
#include <cctype>
#include <set>
#include <string>

#include "data/tables.h"

namespace data::schema {
namespace {

int diskWidth(const FieldSpec& f) {
  switch (f.type) {
    case 'I':
    case 'M':
      return 4;
    case 'D':
    case 'B':
    case 'T':
      return 8;
    case 'L':
      return 1;
    default:
      return f.width;
  }
}

// Every table must be creatable as a free FoxPro table with one single-field tag per listed field.
TEST(Schema, EveryTableIsAValidFreeTable) {
  ASSERT_FALSE(allTables().empty());
  std::set<std::string> tableNames;
  for (const TableSchema* t : allTables()) {
    SCOPED_TRACE(t->name);
    std::string upper;
    for (const char* p = t->name; *p; ++p)
      upper += char(std::toupper(static_cast<unsigned char>(*p)));
    EXPECT_TRUE(tableNames.insert(upper).second) << "table listed twice";
    ASSERT_FALSE(t->fields.empty());
    ASSERT_LE(t->fields.size(), 254u);
    std::set<std::string> names;
    int recordLength = 1;
    for (const FieldSpec& f : t->fields) {
      SCOPED_TRACE(f.name);
      std::string n(f.name);
      EXPECT_TRUE(!n.empty() && n.size() <= 10);
      for (char c : n)
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c)) ||
                    std::isdigit(static_cast<unsigned char>(c)) || c == '_');
      EXPECT_TRUE(names.insert(n).second) << "field listed twice";
      EXPECT_NE(std::string("CNIDLMBT").find(f.type), std::string::npos) << "type " << f.type;
      if (f.type == 'C') {
        EXPECT_TRUE(f.width >= 1 && f.width <= 254);
      }
      if (f.type == 'N') {
        EXPECT_TRUE(f.width >= 1 && f.width <= 20);
        EXPECT_TRUE(f.decimals == 0 || f.decimals < f.width - 1);
      }
      recordLength += diskWidth(f);
    }
    EXPECT_LE(recordLength, 65500);
    std::set<std::string> tags;
    for (const char* tag : t->tags) {
      SCOPED_TRACE(tag);
      const FieldSpec* f = findField(*t, tag);
      ASSERT_NE(f, nullptr) << "tag names no field";
      EXPECT_NE(f->type, 'M') << "memo fields cannot be indexed";
      EXPECT_TRUE(tags.insert(tag).second) << "tag listed twice";
      if (f->type == 'C') {
        EXPECT_LE(f->width, 240) << "key longer than a CDX key";
      }
    }
  }
}

// The template data folder holds every table but these: they belong to the companion program or an
// optional module, and the windows switch the option on when the file is there. The cash book's
// chart of accounts is tested for rows, not for its file, so it stays in the template.
TEST(Schema, OnlyTheTablesWhosePresenceSwitchesAnOptionAreOptional) {
  for (const char* name :
       {"TimCode", "KNGlobal", "SalesDet", "CshSales", "CBLoyalty", "CBCustDisc"}) {
    SCOPED_TRACE(name);
    const TableSchema* t = findTable(name);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->optional);
  }
  for (const char* name : {"CBCntrl", "CBAccDet", "CBActTr", "Clients", "Materials", "StkCntrl",
                           "CBInvoice", "Tranjou", "CBInvRecTr"}) {
    SCOPED_TRACE(name);
    const TableSchema* t = findTable(name);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->optional);
  }
}

// Index repair and optimise open these tables without testing for their files first, so a template
// data folder must hold every one of them.
TEST(Schema, TablesTheToolsAlwaysOpenAreInTheTemplate) {
  for (const char* name :
       {"CBAccBud", "CBAccDet", "CBActTr",  "CBBkHdr",   "CBBnkAct",  "CBBnkTr",   "CBBudCntr",
        "CBChHdr",  "CBChqDet", "CBCoy",    "CBCrDet",   "CBGst",     "CBHdrAct",  "CBInvoice",
        "CBNotes",  "CBRecTr",  "CBRptHdr", "CBSupp",    "CBXTabCol", "CBXTabFm",  "CBXTabHD",
        "Clients",  "CliLedg",  "CliWip",   "Creditors", "Debtors",   "InvDetail", "Tranjou",
        "Writeoff", "XTab1mth", "XTab2mth", "XTab3mth",  "XtabAct1",  "voltarospl"}) {
    SCOPED_TRACE(name);
    const TableSchema* t = findTable(name);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->optional);
  }
}

// The name constants and the schema come from one declaration list; this catches a table whose
// header data/tables.h misses (it would not compile) and a constant that disagrees with the schema
// the template is made from.
TEST(Schema, EveryTableHasNameConstantsAgreeingWithItsSchema) {
  const TableSchema* t = nullptr;
  size_t field = 0;
  size_t tables = 0;
  auto expectTable = [&](const TableName& constant) {
    if (t) {
      EXPECT_EQ(field, t->fields.size()) << t->name;
    }
    t = findTable(constant.view());
    field = 0;
    ++tables;
    ASSERT_NE(t, nullptr) << constant.name;
    EXPECT_EQ(QString(constant), QString::fromLatin1(t->name));
  };
  auto expectField = [&](const Field& constant) {
    ASSERT_LT(field, t->fields.size()) << t->name;
    const FieldSpec& declared = t->fields[field++];
    SCOPED_TRACE(std::string(t->name) + "." + declared.name);
    EXPECT_EQ(QString(constant), QString::fromLatin1(declared.name));
    EXPECT_EQ(constant.type, declared.type);
    EXPECT_EQ(constant.width, declared.width);
    EXPECT_EQ(constant.decimals, declared.decimals);
  };
  // Each table's declarations run in a block of their own, naming the table's constants.
  {
#define FW_TABLE(table)                      \
  }                                          \
  {                                          \
    namespace names = ::data::tables::table; \
    expectTable(names::kTable);
#define FW_OPTIONAL_TABLE(table) FW_TABLE(table)
#define FW_FIELD(name, type, ...) expectField(names::name);
#define FW_TAG(name)
#include "data/schema/table_list.h"
#undef FW_TABLE
#undef FW_OPTIONAL_TABLE
#undef FW_FIELD
#undef FW_TAG
  } ASSERT_NE(t, nullptr);
  EXPECT_EQ(field, t->fields.size()) << t->name;
  EXPECT_EQ(tables, allTables().size());
}

TEST(Schema, LookupIsCaseBlind) {
  const TableSchema* t = findTable("cbcntrl");
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t->name, "CBCntrl");
  EXPECT_NE(findField(*t, "busName"), nullptr);
  EXPECT_EQ(findTable("NoSuchTable"), nullptr);
}

}  // namespace
}  // namespace data::schema
