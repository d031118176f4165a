#include "tools/BackupArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <QByteArray>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "tools/ChunkDeflate.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

constexpr size_t kChunk = size_t{1} << 20;
constexpr uint64_t kWriteBackStep = uint64_t{16} << 20;

QString systemReason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

QString zipReason(zip_error_t* e) { return QString::fromLocal8Bit(zip_error_strerror(e)); }

uint32_t crcOf(uint32_t crc, const char* data, size_t n) {
  // zlib takes at most 4 GiB - 1 per call; callers pass chunks.
  return uint32_t(crc32(crc, reinterpret_cast<const Bytef*>(data), uInt(n)));
}

// Strict: a byte sequence UTF-8 does not allow comes back changed.
bool isValidUtf8(const std::string& s) {
  const QByteArray bytes(s.data(), qsizetype(s.size()));
  return QString::fromUtf8(bytes).toUtf8() == bytes;
}

bool isIndexFile(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".cdx";
}

// libzip calls the sources from C: nothing may be thrown back through it. Memory or threads that
// cannot be had fail the call as libzip's own failures do.
template <class F>
zip_int64_t guarded(zip_error_t& error, F body) {
  try {
    return body();
  } catch (const std::exception&) {
    zip_error_set(&error, ZIP_ER_MEMORY, 0);
    return -1;
  }
}

// What the sources of one write share.
struct Run {
  Run(const BackupPlan& p, Manifest& m, const BackupProgress& pr)
      : plan(p), manifest(m), progress(pr) {}

  const BackupPlan& plan;
  Manifest& manifest;
  const BackupProgress& progress;
  uint64_t done = 0;
  uint64_t total = 0;
  size_t filesLeft = 0;  // files whose end has not been read yet
  std::string current;   // the file being read; empty between files
  std::string failedOn;  // the file being read when a read or write first failed
  bool failed = false;
  std::vector<char> buffer = std::vector<char>(kChunk);  // stored files are read through it
  unsigned threads = std::min(8u, std::thread::hardware_concurrency());

  // Called where a read or write fails: libzip closes the file before it reports the failure.
  void noteFailure() {
    if (!failed) failedOn = current;
    failed = true;
  }

  void advance(uint64_t n) {
    done += n;
    if (progress) progress(done, total);
  }
};

// The archive file: libzip writes it through this source, never reads it.
class WriteSink {
 public:
  WriteSink(Run& run, int fd, fs::path path, const BackupFaults& faults)
      : run_(run), fd_(fd), path_(std::move(path)), faults_(faults), buf_(kChunk) {
    zip_error_init(&error_);
  }
  ~WriteSink() { zip_error_fini(&error_); }
  WriteSink(const WriteSink&) = delete;
  WriteSink& operator=(const WriteSink&) = delete;

  static zip_int64_t callback(void* self, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* me = static_cast<WriteSink*>(self);
    return guarded(me->error_, [&] { return me->command(data, len, cmd); });
  }

 private:
  zip_int64_t fail(int zipCode, int err) {
    zip_error_set(&error_, zipCode, err);
    return -1;
  }
  bool failed(int err) {
    run_.noteFailure();
    zip_error_set(&error_, ZIP_ER_WRITE, err);
    return false;
  }

  zip_int64_t command(void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    switch (cmd) {
      case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_WRITABLE;
      case ZIP_SOURCE_STAT:
        // No archive there yet: libzip starts a new one.
        return fail(ZIP_ER_READ, ENOENT);
      case ZIP_SOURCE_BEGIN_WRITE:
        pos_ = 0;
        return 0;
      case ZIP_SOURCE_WRITE:
        return put(static_cast<const char*>(data), len) ? zip_int64_t(len) : -1;
      case ZIP_SOURCE_TELL_WRITE:
        return zip_int64_t(pos_);
      case ZIP_SOURCE_SEEK_WRITE: {
        const uint64_t end = std::max(end_, bufStart_ + bufLen_);
        const zip_int64_t to = zip_source_seek_compute_offset(pos_, end, data, len, &error_);
        if (to < 0) return -1;
        pos_ = uint64_t(to);
        return 0;
      }
      case ZIP_SOURCE_COMMIT_WRITE:
        return flush() && sync() ? 0 : -1;
      case ZIP_SOURCE_ROLLBACK_WRITE:
        return 0;  // the caller removes the file
      case ZIP_SOURCE_REMOVE:
        ::unlink(path_.c_str());
        return 0;
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&error_, data, len);
      case ZIP_SOURCE_FREE:
        return 0;
      default:
        return fail(ZIP_ER_OPNOTSUPP, 0);
    }
  }

  // Buffers `n` bytes at the write position.
  bool put(const char* p, uint64_t n) {
    if (bufLen_ > 0 && pos_ != bufStart_ + bufLen_ && !flush()) return false;
    if (bufLen_ == 0) bufStart_ = pos_;
    while (n > 0) {
      const size_t take = size_t(std::min<uint64_t>(n, buf_.size() - bufLen_));
      std::memcpy(buf_.data() + bufLen_, p, take);
      bufLen_ += take;
      p += take;
      n -= take;
      pos_ += take;
      if (bufLen_ == buf_.size() && !flush()) return false;
    }
    return true;
  }

  bool flush() {
    const char* p = buf_.data();
    uint64_t at = bufStart_;
    size_t left = bufLen_;
    while (left > 0) {
      if (faults_.write) {
        if (const int err = faults_.write(at, left)) return failed(err);
      }
      const ssize_t n = ::pwrite(fd_, p, left, off_t(at));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return failed(n < 0 ? errno : ENOSPC);
      p += n;
      at += uint64_t(n);
      left -= size_t(n);
    }
    end_ = std::max(end_, bufStart_ + bufLen_);
    bufStart_ += bufLen_;
    bufLen_ = 0;
    if (end_ - writtenBack_ >= kWriteBackStep) {
      // Started, not waited for: the medium works while the next bytes are made.
      ::sync_file_range(fd_, off_t(writtenBack_), off_t(end_ - writtenBack_),
                        SYNC_FILE_RANGE_WRITE);
      writtenBack_ = end_;
    }
    return true;
  }

  // The file's bytes and its name in the folder reach the medium.
  bool sync() {
    if (::fsync(fd_) != 0) return failed(errno);
    const int dir = ::open(path_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return failed(errno);
    // Some file systems cannot sync a folder and say so with EINVAL; the file itself is synced.
    const bool ok = ::fsync(dir) == 0 || errno == EINVAL;
    const int err = errno;
    ::close(dir);
    return ok || failed(err);
  }

  Run& run_;
  int fd_;
  fs::path path_;
  const BackupFaults& faults_;
  std::vector<char> buf_;
  uint64_t bufStart_ = 0;  // the file offset of buf_[0]
  size_t bufLen_ = 0;
  uint64_t pos_ = 0;  // where the next write goes
  uint64_t end_ = 0;  // the file's end as written so far
  uint64_t writtenBack_ = 0;
  zip_error_t error_;
};

// One file of the plan, read as libzip asks for it; its CRC-32 and size go into the manifest. An
// index file is handed on as it is, for libzip to store; any other is deflated here on several
// threads (ChunkDeflate.h) and handed on compressed, which libzip then copies as it comes.
class FileSource {
 public:
  FileSource(Run& run, size_t index)
      : run_(run), index_(index), deflated_(!isIndexFile(run.plan.entries[index].name)) {
    zip_error_init(&error_);
  }
  ~FileSource() {
    deflater_.reset();
    if (fd_ >= 0) ::close(fd_);
    zip_error_fini(&error_);
  }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  static zip_int64_t callback(void* self, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* me = static_cast<FileSource*>(self);
    return guarded(me->error_, [&] { return me->command(data, len, cmd); });
  }

 private:
  zip_int64_t fail(int zipCode, int err) {
    run_.noteFailure();
    zip_error_set(&error_, zipCode, err);
    return -1;
  }

  zip_int64_t command(void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    switch (cmd) {
      case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_READABLE;
      case ZIP_SOURCE_STAT:
        return stat(data, len);
      case ZIP_SOURCE_OPEN:
        return open();
      case ZIP_SOURCE_READ:
        return deflated_ ? readDeflated(static_cast<char*>(data), len)
                         : readStored(static_cast<char*>(data), len);
      case ZIP_SOURCE_CLOSE:
        deflater_.reset();
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        run_.current.clear();
        return 0;
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&error_, data, len);
      case ZIP_SOURCE_FREE:
        return 0;
      default:
        return fail(ZIP_ER_OPNOTSUPP, 0);
    }
  }

  zip_int64_t stat(void* data, zip_uint64_t len) {
    auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &error_);
    if (!st) return -1;
    const PlannedEntry& e = run_.plan.entries[index_];
    zip_stat_init(st);
    st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
    st->size = done_ ? size_ : e.size;
    st->mtime = time_t(e.mtime);
    if (deflated_) {
      // Compressed data: libzip copies it and takes these for the entry's header.
      st->valid |= ZIP_STAT_COMP_METHOD;
      st->comp_method = ZIP_CM_DEFLATE;
      if (done_) {
        st->valid |= ZIP_STAT_CRC | ZIP_STAT_COMP_SIZE;
        st->crc = crc_;
        st->comp_size = compressed_;
      }
    }
    return sizeof(*st);
  }

  zip_int64_t open() {
    const PlannedEntry& e = run_.plan.entries[index_];
    run_.current = e.name;
    // No link is followed: one put there since the folder was walked fails here.
    fd_ = ::open(e.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    if (fd_ < 0) return fail(ZIP_ER_OPEN, errno);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return fail(ZIP_ER_OPEN, errno);
    if (!S_ISREG(st.st_mode)) return fail(ZIP_ER_OPEN, EINVAL);
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    at_ = filled_ = 0;
    crc_ = crcOf(0, nullptr, 0);
    size_ = compressed_ = 0;
    pending_ = {};
    if (deflated_)
      deflater_ = std::make_unique<ChunkDeflater>(fd_, uint64_t(st.st_size), run_.threads);
    return 0;
  }

  // The file's end was read: its size and CRC-32 go into the manifest.
  zip_int64_t finish() {
    ManifestEntry& m = run_.manifest.entries[index_];
    m.size = size_;
    m.crc = crc_;
    if (!done_) {
      done_ = true;
      --run_.filesLeft;
    }
    return 0;
  }

  zip_int64_t readStored(char* out, uint64_t want) {
    std::vector<char>& buf = run_.buffer;
    if (at_ == filled_) {
      ssize_t n;
      do n = ::read(fd_, buf.data(), buf.size());
      while (n < 0 && errno == EINTR);
      if (n < 0) return fail(ZIP_ER_READ, errno);
      if (n == 0) return finish();
      at_ = 0;
      filled_ = size_t(n);
      crc_ = crcOf(crc_, buf.data(), filled_);
      size_ += filled_;
      run_.advance(filled_);
    }
    const size_t n = size_t(std::min<uint64_t>(want, filled_ - at_));
    std::memcpy(out, buf.data() + at_, n);
    at_ += n;
    return zip_int64_t(n);
  }

  zip_int64_t readDeflated(char* out, uint64_t want) {
    while (pending_.empty()) {
      if (!deflater_->next(&pending_)) {
        if (deflater_->error()) return fail(ZIP_ER_READ, deflater_->error());
        crc_ = deflater_->crc();
        return finish();
      }
      run_.advance(deflater_->bytesRead() - size_);
      size_ = deflater_->bytesRead();
    }
    const size_t n = size_t(std::min<uint64_t>(want, pending_.size()));
    std::memcpy(out, pending_.data(), n);
    pending_.remove_prefix(n);
    compressed_ += n;
    return zip_int64_t(n);
  }

  Run& run_;
  size_t index_;
  bool deflated_;
  int fd_ = -1;
  std::unique_ptr<ChunkDeflater> deflater_;  // only while open
  std::string_view pending_;                 // compressed bytes not handed on yet
  size_t at_ = 0, filled_ = 0;               // in run_.buffer, stored files
  uint32_t crc_ = 0;
  uint64_t size_ = 0;  // bytes read
  uint64_t compressed_ = 0;
  bool done_ = false;
  zip_error_t error_;
};

// The manifest, made once every file has been read to its end.
class ManifestSource {
 public:
  explicit ManifestSource(Run& run) : run_(run) { zip_error_init(&error_); }
  ~ManifestSource() { zip_error_fini(&error_); }
  ManifestSource(const ManifestSource&) = delete;
  ManifestSource& operator=(const ManifestSource&) = delete;

  static zip_int64_t callback(void* self, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* me = static_cast<ManifestSource*>(self);
    return guarded(me->error_, [&] { return me->command(data, len, cmd); });
  }

 private:
  bool ready() {
    if (run_.filesLeft != 0) return false;
    if (text_.empty()) text_ = writeManifest(run_.manifest);
    return true;
  }

  zip_int64_t command(void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    switch (cmd) {
      case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_READABLE;
      case ZIP_SOURCE_STAT: {
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &error_);
        if (!st) return -1;
        zip_stat_init(st);
        st->valid = ZIP_STAT_MTIME;
        st->mtime = time(nullptr);
        // Asked before the files were read, its size is not known yet; libzip copes.
        if (ready()) {
          st->valid |= ZIP_STAT_SIZE;
          st->size = text_.size();
        }
        return sizeof(*st);
      }
      case ZIP_SOURCE_OPEN:
        if (!ready()) {
          zip_error_set(&error_, ZIP_ER_INTERNAL, 0);
          return -1;
        }
        at_ = 0;
        return 0;
      case ZIP_SOURCE_READ: {
        const size_t n = size_t(std::min<uint64_t>(len, text_.size() - at_));
        std::memcpy(data, text_.data() + at_, n);
        at_ += n;
        return zip_int64_t(n);
      }
      case ZIP_SOURCE_CLOSE:
      case ZIP_SOURCE_FREE:
        return 0;
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&error_, data, len);
      default:
        zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }

  Run& run_;
  std::string text_;
  size_t at_ = 0;
  zip_error_t error_;
};

zip_flags_t nameFlags(const std::string& name) {
  // A name that is not UTF-8 keeps its bytes, unmarked, for a restore to take as they are.
  return isValidUtf8(name) ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_CP437;
}

}  // namespace

ArchiveStep writeArchive(int fd, const fs::path& path, const BackupPlan& plan, Manifest* manifest,
                         const BackupFaults& faults, const BackupProgress& progress) {
  Run run(plan, *manifest, progress);
  run.total = 2 * plan.bytes;
  manifest->entries.clear();
  for (const PlannedEntry& e : plan.entries) {
    manifest->entries.push_back({e.name, e.folder, 0, 0});
    if (!e.folder) ++run.filesLeft;
  }

  zip_error_t error;
  zip_error_init(&error);
  WriteSink sink(run, fd, path, faults);
  zip_source_t* out = zip_source_function_create(&WriteSink::callback, &sink, &error);
  zip_t* za = out ? zip_open_from_source(out, ZIP_CREATE | ZIP_TRUNCATE, &error) : nullptr;
  if (!za) {
    if (out) zip_source_free(out);
    ArchiveStep step{false, {}, zipReason(&error)};
    zip_error_fini(&error);
    return step;
  }
  zip_error_fini(&error);

  // The sources outlive the archive: libzip frees its handles on them, not them.
  std::vector<std::unique_ptr<FileSource>> files;
  ManifestSource manifestSource(run);
  auto refuse = [&](const std::string& on) {
    ArchiveStep step{false, on, QString::fromLocal8Bit(zip_strerror(za))};
    zip_discard(za);
    return step;
  };
  for (size_t i = 0; i < plan.entries.size(); ++i) {
    const PlannedEntry& e = plan.entries[i];
    if (e.folder) {
      if (zip_dir_add(za, e.name.c_str(), nameFlags(e.name)) < 0) return refuse(e.name);
      continue;
    }
    files.push_back(std::make_unique<FileSource>(run, i));
    zip_source_t* src = zip_source_function(za, &FileSource::callback, files.back().get());
    if (!src) return refuse(e.name);
    const zip_int64_t idx = zip_file_add(za, e.name.c_str(), src, nameFlags(e.name));
    if (idx < 0) {
      zip_source_free(src);
      return refuse(e.name);
    }
    // Index files are stored; the others come compressed (FileSource) and are copied.
    if (isIndexFile(e.name) && zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_STORE, 0) < 0)
      return refuse(e.name);
  }
  zip_source_t* src = zip_source_function(za, &ManifestSource::callback, &manifestSource);
  if (!src) return refuse(kManifestName);
  const zip_int64_t idx = zip_file_add(za, kManifestName, src, ZIP_FL_ENC_UTF_8);
  if (idx < 0) {
    zip_source_free(src);
    return refuse(kManifestName);
  }
  if (zip_close(za) != 0) return refuse(run.failed ? run.failedOn : run.current);
  return {};
}

ArchiveStep verifyArchive(const fs::path& path, const Manifest& manifest, uint64_t planBytes,
                          const BackupProgress& progress) {
  uint64_t done = planBytes;
  const uint64_t total = 2 * planBytes;
  {
    // Written and synced, the archive's pages are clean and can be dropped: what follows reads
    // the medium, not what this process wrote.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {false, {}, systemReason(errno)};
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
  int code = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!za) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    ArchiveStep step{false, {}, zipReason(&e)};
    zip_error_fini(&e);
    return step;
  }
  std::unique_ptr<zip_t, void (*)(zip_t*)> archive(za, zip_discard);
  const QString differs = QStringLiteral("the archive does not hold what was written");
  const size_t n = manifest.entries.size();
  if (zip_get_num_entries(za, 0) != zip_int64_t(n + 1)) return {false, {}, differs};

  std::vector<char> buf(kChunk);
  // Reads entry `i` to its end and checks it: its central-directory size and CRC-32 are the
  // manifest's, and libzip, reading a whole entry, checks its bytes against that CRC-32 as it
  // reaches the end (a mismatch fails the read).
  auto readEntry = [&](zip_uint64_t i, const ManifestEntry& e, std::string* keep) -> ArchiveStep {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, i, 0, &st) != 0)
      return {false, e.name, QString::fromLocal8Bit(zip_strerror(za))};
    if (!keep && ((st.valid & (ZIP_STAT_SIZE | ZIP_STAT_CRC)) != (ZIP_STAT_SIZE | ZIP_STAT_CRC) ||
                  st.size != e.size || st.crc != e.crc))
      return {false, e.name, differs};
    zip_file_t* f = zip_fopen_index(za, i, 0);
    if (!f) return {false, e.name, QString::fromLocal8Bit(zip_strerror(za))};
    uint64_t size = 0;
    for (;;) {
      const zip_int64_t got = zip_fread(f, buf.data(), buf.size());
      if (got < 0) {
        ArchiveStep step{false, e.name, QString::fromLocal8Bit(zip_file_strerror(f))};
        zip_fclose(f);
        return step;
      }
      if (got == 0) break;
      size += uint64_t(got);
      if (keep) {
        keep->append(buf.data(), size_t(got));
      } else {
        done += uint64_t(got);
        if (progress) progress(done, total);
      }
    }
    if (zip_fclose(f) != 0) return {false, e.name, QString::fromLocal8Bit(zip_strerror(za))};
    if (!keep && size != e.size) return {false, e.name, differs};
    return {};
  };

  // The manifest first: the entries are checked against what it says.
  const char* last = zip_get_name(za, n, ZIP_FL_ENC_RAW);
  if (!last || std::strcmp(last, kManifestName) != 0) return {false, kManifestName, differs};
  std::string text;
  if (ArchiveStep s = readEntry(n, {kManifestName, false, 0, 0}, &text); !s.ok) return s;
  QString why;
  const std::optional<Manifest> read = readManifest(text, &why);
  if (!read || text != writeManifest(manifest) || read->entries != manifest.entries)
    return {false, kManifestName, read ? differs : why};

  for (size_t i = 0; i < n; ++i) {
    const ManifestEntry& e = read->entries[i];
    const char* name = zip_get_name(za, i, ZIP_FL_ENC_RAW);
    if (!name || e.name != name) return {false, e.name, differs};
    if (e.folder) continue;
    if (ArchiveStep s = readEntry(i, e, nullptr); !s.ok) return s;
  }
  return {};
}

}  // namespace tools
