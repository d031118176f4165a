/*
 * Gives the backup, restore and upkeep tests their tools: reading and writing whole files, making
 * and opening zip archives, and bringing about trouble on purpose. Archives are handled as lists
 * of entries, so a test can read one, change it, work out a fitting manifest with manifestOf() and
 * write it again. A second reader, Python's zipfile, checks archives independently of libzip. The
 * classes at the end hold a table open in another process or switch faults on for as long as the
 * object lives, so they must be kept in a named variable.
 */
#include "tools/backup_support.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "dbf/table.h"
#include "tools/BackupManifest.h"
#include "tools/FolderBackup.h"
#include "tools/FolderRestore.h"

namespace tools::testing {

namespace fs = std::filesystem;

// A file that can't be opened gives an empty string, the same as an empty file; a test that cares
// must check that the file exists.
std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes the folders above the file as needed and replaces what was there. The stream is closed at
// the end of its statement, so the bytes can be read back on return.
void writeBytes(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// The keys are paths relative to the folder with forward slashes, as zip entries are named.
// Folders aren't listed, so an empty one leaves no trace here.
std::map<std::string, std::string> filesBelow(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file())
      out[e.path().lexically_relative(folder).generic_string()] = readBytes(e.path());
  return out;
}

// The order is whatever the file system gives; callers that compare must sort. Subfolders are
// named but not entered.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  return out;
}

// Gives "OK" and then the names in archive order, or the first fault found. The manifest and
// folder entries are listed but not compared with the disk, as the manifest exists only in the
// archive.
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
  // A name of this process's own: test processes running at once share the temporary folder.
  static int runs = 0;
  const fs::path file =
      fs::temp_directory_path() /
      ("fw_check_archive_" + std::to_string(::getpid()) + "_" + std::to_string(++runs) + ".py");
  writeBytes(file, script);
  // The error output is joined to the normal one, so if the interpreter itself fails its message
  // is in the result and shows up in the failed test.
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

std::vector<ZipEntry> readZip(const fs::path& archive) {
  std::vector<ZipEntry> out;
  int code = 0;
  zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, &code);
  EXPECT_NE(za, nullptr) << archive << ": libzip error " << code;
  if (!za) return out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    ZipEntry e;
    // The raw flag gives the name's bytes as stored, without libzip converting them to UTF-8.
    e.name = zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_RAW);
    zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
    EXPECT_NE(f, nullptr) << e.name;
    char buf[65536];
    // Reading ends at 0, the end of the entry, and also at a negative count, an error; the entry
    // then keeps the bytes read so far.
    for (zip_int64_t n; f && (n = zip_fread(f, buf, sizeof buf)) > 0;)
      e.bytes.append(buf, size_t(n));
    if (f) zip_fclose(f);
    out.push_back(std::move(e));
  }
  zip_discard(za);
  return out;
}

void writeZip(const fs::path& archive, const std::vector<ZipEntry>& entries) {
  int code = 0;
  zip_t* za = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(za, nullptr) << archive << ": libzip error " << code;
  for (const ZipEntry& e : entries) {
    zip_int64_t i;
    // A name ending in a slash stands for a folder, which has no data to add.
    if (e.name.ends_with('/')) {
      i = zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_RAW);
    } else {
      // The bytes stay where they are until zip_close().
      zip_source_t* src = zip_source_buffer(za, e.bytes.data(), e.bytes.size(), 0);
      i = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_RAW);
    }
    ASSERT_GE(i, 0) << e.name << ": " << zip_strerror(za);
    // Marks the entry as a symbolic link, whose bytes are then the target. Unix keeps the file
    // mode in the upper 16 bits: S_IFLNK | 0777 is 0xA1FF, giving 0xA1FF0000.
    if (e.link)
      zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX,
                                       zip_uint32_t(S_IFLNK | 0777) << 16);
  }
  // Only here is the archive written and the entries' bytes read, so most failures appear at this
  // call.
  ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);
}

std::string manifestOf(const std::vector<ZipEntry>& entries) {
  Manifest m;
  m.date = aMoment();
  m.folder = "/data";
  for (const ZipEntry& e : entries) {
    // The manifest can't list itself, as its own checksum would have to be part of its text.
    if (e.name == kManifestName) continue;
    const bool folder = e.name.ends_with('/');
    // Worked out from the bytes given, so a changed entry gets a matching checksum; folders have
    // size and checksum 0.
    const auto crc =
        folder ? 0 : crc32(0, reinterpret_cast<const Bytef*>(e.bytes.data()), uInt(e.bytes.size()));
    m.entries.push_back({e.name, folder, folder ? 0 : e.bytes.size(), uint32_t(crc)});
  }
  return writeManifest(m);
}

// One pipe carries the child's answer up, the other tells the child when to let go. The
// constructor returns only after the answer, so the table is already open when the test goes on.
OtherProcessHolding::OtherProcessHolding(const fs::path& table) {
  int ready[2], release[2];
  if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
  pid_ = ::fork();
  // The child must close its own copy of the release pipe's writing end, or its read below would
  // never see the end and it would hang.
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
  // If the child dies before it answers, the read gives 0 and holding_ is false. This works
  // because the parent has closed its copy of the writing end.
  holding_ = pid_ > 0 && ::read(ready[0], &ok, 1) == 1 && ok == 'y';
  ::close(ready[0]);
}

// The pipe has to be closed before the wait, since the child exits only when its read returns; the
// other way round both would wait for ever.
OtherProcessHolding::~OtherProcessHolding() {
  if (release_ >= 0) ::close(release_);
  if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
}

// Only the address is handed over, and it is that of the member: the parameter is gone when the
// constructor returns.
ScopedBackupFaults::ScopedBackupFaults(BackupFaults faults) : faults_(std::move(faults)) {
  setBackupFaults(&faults_);
}

// Sets no faults rather than the ones before, so objects of this class mustn't be nested: the
// inner one's end would switch off the outer one's faults.
ScopedBackupFaults::~ScopedBackupFaults() { setBackupFaults(nullptr); }

// Works as the backup class above and has the same limit of one object at a time.
ScopedRestoreFaults::ScopedRestoreFaults(RestoreFaults faults) : faults_(std::move(faults)) {
  setRestoreFaults(&faults_);
}

ScopedRestoreFaults::~ScopedRestoreFaults() { setRestoreFaults(nullptr); }

}  // namespace tools::testing
