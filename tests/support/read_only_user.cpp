#include "support/read_only_user.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <system_error>

namespace testsupport {
namespace {

namespace fs = std::filesystem;

// Sets the permission bits of `folder` and everything in it: `dirs` on folders, `files` on files.
void setModes(const fs::path& folder, fs::perms dirs, fs::perms files) {
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(folder, ec))
    fs::permissions(e.path(), e.is_directory() ? dirs : files, ec);
  fs::permissions(folder, dirs, ec);
}

constexpr int kNoUser = 77;
constexpr int kUnreachable = 78;

}  // namespace

ReadOnlyRun runAsReadOnlyUser(const fs::path& folder, const std::function<void()>& piece,
                              const std::vector<std::string>& writable) {
  using P = fs::perms;
  const P readable = P::owner_read | P::group_read | P::others_read;
  const P searchable = readable | P::owner_exec | P::group_exec | P::others_exec;
  ReadOnlyRun run;
  if (::geteuid() != 0) {
    struct Restore {
      const fs::path& folder;
      P dirs, files;
      ~Restore() { setModes(folder, dirs, files); }  // so the temporary folder can be removed
    } restore{folder, searchable | P::owner_write, readable | P::owner_write};
    setModes(folder, searchable, readable);
    for (const std::string& name : writable)
      fs::permissions(folder / name, P::owner_write, fs::perm_options::add);
    piece();
    run.ran = true;
    run.passed = !::testing::Test::HasFailure();
    return run;
  }
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) return {false, false, "there is no user nobody to drop root's rights to"};
  // Root's files, readable by all; nobody must be able to reach them through every folder above.
  setModes(folder, searchable | P::owner_write, readable | P::owner_write);
  for (const std::string& name : writable)
    fs::permissions(folder / name, P::group_write | P::others_write, fs::perm_options::add);
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  for (fs::path p = folder.parent_path(); p.string().starts_with(temp.string() + "/");
       p = p.parent_path())
    fs::permissions(p, P::others_exec, fs::perm_options::add, ec);
  std::fflush(nullptr);
  const pid_t kid = ::fork();
  if (kid < 0) return {false, false, "fork failed"};
  if (kid == 0) {
    if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(kNoUser);
    if (::access(folder.c_str(), R_OK | X_OK) != 0) ::_exit(kUnreachable);
    piece();
    std::fflush(nullptr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  if (::waitpid(kid, &status, 0) != kid || !WIFEXITED(status))
    return {true, false, "the child running as nobody did not end normally"};
  if (WEXITSTATUS(status) == kNoUser) return {false, false, "could not become the user nobody"};
  if (WEXITSTATUS(status) == kUnreachable)
    return {false, false, "the user nobody cannot reach " + folder.string()};
  run.ran = true;
  run.passed = WEXITSTATUS(status) == 0;
  if (!run.passed) run.why = "the piece run as nobody failed (its failures are printed above)";
  return run;
}

}  // namespace testsupport
