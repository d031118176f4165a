#include "dbf/file_map.h"

#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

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
  void* p = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, file.descriptor(), 0);
  if (p == MAP_FAILED)
    return Status::IOError(file.name() + ": cannot map: " + std::strerror(errno));
  return std::unique_ptr<FileMap>(new FileMap(static_cast<const uint8_t*>(p), length));
}

FileMap::~FileMap() {
  if (data_) ::munmap(const_cast<uint8_t*>(data_), size_);
}

}  // namespace dbf
