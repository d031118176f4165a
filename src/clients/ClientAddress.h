#pragma once
// The address every client document (invoice, statement, credit note, receipt, the billing
// window's address box) is sent to: the client's postal address lines (`Cliwip` `POSTADDR1`-3)
// with the post code `POSTZONE`. A client whose postal lines are all blank has its physical
// address lines (`ADDRESS1`-3) in their place, so a document never shows a post code alone.
// Stored rows are not changed.

#include <QString>
#include <QStringList>
#include <array>

namespace data {
class Connection;
}

namespace clients {

// The select-list text giving the three postal columns of the `Cliwip` row under `alias` (empty:
// none) as the documents use them, each named as its column ("POSTADDR1"). A query selects it
// instead of the plain columns.
[[nodiscard]] QString documentAddressSql(const QString& alias = QString());

// The lines of the document address of postal lines `post` and physical lines `street`.
[[nodiscard]] std::array<QString, 3> documentAddress(const std::array<QString, 3>& post,
                                                     const std::array<QString, 3>& street);

// The document address of client `clientCoy` (its `CLIENTCOY` key) as a window's address box shows
// it: the three lines and the post code of its first `Cliwip` row, trimmed; empty without a row.
[[nodiscard]] QStringList documentAddressLines(data::Connection& conn, const QString& clientCoy);

}  // namespace clients
