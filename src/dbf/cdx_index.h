#pragma once
// dbf::CdxIndex: a table's structural CDX file kept current on every record write
// (dbf::RecordIndex). Each tag this engine writes is one field alone, ascending, with no filter and
// not unique; its key is made from the record image by the field's KeyField. A file made elsewhere
// may hold tags over other expressions (UPPER(name), FOR filters, descending or unique tags): they
// are read, walked and sought, but cannot be kept current here, so such an index is not
// maintainable() and its table opens read-only (unmaintainableReason() names each such tag and
// why).
// A tag another program adds while the table is open is judged alike at this handle's next write,
// which it refuses when the tag cannot be kept.
// A candidate tag (Visual FoxPro's primary and candidate keys, cdx_format.h (9)) over one field is
// kept current and refuses, through admit() and again under the CDX lock, a key it already holds.
//
// Writes run inside the CDX lock of cdx_file.h and are flushed before it is let go, unless the
// table is held exclusively and setExclusive(true) was called; then flush() (or
// setExclusive(false)) writes everything, and the owner must call it before closing to see write
// errors.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dbf/cdx_file.h"
#include "dbf/cdx_key.h"
#include "dbf/cdx_tag.h"
#include "dbf/file.h"
#include "dbf/record_index.h"
#include "dbf/status.h"

namespace dbf {

class Table;
struct TableSchema;

// A field of the table as the index sees it. Names compare case-blind.
struct IndexedField {
  std::string name;
  KeyField key;
};

// The table's record length and the fields tags may key.
struct IndexLayout {
  uint32_t recordLength = 0;
  std::vector<IndexedField> fields;
};

class CdxIndex : public RecordIndex {
 public:
  // Opens an existing CDX. Tags over one field of the layout are maintained; others are only read.
  static Result<std::unique_ptr<CdxIndex>> open(const std::filesystem::path& path,
                                                IndexLayout layout, OpenMode mode);
  // Writes a new CDX at `path` (replacing any file there, damaged or not) with one tag per name in
  // `tagFields`, in that order, each built from records 1..count. The table must be held
  // exclusively. InvalidArgument for a name that is not a keyable field.
  static Result<std::unique_ptr<CdxIndex>> create(const std::filesystem::path& path,
                                                  IndexLayout layout,
                                                  const std::vector<std::string>& tagFields,
                                                  uint32_t count, const RecordReader& read);

  // Writes a new CDX file at `path`, which must not exist (InvalidArgument), holding `tags` in that
  // order, each built from records 1..count read once for them all, and closes it, written but
  // not synced (the caller syncs the files it makes together). Every tag must key one field of
  // `layout` with its key length (NotSupported naming it otherwise). On failure nothing is left at
  // `path`. The table read must not change meanwhile.
  static Status build(const std::filesystem::path& path, IndexLayout layout,
                      const std::vector<CdxTagSpec>& tags, uint32_t count,
                      const RecordReader& read);
  // The tag this engine writes over the field `fieldName` of `layout`: named after it, the field
  // alone, ascending, no filter, not unique. InvalidArgument when there is no such keyable field.
  static Result<CdxTagSpec> fieldTag(const IndexLayout& layout, const std::string& fieldName);

  bool maintainable() const override { return reason_.empty(); }
  // Empty when maintainable; else names the file and every tag this engine cannot keep, each with
  // what is wrong with it.
  std::string unmaintainableReason() const override { return reason_; }

  // InvalidArgument naming the file, tag, key and the record holding it when a candidate tag
  // already holds the key `after` would give it.
  Status admit(uint32_t recno, const uint8_t* before, const uint8_t* after) override;
  bool hasKeyRules() const override { return hasCandidates_; }
  Status recordAppended(uint32_t recno, const uint8_t* record) override;
  // One tag at a time, each record's key inserted in key order, inside one write bracket: the
  // nodes a tag's inserts share stay in the processor's cache.
  Status recordsAppended(uint32_t first, uint32_t count, const uint8_t* records,
                         uint32_t recordLength) override;
  // Held exclusively, keys are gathered up to the staging budget and go in as one sorted run per
  // tag; shared (another program may add a tag meanwhile) or with candidate tags, at once. Every
  // other change, flush() and setExclusive(false) put held keys in first; a cursor does not see
  // them until then.
  Status recordsStaged(uint32_t first, uint32_t count, const uint8_t* records,
                       uint32_t recordLength) override;
  Status applyStaged() override;
  void dropStaged() override;
  // The key bytes a batch gathers before they go in (default 48 MB); tests make it small.
  void setStageBudget(size_t bytes) { stageBudget_ = bytes; }
  Status recordUpdated(uint32_t recno, const uint8_t* before, const uint8_t* after) override;
  // Rewrites the whole file with the same tags, each built from records 1..count (pack, zap,
  // reindex). REQUIRES: the table is held exclusively. NotSupported when not maintainable().
  Status rebuild(uint32_t count, const RecordReader& read) override;

  // Adds a tag named after `fieldName` over that field and builds it. InvalidArgument when it
  // exists.
  Status addTag(const std::string& fieldName, uint32_t count, const RecordReader& read);
  // NotFound when absent.
  Status dropTag(const std::string& name);
  Status rebuildTag(const std::string& name, uint32_t count, const RecordReader& read);

  // Checks every tag's structure, and that each tag whose keys this engine can make holds exactly
  // the entries it should for records 1..count, deleted ones included: a plain or candidate tag one
  // per record; a FOR tag one per record its filter admits (where the filter is one CdxFilter
  // evaluates); a UNIQUE tag at most one per distinct key, each naming a record that holds that
  // key. Corruption at the first fault, naming the file, tag, record and position, with advice this
  // program can follow. What is not damage goes to `notes` when given, a line each: a key a
  // UNIQUE tag lacks ("stale: a rebuild would add it"; another program keeps such a tag that way
  // when the record holding it changes) and a tag whose keys could not be checked, and why.
  Status checkIndex(uint32_t count, const RecordReader& read,
                    std::vector<std::string>* notes = nullptr);

  CdxFile& file() { return *file_; }
  // Why this engine cannot keep `tag` current (nor build it); empty when it can.
  std::string unkeepable(const CdxTag& tag) const;
  // Case-blind; nullptr when absent.
  CdxTag* tag(const std::string& name) const { return file_->tag(name); }
  // The field a tag keys, or nullptr for an expression tag.
  const KeyField* tagField(const CdxTag& tag) const;

  Status setExclusive(bool on);
  Status flush() override;
  std::pair<File*, uint64_t> tableLock() override { return {&file_->file(), cdx::kLockOffset}; }

 private:
  CdxIndex(std::unique_ptr<CdxFile> file, IndexLayout layout);
  const IndexedField* fieldFor(const CdxTag& tag) const;
  // Blank for a character key, 0 for a binary one.
  uint8_t padFor(const CdxTag& tag) const;
  void classifyTags();

 public:
  // Each live tag with the field it keys (null for an expression tag), in creation order; made
  // again when the file's set of tags moved, not per record, and then maintainable() and the
  // candidate rules are judged again.
  struct TagField {
    CdxTag* tag;
    const KeyField* field;
  };
  const std::vector<TagField>& tagFields();

 private:
  Status buildTags(const std::vector<CdxTag*>& tags, uint32_t count, const RecordReader& read);
  // checkIndex() of one tag, inside the read bracket.
  Status checkTag(CdxTag& tag, uint32_t count, const RecordReader& read,
                  std::vector<std::string>* notes);
  // admit() inside a read or write bracket.
  Status checkCandidates(uint32_t recno, const uint8_t* before, const uint8_t* after);
  // Inserts count keys of `tag` (key i for record first + i) in key order, inside a write bracket.
  static Status insertSorted(CdxTag& tag, const uint8_t* keys, uint32_t count, uint32_t first,
                             std::vector<uint32_t>* order);

  std::unique_ptr<CdxFile> file_;
  IndexLayout layout_;
  std::string reason_;
  bool hasCandidates_ = false;
  std::vector<TagField> tagFields_;
  uint64_t tagFieldsVersion_ = ~uint64_t{0};
  // Held-back keys of records stagedFirst_.. (stagedCount_ of them), one buffer per entry of
  // tagFields_ as it was at stagedVersion_.
  std::vector<std::vector<uint8_t>> staged_;
  uint32_t stagedFirst_ = 0;
  uint32_t stagedCount_ = 0;
  uint64_t stagedVersion_ = 0;
  size_t stageBudget_ = size_t(48) << 20;
};

// The fields of `schema` as the index sees them.
IndexLayout indexLayout(const TableSchema& schema);

// Opens the CDX of `table` (same name, found case-blind) and installs it as the table's index; when
// there is none and `tags` is not empty, creates it by reindex with those tags (field names) and
// sets the table's structural-index flag. Returns the index, owned by the table. A table without a
// CDX and without tags gets no index (nullptr). With an index that is not maintainable(), or one
// the user may only read, the table refuses writes from then on.
Result<CdxIndex*> attachCdx(Table& table, const std::vector<std::string>& tags = {});

}  // namespace dbf
