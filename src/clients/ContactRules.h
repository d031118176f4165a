#pragma once
// The rules that write the contact persons of a client (`Contacts`): each add, change or delete
// takes plain values and writes one row in one data::Transaction. A refusal is returned with
// nothing written; a table fault (a row another user holds, a damaged file) throws data::Error.
// Rules show no messages.
//
// A contact belongs to its client through `CLIENTCOY` (ClientKeys.h (2)); its code is unique among
// the contacts of that client (4), and two clients may each have a contact of the same code.

#include <QDate>
#include <QString>
#include <array>

#include "data/table.h"

namespace data {
class Connection;
}

namespace clients {

// A contact as the contact windows edit it. Texts longer than their column are stored cut.
struct ContactValues {
  QString code;                        // `CONTCODE`: stored as storedCode() gives it, at add only
  QString firstName;                   // `FIRSTNAME` (with initials), as typed
  QString lastName;                    // `LASTNAME`, as typed; required
  std::array<QString, 3> homeAddress;  // `HOMEADDR1`..3, trimmed
  std::array<QString, 3> postAddress;  // `POSTADDR1`..3, trimmed
  QString postZone;                    // trimmed, as are the three below
  QString phone;                       // `DDI`
  QString mobile;
  QString email;
  QString position;  // as typed
  QDate reminder;    // `BIRTHDAY`: the reminder's date
  QString notes;     // as typed; also the reminder's text
};

enum class ContactRefusal {
  kNone,
  kNoCode,
  kNoLastName,     // empty or blanks
  kDuplicateCode,  // adding a code the client's contacts have
  kNotFound,       // the row to change or delete is gone, or another client's
};

// Adds a contact of client `cliCode` (stored as given) of company `coyCode`, under the link key
// `cliCode` + "-" + company.
[[nodiscard]] ContactRefusal addContact(data::Connection& conn, int coyCode, const QString& cliCode,
                                        const ContactValues& contact);
// Changes the contact at `row` of the client of link key `clientCoy`; its code stays.
[[nodiscard]] ContactRefusal updateContact(data::Connection& conn, const QString& clientCoy,
                                           data::Bookmark row, const ContactValues& contact);
// Deletes the contact at `row` of the client of link key `clientCoy`.
[[nodiscard]] ContactRefusal deleteContact(data::Connection& conn, const QString& clientCoy,
                                           data::Bookmark row);

// True when a contact of the client of link key `clientCoy` has `code` (trimmed, exactly).
[[nodiscard]] bool contactExists(data::Connection& conn, const QString& clientCoy,
                                 const QString& code);

}  // namespace clients
