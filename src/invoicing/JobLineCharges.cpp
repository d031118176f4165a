/*
 * Works out labour and plant charges for job invoice lines. labourCharge picks the rates that
 * apply today and passes them to charged for the amounts; plantCharge multiplies directly. Both
 * refuse a discount above 100 before any arithmetic and share lessDiscount.
 */
#include "invoicing/JobLineCharges.h"

#include "common/rounding.h"

namespace invoicing {

namespace {

using common::roundCents;

// The discount is rounded before it is subtracted: 10 percent of 33.33 is 3.33, leaving 30.00.
double lessDiscount(double charge, double discount) {
  if (discount == 0) return charge;
  return roundCents(charge - roundCents(discount * charge / 100.0));
}

struct Rates {
  double charge = 0;
  double cost = 0;
};

Rates ratesOf(const EmpRate& r, TimeKind kind) {
  switch (kind) {
    case TimeKind::kOver:
      return {r.otCharge, r.otCost};
    case TimeKind::kDouble:
      return {r.dtCharge, r.dtCost};
    case TimeKind::kNormal:
      break;
  }
  return {r.chRate, r.costRate};
}

// With 4 units per hour at 20.00, the hourly rate is 80.00 and 1.5 hours charge 120.00. The cost
// uses hours alone, without units or discount.
LabourCharge charged(const Rates& rates, double perHour, double hours, double discount) {
  LabourCharge out;
  out.hourlyRate = roundCents(perHour * rates.charge);
  out.charge = lessDiscount(roundCents(hours * out.hourlyRate), discount);
  out.cost = roundCents(hours * rates.cost);
  return out;
}

}  // namespace

double unitsPerHour(int noMinutes) { return noMinutes > 0 ? 60.0 / noMinutes : 0.0; }

LabourCharge labourCharge(const std::vector<EmpRate>& rates, TimeKind kind, double perHour,
                          double hours, double discount, const QDate& today) {
  if (discount > 100) return {ChargeRefusal::kDiscountTooHigh};
  if (rates.empty()) return {ChargeRefusal::kNoRates};
  if (rates.front().start.isValid() && rates.front().start > today)
    return {ChargeRefusal::kNotStarted};
  // Stays at zero when no row qualifies, which ends in kNoRate below.
  Rates supplied;
  for (const EmpRate& r : rates) {
    if (!r.start.isValid() || r.start > today) continue;
    supplied = ratesOf(r, kind);
    // With zero hours the charge is 0, so the reading goes on to later rows.
    if (r.start == today && supplied.cost != 0) {
      const LabourCharge out = charged(supplied, perHour, hours, discount);
      if (out.charge > 0) return out;
    }
  }
  if (supplied.cost == 0) return {ChargeRefusal::kNoRate};
  return charged(supplied, perHour, hours, discount);
}

PlantCharge plantCharge(double units, double chargeRate, double discount) {
  if (discount > 100) return {ChargeRefusal::kDiscountTooHigh};
  return {ChargeRefusal::kNone, lessDiscount(roundCents(units * chargeRate), discount)};
}

}  // namespace invoicing
