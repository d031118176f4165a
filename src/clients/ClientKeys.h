#pragma once
// Keys of the client tables, which every writer and reader of a client keeps:
//  (1) `CLICODE` is at most 10 characters, upper case, without blanks around it, and unique among
//      the clients of one company; two companies may each have the same code.
//  (2) `CLIENTCOY` is the code + "-" + the company number as text ("SMITH-1"); `Clients`,
//      `Cliwip`, `Cliledg` and `Contacts` rows of the client carry it, and so do the invoice,
//      debtor, receipt and write-off rows, which find the client by it.
//  (3) `COYCODE` is the company number as text in `Clients`, `Cliwip` and `Cliledg`, a number in
//      `Contacts`.
//  (4) A contact's `CONTCODE` is upper case and unique among the contacts of its client.

#include <QString>
#include <QStringView>

namespace data {
struct Field;
}

namespace clients {

// `CLIENTCOY` of client `code` (trimmed) of company `coyCode` (2).
[[nodiscard]] QString clientLinkKey(QStringView code, int coyCode);

// A typed client or contact code as it is stored: trimmed, the letters a to z upper-cased (1, 4).
// Other letters stay as typed, as the windows have always left them.
[[nodiscard]] QString storedCode(QStringView typed);

// `text` cut to the width of character field `field`, so that a value longer than its column is
// stored cut rather than refused.
[[nodiscard]] QString fitted(const data::Field& field, const QString& text);

}  // namespace clients
