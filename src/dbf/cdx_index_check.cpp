// CdxIndex::checkIndex: what the index check knows of each kind of tag. Kept apart from
// cdx_index.cpp, which keeps the tags current.

#include <algorithm>
#include <string_view>

#include "dbf/cdx_filter.h"
#include "dbf/cdx_index.h"

namespace dbf {

namespace {

constexpr uint32_t kNotHeld = 0xFFFFFFFF;
constexpr std::string_view kReindex = "; reindex";

// Damage found in a tag, with advice that names what this program can do: reindex, unless the
// file has tags it cannot keep, when rebuild() refuses and only the program that made them can.
Status advise(const Status& st, bool canReindex) {
  if (!st.isCorruption()) return st;
  std::string m = st.message();
  if (m.ends_with(kReindex)) m.resize(m.size() - kReindex.size());
  return Status::Corruption(m + (canReindex ? std::string(kReindex)
                                            : "; reindex it in the program that made its tags, as "
                                              "this program cannot keep them all current"));
}

}  // namespace

Status CdxIndex::checkIndex(uint32_t count, const RecordReader& read,
                            std::vector<std::string>* notes) {
  DBF_RETURN_IF_ERROR(applyStaged());
  DBF_RETURN_IF_ERROR(file_->beginRead());
  (void)tagFields();  // another program may have changed the tags: judged again
  Status result;
  for (CdxTag* t : file_->tags()) {
    result = checkTag(*t, count, read, notes);
    if (!result.ok()) break;
  }
  Status end = file_->endRead();
  return result.ok() ? end : result;
}

Status CdxIndex::checkTag(CdxTag& t, uint32_t count, const RecordReader& read,
                          std::vector<std::string>* notes) {
  const KeyField* f = tagField(t);
  std::string cannot;
  std::unique_ptr<CdxFilter> filter;
  if (!f) {
    cannot = "its key expression " + t.expression() + " is not one field";
  } else if (!t.machineCollation()) {
    cannot = "its collation is not MACHINE";
  } else if (t.nullable() != f->nullable() || t.keyLength() != f->keyLength()) {
    cannot = "its key length " + std::to_string(t.keyLength()) + " does not fit its field";
  } else if (t.filtered()) {
    std::string why;
    filter = CdxFilter::compile(t.forExpression(), layout_.fields, &why);
    if (!filter)
      cannot = "this program cannot evaluate its filter FOR " + t.forExpression() + ": " + why;
  }
  if (!cannot.empty()) {
    if (notes) notes->push_back(t.where() + ": only its structure was checked, as " + cannot);
    return advise(t.check(nullptr), maintainable());
  }

  // What the tag should hold: the key of every record it admits, in tag order (1), and where each
  // record's entry stands in that order.
  std::vector<std::pair<std::string, uint32_t>> expected;
  std::vector<uint32_t> slot(size_t{count} + 1, kNotHeld);
  std::vector<uint8_t> rec(layout_.recordLength);
  for (uint32_t r = 1; r <= count; ++r) {
    DBF_RETURN_IF_ERROR(read(r, rec.data()));
    if (!filter || filter->admits(rec.data())) expected.emplace_back(f->keyOf(rec.data()), r);
  }
  std::sort(expected.begin(), expected.end());
  for (size_t i = 0; i < expected.size(); ++i) slot[expected[i].second] = static_cast<uint32_t>(i);

  const bool unique = t.unique();
  size_t at = 0;         // entries walked
  size_t next = 0;       // unique: the first entry of `expected` whose key is still to come
  size_t lacking = 0;    // unique: distinct keys of records the tag lacks
  size_t firstLack = 0;  // ... the first of them, in `expected`
  std::string previous;  // unique: the key of the entry before
  uint32_t previousRecno = 0;
  std::string fault;
  // Unique: passes the records' keys up to and including `key` (all of them for nullptr),
  // counting those below it, which the tag lacks.
  auto passKeysThrough = [&](const std::string_view* key) {
    while (next < expected.size() && (!key || expected[next].first <= *key)) {
      const std::string& k = expected[next].first;
      if ((!key || k < *key) && lacking++ == 0) firstLack = next;
      while (next < expected.size() && expected[next].first == k) ++next;
    }
  };
  const std::string position = " at position ";
  Status st = t.check([&](std::string_view key, uint32_t recno) {
    const std::string pos = position + std::to_string(++at);
    if (recno == 0 || recno > count) {
      fault = "holds record " + std::to_string(recno) + pos + ", past the table's " +
              std::to_string(count) + " records";
      return false;
    }
    const uint32_t want = slot[recno];
    if (want == kNotHeld) {
      fault = "holds record " + std::to_string(recno) + pos + ", which its filter FOR " +
              t.forExpression() + " does not admit";
      return false;
    }
    if (expected[want].first != key) {
      fault = "holds the key " + cdxkey::describe(key) + " for record " + std::to_string(recno) +
              pos + ", where the record's key is " + cdxkey::describe(expected[want].first);
      return false;
    }
    if (!unique) {
      if (want != at - 1) {
        fault =
            at - 1 < expected.size()
                ? "has record " + std::to_string(recno) + pos + " where record " +
                      std::to_string(expected[at - 1].second) + " belongs"
                : "has record " + std::to_string(recno) + pos + " past the entries it should hold";
        return false;
      }
      return true;
    }
    if (at > 1 && previous == key) {
      fault = "holds the key " + cdxkey::describe(key) + " for records " +
              std::to_string(previousRecno) + " and " + std::to_string(recno) + pos +
              ", but it is unique";
      return false;
    }
    passKeysThrough(&key);
    previous.assign(key);
    previousRecno = recno;
    return true;
  });
  if (!st.ok()) return advise(st, maintainable());
  if (fault.empty() && !unique && at != expected.size())
    fault = "lacks " + std::to_string(expected.size() - at) + " of the keys of its records";
  if (!fault.empty())
    return advise(Status::Corruption(t.where() + ": the tag " + fault), maintainable());
  if (unique) {
    passKeysThrough(nullptr);
    if (lacking > 0 && notes) {
      const auto& [key, recno] = expected[firstLack];
      const std::string first =
          "the key " + cdxkey::describe(key) + " of record " + std::to_string(recno);
      notes->push_back(t.where() + ": stale: " +
                       (lacking == 1 ? first + " is not in the tag; a rebuild would add it"
                                     : std::to_string(lacking) +
                                           " keys of its records are not in the tag, the first " +
                                           first + "; a rebuild would add them"));
    }
  }
  return Status::OK();
}

}  // namespace dbf
