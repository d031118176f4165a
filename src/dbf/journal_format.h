#pragma once
// clang-format off
// The journal of an all-or-nothing save (journal.h): one file per open save in the data folder,
// named "~txn-<pid>-<n>.fwj", holding the bytes the save is about to replace. Between unsynced
// saves a process keeps its last one, empty and still locked, for the next save (9).
//
// Layout (integers little-endian):
//   header, 32 bytes:
//      0  8  magic "FWJRNL\r\n"
//      8  4  format version (1)
//     12  4  process id of the writer (for a person reading the folder; recovery trusts the lock)
//     16  8  zero
//     24  4  CRC-32 (IEEE) of bytes 0..23
//     28  4  zero
//   records, one after another, each:
//      0  4  payload length n
//      4  1  type
//      5  n  payload
//    5+n  4  CRC-32 of bytes 0..5+n-1
//   record types and payloads:
//     kRecFile    u32 id, u8 created (1: the save made this file), then the file's name in the
//                 folder
//     kRecSize    u32 id, u64 the file's size before the save first grew or cut it
//     kRecImage   u32 id, u64 offset, then the bytes that were there before the save
//
// Invariants:
//   (1) A kRecFile record precedes every other record of its id.
//   (2) Every record is written to the journal (and, when the save syncs, synced before its first
//       protected write) before the write it protects starts.
//   (3) Each byte below a file's recorded size is imaged at most once, with its value before the
//       save; bytes past the size are never imaged: undoing cuts the file back to the size. A file
//       with no kRecSize never grew or shrank during the save and is not cut.
//   (4) The journal is complete up to the first record that runs past the end of the file or fails
//       its CRC. What follows was never followed by a write (2), so undoing ignores it.
//   (5) The journal exists while the save may have changed a file: commit syncs the files before
//       it unlinks the journal; undoing syncs the restored files before it unlinks it. An
//       unsynced save cuts it to nothing instead (9).
//   (6) A live save holds an OFD write lock on byte 0 of its journal. A journal no descriptor locks
//       belongs to a save whose process died, and is undone by the next one to look.
//   (7) A journal is made under its own name (O_EXCL), locked, and only then given its header; a
//       journal with no whole header protected no write, and recovery removes it. A recovery may
//       open a new journal before its maker locks it and remove it so; the maker therefore checks,
//       once it holds the lock, that the name still leads to its file, and else starts again
//       under the next name. Older builds made "<name>.fwj-new" first and renamed it once locked:
//       an unlocked ".fwj-new" protected no write and is removed once a minute old (younger, its
//       maker may be about to lock it).
//   (8) Every name in a journal is a plain entry of the journal's folder: no separator, not "." or
//       "..", and no symbolic link but one to another such entry that is no link. Recovery checks
//       every name and opens every file before it puts back a byte, and refuses the whole journal
//       otherwise: it is a file anyone who may write the folder may have made.
//   (9) An unsynced save ends by cutting its journal to nothing, and its process keeps the file
//       open and locked for its next unsynced save on the folder, which writes the header with its
//       first records; a save that began a journal write cuts it even if the write failed. Empty,
//       it has no whole header (7): held, recovery passes over it; left by
//       a dead process, recovery removes it. A user who may not write it passes over it too
//       when it is held or empty. Synced saves always make a journal of their own: on disk a kept
//       one may still hold an earlier save's records until the kernel writes the cut.
// clang-format on

#include <cstddef>
#include <cstdint>

namespace dbf::journal {

inline constexpr char kMagic[8] = {'F', 'W', 'J', 'R', 'N', 'L', '\r', '\n'};
inline constexpr uint32_t kVersion = 1;
inline constexpr size_t kHeaderSize = 32;
inline constexpr size_t kHeaderCrcOffset = 24;
inline constexpr size_t kRecordHead = 5;  // length, type
inline constexpr size_t kRecordTail = 4;  // CRC
inline constexpr uint8_t kRecFile = 1;
inline constexpr uint8_t kRecSize = 2;
inline constexpr uint8_t kRecImage = 3;
inline constexpr char kExtension[] = ".fwj";
inline constexpr char kNewExtension[] = ".fwj-new";

uint32_t crc32(const void* data, size_t n);
// The same CRC by tables alone: what crc32 falls back to where the CPU has no carry-less multiply.
uint32_t crc32Portable(const void* data, size_t n);

}  // namespace dbf::journal
