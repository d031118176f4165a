#include "clients/WarrantyRules.h"

#include "clients/ClientKeys.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "data/error.h"
#include "data/row_edit.h"
#include "data/tables/CliContact.h"
#include "data/tables/Cliwip.h"
#include "data/transaction.h"

namespace clients {

namespace CliContact = data::tables::CliContact;

FinishTime finishTime(double units) {
  const QString text = QString::number(units, 'g', 15);
  const qsizetype dot = text.indexOf(u'.');
  if (dot < 0) return {text, QStringLiteral("00")};
  QString minutes = text.mid(dot + 1);
  if (minutes.size() == 1) minutes += u'0';
  return {text.left(dot), minutes};
}

QString finishTimeText(double units) {
  const FinishTime t = finishTime(units);
  return t.hour + u':' + t.minutes;
}

namespace {

struct Parsed {
  double units = 0;
  double paid = 0;
};

// The stored time and payment of `v`, or the refusal that stops them.
RegistrationRefusal parse(const RegistrationValues& v, Parsed& out) {
  const auto units = common::readNumber(QString(v.hour + u'.' + v.minutes));
  const auto paid = common::readNumber(v.payment);
  const auto hour = common::readWholeNumber(v.hour);
  const QString minutes = v.minutes;
  const bool digits = minutes.size() == 2 && minutes[0].isDigit() && minutes[1].isDigit();
  if (!units || !paid || !hour || !digits) return RegistrationRefusal::kNotANumber;
  if (*hour < 0 || *hour > 23 || minutes.toInt() > 59 || v.hour.trimmed().startsWith(u'-'))
    return RegistrationRefusal::kTimeOutOfRange;
  out.units = *units;
  out.paid = common::roundCents(*paid);
  return RegistrationRefusal::kNone;
}

void writeRegistration(data::RowEdit<data::Table>& row, const RegistrationOwner& owner,
                       const RegistrationValues& v, const Parsed& p) {
  auto text = [&row](const data::Field& f, const QString& t) { row.set(f, fitted(f, t)); };
  row.set(CliContact::COYCODE, owner.coyCode);
  text(CliContact::CLICODE, owner.cliCode);
  text(CliContact::CLIENTCOY, owner.clientCoy.trimmed());
  text(CliContact::MATCODE, v.itemCode.trimmed());
  text(CliContact::CONDESC, v.description);
  text(CliContact::KEYCODE, v.mainId);
  text(CliContact::ACTCODE, v.altId1);
  text(CliContact::REGIDCOY, v.altId2);
  row.set(CliContact::OPENDATE, v.starts);
  row.set(CliContact::CONDATE, v.finishes);
  row.set(CliContact::UNITS, p.units);
  row.set(CliContact::CLOSED, v.closed ? 1 : 0);
  row.set(CliContact::CONCODE, QString::fromUtf16(kRegistrationKind));
  row.set(CliContact::PAID, p.paid);
}

// `table` (open) on `row` when that row is a registration of `clientCoy`.
bool gotoRegistration(data::Table& table, const QString& clientCoy, data::Bookmark row) {
  if (!row.valid()) return false;
  try {
    table.gotoBookmark(row);
  } catch (const data::Error&) {
    return false;  // deleted since the caller read it
  }
  return table.asString(CliContact::CLIENTCOY) == clientCoy.trimmed() &&
         table.asString(CliContact::CONCODE) == QString::fromUtf16(kRegistrationKind);
}

RegistrationRefusal checked(const RegistrationValues& v, Parsed& p) {
  const auto refusals = registrationRefusals(v);
  if (!refusals.empty()) return refusals.front();
  return parse(v, p);
}

}  // namespace

std::vector<RegistrationRefusal> registrationRefusals(const RegistrationValues& v) {
  std::vector<RegistrationRefusal> out;
  if (v.description.trimmed().isEmpty()) out.push_back(RegistrationRefusal::kNoDescription);
  if (v.minutes.size() != 2) out.push_back(RegistrationRefusal::kMinutesNotTwoDigits);
  if (!out.empty()) return out;
  Parsed p;
  if (const RegistrationRefusal r = parse(v, p); r != RegistrationRefusal::kNone) out.push_back(r);
  return out;
}

RegistrationRefusal addRegistration(data::Connection& conn, const RegistrationOwner& owner,
                                    const RegistrationValues& v) {
  Parsed p;
  if (const RegistrationRefusal r = checked(v, p); r != RegistrationRefusal::kNone) return r;
  data::Transaction txn(conn);
  data::Table table(conn, CliContact::kTable);
  table.open();
  auto row = data::appendRow(table);
  writeRegistration(row, owner, v, p);
  row.post();
  txn.commit();
  return RegistrationRefusal::kNone;
}

RegistrationRefusal updateRegistration(data::Connection& conn, const RegistrationOwner& owner,
                                       data::Bookmark row, const RegistrationValues& v) {
  Parsed p;
  if (const RegistrationRefusal r = checked(v, p); r != RegistrationRefusal::kNone) return r;
  data::Transaction txn(conn);
  data::Table table(conn, CliContact::kTable);
  table.open();
  if (!gotoRegistration(table, owner.clientCoy, row))
    return RegistrationRefusal::kNotFound;
  auto edit = data::editRow(table);
  writeRegistration(edit, owner, v, p);
  edit.post();
  txn.commit();
  return RegistrationRefusal::kNone;
}

RegistrationRefusal deleteRegistration(data::Connection& conn, const QString& clientCoy,
                                       data::Bookmark row) {
  data::Transaction txn(conn);
  data::Table table(conn, CliContact::kTable);
  table.open();
  if (!gotoRegistration(table, clientCoy, row)) return RegistrationRefusal::kNotFound;
  table.remove();
  txn.commit();
  return RegistrationRefusal::kNone;
}

bool storeClientEmail(data::Connection& conn, int coyCode, const QString& cliCode,
                      const QString& email) {
  namespace Cliwip = data::tables::Cliwip;
  const QString code = cliCode.trimmed();
  data::Transaction txn(conn);
  data::Table cliwip(conn, Cliwip::kTable, Cliwip::CLICODE);
  cliwip.open();
  if (code.isEmpty() || !cliwip.seek(code)) return false;
  for (; !cliwip.eof() && cliwip.asString(Cliwip::CLICODE) == code; cliwip.next()) {
    if (cliwip.asInteger(Cliwip::COYCODE) != coyCode) continue;
    auto row = data::editRow(cliwip);
    row.set(Cliwip::EMAILID, fitted(Cliwip::EMAILID, email.trimmed()));
    row.post();
    txn.commit();
    return true;
  }
  return false;
}

}  // namespace clients
