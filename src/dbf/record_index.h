#pragma once
// dbf::RecordIndex: what a table keeps current on every record write. The table calls it inside the
// same locks as the write it reports, after the record bytes are on file, so the index never names
// a record that is not there; a failing call fails the write that reported it.
//
// Records are passed as the whole record image (delete flag first, then the fields at their
// offsets), valid only for the call. The index owns no record and never writes the table.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "dbf/status.h"

namespace dbf {

class File;

// Reads record `recno` (1-based) into `buf` (record-length bytes). Given to rebuilds.
using RecordReader = std::function<Status(uint32_t recno, uint8_t* buf)>;

class RecordIndex {
 public:
  virtual ~RecordIndex() = default;

  // False when the index holds tags this engine cannot maintain; the table then opens read-only.
  virtual bool maintainable() const = 0;
  // When not maintainable(): which tags of which file, and why, for the refusal a window shows.
  virtual std::string unmaintainableReason() const { return {}; }

  // Refuses, before anything is written, a write the index's rules forbid (a key that a candidate
  // tag already holds for another record). `before` is nullptr for an append; `recno` is the
  // number the record has or will get. The table calls it inside the locks of the write.
  virtual Status admit(uint32_t recno, const uint8_t* before, const uint8_t* after) {
    (void)recno, (void)before, (void)after;
    return Status::OK();
  }
  // True when admit() may refuse. A batch then hands each record to the index before the next
  // one is admitted, so two records of one batch cannot share a key.
  virtual bool hasKeyRules() const { return false; }

  // These refuse, changing nothing, a record admit() would refuse (another process may have
  // taken the key since).
  virtual Status recordAppended(uint32_t recno, const uint8_t* record) = 0;
  // Records first..first+count-1, back to back in `records` (recordLength bytes each), appended
  // together by a batch. All or none of them reach the index. REQUIRES: !hasKeyRules() (a batch
  // hands such records over one at a time).
  virtual Status recordsAppended(uint32_t first, uint32_t count, const uint8_t* records,
                                 uint32_t recordLength) {
    for (uint32_t i = 0; i < count; ++i)
      DBF_RETURN_IF_ERROR(recordAppended(first + i, records + uint64_t{i} * recordLength));
    return Status::OK();
  }
  // Like recordsAppended, but the index may hold the keys back to insert many hand-overs together
  // (each tag's keys then meet its leaves once per gathering, not once per hand-over); they reach
  // it by applyStaged() at the latest, which the table calls before it writes the record count.
  virtual Status recordsStaged(uint32_t first, uint32_t count, const uint8_t* records,
                               uint32_t recordLength) {
    return recordsAppended(first, count, records, recordLength);
  }
  virtual Status applyStaged() { return Status::OK(); }
  // Forgets held-back keys: their records never became part of the table.
  virtual void dropStaged() {}
  // Delete and recall arrive here too: deleted rows stay in the index, so only changed keys move.
  virtual Status recordUpdated(uint32_t recno, const uint8_t* before, const uint8_t* after) = 0;
  // After pack or zap: every tag rebuilt from records 1..count.
  virtual Status rebuild(uint32_t count, const RecordReader& read) = 0;
  // The file and byte whose lock stands for the whole table in a save (Table::holdForSave): the
  // lock every writer of the index takes. A null file when there is none.
  virtual std::pair<File*, uint64_t> tableLock() { return {nullptr, 0}; }
  // Writes whatever the index holds back in memory; the table calls it at the end of a batch and
  // when it closes, so write errors surface there rather than being lost.
  virtual Status flush() { return Status::OK(); }
};

}  // namespace dbf
