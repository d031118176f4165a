#include "dbf/file_map.h"

#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "dbf/file.h"

namespace dbf {

namespace filemap_detail {

struct Landing {
  sigjmp_buf at;
};

namespace {

thread_local Landing* tlLanding = nullptr;
struct sigaction g_previous;

void onBusError(int sig, siginfo_t* info, void* context) {
  if (Landing* l = tlLanding) {
    tlLanding = nullptr;
    siglongjmp(l->at, 1);
  }
  // Not a guarded read: what would have happened without us.
  if (g_previous.sa_flags & SA_SIGINFO) {
    if (g_previous.sa_sigaction) return g_previous.sa_sigaction(sig, info, context);
  } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
    return g_previous.sa_handler(sig);
  }
  // Default action: returning re-runs the faulting access, which now ends the process.
  signal(SIGBUS, SIG_DFL);
}

void installHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = onBusError;
    // NODEFER: a fault leaves the handler by a jump, and must not leave SIGBUS blocked.
    sa.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGBUS, &sa, &g_previous);
  });
}

}  // namespace

bool runGuarded(void (*fn)(void*), void* arg) {
  Landing landing;
  Landing* const outer = tlLanding;
  // No signal mask saved: the handler runs with SA_NODEFER, so nothing is left to restore, and
  // saving one would cost a system call per guarded read.
  if (sigsetjmp(landing.at, 0) != 0) {
    tlLanding = outer;
    return false;
  }
  tlLanding = &landing;
  fn(arg);
  tlLanding = outer;
  return true;
}

}  // namespace filemap_detail

Result<std::unique_ptr<FileMap>> FileMap::map(const File& file, uint64_t length) {
  filemap_detail::installHandler();
  if (length == 0) return std::unique_ptr<FileMap>(new FileMap(nullptr, 0));
  // Through a descriptor of its own: a mapping holds on to the open file it was made from, and
  // with it that open's byte-range locks, which must go when the File closes.
  const int fd = ::open(file.path().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Status::IOError(file.name() + ": cannot map: " + std::strerror(errno));
  struct stat st;
  if (::fstat(fd, &st) != 0 ||
      !(FileIdentity{uint64_t(st.st_dev), uint64_t(st.st_ino)} == file.identity())) {
    ::close(fd);
    return Status::IOError(file.name() + ": cannot map: the name now names another file");
  }
  void* p = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0);
  const int err = errno;
  ::close(fd);
  if (p == MAP_FAILED) return Status::IOError(file.name() + ": cannot map: " + std::strerror(err));
  return std::unique_ptr<FileMap>(new FileMap(static_cast<const uint8_t*>(p), length));
}

Result<std::shared_ptr<const FileMap>> FileMap::shared(const File& file, uint64_t length) {
  struct Entry {
    FileIdentity id;
    std::shared_ptr<const FileMap> map;
  };
  // Most recently used last. Mappings nobody else holds are let go beyond the last few, so a file
  // replaced on disk is not kept alive (nor its space) by a mapping of it for long.
  static std::mutex mu;
  static std::vector<Entry> entries;
  constexpr size_t kKeptUnused = 4;
  std::lock_guard<std::mutex> lock(mu);
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!(entries[i].id == file.identity()) || entries[i].map->size() < length) continue;
    Entry e = std::move(entries[i]);
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    entries.push_back(std::move(e));
    return entries.back().map;
  }
  auto m = map(file, length);
  if (!m.ok()) return m.status();
  // A smaller mapping of the same file is replaced (its holders keep theirs).
  std::erase_if(entries, [&](const Entry& e) { return e.id == file.identity(); });
  entries.push_back({file.identity(), std::shared_ptr<const FileMap>(std::move(*m))});
  size_t unused = 0;
  for (size_t i = entries.size(); i-- > 0;) {
    if (entries[i].map.use_count() > 1) continue;
    if (++unused > kKeptUnused) entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return entries.back().map;
}

void FileMap::release() const {
  // Advice only: a refusal leaves the pages mapped, which costs memory, not correctness.
  if (data_) (void)::madvise(const_cast<uint8_t*>(data_), size_, MADV_DONTNEED);
}

FileMap::~FileMap() {
  if (data_) ::munmap(const_cast<uint8_t*>(data_), size_);
}

}  // namespace dbf
