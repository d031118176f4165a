#include "clients/ClientAddress.h"

#include <QStringList>

namespace clients {

QString documentAddressSql(const QString& alias) {
  const QString w = alias.isEmpty() ? QString() : alias + u'.';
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
  for (const QString& line : post)
    if (!line.trimmed().isEmpty()) return post;
  return street;
}

}  // namespace clients
