#pragma once
// clang-format off
// The journal of an all-or-nothing save (journal.h): one file per process and data folder, named
// "~txn-<pid>-<n>.fwj", holding the bytes the save is about to replace. A process keeps it, locked,
// from save to save (9); each save writes its header and records over the last one's from the
// start, and ends by wiping the header.
//
// Layout (integers little-endian):
//   header, 32 bytes:
//      0  8  magic "FWJRNL\r\n"
//      8  4  format version (2; 1 from older builds, read the same with a stamp of 0)
//     12  4  process id of the writer (for a person reading the folder; recovery trusts the lock)
//     16  8  the save's stamp: differs from every earlier save in the same file
//     24  4  CRC-32 (IEEE) of bytes 0..23
//     28  4  zero
//   records, one after another, each:
//      0  4  payload length n
//      4  1  type
//      5  n  payload
//    5+n  4  CRC-32 of bytes 0..5+n-1, XOR the low 32 bits of the stamp
//   record types and payloads:
//     kRecFile    u32 id, u8 created (1: the save made this file), then the file's name in the
//                 folder
//     kRecSize    u32 id, u64 the file's size before the save first grew or cut it
//     kRecImage   u32 id, u64 offset, then the bytes that were there before the save
//
// Invariants:
//   (1) A kRecFile record precedes every other record of its id.
//   (2) Every record is written to the journal before the write it protects starts; when the save
//       syncs, it is also synced first (a power cut may put any written page on disk, in any
//       order, and none that was not).
//   (3) Each byte below a file's recorded size is imaged at most once, with its value before the
//       save; bytes past the size are never imaged: undoing cuts the file back to the size. A file
//       with no kRecSize never grew or shrank during the save and is not cut.
//   (4) The journal is complete up to the first record that runs past the end of the file or fails
//       its CRC. What follows was never followed by a write (2), or is an earlier save's, whose
//       stamp fails the CRC, so undoing ignores it.
//   (5) The header is whole while the save may have changed a file: commit syncs the files before
//       it wipes the header; undoing syncs the restored files before it wipes it. The wipe itself
//       is not synced: until it reaches the disk a power cut can only undo a save whose files are
//       all on disk, which leaves the folder as before it. Another save may write the same bytes
//       once this one's locks are gone, so every save syncs the journals other processes hold in
//       the folder (and the folder, when one was removed) before its first protected write.
//   (6) A live save holds an OFD write lock on byte 0 of its journal. A journal no descriptor locks
//       belongs to a save whose process died, and is undone by the next one to look.
//   (7) A journal is made under its own name (O_EXCL), locked, and only then given a header; a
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
//   (9) Between saves the process keeps its journal open and locked, its header wiped, for the
//       next save on the folder, synced or not; a save that began a journal write wipes it even if
//       the write failed. Wiped, it has no whole header (7): held, recovery passes over it; left by
//       a dead process, recovery removes it. A user who may not write it passes over it too
//       when it is held or wiped. The file is made with room for a usual save's records written
//       as zeros, so a save's journal writes change no block map and its sync writes data alone.
//       Older builds (version 1) removed the journal of a synced save at its end, and cut an
//       unsynced save's to nothing.
// clang-format on

#include <cstddef>
#include <cstdint>

namespace dbf::journal {

inline constexpr char kMagic[8] = {'F', 'W', 'J', 'R', 'N', 'L', '\r', '\n'};
inline constexpr uint32_t kVersion = 2;
inline constexpr uint32_t kVersionUnstamped = 1;  // older builds: no stamp
inline constexpr size_t kHeaderStampOffset = 16;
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
