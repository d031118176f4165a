/*
 * Stores, changes and deletes a client whose data is spread over several tables tied together by
 * the link key `CLIENTCOY`, built from client code and company. Insert, update and delete open a
 * transaction, look the client up by code within its company, return a refusal before the first
 * write, and commit last. Insert makes the link key; update and delete take it from the `Clients`
 * row and build it anew when that is blank. Deletion gathers the bookmarks of dependent rows
 * before it changes them. Packing is a separate step for after that transaction has ended.
 */
#include "clients/ClientRules.h"

#include <QDate>
#include <vector>

#include "clients/ClientKeys.h"
#include "common/link_key.h"
#include "data/error.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBActTr.h"
#include "data/tables/CBCntrl.h"
#include "data/tables/CBInvoice.h"
#include "data/tables/Clients.h"
#include "data/tables/Cliledg.h"
#include "data/tables/Cliwip.h"
#include "data/tables/Contacts.h"
#include "data/tables/Debtors.h"
#include "data/tables/InvDetail.h"
#include "data/tables/Tranjou.h"
#include "data/tables/Writeoff.h"
#include "data/transaction.h"

namespace clients {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBActTr = data::tables::CBActTr;
namespace CBCntrl = data::tables::CBCntrl;
namespace CBInvoice = data::tables::CBInvoice;
namespace Cliledg = data::tables::Cliledg;
namespace Clients = data::tables::Clients;
namespace Cliwip = data::tables::Cliwip;
namespace Contacts = data::tables::Contacts;
namespace Debtors = data::tables::Debtors;
namespace InvDetail = data::tables::InvDetail;
namespace Tranjou = data::tables::Tranjou;
namespace Writeoff = data::tables::Writeoff;

namespace {

// Puts `clients` (open on tag `CLICODE`) on the row of `code` of company `coyCode`.
bool seekClient(data::Table& clients, int coyCode, const QString& code) {
  // Several companies may use the same client code, so the seek only reaches the rows of that code
  // and the loop walks them until the company matches. With SMI01 held by companies 1 and 3,
  // asking for 3 steps over the row of company 1 if it comes first. On true the table is left on
  // the found row, which updateClient() and deleteClient() rely on.
  const QString c = code.trimmed();
  if (c.isEmpty() || !clients.seek(c)) return false;
  const QString coy = common::coyText(coyCode);
  for (; !clients.eof() && clients.asString(Clients::CLICODE) == c; clients.next())
    if (clients.asString(Clients::COYCODE).trimmed() == coy) return true;
  return false;
}

// The rows of `t` (open on a tag over `field`) whose `field` is `key`, to be visited after the
// walk: a write may move a row within the very tag being walked.
std::vector<data::Bookmark> rowsWith(data::Table& t, const data::Field& field, const QString& key) {
  std::vector<data::Bookmark> rows;
  // An empty key yields no rows, so a blank link does not gather rows whose own key is blank.
  if (key.isEmpty() || !t.seek(key)) return rows;
  for (; !t.eof() && t.asString(field) == key; t.next()) rows.push_back(t.bookmark());
  return rows;
}

void removeRows(data::Table& t, const std::vector<data::Bookmark>& rows) {
  for (const data::Bookmark& b : rows) {
    t.gotoBookmark(b);
    t.remove();
  }
}

void removeRowsWith(data::Connection& conn, const data::TableName& table, const data::Field& key,
                    const QString& value) {
  data::Table t(conn, table, key);
  t.open();
  removeRows(t, rowsWith(t, key, value));
}

template <class Row>
void setText(Row& row, const data::Field& f, const QString& text) {
  row.set(f, fitted(f, text));
}

// Shared by insert and update, so it sets just what both may write: the keys, `OPENDATE` and
// `PAYREF` are left to insertClient(), and the caller posts the row.
void writeHeader(data::RowEdit<data::Table>& row, const ClientValues& v) {
  setText(row, Clients::FNAME, v.firstName.trimmed());
  setText(row, Clients::INITIALS, v.initials.trimmed());
  setText(row, Clients::LNAME, v.lastName.trimmed());
  setText(row, Clients::FULLNAME, v.firstName + u' ' + v.initials + u' ' + v.lastName);
  row.set(Clients::OPEN, 1);
  row.set(Clients::CANBILL, 1);
}

void writeAddress(data::RowEdit<data::Table>& row, const ClientValues& v) {
  // Both arrays run in step with the address arrays of the entry: index 0 is the first line of
  // each.
  constexpr data::Field kAddress[] = {Cliwip::ADDRESS1, Cliwip::ADDRESS2, Cliwip::ADDRESS3};
  constexpr data::Field kPost[] = {Cliwip::POSTADDR1, Cliwip::POSTADDR2, Cliwip::POSTADDR3};
  for (size_t i = 0; i < 3; ++i) {
    setText(row, kAddress[i], v.address[i].trimmed());
    setText(row, kPost[i], v.postAddress[i].trimmed());
  }
  setText(row, Cliwip::POSTZONE, v.postZone.trimmed());
  setText(row, Cliwip::FAXNUM, v.fax.trimmed());
  setText(row, Cliwip::PHONENUM, v.phone.trimmed());
  setText(row, Cliwip::EMAILID, v.email.trimmed());
  setText(row, Cliwip::DESCR, v.description);
  setText(row, Cliwip::NOTES, v.notes);
}

// The fields are parameters because `Clients`, `Cliwip` and `Cliledg` each define their own.
// `clientCode` must already be in its stored form, as the link key is built from it too.
void writeKeys(data::RowEdit<data::Table>& row, const data::Field& code, const data::Field& coy,
               const data::Field& link, const QString& clientCode, int coyCode) {
  row.set(code, clientCode);
  row.set(coy, common::coyText(coyCode));
  row.set(link, clientLinkKey(clientCode, coyCode));
}

ClientRefusal checkEntry(const ClientValues& v) {
  // The code is tested first, so an entry lacking both code and last name is refused as kNoCode.
  if (v.code.trimmed().isEmpty()) return ClientRefusal::kNoCode;
  if (v.lastName.trimmed().isEmpty()) return ClientRefusal::kNoLastName;
  return ClientRefusal::kNone;
}

}  // namespace

bool clientExists(data::Connection& conn, int coyCode, const QString& code) {
  data::Table clients(conn, Clients::kTable, Clients::CLICODE);
  clients.open();
  return seekClient(clients, coyCode, code);
}

ClientRefusal insertClient(data::Connection& conn, int coyCode, const ClientValues& client) {
  if (const ClientRefusal r = checkEntry(client); r != ClientRefusal::kNone) return r;
  const QString code = storedCode(client.code);
  data::Transaction txn(conn, {Clients::kTable, Cliledg::kTable, Cliwip::kTable});
  data::Table clients(conn, Clients::kTable, Clients::CLICODE);
  data::Table wip(conn, Cliwip::kTable, Cliwip::CLIENTCOY);
  data::Table ledger(conn, Cliledg::kTable, Cliledg::CLIENTCOY);
  clients.open();
  wip.open();
  ledger.open();
  // The look-up uses the stored form of the code, the one the new rows will carry. Nothing has
  // been posted yet, so a duplicate leaves no partial client behind.
  if (seekClient(clients, coyCode, code)) return ClientRefusal::kDuplicateCode;
  {
    auto row = data::appendRow(clients);
    writeKeys(row, Clients::CLICODE, Clients::COYCODE, Clients::CLIENTCOY, code, coyCode);
    row.set(Clients::OPENDATE, QDate::currentDate());
    row.set(Clients::PAYREF, 0);
    writeHeader(row, client);
    row.post();
  }
  {
    auto row = data::appendRow(wip);
    writeKeys(row, Cliwip::CLICODE, Cliwip::COYCODE, Cliwip::CLIENTCOY, code, coyCode);
    writeAddress(row, client);
    row.post();
  }
  {
    auto row = data::appendRow(ledger);
    writeKeys(row, Cliledg::CLICODE, Cliledg::COYCODE, Cliledg::CLIENTCOY, code, coyCode);
    row.post();
  }
  txn.commit();
  return ClientRefusal::kNone;
}

ClientRefusal updateClient(data::Connection& conn, int coyCode, const ClientValues& client) {
  if (const ClientRefusal r = checkEntry(client); r != ClientRefusal::kNone) return r;
  data::Transaction txn(conn, {Clients::kTable, Cliwip::kTable});
  data::Table clients(conn, Clients::kTable, Clients::CLICODE);
  data::Table wip(conn, Cliwip::kTable, Cliwip::CLIENTCOY);
  clients.open();
  wip.open();
  // The code is looked up as given apart from trimming, not put through storedCode(), so a client
  // whose stored code has another form can still be found by it.
  if (!seekClient(clients, coyCode, client.code)) return ClientRefusal::kNotFound;
  // The stored key finds the client's own rows, whatever the code looked like when it was made.
  const QString code = clients.asString(Clients::CLICODE);
  const QString link = clients.asString(Clients::CLIENTCOY).trimmed();
  {
    auto row = data::editRow(clients);
    writeHeader(row, client);
    row.post();
  }
  const bool hasAddress = !link.isEmpty() && wip.seek(link);
  auto row = hasAddress ? data::editRow(wip) : data::appendRow(wip);
  // A new row needs its keys before it is posted; an existing row keeps its own, since
  // writeAddress() sets none.
  if (!hasAddress) {
    row.set(Cliwip::CLICODE, code);
    row.set(Cliwip::COYCODE, common::coyText(coyCode));
    row.set(Cliwip::CLIENTCOY, link.isEmpty() ? clientLinkKey(code, coyCode) : link);
  }
  writeAddress(row, client);
  row.post();
  txn.commit();
  return ClientRefusal::kNone;
}

qint64 takeClientNumber(data::Connection& conn, int coyCode) {
  data::Transaction txn(conn);
  data::Table control(conn, CBCntrl::kTable, CBCntrl::COYCODE);
  control.open();
  if (!control.seek(coyCode))
    throw data::Error(CBCntrl::kTable,
                      QStringLiteral("there is no row of company %1").arg(coyCode));
  // The field holds the last number taken, not the next free one: a stored 41 gives 42, which is
  // both written back and returned.
  const qint64 next = control.asInteger(CBCntrl::SCHEDTABNO) + 1;
  auto row = data::editRow(control);
  row.set(CBCntrl::SCHEDTABNO, qlonglong(next));
  row.post();
  txn.commit();
  return next;
}

// A blank link key gives false, because rowsWith() then returns nothing. A `DEPOSITED` other than
// 1 counts as not banked, and the first banked receipt ends the search.
bool hasBankedReceipts(data::Connection& conn, const QString& clientCoy) {
  data::Table receipts(conn, Tranjou::kTable, Tranjou::CLIENTCOY);
  receipts.open();
  for (const data::Bookmark& b : rowsWith(receipts, Tranjou::CLIENTCOY, clientCoy.trimmed())) {
    receipts.gotoBookmark(b);
    if (receipts.asInteger(Tranjou::DEPOSITED) == 1) return true;
  }
  return false;
}

ClientDeletion deleteClient(data::Connection& conn, int coyCode, const QString& code) {
  // Names the tables written below; `CBAccDet` is not among them because it is only read.
  data::Transaction txn(conn, {Clients::kTable, Cliledg::kTable, Cliwip::kTable, CBActTr::kTable,
                               CBInvoice::kTable, InvDetail::kTable, Writeoff::kTable,
                               Debtors::kTable, Tranjou::kTable, Contacts::kTable});
  data::Table clients(conn, Clients::kTable, Clients::CLICODE);
  clients.open();
  if (!seekClient(clients, coyCode, code)) return ClientDeletion::kNotFound;
  const QString clientCode = clients.asString(Clients::CLICODE);
  const QString stored = clients.asString(Clients::CLIENTCOY).trimmed();
  const QString link = stored.isEmpty() ? clientLinkKey(clientCode, coyCode) : stored;
  // Asked before the first change, so a refusal has nothing to undo.
  if (hasBankedReceipts(conn, link)) return ClientDeletion::kHasBankedReceipts;

  data::Table accounts(conn, CBAccDet::kTable, CBAccDet::COYCODE);
  accounts.open();
  // One row of the company is enough to show that it has a chart of accounts; its contents are not
  // used.
  if (accounts.seek(common::coyText(coyCode))) {
    data::Table journal(conn, CBActTr::kTable, CBActTr::CLIENTCODE);
    journal.open();
    const QString coy = common::coyText(coyCode);
    for (const data::Bookmark& b : rowsWith(journal, CBActTr::CLIENTCODE, clientCode)) {
      journal.gotoBookmark(b);
      // The tag is on the client code alone: if companies 1 and 2 both have SMI01, the walk
      // returns the lines of both, and those of the other company must stay untouched.
      if (journal.asString(CBActTr::COYCODE).trimmed() != coy) continue;
      auto row = data::editRow(journal);
      row.set(CBActTr::CLIENTCODE, QString());
      row.set(CBActTr::CLIJOBNO, QString());
      row.post();
    }
  }

  {
    data::Table invoices(conn, CBInvoice::kTable, CBInvoice::CLIENTCOY);
    data::Table lines(conn, InvDetail::kTable, InvDetail::INVCLICOY);
    invoices.open();
    lines.open();
    for (const data::Bookmark& b : rowsWith(invoices, CBInvoice::CLIENTCOY, link)) {
      invoices.gotoBookmark(b);
      // Read before the invoice is removed, because its lines are found by this key; an invoice
      // with a blank key takes no lines with it.
      const QString invoice = invoices.asString(CBInvoice::INVCLICOY).trimmed();
      removeRows(lines, rowsWith(lines, InvDetail::INVCLICOY, invoice));
      invoices.gotoBookmark(b);
      invoices.remove();
    }
  }
  // These tables carry the client's link key themselves, so they need no walk through a parent row
  // as the invoice lines do.
  removeRowsWith(conn, Writeoff::kTable, Writeoff::CLIENTCOY, link);
  removeRowsWith(conn, Debtors::kTable, Debtors::CLIENTCOY, link);
  removeRowsWith(conn, Tranjou::kTable, Tranjou::CLIENTCOY, link);
  removeRowsWith(conn, Contacts::kTable, Contacts::CLIENTCOY, link);
  removeRowsWith(conn, Cliledg::kTable, Cliledg::CLIENTCOY, link);
  removeRowsWith(conn, Cliwip::kTable, Cliwip::CLIENTCOY, link);
  // `clients` still stands on the row seekClient() found, because the steps between work through
  // other Table objects.
  clients.remove();
  txn.commit();
  return ClientDeletion::kDeleted;
}

QStringList packClientTables(data::Connection& conn) {
  QStringList unpacked;
  for (const data::TableName& name :
       {CBInvoice::kTable, InvDetail::kTable, Writeoff::kTable, Debtors::kTable, Tranjou::kTable}) {
    data::Table t(conn, name);
    // Has to precede open(), where a table in use elsewhere shows itself as a lock error.
    t.setExclusive(true);
    // Only the open is guarded: an error from pack() goes straight to the caller, and the tables
    // earlier in the list stay packed.
    try {
      t.open();
    } catch (const data::Error& e) {
      if (!e.isLocked()) throw;
      unpacked << QString(name);
      continue;
    }
    t.pack();
    t.close();
  }
  return unpacked;
}

}  // namespace clients
