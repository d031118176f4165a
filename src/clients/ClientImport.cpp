/*
 * Turns a comma-separated file into new clients, three table rows for each line. readImportFile
 * and importLines deliver the lines; importClients splits and checks them all, then writes them
 * through addClient inside one transaction that is committed after the last line. A value that a
 * column rejects shows up only during the writing: put throws it as Refused, and importClients
 * turns that into a result naming line and column. Other table errors pass through to the caller
 * as data::Error.
 */
#include "clients/ClientImport.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <vector>

#include "clients/ClientKeys.h"
#include "common/cp1252.h"
#include "common/link_key.h"
#include "common/text_file.h"
#include "data/error.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/Clients.h"
#include "data/tables/Cliledg.h"
#include "data/tables/Cliwip.h"
#include "data/transaction.h"

namespace clients {

namespace Clients = data::tables::Clients;
namespace Cliledg = data::tables::Cliledg;
namespace Cliwip = data::tables::Cliwip;

namespace {

constexpr int kFields = 14;

// A value a column refuses, named for the message.
struct Refused {
  QString field;
  QString why;
};

// Sets `text` cut at the column `f`; a value the column cannot hold is thrown as Refused.
template <class Row>
void put(Row& row, const data::Field& f, const QString& text) {
  try {
    // Cutting comes first, so length alone does not get a value refused here.
    row.set(f, fitted(f, text));
  } catch (const data::Error& e) {
    throw Refused{QString(f), e.reason()};
  }
}

// True when company `coy` (as stored) has a client `code`; `clients` is open on tag `CLICODE`.
bool companyHas(data::Table& clients, const QString& coy, const QString& code) {
  // Companies may share a code, so the first hit is not enough. With SMITH stored for companies 1
  // and 2, a search for company 2 passes over the first row and matches the next; the walk ends at
  // the first different code.
  if (!clients.seek(code)) return false;
  for (; !clients.eof() && clients.asString(Clients::CLICODE) == code; clients.next())
    if (clients.asString(Clients::COYCODE).trimmed() == coy) return true;
  return false;
}

// Gives the three tables the same keys: code SMITH of company 1 is stored as SMITH, 1 and SMITH-1.
void writeKeys(data::RowEdit<data::Table>& row, const data::Field& code, const data::Field& coy,
               const data::Field& link, const QString& clientCode, int coyCode) {
  put(row, code, clientCode);
  put(row, coy, common::coyText(coyCode));
  put(row, link, clientLinkKey(clientCode, coyCode));
}

void addClient(data::Table& clients, data::Table& wip, data::Table& ledger, int coyCode,
               const QString& code, const ImportLine& l) {
  {
    auto row = data::appendRow(clients);
    writeKeys(row, Clients::CLICODE, Clients::COYCODE, Clients::CLIENTCOY, code, coyCode);
    put(row, Clients::FNAME, l.firstName);
    put(row, Clients::INITIALS, l.initials);
    put(row, Clients::LNAME, l.lastName);
    // An empty part keeps its blank: "Ann", no initials and "Lee" give two blanks between the
    // names.
    put(row, Clients::FULLNAME, l.firstName + u' ' + l.initials + u' ' + l.lastName);
    row.set(Clients::OPENDATE, QDate::currentDate());
    row.set(Clients::PAYREF, 0);
    row.set(Clients::CANBILL, 1);
    row.set(Clients::OPEN, 1);
    row.post();
  }
  {
    constexpr data::Field kAddress[] = {Cliwip::ADDRESS1, Cliwip::ADDRESS2, Cliwip::ADDRESS3};
    constexpr data::Field kPost[] = {Cliwip::POSTADDR1, Cliwip::POSTADDR2, Cliwip::POSTADDR3};
    auto row = data::appendRow(wip);
    writeKeys(row, Cliwip::CLICODE, Cliwip::COYCODE, Cliwip::CLIENTCOY, code, coyCode);
    for (size_t i = 0; i < 3; ++i) {
      put(row, kAddress[i], l.address[i]);
      put(row, kPost[i], l.postAddress[i]);
    }
    put(row, Cliwip::PHONENUM, l.phone);
    put(row, Cliwip::FAXNUM, l.fax);
    put(row, Cliwip::EMAILID, l.email);
    put(row, Cliwip::POSTZONE, l.postZone);
    row.post();
  }
  auto row = data::appendRow(ledger);
  writeKeys(row, Cliledg::CLICODE, Cliledg::COYCODE, Cliledg::CLIENTCOY, code, coyCode);
  row.post();
}

}  // namespace

ImportLine splitImportLine(QStringView line) {
  std::array<QString, kFields> f;
  qsizetype start = 0;
  for (int i = 0; i < kFields - 1; ++i) {
    const qsizetype comma = line.indexOf(u',', start);
    // Leaves `start` just after the last comma, so the tail lands in the last slot. "AB,Ann,,Lee"
    // gives code AB, first name Ann, empty initials and post code Lee, while the last name stays
    // empty.
    if (comma < 0) break;
    f[i] = line.mid(start, comma - start).toString();
    start = comma + 1;
  }
  f[kFields - 1] = line.mid(start).toString();  // (3), (4)
  ImportLine l;
  l.code = f[0];
  l.firstName = f[1];
  l.initials = f[2];
  l.lastName = f[3];
  l.address = {f[4], f[5], f[6]};
  l.phone = f[7];
  l.fax = f[8];
  l.email = f[9];
  l.postAddress = {f[10], f[11], f[12]};
  l.postZone = f[13];
  return l;
}

QStringList importLines(QByteArrayView bytes) {
  const QString text = common::fromCp1252(bytes);
  QStringList lines;
  // A final line end leaves one empty piece after it, which ends the loop: "A", CR LF, "B", CR LF
  // gives A and B.
  for (QStringView line : common::withoutEndOfFileMark(text).split(u'\n')) {
    QString l = line.toString();
    l.remove(u'\r');         // the CR of CR LF, and any other (1)
    if (l.isEmpty()) break;  // (5)
    lines << l;
  }
  return lines;
}

std::optional<QStringList> readImportFile(const QString& path, QString* why) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *why = file.errorString();
    return std::nullopt;
  }
  const QByteArray bytes = file.readAll();
  // readAll() has no failure result of its own, so a read that broke off shows only in error(). An
  // empty file is no failure: it gives an empty list, which importClients refuses as kNoLines.
  if (file.error() != QFileDevice::NoError) {
    *why = file.errorString();
    return std::nullopt;
  }
  return importLines(bytes);
}

ImportResult importClients(data::Connection& conn, int coyCode, const QStringList& lines) {
  ImportResult r;
  if (lines.isEmpty()) {
    r.refusal = ImportRefusal::kNoLines;
    r.line = 1;
    return r;
  }
  data::Transaction txn(conn, {Clients::kTable, Cliledg::kTable, Cliwip::kTable});
  data::Table clients(conn, Clients::kTable, Clients::CLICODE);
  data::Table wip(conn, Cliwip::kTable, Cliwip::CLIENTCOY);
  data::Table ledger(conn, Cliledg::kTable, Cliledg::CLIENTCOY);
  clients.open();
  wip.open();
  ledger.open();

  // Every line is checked before the first is written.
  const QString coy = common::coyText(coyCode);
  std::vector<ImportLine> split;
  std::vector<QString> codes;
  split.reserve(size_t(lines.size()));
  codes.reserve(size_t(lines.size()));
  // Maps a code to its line number, counted from 1. Nothing is written during the checks, so
  // companyHas cannot see a code repeated within the file; this map does.
  QHash<QString, int> lineOf;
  for (int i = 0; i < lines.size(); ++i) {
    ImportLine l = splitImportLine(lines[i]);
    const QString code = storedCode(l.code);
    // Fills in what the refusals have in common. `why` and `earlierLine` must be set in `r` before
    // the call, because the result is copied on return.
    auto refuse = [&](ImportRefusal why) {
      r.refusal = why;
      r.line = i + 1;
      r.code = code;
      return r;
    };
    if (const qsizetype at = common::controlCharacterAt(lines[i]); at >= 0) {
      r.why = common::controlCharacterText(lines[i], at);
      return refuse(ImportRefusal::kControlCharacter);
    }
    if (code.isEmpty()) return refuse(ImportRefusal::kNoCode);
    // Unlike the other values, a code is not cut to its column: two different long codes could
    // become the same one.
    if (code.size() > int(Clients::CLICODE.width)) return refuse(ImportRefusal::kCodeTooLong);
    if (const auto earlier = lineOf.constFind(code); earlier != lineOf.cend()) {
      r.earlierLine = *earlier;
      return refuse(ImportRefusal::kCodeRepeated);
    }
    if (companyHas(clients, coy, code)) return refuse(ImportRefusal::kCodeExists);
    lineOf.insert(code, i + 1);
    split.push_back(std::move(l));
    codes.push_back(code);
  }

  // Each checked line added one entry to both vectors, so index i belongs to line i + 1 of the
  // file.
  for (size_t i = 0; i < split.size(); ++i) {
    try {
      addClient(clients, wip, ledger, coyCode, codes[i], split[i]);
    } catch (const Refused& refused) {
      r.refusal = ImportRefusal::kValueRefused;
      r.line = int(i) + 1;
      r.code = codes[i];
      r.field = refused.field;
      r.why = refused.why;
      return r;  // the save rolls back
    }
  }
  txn.commit();
  r.imported = int(split.size());
  return r;
}

}  // namespace clients
