#pragma once
// Tags as other programs write them, for tests: a FOR filter, UNIQUE, descending or over an
// expression. The tree is written by the engine's own bottom-up build from the entries given (the
// caller works out what the other program keeps: a UNIQUE tag's first record of each key, a FOR
// tag's admitted records), and the header bytes the engine never writes are set afterwards, as
// FoxPro lays them out: options 0x01 (UNIQUE) and 0x08 (FOR), the descending word at 0x1F6, and the
// FOR expression after the key expression in the pool. A descending tag's keys are stored
// ascending like any other's; its readers walk it backwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "dbf/cdx_file.h"
#include "dbf/cdx_format.h"
#include "dbf/cdx_tag.h"
#include "dbf/status_assert.h"

namespace cdxtest {

struct ForeignTag {
  std::string name, expression, forExpression;
  uint32_t keyLength = 0;
  uint8_t pad = ' ';
  bool unique = false;
  bool descending = false;
  std::vector<std::pair<std::string, uint32_t>> entries;  // ordered by key, then record
};

inline void addForeignTags(const std::filesystem::path& cdx, const std::vector<ForeignTag>& tags) {
  std::vector<uint32_t> headers;
  {
    auto file = dbf::CdxFile::open(cdx, dbf::OpenMode::kReadWrite);
    ASSERT_TRUE(file.ok()) << file.status().toString();
    for (const ForeignTag& t : tags) {
      ASSERT_OK((*file)->beginWrite());
      auto tag = (*file)->addTag({t.name, t.expression, t.keyLength, false, t.pad});
      ASSERT_TRUE(tag.ok()) << tag.status().toString();
      std::string keys;
      std::vector<uint32_t> recnos;
      for (const auto& [key, recno] : t.entries) {
        ASSERT_EQ(key.size(), t.keyLength) << t.name;
        keys += key;
        recnos.push_back(recno);
      }
      ASSERT_OK((*tag)->build(reinterpret_cast<const uint8_t*>(keys.data()), recnos.data(),
                              recnos.size()));
      ASSERT_OK((*file)->endWrite(true));
      headers.push_back((*tag)->headerOffset());
    }
    ASSERT_OK((*file)->flush());
  }
  std::fstream f(cdx, std::ios::in | std::ios::out | std::ios::binary);
  auto put16 = [&](uint32_t at, uint16_t v) {
    f.seekp(at);
    f.put(static_cast<char>(v & 0xFF));
    f.put(static_cast<char>(v >> 8));
  };
  for (size_t i = 0; i < tags.size(); ++i) {
    const ForeignTag& t = tags[i];
    const uint32_t h = headers[i];
    f.seekg(h + dbf::cdx::kHdrOptions);
    uint8_t options = static_cast<uint8_t>(f.get());
    if (t.unique) options |= dbf::cdx::kOptUnique;
    if (!t.forExpression.empty()) options |= dbf::cdx::kOptFor;
    f.seekp(h + dbf::cdx::kHdrOptions);
    f.put(static_cast<char>(options));
    if (t.descending) put16(h + dbf::cdx::kHdrDescending, 1);
    if (!t.forExpression.empty()) {
      const uint32_t at = static_cast<uint32_t>(t.expression.size() + 1);
      put16(h + dbf::cdx::kHdrForPos, static_cast<uint16_t>(at));
      put16(h + dbf::cdx::kHdrForLen, static_cast<uint16_t>(t.forExpression.size() + 1));
      f.seekp(h + dbf::cdx::kHdrExprPool + at);
      f.write(t.forExpression.data(), static_cast<std::streamsize>(t.forExpression.size()));
    }
  }
  ASSERT_TRUE(f.good());
}

}  // namespace cdxtest
