/*
 * Looks up employees, their rates and plant items for job lines. Each public lookup first checks
 * that its table's file is in the data folder and gives an empty result without it, so no query
 * runs on a missing table. findEmployee supplies the EMPCOY key that employeeRates needs, and the
 * rates then go to labourCharge.
 */
#include "invoicing/JobLineLookups.h"

#include "common/folder_file.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/tables/EmpRates.h"
#include "data/tables/QNVPLANT.h"
#include "data/tables/Timcode.h"

namespace invoicing {

namespace EmpRates = data::tables::EmpRates;
namespace QNVPLANT = data::tables::QNVPLANT;
namespace Timcode = data::tables::Timcode;

namespace {

// The name is matched without regard to case, so timcode.dbf serves as well as TimCode.dbf.
bool moduleFile(data::Connection& conn, const char* file) {
  return common::findFileCaseBlind(conn.folder(), QString::fromLatin1(file)).has_value();
}

// Only trailing blanks go: " A1 " becomes " A1". A leading blank is part of the code, so trimmed()
// would search for a different one.
QString codeOf(const QString& code) {
  QString key = code;
  while (!key.isEmpty() && key.back() == u' ') key.chop(1);
  return key;
}

}  // namespace

bool hasEmployees(data::Connection& conn, int coyCode) {
  if (!moduleFile(conn, "TimCode.dbf")) return false;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT EMPCODE FROM TIMCODE WHERE COYCODE = :iCoyCode LIMIT 1")});
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.open();
  return !q.isEmpty();
}

// An inactive employee is still returned, with active false, and the caller decides what to do
// with it. A code of only blanks finds nothing.
std::optional<JobEmployee> findEmployee(data::Connection& conn, int coyCode, const QString& code) {
  const QString key = codeOf(code);
  if (key.isEmpty() || !moduleFile(conn, "TimCode.dbf")) return std::nullopt;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT * FROM TIMCODE WHERE EMPCODE = :sCode"),
            QStringLiteral("AND COYCODE = :iCoyCode ORDER BY RECNO LIMIT 1")});
  q.setString(QStringLiteral("sCode"), key);
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  return JobEmployee{q.asString(Timcode::EMPCODE).trimmed(), q.asString(Timcode::EMPCOY).trimmed(),
                     q.asString(Timcode::EMPFULLNA).trimmed(), q.asInteger(Timcode::ACTIVE) != 0};
}

std::vector<EmpRate> employeeRates(data::Connection& conn, const QString& empCoy) {
  std::vector<EmpRate> rates;
  if (empCoy.isEmpty() || !moduleFile(conn, "EmpRates.dbf")) return rates;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT * FROM EMPRATES WHERE EMPCOY = :sEmpCoy ORDER BY RECNO")});
  q.setString(QStringLiteral("sEmpCoy"), empCoy);
  q.open();
  // Rows that start in the future are kept, since labourCharge judges the dates and looks at the
  // first row to tell whether the employee has started. The values must follow the field order of
  // EmpRate: six of them are doubles, so a swapped pair would still compile.
  for (q.first(); !q.eof(); q.next())
    rates.push_back({q.asDate(EmpRates::STARTDATE), q.asFloat(EmpRates::CHRATE),
                     q.asFloat(EmpRates::COSTRATE), q.asFloat(EmpRates::OTCHARGE),
                     q.asFloat(EmpRates::OTCOST), q.asFloat(EmpRates::DTCHARGE),
                     q.asFloat(EmpRates::DTCOST)});
  return rates;
}

// Like findEmployee, returns an inactive item too, with active false for a STATUS other than "A".
// The lowest record number wins when a company has the code twice.
std::optional<JobPlantItem> findPlantItem(data::Connection& conn, int coyCode,
                                          const QString& code) {
  const QString key = codeOf(code);
  if (key.isEmpty() || !moduleFile(conn, "QNVPLANT.dbf")) return std::nullopt;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT * FROM QNVPLANT WHERE PLTCODE = :sCode"),
            QStringLiteral("AND COYCODE = :iCoyCode ORDER BY RECNO LIMIT 1")});
  q.setString(QStringLiteral("sCode"), key);
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  return JobPlantItem{q.asString(QNVPLANT::PLTCODE).trimmed(),
                      q.asString(QNVPLANT::PLTDESC).trimmed(), q.asString(QNVPLANT::TYPE).trimmed(),
                      q.asFloat(QNVPLANT::CHARGERATE),
                      q.asString(QNVPLANT::STATUS).trimmed() == u"A"};
}

}  // namespace invoicing
