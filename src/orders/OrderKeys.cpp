/*
 * Turns trimmed codes and the company's text into joined keys, so spaces around a stored or typed
 * code cannot give one order two different keys.
 */
#include "orders/OrderKeys.h"

#include "common/link_key.h"

namespace orders {

QString orderKey(QStringView orderNo, int coyCode) {
  const QString coy = common::coyText(coyCode);
  return common::joinKey({orderNo.trimmed(), coy});
}

QString orderPartyLink(QStringView orderNo, QStringView partyCode) {
  return common::joinKey({orderNo.trimmed(), partyCode.trimmed()});
}

QString orderClientKey(QStringView cliCode, int coyCode) {
  const QString coy = common::coyText(coyCode);
  return common::joinKey({cliCode.trimmed(), coy});
}

}  // namespace orders
