#pragma once
// Helpers for the table tests: status assertions that print the message, whole-file byte access,
// and a one-call field reader.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dbf/status.h"
#include "dbf/status_assert.h"
#include "dbf/table.h"

namespace dbftest {

inline std::vector<uint8_t> readBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A journal wiped at the end of a save and kept, still locked, for the next one (or emptied by an
// older build): with no header it protects nothing, so a snapshot of the folder leaves it out.
inline bool emptyJournal(const std::filesystem::path& p) {
  if (p.extension() != ".fwj") return false;
  const std::vector<uint8_t> bytes = readBytes(p);
  return bytes.size() < 8 || std::string(bytes.begin(), bytes.begin() + 8) != "FWJRNL\r\n";
}

// Field `name` of record `recno`; a failed read comes back as the failing Status's text in a
// std::string, which no expected value equals.
inline dbf::Value fieldOf(dbf::Table& t, uint32_t recno, const std::string& name) {
  auto rec = t.read(recno);
  if (!rec.ok()) return rec.status().toString();
  const int i = t.schema().fieldIndex(name);
  if (i < 0) return std::string("no field ") + name;
  auto v = rec->value(static_cast<size_t>(i));
  if (!v.ok()) return v.status().toString();
  return *v;
}

}  // namespace dbftest
