#pragma once
// clang-format off
// The files of a replacement of a table's files (table_replace.h), in the table's folder, where
// <stem> is the table file's name without ".dbf" as it is spelt on disk.
//
// Beside files, made new (O_EXCL), written whole and synced before anything refers to them:
//   <stem>.pack.dbf, <stem>.pack.fpt or <stem>.pack.dbt, <stem>.pack.cdx   (a pack)
//   <stem>.reindex.cdx                                                     (an index rebuild)
//
// The roll-forward record "<stem>.pack-commit", text (ASCII, '\n' ends each line):
//   FWPACK 2
//   <from>\t<to>\t<size>\t<stamp>   one line per rename, in the order they are made; <size> and
//                                  <stamp> ("<inode>:<seconds>.<nanoseconds>" of its last change)
//                                  are those of <to> as the pack read it
//   CRC <8 hex digits>      CRC-32 (IEEE, journal_format.h) of every byte before this line
// A record of version 1 has lines "<from>\t<to>" alone.
//
// Invariants:
//   (1) Every file a record names as <from> was synced before the record was written, and the
//       record and the folder are synced before the first rename.
//   (2) A record cut short or failing its CRC was never followed by a rename: it is removed with
//       the beside files, and the table stays as it was.
//   (3) A whole record is followed by its renames in order, the folder synced, then the record
//       removed and the folder synced again. Completing it renames each <from> still there; one
//       that is gone was renamed already.
//   (4) Each <from> is "<stem>.pack.<ext>" and its <to> "<stem>.<ext>" in any case, <ext> one of
//       dbf, fpt, dbt, cdx, and <stem> the record's own: no separator, no other file. Anyone who
//       may write the folder may write a record, so any other is refused whole and left in place.
//   (5) While a replacement runs, its process holds the table open alone: a write lock on the open
//       byte (dbf_format.h) of the old <stem>.dbf, and of the new one from its creation, so the
//       name <stem>.dbf leads to a held file throughout, renames included. Start-up completes or
//       clears only what belongs to a <stem>.dbf whose open byte it can lock, and keeps that lock
//       while it does.
//   (6) Beside files with no record belong to a replacement that died before its record was whole
//       (or never wrote one): they are removed.
//   (7) A whole record whose first rename has not been made is completed only while every <to>
//       still has the size and stamp the record gives: otherwise the table was written after the
//       pack was made from it, and renaming would lose those writes, so the pack is thrown away
//       (record and beside files removed). A record of version 1 says nothing to check by and is
//       thrown away likewise. Once the first rename is made the others follow, whatever the stamps.
//   (8) While a record is there nobody opens the table for writing: Table::open completes it
//       first, holding the table alone as start-up does, or refuses; a save that names the table
//       does the same (Table::holdForSave).
// clang-format on

namespace dbf::replace {

inline constexpr char kPackInfix[] = ".pack";
inline constexpr char kReindexInfix[] = ".reindex";
inline constexpr char kRecordExtension[] = ".pack-commit";
inline constexpr char kMagicLine[] = "FWPACK 2";
inline constexpr char kMagicLineUnstamped[] = "FWPACK 1";

}  // namespace dbf::replace
