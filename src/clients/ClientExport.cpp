#include "clients/ClientExport.h"

#include <QSaveFile>

#include "common/cp1252.h"
#include "common/link_key.h"
#include "data/query.h"
#include "data/table.h"
#include "data/tables/Clients.h"
#include "data/tables/Cliwip.h"

namespace clients {

namespace Clients = data::tables::Clients;
namespace Cliwip = data::tables::Cliwip;

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

}  // namespace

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
  data::Query clients(conn);
  clients.setSql({QStringLiteral("SELECT CLIENTCOY, FULLNAME FROM CLIENTS"),
                  QStringLiteral("WHERE COYCODE =:iCoyCode")});
  clients.setString(QStringLiteral("iCoyCode"), common::coyText(coyCode));
  clients.open();
  data::Table wip(conn, Cliwip::kTable, Cliwip::CLIENTCOY);
  wip.open();

  ExportResult r;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    r.why = file.errorString();
    return r;
  }
  const int total = clients.rowCount();
  if (progress) progress(0, total);
  QString text = kExportHeader.toString() + kLineEnd;
  QByteArray bytes;
  for (int row = 0; row < total; ++row) {
    const QString link = clients.valueAt(row, Clients::CLIENTCOY).toString();
    if (!link.isEmpty() && wip.seek(link)) {
      text += csvField(clients.valueAt(row, Clients::FULLNAME).toString());
      for (const data::Field& f :
           {Cliwip::POSTADDR1, Cliwip::POSTADDR2, Cliwip::POSTADDR3, Cliwip::POSTZONE,
            Cliwip::ADDRESS1, Cliwip::ADDRESS2, Cliwip::ADDRESS3, Cliwip::PHONENUM, Cliwip::FAXNUM,
            Cliwip::EMAILID})
        text += u',' + csvField(wip.asString(f));
      text += kLineEnd;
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
  if (file.error() == QFileDevice::NoError && file.write(bytes) == bytes.size() && file.commit()) {
    r.written = true;
    return r;
  }
  r.why = file.errorString();
  r.clients = 0;
  file.cancelWriting();
  return r;
}

}  // namespace clients
