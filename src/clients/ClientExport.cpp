/*
 * Joins a company's clients to their address rows in memory and writes the result as quoted
 * comma-separated text. The link key is the join: exportClients notes the keys of the company's
 * clients in a first scan and fills in their address fields in a second. The output file is opened
 * only after both scans, so a table fault ends the export before the file is touched. Lines then
 * go out in stored client order.
 */
#include "clients/ClientExport.h"

#include <QHash>
#include <QStringList>
#include <iterator>
#include <vector>

#include "common/cp1252.h"
#include "common/whole_file.h"
#include "common/link_key.h"
#include "data/table.h"
#include "data/tables/Clients.h"
#include "data/tables/Cliwip.h"

namespace clients {

namespace Clients = data::tables::Clients;
namespace Cliwip = data::tables::Cliwip;

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

}  // namespace

// A text such as Smith, "Jo" becomes "Smith, ""Jo""": the inner quotes are doubled first and the
// outer pair added afterwards, so the outer pair is not doubled itself.
QString csvField(const QString& text) {
  static const QString kSpecial = QStringLiteral(",\"\r\n");
  bool quote = false;
  for (QChar c : text)
    if (kSpecial.contains(c)) {
      quote = true;
      break;
    }
  if (!quote) return text;
  QString out = text;
  out.replace(u'"', QStringLiteral("\"\""));
  return u'"' + out + u'"';
}

ExportResult exportClients(data::Connection& conn, int coyCode, const QString& path,
                           const ExportProgress& progress) {
  // Two passes in stored order, each table read once, rather than a look-up per client: the
  // company's clients, then the address rows of their link keys (the first of a key, as a seek
  // would find it).
  struct Client {
    QString link;
    QString fullName;
  };
  std::vector<Client> clients;
  QHash<QString, QStringList> addresses;
  const QString coy = common::coyText(coyCode);
  {
    data::Table t(conn, Clients::kTable);
    t.open();
    for (t.first(); !t.eof(); t.next()) {
      if (t.asString(Clients::COYCODE).trimmed() != coy) continue;
      clients.push_back({t.asString(Clients::CLIENTCOY), t.asString(Clients::FULLNAME)});
      // An empty list marks a key as wanted but without an address row so far. A client with an
      // empty key gets no entry, and so no line, yet still counts in the progress total.
      if (!clients.back().link.isEmpty()) addresses.insert(clients.back().link, {});
    }
  }
  {
    constexpr data::Field kFields[] = {
        Cliwip::POSTADDR1, Cliwip::POSTADDR2, Cliwip::POSTADDR3, Cliwip::POSTZONE, Cliwip::ADDRESS1,
        Cliwip::ADDRESS2,  Cliwip::ADDRESS3,  Cliwip::PHONENUM,  Cliwip::FAXNUM,   Cliwip::EMAILID};
    data::Table t(conn, Cliwip::kTable);
    t.open();
    for (t.first(); !t.eof(); t.next()) {
      const auto at = addresses.find(t.asString(Cliwip::CLIENTCOY));
      // A filled list holds ten entries even when the columns are blank, so "not empty" means that
      // an earlier row already supplied this key.
      if (at == addresses.end() || !at->isEmpty()) continue;
      QStringList& fields = *at;
      fields.reserve(std::size(kFields));
      for (const data::Field& f : kFields) fields << csvField(t.asString(f));
    }
  }

  ExportResult r;
  common::WholeFile file(path.toStdString());
  if (!file.open()) {
    r.why = file.reason();
    return r;
  }
  const int total = int(clients.size());
  if (progress) progress(0, total);
  // The header is queued before the loop, so a company without clients still gets a file of one
  // line.
  QString text = kExportHeader.toString() + kLineEnd;
  QByteArray bytes;
  for (int row = 0; row < total; ++row) {
    const Client& c = clients[size_t(row)];
    const auto at = c.link.isEmpty() ? addresses.cend() : addresses.constFind(c.link);
    if (at != addresses.cend() && !at->isEmpty()) {
      text += csvField(c.fullName) + u',' + at->join(u',') + kLineEnd;
      ++r.clients;
    }
    // Written in pieces, so a large company does not hold its whole file twice.
    if (text.size() > 1 << 16) {
      bytes = common::toCp1252(text);
      if (file.write(bytes) != bytes.size()) break;
      text.clear();
    }
    if (progress) progress(row + 1, total);
  }
  bytes = common::toCp1252(text);
  if (file.write(bytes) == bytes.size() && file.commit()) {
    r.written = true;
    return r;
  }
  r.why = file.reason();
  // Lines counted so far are discarded along with the file.
  r.clients = 0;
  file.cancel();
  return r;
}

}  // namespace clients
