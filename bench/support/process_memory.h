#pragma once
// What the running process holds, as Linux reports it; header-only so that helper programs linking
// no benchmark library can use it too.

#include <cstdio>
#include <cstring>

namespace bench {

// A field of /proc/self/status in MB, e.g. "VmHWM" (the peak resident memory, reset through
// clear_refs) or "VmRSS"; 0 where the file is missing.
inline double statusMb(const char* field) {
  double kb = 0;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
      if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
        std::sscanf(line + n + 1, "%lf", &kb);
        break;
      }
    std::fclose(f);
  }
  return kb / 1024.0;
}

}  // namespace bench
