#pragma once
// What the job-card line window reads of the job-costing module: the company's employees and
// their dated rates (`Timcode`, `EmpRates`) and its plant items (`QNVPLANT`). Only read here; a
// data folder without the module's files has no employees and no plant.
//
//  (1) Codes are found exactly as given, less trailing blanks: an employee by `EMPCODE`, a plant
//      item by `PLTCODE`, each among the company's rows.
//  (2) An employee's rates are the `EmpRates` rows of its `EMPCOY`, in table order, which is the
//      order JobLineCharges.h reads them in.

#include <QString>
#include <optional>
#include <vector>

#include "invoicing/JobLineCharges.h"

namespace data {
class Connection;
}

namespace invoicing {

struct JobEmployee {
  QString code;      // `EMPCODE`
  QString empCoy;    // `EMPCOY`: the key of its rates
  QString fullName;  // `EMPFULLNA`
  bool active = true;
};

struct JobPlantItem {
  QString code;  // `PLTCODE`
  QString desc;  // `PLTDESC`
  QString type;  // `TYPE`: the line's unit of measure
  double chargeRate = 0;
  bool active = true;  // `STATUS` "A"
};

// True when company `coyCode` has an employee.
[[nodiscard]] bool hasEmployees(data::Connection& conn, int coyCode);
// (1)
[[nodiscard]] std::optional<JobEmployee> findEmployee(data::Connection& conn, int coyCode,
                                                      const QString& code);
// (2)
[[nodiscard]] std::vector<EmpRate> employeeRates(data::Connection& conn, const QString& empCoy);
// (1)
[[nodiscard]] std::optional<JobPlantItem> findPlantItem(data::Connection& conn, int coyCode,
                                                        const QString& code);

}  // namespace invoicing
