/*
 * Checks how labour and plant lines on a job are priced, using plain values and no tables. Labour
 * picks the rate row in force on the day, multiplies its charge rate by the units in an hour and
 * then by the hours, and takes off the discount; plant is units times rate less discount. Input
 * that cannot be charged comes back with a refusal reason instead of an amount.
 */
#include "invoicing/JobLineCharges.h"

#include <gtest/gtest.h>

namespace invoicing {
namespace {

// Rates from 1 May (normal 9.00, cost 5.00, overtime charge without cost) and from 1 November.
const std::vector<EmpRate> kRates = {
    {QDate(2026, 5, 1), 9.00, 5.00, 13.50, 0, 18.00, 10.00},
    {QDate(2026, 11, 1), 10.00, 6.00, 15.00, 9.00, 20.00, 12.00},
};

TEST(JobLineCharges, LabourIsChargedFromTheRatesInForceOnTheDay) {
  // Six minutes a unit makes ten units an hour, so a charge rate of 9.00 becomes 90.00 an hour.
  const double perHour = unitsPerHour(6);
  EXPECT_EQ(perHour, 10.0);
  const struct {
    QDate today;
    TimeKind kind;
    double hours, discount;
    ChargeRefusal refusal;
    double hourly, charge, cost;
  } cases[] = {
      {{2026, 9, 20}, TimeKind::kNormal, 3, 20, ChargeRefusal::kNone, 90.00, 216.00, 15.00},
      {{2026, 9, 20}, TimeKind::kDouble, 1, 0, ChargeRefusal::kNone, 180.00, 180.00, 10.00},
      {{2026, 11, 1}, TimeKind::kNormal, 3, 0, ChargeRefusal::kNone, 100.00, 300.00, 18.00},
      {{2027, 1, 5}, TimeKind::kOver, 1, 0, ChargeRefusal::kNone, 150.00, 150.00, 9.00},
      {{2026, 9, 20}, TimeKind::kOver, 1, 0, ChargeRefusal::kNoRate, 0, 0, 0},
      {{2026, 4, 30}, TimeKind::kNormal, 1, 0, ChargeRefusal::kNotStarted, 0, 0, 0},
      {{2026, 9, 20}, TimeKind::kNormal, 1, 100.5, ChargeRefusal::kDiscountTooHigh, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
    const LabourCharge got = labourCharge(kRates, c.kind, perHour, c.hours, c.discount, c.today);
    EXPECT_EQ(got.refusal, c.refusal);
    EXPECT_EQ(got.hourlyRate, c.hourly);
    EXPECT_EQ(got.charge, c.charge);
    EXPECT_EQ(got.cost, c.cost);
  }
  EXPECT_EQ(labourCharge({}, TimeKind::kNormal, perHour, 1, 0, {2026, 9, 20}).refusal,
            ChargeRefusal::kNoRates);
  // 15 minutes a unit: 4 units an hour at 20.00, 2.5 hours less 10 percent.
  EXPECT_EQ(labourCharge({{QDate(2026, 1, 1), 20.00, 8.00}}, TimeKind::kNormal, unitsPerHour(15),
                         2.5, 10, {2026, 9, 20})
                .charge,
            180.00);
  // Zero minutes a unit gives zero units instead of a division by zero.
  EXPECT_EQ(unitsPerHour(0), 0.0);
}

TEST(JobLineCharges, PlantIsUnitsAtItsRateLessTheDiscountUpTo100Percent) {
  EXPECT_EQ(plantCharge(4, 12.50, 0).charge, 50.00);
  EXPECT_EQ(plantCharge(4, 12.50, 20).charge, 40.00);
  // Exactly 100 percent is still accepted and charges nothing; the refusal starts above it.
  EXPECT_EQ(plantCharge(4, 12.50, 100).charge, 0.0);
  EXPECT_EQ(plantCharge(4, 12.50, 120).refusal, ChargeRefusal::kDiscountTooHigh);
}

}  // namespace
}  // namespace invoicing
