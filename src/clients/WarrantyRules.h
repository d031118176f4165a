#pragma once
// Product registrations: `CliContact` rows of kind "WAR" that record an item a client bought, its
// identifiers, the start and finish dates with a finish time, a payment and a closed flag. Each
// add, change or delete writes one row in one data::Transaction. A refusal is returned with nothing
// written; a table fault throws data::Error. Rules show no messages.
//
// The finish time is stored in `UNITS` as hours and minutes written as a decimal number: hour text,
// ".", two-digit minute text, read as a number (12:30 is 12.3, 1:05 is 1.05, 10:00 is 10).

#include <QDate>
#include <QString>
#include <vector>

#include "data/table.h"

namespace data {
class Connection;
}

namespace clients {

// The arrangement kind of a product registration (`CONCODE`).
inline constexpr char16_t kRegistrationKind[] = u"WAR";

// The hour and minute texts of a stored finish time: 7.08 gives "7" and "08", 23.4 "23" and
// "40", 9 "9" and "00".
struct FinishTime {
  QString hour;
  QString minutes;
};
[[nodiscard]] FinishTime finishTime(double units);
// The finish time as lists and reports show it: "7:08".
[[nodiscard]] QString finishTimeText(double units);

// A registration as the arrangement window edits it: texts as typed.
struct RegistrationValues {
  QString itemCode;     // `MATCODE`, stored trimmed
  QString description;  // `CONDESC`; required
  QString mainId;       // `KEYCODE` (serial number)
  QString altId1;       // `ACTCODE`
  QString altId2;       // `REGIDCOY`
  QDate starts;         // `OPENDATE`
  QDate finishes;       // `CONDATE`
  QString hour;         // the finish time: whole hours 0 to 23
  QString minutes;      // exactly two digits, 00 to 59
  QString payment;      // `PAID`, a number
  bool closed = false;  // `CLOSED` 1
};

enum class RegistrationRefusal {
  kNone,
  kNoDescription,        // empty or blanks
  kMinutesNotTwoDigits,  // the minute text is not two characters
  kNotANumber,           // the hour, minutes or payment do not read as numbers
  kTimeOutOfRange,       // hours beyond 0 to 23 or minutes beyond 00 to 59
  kNotFound,             // the row to change or delete is gone, or another client's
};

// Every refusal of `v`, in the order a user should hear them; empty when it may be saved. The
// description and minute-length refusals come together; the others only when those two pass.
[[nodiscard]] std::vector<RegistrationRefusal> registrationRefusals(const RegistrationValues& v);

// The client a registration belongs to, as its `Clients` row holds it.
struct RegistrationOwner {
  int coyCode = 0;
  QString cliCode;    // `CLICODE`
  QString clientCoy;  // `CLIENTCOY`
};

// Adds a registration of `owner`.
[[nodiscard]] RegistrationRefusal addRegistration(data::Connection& conn,
                                                  const RegistrationOwner& owner,
                                                  const RegistrationValues& v);
// Changes the registration at `row`, which must be one of `owner`'s.
[[nodiscard]] RegistrationRefusal updateRegistration(data::Connection& conn,
                                                     const RegistrationOwner& owner,
                                                     data::Bookmark row,
                                                     const RegistrationValues& v);
// Deletes the registration at `row` of the client of link key `clientCoy`.
[[nodiscard]] RegistrationRefusal deleteRegistration(data::Connection& conn,
                                                     const QString& clientCoy, data::Bookmark row);

// Stores `email` as the e-mail address (`EMAILID` of `Cliwip`) of client `cliCode` of company
// `coyCode`; false when the client has no address row.
bool storeClientEmail(data::Connection& conn, int coyCode, const QString& cliCode,
                      const QString& email);

}  // namespace clients
