#pragma once
// Index keys: the byte strings a CDX tag orders with memcmp (invariant (1) of cdx_format.h), made
// from typed values or from a field of a record image. Every key has the tag's fixed length.
//
// Encodings (MACHINE collation):
//   character C: the raw field bytes in the table's code page, blank padded to the key length;
//   N, F, B, Y and D, T: the 8-byte big-endian IEEE double with the sign bit flipped when >= 0
//   (-0.0
//     counts as +0.0) and all bits inverted when < 0; a date is its Julian day number, a datetime
//     the Julian day plus the fraction of the day, an empty date or datetime 0;
//   integer I: 4 bytes big-endian of (value XOR 0x80000000);
//   logical L: 'T' or 'F' (anything else in the record counts as 'F');
//   nullable field: a 0x80 byte before the value, or all zero bytes for a NULL (invariant (7)).

#include <cstdint>
#include <string>
#include <string_view>

namespace dbf {

// Where a field lives in a record image (delete flag at 0) and how its key is made.
struct KeyField {
  char type = 'C';          // C N F B Y I D T L
  uint32_t offset = 0;      // of the field within the record image
  uint32_t length = 0;      // of the field on disk
  int nullBit = -1;         // bit of _NullFlags, or -1 when the field is not nullable
  uint32_t nullOffset = 0;  // offset of the _NullFlags field when nullBit >= 0

  bool nullable() const { return nullBit >= 0; }
  // True for the types this engine can key: C N F B Y I D T L.
  bool keyable() const;
  // Key length of a tag over this field alone (C: field length; I: 4; L: 1; others 8; +1 nullable).
  uint32_t keyLength() const;
  // The pad byte of trailing-count compression: blank for character keys, 0 for binary ones.
  uint8_t padByte() const { return type == 'C' ? 0x20 : 0x00; }
  // The key of this field in `record`. REQUIRES: keyable(); record holds offset+length bytes.
  std::string keyOf(const uint8_t* record) const;
  // As keyOf, written to `out` (keyLength() bytes), for the write paths that make one per tag.
  void keyInto(const uint8_t* record, uint8_t* out) const;
  // This field of `record` as text for messages: character values quoted without trailing blanks,
  // numbers, dates (YYYY-MM-DD) and logicals as a person writes them, NULL for a null.
  std::string textOf(const uint8_t* record) const;
};

namespace cdxkey {

std::string character(std::string_view bytes, uint32_t keyLength);
std::string number(double v);
std::string integer(int32_t v);
std::string logical(bool v);
// Julian day number of a proleptic Gregorian date (1996-07-04 -> 2450269).
int64_t julianDay(int year, int month, int day);
std::string date(int year, int month, int day);
std::string dateTime(int64_t julianDay, int64_t msOfDay);
// A present value of a nullable field, and a NULL of a nullable tag's full key length.
std::string present(std::string_view valueKey);
std::string null(uint32_t keyLength);

// Key bytes for messages: two hex digits a byte ("80 00 00 01"), followed by the key quoted when
// every byte is printable ASCII.
std::string describe(std::string_view key);

// The double an N or F field's ASCII holds; blanks and unreadable text give 0.
double parseNumeric(std::string_view text);

}  // namespace cdxkey
}  // namespace dbf
