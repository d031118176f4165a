/*
 * Builds the joined keys of bank accounts, tests a balance against the overdraft and hands out
 * reference numbers. The parts are trimmed before joining, so padded and unpadded input give the
 * same key.
 */
#include "cashbook/BankKeys.h"

#include <algorithm>

#include "common/link_key.h"
#include "common/rounding.h"
#include "data/error.h"
#include "data/table.h"
#include "data/tables/CBBnkAct.h"

namespace cashbook {

namespace CBBnkAct = data::tables::CBBnkAct;

QString bankLink(int coyCode, QStringView bankCode, QStringView acctNo) {
  const QString coy = common::coyText(coyCode);
  return common::joinKey({coy, bankCode.trimmed(), acctNo.trimmed()});
}

QString recurringBankLink(int coyCode, QStringView recBankCode) {
  const QString coy = common::coyText(coyCode);
  return common::joinKey({coy, recBankCode.trimmed()});
}

QString bankAccountLinkCode(int coyCode) { return common::coyText(coyCode) + QStringLiteral("-0"); }

bool beyondFacility(double balance, bool allowOd, double odAmount) {
  // With an allowed overdraft of 500, a balance of -500.00 is still within it and -500.01 is
  // beyond; with none allowed, -0.01 already is.
  const double facility = allowOd ? common::roundCents(odAmount) : 0.0;
  return common::roundCents(balance) < -facility;
}

qint64 takeNextRefNo(data::Table& accounts, const QString& link, double balanceChange) {
  if (!accounts.seek(link)) return 0;
  accounts.edit();
  try {
    // Numbers start at 1, even after a negative stored value, which leaves 0 free to mean that the
    // account was not found.
    const qint64 n = std::max<qint64>(accounts.asInteger(CBBnkAct::LASTREFNO) + 1, 1);
    accounts.setValue(CBBnkAct::LASTREFNO, qlonglong(n));
    // The balance moves in the same edit as the number, so one post stores both.
    if (balanceChange != 0.0)
      accounts.setValue(CBBnkAct::CURRBAL,
                        common::roundCents(accounts.asFloat(CBBnkAct::CURRBAL) + balanceChange));
    accounts.post();
    return n;
  } catch (const data::Error&) {
    accounts.cancel();
    throw;
  }
}

}  // namespace cashbook
