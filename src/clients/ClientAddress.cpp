/*
 * Chooses between a client's postal and street address as a whole, never line by line, once in SQL
 * for queries and once in C++ for lines already read.
 */
#include "clients/ClientAddress.h"

#include <QStringList>

#include "data/query.h"
#include "data/tables/Cliwip.h"

namespace clients {

QString documentAddressSql(const QString& alias) {
  const QString w = alias.isEmpty() ? QString() : alias + u'.';
  // In SQL, joining a NULL to text gives NULL, and the blank test would then fail; COALESCE makes
  // a NULL line count as empty.
  const QString noPost = QStringLiteral(
                             "TRIM(COALESCE(%1POSTADDR1, '') || COALESCE(%1POSTADDR2, '') "
                             "|| COALESCE(%1POSTADDR3, '')) = ''")
                             .arg(w);
  QStringList columns;
  for (int i = 1; i <= 3; ++i)
    columns << QStringLiteral("CASE WHEN %1 THEN %2ADDRESS%3 ELSE %2POSTADDR%3 END AS POSTADDR%3")
                   .arg(noPost, w)
                   .arg(i);
  return columns.join(QStringLiteral(", "));
}

std::array<QString, 3> documentAddress(const std::array<QString, 3>& post,
                                       const std::array<QString, 3>& street) {
  // One postal line with text is enough to keep all three, blank ones included.
  for (const QString& line : post)
    if (!line.trimmed().isEmpty()) return post;
  return street;
}

QStringList documentAddressLines(data::Connection& conn, const QString& clientCoy) {
  namespace Cliwip = data::tables::Cliwip;
  data::Query wip(conn);
  // The lowest RECNO decides when a client has several rows.
  wip.setSql({QStringLiteral("SELECT ") + documentAddressSql() +
                  QStringLiteral(", POSTZONE FROM CLIWIP"),
              QStringLiteral("WHERE CLIENTCOY = :sClientCoy ORDER BY RECNO LIMIT 1")});
  wip.setString(QStringLiteral("sClientCoy"), clientCoy);
  wip.open();
  QStringList address;
  if (!wip.isEmpty())
    for (const data::Field& f :
         {Cliwip::POSTADDR1, Cliwip::POSTADDR2, Cliwip::POSTADDR3, Cliwip::POSTZONE})
      address << wip.asString(f).trimmed();
  return address;
}

}  // namespace clients
