#pragma once
// Runs a piece of a test as a user who may read but not write the files of a folder. Permission
// bits do not stop root, and the tests run as root on CI: there the piece runs in a forked child
// that becomes the user nobody, the folder's files staying root's and readable by everyone. Under
// any other user it runs in this process with the write bits taken off the folder and its files,
// and put back afterwards.
//
// The piece reports through GoogleTest as usual. A child's failures are printed by the child and
// reach the parent only as "failed" (see the output above the parent's failure for the detail).

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct ReadOnlyRun {
  bool ran = false;     // false: no such user could be had; `why` says why (skip the test)
  bool passed = false;  // the piece ran without a failure
  std::string why;
};

// The files of `folder` named in `writable` (names only) stay writable for that user.
ReadOnlyRun runAsReadOnlyUser(const std::filesystem::path& folder,
                              const std::function<void()>& piece,
                              const std::vector<std::string>& writable = {});

}  // namespace testsupport
