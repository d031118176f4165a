/*
 * Brings client codes, link keys and text values into the form the tables store, so that code
 * building or comparing keys gets the same result from the same input.
 */
#include "clients/ClientKeys.h"

#include "common/link_key.h"
#include "data/field.h"

namespace clients {

QString clientLinkKey(QStringView code, int coyCode) {
  const QString coy = common::coyText(coyCode);
  return common::joinKey({code.trimmed(), coy});
}

QString storedCode(QStringView typed) {
  QString code = typed.trimmed().toString();
  for (QChar& c : code)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
  return code;
}

QString fitted(const data::Field& field, const QString& text) { return text.left(field.width); }

}  // namespace clients
