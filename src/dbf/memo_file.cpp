#include "dbf/memo_file.h"

#include <algorithm>
#include <cstring>

namespace dbf {
namespace {

constexpr size_t kCacheSize = 64 * 1024;
constexpr size_t kFlushAt = 1 << 20;
constexpr uint64_t kMaxMemoFileSize =
    0x7FFFFFFF;  // FoxPro's 2 GB limit; also keeps lock bytes free

uint32_t be32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
void putBe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}
uint32_t le32(const uint8_t* p) {
  return p[0] | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
void putLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t roundUp(uint64_t v, uint64_t unit) { return (v + unit - 1) / unit * unit; }

}  // namespace

MemoFile::MemoFile(std::unique_ptr<File> file, MemoFormat format, uint32_t blockSize)
    : file_(std::move(file)), format_(format), blockSize_(blockSize) {}

MemoFile::~MemoFile() = default;

Result<std::unique_ptr<MemoFile>> MemoFile::open(const std::filesystem::path& path, OpenMode mode,
                                                 MemoFormat format) {
  auto file = File::open(path, mode);
  if (!file.ok()) return file.status();
  File& f = **file;
  auto size = f.size();
  if (!size.ok()) return size.status();
  uint8_t h[8];
  if (*size < kMemoHeaderSize)
    return Status::Corruption(f.name() + ": memo file is " + std::to_string(*size) +
                              " bytes, shorter than its 512-byte header");
  DBF_RETURN_IF_ERROR(f.readExact(0, h, sizeof h));
  uint32_t blockSize = 512;
  if (format == MemoFormat::kFpt) {
    blockSize = (static_cast<uint32_t>(h[6]) << 8) | h[7];
    if (blockSize == 0) blockSize = 1;
  }
  return std::unique_ptr<MemoFile>(new MemoFile(std::move(*file), format, blockSize));
}

Result<std::unique_ptr<MemoFile>> MemoFile::create(const std::filesystem::path& path,
                                                   MemoFormat format, uint32_t blockSize) {
  if (format == MemoFormat::kDbt) blockSize = 512;
  if (blockSize < 1 || blockSize > 0xFFFF)
    return Status::InvalidArgument(path.filename().string() + ": memo block size must be 1..65535");
  auto file = File::create(path);
  if (!file.ok()) return file.status();
  std::unique_ptr<MemoFile> m(new MemoFile(std::move(*file), format, blockSize));
  std::vector<uint8_t> h(kMemoHeaderSize, 0);
  if (format == MemoFormat::kFpt) {
    putBe32(h.data(), m->firstDataBlock());
    h[6] = static_cast<uint8_t>(blockSize >> 8);
    h[7] = static_cast<uint8_t>(blockSize);
  } else {
    putLe32(h.data(), 1);
  }
  DBF_RETURN_IF_ERROR(m->file_->write(0, h.data(), h.size()));
  DBF_RETURN_IF_ERROR(m->file_->truncate(uint64_t{m->firstDataBlock()} * blockSize));
  return m;
}

Status MemoFile::readRange(uint64_t offset, size_t n, std::string* out) const {
  out->clear();
  if (!pending_.empty() && offset >= pendingOffset_) {
    const uint64_t at = offset - pendingOffset_;
    if (at + n <= pending_.size()) {
      out->assign(pending_.data() + at, n);
      return Status::OK();
    }
  }
  if (cacheLen_ > 0 && offset >= cacheOffset_ && offset + n <= cacheOffset_ + cacheLen_) {
    out->assign(cache_.data() + (offset - cacheOffset_), n);
    return Status::OK();
  }
  if (n <= kCacheSize / 2) {
    cache_.resize(kCacheSize);
    size_t got = 0;
    cacheLen_ = 0;
    DBF_RETURN_IF_ERROR(file_->read(offset, cache_.data(), kCacheSize, &got));
    cacheOffset_ = offset;
    cacheLen_ = got;
    if (got < n)
      return Status::Corruption(name() + ": file ends at offset " + std::to_string(offset + got) +
                                " inside a " + std::to_string(n) + "-byte read at offset " +
                                std::to_string(offset));
    out->assign(cache_.data(), n);
    return Status::OK();
  }
  out->resize(n);
  return file_->readExact(offset, out->data(), n);
}

Status MemoFile::read(uint32_t block, std::string* data, uint32_t* type) const {
  const uint64_t offset = uint64_t{block} * blockSize_;
  if (block < firstDataBlock())
    return Status::Corruption(name() + ": memo block " + std::to_string(block) +
                              " lies inside the header");
  if (format_ == MemoFormat::kDbt) {
    // Runs to the first 0x1A; read block by block, never past the end of the file.
    data->clear();
    std::string chunk;
    for (uint64_t at = offset;; at += blockSize_) {
      size_t got = 0;
      chunk.resize(blockSize_);
      DBF_RETURN_IF_ERROR(file_->read(at, chunk.data(), blockSize_, &got));
      if (got == 0 && at == offset)
        return Status::Corruption(name() + ": memo block " + std::to_string(block) + " at offset " +
                                  std::to_string(offset) + " is past the end of the file");
      const size_t end = chunk.find('\x1A');
      if (end < got) {
        data->append(chunk, 0, end);
        break;
      }
      data->append(chunk, 0, got);
      if (got < blockSize_) break;  // no terminator before the end: take what is there
    }
    if (type) *type = kMemoTypeText;
    return Status::OK();
  }
  std::string head;
  Status st = readRange(offset, 8, &head);
  if (!st.ok())
    return Status::Corruption(name() + ": memo block " + std::to_string(block) + " at offset " +
                              std::to_string(offset) + " is past the end of the file");
  const auto* h = reinterpret_cast<const uint8_t*>(head.data());
  const uint32_t len = be32(h + 4);
  if (type) *type = be32(h);
  if (len > kCacheSize / 2) {
    auto size = file_->size();
    if (!size.ok()) return size.status();
    const uint64_t end =
        std::max<uint64_t>(*size, pending_.empty() ? 0 : pendingOffset_ + pending_.size());
    if (offset + 8 + uint64_t{len} > end)
      return Status::Corruption(name() + ": memo at block " + std::to_string(block) + " (offset " +
                                std::to_string(offset) + ") claims " + std::to_string(len) +
                                " bytes, past the end of the file (" + std::to_string(*size) +
                                " bytes)");
  }
  st = readRange(offset + 8, len, data);
  if (!st.ok())
    return Status::Corruption(name() + ": memo at block " + std::to_string(block) + " (offset " +
                              std::to_string(offset) + ") claims " + std::to_string(len) +
                              " bytes, past the end of the file");
  return Status::OK();
}

Status MemoFile::readHeaderNextFree(uint32_t* next) const {
  uint8_t h[4];
  DBF_RETURN_IF_ERROR(file_->readExact(0, h, 4));
  *next = format_ == MemoFormat::kFpt ? be32(h) : le32(h);
  return Status::OK();
}

Status MemoFile::beginWrite() {
  if (writeDepth_++ > 0) return Status::OK();
  if (shared_) {
    Status st = file_->lock(kMemoLockOffset, 1, LockKind::kExclusive);
    if (!st.ok()) {
      writeDepth_ = 0;
      return st;
    }
    locked_ = true;
  }
  uint32_t next = 0;
  Status st = readHeaderNextFree(&next);
  auto size = file_->size();
  if (st.ok() && !size.ok()) st = size.status();
  if (!st.ok()) {
    if (locked_) (void)file_->unlock(kMemoLockOffset, 1);
    locked_ = false;
    writeDepth_ = 0;
    return st;
  }
  const uint64_t end = roundUp(*size, blockSize_);
  if (st.ok() && uint64_t{next} * blockSize_ > end)
    st = Status::Corruption(name() + ": the header's next free block " + std::to_string(next) +
                            " lies past the end of the file (" + std::to_string(*size) + " bytes)");
  if (!st.ok()) {
    if (locked_) (void)file_->unlock(kMemoLockOffset, 1);
    locked_ = false;
    writeDepth_ = 0;
    return st;
  }
  nextOffset_ =
      std::max({uint64_t{next} * blockSize_, end, uint64_t{firstDataBlock()} * blockSize_});
  dropCache();
  return Status::OK();
}

Status MemoFile::flushPending() {
  if (pending_.empty()) return Status::OK();
  DBF_RETURN_IF_ERROR(file_->write(pendingOffset_, pending_.data(), pending_.size()));
  pending_.clear();
  dropCache();
  return Status::OK();
}

Status MemoFile::endWrite() {
  if (writeDepth_ == 0 || --writeDepth_ > 0) return Status::OK();
  // The pending blocks and the header's next free block in one write to the file: one journal
  // write, and in a synced save one wait for the disk, covers both.
  uint8_t h[4];
  const auto next = static_cast<uint32_t>(nextOffset_ / blockSize_);
  if (format_ == MemoFormat::kFpt)
    putBe32(h, next);
  else
    putLe32(h, next);
  uint32_t onDisk = 0;
  Status st = readHeaderNextFree(&onDisk);
  if (st.ok()) {
    std::vector<File::Run> runs;
    if (!pending_.empty()) runs.push_back({pendingOffset_, pending_.data(), pending_.size()});
    if (onDisk != next) runs.push_back({0, h, 4});
    if (!runs.empty()) st = file_->writeRuns(runs);
    if (st.ok() && !pending_.empty()) dropCache();
  }
  pending_.clear();
  if (locked_) {
    Status un = file_->unlock(kMemoLockOffset, 1);
    if (st.ok()) st = un;
    locked_ = false;
  }
  return st;
}

Status MemoFile::append(uint32_t type, std::string_view data, uint32_t* block) {
  if (writeDepth_ == 0) return Status::InvalidArgument(name() + ": memo append outside a write");
  uint64_t total;
  if (format_ == MemoFormat::kFpt) {
    total = roundUp(8 + uint64_t{data.size()}, blockSize_);
  } else {
    if (data.find('\x1A') != std::string_view::npos)
      return Status::InvalidArgument(name() + ": a dBase III memo cannot hold byte 0x1A");
    total = roundUp(uint64_t{data.size()} + 2, blockSize_);
  }
  if (nextOffset_ + total > kMaxMemoFileSize)
    return Status::InvalidArgument(name() + ": memo file would pass its 2 GB limit");
  if (pending_.empty()) pendingOffset_ = nextOffset_;
  const size_t start = pending_.size();
  pending_.resize(start + total, '\0');
  char* p = pending_.data() + start;
  if (format_ == MemoFormat::kFpt) {
    putBe32(reinterpret_cast<uint8_t*>(p), type);
    putBe32(reinterpret_cast<uint8_t*>(p) + 4, static_cast<uint32_t>(data.size()));
    std::memcpy(p + 8, data.data(), data.size());
  } else {
    std::memcpy(p, data.data(), data.size());
    p[data.size()] = p[data.size() + 1] = '\x1A';
  }
  *block = static_cast<uint32_t>(nextOffset_ / blockSize_);
  nextOffset_ += total;
  if (pending_.size() >= kFlushAt) return flushPending();
  return Status::OK();
}

Status MemoFile::replace(uint32_t block, uint32_t type, std::string_view data, uint32_t* newBlock) {
  if (writeDepth_ == 0) return Status::InvalidArgument(name() + ": memo write outside a write");
  if (format_ == MemoFormat::kFpt && block >= firstDataBlock()) {
    DBF_RETURN_IF_ERROR(flushPending());
    const uint64_t offset = uint64_t{block} * blockSize_;
    uint8_t h[8];
    size_t got = 0;
    DBF_RETURN_IF_ERROR(file_->read(offset, h, 8, &got));
    if (got == 8) {
      const uint64_t oldSpan = roundUp(8 + uint64_t{be32(h + 4)}, blockSize_);
      const uint64_t newSpan = roundUp(8 + uint64_t{data.size()}, blockSize_);
      if (newSpan <= oldSpan && offset + oldSpan <= nextOffset_) {
        std::string buf(8 + data.size(), '\0');
        putBe32(reinterpret_cast<uint8_t*>(buf.data()), type);
        putBe32(reinterpret_cast<uint8_t*>(buf.data()) + 4, static_cast<uint32_t>(data.size()));
        std::memcpy(buf.data() + 8, data.data(), data.size());
        dropCache();
        DBF_RETURN_IF_ERROR(file_->write(offset, buf.data(), buf.size()));
        *newBlock = block;
        return Status::OK();
      }
    }
  }
  return append(type, data, newBlock);
}

Status MemoFile::reset() {
  if (writeDepth_ == 0) return Status::InvalidArgument(name() + ": memo reset outside a write");
  pending_.clear();
  dropCache();
  const uint64_t end = uint64_t{firstDataBlock()} * blockSize_;
  DBF_RETURN_IF_ERROR(file_->truncate(end));
  nextOffset_ = end;
  return Status::OK();
}

Status MemoFile::spansOf(const std::vector<uint32_t>& blocks, std::vector<uint32_t>* sorted,
                         std::vector<uint64_t>* spans) const {
  sorted->clear();
  for (uint32_t b : blocks)
    if (b != 0) sorted->push_back(b);
  std::sort(sorted->begin(), sorted->end());
  sorted->erase(std::unique(sorted->begin(), sorted->end()), sorted->end());
  spans->assign(sorted->size(), 0);
  uint64_t prevEnd = uint64_t{firstDataBlock()} * blockSize_;
  std::string data;
  for (size_t i = 0; i < sorted->size(); ++i) {
    const uint64_t offset = uint64_t{(*sorted)[i]} * blockSize_;
    DBF_RETURN_IF_ERROR(read((*sorted)[i], &data));
    const uint64_t used = format_ == MemoFormat::kFpt ? 8 + data.size() : data.size() + 2;
    (*spans)[i] = roundUp(used, blockSize_);
    if (offset < prevEnd)
      return Status::Corruption(name() + ": the memo at block " + std::to_string((*sorted)[i]) +
                                " overlaps the one before it; not packed");
    prevEnd = offset + (*spans)[i];
  }
  return Status::OK();
}

Status MemoFile::compact(const std::vector<uint32_t>& blocks,
                         std::unordered_map<uint32_t, uint32_t>* moved) {
  // First pass: every span, checked, before a byte moves.
  std::vector<uint32_t> sorted;
  std::vector<uint64_t> spans;
  DBF_RETURN_IF_ERROR(spansOf(blocks, &sorted, &spans));

  DBF_RETURN_IF_ERROR(beginWrite());
  uint64_t write = uint64_t{firstDataBlock()} * blockSize_;
  std::string buf;
  Status st;
  for (size_t i = 0; i < sorted.size() && st.ok(); ++i) {
    const uint64_t offset = uint64_t{sorted[i]} * blockSize_;
    (*moved)[sorted[i]] = static_cast<uint32_t>(write / blockSize_);
    if (offset != write) {
      size_t got = 0;
      buf.assign(spans[i], '\0');
      st = file_->read(offset, buf.data(), buf.size(), &got);
      if (st.ok()) st = file_->write(write, buf.data(), buf.size());
    }
    write += spans[i];
  }
  if (st.ok()) st = file_->truncate(write);
  dropCache();
  nextOffset_ = write;
  Status end = endWrite();
  return st.ok() ? end : st;
}

Status MemoFile::copyCompact(const std::vector<uint32_t>& blocks, File& out,
                             std::unordered_map<uint32_t, uint32_t>* moved) const {
  std::vector<uint32_t> sorted;
  std::vector<uint64_t> spans;
  DBF_RETURN_IF_ERROR(spansOf(blocks, &sorted, &spans));
  const uint64_t headerBytes = uint64_t{firstDataBlock()} * blockSize_;
  std::string buf(headerBytes, '\0');
  DBF_RETURN_IF_ERROR(file_->readExact(0, buf.data(), buf.size()));
  // Memos go out in runs of about a megabyte: a write per memo would cost a system call each.
  uint64_t write = headerBytes, flushedTo = 0;
  auto flush = [&]() -> Status {
    DBF_RETURN_IF_ERROR(out.write(flushedTo, buf.data(), buf.size()));
    flushedTo += buf.size();
    buf.clear();
    return Status::OK();
  };
  for (size_t i = 0; i < sorted.size(); ++i) {
    (*moved)[sorted[i]] = static_cast<uint32_t>(write / blockSize_);
    const size_t at = buf.size();
    buf.resize(at + spans[i]);
    size_t got = 0;
    // The last memo's blocks may run past the end of a file that was not padded: zeros there.
    DBF_RETURN_IF_ERROR(
        file_->read(uint64_t{sorted[i]} * blockSize_, buf.data() + at, spans[i], &got));
    std::memset(buf.data() + at + got, 0, spans[i] - got);
    write += spans[i];
    if (buf.size() >= kFlushAt) DBF_RETURN_IF_ERROR(flush());
  }
  if (!buf.empty()) DBF_RETURN_IF_ERROR(flush());
  uint8_t h[4];
  const auto next = static_cast<uint32_t>(write / blockSize_);
  if (format_ == MemoFormat::kFpt)
    putBe32(h, next);
  else
    putLe32(h, next);
  return out.write(0, h, 4);
}

}  // namespace dbf
