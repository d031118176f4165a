#pragma once
// The DBF table file, as Visual FoxPro and dBase III / FoxBASE write it. Shared by the reader, the
// writer and the index code. All integers are little-endian.
//
// Header (32 bytes):
//   0      version byte (kVersion*)
//   1..3   last update YY MM DD (VFP writes year % 100; some programs year - 1900; both are read)
//   4..7   record count (u32)
//   8..9   header length = offset of record 1 (u16). Trusted over the descriptor count.
//   10..11 record length including the delete flag (u16)
//   28     table flags: 0x01 structural CDX, 0x02 has memo, 0x04 is a database container
//   29     code-page mark (codepage.h); 0 = unmarked, read as Windows-1252
// Field descriptors (32 bytes each) from offset 32:
//   0..10  name, ASCII, NUL-padded      11  type letter
//   12..15 offset in record (VFP only; recomputed by summing lengths, since some writers put 0)
//   16     length      17  decimals      18  flags (kFieldFlag*)
//   19..22 autoincrement next value (u32)   23  autoincrement step (u8)
// Then 0x0D, then for VFP versions a 263-byte backlink (path of the owning database, NUL-padded).
// Records follow at the header length: byte 0 is ' ' (live) or '*' (deleted), then the fields.
// After the last record normally one 0x1A; some VFP files have none.
//
// Field encodings: see value.h for the mapping to values. C/V/Q: bytes padded with spaces (V/Q
// shorter than the width keep their length in the last byte and set their varlength bit); N/F:
// right-justified ASCII, all blanks = empty; I: int32; B: double; Y: int64 x 10,000; D: "YYYYMMDD",
// 8 blanks = empty; T: int32 Julian day + int32 milliseconds, 0/0 = empty; L: 'T'/'F'/'Y'/'N',
// ' ' or '?' = empty; M/G/W: int32 memo block (VFP) or 10 ASCII digits (dBase/FoxPro 2), 0/blank =
// none. `_NullFlags` (type '0', flags 0x05) holds, LSB first, a varlength bit for each V/Q field
// and a null bit for each nullable field, in field order.
//
// Invariants this engine keeps when writing (tests cite them by number):
//   (1) record count x record length + header length <= file size; records are written before the
//       count that covers them, so a reader never counts a record that is not yet on file.
//   (2) the file ends with one 0x1A after the last counted record (written with the records).
//   (3) only bytes 1..7, byte 28 and the autoincrement bytes of the header are ever rewritten; the
//       descriptors and backlink of an existing table stay as found.
//   (4) field offsets are sums of lengths; record length = 1 + sum of field lengths.
//
// Sources: the vendor's "Table File Structure" and "System Capacities" pages, and real VFP tables.

#include <cstdint>

namespace dbf {

inline constexpr uint8_t kVersionDbase3 = 0x03;
inline constexpr uint8_t kVersionDbase3Memo = 0x83;
inline constexpr uint8_t kVersionFoxPro2Memo = 0xF5;
inline constexpr uint8_t kVersionVfp = 0x30;
inline constexpr uint8_t kVersionVfpAutoinc = 0x31;
inline constexpr uint8_t kVersionVfpVarchar = 0x32;

inline bool isVfpVersion(uint8_t v) { return v == 0x30 || v == 0x31 || v == 0x32; }
inline bool isKnownVersion(uint8_t v) {
  return isVfpVersion(v) || v == kVersionDbase3 || v == kVersionDbase3Memo ||
         v == kVersionFoxPro2Memo;
}

inline constexpr uint32_t kHeaderPrefixSize = 32;
inline constexpr uint32_t kFieldDescriptorSize = 32;
inline constexpr uint32_t kBacklinkSize = 263;
inline constexpr uint8_t kHeaderTerminator = 0x0D;
inline constexpr uint8_t kEofMarker = 0x1A;
inline constexpr uint8_t kLiveFlag = ' ';
inline constexpr uint8_t kDeletedFlag = '*';

// The date of the last update (3 bytes) and the record count: what every append rewrites.
inline constexpr uint32_t kOffStamp = 1;
inline constexpr uint32_t kStampSize = 7;
inline constexpr uint32_t kOffRecordCount = 4;
inline constexpr uint32_t kOffHeaderLength = 8;
inline constexpr uint32_t kOffRecordLength = 10;
inline constexpr uint32_t kOffTableFlags = 28;
inline constexpr uint32_t kOffCodepage = 29;

inline constexpr uint8_t kTableFlagCdx = 0x01;
inline constexpr uint8_t kTableFlagMemo = 0x02;
inline constexpr uint8_t kTableFlagDbc = 0x04;

inline constexpr uint32_t kDescOffName = 0;
inline constexpr uint32_t kDescOffType = 11;
inline constexpr uint32_t kDescOffOffset = 12;
inline constexpr uint32_t kDescOffLength = 16;
inline constexpr uint32_t kDescOffDecimals = 17;
inline constexpr uint32_t kDescOffFlags = 18;
inline constexpr uint32_t kDescOffAutoincNext = 19;
inline constexpr uint32_t kDescOffAutoincStep = 23;

inline constexpr uint8_t kFieldFlagSystem = 0x01;
inline constexpr uint8_t kFieldFlagNullable = 0x02;
inline constexpr uint8_t kFieldFlagBinary = 0x04;
inline constexpr uint8_t kFieldFlagAutoinc = 0x08;

inline constexpr char kNullFlagsName[] = "_NullFlags";
inline constexpr uint32_t kMaxFields = 255;
inline constexpr uint32_t kMaxRecordLength = 65500;
inline constexpr uint32_t kMaxNameLength = 10;

// Lock bytes (VFP's scheme: the header is "record 0" at 0x7FFFFFFE, record n one byte below per n).
// kOpenLockOffset is ours: every shared open holds a read lock on it and an exclusive open a write
// lock, so an exclusive open fails at once while anyone has the table open and keeps them out.
inline constexpr uint64_t kHeaderLockOffset = 0x7FFFFFFE;
inline constexpr uint64_t kOpenLockOffset = 0x7FFFFFFF;
inline constexpr uint64_t recordLockOffset(uint32_t recno) { return kHeaderLockOffset - recno; }

}  // namespace dbf
