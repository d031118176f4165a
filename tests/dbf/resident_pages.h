#pragma once
// How much of a file this process holds mapped in (Linux /proc/self/smaps): the resident memory
// its mappings of that file count for, in kB. Page-cache pages the process has not mapped in do
// not count.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace dbf::testsupport_resident {

inline long residentKb(const std::filesystem::path& file) {
  const std::string wanted = std::filesystem::canonical(file).string();
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  long kb = 0;
  while (std::getline(smaps, line)) {
    // A mapping's first line: "start-end perms offset dev inode   path"; its fields follow.
    const size_t colon = line.find(':');
    const bool header = colon == std::string::npos || line.find(' ') < colon;
    if (header) {
      inside = line.size() >= wanted.size() &&
               line.compare(line.size() - wanted.size(), wanted.size(), wanted) == 0;
    } else if (inside && line.rfind("Rss:", 0) == 0) {
      kb += std::atol(line.c_str() + 4);
    }
  }
  return kb;
}

}  // namespace dbf::testsupport_resident
