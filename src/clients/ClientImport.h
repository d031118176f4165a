#pragma once
// The client import: a file of client lines, each added as a new client of a company, all of
// them in one save or none.
//
// The file (the user's; any name):
//  (1) Windows-1252 text. Lines end with CR LF or LF alone; a CR anywhere else is dropped, so no
//      value keeps one.
//  (2) No header and no quoting: every comma separates and quote characters are text.
//  (3) Fields by position: code, first name, initials, last or company name, physical address
//      1-3, phone, fax, e-mail, postal address 1-3, post code. The 14th field is the rest of the
//      line after the 13th comma, commas and all.
//  (4) A line with fewer than 13 commas has its fields up to the last comma in order; the text
//      after its last comma is the post code, the fields between are empty. So a line without a
//      comma is a post code alone, without a code.
//  (5) Reading stops at the first empty line or at the end of the file; one Ctrl-Z ending the file
//      is not text.
//  (6) A line holding a control character other than a tab is refused (common/text_file.h).
//
// What is stored: the code trimmed and upper-cased as the client window stores it (ClientKeys.h
// (1)); every other value as it stands, blanks included, cut at its column; `FULLNAME` is first
// name, initials and last name joined by single blanks as they stand.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>

namespace data {
class Connection;
}

namespace clients {

// One line of the file, split by (2)-(4).
struct ImportLine {
  QString code;  // as in the file
  QString firstName;
  QString initials;
  QString lastName;
  std::array<QString, 3> address;
  QString phone;
  QString fax;
  QString email;
  std::array<QString, 3> postAddress;
  QString postZone;
};

[[nodiscard]] ImportLine splitImportLine(QStringView line);

// The lines of a file's bytes by (1) and (5), without their line ends.
[[nodiscard]] QStringList importLines(QByteArrayView bytes);

// The lines of the file at `path`; none, with *why saying so, when it cannot be read.
[[nodiscard]] std::optional<QStringList> readImportFile(const QString& path, QString* why);

enum class ImportRefusal {
  kNone,
  kNoLines,           // the first line is empty (or the file is)
  kNoCode,            // the code is empty or blanks
  kCodeTooLong,       // the code is longer than `CLICODE`
  kCodeExists,        // the company has a client of that code
  kCodeRepeated,      // an earlier line has the code
  kValueRefused,      // a column cannot hold a value (a character its table's code page lacks)
  kControlCharacter,  // (6)
};

struct ImportResult {
  ImportRefusal refusal = ImportRefusal::kNone;
  int imported = 0;     // kNone: the clients added, one per line
  int line = 0;         // otherwise: the line refused, counted from 1
  QString code;         // its code as it would be stored
  int earlierLine = 0;  // kCodeRepeated: the first line with that code
  QString field;        // kValueRefused: the column
  QString why;          // kValueRefused: the table's reason; kControlCharacter: which, where
};

// Adds the client of each of `lines` (as importLines() gives them) to company `coyCode`: its
// `Clients` row (opened today, open and billable, `PAYREF` 0), its `Cliwip` row with the
// addresses, phone, fax and e-mail, and its `Cliledg` row, all under its code's keys. The lines
// are checked first and written in one data::Transaction: a refused line is returned with nothing
// written. A table fault (a file another user holds, a full disk) throws data::Error, also with
// nothing written.
[[nodiscard]] ImportResult importClients(data::Connection& conn, int coyCode,
                                         const QStringList& lines);

}  // namespace clients
