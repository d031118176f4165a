#pragma once
// dbf::FolderWatch: tells this process whether a data folder may have gained a save journal since
// it last listed it. Every save, a row write's own included, must first undo the journals dead
// saves left (journal.h), and listing the folder to find them costs time with every file it holds
// (a data folder holds some 200); the watch lets a save skip the listing while nothing changed.
//
// An inotify watch reports names made in the folder after the listing began (journals of this
// process excepted: their end is its own); the journals other saves held at the listing are asked
// again whether they are still held. This holds only where every change to the folder passes
// through this machine's kernel, so only local file systems are watched; on a network share, and
// on any doubt (a full event queue, a failed call, a fork), the answer is "list it".
//
// One folder at a time, for the one thread that runs saves.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace dbf {

class FolderWatch {
 public:
  // The watch of this process.
  static FolderWatch& instance();

  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // True when `folder` holds no journal but those this process made and those other saves held
  // at its last listing and still hold. False when it must be listed.
  bool unchanged(const std::filesystem::path& folder);
  // Call before listing `folder`: watches it from now on (dropping what was reported so far).
  void beforeListing(const std::filesystem::path& folder);
  // Call after a listing that undid every dead journal; `live` names those other saves held.
  void listed(std::vector<std::string> live);
  // The next unchanged() answers false: a journal of this process was left for recovery, or the
  // listing failed.
  void forget() {
    listed_ = false;
    ++ownChanges_;
  }
  // Moves whenever a name this process gives its journals was made, removed or renamed in the
  // watched folder, and whenever the watch may have missed such a change (restarted, forgotten,
  // overflowed). Right after unchanged() answered true, an unmoved value says every journal
  // name of this process still leads where it did when the value was read.
  uint64_t ownChanges() const { return ownChanges_; }
  // The journals other saves held at the last listing and, as far as the watch saw, still hold.
  const std::vector<std::string>& live() const { return live_; }
  // False only while the watch saw every journal another process removed or moved since
  // folderSynced(): a synced save syncs the folder before its first protected write otherwise,
  // so that no journal let go of comes back after a power cut over the bytes the save writes.
  bool journalsMayHaveGone() const { return !listed_ || othersGone_; }
  // Call right before syncing the folder: what the watch reported until then is covered by the
  // sync, and a journal made meanwhile makes the next unchanged() list the folder.
  void beforeFolderSync();
  void folderSynced() { othersGone_ = false; }

 private:
  FolderWatch() = default;
  // Watched, by this process, and the path still leads to the folder watched.
  bool sameFolder(const std::filesystem::path& folder) const;
  bool eventsSinceListing();
  bool aLiveJournalEnded();
  void close();

  std::filesystem::path folder_;
  pid_t pid_ = 0;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  int fd_ = -1;            // inotify instance, or -1: not watched
  bool listed_ = false;    // a listing since beforeListing() undid every dead journal
  std::string ownPrefix_;  // "~txn-<pid>-": journals this process makes
  std::vector<std::string> live_;
  uint64_t ownChanges_ = 0;
  bool othersGone_ = true;  // see journalsMayHaveGone()
};

}  // namespace dbf
