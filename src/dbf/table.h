#pragma once
// dbf::Table: one DBF table (and its memo file) opened by this process, shared with other processes
// through byte-range locks. Record numbers start at 1.
//
// Sharing (locks are OFD locks through dbf::File; offsets in dbf_format.h):
//   - Every shared open holds a read lock on the "open" byte; an exclusive open takes a write lock
//     on it with tryLock, so it fails at once while anyone else has the table open, and while held
//     it makes every other open fail at once. FoxPro's own locks cannot see ours (another OS), so
//     this guards processes of this engine only.
//   - Appends take the header lock, re-read the record count (and autoincrement counters) under it,
//     write the records, then the count (dbf_format.h invariant (1)), then release. Two processes
//     appending at once therefore never write the same slot, and each sees the other's rows.
//   - Updates, delete and recall take the record's lock unless the caller holds it through
//     lockRecord(): in a save the caller began (journal.h) waiting for it as for an index lock, up
//     to the save's limit; otherwise (a row's own save, no save) Locked at once when another
//     process holds it, as a window that is asked to change a row expects.
//   - In a save, the first write to a table (or lockRecord) first takes its table lock
//     (holdForSave): the index's lock byte, or the header lock of a table without an index. So a
//     save holds each table it writes whole to its end, and takes the table before any row of it;
//     lock_order.h says in which order a save takes tables.
//   - A file of the table that is a link leading out of the folder (find_file.h, linkRefusal)
//     opens read-only, saying why: the undo of a save cut short could not put bytes back there.
//   - Readers take no lock; recordCount() is what was known at the last refresh(), write or read
//     past it. A record number past the known count re-reads the count before it is refused, so
//     a row another process appended is readable as soon as anyone names it: its index keys show
//     at once (cdx_file.h), and a move may land on it before this table's count has moved. An
//     append writes its keys after its record and before the header's count, so for a moment a
//     tag may name a record that is not counted yet: reading it then gives InvalidArgument, and
//     the row shows a moment later. Cached records show others' changes after refresh().
//   - pack() and zap() need an exclusive open.
// In exclusive use no locks are taken beyond the open byte.
//
// All or nothing: append, update and setDeleted outside a batch and outside an open save
// (journal.h) run as a save of their own, whose locks are kept to its end. A failed write leaves
// table, memo and index as they were and may be tried again; one cut short by the death of the
// process is undone by the next save begun in the folder. Batches, pack and zap run outside any
// save, as before.
//
// Batches: beginBatch() holds the header lock (and memo lock) until endBatch(), buffering records
// and memos and writing the count once; the way to load many rows. Other appenders wait meanwhile.
// The index gets a batch's records by the time the count is written (flush(), endBatch()); one held
// exclusively may gather their keys until then.
// On a table whose index has key rules (a candidate tag) each record reaches file and index as it
// is appended, so the next one is admitted against it.
//
// Key rules: an append or update the index refuses (RecordIndex::admit: a key a candidate tag
// already holds) fails with InvalidArgument before any byte of table, memo or index is written.
//
// State of the header lock:
//   unlocked --append()--> locked (one record) --> unlocked
//   unlocked --beginBatch()--> batch --append()*, flush()--> batch --endBatch()/close()--> unlocked
//
// A Table is used by one thread at a time. Destroying it ends a batch and releases every lock but
// loses write errors; call close() to see them.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/codepage.h"
#include "dbf/dbf_format.h"
#include "dbf/file.h"
#include "dbf/file_map.h"
#include "dbf/memo_file.h"
#include "dbf/record.h"
#include "dbf/record_index.h"
#include "dbf/schema.h"
#include "dbf/status.h"

namespace dbf {

struct OpenOptions {
  bool readOnly = false;
  bool exclusive = false;
  // With readOnly: the memo file is not looked for (another program's table copied without it);
  // reading a memo field is then Corruption.
  bool withoutMemo = false;
};

struct CreateOptions {
  uint8_t version = 0x30;       // kVersion* of dbf_format.h
  uint8_t codepageMark = 0x03;  // Windows-1252 (written as 0, unmarked, in dBase III tables)
  uint32_t memoBlockSize = 64;  // FPT only
  bool exclusive = false;       // how the new table is left open
};

class Table {
 public:
  // Opens `path`; when it does not exist as spelt, a case-blind match in its folder is used. The
  // memo file is found case-blind beside it. A shared open of files the user may only read
  // (permissions, read-only media) is read-only, for viewing; writes then say why. Errors:
  // NotFound, Locked (exclusive conflicts), IOError (an exclusive open of files the user may not
  // write), Corruption (bad header, missing memo header), NotSupported (version, code page).
  // An open that may write first finishes a pack a dead process left (table_replace.h
  // finishPendingPack); while that cannot be done, an exclusive open fails with its reason and a
  // shared one refuses writes, giving it as readOnlyReason().
  static Result<std::unique_ptr<Table>> open(const std::filesystem::path& path,
                                             const OpenOptions& options = {});
  // Creates a table with `fields` (plus _NullFlags when needed) and, when it has memo fields, its
  // memo file. InvalidArgument when a file of that name (any case) exists or a field is refused.
  static Result<std::unique_ptr<Table>> create(const std::filesystem::path& path,
                                               const std::vector<FieldSpec>& fields,
                                               const CreateOptions& options = {});
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // Ends a batch, writes what is pending and releases locks. The table is unusable afterwards.
  Status close();

  const TableSchema& schema() const { return schema_; }
  const Codepage& codepage() const { return *codepage_; }
  const std::filesystem::path& path() const { return file_->path(); }
  std::string name() const { return file_->name(); }
  bool exclusive() const { return exclusive_; }
  // True when writes are refused: a read-only open, an index this engine cannot maintain, or a
  // header that flags a structural index (byte 28, 0x01) while no index is installed.
  bool readOnly() const {
    return readOnly_ || (index_ && !index_->maintainable()) ||
           (!index_ && (schema_.tableFlags & kTableFlagCdx));
  }
  // Why writes are refused, for messages; empty while they are not.
  std::string readOnlyReason() const;
  // Refuses writes from now on, saying `why` (attachCdx: an index the user may only read).
  void refuseWrites(std::string why);
  File& file() { return *file_; }
  // nullptr when the table has no memo fields.
  MemoFile* memoFile() { return memo_.get(); }

  // Records whole on file as of the last refresh, write or read past the count (a header count
  // past the end of the file counts only the whole records).
  uint32_t recordCount() const { return count_; }
  // Re-reads the count from the header and forgets cached records, showing rows and changes made by
  // other processes.
  Status refresh();
  // Forgets cached records and memos and keeps the count, at no cost in system calls: the next
  // read of a record shows others' changes to it. Rows others appended are still found as they
  // always are, by asking for a number past the count (for a seek, the number a tag gives).
  void forgetRecords();
  // Re-reads the count from the header only, keeping cached records: rows others appended become
  // readable. Every call given a record number past recordCount() does this itself. No-op in a
  // batch (nobody else can append meanwhile).
  Status refreshCount();

  // Reads record `recno`. InvalidArgument when outside 1..recordCount() (re-read first when past
  // it). The view is valid until the next call on this Table that reads or writes.
  Status read(uint32_t recno, RecordView* out);
  Result<RecordView> read(uint32_t recno);

  // The table file mapped read-only (file_map.h) at least as far as record `recno`, made or grown
  // as needed with room to grow; nullptr when the system refuses a mapping (asked again never).
  // Every mapping made stays valid until the table closes. Readers touch only records counted.
  const FileMap* mapping(uint32_t recno);
  // Records 1..n lie within `map`.
  uint32_t recordsIn(const FileMap& map) const;
  // Lets go of the pages reads through the mappings touched (FileMap::release); close() does.
  void releaseMaps();

  // Appends `record`, assigning autoincrement fields (InvalidArgument if the builder set one).
  // Returns the new record number.
  Result<uint32_t> append(const RecordBuilder& record);
  // Writes the fields `record` set into record `recno`, keeping its other fields and delete flag as
  // they are on file. Memos are rewritten in place when they fit.
  Status update(uint32_t recno, const RecordBuilder& record);
  Status setDeleted(uint32_t recno, bool deleted);

  // REQUIRES: exclusive open. Removes deleted records, rewrites the memo file compactly, then has
  // the index rebuilt. Corruption (before any change) when live memos overlap.
  Status pack();
  // REQUIRES: exclusive open. Removes every record and memo, then has the index rebuilt.
  Status zap();

  Status beginBatch();
  // Writes buffered records and the record count; a batch stays open.
  Status flush();
  Status endBatch();
  bool inBatch() const { return batch_; }

  // Holds record `recno`'s lock until unlockRecord: in a save, waited for as an update does;
  // outside one, Locked at once if another holds it. While held, read() of that record bypasses
  // the cache, so a read-modify-write sees the latest bytes. A readOnly() table refuses it with
  // readOnlyReason(): the lock is taken to change the record.
  Status lockRecord(uint32_t recno);

  // In a save (journal.h), takes the table lock of the table `name` (the file name without
  // extension, found case-blind) of `folder`, so that the save holds the table whole from now to
  // its end, as its first write would. A save that takes every table it writes this way, in the
  // lock order, before it writes, never waits on another save in a circle. NotFound when the
  // folder has no such table; a pack a dead process left is finished first, and its refusal
  // (Locked, naming the table) returned while it cannot be; InvalidArgument with the reason when
  // the table cannot be written
  // (its file or index the user may only read, or a link leading out of the folder; the memo
  // file is looked at when the table opens, as a directory listing here would cost every save
  // of a table without one); Locked when
  // another holds it past the save's wait, or at once out of order. REQUIRES: a save is open.
  static Status holdForSave(const std::filesystem::path& folder, std::string_view name);
  Status unlockRecord(uint32_t recno);

  // Installs the index kept current on every write, replacing any other. When it is not
  // maintainable the table refuses writes from then on.
  void setIndex(std::unique_ptr<RecordIndex> index) { index_ = std::move(index); }
  RecordIndex* index() { return index_.get(); }
  // Sets or clears the "structural CDX" header flag (byte 28, bit 0x01).
  Status setStructuralIndexFlag(bool on);

  // After a rollback or recovery (journal.h) rewrote file bytes of `folder`: every open Table of
  // this process in that folder re-reads its record count and flags and forgets cached records and
  // memos. Records a batch had buffered are dropped.
  static void reloadAfterRollback(const std::filesystem::path& folder);

  // Memo bytes converted for `field` (UTF-8 unless binary). For RecordView.
  Status readMemo(const FieldDef& field, uint32_t block, std::string* out) const;

 private:
  Table(std::unique_ptr<File> file, TableSchema schema, const Codepage* codepage, bool readOnly,
        bool exclusive);
  Status checkWritable() const;
  // In a save, this table's table lock (holdForSave); nothing outside one or held exclusively.
  Status holdForSave();
  // Record `recno`'s lock for a change: waited for when `wait`, else Locked at once.
  Status lockForChange(uint32_t recno, bool wait);
  // Refuses a record number outside 1..count, re-reading the count first when it is past it.
  Status checkRecno(uint32_t recno);
  // Whether a row write runs as a save of its own: not inside an open save (which already makes
  // it whole) nor a batch (whose buffers no save covers).
  bool ownSave() const;
  const std::filesystem::path& folder() const { return folder_; }
  Result<uint32_t> appendRecord(const RecordBuilder& record);
  // `wait`: the record's lock is waited for (a save the caller began).
  Status updateRecord(uint32_t recno, const RecordBuilder& record, bool wait);
  Status setDeletedFlag(uint32_t recno, bool deleted, bool wait);
  // The file's size, and when it was read, its last byte.
  struct FileEnd {
    uint64_t size = 0;
    int lastByte = -1;
  };
  // With `stamp`, also the header's date and count bytes [1, 8) as read; with `end`, the file's.
  Status readCount(uint32_t* count, uint8_t* stamp = nullptr, FileEnd* end = nullptr);
  Status lockHeader();
  Status unlockHeader();
  Status loadAutoinc();
  Status writeHeaderState();
  Status writeBatchRecords();
  Status writeMemos(const RecordBuilder& rec, uint8_t* image, const uint8_t* before);
  Status readFromDisk(uint32_t recno, uint8_t* buf) const;
  Status endBatchLocked();
  uint64_t recordOffset(uint32_t recno) const {
    return schema_.headerLength + uint64_t{recno - 1} * schema_.recordLength;
  }
  RecordReader diskReader();
  void reload();

  std::unique_ptr<File> file_;
  std::filesystem::path folder_;  // of the file: every row write's save is opened on it
  std::unique_ptr<MemoFile> memo_;
  std::unique_ptr<RecordIndex> index_;
  TableSchema schema_;
  const Codepage* codepage_;
  bool readOnly_;
  std::string readOnlyWhy_;  // when readOnly_ was not asked for
  bool exclusive_;
  bool closed_ = false;

  uint32_t count_ = 0;      // records this table knows of, including a batch's buffered ones
  uint32_t diskCount_ = 0;  // of which are on file
  uint32_t maxRecords_ = 0;

  bool headerLocked_ = false;
  bool batch_ = false;
  std::vector<uint8_t> batchBuf_;  // records diskCount_+1 .. count_

  std::vector<uint8_t> cache_;  // records cacheFirst_ .. cacheFirst_+cacheCount_-1
  uint32_t cacheFirst_ = 0;
  uint32_t cacheCount_ = 0;
  uint32_t lastRead_ = 0;
  uint32_t readAhead_ = 1;
  std::vector<uint8_t> scratch_;                      // a record read around the cache
  std::vector<std::shared_ptr<const FileMap>> maps_;  // the last is current; older ones stay valid
  bool mapRefused_ = false;
  std::set<uint32_t> lockedRecords_;
};

}  // namespace dbf
