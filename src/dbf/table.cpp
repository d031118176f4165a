#include "dbf/table.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <system_error>
#include <unordered_map>

#include "dbf/cdx_format.h"
#include "dbf/dbf_format.h"
#include "dbf/field_codec.h"
#include "dbf/find_file.h"
#include "dbf/journal.h"
#include "dbf/table_replace.h"

namespace dbf {
namespace {

constexpr size_t kCacheBytes = 64 * 1024;
// Records are read alone through the mapping only in tables up to this size. Mapping a page in
// costs far more than reading a record, and maps in a large run of pages around it which then
// stay resident: seeks all over a large table would leave most of it in the process's memory.
constexpr uint64_t kMappedTableBytes = 32 * 1024 * 1024;
// A batch hands its records to file and index this many bytes at a time: the index sorts each
// hand-over's keys tag by tag, and the more keys, the more of them land in a leaf already in hand.
constexpr size_t kBatchBytes = 32 * 1024 * 1024;

uint32_t le32(const uint8_t* p) {
  return p[0] | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
void putLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Every open Table of the process, for reloadAfterRollback. One thread uses the engine.
std::vector<Table*>& openTables() {
  static std::vector<Table*> tables;
  return tables;
}

std::string viewOnly(const std::string& table, const std::string& file) {
  return table + ": you may only read " + file +
         ", so the table is open for viewing and cannot be changed";
}

std::string linkedOut(const std::string& table, const std::string& why) {
  return table + ": " + why + ", so the table is open for viewing and cannot be changed";
}

uint32_t memoTypeFor(const FieldDef& f) {
  if (f.type == 'G') return kMemoTypeObject;
  if (f.type == 'P') return kMemoTypePicture;
  return kMemoTypeText;
}

Status statusOf(const Status& st) { return st; }
template <class T>
Status statusOf(const Result<T>& r) {
  return r.status();
}

// Runs `write`, one row's write, as a save of its own on `folder` (journal.h): committed when it
// succeeds, rolled back when it fails, undone by the next save when the process dies half-way. So
// a failed write leaves table, memo and index as they were, and can be tried again. No sync: a
// one-row save survives the death of the process, as the writes it guards survive it; a power
// cut is left to the operating system, as before.
template <class Write>
auto wholeWrite(const std::filesystem::path& folder, Write write) -> decltype(write()) {
  auto save = Journal::begin(folder, {.sync = false});
  if (!save.ok()) return save.status();
  auto result = write();
  const Status st = statusOf(result);
  if (st.ok()) {
    DBF_RETURN_IF_ERROR((*save)->commit());
    return result;
  }
  Status undone = (*save)->rollback();
  if (!undone.ok())
    return Status::IOError(st.message() + "; putting it back failed: " + undone.message());
  return result;
}

}  // namespace

Table::Table(std::unique_ptr<File> file, TableSchema schema, const Codepage* codepage,
             bool readOnly, bool exclusive)
    : file_(std::move(file)),
      folder_(file_->path().parent_path().empty() ? "." : file_->path().parent_path()),
      schema_(std::move(schema)),
      codepage_(codepage),
      readOnly_(readOnly),
      exclusive_(exclusive) {
  maxRecords_ = static_cast<uint32_t>((uint64_t{0x80000000} - schema_.headerLength - 2) /
                                      (schema_.recordLength + 1));
  openTables().push_back(this);
}

Table::~Table() {
  (void)close();
  std::erase(openTables(), this);
}

void Table::reloadAfterRollback(const std::filesystem::path& folder) {
  // A save journals the files of its own folder only, so no other table had a byte put back; a
  // batch elsewhere keeps the rows it buffered. Where the folders cannot be compared, reload.
  const std::filesystem::path normal = folder.lexically_normal();
  for (Table* t : openTables()) {
    const std::filesystem::path& mine = t->folder();
    std::error_code ec;
    if (mine.lexically_normal() == normal || std::filesystem::equivalent(mine, folder, ec) || ec)
      t->reload();
  }
}

void Table::reload() {
  if (closed_) return;
  batchBuf_.clear();
  count_ = diskCount_;
  // A failed re-read leaves the old count; the next refresh() or append reports the fault.
  (void)refresh();
  if (batch_) {
    uint32_t n = 0;
    if (readCount(&n).ok()) count_ = diskCount_ = n;
  }
  uint8_t flags = 0;
  if (file_->readExact(kOffTableFlags, &flags, 1).ok()) schema_.tableFlags = flags;
}

Result<std::unique_ptr<Table>> Table::open(const std::filesystem::path& path,
                                           const OpenOptions& options) {
  std::filesystem::path p = path;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(p, ec)) {
    auto found = findFileCaseBlind(p.parent_path(), p.filename().string());
    if (!found.ok()) return found.status();
    p = *found;
  }
  // A pack cut short is finished (or thrown away) before anyone writes the table; until it can be,
  // an exclusive open is refused and a shared one is for viewing (replace_format.h (8)).
  std::string packPending;
  if (!options.readOnly) {
    const Status pending = finishPendingPack(p);
    if (!pending.ok() && options.exclusive) return pending;
    if (!pending.ok()) packPending = pending.message();
  }
  // A write lock needs a descriptor open for writing, so an exclusive open always has one; a
  // shared open takes one when the user may write the file.
  const OpenMode mode = options.exclusive  ? OpenMode::kReadWrite
                        : options.readOnly ? OpenMode::kReadOnly
                                           : OpenMode::kReadWriteIfAllowed;
  auto file = File::open(p, mode);
  if (!file.ok()) return file.status();
  File& f = **file;
  const bool rw = f.writable();
  Status st =
      f.tryLock(kOpenLockOffset, 1, options.exclusive ? LockKind::kExclusive : LockKind::kShared);
  if (st.isLocked())
    return Status::Locked(f.name() + (options.exclusive
                                          ? ": in use by another user; cannot open it exclusively"
                                          : ": opened exclusively by another user"));
  DBF_RETURN_IF_ERROR(st);
  // A pack that began and died since the look above: the table is held now, so it stays as it is.
  if (!options.readOnly && packPending.empty() && hasPendingPack(p)) {
    if (options.exclusive) return pendingPackRefusal(p);
    packPending = pendingPackRefusal(p).message();
  }

  auto size = f.size();
  if (!size.ok()) return size.status();
  uint8_t prefix[kHeaderPrefixSize] = {};
  size_t got = 0;
  DBF_RETURN_IF_ERROR(f.read(0, prefix, sizeof prefix, &got));
  auto schema = parseHeader(prefix, got, *size, f.name());
  if (!schema.ok() && got == kHeaderPrefixSize) {
    // The prefix alone always fails (no descriptors): read the whole header the prefix announces.
    const uint32_t headerLength = prefix[kOffHeaderLength] | (prefix[kOffHeaderLength + 1] << 8);
    std::vector<uint8_t> header(
        std::min<uint64_t>(std::max(headerLength, kHeaderPrefixSize), *size));
    DBF_RETURN_IF_ERROR(f.read(0, header.data(), header.size(), &got));
    schema = parseHeader(header.data(), got, *size, f.name());
  }
  if (!schema.ok()) return schema.status();
  auto codepage = Codepage::forMark(schema->codepageMark);
  if (!codepage.ok()) return withContext(codepage.status(), f.name());

  std::unique_ptr<Table> table(new Table(std::move(*file), std::move(*schema), *codepage,
                                         options.readOnly, options.exclusive));
  if (!rw) table->refuseWrites(viewOnly(table->name(), table->name()));
  if (!packPending.empty()) table->refuseWrites(packPending);
  if (const std::string why = linkRefusal(p); !why.empty())
    table->refuseWrites(linkedOut(table->name(), why));
  if (table->schema_.hasMemoFields() && !(options.withoutMemo && options.readOnly)) {
    const bool dbt = !table->schema_.isVfp() && table->schema_.version != kVersionFoxPro2Memo;
    const char* ext = dbt ? ".dbt" : ".fpt";
    auto memoPath = findCompanion(table->path(), ext);
    if (!memoPath.ok()) {
      if (!memoPath.status().isNotFound()) return memoPath.status();
      return Status::NotFound(table->name() + ": its memo file " +
                              companionPathFor(table->path(), ext).filename().string() +
                              " is missing");
    }
    auto memo = MemoFile::open(*memoPath, rw ? mode : OpenMode::kReadOnly,
                               dbt ? MemoFormat::kDbt : MemoFormat::kFpt);
    if (!memo.ok()) return memo.status();
    if (rw && !(*memo)->file().writable())
      table->refuseWrites(viewOnly(table->name(), (*memo)->file().name()));
    if (const std::string why = linkRefusal(*memoPath); !why.empty())
      table->refuseWrites(linkedOut(table->name(), why));
    table->memo_ = std::move(*memo);
    table->memo_->setShared(!options.exclusive);
  }
  DBF_RETURN_IF_ERROR(table->refresh());
  return table;
}

Result<std::unique_ptr<Table>> Table::create(const std::filesystem::path& path,
                                             const std::vector<FieldSpec>& fields,
                                             const CreateOptions& options) {
  const std::string fileName = path.filename().string();
  auto schema = buildSchema(fields, options.version, options.codepageMark, fileName);
  if (!schema.ok()) return schema.status();
  auto codepage = Codepage::forMark(options.codepageMark);
  if (!codepage.ok()) return withContext(codepage.status(), fileName);
  auto existing = findFileCaseBlind(path.parent_path(), fileName);
  if (existing.ok() || !existing.status().isNotFound())
    return Status::InvalidArgument(path.string() + ": a file of that name already exists");

  const bool memo = schema->hasMemoFields();
  const bool dbt = memo && !schema->isVfp() && schema->version != kVersionFoxPro2Memo;
  std::filesystem::path memoPath;
  if (memo) {
    memoPath = companionPathFor(path, dbt ? ".dbt" : ".fpt");
    auto stale = findFileCaseBlind(path.parent_path(), memoPath.filename().string());
    if (stale.ok())
      return Status::InvalidArgument(path.string() + ": a memo file " + stale->filename().string() +
                                     " is already there");
  }
  {
    auto file = File::create(path);
    if (!file.ok()) return file.status();
    std::vector<uint8_t> header = serializeHeader(*schema);
    header.push_back(kEofMarker);
    DBF_RETURN_IF_ERROR((*file)->write(0, header.data(), header.size()));
  }
  if (memo) {
    auto m = MemoFile::create(memoPath, dbt ? MemoFormat::kDbt : MemoFormat::kFpt,
                              options.memoBlockSize);
    if (!m.ok()) return m.status();
  }
  OpenOptions open;
  open.exclusive = options.exclusive;
  return Table::open(path, open);
}

Status Table::close() {
  if (closed_) return Status::OK();
  Status st = batch_ ? endBatch() : Status::OK();
  if (index_) {
    Status ix = index_->flush();
    if (st.ok()) st = ix;
  }
  for (uint32_t recno : lockedRecords_)
    if (!exclusive_) (void)file_->unlock(recordLockOffset(recno), 1);
  lockedRecords_.clear();
  if (headerLocked_) (void)unlockHeader();
  releaseMaps();
  closed_ = true;
  return st;
}

Status Table::checkWritable() const {
  if (closed_) return Status::InvalidArgument(name() + ": table is closed");
  if (readOnly_)
    return Status::InvalidArgument(readOnlyWhy_.empty() ? name() + ": opened read-only"
                                                        : readOnlyWhy_);
  if (index_ && !index_->maintainable()) {
    const std::string why = index_->unmaintainableReason();
    return Status::NotSupported(
        why.empty() ? name() +
                          ": its index has tags this program cannot keep current, so the "
                          "table is read-only"
                    : name() + " is read-only: " + why);
  }
  // Writing past a structural index nobody keeps current would leave it naming wrong rows for
  // every program that trusts it.
  if (!index_ && (schema_.tableFlags & kTableFlagCdx))
    return Status::InvalidArgument(name() +
                                   ": the header says it has a structural index, but none is "
                                   "attached to keep it current; writes refused");
  return Status::OK();
}

std::string Table::readOnlyReason() const {
  Status st = checkWritable();
  return st.ok() ? std::string() : st.message();
}

void Table::refuseWrites(std::string why) {
  if (!readOnly_) readOnlyWhy_ = std::move(why);
  readOnly_ = true;
}

Status Table::checkRecno(uint32_t recno) {
  if (recno > count_) DBF_RETURN_IF_ERROR(refreshCount());
  if (recno == 0 || recno > count_)
    return Status::InvalidArgument(name() + ": record " + std::to_string(recno) +
                                   " is outside 1.." + std::to_string(count_));
  return Status::OK();
}

Status Table::readCount(uint32_t* count, uint8_t* stamp, FileEnd* end) {
  uint8_t own[kStampSize];
  uint8_t* h = stamp ? stamp : own;
  DBF_RETURN_IF_ERROR(file_->readExact(kOffStamp, h, kStampSize));
  const uint8_t* b = h + (kOffRecordCount - kOffStamp);
  if (end) {
    // Where the stated records end there is nearly always the end mark and nothing after it: two
    // bytes asked for there, and one given, tell the size and the byte an append overwrites.
    const uint64_t at = schema_.headerLength + uint64_t{le32(b)} * schema_.recordLength;
    uint8_t tail[2];
    size_t got = 0;
    DBF_RETURN_IF_ERROR(file_->readOnce(at, tail, sizeof tail, &got));
    if (got == 1) {
      *end = {at + 1, tail[0]};
      *count = le32(b);
      return Status::OK();
    }
  }
  auto bytes = file_->size();
  if (!bytes.ok()) return bytes.status();
  if (end) *end = {*bytes, -1};
  const uint64_t body = *bytes > schema_.headerLength ? *bytes - schema_.headerLength : 0;
  // A count past the end of the file means the whole records that are there.
  *count = static_cast<uint32_t>(std::min<uint64_t>(le32(b), body / schema_.recordLength));
  return Status::OK();
}

Status Table::refresh() {
  cacheCount_ = 0;
  if (memo_) memo_->dropCache();
  return refreshCount();
}

void Table::forgetRecords() {
  cacheCount_ = 0;
  if (memo_) memo_->dropCache();
}

Status Table::refreshCount() {
  if (batch_) return Status::OK();  // we hold the header lock: nobody else has appended
  uint32_t n = 0;
  DBF_RETURN_IF_ERROR(readCount(&n));
  count_ = diskCount_ = n;
  return Status::OK();
}

Status Table::readFromDisk(uint32_t recno, uint8_t* buf) const {
  return file_->readExact(recordOffset(recno), buf, schema_.recordLength);
}

Status Table::read(uint32_t recno, RecordView* out) {
  DBF_RETURN_IF_ERROR(checkRecno(recno));
  const uint32_t len = schema_.recordLength;
  if (recno > diskCount_) {
    *out = RecordView(this, batchBuf_.data() + uint64_t{recno - diskCount_ - 1} * len, recno);
    return Status::OK();
  }
  if (!lockedRecords_.empty() && lockedRecords_.count(recno)) {
    scratch_.resize(len);
    DBF_RETURN_IF_ERROR(readFromDisk(recno, scratch_.data()));
    *out = RecordView(this, scratch_.data(), recno);
    return Status::OK();
  }
  if (recno < cacheFirst_ || recno >= cacheFirst_ + cacheCount_) {
    // Read ahead only while the caller walks forward; a random read costs one record.
    const uint32_t most = std::max<uint32_t>(1, kCacheBytes / len);
    readAhead_ = recno == lastRead_ + 1 ? std::min(most, readAhead_ * 2) : 1;
    const uint32_t n = std::min(readAhead_, diskCount_ - recno + 1);
    cache_.resize(uint64_t{n} * len);
    size_t got = 0;
    cacheCount_ = 0;
    // A record alone of a small table from the mapping when there is one: no system call. A
    // walk's windows, and records of a large table, are read: the same copy out of the page cache
    // without mapping in, and keeping resident, pages of a large table. A file cut short under the
    // mapping reads as below, which reports it.
    const bool small = recordOffset(diskCount_) + len <= kMappedTableBytes;
    if (const FileMap* m = n == 1 && small ? mapping(recno) : nullptr) {
      const uint8_t* src = m->data() + recordOffset(recno);
      uint8_t* dst = cache_.data();
      const size_t bytes = cache_.size();
      if (m->guard([&] { std::memcpy(dst, src, bytes); })) got = bytes;
      // A record past a cut within the last page reads as zeros (file_map.h): read it again.
      for (uint32_t i = 0; got && i < n; ++i)
        if (dst[uint64_t{i} * len] != kLiveFlag && dst[uint64_t{i} * len] != kDeletedFlag) got = 0;
    }
    if (got == 0)
      DBF_RETURN_IF_ERROR(file_->read(recordOffset(recno), cache_.data(), cache_.size(), &got));
    if (got < len)
      return Status::Corruption(name() + ": record " + std::to_string(recno) + " at offset " +
                                std::to_string(recordOffset(recno)) +
                                " is cut short by the end of the file");
    cacheFirst_ = recno;
    cacheCount_ = static_cast<uint32_t>(got / len);
  }
  lastRead_ = recno;
  *out = RecordView(this, cache_.data() + uint64_t{recno - cacheFirst_} * len, recno);
  return Status::OK();
}

const FileMap* Table::mapping(uint32_t recno) {
  if (!maps_.empty() && recordsIn(*maps_.back()) >= recno) return maps_.back().get();
  if (mapRefused_ || closed_) return nullptr;
  const uint64_t need = recordOffset(recno) + schema_.recordLength;
  // Bytes past the end of the file are mapped but not touched until records are counted there.
  auto m = FileMap::shared(*file_, need + need / 4 + (uint64_t{1} << 20));
  if (!m.ok()) {
    mapRefused_ = true;
    return nullptr;
  }
  maps_.push_back(std::move(*m));
  return maps_.back().get();
}

void Table::releaseMaps() {
  for (const auto& m : maps_) m->release();
}

uint32_t Table::recordsIn(const FileMap& map) const {
  if (map.size() < schema_.headerLength) return 0;
  return static_cast<uint32_t>(
      std::min<uint64_t>((map.size() - schema_.headerLength) / schema_.recordLength, UINT32_MAX));
}

Result<RecordView> Table::read(uint32_t recno) {
  RecordView v;
  Status st = read(recno, &v);
  if (!st.ok()) return st;
  return v;
}

Status Table::holdForSave() {
  Journal* save = Journal::active();
  if (!save || exclusive_) return Status::OK();
  auto [file, offset] = index_ ? index_->tableLock() : std::pair<File*, uint64_t>{nullptr, 0};
  if (!file) {
    file = file_.get();
    offset = kHeaderLockOffset;
  }
  return save->holdTable(*file, offset);
}

Status Table::holdForSave(const std::filesystem::path& folder, std::string_view name) {
  Journal* save = Journal::active();
  if (!save) return Status::InvalidArgument(std::string(name) + ": no save is open");
  auto table = findFileCaseBlind(folder, std::string(name) + ".dbf");
  if (!table.ok()) return table.status();
  DBF_RETURN_IF_ERROR(finishPendingPack(*table));
  const std::string shown = table->filename().string();
  auto index = findCompanion(*table, ".cdx");
  if (!index.ok() && !index.status().isNotFound()) return index.status();
  for (const auto* path : {&*table, index.ok() ? &*index : nullptr})
    if (path)
      if (const std::string why = linkRefusal(*path); !why.empty())
        return Status::InvalidArgument(linkedOut(shown, why));
  // The same byte holdForSave() takes through an open table.
  const std::filesystem::path& lockPath = index.ok() ? *index : *table;
  auto file = File::open(lockPath, OpenMode::kReadWriteIfAllowed);
  if (!file.ok()) return file.status();
  if (!(*file)->writable())
    return Status::InvalidArgument(viewOnly(shown, lockPath.filename().string()));
  return save->holdTable(**file, index.ok() ? cdx::kLockOffset : kHeaderLockOffset);
}

Status Table::lockForChange(uint32_t recno, bool wait) {
  Status st = wait ? file_->lock(recordLockOffset(recno), 1, LockKind::kExclusive)
                   : file_->tryLock(recordLockOffset(recno), 1, LockKind::kExclusive);
  if (st.isLocked())
    return Status::Locked(name() + ": record " + std::to_string(recno) +
                          " is locked by another user");
  return st;
}

Status Table::readMemo(const FieldDef& field, uint32_t block, std::string* out) const {
  if (!memo_) return Status::Corruption(name() + ": memo field without a memo file");
  if (field.isBinaryData()) return memo_->read(block, out);
  std::string raw;
  DBF_RETURN_IF_ERROR(memo_->read(block, &raw));
  out->clear();
  return codepage_->toUtf8(raw, out);
}

Status Table::lockHeader() {
  if (exclusive_ || headerLocked_) return Status::OK();
  DBF_RETURN_IF_ERROR(file_->lock(kHeaderLockOffset, 1, LockKind::kExclusive));
  headerLocked_ = true;
  return Status::OK();
}

Status Table::unlockHeader() {
  if (!headerLocked_) return Status::OK();
  headerLocked_ = false;
  return file_->unlock(kHeaderLockOffset, 1);
}

Status Table::loadAutoinc() {
  for (size_t i = 0; i < schema_.fields.size(); ++i) {
    FieldDef& f = schema_.fields[i];
    if (!f.autoinc()) continue;
    uint8_t b[4];
    DBF_RETURN_IF_ERROR(
        file_->readExact(kHeaderPrefixSize + kFieldDescriptorSize * i + kDescOffAutoincNext, b, 4));
    f.autoincNext = le32(b);
  }
  return Status::OK();
}

Status Table::writeHeaderState() {
  uint8_t h[kStampSize];
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  h[0] = static_cast<uint8_t>(schema_.isVfp() ? tm.tm_year % 100 : tm.tm_year);
  h[1] = static_cast<uint8_t>(tm.tm_mon + 1);
  h[2] = static_cast<uint8_t>(tm.tm_mday);
  putLe32(h + 3, diskCount_);
  DBF_RETURN_IF_ERROR(file_->write(kOffStamp, h, sizeof h));
  for (size_t i = 0; i < schema_.fields.size(); ++i) {
    const FieldDef& f = schema_.fields[i];
    if (!f.autoinc()) continue;
    uint8_t b[4];
    putLe32(b, f.autoincNext);
    DBF_RETURN_IF_ERROR(
        file_->write(kHeaderPrefixSize + kFieldDescriptorSize * i + kDescOffAutoincNext, b, 4));
  }
  return Status::OK();
}

Status Table::writeMemos(const RecordBuilder& rec, uint8_t* image, const uint8_t* before) {
  if (!memo_) return Status::OK();
  bool any = false;
  for (const auto& m : rec.memos_) any = any || m.has_value();
  if (!any) return Status::OK();
  DBF_RETURN_IF_ERROR(memo_->beginWrite());
  Status st;
  for (size_t i = 0; i < schema_.fields.size() && st.ok(); ++i) {
    if (!rec.memos_[i]) continue;
    const FieldDef& f = schema_.fields[i];
    uint32_t old = 0, block = 0;
    if (before && !fieldIsNull(schema_, f, before) &&
        !decodeMemoBlock(schema_, f, before, &old).ok())
      old = 0;
    st = old != 0 ? memo_->replace(old, memoTypeFor(f), *rec.memos_[i], &block)
                  : memo_->append(memoTypeFor(f), *rec.memos_[i], &block);
    if (st.ok()) encodeMemoBlock(schema_, f, block, image);
  }
  Status end = memo_->endWrite();
  return st.ok() ? end : withContext(st, name());
}

bool Table::ownSave() const { return !batch_ && !activeTransaction(); }

Result<uint32_t> Table::append(const RecordBuilder& rec) {
  DBF_RETURN_IF_ERROR(checkWritable());
  if (rec.table_ != this)
    return Status::InvalidArgument(name() + ": record built for another table");
  if (!ownSave()) return appendRecord(rec);
  return wholeWrite(folder(), [&] { return appendRecord(rec); });
}

Result<uint32_t> Table::appendRecord(const RecordBuilder& rec) {
  const bool single = !batch_;
  uint8_t stamp[kStampSize];  // as on file while the header lock is held
  FileEnd end{kUnknownSize, -1};
  if (single) {
    DBF_RETURN_IF_ERROR(holdForSave());
    DBF_RETURN_IF_ERROR(lockHeader());
    uint32_t n = 0;
    Status st = readCount(&n, stamp, &end);
    if (st.ok()) st = loadAutoinc();
    if (!st.ok()) {
      (void)unlockHeader();
      return st;
    }
    count_ = diskCount_ = n;
  }
  auto fail = [&](const Status& st) -> Status {
    if (single) (void)unlockHeader();
    return st;
  };
  if (count_ >= maxRecords_)
    return fail(Status::InvalidArgument(name() + ": the table is full (" +
                                        std::to_string(maxRecords_) + " records)"));
  // The index admits each record against the ones before it, so a batch hands those over first.
  if (!single && index_ && index_->hasKeyRules()) DBF_RETURN_IF_ERROR(writeBatchRecords());
  const uint32_t len = schema_.recordLength;
  std::vector<uint8_t>& image = single ? scratch_ : batchBuf_;
  const size_t at = single ? 0 : batchBuf_.size();
  image.resize(at + len + (single ? 1 : 0));
  std::memcpy(image.data() + at, rec.rec_.data(), len);
  std::vector<uint32_t> savedNext;
  for (size_t i = 0; i < schema_.fields.size(); ++i) {
    FieldDef& f = schema_.fields[i];
    if (!f.autoinc()) continue;
    if (rec.touched_[i]) {
      image.resize(at);
      return fail(Status::InvalidArgument(name() + ": field " + f.name +
                                          " is numbered automatically and cannot be set"));
    }
    savedNext.push_back(f.autoincNext);
    putLe32(image.data() + at + f.offset, f.autoincNext);
    f.autoincNext += f.autoincStep;
  }
  auto undoAutoinc = [&] {
    size_t k = 0;
    for (FieldDef& f : schema_.fields)
      if (f.autoinc()) f.autoincNext = savedNext[k++];
  };
  Status st = index_ ? withContext(index_->admit(count_ + 1, nullptr, image.data() + at), name())
                     : Status::OK();
  if (st.ok()) st = writeMemos(rec, image.data() + at, nullptr);
  if (!st.ok()) {
    undoAutoinc();
    image.resize(at);
    return fail(st);
  }
  const uint32_t recno = count_ + 1;
  if (!single) {
    ++count_;
    if (batchBuf_.size() >= kBatchBytes) DBF_RETURN_IF_ERROR(writeBatchRecords());
    return recno;
  }
  image[len] = kEofMarker;
  // The header's new stamp and the record's place are saved in the same journal write as the
  // index pages, so the index goes first. The stamp's bytes, the size and mostly the byte the
  // record overwrites were read under the header lock, so need no second read.
  const uint64_t place = recordOffset(recno);
  const uint8_t lastByte = static_cast<uint8_t>(end.lastByte);
  if (end.lastByte >= 0 && end.size == place + 1)
    st = file_->announceWrites({{place, image.data(), 1, &lastByte},
                                {place + 1, image.data() + 1, len},
                                {kOffStamp, stamp, kStampSize, stamp}},
                               end.size);
  else
    st = file_->announceWrites(
        {{place, image.data(), len + 1}, {kOffStamp, stamp, kStampSize, stamp}}, end.size);
  if (st.ok() && index_) st = index_->recordAppended(recno, image.data());
  if (st.ok()) st = file_->write(place, image.data(), len + 1);
  if (st.ok()) {
    count_ = diskCount_ = recno;
    st = writeHeaderState();
  }
  if (!st.ok()) {
    undoAutoinc();
    count_ = diskCount_ = recno - 1;
    return fail(st);
  }
  DBF_RETURN_IF_ERROR(unlockHeader());
  return recno;
}

Status Table::writeBatchRecords() {
  if (batchBuf_.empty()) return Status::OK();
  const uint32_t first = diskCount_ + 1;
  const uint32_t n = count_ - diskCount_;
  batchBuf_.push_back(kEofMarker);
  Status st = file_->write(recordOffset(first), batchBuf_.data(), batchBuf_.size());
  batchBuf_.pop_back();
  if (!st.ok()) return st;
  diskCount_ = count_;
  if (index_) {
    if (index_->hasKeyRules()) {
      for (uint32_t i = 0; i < n; ++i)
        DBF_RETURN_IF_ERROR(index_->recordAppended(
            first + i, batchBuf_.data() + uint64_t{i} * schema_.recordLength));
    } else {
      DBF_RETURN_IF_ERROR(index_->recordsStaged(first, n, batchBuf_.data(), schema_.recordLength));
    }
  }
  batchBuf_.clear();
  return Status::OK();
}

Status Table::beginBatch() {
  DBF_RETURN_IF_ERROR(checkWritable());
  if (batch_) return Status::InvalidArgument(name() + ": a batch is already open");
  DBF_RETURN_IF_ERROR(holdForSave());
  DBF_RETURN_IF_ERROR(lockHeader());
  uint32_t n = 0;
  Status st = readCount(&n);
  if (st.ok()) st = loadAutoinc();
  if (st.ok() && memo_) st = memo_->beginWrite();
  if (!st.ok()) {
    (void)unlockHeader();
    return st;
  }
  count_ = diskCount_ = n;
  batch_ = true;
  // Room for a whole hand-over and its end marker, so the buffer is never copied to grow. Pages
  // are only taken as records fill them.
  batchBuf_.reserve(kBatchBytes + 2 * size_t{schema_.recordLength});
  return Status::OK();
}

Status Table::flush() {
  if (!batch_) return Status::OK();
  DBF_RETURN_IF_ERROR(writeBatchRecords());
  // Counted records are found through the index from then on.
  if (index_) DBF_RETURN_IF_ERROR(index_->applyStaged());
  if (memo_) {
    // The memos a counted record names must be on file before the count.
    DBF_RETURN_IF_ERROR(memo_->endWrite());
    DBF_RETURN_IF_ERROR(memo_->beginWrite());
  }
  return writeHeaderState();
}

Status Table::endBatch() {
  if (!batch_) return Status::OK();
  Status st = writeBatchRecords();
  if (st.ok() && index_) st = index_->applyStaged();
  if (memo_) {
    Status m = memo_->endWrite();
    if (st.ok()) st = m;
  }
  if (st.ok()) st = writeHeaderState();
  if (st.ok() && index_) st = index_->flush();
  if (!st.ok()) {
    // Records past the count on file are invisible; forget them here too.
    if (index_) index_->dropStaged();
    batchBuf_.clear();
    count_ = diskCount_;
    (void)refresh();
  }
  batch_ = false;
  std::vector<uint8_t>().swap(batchBuf_);
  Status un = unlockHeader();
  return st.ok() ? un : st;
}

Status Table::update(uint32_t recno, const RecordBuilder& rec) {
  DBF_RETURN_IF_ERROR(checkWritable());
  DBF_RETURN_IF_ERROR(checkRecno(recno));
  if (rec.table_ != this)
    return Status::InvalidArgument(name() + ": record built for another table");
  for (size_t i = 0; i < schema_.fields.size(); ++i)
    if (rec.touched_[i] && schema_.fields[i].autoinc())
      return Status::InvalidArgument(name() + ": field " + schema_.fields[i].name +
                                     " is numbered automatically and cannot be set");
  if (!ownSave()) return updateRecord(recno, rec, activeTransaction() != nullptr);
  return wholeWrite(folder(), [&] { return updateRecord(recno, rec, false); });
}

Status Table::updateRecord(uint32_t recno, const RecordBuilder& rec, bool wait) {
  if (recno > diskCount_) DBF_RETURN_IF_ERROR(writeBatchRecords());
  DBF_RETURN_IF_ERROR(holdForSave());
  const bool takeLock = !exclusive_ && !lockedRecords_.count(recno);
  if (takeLock) DBF_RETURN_IF_ERROR(lockForChange(recno, wait));
  const uint32_t len = schema_.recordLength;
  std::vector<uint8_t> before(len), after;
  Status st = readFromDisk(recno, before.data());
  if (st.ok()) {
    after = before;
    for (size_t i = 0; i < schema_.fields.size(); ++i) {
      if (!rec.touched_[i]) continue;
      const FieldDef& f = schema_.fields[i];
      std::memcpy(after.data() + f.offset, rec.rec_.data() + f.offset, f.length);
      setNullBit(schema_, f.nullBit, after.data(), fieldIsNull(schema_, f, rec.rec_.data()));
      if (f.varBit >= 0) {
        const uint8_t* flags = rec.rec_.data() + schema_.fields[schema_.nullFlagsField].offset;
        setNullBit(schema_, f.varBit, after.data(), flags[f.varBit / 8] & (1u << (f.varBit % 8)));
      }
    }
    if (index_) st = withContext(index_->admit(recno, before.data(), after.data()), name());
    // The record's old bytes go in the memo file's journal write: a synced save then waits for
    // the disk once for both.
    if (st.ok() && memo_)
      st = file_->announceWrites({{recordOffset(recno), after.data(), len, before.data()}});
    if (st.ok()) st = writeMemos(rec, after.data(), before.data());
  }
  if (st.ok()) st = file_->overwrite(recordOffset(recno), after.data(), before.data(), len);
  if (st.ok() && index_) {
    st = index_->recordUpdated(recno, before.data(), after.data());
    if (!st.ok()) (void)file_->write(recordOffset(recno), before.data(), len);
  }
  if (st.ok() && recno >= cacheFirst_ && recno < cacheFirst_ + cacheCount_)
    std::memcpy(cache_.data() + uint64_t{recno - cacheFirst_} * len, after.data(), len);
  if (takeLock) {
    Status un = file_->unlock(recordLockOffset(recno), 1);
    if (st.ok()) st = un;
  }
  return st;
}

Status Table::setDeleted(uint32_t recno, bool deleted) {
  DBF_RETURN_IF_ERROR(checkWritable());
  DBF_RETURN_IF_ERROR(checkRecno(recno));
  if (!ownSave()) return setDeletedFlag(recno, deleted, activeTransaction() != nullptr);
  return wholeWrite(folder(), [&] { return setDeletedFlag(recno, deleted, false); });
}

Status Table::setDeletedFlag(uint32_t recno, bool deleted, bool wait) {
  if (recno > diskCount_) DBF_RETURN_IF_ERROR(writeBatchRecords());
  DBF_RETURN_IF_ERROR(holdForSave());
  const bool takeLock = !exclusive_ && !lockedRecords_.count(recno);
  if (takeLock) DBF_RETURN_IF_ERROR(lockForChange(recno, wait));
  const uint32_t len = schema_.recordLength;
  std::vector<uint8_t> before(len);
  Status st = readFromDisk(recno, before.data());
  std::vector<uint8_t> after = before;
  after[0] = deleted ? kDeletedFlag : kLiveFlag;
  if (st.ok() && after[0] != before[0]) {
    st = file_->write(recordOffset(recno), after.data(), 1);
    if (st.ok() && index_) {
      st = index_->recordUpdated(recno, before.data(), after.data());
      if (!st.ok()) (void)file_->write(recordOffset(recno), before.data(), 1);
    }
    if (st.ok() && recno >= cacheFirst_ && recno < cacheFirst_ + cacheCount_)
      cache_[uint64_t{recno - cacheFirst_} * len] = after[0];
  }
  if (takeLock) {
    Status un = file_->unlock(recordLockOffset(recno), 1);
    if (st.ok()) st = un;
  }
  return st;
}

Status Table::lockRecord(uint32_t recno) {
  DBF_RETURN_IF_ERROR(checkRecno(recno));
  // The lock is taken to change the record: a table that refuses writes says why at once.
  if (readOnly()) return Status::InvalidArgument(readOnlyReason());
  if (lockedRecords_.count(recno)) return Status::OK();
  if (!exclusive_) {
    const bool inSave = activeTransaction() != nullptr;
    if (inSave) DBF_RETURN_IF_ERROR(holdForSave());
    DBF_RETURN_IF_ERROR(lockForChange(recno, inSave));
  }
  lockedRecords_.insert(recno);
  cacheCount_ = 0;
  return Status::OK();
}

Status Table::unlockRecord(uint32_t recno) {
  if (!lockedRecords_.erase(recno)) return Status::OK();
  if (exclusive_) return Status::OK();
  return file_->unlock(recordLockOffset(recno), 1);
}

Status Table::setStructuralIndexFlag(bool on) {
  if (closed_ || readOnly_) return Status::InvalidArgument(name() + ": opened read-only");
  DBF_RETURN_IF_ERROR(lockHeader());
  uint8_t flags = 0;
  Status st = file_->readExact(kOffTableFlags, &flags, 1);
  if (st.ok()) {
    flags = on ? (flags | kTableFlagCdx) : (flags & ~kTableFlagCdx);
    st = file_->write(kOffTableFlags, &flags, 1);
    if (st.ok()) schema_.tableFlags = flags;
  }
  if (!batch_) {
    Status un = unlockHeader();
    if (st.ok()) st = un;
  }
  return st;
}

RecordReader Table::diskReader() {
  return [this](uint32_t recno, uint8_t* buf) { return readFromDisk(recno, buf); };
}

}  // namespace dbf
