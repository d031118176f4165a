#pragma once
// The keys of the order tables, which supplier stock orders and client orders share.
//
//  (1) `ORDERNO` is the counter value in decimal digits, set when the header is inserted and never
//      changed afterwards.
//  (2) The order key `ORDCOYNO` is `ORDERNO` + "-" + the company ("57-1"); every line of the
//      order carries it in `ORDNOCOY`.
//  (3) `ORDSUPNO` is `ORDERNO` + "-" + the supplier code of a supplier stock order, or + the
//      client code of a client order.
//  (4) `CLIENTCOY` of an order placed for a client is the client's own key, client code + "-" +
//      the company, as on the client record.
//  (5) A supplier invoice made from an order carries the order number alone in
//      `Creditors.INVSUPLNK`.

#include <QString>
#include <QStringView>

namespace orders {

// (2)
[[nodiscard]] QString orderKey(QStringView orderNo, int coyCode);
// (3)
[[nodiscard]] QString orderPartyLink(QStringView orderNo, QStringView partyCode);
// (4)
[[nodiscard]] QString orderClientKey(QStringView cliCode, int coyCode);

}  // namespace orders
