// A table whose CDX holds, beside a tag of ours, tags in the forms other programs write (over an
// expression, with a FOR filter, UNIQUE, descending): the refusal to write names each of them.

#include "cdx_foreign_tag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "dbf/cdx_index.h"
#include "dbf/record.h"
#include "dbf/table.h"
#include "support/temp_dir.h"
#include "table_test_util.h"

namespace dbf {
namespace {

struct Person {
  const char* name;
  const char* code;
  double amount;
  bool active;
  bool deleted;
};

const Person kPeople[] = {
    {"Ngata", "A1", 10.00, true, false}, {"smith", "B2", 5.50, false, false},
    {"Brown", "A1", -3.00, true, false}, {"ngata", "C3", 7.25, true, false},
    {"Adams", "B2", 0.00, true, true},   {"Zed", "D4", 99.99, false, false},
    {"Lee", "C3", 12.00, true, false},   {"Moss", "E5", 1.00, true, false},
};
constexpr uint32_t kCount = std::size(kPeople);
const char* const kLiveFilter = "active .AND. !DELETED()";

using TagEntries = std::vector<std::pair<std::string, uint32_t>>;

class ForeignTags : public ::testing::Test {
 protected:
  // The table with our NAME tag, then the other program's four tags, each as `edit` leaves it.
  void makeFolder(const std::function<void(std::vector<cdxtest::ForeignTag>&)>& edit = {}) {
    std::filesystem::create_directories(folder_);
    records_.clear();
    {
      auto t = Table::create(
          path(), {{"NAME", 'C', 10}, {"CODE", 'C', 4}, {"AMOUNT", 'N', 8, 2}, {"ACTIVE", 'L', 1}},
          {.exclusive = true});
      ASSERT_TRUE(t.ok()) << t.status().toString();
      ASSERT_TRUE(attachCdx(**t, {"NAME"}).ok());
      for (const Person& p : kPeople) {
        RecordBuilder b(**t);
        ASSERT_OK(b.set("NAME", Value(std::string(p.name))));
        ASSERT_OK(b.set("CODE", Value(std::string(p.code))));
        ASSERT_OK(b.set("AMOUNT", Value(p.amount)));
        ASSERT_OK(b.set("ACTIVE", Value(p.active)));
        auto r = (*t)->append(b);
        ASSERT_TRUE(r.ok()) << r.status().toString();
        if (p.deleted) ASSERT_OK((*t)->setDeleted(*r, true));
      }
      layout_ = indexLayout((*t)->schema());
      for (uint32_t r = 1; r <= kCount; ++r) {
        auto rec = (*t)->read(r);
        ASSERT_TRUE(rec.ok());
        records_.emplace_back(rec->data(), rec->data() + layout_.recordLength);
      }
      ASSERT_OK((*t)->close());
    }
    std::vector<cdxtest::ForeignTag> tags = {
        {"UPNAME", "UPPER(name)", "", 10, ' ', false, false, upperNames()},
        {"LIVE", "name", kLiveFilter, 10, ' ', false, false,
         entries("NAME", [](const Person& p) { return p.active && !p.deleted; })},
        {"UCODE", "code", "", 4, ' ', true, false, firstOfEachKey(entries("CODE"))},
        {"AMTDESC", "amount", "", 8, 0, false, true, entries("AMOUNT")},
    };
    if (edit) edit(tags);
    cdxtest::addForeignTags(folder_ / "people.cdx", tags);
  }

  std::filesystem::path path() const { return folder_ / "people.dbf"; }
  const KeyField& field(const char* name) const {
    for (const IndexedField& f : layout_.fields)
      if (f.name == name) return f.key;
    ADD_FAILURE() << name;
    return layout_.fields[0].key;
  }
  // The key of each record the filter admits, in tag order.
  TagEntries entries(const char* name, const std::function<bool(const Person&)>& admits = {}) {
    TagEntries out;
    for (uint32_t r = 1; r <= kCount; ++r)
      if (!admits || admits(kPeople[r - 1]))
        out.emplace_back(field(name).keyOf(records_[r - 1].data()), r);
    std::sort(out.begin(), out.end());
    return out;
  }
  static TagEntries firstOfEachKey(const TagEntries& all) {
    TagEntries out;
    for (const auto& e : all)
      if (out.empty() || out.back().first != e.first) out.push_back(e);
    return out;
  }
  TagEntries upperNames() {
    TagEntries out = entries("NAME");
    for (auto& [key, recno] : out)
      for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::sort(out.begin(), out.end());
    return out;
  }
  std::unique_ptr<Table> open() {
    auto t = Table::open(path());
    EXPECT_TRUE(t.ok()) << t.status().toString();
    if (!t.ok()) return nullptr;
    EXPECT_TRUE(attachCdx(**t).ok());
    return std::move(*t);
  }
  std::map<std::string, std::vector<uint8_t>> snapshot() const {
    std::map<std::string, std::vector<uint8_t>> out;
    for (const auto& e : std::filesystem::directory_iterator(folder_))
      if (!dbftest::emptyJournal(e.path()))
        out[e.path().filename().string()] = dbftest::readBytes(e.path());
    return out;
  }

  testsupport::TempDir dir_;
  std::filesystem::path folder_ = dir_ / "people";
  IndexLayout layout_;
  std::vector<std::vector<uint8_t>> records_;
};

// The refusal said only "its index has tags this engine cannot keep current": the user could not
// tell which tag of which file to remove.
TEST_F(ForeignTags, TheRefusalNamesEachTagItCannotKeepAndWhy) {
  makeFolder();
  const auto before = snapshot();
  auto t = open();
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->readOnly());
  RecordBuilder b(*t);
  ASSERT_OK(b.set("NAME", Value(std::string("Hone"))));
  const Status refusals[] = {t->append(b).status(), t->update(1, b), t->setDeleted(2, true)};
  for (const Status& st : refusals) {
    EXPECT_EQ(st.code(), Code::kNotSupported) << st.toString();
    for (const char* part :
         {"people.dbf is read-only: ",
          "people.cdx, tag UPNAME: its key expression UPPER(name) is not one field; ",
          "people.cdx, tag LIVE: it has the filter FOR active .AND. !DELETED(); ",
          "people.cdx, tag UCODE: it is unique; ", "people.cdx, tag AMTDESC: it is descending; ",
          "this program cannot keep these tags current"})
      EXPECT_NE(st.message().find(part), std::string::npos) << part << "\n" << st.message();
    EXPECT_EQ(st.message().find("tag NAME"), std::string::npos) << "our own tag is not named";
  }
  ASSERT_OK(t->close());
  EXPECT_EQ(snapshot(), before) << "table and index byte for byte as they were";
}

}  // namespace
}  // namespace dbf
