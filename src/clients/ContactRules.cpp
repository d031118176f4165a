/*
 * Adds, changes and deletes single contact rows, and answers whether a client already has a given
 * code. Checks that need only the passed values come first; then a transaction and the table in
 * client-link order are opened, and the row itself is checked. The commit is the last step, so a
 * refusal or an exception on the way leaves without it.
 */
#include "clients/ContactRules.h"

#include "clients/ClientKeys.h"
#include "data/error.h"
#include "data/row_edit.h"
#include "data/tables/Contacts.h"
#include "data/transaction.h"

namespace clients {

namespace Contacts = data::tables::Contacts;

namespace {

// `contacts` (open) on `row` when that row is a contact of `clientCoy`.
bool gotoContact(data::Table& contacts, const QString& clientCoy, data::Bookmark row) {
  if (!row.valid()) return false;
  try {
    contacts.gotoBookmark(row);
  } catch (const data::Error&) {
    return false;  // deleted since the caller read it
  }
  // A readable row is not enough: it must still carry this client's link, or a bookmark of another
  // client's contact would be changed or deleted here.
  return contacts.asString(Contacts::CLIENTCOY) == clientCoy.trimmed();
}

// Shared by add and change, so it leaves out the company, client, link and code columns: an add
// sets them before calling, and a change must keep them.
void writeContact(data::RowEdit<data::Table>& row, const ContactValues& v) {
  auto text = [&row](const data::Field& f, const QString& t) { row.set(f, fitted(f, t)); };
  constexpr data::Field kHome[] = {Contacts::HOMEADDR1, Contacts::HOMEADDR2, Contacts::HOMEADDR3};
  constexpr data::Field kPost[] = {Contacts::POSTADDR1, Contacts::POSTADDR2, Contacts::POSTADDR3};
  text(Contacts::FIRSTNAME, v.firstName);
  text(Contacts::LASTNAME, v.lastName);
  for (size_t i = 0; i < 3; ++i) {
    text(kHome[i], v.homeAddress[i].trimmed());
    text(kPost[i], v.postAddress[i].trimmed());
  }
  text(Contacts::POSTZONE, v.postZone.trimmed());
  text(Contacts::DDI, v.phone.trimmed());
  text(Contacts::MOBILE, v.mobile.trimmed());
  text(Contacts::EMAIL, v.email.trimmed());
  text(Contacts::POSITION, v.position);
  row.set(Contacts::BIRTHDAY, v.reminder);
  text(Contacts::NOTES, v.notes);
}

// Seeks the first row of the link and walks on while the link stays the same. With rows SMITH-1,
// SMITH-1, TODD-1 a search under SMITH-1 reads two codes and stops at the third row. An empty link
// answers false without a seek. `code` must arrive trimmed, as only the stored side is trimmed
// here.
bool hasCode(data::Table& contacts, const QString& clientCoy, const QString& code) {
  const QString link = clientCoy.trimmed();
  if (link.isEmpty() || !contacts.seek(link)) return false;
  for (; !contacts.eof() && contacts.asString(Contacts::CLIENTCOY) == link; contacts.next())
    if (contacts.asString(Contacts::CONTCODE).trimmed() == code) return true;
  return false;
}

}  // namespace

bool contactExists(data::Connection& conn, const QString& clientCoy, const QString& code) {
  data::Table contacts(conn, Contacts::kTable, Contacts::CLIENTCOY);
  contacts.open();
  return hasCode(contacts, clientCoy, code.trimmed());
}

ContactRefusal addContact(data::Connection& conn, int coyCode, const QString& cliCode,
                          const ContactValues& contact) {
  // Brought to its stored form before the checks, so that the duplicate search compares the code
  // that will be written, and one that comes out empty is refused before a transaction starts.
  const QString code = storedCode(contact.code);
  if (code.isEmpty()) return ContactRefusal::kNoCode;
  if (contact.lastName.trimmed().isEmpty()) return ContactRefusal::kNoLastName;
  const QString link = clientLinkKey(cliCode, coyCode);
  data::Transaction txn(conn);
  data::Table contacts(conn, Contacts::kTable, Contacts::CLIENTCOY);
  contacts.open();
  if (hasCode(contacts, link, code)) return ContactRefusal::kDuplicateCode;
  auto row = data::appendRow(contacts);
  row.set(Contacts::COYCODE, coyCode);
  row.set(Contacts::CLICODE, fitted(Contacts::CLICODE, cliCode));
  row.set(Contacts::CLIENTCOY, link);
  row.set(Contacts::CONTCODE, fitted(Contacts::CONTCODE, code));
  writeContact(row, contact);
  row.post();
  txn.commit();
  return ContactRefusal::kNone;
}

ContactRefusal updateContact(data::Connection& conn, const QString& clientCoy, data::Bookmark row,
                             const ContactValues& contact) {
  if (contact.lastName.trimmed().isEmpty()) return ContactRefusal::kNoLastName;
  data::Transaction txn(conn);
  data::Table contacts(conn, Contacts::kTable, Contacts::CLIENTCOY);
  contacts.open();
  if (!gotoContact(contacts, clientCoy, row)) return ContactRefusal::kNotFound;
  auto edit = data::editRow(contacts);
  writeContact(edit, contact);
  edit.post();
  txn.commit();
  return ContactRefusal::kNone;
}

ContactRefusal deleteContact(data::Connection& conn, const QString& clientCoy, data::Bookmark row) {
  data::Transaction txn(conn);
  data::Table contacts(conn, Contacts::kTable, Contacts::CLIENTCOY);
  contacts.open();
  if (!gotoContact(contacts, clientCoy, row)) return ContactRefusal::kNotFound;
  contacts.remove();
  txn.commit();
  return ContactRefusal::kNone;
}

}  // namespace clients
