#pragma once
// The interchange pair: the cash book of a period moved from one data folder to another as two
// comma-separated files written together, `TQXExp.csv` (journal rows) and `TQXBnk.csv` (bank
// transactions). This header holds the layout, the line of each row and the reader of a line,
// which the export and the import share.
//
// Both files:
//  (1) Windows-1252 (a character it cannot hold becomes "?"), one record per line, every line
//      ended by CR LF; no header or trailer line.
//  (2) Fields joined by ","; a text field in double quotes, a number, flag or journal date bare.
//  (3) Texts are the stored columns without trailing blanks, with a double quote written as "'"
//      and a line break (CR or LF) as a blank, so that a text stays one field on one line.
//  (4) Amounts and transaction numbers in the shortest form of up to 15 significant digits
//      (250, -12.5, 117); flags and line numbers as whole numbers.
//  (5) Dates "d/mm/yyyy" (3/07/2024); an empty date is day zero, 30/12/1899.
//
// TQXExp.csv, 21 fields: "ACCTCODE","REF","SUPPCODE","CLIENTCODE","GSTTYPE",LINENO,"BANKACCT",
//   "DESC",AMOUNT,BUSAMT,ZERORATED,GSTAMT,GSTDATE,TRANNUM,TRANDATE,HASBNKACCT,"TRANTYPE",
//   "SPLITDEST","SPLITSOURC","REASON","CLIJOBNO"
// TQXBnk.csv, 16 fields: "BANKCODE","BANKACCT","SOURCE","DESTBANK","DESTACCT","SOURCEBANK",
//   "SOURCEACCT","REASON",AMOUNT,CONFIRMED,RECONCILED,"TRANDATE",TRANNUM,"TRANTYPE","TRANREF",
//   CSHACCDET
//
// Reading a line (6): the fields are cut by position, in the order above. A quoted field is the
// text between the next double quote and the one after it; a bare field runs to the next comma;
// between fields the reader moves past the next comma. The last bank field (a 0 or 1 flag) is its
// first character alone. Text after the last field is ignored; fields are not counted.
// (7) Conversions: flags and line numbers as integers, amounts as numbers, dates as (5) (day zero
// reads as the empty date); transaction numbers must be whole. A field that does not convert, or
// a line that ends before its last field, refuses the whole line.

#include <QDate>
#include <QString>
#include <QStringView>
#include <filesystem>
#include <optional>
#include <vector>

#include "tools/ExportSelection.h"

namespace tools {

inline constexpr QStringView kJournalFileName = u"TQXExp.csv";
inline constexpr QStringView kBankFileName = u"TQXBnk.csv";

// The line of a row (1)-(5), without its line end.
[[nodiscard]] QString journalLine(const JournalRow& row);
[[nodiscard]] QString bankLine(const BankRow& row);

// What a journal line carries.
struct JournalLine {
  QString acctCode, ref, suppCode, clientCode, gstType;
  int lineNo = 0;
  QString bankAcct, desc;
  double amount = 0, busAmt = 0;
  int zeroRated = 0;
  double gstAmt = 0;
  QDate gstDate;
  qint64 tranNum = 0;
  QDate tranDate;
  int hasBnkAcct = 0;
  QString tranType, splitDest, splitSource, reason, cliJobNo;
};

// What a bank line carries.
struct BankLine {
  QString bankCode, bankAcct, source, destBank, destAcct, sourceBank, sourceAcct, reason;
  double amount = 0;
  int confirmed = 0, reconciled = 0;
  QDate tranDate;
  qint64 tranNum = 0;
  QString tranType, tranRef;
  int cshAccDet = 0;
};

// One line of a pair file and its number in the file (1 = the first line).
struct PairFileLine {
  int number = 0;
  QString text;
};

// The lines of `path` (1), empty lines left out; line ends CR LF, LF or CR. None when the file
// cannot be read; *why then says why, naming the file.
[[nodiscard]] std::optional<std::vector<PairFileLine>> readPairFile(
    const std::filesystem::path& path, QString* why = nullptr);

// A line read by (6) and (7); none when it is refused, *why then naming the line and its fault
// ("Line 4: field 9 (AMOUNT) is not a number: 12x").
[[nodiscard]] std::optional<JournalLine> readJournalLine(const PairFileLine& line,
                                                         QString* why = nullptr);
[[nodiscard]] std::optional<BankLine> readBankLine(const PairFileLine& line,
                                                   QString* why = nullptr);

}  // namespace tools
