#include "dbf/folder_watch.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

#include "dbf/file.h"
#include "dbf/journal_format.h"

namespace dbf {
namespace {

// File systems whose every change passes through this kernel, and so reaches inotify. Network
// and cluster file systems (NFS, SMB, FUSE, ...) are left out on purpose.
bool local(const std::filesystem::path& folder) {
  struct statfs fs;
  if (::statfs(folder.c_str(), &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

bool journalName(std::string_view name) {
  auto endsWith = [&](std::string_view tail) {
    if (name.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i) {
      char c = name[name.size() - tail.size() + i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != tail[i]) return false;
    }
    return true;
  };
  return endsWith(journal::kExtension) || endsWith(journal::kNewExtension);
}

}  // namespace

FolderWatch& FolderWatch::instance() {
  static FolderWatch watch;
  return watch;
}

void FolderWatch::close() {
  ++ownChanges_;
  othersGone_ = true;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  listed_ = false;
  live_.clear();
}

bool FolderWatch::sameFolder(const std::filesystem::path& folder) const {
  struct stat st;
  // The spelling compared first: a path comparison walks components, at every save.
  const bool same = folder_.native() == folder.native() || folder_ == folder;
  return fd_ >= 0 && pid_ == processId() && same && ::stat(folder.c_str(), &st) == 0 &&
         st.st_dev == device_ && st.st_ino == inode_;
}

void FolderWatch::beforeListing(const std::filesystem::path& folder) {
  const pid_t pid = processId();
  if (sameFolder(folder)) {
    (void)eventsSinceListing();  // the listing about to run covers them
    ++ownChanges_;
    listed_ = false;
    live_.clear();
    return;
  }
  // After a fork the descriptor is the parent's watch too: the child reads its own, never that.
  close();
  folder_ = folder;
  pid_ = pid;
  ownPrefix_ = "~txn-" + std::to_string(pid) + "-";
  struct stat st;
  if (!local(folder) || ::stat(folder.c_str(), &st) != 0) return;
  device_ = st.st_dev;
  inode_ = st.st_ino;
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) return;
  // The folder itself moved or removed: the path may lead to another folder now, unwatched.
  // Names removed or moved away only matter for this process's own journals (ownChanges).
  const uint32_t events = IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM | IN_MOVE_SELF |
                          IN_DELETE_SELF | IN_ONLYDIR;
  const int wd = ::inotify_add_watch(fd_, folder.c_str(), events);
  struct stat now;
  if (wd < 0 || ::stat(folder.c_str(), &now) != 0 || now.st_ino != inode_ || now.st_dev != device_)
    close();
}

void FolderWatch::beforeFolderSync() {
  if (listed_ && fd_ >= 0 && eventsSinceListing()) listed_ = false;
}

void FolderWatch::listed(std::vector<std::string> live) {
  live_ = std::move(live);
  listed_ = fd_ >= 0;
}

bool FolderWatch::unchanged(const std::filesystem::path& folder) {
  if (!listed_ || !sameFolder(folder)) return false;
  if (eventsSinceListing() || aLiveJournalEnded()) {
    listed_ = false;
    return false;
  }
  return true;
}

// Reads every event queued; true when one may name a journal this process did not make.
bool FolderWatch::eventsSinceListing() {
  alignas(inotify_event) char buf[4096];
  bool seen = false;
  for (;;) {
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return seen || errno != EAGAIN;
    if (n == 0) return true;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      if (e->mask & (IN_MOVE_SELF | IN_DELETE_SELF | IN_IGNORED | IN_UNMOUNT)) {
        device_ = inode_ = 0;  // watch the path afresh at the next listing
        seen = true;
        continue;
      }
      if (e->mask & IN_Q_OVERFLOW) {
        ++ownChanges_;
        othersGone_ = true;
        seen = true;
        continue;
      }
      const std::string_view name(e->len > 0 ? e->name : "");
      if (!journalName(name)) continue;
      if (name.compare(0, ownPrefix_.size(), ownPrefix_) == 0) {
        ++ownChanges_;
      } else if (e->mask & (IN_CREATE | IN_MOVED_TO)) {
        seen = true;  // one gone is no save left to undo
      } else {
        othersGone_ = true;  // ... but its removal must reach the disk before our writes
      }
    }
  }
}

// True when a journal another save held at the listing is no longer held but still there.
bool FolderWatch::aLiveJournalEnded() {
  for (auto it = live_.begin(); it != live_.end();) {
    const int fd = ::open((folder_ / *it).c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      it = live_.erase(it);  // its save ended and removed it
      othersGone_ = true;
      continue;
    }
    if (fd < 0) return true;
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_len = 1;
    const bool held = ::fcntl(fd, F_OFD_SETLK, &fl) != 0 && (errno == EAGAIN || errno == EACCES);
    ::close(fd);  // lets go of the lock if it was taken
    if (!held) return true;
    ++it;
  }
  return false;
}

}  // namespace dbf
