#pragma once
// What the files of a save share (journal.h): journal.cpp begins, commits and rolls back a save
// and keeps its journal file; journal_records.cpp writes the records (journal_format.h) before
// each write they protect; journal_recover.cpp undoes a dead save's journal. Internal to the
// engine.

#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dbf/journal.h"
#include "dbf/journal_format.h"
#include "dbf/lock_order.h"
#include "dbf/status.h"

namespace dbf {

// What the save knows of one file of the folder, by path (several Files may share it).
struct Journal::Tracked {
  uint32_t id = 0;
  std::string name;       // in the folder
  bool declared = false;  // kRecFile written
  bool sized = false;     // kRecSize written: the size before the save is known
  uint64_t sizeBefore = 0;
  std::map<uint64_t, uint64_t> imaged;  // start -> end, disjoint and not touching (3)
  uint64_t sizeSeen = 0;                // the file was at least this long (files only grow in use)
  bool sizeExact = false;               // ... and exactly this long, as its writer read under lock
  bool made = false;                    // the save made it
  // To sync at commit: a live File of it, or once that closed, the descriptor taken from it.
  const File* syncVia = nullptr;
  int syncFd = -1;
};

// What the save knows of one File object.
struct Journal::Seen {
  bool inFolder = false;
  Tracked* tracked = nullptr;
  bool keeps = false;  // the save keeps locks taken through it
  bool ranked = false;
  LockRank rank;  // once ranked
};

namespace journal {

// A descriptor closed with its owner.
struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& o) noexcept : fd(std::exchange(o.fd, -1)) {}
  Fd& operator=(Fd&& o) noexcept {
    std::swap(fd, o.fd);
    return *this;
  }
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// What a File's path is to a save's folder, worked out once per spelling while saves stay on one
// folder: building normal paths cost more than the rest of a row's save bookkeeping.
struct PathFacts {
  bool inFolder = false;
  std::string key;   // the normal path: Files of one file share their record of it
  std::string name;  // the file's name in the folder, as the journal records it
};

// Bumped by every rollback and recovery that put bytes back (rollbackEpoch).
extern uint64_t g_epoch;

void putLe32(std::string* out, uint32_t v);
void putLe64(std::string* out, uint64_t v);
// The tests' stand-in for a failing disk or a kill, before each step of a save (journal.h).
Status step(const char* what, const std::string& name);
Status syncFd(int fd, const std::string& what);
Status syncDirectory(const std::filesystem::path& folder);
// An OFD write lock on byte 0: the mark of a live save (6).
int lockByte0(int fd, short type);
// `normalB` is already lexically normal.
bool sameFolder(const std::filesystem::path& a, const std::filesystem::path& normalB);
Status writeAll(int fd, const char* p, size_t n, uint64_t offset);
// What `path` is to the save's folder, `normalFolder` (journal.cpp).
const PathFacts& factsOf(const std::filesystem::path& path,
                         const std::filesystem::path& normalFolder, PathFacts* scratch);
std::array<char, kHeaderSize> journalHeader(pid_t pid, uint64_t stamp);
// Writes the parts in order from `offset`, resuming after short writes.
Status writeParts(int fd, iovec* parts, int count, uint64_t offset);

// Recovery (journal_recover.cpp).
Status undo(const std::filesystem::path& folder, int fd, const std::string& journalName, bool sync,
            uint64_t limit = ~uint64_t{0});
// Undoes every dead journal in `folder` (recoverJournals); *held gets the names of those a live
// save holds, when given.
Status recoverFolder(const std::filesystem::path& folder, std::vector<std::string>* held);

}  // namespace journal

}  // namespace dbf
