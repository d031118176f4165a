#pragma once
// The client export: the clients of a company with their addresses, as comma-separated text in
// `TQCustomers.csv`, for other programs to read.
//
// The file:
//  (1) Windows-1252 text; every line, the last included, ends with CR LF.
//  (2) First the header, kExportHeader exactly ("Physcial" as other programs know it).
//  (3) Then one line per client of the company that has a `Cliwip` row, in the order the
//      company's clients are stored: `FULLNAME`, `POSTADDR1`..3, `POSTZONE`, `ADDRESS1`..3,
//      `PHONENUM`, `FAXNUM`, `EMAILID`, eleven fields joined by ",".
//  (4) A field holding a comma, a double quote, a CR or an LF is written in double quotes with
//      each inner double quote doubled, so that it stays one field; others are written bare.
//  (5) The file is written under a temporary name beside it and renamed over the old one at the
//      end: an export that fails leaves the earlier file as it was, and no half-written one.

#include <QString>
#include <QStringView>
#include <functional>

namespace data {
class Connection;
}

namespace clients {

inline constexpr QStringView kExportHeader =
    u"Full Name,Postal Address 1,Postal Address 2,Postal Address 3,Post Zone,"
    u"Physcial Address 1,Physical Address 2,Physical Address 3,Phone No.,Fax Number,Email Id";

inline constexpr QStringView kExportFileName = u"TQCustomers.csv";

// `text` as one field of the file (4).
[[nodiscard]] QString csvField(const QString& text);

struct ExportResult {
  bool written = false;  // the file is complete and in place
  int clients = 0;       // client lines written
  QString why;           // not written: what the file system said
};

// Called as the export goes: `done` of `total` clients of the company looked at.
using ExportProgress = std::function<void(int done, int total)>;

// Writes the clients of company `coyCode` to the file `path` (1)-(5). A file that cannot be
// made, written or put in place is returned with `why`; a table fault throws data::Error. In both
// cases an earlier file at `path` stays as it was.
[[nodiscard]] ExportResult exportClients(data::Connection& conn, int coyCode, const QString& path,
                                         const ExportProgress& progress = {});

}  // namespace clients
