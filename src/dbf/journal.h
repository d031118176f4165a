#pragma once
// dbf::Journal: an all-or-nothing save over the files of one data folder. While it is open, every
// write and truncate of a File in that folder (table, memo and index files alike, whether opened
// before the save began or after) first copies the bytes it replaces into a journal file
// (journal_format.h); commit() syncs the files and wipes the journal's header, keeping the file for
// the process's next save, rollback() puts every byte back, cuts grown files to their old size and
// removes files the save made. A process that dies mid-save leaves its journal behind, unlocked;
// recoverJournals() undoes it. A row write of
// dbf::Table made while no save is open runs in a save of its own, unsynced (table.h).
//
// Locks. An exclusive lock the save's process lets go of while the save is open (a record lock,
// the header lock of an append, the memo and index locks) is kept until the save ends, so no other
// process changes what the save may have to put back, and no other writer interleaves with it.
// Readers of other processes take no record lock: until the save ends they can read its record
// bytes and, after a refresh, its appended rows, which a rollback then takes away again. Its
// indexes stay locked to them: their index reads, and so their table opens and seeks, wait until
// the save ends.
// Other files of this process see the save as it goes, and lock calls on ranges the save holds
// succeed at once through any descriptor. A lock call that would wait gives Locked after
// JournalOptions::lockWait instead (two saves waiting on each other).
//
// Rules a caller must not break:
//   - One save at a time per process, used from the thread that began it.
//   - No table batch (Table::beginBatch) and no exclusive-mode index change may stay open across
//     commit or rollback: their buffers are outside the journal.
//   - After a rollback every open Table re-reads its header and forgets cached records, memo and
//     index caches are dropped at their next use; records appended by the save are gone, so
//     positions beyond the restored record count are invalid.
//
// Long runs (imports, price-list loads) call commitAndContinue() every few hundred rows: the
// journal holds one copy of every byte it protects and every lock taken, so a save of a whole
// import would hold every table locked until its end.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "dbf/file.h"
#include "dbf/lock_order.h"
#include "dbf/status.h"

namespace dbf {

struct JournalOptions {
  // Sync the journal's records before the writes they protect and the changed files at commit, so
  // a power cut is survived (src/dbf/README.md lists every sync and what it guards). Off: a crash
  // of the process is still survived (the kernel keeps what was written), a power cut may not be.
  bool sync = true;
  std::chrono::milliseconds lockWait{10000};
};

class Journal final : public TransactionHook {
 public:
  // Undoes any journal in `folder` left by a dead process (the folder is listed unless its
  // FolderWatch shows nothing changed), then opens a new save in the journal this process keeps
  // for the folder (made at its first save there) and makes it the active one. InvalidArgument
  // when this process already has an active save; IOError when the journal cannot be made.
  static Result<std::unique_ptr<Journal>> begin(const std::filesystem::path& folder,
                                                const JournalOptions& options = {});
  // Rolls back a save still open, losing the error; call rollback() to see it.
  ~Journal() override;
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // The active save of this process, or nullptr.
  static Journal* active();

  // Makes the save durable (with sync) and ends it. When a sync fails the save is rolled back and
  // the error returned. InvalidArgument when already ended.
  Status commit();
  // Ends this save and opens a new one over the same folder, keeping this object active.
  Status commitAndContinue();
  // Restores every byte the save changed and ends it. On failure the journal stays in the folder,
  // unlocked, and the next recoverJournals() finishes the undo.
  Status rollback();

  // Ranks the save's locks by `order` (lock_order.h) from now to its end: a lock call that would
  // wait while the save holds a table ranked after the lock's table is tried once instead, and
  // reported (reportLockOrderBreach). Borrowed; nullptr (the default, as for a one-row save): every
  // lock call may wait.
  void setLockOrder(const LockOrder* order) { order_ = order; }
  // Takes the lock that stands for a whole table in a save (Table::holdForSave says which) through
  // `file`, and keeps it, and the table, to the end of the save. Locked when another save holds
  // it past the wait, or at once when the lock order forbids the wait. A file outside the folder
  // is not the save's: nothing is taken.
  Status holdTable(File& file, uint64_t offset);

  bool isOpen() const { return fd_ >= 0; }
  const std::filesystem::path& folder() const { return folder_; }
  const std::filesystem::path& path() const { return path_; }

  // --- TransactionHook, called by File ---
  Status beforeWrite(File& file, uint64_t offset, uint64_t length) override;
  // One journal write for all of them (a flush of index pages).
  Status beforeWrites(File& file,
                      const std::vector<std::pair<uint64_t, uint64_t>>& ranges) override;
  Status beforeTruncate(File& file, uint64_t newSize) override;
  Status beforeWritesOver(File& file, const std::vector<std::pair<uint64_t, uint64_t>>& ranges,
                          const std::vector<const void*>& befores) override;
  Status beforeLaterWrites(File& file, const std::vector<std::pair<uint64_t, uint64_t>>& ranges,
                           const std::vector<const void*>& befores, uint64_t sizeNow) override;
  Status beforeOverwrite(File& file, uint64_t offset, uint64_t length, const void* before) override;
  Status beforeCreate(const std::filesystem::path& path) override;
  bool holdsLock(const File& file, uint64_t offset, uint64_t length) override;
  bool keepLock(File& file, uint64_t offset, uint64_t length) override;
  std::chrono::milliseconds lockWait() const override { return options_.lockWait; }
  bool fileClosing(const File& file) override;
  bool mayWait(File& file) override;
  void lockChanged(File& file, uint64_t offset, LockChange change) override;

 private:
  struct Tracked;
  struct Seen;
  struct Kept {
    FileIdentity identity;
    uint64_t offset, length;
    const File* file;  // the File holding it, until it closes
    int fd;            // then the descriptor taken over from it
  };

  Journal(std::filesystem::path folder, const JournalOptions& options);
  // `quiet`: FolderWatch::unchanged() has just answered true for the folder.
  Status openFile(bool quiet);
  Seen& seen(File& file);
  // The rank of the table `file` belongs to; null for a file outside the folder.
  const LockRank* rankOf(File& file);
  Tracked* track(File& file);
  void declare(Tracked& t, bool created, std::string* out);
  void knowSize(Tracked& t, uint64_t size, std::string* out);
  Status imageRange(Tracked& t, File& file, uint64_t from, uint64_t to, std::string* out,
                    const char* known = nullptr, uint64_t knownAt = 0);
  // Writes pending_ to the journal (2); nothing when it is empty.
  Status flush();
  // Syncs the journal, and before the save's first write what (5) asks for.
  Status syncJournal();
  // The records of runs about to be written, added to pending_.
  Status recordRuns(File& file, const std::vector<std::pair<uint64_t, uint64_t>>& ranges,
                    const std::vector<const void*>& befores, uint64_t sizeNow);
  // The records a write of [offset, offset+length) needs first (its size, its image), added to
  // *records.
  Status recordWrite(Tracked& t, File& file, uint64_t offset, uint64_t length,
                     std::string* records);
  // As recordWrite, for a write whose replaced bytes the caller gives.
  Status recordOverwrite(Tracked& t, File& file, uint64_t offset, uint64_t length,
                         const void* before, std::string* records);
  // Takes the journal out of the folder once its save has ended well: removed, or for an unsynced
  // save emptied and kept for the next one.
  Status end();
  void finish();

  std::filesystem::path folder_;
  std::filesystem::path normalFolder_;  // folder_.lexically_normal(), compared with file folders
  JournalOptions options_;
  std::filesystem::path path_;
  int fd_ = -1;
  dev_t device_ = 0;  // the journal file's identity
  ino_t inode_ = 0;
  bool keep_ = false;     // end() emptied it: finish() keeps it, locked, for the next save
  uint64_t end_ = 0;      // journal bytes written; 0: not given this save's header yet
  uint64_t stamp_ = 0;    // this save's, in the header and every record's CRC (4)
  uint64_t tag_ = 0;      // names this save in File::saveState
  bool named_ = false;    // the folder was synced since the journal was made
  bool folderDue_ = false;  // the folder to sync before the save's first write (5)
  std::vector<std::string> others_;  // other processes' journals to sync before it (5)
  bool dirty_ = false;    // records written since the last sync
  bool touched_ = false;  // a file of the folder was about to change
  bool tried_ = false;    // a journal write was begun: even with end_ 0 the file may hold bytes
  // FolderWatch::ownChanges() when the journal's name was last known to lead to it.
  uint64_t watchMark_ = ~uint64_t{0};
  uint32_t nextId_ = 1;
  std::string pending_;  // records not written yet, all sent before the next protected write
  std::map<std::string, std::unique_ptr<Tracked>> tracked_;  // by normalised path
  std::unordered_map<const File*, std::unique_ptr<Seen>> seen_;
  std::vector<Kept> kept_;
  // The one-byte ranges of kept_ by file and offset (every lock the engine takes is one byte), so
  // a save over many rows does not search all its locks at every lock it takes.
  std::set<std::tuple<uint64_t, uint64_t, uint64_t>> keptBytes_;
  size_t keptWide_ = 0;       // ranges of kept_ longer than a byte
  std::vector<int> adopted_;  // descriptors taken over from closed Files; closed at the end
  const LockOrder* order_ = nullptr;
  SaveLocks locks_;
};

// For tests, beside File's FaultInjector (file.h): called just before each other step a save takes
// on the disk (a write, sync or wipe of its journal, a sync of the folder, of another process's
// journal or of a file it changed or put back); `what` names the step and its file. A failing
// Status stops the step as the kernel's error would. Borrowed; nullptr (the default) removes it.
class SaveStepInjector {
 public:
  virtual ~SaveStepInjector() = default;
  virtual Status beforeSaveStep(const std::string& what) = 0;
};
void setSaveStepInjector(SaveStepInjector* steps);

// Undoes every journal in `folder` whose save is dead (no lock held on it), newest first,
// removing each once undone, and removes ".fwj-new" files older builds abandoned. First it finishes
// the packs and index rebuilds a dead process left (table_replace.h finishReplacements). Tables of
// this process see the restored bytes afterwards. Errors: IOError, Corruption (a journal names a
// missing file, or anything but a plain file of `folder` itself: it is then left in place with
// nothing of it undone); the first is returned after trying every journal.
Status recoverJournals(const std::filesystem::path& folder);

// Bumped by every rollback and recovery of this process that put bytes back; caches over file bytes
// compare it with the value they last saw and drop themselves when it moved.
uint64_t rollbackEpoch();

}  // namespace dbf
