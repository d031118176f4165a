/*
 * Finds a table or its companion on disk whatever the case of its spelling, picks the name for a
 * companion yet to be made, and judges whether a path may be written through. The companion lookup
 * only builds a name and hands it to the folder search. Nothing is kept between calls, so each
 * answer reflects the disk at that moment.
 */
#include "dbf/find_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

namespace dbf {
namespace {

bool equalsCaseBlind(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Only A-Z is folded, whatever the locale: 'D' (68) becomes 'd' (100), while bytes of accented
    // letters must match exactly.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

Result<std::filesystem::path> findFileCaseBlind(const std::filesystem::path& dir,
                                                std::string_view name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path exact = dir / fs::path(std::string(name));
  if (fs::is_regular_file(exact, ec)) return exact;
  fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec);
  if (ec) return Status::NotFound(dir.string() + ": cannot list the folder: " + ec.message());
  fs::path found;
  // The scan goes on after a match, since only a full pass can show a second spelling.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return Status::IOError(dir.string() + ": listing failed: " + ec.message());
    const std::string candidate = it->path().filename().string();
    if (!equalsCaseBlind(candidate, name)) continue;
    if (!it->is_regular_file(ec)) continue;
    if (!found.empty())
      return Status::InvalidArgument((dir / name).string() + ": both " + found.filename().string() +
                                     " and " + candidate + " exist; cannot tell which is meant");
    found = it->path();
  }
  if (found.empty()) return Status::NotFound((dir / name).string() + ": no such file (any case)");
  return found;
}

Result<std::filesystem::path> findCompanion(const std::filesystem::path& table,
                                            std::string_view ext) {
  // Only the last extension goes: `a.b.DBF` with `.fpt` looks for `a.b.fpt`.
  std::string name = table.stem().string();
  name += ext;
  return findFileCaseBlind(table.parent_path(), name);
}

std::string linkRefusal(const std::filesystem::path& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};  // opening says more
  if (!S_ISLNK(st.st_mode)) return path.filename().string() + " is not a plain file";
  char target[4096];
  const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
  const std::string to(target, n > 0 ? static_cast<size_t>(n) : 0);
  // readlink adds no terminator and cuts long targets silently, so a full buffer counts as not
  // plain. A slash, even in `./x.dbf`, is refused too.
  const bool plain = n > 0 && static_cast<size_t>(n) < sizeof target && to != "." && to != ".." &&
                     to.find('/') == std::string::npos && to.find('\0') == std::string::npos;
  if (!plain) return path.filename().string() + " is a link leading out of the data folder";
  struct stat dest;
  // lstat does not follow the target, so a link to another link is refused here.
  if (::lstat((path.parent_path() / to).c_str(), &dest) != 0 || !S_ISREG(dest.st_mode))
    return path.filename().string() + " is a link to " + to + ", which is not a plain file";
  return {};
}

std::filesystem::path companionPathFor(const std::filesystem::path& table, std::string_view ext) {
  const std::string own = table.extension().string();
  // One capital is enough: `.Dbf` gives `.FPT`; a table without an extension gets lower case.
  const bool upper =
      std::any_of(own.begin(), own.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  std::string e(ext);
  for (char& c : e) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  std::filesystem::path p = table;
  p.replace_extension(e);
  return p;
}

}  // namespace dbf
