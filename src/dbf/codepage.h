#pragma once
// dbf::Codepage: the text encoding a table's code-page mark (header byte 29) names, converting
// between its bytes and UTF-8. Conversion is strict both ways: a character the code page cannot
// hold is refused, never replaced. Single-byte pages are converted through tables that iconv fills
// once per page; multi-byte pages (932, 936, 949, 950) go through iconv on each call.
//
// Bytes a single-byte page leaves undefined (0x81 in Windows-1252) read as the C1 control of the
// same number and write back to the same byte, as Windows does, so no stored byte is ever lost.
// Codepage objects are immutable and may be shared between threads.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dbf/status.h"

namespace dbf {

class Codepage {
 public:
  // The page for a header mark; 0 (unmarked) is Windows-1252. NotSupported for an unknown mark.
  // Pages are built once and shared: the pointer stays valid for the life of the program.
  static Result<const Codepage*> forMark(uint8_t mark);
  // The mark for an iconv-style name ("CP1252", "CP437"...), or 0 when there is none.
  static uint8_t markFor(std::string_view iconvName);

  ~Codepage();
  Codepage(const Codepage&) = delete;
  Codepage& operator=(const Codepage&) = delete;

  uint8_t mark() const { return mark_; }
  const std::string& name() const { return name_; }

  // Appends the UTF-8 of `bytes` to *out. Fails only on a multi-byte page with a broken sequence.
  Status toUtf8(std::string_view bytes, std::string* out) const;
  // Appends the page's bytes for `utf8` to *out. InvalidArgument naming the first character the
  // page cannot hold (or bad UTF-8); *out is then unspecified.
  Status fromUtf8(std::string_view utf8, std::string* out) const;
  // True only when fromUtf8 would give `utf8` back byte for byte: ASCII on a single-byte page
  // that keeps ASCII as it is, as almost every stored text is; the caller may then use the text
  // without converting it. False tells nothing: convert.
  bool keepsAsIs(std::string_view utf8) const;

 private:
  Codepage(uint8_t mark, std::string name);
  Status init();
  Status iconvConvert(const char* from, const char* to, std::string_view in,
                      std::string* out) const;

  uint8_t mark_;
  std::string name_;
  bool singleByte_ = true;
  // Single-byte pages: UTF-8 for each byte, and the byte for each code point below 0x10000.
  std::string toUtf8Table_[256];
  std::unique_ptr<int16_t[]> fromUnicode_;
  bool asciiKept_ = false;  // single-byte, and every byte below 0x80 maps to itself
};

}  // namespace dbf
