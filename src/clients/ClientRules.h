#pragma once
// The rules that write a client: its header (`Clients`), its addresses and notes (`Cliwip`) and
// its ledger totals (`Cliledg`), one row each under the keys of ClientKeys.h; the client counter
// of the company; and the deletion of a client with everything that hangs on it. The client
// window and the client import call them. Each store or delete takes plain values, checks, and
// writes in one data::Transaction, so it is whole or absent. A refusal is returned with nothing
// written; a table fault (a row another user holds, a damaged file) throws data::Error, also with
// nothing written. Rules show no messages.
//
// Every look-up of a code is made among the rows of one company (ClientKeys.h (1)).

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>

namespace data {
class Connection;
}

namespace clients {

// A client as the client window edits it.
struct ClientValues {
  QString code;  // `CLICODE`: stored as storedCode() gives it; the key, kept when editing
  // `FNAME`, `INITIALS`, `LNAME` are stored trimmed; `FULLNAME` joins them as typed, with a
  // blank between each, so an empty part leaves its blanks ("Mere  Hoani").
  QString firstName;
  QString initials;
  QString lastName;
  std::array<QString, 3> address;      // `ADDRESS1`..3, trimmed
  std::array<QString, 3> postAddress;  // `POSTADDR1`..3, trimmed
  QString postZone;                    // trimmed, as are the three below
  QString phone;
  QString fax;
  QString email;
  QString description;  // `DESCR`, as typed
  QString notes;        // `NOTES`, as typed, cut at the field width
};

enum class ClientRefusal {
  kNone,
  kNoCode,         // the code is empty
  kNoLastName,     // the last name is empty or blanks
  kDuplicateCode,  // adding a code the company has
  kNotFound,       // editing a code the company does not have
};

// Adds the client: its `Clients` row (opened today, open and billable, `PAYREF` 0), its `Cliwip`
// row and its `Cliledg` row (totals 0).
[[nodiscard]] ClientRefusal insertClient(data::Connection& conn, int coyCode,
                                         const ClientValues& client);
// Writes the names, addresses, phone, e-mail, description and notes of the stored client of
// `client.code`, marking it open and billable again. A client without a `Cliwip` row (left so by
// another program) gets one; its `Cliledg` row is left as it is, or missing.
[[nodiscard]] ClientRefusal updateClient(data::Connection& conn, int coyCode,
                                         const ClientValues& client);

// True when company `coyCode` has a client `code` (trimmed, compared exactly).
[[nodiscard]] bool clientExists(data::Connection& conn, int coyCode, const QString& code);

// Takes the next number of the company's client counter: `SCHEDTABNO` + 1, written back at once
// (so a number taken is used up whether or not a client gets it). Throws data::Error when the
// company has no control row or the row cannot be written.
[[nodiscard]] qint64 takeClientNumber(data::Connection& conn, int coyCode);

// True when a receipt of the client of link key `clientCoy` (a `Tranjou` row of that
// `CLIENTCOY`) has been banked.
[[nodiscard]] bool hasBankedReceipts(data::Connection& conn, const QString& clientCoy);

enum class ClientDeletion {
  kDeleted,
  kHasBankedReceipts,  // hasBankedReceipts(): nothing deleted
  kNotFound,           // the company has no such client
};

// Deletes client `code` of company `coyCode` with its invoices and their lines (`CBInvoice`,
// `InvDetail`), write-offs, debtor rows, receipts (`Writeoff`, `Debtors`, `Tranjou`), contacts and
// its own `Cliledg`, `Cliwip` and `Clients` rows; when the company has a chart of accounts, its
// cash-journal lines (`CBActTr` rows of the company with `CLIENTCODE` = code) lose `CLIENTCODE`
// and `CLIJOBNO` and keep everything else. Credit and debit notes (`CBNotes`), job cards
// (`cliJobs`) and other clients' rows stay. All in one save: a row another user holds throws
// data::Error and nothing is deleted.
[[nodiscard]] ClientDeletion deleteClient(data::Connection& conn, int coyCode, const QString& code);

// After a deletion: packs `CBInvoice`, `InvDetail`, `Writeoff`, `Debtors` and `Tranjou`, each
// opened alone for its pack and closed again. A table someone has open (the main window holds
// `Tranjou` and `Debtors` open all the time) is left as it is, its deleted rows hidden; the names
// of those are returned. REQUIRES: no data::Transaction open. Throws data::Error for any other
// fault of a pack.
[[nodiscard]] QStringList packClientTables(data::Connection& conn);

}  // namespace clients
