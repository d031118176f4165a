#pragma once
// dbf::File: the one door through which the engine reads and writes its files (tables, memo files,
// indexes). Every write and truncate passes through write()/truncate(), so the all-or-nothing save
// can journal the bytes a write is about to replace by installing a WriteHook before the first
// change.
//
// While an all-or-nothing save is under way in this process (journal.h), every File without a hook
// of its own reports its writes, truncates and lock changes to that save's TransactionHook, so
// Files opened before the save began are covered as well as new ones.
//
// Locks are Linux open-file-description locks (F_OFD_SETLK). Classic POSIX record locks belong to
// the process and are all dropped when *any* descriptor of the same file is closed, so a second
// Table object on the same file in one process would silently release the first one's locks. OFD
// locks belong to the descriptor: two Files of one process exclude each other exactly as two
// processes do, which the tests rely on. Locks beyond the end of the file are allowed (FoxPro's
// lock bytes sit near 2 GB).
//
// A File is used by one thread at a time.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "dbf/status.h"

namespace dbf {

class File;

// A file size not known to the caller.
inline constexpr uint64_t kUnknownSize = ~uint64_t{0};

// This process's id: asked of the kernel once, and again in a forked child. Every save asks for it
// several times.
pid_t processId();

// Called before any byte of `file` in [offset, offset+length) is overwritten, and before a truncate
// (length = bytes past the new size, which may be 0 for a grow). A failing hook stops the write.
class WriteHook {
 public:
  virtual ~WriteHook() = default;
  virtual Status beforeWrite(File& file, uint64_t offset, uint64_t length) = 0;
  virtual Status beforeTruncate(File& file, uint64_t newSize) = 0;
  // As beforeWrite, once for several writes File::writeRuns is about to make, so a journal can
  // record them all at once.
  virtual Status beforeWrites(File& file,
                              const std::vector<std::pair<uint64_t, uint64_t>>& ranges) {
    for (const auto& [offset, length] : ranges)
      DBF_RETURN_IF_ERROR(beforeWrite(file, offset, length));
    return Status::OK();
  }
  // As beforeWrites, where befores[i], when not null, holds the bytes range i replaces (File::Run's
  // `before`).
  virtual Status beforeWritesOver(File& file,
                                  const std::vector<std::pair<uint64_t, uint64_t>>& ranges,
                                  const std::vector<const void*>& befores) {
    (void)befores;
    return beforeWrites(file, ranges);
  }
  // As beforeWritesOver, for writes File::announceWrites says will come later: the hook may keep
  // what it makes of them until its next call. `sizeNow`, unless kUnknownSize, is the file's size
  // as the caller read it under the lock that serialises the file's growth.
  virtual Status beforeLaterWrites(File& file,
                                   const std::vector<std::pair<uint64_t, uint64_t>>& ranges,
                                   const std::vector<const void*>& befores, uint64_t sizeNow) {
    (void)sizeNow;
    return beforeWritesOver(file, ranges, befores);
  }
  // As beforeWrite, for File::overwrite: `before` holds the bytes the write replaces.
  virtual Status beforeOverwrite(File& file, uint64_t offset, uint64_t length, const void* before) {
    (void)before;
    return beforeWrite(file, offset, length);
  }
};

// The save in progress (dbf::Journal). Beyond the writes, it keeps the locks of the save to its end
// and decides for locks this process holds through another descriptor of the same file.
class TransactionHook : public WriteHook {
 public:
  // Called before a new file is made at `path`.
  virtual Status beforeCreate(const std::filesystem::path& path) = 0;
  // True when the save holds [offset, offset+length) of the file's inode exclusively; locking or
  // unlocking that range through any descriptor is then a no-op.
  virtual bool holdsLock(const File& file, uint64_t offset, uint64_t length) = 0;
  // Asked instead of unlocking a range `file` holds exclusively. True when the save keeps it to
  // its end (it is then no longer the File's); false to unlock now.
  virtual bool keepLock(File& file, uint64_t offset, uint64_t length) = 0;
  // How long a lock call that waits may wait before giving Locked: two saves each holding what the
  // other waits for would otherwise wait forever, as OFD locks detect no deadlock.
  virtual std::chrono::milliseconds lockWait() const = 0;
  // `file` is being destroyed; the hook drops any pointer to it. True when the hook takes over the
  // descriptor (to keep the save's locks on it or to sync the file at commit) and will close it.
  virtual bool fileClosing(const File& file) = 0;
  // Asked before a lock call through `file` would wait: false when waiting could close a circle
  // with another save (lock_order.h); the call is then tried once instead.
  virtual bool mayWait(File& file) = 0;
  // A lock call through `file` that waited took a lock (shared or not), or a lock at `offset` was
  // let go of.
  enum class LockChange { kShared, kExclusive, kReleased };
  virtual void lockChanged(File& file, uint64_t offset, LockChange change) = 0;
};

// Installs the process-wide save in progress (nullptr: none). Borrowed; the hook must stay
// installed no longer than it lives.
void setActiveTransaction(TransactionHook* hook);
TransactionHook* activeTransaction();

// A stand-in for a failing disk or a process killed between two writes, for tests: called just
// before each write or truncate of a File reaches the kernel (after the hooks above); a failing
// Status stops it as the kernel's error would. Borrowed; nullptr (the default) removes it.
class FaultInjector {
 public:
  virtual ~FaultInjector() = default;
  virtual Status beforeChange(const File& file) = 0;
};
void setFaultInjector(FaultInjector* faults);

// Which file a descriptor is open on, for matching two Files of one file.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// kReadWriteIfAllowed: read-write when the user may write the file, else (permissions, read-only
// media) read-only; writable() says which.
enum class OpenMode { kReadOnly, kReadWrite, kReadWriteIfAllowed };
enum class LockKind { kShared, kExclusive };

class File {
 public:
  // Opens an existing file. NotFound when it does not exist.
  static Result<std::unique_ptr<File>> open(const std::filesystem::path& path, OpenMode mode);
  // Creates a new file (read-write). InvalidArgument when it already exists.
  static Result<std::unique_ptr<File>> create(const std::filesystem::path& path);

  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The file name alone, for messages.
  std::string name() const { return path_.filename().string(); }
  bool writable() const { return writable_; }

  // Reads up to n bytes at offset; *got says how many were there (short only at end of file).
  Status read(uint64_t offset, void* buf, size_t n, size_t* got) const;
  // As read, in one call to the kernel: *got short of n says where the file ends, where a
  // regular file only reads short (a second call to make sure costs as much as the first).
  Status readOnce(uint64_t offset, void* buf, size_t n, size_t* got) const;
  // Reads exactly n bytes or gives Corruption naming the file and offset.
  Status readExact(uint64_t offset, void* buf, size_t n) const;
  // Writes all n bytes at offset, growing the file when needed. Calls the hook first.
  Status write(uint64_t offset, const void* buf, size_t n);
  // Writes each run (offset, bytes), telling the hook of them all first. A failure may leave the
  // runs before it written. A run's `before`, when set, holds the bytes it replaces, known to the
  // caller under a lock that keeps anyone else from changing them (as for overwrite).
  struct Run {
    uint64_t offset;
    const void* data;
    size_t size;
    const void* before = nullptr;
  };
  Status writeRuns(const std::vector<Run>& runs);
  // Tells the hook now of writes to be made later at the runs (their data unused), so that one
  // journal write covers writes the caller makes apart; those find their bytes saved already.
  // `sizeNow`: the file's size as the caller read it under the lock that serialises its growth.
  Status announceWrites(const std::vector<Run>& runs, uint64_t sizeNow = kUnknownSize);
  // As write, over n bytes the caller has just read into `before` under a lock that keeps anyone
  // else from changing them: the hook takes them rather than reading them again.
  Status overwrite(uint64_t offset, const void* buf, const void* before, size_t n);
  Status truncate(uint64_t newSize);
  Result<uint64_t> size() const;
  Status sync();

  // Byte-range locks. tryLock gives Locked at once when another descriptor holds a conflicting
  // lock; lock waits for it: in a save, up to the save's lockWait, and not at all when the save's
  // lock order forbids the wait or when another File of this process holds the lock (one thread:
  // nothing would let go of it meanwhile).
  Status tryLock(uint64_t offset, uint64_t length, LockKind kind);
  Status lock(uint64_t offset, uint64_t length, LockKind kind);
  Status unlock(uint64_t offset, uint64_t length);

  const FileIdentity& identity() const { return identity_; }
  // The descriptor, for the journal to duplicate (keeping locks alive) and sync. Owned by the File.
  int descriptor() const { return fd_; }

  // The hook is borrowed; it must outlive its installation. nullptr removes it. A File with a hook
  // of its own is not seen by the save in progress.
  void setWriteHook(WriteHook* hook) { hook_ = hook; }
  WriteHook* writeHook() const { return hook_; }

  // A slot for the save in progress to find its state for this File without a lookup per write.
  // `save` names the save that set it, so a later save never takes an older save's pointer.
  void* saveState(uint64_t save) const { return saveTag_ == save ? saveState_ : nullptr; }
  void setSaveState(uint64_t save, void* state) const {
    saveTag_ = save;
    saveState_ = state;
  }

 private:
  File(std::filesystem::path path, int fd, bool writable);
  Status writeBytes(uint64_t offset, const void* buf, size_t n);
  Status tellHook(const std::vector<Run>& runs, bool later, uint64_t sizeNow);
  Status setLock(short type, uint64_t offset, uint64_t length, bool wait);
  Status waitForLock(TransactionHook& save, short type, uint64_t offset, uint64_t length);
  Status rawLock(short type, uint64_t offset, uint64_t length, bool wait);
  void noteLock(short type, std::pair<uint64_t, uint64_t> range);
  // Whether another File of this process holds a lock that a `type` lock of the range conflicts
  // with.
  bool heldByThisProcess(short type, uint64_t offset, uint64_t length) const;

  std::filesystem::path path_;
  int fd_ = -1;
  bool writable_ = false;
  WriteHook* hook_ = nullptr;
  FileIdentity identity_;
  std::vector<std::pair<uint64_t, uint64_t>> exclusive_;  // ranges this descriptor write-locked
  std::vector<std::pair<uint64_t, uint64_t>> shared_;     // ... and read-locked
  pid_t owner_ = 0;  // the process that opened it (a forked child shares, but does not own, it)
  mutable uint64_t saveTag_ = 0;
  mutable void* saveState_ = nullptr;
};

}  // namespace dbf
