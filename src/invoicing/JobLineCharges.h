#pragma once
// The charges of a job invoice's labour and plant lines, worked out from an employee's dated rates
// and a plant item's rate. Pure arithmetic on values: no table is read here.
//
//  (1) Units per hour are 60 / `NOMINUTES`; a company without `NOMINUTES` has none, so its labour
//      charges nothing.
//  (2) The rate rows are read in table order; each row started on or before today supplies the
//      rates of the kind of time chosen, and the last one supplying wins, except that a row
//      starting exactly today with a cost rate and a charge above 0 ends the reading at once.
//      When the first row starts after today the employee has not started; when the rates
//      supplied have no cost rate there is no rate of that kind.
//  (3) hourly rate = units per hour x charge rate; charge = hours x hourly rate, less the discount
//      percent; cost = hours x cost rate. Amounts are taken at cents at every step.
//  (4) A discount above 100 percent is refused for labour and plant alike.

#include <QDate>
#include <vector>

namespace invoicing {

enum class TimeKind { kNormal, kOver, kDouble };  // "Normal time", "Over time", "Double time"

// One `EmpRates` row.
struct EmpRate {
  QDate start;  // `STARTDATE`
  double chRate = 0;
  double costRate = 0;
  double otCharge = 0;
  double otCost = 0;
  double dtCharge = 0;
  double dtCost = 0;
};

enum class ChargeRefusal {
  kNone,
  kNoRates,          // no rate rows: no charge, nothing said
  kNotStarted,       // "Employee has not started work!"
  kNoRate,           // the three rate messages, by the kind of time
  kDiscountTooHigh,  // "Discount cannot exceed 100 percent!" (4)
};

struct LabourCharge {
  ChargeRefusal refusal = ChargeRefusal::kNone;
  double hourlyRate = 0;  // `UNITCHAR` of the line
  double charge = 0;
  double cost = 0;
};

// (1)
[[nodiscard]] double unitsPerHour(int noMinutes);
// (2), (3)
[[nodiscard]] LabourCharge labourCharge(const std::vector<EmpRate>& rates, TimeKind kind,
                                        double unitsPerHour, double hours, double discount,
                                        const QDate& today);

struct PlantCharge {
  ChargeRefusal refusal = ChargeRefusal::kNone;
  double charge = 0;
};

// units x `CHARGERATE`, less the discount percent (4).
[[nodiscard]] PlantCharge plantCharge(double units, double chargeRate, double discount);

}  // namespace invoicing
