/*
 * Turns record images into index keys and keeps them in the tags of a table's CDX file, either
 * record by record, as sorted runs, or by building whole trees from a pass over the table. The key
 * changes run inside a WriteScope bracket on the one CdxFile an index owns. classifyTags() derives
 * reason_ and hasCandidates_ from the file's tags, and tagFields() repeats that when the file's
 * tag version moves, so a writer asks maintainable() again after calling it. Keys staged by
 * recordsStaged() exist only in memory until applyStaged() inserts them.
 */
#include "dbf/cdx_index.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "dbf/cdx_cursor.h"
#include "dbf/cdx_sort.h"
#include "dbf/find_file.h"
#include "dbf/schema.h"
#include "dbf/table.h"

namespace dbf {

namespace {

// Folds ASCII letters only, whatever the locale; every other byte passes through as it is, so two
// names differing in an accented letter's case stay different.
std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Whether an expression we cannot evaluate yields a character key, so its leaves pad with blanks.
bool looksCharacter(const std::string& expr, const std::vector<IndexedField>& fields) {
  static const char* kCharFunctions[] = {"UPPER(", "LOWER(", "STR(",   "DTOS(", "SUBSTR(",
                                         "LEFT(",  "RIGHT(", "PADR(",  "PADL(", "ALLTRIM(",
                                         "TRIM(",  "LTRIM(", "RTRIM(", "TTOC(", "DTOC("};
  const std::string e = upper(expr);
  // rfind(f, 0) can match at position 0 only, so the function has to open the expression; one that
  // appears further in is left to the field test below.
  for (const char* f : kCharFunctions)
    if (e.rfind(f, 0) == 0) return true;
  for (const auto& f : fields)
    if (f.key.type == 'C' && e.find(upper(f.name)) != std::string::npos) return true;
  return false;
}

// RAII for a write bracket: ends it as failed unless commit() was called.
class WriteScope {
 public:
  // The bracket may fail to open. The caller must look at status() first and return on failure, in
  // which case the destructor leaves the file alone.
  explicit WriteScope(CdxFile& f) : f_(f), st_(f.beginWrite()) {}
  ~WriteScope() {
    if (st_.ok() && !done_) (void)f_.endWrite(false);  // the failure is already being returned
  }
  const Status& status() const { return st_; }
  // Ends the bracket and picks the status to return: the operation's own failure wins, and the
  // result of endWrite() matters only when the operation succeeded. done_ is set first so that the
  // destructor does not end the bracket a second time. Call it only when status() is OK, since
  // otherwise there is no bracket to end.
  Status finish(Status result) {
    done_ = true;
    Status end = f_.endWrite(result.ok());
    return result.ok() ? end : result;
  }

 private:
  CdxFile& f_;
  Status st_;
  bool done_ = false;
};

}  // namespace

// Tags already present are classified at once, and the callback gives a pad byte to those loaded
// later. The callback holds this pointer, so the object must stay at one address; open(), create()
// and build() all keep it behind a unique_ptr.
CdxIndex::CdxIndex(std::unique_ptr<CdxFile> file, IndexLayout layout)
    : file_(std::move(file)), layout_(std::move(layout)) {
  classifyTags();
  file_->onTagLoaded([this](CdxTag& t) { t.setPadByte(padFor(t)); });
}

// A tag over one keyable field takes that field's own pad byte; the guess from the expression text
// is used only for the rest.
uint8_t CdxIndex::padFor(const CdxTag& tag) const {
  const KeyField* f = tagField(tag);
  return f ? f->padByte() : looksCharacter(tag.expression(), layout_.fields) ? ' ' : 0;
}

const IndexedField* CdxIndex::fieldFor(const CdxTag& tag) const {
  // A table of a database container keeps long field names there; its own header has the first 10
  // characters, so "shippeddate" keys the field SHIPPEDDAT.
  const std::string e = upper(tag.expression());
  for (const auto& f : layout_.fields) {
    const std::string n = upper(f.name);
    // The prefix match needs both lengths: an expression of more than 10 characters and a field
    // name of exactly 10. A field SHIP therefore does not match the expression shippeddate, though
    // it is a prefix of it. The first match in layout order wins.
    if (e == n || (e.size() > 10 && n.size() == 10 && e.compare(0, 10, n) == 0)) return &f;
  }
  return nullptr;
}

// Null has two causes, an expression that is not a lone field and a field whose type cannot be
// keyed; callers treat both alike.
const KeyField* CdxIndex::tagField(const CdxTag& tag) const {
  const IndexedField* f = fieldFor(tag);
  return f && f->key.keyable() ? &f->key : nullptr;
}

// The list is made again only when the file's tag version differs from the one remembered, and the
// all-ones starting value makes the first call fill it. The returned reference is to the member
// itself, so a later call can change what the caller is looking at.
const std::vector<CdxIndex::TagField>& CdxIndex::tagFields() {
  if (tagFieldsVersion_ != file_->tagsVersion()) {
    tagFields_.clear();
    for (CdxTag* t : file_->tags()) tagFields_.push_back({t, tagField(*t)});
    tagFieldsVersion_ = file_->tagsVersion();
    // Another program may have added a tag this engine cannot keep, or a candidate tag.
    classifyTags();
  }
  return tagFields_;
}

// Starts from nothing each time, so an index can become maintainable again once the offending tag
// is gone. Two refused tags A and B give "A: why; B: why; this program cannot keep these tags
// current". An empty reason_ is what maintainable() tests, so it also promises that each tag has a
// non-null field of matching key length.
void CdxIndex::classifyTags() {
  reason_.clear();
  hasCandidates_ = false;
  size_t refused = 0;  // tags this engine cannot keep, each named in reason_
  for (CdxTag* t : file_->tags()) {
    hasCandidates_ = hasCandidates_ || t->candidate();
    t->setPadByte(padFor(*t));
    const std::string why = unkeepable(*t);
    if (why.empty()) continue;
    reason_ += (refused++ ? "; " : "") + t->where() + ": " + why;
  }
  if (refused)
    reason_ += refused == 1 ? "; this program cannot keep it current"
                            : "; this program cannot keep these tags current";
}

// Collects every objection rather than stopping at the first, so a descending tag over UPPER(NAME)
// reports both its expression and its order. Being a candidate tag is no objection, because
// checkCandidates() enforces that rule.
std::string CdxIndex::unkeepable(const CdxTag& t) const {
  const KeyField* f = tagField(t);
  std::string out;
  auto add = [&out](std::string_view why) {
    if (!out.empty()) out += ", ";
    out += why;
  };
  if (!f) add("its key expression " + t.expression() + " is not one field");
  if (t.filtered()) add("it has the filter FOR " + t.forExpression());
  if (t.descending()) add("it is descending");
  if (!t.machineCollation()) add("its collation is not MACHINE");
  if (t.unique()) add("it is unique");
  // Writers fill a key from the field and store it with the tag's length, so the two have to
  // agree; without a field there is nothing to compare.
  if (f && (t.nullable() != f->nullable() || t.keyLength() != f->keyLength()))
    add("its key length " + std::to_string(t.keyLength()) + " does not fit its field");
  return out;
}

Result<std::unique_ptr<CdxIndex>> CdxIndex::open(const std::filesystem::path& path,
                                                 IndexLayout layout, OpenMode mode) {
  auto f = CdxFile::open(path, mode);
  if (!f.ok()) return f.status();
  return std::unique_ptr<CdxIndex>(new CdxIndex(std::move(*f), std::move(layout)));
}

Result<std::unique_ptr<CdxIndex>> CdxIndex::create(const std::filesystem::path& path,
                                                   IndexLayout layout,
                                                   const std::vector<std::string>& tagFields,
                                                   uint32_t count, const RecordReader& read) {
  auto f = CdxFile::open(path, OpenMode::kReadWrite);
  // A missing file is created and a corrupt one replaced, while any other failure, such as a
  // refused open, falls through to the check below and leaves the file in place.
  if (f.status().isNotFound()) {
    f = CdxFile::create(path);
  } else if (!f.ok() && f.status().isCorruption()) {
    // A file too damaged to open is rewritten from nothing.
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (ec) return Status::IOError("cannot remove " + path.string() + ": " + ec.message());
    f = CdxFile::create(path);
  }
  if (!f.ok()) return f.status();
  std::unique_ptr<CdxIndex> index(new CdxIndex(std::move(*f), std::move(layout)));
  CdxFile& file = *index->file_;
  DBF_RETURN_IF_ERROR(file.setExclusive(true));
  // A file that opened normally still has its old tags at this point; they go before the requested
  // ones are added.
  DBF_RETURN_IF_ERROR(file.reset());
  // The tags are added over zero records, so no record is read here. rebuild() then fills them all
  // in one pass, instead of one pass over the table per tag.
  for (const std::string& name : tagFields) DBF_RETURN_IF_ERROR(index->addTag(name, 0, read));
  DBF_RETURN_IF_ERROR(index->rebuild(count, read));
  DBF_RETURN_IF_ERROR(file.setExclusive(false));
  return index;
}

Status CdxIndex::build(const std::filesystem::path& path, IndexLayout layout,
                       const std::vector<CdxTagSpec>& tags, uint32_t count,
                       const RecordReader& read) {
  // A failure here returns before the clean-up at the end, so a file that already stood at the
  // path is not removed.
  auto f = CdxFile::create(path);
  if (!f.ok()) return f.status();
  Status st;
  {
    // The inner block destroys the index, and the file it owns, before the path is removed on
    // failure.
    std::unique_ptr<CdxIndex> index(new CdxIndex(std::move(*f), std::move(layout)));
    CdxFile& file = *index->file_;
    st = file.setExclusive(true);
    if (st.ok()) {
      WriteScope w(file);
      st = w.status();
      std::vector<CdxTag*> made;
      for (size_t i = 0; st.ok() && i < tags.size(); ++i) {
        auto t = file.addTag(tags[i]);
        if (t.ok()) made.push_back(*t);
        st = t.status();
      }
      if (st.ok()) st = index->buildTags(made, count, read);
      // finish() is called only if the bracket opened; if it did not, st already carries that
      // failure and the loop and buildTags() were skipped.
      if (w.status().ok()) st = w.finish(st);
    }
    if (st.ok()) st = file.flush();
  }
  if (!st.ok()) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
  return st;
}

// A field named Name gives the tag NAME over the expression name. fieldFor() folds case on both
// sides, so the tag written this way is recognised as that field when the file is opened again. A
// field that exists but is not keyable gets the same error as a missing one.
Result<CdxTagSpec> CdxIndex::fieldTag(const IndexLayout& layout, const std::string& fieldName) {
  for (const auto& f : layout.fields) {
    if (upper(f.name) != upper(fieldName) || !f.key.keyable()) continue;
    CdxTagSpec tag{upper(f.name), f.name, f.key.keyLength(), f.key.nullable(), f.key.padByte()};
    for (char& c : tag.expression) c = static_cast<char>(std::tolower(c));
    return tag;
  }
  return Status::InvalidArgument("no keyable field " + fieldName);
}

// Must run inside a read or write bracket. A null before means a new record, which is checked
// against every candidate tag; for a change, a tag whose key stays the same is passed over.
Status CdxIndex::checkCandidates(uint32_t recno, const uint8_t* before, const uint8_t* after) {
  if (!hasCandidates_) return Status::OK();
  for (const TagField& tf : tagFields()) {
    CdxTag* t = tf.tag;
    const KeyField* f = t->candidate() ? tf.field : nullptr;
    if (!f) continue;
    const std::string key = f->keyOf(after);
    if (before && f->keyOf(before) == key) continue;
    CdxCursor c(*t);
    // Walks the entries that share the key, stopping at the end of the tag or at the first
    // different key. An entry of the record itself is no conflict: if record 7 takes the key B, an
    // entry B for 7 is stepped over, while one for record 3 refuses the change.
    for (auto on = c.seek(key);; on = c.next()) {
      if (!on.ok()) return on.status();
      if (!*on || c.key() != key) break;
      if (c.recno() != recno)
        return Status::InvalidArgument(t->where() + ": the key " + f->textOf(after) +
                                       " is already held by record " + std::to_string(c.recno()) +
                                       ", and a candidate key is held once only; nothing was "
                                       "written");
    }
  }
  return Status::OK();
}

// Only asks and writes nothing. An index that is not maintainable passes here because the write
// methods refuse it themselves. The bracket is closed whatever the check found, and its own status
// counts only when the check passed.
Status CdxIndex::admit(uint32_t recno, const uint8_t* before, const uint8_t* after) {
  if (!hasCandidates_ || !maintainable()) return Status::OK();
  DBF_RETURN_IF_ERROR(file_->beginRead());
  Status st = checkCandidates(recno, before, after);
  Status end = file_->endRead();
  return st.ok() ? end : st;
}

Status CdxIndex::recordAppended(uint32_t recno, const uint8_t* record) {
  // Keys held back belong to earlier records and go in first, under a bracket of their own.
  DBF_RETURN_IF_ERROR(applyStaged());
  if (!maintainable()) return Status::NotSupported(reason_);
  WriteScope w(*file_);
  DBF_RETURN_IF_ERROR(w.status());
  const std::vector<TagField>& tags = tagFields();
  // tagFields() may just have judged a changed set of tags, so the answer from before the bracket
  // no longer counts. Past this test tf.field is non-null for each tag, which the loop below
  // relies on.
  if (!maintainable()) return w.finish(Status::NotSupported(reason_));
  if (Status st = checkCandidates(recno, nullptr, record); !st.ok()) return w.finish(st);
  uint8_t key[256];
  for (const TagField& tf : tags) {
    tf.field->keyInto(record, key);
    Status st = tf.tag->insert(
        std::string_view(reinterpret_cast<const char*>(key), tf.tag->keyLength()), recno);
    if (!st.ok()) return w.finish(st);
  }
  return w.finish(Status::OK());
}

// Without candidate tags the work goes tag by tag: all keys of one tag are made side by side,
// sorted and inserted, and the two buffers are reused for the next tag.
Status CdxIndex::recordsAppended(uint32_t first, uint32_t count, const uint8_t* records,
                                 uint32_t recordLength) {
  if (!maintainable()) return Status::NotSupported(reason_);
  WriteScope w(*file_);
  DBF_RETURN_IF_ERROR(w.status());
  const std::vector<TagField>& tags = tagFields();
  if (!maintainable()) return w.finish(Status::NotSupported(reason_));
  if (hasCandidates_) {
    // Each record admitted against the ones before it; one refusal and none reach the index.
    Status st;
    // Brackets nest here, as recordAppended() opens its own inside this one. The 64-bit product
    // keeps the record's byte offset from wrapping when a batch exceeds 4 GB.
    for (uint32_t i = 0; i < count && st.ok(); ++i)
      st = recordAppended(first + i, records + uint64_t{i} * recordLength);
    return w.finish(st);
  }
  std::vector<uint8_t> keys;
  std::vector<uint32_t> order;
  for (const TagField& tf : tags) {
    // A large hand-over may touch many leaves: memory is kept in bounds between tags too.
    if (Status st = file_->trimCache(); !st.ok()) return w.finish(st);
    const uint32_t len = tf.tag->keyLength();
    keys.resize(size_t{count} * len);
    for (uint32_t i = 0; i < count; ++i)
      tf.field->keyInto(records + uint64_t{i} * recordLength, keys.data() + size_t{i} * len);
    if (Status st = insertSorted(*tf.tag, keys.data(), count, first, &order); !st.ok())
      return w.finish(st);
  }
  return w.finish(Status::OK());
}

// Sorts positions and leaves the keys where they are, so a position still tells the record. With
// first = 100 and the keys B, A, the order is 1, 0, and A goes in for record 101 before B for
// record 100. The order vector is scratch space the caller lends so it can be reused between tags.
Status CdxIndex::insertSorted(CdxTag& tag, const uint8_t* keys, uint32_t count, uint32_t first,
                              std::vector<uint32_t>* order) {
  const uint32_t len = tag.keyLength();
  sortKeys(keys, len, count, order);
  // A few keys go in one by one: a shared save then patches the leaves it touches rather than
  // packing them afresh.
  if (count >= 16) return tag.insertRun(keys, order->data(), count, first);
  size_t done = 0;
  for (uint32_t i : *order) {
    // Keys go in left to right, so the leaves behind are not wanted again: the cache is kept in
    // bounds within a tag, not only between tags.
    if (++done % 4096 == 0) DBF_RETURN_IF_ERROR(tag.file().trimCache());
    DBF_RETURN_IF_ERROR(tag.insert(
        std::string_view(reinterpret_cast<const char*>(keys + size_t{i} * len), len), first + i));
  }
  return Status::OK();
}

Status CdxIndex::recordsStaged(uint32_t first, uint32_t count, const uint8_t* records,
                               uint32_t recordLength) {
  if (!maintainable()) return Status::NotSupported(reason_);
  const std::vector<TagField>& tags = tagFields();
  if (!maintainable()) return Status::NotSupported(reason_);
  // Holding keys back needs exclusive use, and a candidate rule has to see each key in the tree
  // before the next is checked. In either other case, keys staged earlier go in first and this
  // batch follows directly.
  if (!file_->exclusive() || hasCandidates_) {
    DBF_RETURN_IF_ERROR(applyStaged());
    return recordsAppended(first, count, records, recordLength);
  }
  size_t rowBytes = 0;
  for (const TagField& tf : tags) rowBytes += tf.tag->keyLength();
  // The number of records whose keys fit the budget, at least one. With the default budget of
  // 50331648 bytes and two tags with keys of 8 and 12 bytes, that is 50331648 / 20 = 2516582
  // records. The inner max avoids dividing by zero when there are no tags.
  const size_t room = std::max<size_t>(stageBudget_ / std::max<size_t>(rowBytes, 1), 1);
  // A gathering covers one unbroken range of record numbers under one set of tags, because only
  // the first number and the count are remembered. A gap, a new tag version or a full budget
  // closes it. A single batch larger than the room is still held whole, as the reserve below
  // allows for it.
  if (stagedCount_ > 0 &&
      (first != stagedFirst_ + stagedCount_ || stagedVersion_ != tagFieldsVersion_ ||
       size_t{stagedCount_} + count > room))
    DBF_RETURN_IF_ERROR(applyStaged());
  if (stagedCount_ == 0) {
    stagedFirst_ = first;
    stagedVersion_ = tagFieldsVersion_;
    // Reserved once for the whole gathering, so the buffers are never copied to grow (which would
    // briefly hold the keys twice); pages are only taken as keys fill them.
    staged_.assign(tags.size(), {});
    for (size_t t = 0; t < tags.size(); ++t)
      staged_[t].reserve(std::max<size_t>(room, count) * tags[t].tag->keyLength());
  }
  // Record by record, every tag's key while the record is in the processor's cache: a pass per
  // tag over a batch's records (tens of MB) would read them from memory once per tag.
  struct Out {
    const KeyField* field;
    uint8_t* at;
    uint32_t len;
  };
  std::vector<Out> outs;
  outs.reserve(tags.size());
  for (size_t t = 0; t < tags.size(); ++t) {
    const uint32_t len = tags[t].tag->keyLength();
    std::vector<uint8_t>& keys = staged_[t];
    const size_t at = keys.size();
    // The buffer grows before its address is taken, and later rounds resize other buffers, so the
    // pointers kept in outs stay valid through the copying loop.
    keys.resize(at + size_t{count} * len);
    outs.push_back({tags[t].field, keys.data() + at, len});
  }
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* record = records + uint64_t{i} * recordLength;
    for (Out& o : outs) {
      o.field->keyInto(record, o.at);
      o.at += o.len;
    }
  }
  stagedCount_ += count;
  return Status::OK();
}

// Takes the buffers and zeroes the count before opening the bracket, so the same keys cannot be
// inserted twice, whether this call succeeds or fails.
Status CdxIndex::applyStaged() {
  if (stagedCount_ == 0) return Status::OK();
  std::vector<std::vector<uint8_t>> staged;
  staged.swap(staged_);
  const uint32_t first = stagedFirst_, count = stagedCount_;
  stagedCount_ = 0;
  WriteScope w(*file_);
  DBF_RETURN_IF_ERROR(w.status());
  const std::vector<TagField>& tags = tagFields();
  if (!maintainable()) return w.finish(Status::NotSupported(reason_));
  // Buffers are matched to tags by position alone. Had the set of tags moved, one tag's keys could
  // land in another, so the batch is refused instead.
  if (tagFieldsVersion_ != stagedVersion_ || tags.size() != staged.size())
    return w.finish(Status::Corruption(file_->name() +
                                       ": the tags changed while a batch's keys were held back"));
  std::vector<uint32_t> order;
  for (size_t t = 0; t < tags.size(); ++t) {
    if (Status st = file_->trimCache(); !st.ok()) return w.finish(st);
    if (Status st = insertSorted(*tags[t].tag, staged[t].data(), count, first, &order); !st.ok())
      return w.finish(st);
    // Swapping with an empty vector gives the memory back at once, which clear() would not do, so
    // usage falls as each tag is finished.
    std::vector<uint8_t>().swap(staged[t]);
  }
  return w.finish(Status::OK());
}

// For callers about to derive every key from the records again, as rebuild() does; the held keys
// are discarded without reaching the file.
void CdxIndex::dropStaged() {
  staged_.clear();
  stagedCount_ = 0;
}

Status CdxIndex::setExclusive(bool on) {
  // Held keys rely on exclusive use, so they go in before it is given up. If that fails, the file
  // stays exclusive.
  if (!on) DBF_RETURN_IF_ERROR(applyStaged());
  return file_->setExclusive(on);
}

Status CdxIndex::flush() {
  DBF_RETURN_IF_ERROR(applyStaged());
  return file_->flush();
}

// Touches only the tags whose key bytes differ between the two images. If NAME changes and CITY
// does not, the CITY tag is neither erased from nor inserted into.
Status CdxIndex::recordUpdated(uint32_t recno, const uint8_t* before, const uint8_t* after) {
  DBF_RETURN_IF_ERROR(applyStaged());
  if (!maintainable()) return Status::NotSupported(reason_);
  WriteScope w(*file_);
  DBF_RETURN_IF_ERROR(w.status());
  const std::vector<TagField>& tags = tagFields();
  if (!maintainable()) return w.finish(Status::NotSupported(reason_));
  if (Status st = checkCandidates(recno, before, after); !st.ok()) return w.finish(st);
  uint8_t was[256], now[256];
  for (const TagField& tf : tags) {
    const uint32_t len = tf.tag->keyLength();
    tf.field->keyInto(before, was);
    tf.field->keyInto(after, now);
    if (std::memcmp(was, now, len) == 0) continue;
    // The entry is found by key and record number together, so the old key has to be made from the
    // before image. If the insert that follows fails, the bracket ends as failed.
    Status st = tf.tag->erase(std::string_view(reinterpret_cast<const char*>(was), len), recno);
    if (st.ok())
      st = tf.tag->insert(std::string_view(reinterpret_cast<const char*>(now), len), recno);
    if (!st.ok()) return w.finish(st);
  }
  return w.finish(Status::OK());
}

namespace {

// A build's key buffers run to hundreds of megabytes and the sorted gather reads them at random,
// so they are asked for in huge pages, which spare a TLB miss on nearly every key.
struct Unmap {
  // munmap() needs the length of the mapping, so the deleter carries it along with the pointer.
  size_t bytes = 0;
  void operator()(uint8_t* p) const {
    if (p) ::munmap(p, bytes);
  }
};
using KeyBuffer = std::unique_ptr<uint8_t, Unmap>;

KeyBuffer keyBuffer(size_t bytes) {
  // mmap() rejects a length of zero, which a table without records would otherwise ask for. Unlike
  // the rest of the code here, running out of memory is reported by an exception and not by a
  // Status.
  bytes = std::max<size_t>(bytes, 1);
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  (void)::madvise(p, bytes, MADV_HUGEPAGE);  // a hint: plain pages work too, only slower
  return KeyBuffer(static_cast<uint8_t*>(p), Unmap{bytes});
}

}  // namespace

// Runs inside the caller's write bracket. Each tag is checked before any record is read, so an
// unsuitable one is refused without a pass over the table.
Status CdxIndex::buildTags(const std::vector<CdxTag*>& tags, uint32_t count,
                           const RecordReader& read) {
  // One pass over the records gathers every tag's keys; then each tag sorts and builds bottom-up.
  // The buffers are filled before they are read, so they are not cleared first.
  std::vector<const KeyField*> fields;
  std::vector<KeyBuffer> keys(tags.size());
  for (size_t i = 0; i < tags.size(); ++i) {
    fields.push_back(tagField(*tags[i]));
    if (!fields.back() || fields.back()->keyLength() != tags[i]->keyLength())
      return Status::NotSupported(tags[i]->where() + ": not one field");
    keys[i] = keyBuffer(size_t(count) * tags[i]->keyLength());
  }
  std::vector<uint8_t> rec(layout_.recordLength);
  // Record numbers start at 1 and buffer slots at 0, so the key of record r lies at slot r - 1.
  for (uint32_t r = 1; r <= count; ++r) {
    DBF_RETURN_IF_ERROR(read(r, rec.data()));
    for (size_t i = 0; i < tags.size(); ++i)
      fields[i]->keyInto(rec.data(), keys[i].get() + size_t(r - 1) * tags[i]->keyLength());
  }
  std::vector<uint32_t> order, recnos(count);
  uint32_t widest = 0;
  for (const CdxTag* t : tags) widest = std::max(widest, t->keyLength());
  // One output buffer serves all tags in turn, so it is sized for the widest key; narrower keys
  // are packed at their own length.
  const KeyBuffer sorted = keyBuffer(size_t(count) * widest);
  for (size_t i = 0; i < tags.size(); ++i) {
    const uint32_t len = tags[i]->keyLength();
    const uint8_t* from = keys[i].get();
    sortKeys(from, len, count, &order);
    // The gather reads the keys in sorted order, which is random in memory: fetching a few keys
    // ahead keeps several misses in flight instead of waiting on each.
    constexpr size_t kAhead = 16;
    for (size_t j = 0; j < count; ++j) {
      if (j + kAhead < count) {
        const uint8_t* ahead = from + size_t(order[j + kAhead]) * len;
        __builtin_prefetch(ahead);
        // The last byte is fetched as well because a key may straddle two cache lines.
        __builtin_prefetch(ahead + len - 1);
      }
      std::memcpy(sorted.get() + j * len, from + size_t(order[j]) * len, len);
      // Undoes the slot shift from the reading loop. Records 1, 2, 3 with the keys C, A, B sort to
      // the order 1, 2, 0, giving the record numbers 2, 3, 1.
      recnos[j] = order[j] + 1;
    }
    // The unsorted keys are finished with once copied, and are released before the tree is built.
    keys[i].reset();
    DBF_RETURN_IF_ERROR(tags[i]->build(sorted.get(), recnos.data(), count));
  }
  return Status::OK();
}

Status CdxIndex::rebuild(uint32_t count, const RecordReader& read) {
  dropStaged();  // the rebuild covers every record
  if (!maintainable()) return Status::NotSupported(reason_);
  // Start from an empty file: a damaged tree's pages are not worth saving.
  std::vector<CdxTagSpec> specs;
  // The definitions are copied out first, candidate flag included, because reset() empties the
  // file and the tags are then made again from these copies.
  for (CdxTag* t : file_->tags())
    specs.push_back(
        {t->name(), t->expression(), t->keyLength(), t->nullable(), t->padByte(), t->candidate()});
  DBF_RETURN_IF_ERROR(file_->reset());
  WriteScope w(*file_);
  DBF_RETURN_IF_ERROR(w.status());
  std::vector<CdxTag*> tags;
  for (const CdxTagSpec& s : specs) {
    auto t = file_->addTag(s);
    if (!t.ok()) return w.finish(t.status());
    tags.push_back(*t);
  }
  return w.finish(buildTags(tags, count, read));
}

// Has no maintainable() test: an index with a tag that cannot be kept can still gain a new one,
// although its record writes stay refused.
Status CdxIndex::addTag(const std::string& fieldName, uint32_t count, const RecordReader& read) {
  DBF_RETURN_IF_ERROR(applyStaged());
  auto tagSpec = fieldTag(layout_, fieldName);
  if (!tagSpec.ok())
    return Status::InvalidArgument(file_->name() + ": no keyable field " + fieldName);
  WriteScope w(*file_);
  DBF_RETURN_IF_ERROR(w.status());
  auto t = file_->addTag(*tagSpec);
  if (!t.ok()) return w.finish(t.status());
  classifyTags();
  return w.finish(buildTags({*t}, count, read));
}

Status CdxIndex::dropTag(const std::string& name) {
  DBF_RETURN_IF_ERROR(applyStaged());
  WriteScope w(*file_);
  DBF_RETURN_IF_ERROR(w.status());
  Status st = file_->dropTag(name);
  // Dropping the last tag that could not be kept empties reason_, and record writes are accepted
  // again.
  classifyTags();
  return w.finish(st);
}

Status CdxIndex::rebuildTag(const std::string& name, uint32_t count, const RecordReader& read) {
  DBF_RETURN_IF_ERROR(applyStaged());
  CdxTag* t = tag(name);
  if (!t) return Status::NotFound(file_->name() + ": no tag " + name);
  WriteScope w(*file_);
  DBF_RETURN_IF_ERROR(w.status());
  return w.finish(buildTags({t}, count, read));
}

IndexLayout indexLayout(const TableSchema& schema) {
  IndexLayout layout;
  layout.recordLength = schema.recordLength;
  // One offset serves all fields, since their null flags share a single hidden field and each has
  // its own bit there. Without such a field the offset is 0.
  const uint32_t nullOffset =
      schema.nullFlagsField >= 0 ? schema.fields[schema.nullFlagsField].offset : 0;
  for (const FieldDef& f : schema.fields) {
    // System fields stay out of the layout, so fieldFor() cannot match a tag to them.
    if (f.system()) continue;
    KeyField k;
    k.type = f.type;
    k.offset = f.offset;
    k.length = f.length;
    k.nullBit = f.nullBit;
    k.nullOffset = nullOffset;
    layout.fields.push_back({f.name, k});
  }
  return layout;
}

Result<CdxIndex*> attachCdx(Table& table, const std::vector<std::string>& tags) {
  auto found = findCompanion(table.path(), ".cdx");
  std::unique_ptr<CdxIndex> index;
  if (found.ok()) {
    // The index follows the table's own access. On a shared table the open may end up read-only
    // instead of failing, which is why the file's writability is tested below.
    const OpenMode mode = !table.file().writable() ? OpenMode::kReadOnly
                          : table.exclusive()      ? OpenMode::kReadWrite
                                                   : OpenMode::kReadWriteIfAllowed;
    auto opened = CdxIndex::open(*found, indexLayout(table.schema()), mode);
    if (!opened.ok()) return opened.status();
    index = std::move(*opened);
    if (table.file().writable() && !index->file().writable())
      table.refuseWrites(table.name() + ": you may only read its index " + index->file().name() +
                         ", so the table is open for viewing and cannot be changed");
    if (const std::string why = linkRefusal(*found); !why.empty())
      table.refuseWrites(table.name() + ": " + why +
                         ", so the table is open for viewing and cannot be changed");
  } else if (!found.status().isNotFound()) {
    return found.status();
  } else if (tags.empty()) {
    return static_cast<CdxIndex*>(nullptr);
  } else {
    if (!table.exclusive())
      return Status::InvalidArgument(table.name() + ": creating its index needs an exclusive open");
    const uint32_t len = table.schema().recordLength;
    // Borrows the table by reference, which is fine because the reader is used only during
    // create().
    RecordReader read = [&table, len](uint32_t recno, uint8_t* buf) {
      auto rec = table.read(recno);
      if (!rec.ok()) return rec.status();
      std::memcpy(buf, rec->data(), len);
      return Status::OK();
    };
    auto made = CdxIndex::create(companionPathFor(table.path(), ".cdx"),
                                 indexLayout(table.schema()), tags, table.recordCount(), read);
    if (!made.ok()) return made.status();
    index = std::move(*made);
    // The flag is set only after the index has been written, so a failed create() does not leave
    // the table pointing to an index it lacks.
    DBF_RETURN_IF_ERROR(table.setStructuralIndexFlag(true));
  }
  // The address is taken before ownership moves to the table; the returned pointer is good only as
  // long as the table keeps this index.
  CdxIndex* raw = index.get();
  table.setIndex(std::move(index));
  return raw;
}

}  // namespace dbf
