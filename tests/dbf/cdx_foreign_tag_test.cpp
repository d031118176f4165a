// A table whose CDX holds, beside a tag of ours, tags in the forms other programs write (over an
// expression, with a FOR filter, UNIQUE, descending): the refusal to write names each of them, and
// the index check knows what each kind of tag holds.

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

// Builds a people table with one tag of our own, adds four foreign tags through addForeignTags,
// and looks at what the engine makes of them. makeFolder appends the rows of kPeople, keeps the
// stored records in records_, and works out the right entries of the foreign tags from those
// bytes. A test may alter entries or filters through edit before they are written. The folder is
// then opened afresh, either to see writes refused or to compare the tags with records_ through
// checkIndex.
struct Person {
  const char* name;
  const char* code;
  double amount;
  bool active;
  bool deleted;
};

// A1, B2 and C3 are each held by two records, so a unique tag leaves out records 3, 5 and 7.
// Record 5 is active but deleted, and 2 and 6 are inactive, so the filter admits 1, 3, 4, 7 and 8.
// Ngata and ngata differ in NAME but give one key in UPNAME.
const Person kPeople[] = {
    {"Ngata", "A1", 10.00, true, false}, {"smith", "B2", 5.50, false, false},
    {"Brown", "A1", -3.00, true, false}, {"ngata", "C3", 7.25, true, false},
    {"Adams", "B2", 0.00, true, true},   {"Zed", "D4", 99.99, false, false},
    {"Lee", "C3", 12.00, true, false},   {"Moss", "E5", 1.00, true, false},
};
constexpr uint32_t kCount = std::size(kPeople);
// Must say the same as the lambda that picks LIVE's entries in makeFolder; the expected messages
// quote this text too.
const char* const kLiveFilter = "active .AND. !DELETED()";

using TagEntries = std::vector<std::pair<std::string, uint32_t>>;

// Call makeFolder first: open and check need the files it writes, and entries and check need the
// layout_ and records_ it fills.
class ForeignTags : public ::testing::Test {
 protected:
  // The table with our NAME tag, then the other program's four tags, each as `edit` leaves it.
  void makeFolder(const std::function<void(std::vector<cdxtest::ForeignTag>&)>& edit = {}) {
    std::filesystem::create_directories(folder_);
    // One test calls makeFolder again for every case, and records_[r - 1] must be record r of the
    // newest table.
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
      // Keys are worked out from the records as stored, not from kPeople, so they have the fields'
      // own padding and number form. The bytes are copied because they are needed after the table
      // is closed.
      layout_ = indexLayout((*t)->schema());
      for (uint32_t r = 1; r <= kCount; ++r) {
        auto rec = (*t)->read(r);
        ASSERT_TRUE(rec.ok());
        records_.emplace_back(rec->data(), rec->data() + layout_.recordLength);
      }
      // Closed before addForeignTags opens the same CDX for writing.
      ASSERT_OK((*t)->close());
    }
    // All four lists are right at this point. AMTDESC holds eight-byte number keys, hence its zero
    // pad, and its entries stay in ascending order although it is marked descending.
    std::vector<cdxtest::ForeignTag> tags = {
        {"UPNAME", "UPPER(name)", "", 10, ' ', false, false, upperNames()},
        {"LIVE", "name", kLiveFilter, 10, ' ', false, false,
         entries("NAME", [](const Person& p) { return p.active && !p.deleted; })},
        {"UCODE", "code", "", 4, ' ', true, false, firstOfEachKey(entries("CODE"))},
        {"AMTDESC", "amount", "", 8, 0, false, true, entries("AMOUNT")},
    };
    // Runs before the foreign tags are written, so a changed entry reaches the tree and a changed
    // filter the header.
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
    // Pairs sort by key, then record, and std::string compares bytes as unsigned, which is the
    // order a tag needs.
    std::sort(out.begin(), out.end());
    return out;
  }
  static TagEntries firstOfEachKey(const TagEntries& all) {
    // Needs sorted input: equal keys are then neighbours with the lowest record first, so A1 for
    // records 1 and 3 keeps 1.
    TagEntries out;
    for (const auto& e : all)
      if (out.empty() || out.back().first != e.first) out.push_back(e);
    return out;
  }
  TagEntries upperNames() {
    TagEntries out = entries("NAME");
    for (auto& [key, recno] : out)
      for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Changing case changes the order: smith came after Zed because of its lower-case s, but SMITH
    // comes before ZED.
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
  Status check(std::vector<std::string>* notes) {
    auto t = open();
    if (!t) return Status::InvalidArgument("not opened");
    // The cast relies on open having attached a CdxIndex. The lambda hands over the records saved
    // by makeFolder instead of reading the table.
    return static_cast<CdxIndex*>(t->index())
        ->checkIndex(
            kCount,
            [this](uint32_t recno, uint8_t* buf) {
              std::memcpy(buf, records_[recno - 1].data(), layout_.recordLength);
              return Status::OK();
            },
            notes);
  }
  // Maps file name to content. An empty journal is skipped, so its coming or going does not count
  // as a change.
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
  // Closed before the second snapshot, so bytes written on closing would show too.
  ASSERT_OK(t->close());
  EXPECT_EQ(snapshot(), before) << "table and index byte for byte as they were";
}

TEST_F(ForeignTags, CorrectUniqueForAndDescendingTagsCheckClean) {
  makeFolder();
  std::vector<std::string> notes;
  ASSERT_OK(check(&notes));
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0],
            "people.cdx, tag UPNAME: only its structure was checked, as its key expression "
            "UPPER(name) is not one field");
}

// The check called a UNIQUE tag another program wrote corrupt ("has record 3 at position 2 where
// record 1 belongs; reindex"), and advised a reindex this program then refused.
TEST_F(ForeignTags, AnEntryOutOfPlaceIsNamedByRecordAndPositionWithAdviceThatCanBeFollowed) {
  auto tag = [](std::vector<cdxtest::ForeignTag>& tags, const char* name) -> TagEntries& {
    for (auto& t : tags)
      if (t.name == name) return t.entries;
    return tags[0].entries;
  };
  // Gives entry i record r, keeping the order (1).
  auto moveTo = [](TagEntries& e, size_t i, uint32_t r) {
    // i counts from 0 while the messages count positions from 1: entry 1 of UCODE is B2, reported
    // at position 2.
    e[i].second = r;
    std::sort(e.begin(), e.end());
  };
  struct Case {
    const char* what;
    std::function<void(std::vector<cdxtest::ForeignTag>&)> edit;
    const char* fault;  // nullptr: clean
    const char* note;   // expected among the notes, or nullptr
  };
  // A lost key is judged by the kind of tag: in a FOR tag it is a fault, in a UNIQUE tag a note
  // with the check still clean. A UNIQUE entry may also name a later record that has its key, so
  // A1 may name record 3, but B2 may not name record 8, which holds E5.
  const Case cases[] = {
      {"FOR tag: an entry moved to another record",
       [&](auto& tags) { moveTo(tag(tags, "LIVE"), 0, 1); },  // Brown's key, Ngata's record
       "people.cdx, tag LIVE: the tag holds the key 42 72 6F 77 6E 20 20 20 20 20 (\"Brown     \") "
       "for record 1 at position 1, where the record's key is",
       nullptr},
      {"FOR tag: a record its filter leaves out",
       [&](auto& tags) {
         TagEntries& e = tag(tags, "LIVE");
         e.emplace_back(entries("NAME")[0].first, 5);  // Adams, deleted
         std::sort(e.begin(), e.end());
       },
       "people.cdx, tag LIVE: the tag holds record 5 at position 1, which its filter FOR "
       "active .AND. !DELETED() does not admit",
       nullptr},
      {"FOR tag: an admitted record left out", [&](auto& tags) { tag(tags, "LIVE").pop_back(); },
       "people.cdx, tag LIVE: the tag lacks 1 of the keys of its records", nullptr},
      {"UNIQUE tag: an entry moved to another record",
       [&](auto& tags) { moveTo(tag(tags, "UCODE"), 1, 8); },  // B2's entry names E5's record
       "people.cdx, tag UCODE: the tag holds the key 42 32 20 20 (\"B2  \") for record 8 at "
       "position 2, where the record's key is 45 35 20 20 (\"E5  \")",
       nullptr},
      {"UNIQUE tag: a key held twice",
       [&](auto& tags) {
         TagEntries& e = tag(tags, "UCODE");
         e.emplace_back(e[0].first, 3);  // A1 for records 1 and 3
         std::sort(e.begin(), e.end());
       },
       "people.cdx, tag UCODE: the tag holds the key 41 31 20 20 (\"A1  \") for records 1 and 3 "
       "at position 2, but it is unique",
       nullptr},
      {"UNIQUE tag: a later record of a key, as edits leave it",
       [&](auto& tags) {
         moveTo(tag(tags, "UCODE"), 0, 3);  // A1 names record 3, which holds A1 too
       },
       nullptr, nullptr},
      {"UNIQUE tag: a key of the records missing",
       [&](auto& tags) { tag(tags, "UCODE").pop_back(); }, nullptr,
       "people.cdx, tag UCODE: stale: the key 45 35 20 20 (\"E5  \") of record 8 is not in the "
       "tag; a rebuild would add it"},
      {"a filter this program cannot evaluate",
       [&](auto& tags) {
         // tags[1] is LIVE. With its entries emptied, a clean result shows that the content was
         // not compared: had the filter been evaluated, record 1, Ngata, would count as missing.
         tags[1].forExpression = "LEFT(name, 1) = 'N'";
         tags[1].entries = {};
       },
       nullptr,
       "people.cdx, tag LIVE: only its structure was checked, as this program cannot evaluate its "
       "filter FOR LEFT(name, 1) = 'N': it holds the function LEFT()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A folder of its own for each case, so no files of an earlier one are in the way.
    folder_ = dir_ / c.what;
    makeFolder(c.edit);
    std::vector<std::string> notes;
    const Status st = check(&notes);
    if (!c.fault) {
      EXPECT_OK(st);
    } else {
      EXPECT_TRUE(st.isCorruption()) << st.toString();
      // A fault is matched as part of the message, a note below as the whole text.
      EXPECT_NE(st.message().find(c.fault), std::string::npos) << st.message();
      // rebuild() refuses this index: the advice names what can be done instead.
      EXPECT_FALSE(st.message().ends_with("; reindex")) << st.message();
      EXPECT_NE(st.message().find("; reindex it in the program that made its tags"),
                std::string::npos)
          << st.message();
    }
    if (c.note) {
      EXPECT_NE(std::find(notes.begin(), notes.end(), c.note), notes.end())
          << notes.size() << " notes, the last: " << (notes.empty() ? "" : notes.back());
    }
  }
}

}  // namespace
}  // namespace dbf
