// Feeds arbitrary bytes to the CDX reader as an index file: open, check every tag, walk it both
// ways, seek, and on what checks clean, insert and erase a key; each tag's expressions go through
// the FOR-condition compiler, and what compiles is evaluated on a record. A finding is a crash, a
// sanitizer report or a hang; errors returned as Status are the point. Seeds:
// tests/fixtures/cdx/small.cdx and the sample CDX files.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dbf/cdx_cursor.h"
#include "dbf/cdx_file.h"
#include "dbf/cdx_filter.h"
#include "dbf/cdx_index.h"
#include "dbf/cdx_sort.h"
#include "dbf/cdx_tag.h"

namespace {

std::filesystem::path workFile() {
  static const std::filesystem::path p =
      std::filesystem::temp_directory_path() / ("cdx_fuzz." + std::to_string(getpid()) + ".cdx");
  return p;
}

// The fields the expressions may name, over a 24-byte record.
const std::vector<dbf::IndexedField>& filterFields() {
  static const std::vector<dbf::IndexedField> fields = {{"NAME", {'C', 1, 10}},
                                                        {"AMOUNT", {'N', 11, 8}},
                                                        {"QTY", {'I', 19, 4}},
                                                        {"ACTIVE", {'L', 23, 1}}};
  return fields;
}

void evaluate(const std::string& expr) {
  static const uint8_t record[24] = {'*', 'N', 'g', 'a', 't', 'a', ' ', ' ', ' ', ' ', ' ', ' ',
                                     ' ', ' ', '1', '2', '.', '5', '0', 7,   0,   0,   0,   'T'};
  std::string why;
  if (auto f = dbf::CdxFilter::compile(expr, filterFields(), &why)) (void)f->admits(record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(workFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  auto cdx = dbf::CdxFile::open(workFile(), dbf::OpenMode::kReadWrite);
  if (!cdx.ok()) return 0;
  for (dbf::CdxTag* tag : (*cdx)->tags()) {
    tag->setPadByte(size % 2 ? ' ' : 0);
    evaluate(tag->forExpression());
    evaluate(tag->expression());
    const bool sound = tag->check(nullptr).ok();
    dbf::CdxCursor c(*tag);
    int steps = 0;
    for (auto ok = c.first(); ok.ok() && *ok && steps < 100000; ok = c.next()) ++steps;
    for (auto ok = c.last(); ok.ok() && *ok && steps < 200000; ok = c.prior()) ++steps;
    std::string key(tag->keyLength(), 'A');
    (void)c.seek(key);
    (void)c.seekNearest(key.substr(0, 1));
    (void)c.seekPrefix("A");
    if (sound && (*cdx)->beginWrite().ok()) {
      dbf::Status st = tag->insert(key, 1);
      if (st.ok()) st = tag->erase(key, 1);
      (void)(*cdx)->endWrite(st.ok());
    }
    if (sound && (*cdx)->beginWrite().ok()) {
      // A batch's sorted run, keys spread from the start of the byte range to its end, merged
      // into the tree as it stands; thrown away after.
      constexpr uint32_t kRun = 64;
      std::vector<uint8_t> run(size_t{kRun} * tag->keyLength(), 'A');
      for (uint32_t i = 0; i < kRun; ++i) run[size_t{i} * tag->keyLength()] = uint8_t(i * 4);
      std::vector<uint32_t> order;
      dbf::sortKeys(run.data(), tag->keyLength(), kRun, &order);
      (void)tag->insertRun(run.data(), order.data(), kRun, 0x7FFF0000u);
      (void)(*cdx)->endWrite(false);
    }
  }
  return 0;
}
