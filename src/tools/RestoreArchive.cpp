/*
 * Opens a backup archive, compares it with the manifest inside it and unpacks it into a folder.
 * open() has to succeed before unpack(), which relies on the manifest and the index table that
 * open() fills. libzip finds the entries and reads them through ReadSource, while unpackFile
 * inflates and checks the file data itself and writes it through UnpackedFile. The first problem
 * met ends the work and comes back as an ArchiveFault, whose kind tells a file that is no backup
 * from a damaged one, a newer one or a failed write.
 */
#include "tools/RestoreArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tools/UnpackedFile.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

// The size of the in and out buffers. One piece has to fit zlib's uInt counts, to which it is cast
// below; 1 MiB does.
constexpr size_t kChunk = size_t{1} << 20;
// The buffer of direct writes (UnpackedFile.h).
constexpr size_t kDirectBuffer = size_t{4} << 20;
// What making and syncing one file weighs on the progress bar, against its bytes: a folder of
// many small files takes more time than their bytes say.
constexpr uint64_t kFileWeight = uint64_t{256} << 10;
// A manifest lists a line of some 60 bytes a file: this allows a million files and more, and
// keeps a forged one from taking the memory.
constexpr uint64_t kMaxManifest = uint64_t{64} << 20;

QString text(std::string_view bytes) {
  return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

QString systemReason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

ArchiveFault fault(ArchiveFault::Kind kind, QString what = {}, int err = 0) {
  return {kind, std::move(what), err};
}
ArchiveFault damaged(QString what) { return fault(ArchiveFault::Kind::kDamaged, std::move(what)); }

// Only what was unpacked can be in the way: a file and a folder of one name.
ArchiveFault clash(const QString& name) {
  return damaged(name + QStringLiteral(" clashes with another entry"));
}

bool equalsCaseBlind(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The archive file as libzip reads it: every read goes through the faults of the run.
class ReadSource {
 public:
  ReadSource(int fd, uint64_t size, const RestoreFaults& faults)
      : fd_(fd), size_(size), faults_(faults) {
    zip_error_init(&error_);
  }
  ~ReadSource() { zip_error_fini(&error_); }
  ReadSource(const ReadSource&) = delete;
  ReadSource& operator=(const ReadSource&) = delete;

  static zip_int64_t callback(void* self, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* me = static_cast<ReadSource*>(self);
    // libzip calls this from C: nothing may be thrown back through it.
    try {
      return me->command(data, len, cmd);
    } catch (const std::exception&) {
      zip_error_set(&me->error_, ZIP_ER_MEMORY, 0);
      return -1;
    }
  }

  // The errno of the last failed read; 0 when none failed.
  [[nodiscard]] int lastError() const { return lastError_; }

 private:
  zip_int64_t command(void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    switch (cmd) {
      // Says that the source can seek, which libzip needs to find the directory at the end of the
      // file.
      case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_SEEKABLE;
      case ZIP_SOURCE_OPEN:
        pos_ = 0;
        return 0;
      case ZIP_SOURCE_READ:
        return read(static_cast<char*>(data), len);
      case ZIP_SOURCE_SEEK: {
        const zip_int64_t to = zip_source_seek_compute_offset(pos_, size_, data, len, &error_);
        if (to < 0) return -1;
        pos_ = uint64_t(to);
        return 0;
      }
      case ZIP_SOURCE_TELL:
        return zip_int64_t(pos_);
      case ZIP_SOURCE_STAT: {
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &error_);
        if (!st) return -1;
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE;
        st->size = size_;
        return sizeof(*st);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&error_, data, len);
      // The object belongs to Impl::source and fd to Impl, so nothing is released here.
      case ZIP_SOURCE_CLOSE:
      case ZIP_SOURCE_FREE:
        return 0;
      default:
        zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }

  zip_int64_t read(char* out, uint64_t want) {
    // Reads stop at the size taken when the archive was opened: with size_ 100 and pos_ 90, a
    // request for 64 becomes 10, and at 100 the answer is 0, the end of the file.
    want = std::min(want, pos_ < size_ ? size_ - pos_ : 0);
    if (want == 0) return 0;
    int err = faults_.read ? faults_.read(pos_, want) : 0;
    ssize_t n = -1;
    if (err == 0) {
      do n = ::pread(fd_, out, want, off_t(pos_));
      while (n < 0 && errno == EINTR);
      if (n < 0) err = errno;
    }
    // A file that shrank under us (a medium pulled out, a copy cut short) reads as damaged.
    if (err == 0 && n == 0) err = EIO;
    if (err != 0) {
      lastError_ = err;
      zip_error_set(&error_, ZIP_ER_READ, err);
      return -1;
    }
    pos_ += uint64_t(n);
    return n;
  }

  int fd_;
  uint64_t size_;
  const RestoreFaults& faults_;
  uint64_t pos_ = 0;
  int lastError_ = 0;
  zip_error_t error_;
};

// Reads just the version, so that an archive of a newer kind can be told as such before the rest
// of the manifest, whose form may differ, is parsed. Nothing comes back when the head or its first
// digit is missing.
std::optional<int> manifestVersion(std::string_view manifest) {
  constexpr std::string_view kHead = "TQXBackup\t";
  if (!manifest.starts_with(kHead)) return std::nullopt;
  int version = 0;
  size_t at = kHead.size();
  if (at >= manifest.size() || manifest[at] < '0' || manifest[at] > '9') return std::nullopt;
  // Capped at 1000000 at each digit, so a long run of digits cannot overflow: the largest value
  // before the cap is 10000009.
  for (; at < manifest.size() && manifest[at] >= '0' && manifest[at] <= '9'; ++at)
    version = std::min(version * 10 + (manifest[at] - '0'), 1000000);
  return version;
}

}  // namespace

// True for a relative name whose parts between slashes are all plain: "a/b" and the folder form
// "a/b/" pass, while "/a", "a//b", "a/../b" and an empty name do not. Only one closing slash is
// taken off, so "a//" fails on its empty last part.
bool isSafeEntryName(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  if (name.back() == '/') name.remove_suffix(1);
  for (;;) {
    const size_t slash = name.find('/');
    const std::string_view part = name.substr(0, slash);
    if (part.empty() || part == "." || part == ".." || part.find('\0') != part.npos) return false;
    if (slash == std::string_view::npos) return true;
    name.remove_prefix(slash + 1);
  }
}

// The state of one reader. The buffers in and out serve the manifest and each file in turn, so
// only one entry can be read at a time.
struct ArchiveReader::Impl {
  Impl(fs::path p, const RestoreFaults& f) : path(std::move(p)), faults(f) {}
  ~Impl() {
    // The order matters: zip_discard still calls back into source to close and free it, and source
    // reads from fd.
    if (za) zip_discard(za);
    source.reset();
    if (fd >= 0) ::close(fd);
  }

  // The fault of a failed read of entry `name` through libzip.
  ArchiveFault readFault(const std::string& name, zip_error_t* e) const {
    if (zip_error_code_zip(e) == ZIP_ER_CRC)
      return damaged(QStringLiteral("bad CRC in ") + text(name));
    // The errno kept by ReadSource comes first, as it is the cause; libzip's own system error and
    // then its text stand in when no read of ours failed.
    int err = source->lastError();
    if (err == 0 && zip_error_system_type(e) == ZIP_ET_SYS) err = zip_error_code_system(e);
    const QString why = err ? systemReason(err) : QString::fromLocal8Bit(zip_error_strerror(e));
    return damaged(text(name) + QStringLiteral(" could not be read (") + why + QStringLiteral(")"));
  }

  // For example, 3 files of 1 MiB together weigh 1048576 + 3 * 262144 = 1835008 units. unpackFile
  // adds the same amounts to done, so a finished run ends at the total.
  [[nodiscard]] uint64_t total() const { return bytes + files * kFileWeight; }

  ArchiveFault openZip();
  ArchiveFault readManifestEntry(zip_uint64_t index);
  ArchiveFault matchEntries();
  ArchiveFault unpackFile(const ManifestEntry& e, zip_uint64_t index, const fs::path& to,
                          mode_t mode, const RestoreProgress& progress);

  fs::path path;
  const RestoreFaults& faults;
  int fd = -1;
  std::unique_ptr<ReadSource> source;
  zip_t* za = nullptr;
  Manifest manifest;
  // Runs parallel to manifest.entries, folders included, since unpack() uses one position for
  // both.
  std::vector<zip_uint64_t> indexOf;  // the archive index of each manifest entry
  uint64_t bytes = 0;
  uint64_t files = 0;  // the files listed
  uint64_t done = 0;   // progress units so far (RestoreProgress)
  std::vector<char> in = std::vector<char>(kChunk), out = std::vector<char>(kChunk);
  // Allocated once and lent to each UnpackedFile in turn; aligned to kDirectBlock for the direct
  // writes.
  std::unique_ptr<char, decltype(&std::free)> direct{
      static_cast<char*>(std::aligned_alloc(kDirectBlock, kDirectBuffer)), &std::free};
};

ArchiveReader::ArchiveReader(fs::path archive, const RestoreFaults& faults)
    : impl_(std::make_unique<Impl>(std::move(archive), faults)) {}

ArchiveReader::~ArchiveReader() = default;

const Manifest& ArchiveReader::manifest() const { return impl_->manifest; }

uint64_t ArchiveReader::bytes() const { return impl_->bytes; }

ArchiveFault ArchiveReader::Impl::openZip() {
  fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0)
    return fault(ArchiveFault::Kind::kUnreadable, systemReason(errno), errno);
  if (!S_ISREG(st.st_mode)) return fault(ArchiveFault::Kind::kNotBackup);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  source = std::make_unique<ReadSource>(fd, uint64_t(st.st_size), faults);

  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = zip_source_function_create(&ReadSource::callback, source.get(), &error);
  // ZIP_CHECKCONS makes libzip compare the directory with the local headers, which is where
  // ZIP_ER_INCONS below comes from. On success za owns src; on failure src is still ours to free.
  za = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
  if (za) {
    zip_error_fini(&error);
    return {};
  }
  if (src) zip_source_free(src);
  const int code = zip_error_code_zip(&error);
  const QString why = QString::fromLocal8Bit(zip_error_strerror(&error));
  zip_error_fini(&error);
  if (source->lastError())
    return damaged(QStringLiteral("it could not be read (") + systemReason(source->lastError()) +
                   QStringLiteral(")"));
  if (code == ZIP_ER_NOZIP) {
    // A ZIP file begins with a local header; one that does but has no directory at its end was
    // cut short. Anything else is no ZIP file at all.
    char head[4] = {};
    if (::pread(fd, head, 4, 0) == 4 && std::memcmp(head, "PK\3\4", 4) == 0)
      return damaged(QStringLiteral("its end is missing"));
    return fault(ArchiveFault::Kind::kNotBackup);
  }
  if (code == ZIP_ER_INCONS) return damaged(QStringLiteral("its directory does not match it"));
  return damaged(why);
}

ArchiveFault ArchiveReader::Impl::readManifestEntry(zip_uint64_t index) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(za, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
    return damaged(QStringLiteral("its list of files does not read"));
  // The declared size is checked before anything is read; the loop below then counts the bytes
  // that really come and holds them to the same limit.
  if (st.size > kMaxManifest) return damaged(QStringLiteral("its list of files is too long"));
  zip_file_t* f = zip_fopen_index(za, index, 0);
  if (!f) return readFault(kManifestName, zip_get_error(za));
  std::string bytes;
  for (;;) {
    const zip_int64_t got = zip_fread(f, in.data(), in.size());
    if (got < 0 || bytes.size() + uint64_t(got) > kMaxManifest) {
      const ArchiveFault bad = got < 0 ? readFault(kManifestName, zip_file_get_error(f))
                                       : damaged(QStringLiteral("its list of files is too long"));
      zip_fclose(f);
      return bad;
    }
    if (got == 0) break;
    bytes.append(in.data(), size_t(got));
  }
  if (zip_fclose(f) != 0) return readFault(kManifestName, zip_get_error(za));

  const std::optional<int> version = manifestVersion(bytes);
  if (!version) return fault(ArchiveFault::Kind::kNotBackup);
  if (*version > kManifestVersion) return fault(ArchiveFault::Kind::kNewer);
  QString why;
  std::optional<Manifest> read = readManifest(bytes, &why);
  if (!read) return damaged(QStringLiteral("its list of files does not read: ") + why);
  manifest = std::move(*read);
  // A manifest that lists no file CBCntrl.dbf, in any mix of case, is answered with kNotBackup,
  // not as damage.
  const bool hasControl = std::any_of(
      manifest.entries.begin(), manifest.entries.end(),
      [](const ManifestEntry& e) { return !e.folder && equalsCaseBlind(e.name, "CBCntrl.dbf"); });
  if (!hasControl) return fault(ArchiveFault::Kind::kNotBackup);
  return {};
}

// Checks archive and manifest against each other in both directions. The first loop gathers the
// archive's names; the second takes out each one the manifest lists, so what is left in byName is
// unlisted. This is part of open(), so a mismatch is found before unpack() writes anything.
ArchiveFault ArchiveReader::Impl::matchEntries() {
  const zip_int64_t count = zip_get_num_entries(za, 0);
  std::unordered_map<std::string_view, zip_uint64_t> byName;
  std::optional<zip_uint64_t> manifestIndex;
  for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
    // Raw bytes, so that the names compare with the manifest's byte for byte. The views in byName
    // point into libzip's own strings, which last while za is open.
    const char* raw = zip_get_name(za, i, ZIP_FL_ENC_RAW);
    if (!raw) return damaged(QStringLiteral("an entry has no name"));
    const std::string_view name(raw);
    if (name == kManifestName) {
      manifestIndex = i;
      continue;
    }
    if (!isSafeEntryName(name)) return damaged(QStringLiteral("unsafe entry name ") + text(name));
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, i, 0, &system, &attributes) == 0 &&
        system == ZIP_OPSYS_UNIX) {
      // The upper 16 bits hold the Unix mode: 0xA1FF0000 gives 0xA1FF, and masked 0xA000, a
      // symbolic link. Type 0, no type recorded, is let through.
      const mode_t type = (attributes >> 16) & S_IFMT;
      if (type == S_IFLNK)
        return damaged(QStringLiteral("the entry ") + text(name) + QStringLiteral(" is a link"));
      if (type != 0 && type != S_IFREG && type != S_IFDIR)
        return damaged(QStringLiteral("the entry ") + text(name) + QStringLiteral(" is no file"));
    }
    if (!byName.emplace(name, i).second)
      return damaged(text(name) + QStringLiteral(" is in it twice"));
  }
  if (!manifestIndex) return fault(ArchiveFault::Kind::kNotBackup);
  if (ArchiveFault f = readManifestEntry(*manifestIndex); !f.ok()) return f;

  indexOf.clear();
  bytes = files = 0;
  for (const ManifestEntry& e : manifest.entries) {
    const QString name = text(e.name);
    const auto found = byName.find(e.name);
    if (found == byName.end()) return damaged(name + QStringLiteral(" missing"));
    const zip_uint64_t i = found->second;
    byName.erase(found);  // so that a name listed twice is missing the second time
    if (e.folder != e.name.ends_with('/'))
      return damaged(name + QStringLiteral(" differs from its list"));
    indexOf.push_back(i);
    if (e.folder) continue;
    zip_stat_t st;
    zip_stat_init(&st);
    constexpr zip_uint64_t kNeeded =
        ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
    if (zip_stat_index(za, i, 0, &st) != 0 || (st.valid & kNeeded) != kNeeded ||
        st.size != e.size || st.crc != e.crc)
      return damaged(name + QStringLiteral(" differs from its list"));
    const bool stored = st.comp_method == ZIP_CM_STORE;
    // unpackFile reads the packed bytes itself and knows only stored and deflated data without
    // encryption. A stored entry has to be as long packed as unpacked.
    if ((!stored && st.comp_method != ZIP_CM_DEFLATE) ||
        ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) ||
        (stored && st.comp_size != st.size))
      return damaged(name + QStringLiteral(" is packed in a way this program does not read"));
    bytes += e.size;
    ++files;
  }
  if (!byName.empty()) {
    // The first, in archive order, that the manifest does not list.
    auto first = std::min_element(byName.begin(), byName.end(),
                                  [](const auto& a, const auto& b) { return a.second < b.second; });
    return damaged(text(first->first) + QStringLiteral(" is not in its list of files"));
  }
  return {};
}

ArchiveFault ArchiveReader::open() {
  if (ArchiveFault f = impl_->openZip(); !f.ok()) return f;
  return impl_->matchEntries();
}

// Unpacks one entry to `to`, a piece at a time, so a file of any size needs only the fixed
// buffers. Size and CRC are summed up on the way and compared at the end, so when a fault is
// returned some or all of the bytes may already have been written.
ArchiveFault ArchiveReader::Impl::unpackFile(const ManifestEntry& e, zip_uint64_t index,
                                             const fs::path& to, mode_t mode,
                                             const RestoreProgress& progress) {
  const QString name = text(e.name);
  auto cannotWrite = [&](int err) { return fault(ArchiveFault::Kind::kCannotWrite, name, err); };
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(za, index, 0, &st) != 0) return readFault(e.name, zip_get_error(za));
  const bool deflated = st.comp_method == ZIP_CM_DEFLATE;

  UnpackedFile file(e.name, faults, direct.get(), kDirectBuffer);
  if (const int err = file.create(to, mode)) return err == EEXIST ? clash(name) : cannotWrite(err);
  // Opened for its packed bytes: libzip neither inflates nor checks the CRC then, and both are
  // done below.
  zip_file_t* zf = zip_fopen_index(za, index, ZIP_FL_COMPRESSED);
  if (!zf) return readFault(e.name, zip_get_error(za));
  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> closer(zf, zip_fclose);

  z_stream z{};
  // Negative window bits mean raw deflate data, as ZIP holds it, with no zlib header or checksum.
  if (deflated && inflateInit2(&z, -MAX_WBITS) != Z_OK)
    return damaged(QStringLiteral("bad data in ") + name);
  std::unique_ptr<z_stream, int (*)(z_stream*)> ender(deflated ? &z : nullptr, inflateEnd);

  uint64_t size = 0;
  uint32_t crc = uint32_t(crc32(0, nullptr, 0));
  bool inputEnded = false, streamEnded = false;
  size_t inLeft = 0;
  const char* inAt = in.data();
  // A stored entry of 300 bytes read in one go takes two rounds: the first passes on 300 bytes,
  // the second reads 0 and sets streamEnded. A deflated one ends when inflate reports the end of
  // its stream; after the last input inflate is still called, as it may hold back output.
  while (!streamEnded) {
    if (inLeft == 0 && !inputEnded) {
      const zip_int64_t got = zip_fread(zf, in.data(), in.size());
      if (got < 0) return readFault(e.name, zip_file_get_error(zf));
      inputEnded = got == 0;
      inLeft = size_t(got);
      inAt = in.data();
    }
    const char* chunk = inAt;
    size_t produced = 0;
    if (deflated) {
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(inAt));
      z.avail_in = uInt(inLeft);
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = uInt(out.size());
      const int r = inflate(&z, Z_NO_FLUSH);
      if (r == Z_STREAM_END) {
        streamEnded = true;
      } else if (r == Z_BUF_ERROR && inputEnded) {
        // Z_BUF_ERROR means no progress was possible. While input remains to be read it only asks
        // for more; with the input at its end the stream can never finish.
        return damaged(name + QStringLiteral(" is cut short"));
      } else if (r != Z_OK && r != Z_BUF_ERROR) {
        return damaged(QStringLiteral("bad data in ") + name);
      }
      inAt += inLeft - z.avail_in;
      inLeft = z.avail_in;
      chunk = out.data();
      produced = out.size() - z.avail_out;
    } else {
      produced = inLeft;
      inLeft = 0;
      streamEnded = inputEnded;
    }
    if (produced == 0) continue;
    size += produced;
    // Checked before the write, so no more than the listed size reaches the file, however far the
    // data inflates.
    if (size > e.size) return damaged(QStringLiteral("wrong size of ") + name);
    crc = uint32_t(crc32(crc, reinterpret_cast<const Bytef*>(chunk), uInt(produced)));
    if (const int err = file.write(chunk, produced)) return cannotWrite(err);
    done += produced;
    if (progress) progress(done, total());
  }
  // Deflated data the stream did not take is no part of the file.
  if (deflated && (inLeft > 0 || zip_fread(zf, in.data(), 1) != 0))
    return damaged(QStringLiteral("bad data in ") + name);
  if (size != e.size) return damaged(QStringLiteral("wrong size of ") + name);
  if (crc != e.crc) return damaged(QStringLiteral("bad CRC in ") + name);
  if (const int err = file.finish((st.valid & ZIP_STAT_MTIME) ? st.mtime : 0))
    return cannotWrite(err);
  done += kFileWeight;
  if (progress) progress(done, total());
  return {};
}

// Goes through the entries in the manifest's order. On a fault it returns at once and does not
// itself remove what earlier entries made, which is left to the caller.
ArchiveFault ArchiveReader::unpack(const fs::path& folder, mode_t mode,
                                   const RestoreProgress& progress) {
  Impl& d = *impl_;
  d.done = 0;
  std::vector<fs::path> made;
  bool first = true;
  for (size_t k = 0; k < d.manifest.entries.size(); ++k) {
    const ManifestEntry& e = d.manifest.entries[k];
    const QString name = text(e.name);
    if (const int err = makeFolders(folder, e.name, mode, &made))
      return err == EEXIST ? clash(name) : fault(ArchiveFault::Kind::kCannotWrite, name, err);
    if (e.folder) continue;
    // The execute bits are for folders alone: a mode of 0750 makes files 0640.
    if (ArchiveFault f = d.unpackFile(e, d.indexOf[k], folder / e.name, mode & 0666, progress);
        !f.ok())
      return f;
    if (first && d.faults.step) d.faults.step(RestoreStep::kUnpacking);
    first = false;
  }
  // The deepest first, the folder itself last: each name is on the medium before its parent's.
  std::sort(made.begin(), made.end(), [](const fs::path& a, const fs::path& b) {
    // A path is longer than its parent's, so sorting by length puts each folder before the one
    // that holds it: "/r/a/b" with 6 characters before "/r/a" with 4.
    return a.native().size() > b.native().size();
  });
  made.push_back(folder);
  for (const fs::path& f : made)
    if (const int err = syncFolder(f))
      return fault(ArchiveFault::Kind::kCannotWrite, text(f.filename().native()), err);
  return {};
}

}  // namespace tools
