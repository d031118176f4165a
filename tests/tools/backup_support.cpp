#include "tools/backup_support.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "dbf/table.h"
#include "tools/FolderBackup.h"

namespace tools::testing {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

std::map<std::string, std::string> filesBelow(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file())
      out[e.path().lexically_relative(folder).generic_string()] = readBytes(e.path());
  return out;
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  return out;
}

std::string checkWithPython(const fs::path& archive, const fs::path& folder) {
  // Debian's own interpreter: the one first on PATH may be another.
  const std::string script =
      "import sys, zipfile, os\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "bad = z.testzip()\n"
      "if bad is not None:\n"
      "    print('CRC fault in ' + bad); sys.exit(0)\n"
      "names = []\n"
      "for info in z.infolist():\n"
      "    n = info.filename\n"
      "    names.append(n)\n"
      "    if n == 'TQXBackup.txt' or n.endswith('/'): continue\n"
      "    with open(os.path.join(sys.argv[2], n), 'rb') as f: data = f.read()\n"
      "    if z.read(n) != data:\n"
      "        print('differs: ' + n); sys.exit(0)\n"
      "print('OK')\n"
      "print('\\n'.join(names))\n";
  const fs::path file = archive.parent_path().parent_path() / "check_archive.py";
  writeBytes(file, script);
  const std::string command = "/usr/bin/python3 '" + file.string() + "' '" + archive.string() +
                              "' '" + folder.string() + "' 2>&1";
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  fs::remove(file);
  return out;
}

OtherProcessHolding::OtherProcessHolding(const fs::path& table) {
  int ready[2], release[2];
  if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    auto t = dbf::Table::open(table);
    const char ok = t.ok() ? 'y' : 'n';
    (void)!::write(ready[1], &ok, 1);
    char c;
    (void)!::read(release[0], &c, 1);  // returns when the parent closes its end
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  release_ = release[1];
  char ok = 'n';
  holding_ = pid_ > 0 && ::read(ready[0], &ok, 1) == 1 && ok == 'y';
  ::close(ready[0]);
}

OtherProcessHolding::~OtherProcessHolding() {
  if (release_ >= 0) ::close(release_);
  if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
}

ScopedBackupFaults::ScopedBackupFaults(BackupFaults faults) : faults_(std::move(faults)) {
  setBackupFaults(&faults_);
}

ScopedBackupFaults::~ScopedBackupFaults() { setBackupFaults(nullptr); }

}  // namespace tools::testing
