// packBeside (table_replace.h): the pack of Table::pack written into new files beside the table,
// then swapped in through the roll-forward record of replace_format.h.
//
// Steps, each named as the test observer sees it:
//   1. the beside table file made and held (5); the live records' memo blocks gathered;
//   2. the memos copied compactly beside (MemoFile::copyCompact); the live records written beside,
//      their memo pointers moved with them, then the header with the new count;
//   3. the index built beside from the new records ("written"); the three files synced ("built");
//   4. the record written and synced with the folder ("recorded");
//   5. the renames ("renamed <name>" each) and the folder synced;
//   6. the record removed and the folder synced ("done").
// A failure in 1-4 removes what was made beside; after 4 the record stays for start-up to finish.

#include <cstring>
#include <ctime>
#include <unordered_map>

#include "dbf/cdx_file.h"
#include "dbf/cdx_index.h"
#include "dbf/cdx_tag.h"
#include "dbf/dbf_format.h"
#include "dbf/field_codec.h"
#include "dbf/replace_format.h"
#include "dbf/table.h"
#include "dbf/table_replace.h"
#include "dbf/table_replace_detail.h"

namespace dbf {

namespace fs = std::filesystem;

namespace {

constexpr size_t kChunkBytes = 4u << 20;

void putLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

std::string lowerExtension(const fs::path& p) {
  std::string e = p.extension().string();
  for (char& c : e)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return e;
}

// What the beside files are while steps 1-4 run: removed unless the record was written.
class BesideFiles {
 public:
  BesideFiles(fs::path folder, std::string stem) : folder_(std::move(folder)), stem_(stem) {}
  ~BesideFiles() {
    if (!kept_)
      (void)replace::removeBeside(folder_, stem_);  // the failure being returned says more
  }
  void keep() { kept_ = true; }

 private:
  fs::path folder_;
  std::string stem_;
  bool kept_ = false;
};

// The records of `table` read in chunks, each chunk handed to `fn(first, n, bytes)`.
template <class Fn>
Status forEachChunk(Table& table, std::vector<uint8_t>& chunk, Fn&& fn) {
  const TableSchema& s = table.schema();
  const uint32_t len = s.recordLength;
  const uint32_t count = table.recordCount();
  const uint32_t perChunk = std::max<uint32_t>(1, kChunkBytes / len);
  for (uint32_t first = 1; first <= count; first += perChunk) {
    const uint32_t n = std::min(perChunk, count - first + 1);
    chunk.resize(uint64_t{n} * len);
    DBF_RETURN_IF_ERROR(table.file().readExact(s.headerLength + uint64_t{first - 1} * len,
                                               chunk.data(), chunk.size()));
    DBF_RETURN_IF_ERROR(fn(first, n, chunk.data()));
  }
  return Status::OK();
}

}  // namespace

Status packBeside(Table& table) {
  using namespace replace;
  if (activeTransaction())
    return Status::InvalidArgument(table.name() + ": a pack cannot run inside a save");
  if (!table.exclusive())
    return Status::InvalidArgument(table.name() + ": pack needs an exclusive open");
  if (table.readOnly()) return Status::InvalidArgument(table.readOnlyReason());
  DBF_RETURN_IF_ERROR(table.endBatch());
  DBF_RETURN_IF_ERROR(table.refresh());
  RecordIndex* anyIndex = table.index();
  auto* index = dynamic_cast<CdxIndex*>(anyIndex);
  if (anyIndex && !index)
    return Status::NotSupported(table.name() +
                                ": its index is not a CDX file, so it is not "
                                "packed beside");
  const TableSchema& schema = table.schema();
  const uint32_t len = schema.recordLength;
  const fs::path folder = table.path().parent_path();
  const std::string stem = table.path().stem().string();
  if (fs::path record = folder / (stem + kRecordExtension); fs::exists(record))
    return Status::InvalidArgument(record.filename().string() +
                                   ": an earlier pack of this table did not finish; it is finished "
                                   "when the data folder is next opened with the table free");

  std::vector<size_t> memoFields;
  for (size_t i = 0; i < schema.fields.size(); ++i)
    if (schema.fields[i].isMemo()) memoFields.push_back(i);
  MemoFile* memo = memoFields.empty() ? nullptr : table.memoFile();

  DBF_RETURN_IF_ERROR(removeBeside(folder, stem));  // a dead pack's: the table is held (5)
  BesideFiles beside(folder, stem);
  const fs::path newDbf = folder / (stem + kPackInfix + ".dbf");
  auto out = File::create(newDbf);
  if (!out.ok()) return out.status();
  DBF_RETURN_IF_ERROR((*out)->tryLock(kOpenLockOffset, 1, LockKind::kExclusive));
  File& dbfOut = **out;

  // 1. The memo blocks the records that stay point at; a table without memos skips the pass.
  std::vector<uint32_t> blocks;
  std::vector<uint8_t> chunk;
  if (memo)
    DBF_RETURN_IF_ERROR(
        forEachChunk(table, chunk, [&](uint32_t first, uint32_t n, const uint8_t* c) {
          for (uint32_t k = 0; k < n; ++k) {
            const uint8_t* r = c + uint64_t{k} * len;
            if (r[0] == kDeletedFlag) continue;
            for (size_t i : memoFields) {
              uint32_t b = 0;
              Status st = decodeMemoBlock(schema, schema.fields[i], r, &b);
              if (!st.ok())
                return withContext(st, table.name() + ": field " + schema.fields[i].name +
                                           " of record " + std::to_string(first + k));
              if (b != 0 && !fieldIsNull(schema, schema.fields[i], r)) blocks.push_back(b);
            }
          }
          return Status::OK();
        }));

  // 2. Memos, then records, then the header.
  std::vector<Rename> renames{{newDbf.filename().string(), table.path().filename().string()}};
  std::unordered_map<uint32_t, uint32_t> moved;
  std::unique_ptr<File> memoOut;
  if (memo) {
    const std::string ext = lowerExtension(memo->file().path());
    const fs::path newMemo = folder / (stem + kPackInfix + ext);
    auto m = File::create(newMemo);
    if (!m.ok()) return m.status();
    memoOut = std::move(*m);
    DBF_RETURN_IF_ERROR(memo->copyCompact(blocks, *memoOut, &moved));
    renames.push_back({newMemo.filename().string(), memo->file().path().filename().string()});
  }
  std::vector<uint8_t> outBuf;
  outBuf.reserve(kChunkBytes + len);
  uint64_t writeAt = schema.headerLength;
  uint32_t kept = 0;
  const std::vector<size_t> noFields;
  const std::vector<size_t>& remap = memo ? memoFields : noFields;
  DBF_RETURN_IF_ERROR(forEachChunk(table, chunk, [&](uint32_t, uint32_t n, const uint8_t* c) {
    for (uint32_t k = 0; k < n; ++k) {
      const uint8_t* r = c + uint64_t{k} * len;
      if (r[0] == kDeletedFlag) continue;
      const size_t at = outBuf.size();
      outBuf.insert(outBuf.end(), r, r + len);
      for (size_t i : remap) {
        const FieldDef& f = schema.fields[i];
        uint32_t b = 0;
        if (fieldIsNull(schema, f, r)) {
          encodeMemoBlock(schema, f, 0, outBuf.data() + at);  // its old block is gone
          continue;
        }
        if (!decodeMemoBlock(schema, f, r, &b).ok() || b == 0) continue;
        auto it = moved.find(b);
        if (it != moved.end()) encodeMemoBlock(schema, f, it->second, outBuf.data() + at);
      }
      ++kept;
    }
    if (outBuf.size() < kChunkBytes) return Status::OK();
    DBF_RETURN_IF_ERROR(dbfOut.write(writeAt, outBuf.data(), outBuf.size()));
    writeAt += outBuf.size();
    outBuf.clear();
    return Status::OK();
  }));
  outBuf.push_back(kEofMarker);
  DBF_RETURN_IF_ERROR(dbfOut.write(writeAt, outBuf.data(), outBuf.size()));
  std::vector<uint8_t> header(schema.headerLength);
  DBF_RETURN_IF_ERROR(table.file().readExact(0, header.data(), header.size()));
  // Today's date and the new count, as Table::pack leaves them; the rest of the header as it was.
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  header[kOffStamp] = static_cast<uint8_t>(schema.isVfp() ? tm.tm_year % 100 : tm.tm_year);
  header[kOffStamp + 1] = static_cast<uint8_t>(tm.tm_mon + 1);
  header[kOffStamp + 2] = static_cast<uint8_t>(tm.tm_mday);
  putLe32(header.data() + kOffRecordCount, kept);
  DBF_RETURN_IF_ERROR(dbfOut.write(0, header.data(), header.size()));

  // 3. The index, from the records just written.
  if (index) {
    std::vector<CdxTagSpec> specs;
    for (CdxTag* t : index->file().tags())
      specs.push_back({t->name(), t->expression(), t->keyLength(), t->nullable(), t->padByte(),
                       t->candidate()});
    const fs::path newCdx = folder / (stem + kPackInfix + ".cdx");
    SequentialReader reader(dbfOut, schema.headerLength, len, kept);
    DBF_RETURN_IF_ERROR(CdxIndex::build(
        newCdx, indexLayout(schema), specs, kept,
        [&reader](uint32_t recno, uint8_t* buf) { return reader.read(recno, buf); }));
    renames.push_back({newCdx.filename().string(), index->file().path().filename().string()});
  }
  at("written");
  DBF_RETURN_IF_ERROR(dbfOut.sync());
  if (memoOut) DBF_RETURN_IF_ERROR(memoOut->sync());
  if (index) DBF_RETURN_IF_ERROR(syncFile(folder / (stem + kPackInfix + ".cdx")));
  at("built");

  // 4. The record: from here on the pack ends packed, now or at the next start.
  if (Status st = writeRecord(folder, stem, renames); !st.ok()) {
    (void)removeFile(folder / (stem + kRecordExtension));  // the failure being returned says more
    return st;
  }
  beside.keep();
  at("recorded");

  // 5, 6.
  DBF_RETURN_IF_ERROR(applyRenames(folder, renames));
  DBF_RETURN_IF_ERROR(removeFile(folder / (stem + kRecordExtension)));
  DBF_RETURN_IF_ERROR(syncFolder(folder));
  at("done");
  return Status::OK();
}

}  // namespace dbf
