// fieldwise-mkdata <folder>: makes the template data folder at <folder> (every table of the system,
// empty, with its index, the template company row and License.txt). Refuses a folder that already
// holds tables. Exit status 0 on success (and for --help), 1 on failure, 2 on bad usage.
//
// An argument beginning with '-' is an option, never a folder: a mistyped option must not leave a
// data folder named after it. A folder whose name begins with '-' is given as ./-name.

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "data/error.h"
#include "data/template_folder.h"

namespace {

constexpr const char* kUsage =
    "usage: fieldwise-mkdata <folder>\n"
    "Makes the template data folder at <folder>, which must not hold tables yet.\n"
    "  -h, --help  show this text\n"
    "A folder whose name begins with '-' is written ./-name.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) {
    const std::string_view arg = argv[1];
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg.starts_with('-')) {
      std::fprintf(stderr, "fieldwise-mkdata: unknown option %s\n%s", argv[1], kUsage);
      return 2;
    }
  }
  if (argc != 2 || argv[1][0] == '\0') {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    data::createTemplateFolder(std::filesystem::path(argv[1]));
  } catch (const data::Error& e) {
    std::fprintf(stderr, "fieldwise-mkdata: %s\n", e.what());
    return 1;
  }
  std::printf("Made the template data folder in %s\n", argv[1]);
  return 0;
}
