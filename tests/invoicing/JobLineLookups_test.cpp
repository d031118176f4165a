/*
 * Looks up employees, their rates and plant items, first in a folder that lacks the three tables
 * and then with seeded rows. The seeds are chosen to be near misses, such as a similar key or
 * another company, so that a loose match would show. An employee's empCoy is the key that leads on
 * to the rates.
 */
#include "invoicing/JobLineLookups.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "support/data_folder.h"

namespace invoicing {
namespace {

TEST(JobLineLookups, EmployeesRatesAndPlantAreFoundExactlyWithinTheCompany) {
  testsupport::DataFolder df;
  data::Connection conn;
  conn.connect();
  // A data folder without the job-costing module has no one and nothing.
  EXPECT_FALSE(hasEmployees(conn, 2));
  EXPECT_FALSE(findEmployee(conn, 2, "JOE"));
  EXPECT_TRUE(employeeRates(conn, "JOE-2").empty());
  EXPECT_FALSE(findPlantItem(conn, 2, "DIG"));

  for (const char* table : {"Timcode", "EmpRates", "QNVPLANT"}) df.createTable(table);
  df.addRow("Timcode", {{"COYCODE", 2},
                        {"EMPCODE", "JOE"},
                        {"EMPCOY", "JOE-2"},
                        {"EMPFULLNA", "Joe Bloggs"},
                        {"ACTIVE", 1}});
  // Belongs to company 3 and is inactive: she must not be found for company 2, and is found for
  // company 3 with active false.
  df.addRow("Timcode", {{"COYCODE", 3}, {"EMPCODE", "ANN"}, {"EMPCOY", "ANN-3"}, {"ACTIVE", 0}});
  // The later start date is added first, so that table order and date order differ.
  for (const QDate& start : {QDate(2026, 11, 1), QDate(2026, 5, 1)})
    df.addRow("EmpRates", {{"EMPCOY", "JOE-2"}, {"STARTDATE", start}, {"CHRATE", 9.0}});
  // JOE-20 begins with JOE-2, so a prefix match would return three rates instead of two.
  df.addRow("EmpRates", {{"EMPCOY", "JOE-20"}, {"STARTDATE", QDate(2026, 1, 1)}});
  df.addRow("QNVPLANT", {{"COYCODE", 2},
                         {"PLTCODE", "DIG"},
                         {"PLTDESC", "Digger 3t"},
                         {"STATUS", "X"},
                         {"TYPE", "Day"},
                         {"CHARGERATE", 40.0}});

  EXPECT_TRUE(hasEmployees(conn, 2));
  EXPECT_FALSE(hasEmployees(conn, 4));
  // A trailing space in the code is ignored.
  const auto joe = findEmployee(conn, 2, "JOE ");
  ASSERT_TRUE(joe);
  EXPECT_EQ(joe->empCoy + "|" + joe->fullName, "JOE-2|Joe Bloggs");
  EXPECT_TRUE(joe->active);
  // Part of a code, another letter case and another company's employee each give no match.
  for (const char* other : {"JO", "joe", "ANN"})
    EXPECT_FALSE(findEmployee(conn, 2, other)) << other;
  EXPECT_FALSE(findEmployee(conn, 3, "ANN")->active);

  // Table order, not date order: the charge rules decide which row is in force.
  const auto rates = employeeRates(conn, joe->empCoy);
  ASSERT_EQ(rates.size(), 2U);
  EXPECT_EQ(rates[0].start, QDate(2026, 11, 1));
  EXPECT_EQ(rates[1].chRate, 9.0);

  const auto dig = findPlantItem(conn, 2, "DIG");
  ASSERT_TRUE(dig);
  EXPECT_EQ(dig->desc + "|" + dig->type, "Digger 3t|Day");
  EXPECT_EQ(dig->chargeRate, 40.0);
  // An item with STATUS X is still returned, marked as not active, so the caller decides what to
  // do with it.
  EXPECT_FALSE(dig->active);
  EXPECT_FALSE(findPlantItem(conn, 3, "DIG"));
}

}  // namespace
}  // namespace invoicing
