#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <string_view>
#include <utility>

#include "dbf/folder_watch.h"
#include "dbf/journal_detail.h"
#include "dbf/journal_format.h"
#include "dbf/table.h"
#include "dbf/table_replace.h"

namespace dbf {

using namespace journal;

namespace {

uint32_t le32(const char* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(p[i]);
  return v;
}
uint64_t le64(const char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(p[i]);
  return v;
}

// Seconds after which an unlocked ".fwj-new" is taken as abandoned.
constexpr time_t kNewFileAge = 60;

bool endsWith(std::string_view s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i) {
    char a = s[s.size() - tail.size() + i], b = tail[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// A name a journal may use: an entry of the folder itself, never a path leading elsewhere.
bool plainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == name.npos &&
         name.find('\0') == name.npos;
}

// `name` for a message, control bytes escaped.
std::string shown(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20) {
      out += "\\x";
      out += "0123456789abcdef"[(c >> 4) & 0xF];
      out += "0123456789abcdef"[c & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Opens entry `name` of the folder open as `dir` for writing, never leaving the folder: a symbolic
// link is followed only to another plain entry of the folder that is no link itself (folders
// shared with FoxPro may hold lower-case links to their files). NotFound when there is no such
// entry; Corruption for a link leading elsewhere or anything but a plain file.
Result<Fd> openEntry(int dir, const std::string& name) {
  const int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  Fd f(::openat(dir, name.c_str(), flags));
  if (f.fd < 0 && errno == ELOOP) {
    char target[4096];
    const ssize_t n = ::readlinkat(dir, name.c_str(), target, sizeof target);
    if (n < 0) return Status::FromErrno("read the link", errno);
    const std::string_view to(target, static_cast<size_t>(n));
    if (static_cast<size_t>(n) == sizeof target || !plainName(to))
      return Status::Corruption("a symbolic link leading out of the data folder");
    f = Fd(::openat(dir, std::string(to).c_str(), flags));
    if (f.fd < 0 && errno == ELOOP) return Status::Corruption("a symbolic link to another link");
  }
  if (f.fd < 0) {
    if (errno == ENOENT) return Status::NotFound("no such file");
    return Status::FromErrno("open", errno);
  }
  struct stat st;
  if (::fstat(f.fd, &st) != 0) return Status::FromErrno("stat", errno);
  if (!S_ISREG(st.st_mode)) return Status::Corruption("not a plain file");
  return f;
}

}  // namespace

namespace journal {

// Undoes the journal read from `fd` over the files of `folder`: images in reverse order, then
// every recorded size, then files the save made are removed, then (sync) the rest synced.
// Anyone who may write the folder may have made the journal, so it is trusted with that folder
// and nothing else (8): every name is checked and every file opened before a byte is put back.
// `limit`: the journal's bytes past it are none of the save's (a kept journal's room).
Status undo(const std::filesystem::path& folder, int fd, const std::string& journalName,
            bool sync, uint64_t limit) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return Status::FromErrno("size of " + journalName, errno);
  std::string bytes(static_cast<size_t>(std::min<uint64_t>(st.st_size, limit)), '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t r = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return Status::FromErrno("read " + journalName, errno);
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  bytes.resize(done);
  // A torn header: the journal was never synced nor followed by a write (7), nothing to undo.
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0 ||
      le32(bytes.data() + kHeaderCrcOffset) != crc32(bytes.data(), kHeaderCrcOffset))
    return Status::OK();
  const uint32_t version = le32(bytes.data() + 8);
  if (version != kVersion && version != kVersionUnstamped)
    return Status::NotSupported(journalName + ": journal format version " +
                                std::to_string(version));
  // An earlier save's records after this one's fail their CRC under this stamp (4).
  const uint32_t stamp =
      version == kVersionUnstamped ? 0 : le32(bytes.data() + kHeaderStampOffset);

  struct FileEntry {
    std::string name;
    bool created = false;
    bool sized = false;
    bool imaged = false;
    uint64_t size = 0;
    Fd file;
  };
  struct Image {
    uint32_t id;
    uint64_t offset;
    size_t at, length;
  };
  std::map<uint32_t, FileEntry> files;
  std::vector<Image> images;
  for (size_t at = kHeaderSize; at + kRecordHead + kRecordTail <= bytes.size();) {
    const uint32_t n = le32(bytes.data() + at);
    if (n > bytes.size() - at - kRecordHead - kRecordTail) break;  // (4)
    const size_t end = at + kRecordHead + n;
    if ((le32(bytes.data() + end) ^ stamp) != crc32(bytes.data() + at, end - at)) break;  // (4)
    const uint8_t type = static_cast<uint8_t>(bytes[at + 4]);
    const char* p = bytes.data() + at + kRecordHead;
    if (n < 4) break;
    const uint32_t id = le32(p);
    if (type == kRecFile && n >= 5) {
      files[id].name.assign(p + 5, n - 5);
      files[id].created = p[4] != 0;
    } else if (type == kRecSize && n == 12 && files.count(id)) {
      files[id].sized = true;
      files[id].size = le64(p + 4);
    } else if (type == kRecImage && n >= 12 && files.count(id)) {
      files[id].imaged = true;
      images.push_back({id, le64(p + 4), at + kRecordHead + 12, n - 12});
    } else {
      return Status::Corruption(journalName + ": record of type " + std::to_string(type) +
                                " at offset " + std::to_string(at) + " is not understood");
    }
    at = end + kRecordTail;
  }

  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.fd < 0) return Status::FromErrno("open folder " + folder.string(), errno);
  for (auto& [id, e] : files) {
    if (!plainName(e.name))
      return Status::Corruption(journalName + " names " + shown(e.name) +
                                ", which is not a file of the data folder; nothing was undone");
    if (e.created || (!e.sized && !e.imaged)) continue;
    auto f = openEntry(dir.fd, e.name);
    if (!f.ok()) {
      const std::string why = journalName + " cannot put back " + shown(e.name) + ": " +
                              f.status().message() + "; nothing was undone";
      return f.status().code() == Code::kIOError ? Status::IOError(why) : Status::Corruption(why);
    }
    e.file = std::move(*f);
  }
  for (auto it = images.rbegin(); it != images.rend(); ++it) {
    FileEntry& e = files[it->id];
    if (e.created) continue;  // removed below
    Status w = writeAll(e.file.fd, bytes.data() + it->at, it->length, it->offset);
    if (!w.ok()) return Status::IOError(journalName + ": put back " + e.name + ": " + w.message());
  }
  for (auto& [id, e] : files) {
    if (e.created) {
      if (::unlinkat(dir.fd, e.name.c_str(), 0) != 0 && errno != ENOENT)
        return Status::FromErrno(journalName + ": remove " + e.name, errno);
      continue;
    }
    if (e.file.fd < 0) continue;
    if (e.sized && ::ftruncate(e.file.fd, static_cast<off_t>(e.size)) != 0)
      return Status::FromErrno(journalName + ": cut " + e.name + " back", errno);
    if (sync) {
      Status synced = syncFd(e.file.fd, e.name);
      if (!synced.ok()) return Status::IOError(journalName + ": " + synced.message());
    }
  }
  return Status::OK();
}

// Undoes every dead journal in `folder` (recoverJournals); *held gets the names of those a live
// save holds, when given.
Status recoverFolder(const std::filesystem::path& folder, std::vector<std::string>* held);

}  // namespace journal

namespace {

// True when the journal at `path`, read only, is held by a live save (*held then set) or has no
// whole header, so it protected no write (7).
bool idleOrHeld(const std::filesystem::path& path, bool* held) {
  Fd f(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st;
  if (f.fd < 0 || ::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_len = 1;
  if (::fcntl(f.fd, F_OFD_GETLK, &fl) != 0) return false;
  if (fl.l_type != F_UNLCK) {
    *held = true;
    return true;
  }
  char h[kHeaderSize];
  const ssize_t n = ::pread(f.fd, h, sizeof h, 0);
  return n >= 0 &&
         (static_cast<size_t>(n) < kHeaderSize || std::memcmp(h, kMagic, sizeof kMagic) != 0 ||
          le32(h + kHeaderCrcOffset) != crc32(h, kHeaderCrcOffset));
}

// Undoes and removes the journal at `path` when no live save holds it. *undone says whether it
// was one to undo, *held whether a live save holds it.
Status recoverOne(const std::filesystem::path& path, bool* undone, bool* held) {
  *undone = *held = false;
  int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    const int err = errno;
    // A user who may only read: a live save, or a dead one that protected nothing, is no reason
    // to refuse; anything else cannot be undone by this user.
    if (idleOrHeld(path, held)) return Status::OK();
    return Status::FromErrno("open " + path.string(), err);
  }
  if (fd < 0) {
    if (errno == ENOENT) return Status::OK();  // another process finished it
    if (errno == ELOOP)
      return Status::Corruption(path.string() + ": a journal that is a symbolic link; not undone");
    return Status::FromErrno("open " + path.string(), errno);
  }
  struct stat byFd;
  if (::fstat(fd, &byFd) != 0 || !S_ISREG(byFd.st_mode)) {
    ::close(fd);
    return Status::Corruption(path.string() + ": a journal that is not a plain file; not undone");
  }
  if (lockByte0(fd, F_WRLCK) != 0) {
    const int err = errno;
    ::close(fd);
    *held = err == EAGAIN || err == EACCES;
    if (*held) return Status::OK();  // a live save (6)
    return Status::FromErrno("lock " + path.string(), err);
  }
  // Another process may have undone and removed it between our listing and our lock.
  struct stat byPath;
  if (::lstat(path.c_str(), &byPath) != 0 || byPath.st_ino != byFd.st_ino ||
      byPath.st_dev != byFd.st_dev) {
    ::close(fd);
    return Status::OK();
  }
  Status st;
  if (endsWith(path.filename().string(), kExtension)) {
    st = undo(path.parent_path(), fd, path.filename().string(), true);
    *undone = true;
  } else if (byFd.st_mtime + kNewFileAge > ::time(nullptr)) {
    // A ".fwj-new" of an older build, which locks it only after making it: one this young may
    // belong to a save still beginning (7). Its rename to ".fwj" will show in a FolderWatch.
    ::close(fd);
    return Status::OK();
  }
  if (st.ok() && ::unlink(path.c_str()) != 0 && errno != ENOENT)
    st = Status::FromErrno("remove " + path.string(), errno);
  ::close(fd);
  return st;
}

}  // namespace

Status recoverJournals(const std::filesystem::path& folder) {
  return recoverFolder(folder, nullptr);
}

namespace journal {

Status recoverFolder(const std::filesystem::path& folder, std::vector<std::string>* held) {
  // Runs at the start of saves: the folder read straight into a buffer on the stack, fewer calls
  // and no allocation, as against opendir or a directory_iterator.
  std::vector<std::filesystem::path> found;
  std::vector<std::string> replacements;  // table_replace.h
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return Status::FromErrno("list " + folder.string(), errno);
  alignas(dirent64) char buf[8192];
  for (;;) {
    const ssize_t n = ::getdents64(dir, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(dir);
      return Status::FromErrno("list " + folder.string(), err);
    }
    if (n == 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buf + at);
      const std::string_view name(entry->d_name);
      if (endsWith(name, kExtension) || endsWith(name, kNewExtension))
        found.push_back(folder / name);
      else if (isReplacementName(name))
        replacements.emplace_back(name);
      at += entry->d_reclen;
    }
  }
  ::close(dir);
  // A pack or index rebuild a dead process left is finished first: it ran outside any save, and
  // the journals name the files it renamed by their names.
  Status first;
  if (!replacements.empty()) first = finishReplacements(folder, replacements);
  if (found.empty()) return first;
  // Newest first, as undo runs backwards in time (two dead saves overlap only if they ran at
  // once, and their locks kept them to different bytes). Each time is read once: live saves
  // write their journals meanwhile, and a sort whose order changes under it runs out of bounds.
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> byTime;
  byTime.reserve(found.size());
  for (auto& path : found) {
    std::error_code ec;
    byTime.emplace_back(std::filesystem::last_write_time(path, ec), std::move(path));
  }
  std::sort(byTime.begin(), byTime.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  bool any = false;
  for (const auto& [time, path] : byTime) {
    bool undone = false, live = false;
    Status st = recoverOne(path, &undone, &live);
    any = any || undone;
    if (live && held) held->push_back(path.filename().string());
    if (!st.ok() && first.ok()) first = st;
  }
  if (any) {
    ++g_epoch;
    Table::reloadAfterRollback(folder);
  }
  return first;
}

}  // namespace journal

}  // namespace dbf
