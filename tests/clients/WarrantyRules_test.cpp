// The registration rules without a window: the finish-time conversion both ways, the refusals of
// an entry, and the rows an add, change and delete leave.

#include "clients/WarrantyRules.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/query.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace clients {
namespace {

// A complete, valid entry that each test alters in one place. The spaces around the item code are
// deliberate: the stored code must come out as "DRILL".
RegistrationValues registration(const QString& hour = "12", const QString& minutes = "30") {
  RegistrationValues v;
  v.itemCode = "  DRILL  ";
  v.description = "Cordless drill";
  v.mainId = "SN-77";
  v.altId1 = "A1";
  v.altId2 = "B2";
  v.starts = QDate(2024, 6, 1);
  v.finishes = QDate(2025, 6, 1);
  v.hour = hour;
  v.minutes = minutes;
  v.payment = "12.50";
  return v;
}

// Company, client code and the link key joined from both; rows are found by that key.
const RegistrationOwner kKauri{1, "KAURI", "KAURI-1"};

TEST(WarrantyTime, StoredAndShownBothWays) {
  struct Case {
    const char* hour;
    const char* minutes;
    double stored;
    const char* shown;
  };
  // The time is stored as a decimal with the minutes in the two places after the point: 7:08
  // becomes 7.08 and 23:40 becomes 23.4. The pair 1:05 and 1:50 guards the way back, since 1.5
  // must read as 50 minutes and not 5.
  const Case cases[] = {{"7", "08", 7.08, "7:08"},  {"23", "40", 23.4, "23:40"},
                        {"9", "00", 9, "9:00"},     {"1", "05", 1.05, "1:05"},
                        {"1", "50", 1.5, "1:50"},   {"10", "00", 10, "10:00"},
                        {"0", "30", 0.3, "0:30"},   {"12", "30", 12.3, "12:30"}};
  testsupport::DataFolder df;
  data::Connection conn;
  conn.connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    ASSERT_EQ(addRegistration(conn, kKauri, registration(c.hour, c.minutes)),
              RegistrationRefusal::kNone);
    // Rows pile up over the loop, so the last one is the registration just added.
    const auto row = testsupport::rows("CliContact", {"UNITS"}).last();
    EXPECT_DOUBLE_EQ(row.toDouble(), c.stored);
    EXPECT_EQ(finishTimeText(c.stored), c.shown);
    const FinishTime t = finishTime(c.stored);
    // The hour comes back without a leading zero, the minutes with two digits, exactly as they
    // were entered.
    EXPECT_EQ(t.hour, c.hour);
    EXPECT_EQ(t.minutes, c.minutes);
  }
}

TEST(WarrantyRefusals, EachEntryFaultIsRefusedAndWritesNothing) {
  using R = RegistrationRefusal;
  struct Case {
    const char* what;
    RegistrationValues v;
    std::vector<R> refusals;
  };
  // Applies one change to a copy of the valid entry, so a case differs from it only in the fault
  // being tried.
  auto with = [](auto change) {
    RegistrationValues v = registration();
    change(v);
    return v;
  };
  // The first case has two faults and fixes the order in which they are listed; the others have
  // one each.
  const Case cases[] = {
      {"blank description and one-digit minutes",
       with([](RegistrationValues& v) {
         v.description = "   ";
         v.minutes = "7";
       }),
       {R::kNoDescription, R::kMinutesNotTwoDigits}},
      {"hour not a number", registration("x", "30"), {R::kNotANumber}},
      {"minutes not digits", registration("12", "3x"), {R::kNotANumber}},
      {"payment with a stray comma", with([](RegistrationValues& v) { v.payment = "1,5"; }),
       {R::kNotANumber}},
      {"empty payment", with([](RegistrationValues& v) { v.payment = ""; }), {R::kNotANumber}},
      {"hour 24", registration("24", "00"), {R::kTimeOutOfRange}},
      {"minutes 61", registration("12", "61"), {R::kTimeOutOfRange}},
      {"negative hour", registration("-1", "00"), {R::kTimeOutOfRange}},
  };
  testsupport::DataFolder df;
  data::Connection conn;
  conn.connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(registrationRefusals(c.v), c.refusals);
    // The check lists all the faults, whereas an add returns just the first of them and stops.
    EXPECT_EQ(addRegistration(conn, kKauri, c.v), c.refusals.front());
  }
  EXPECT_EQ(testsupport::rowCount("CliContact"), 0);
  // The two ends of the accepted range, 23:59 and 0:00.
  EXPECT_TRUE(registrationRefusals(registration("23", "59")).empty());
  EXPECT_TRUE(registrationRefusals(registration("0", "00")).empty());
}

TEST(WarrantyRows, AddChangeAndDeleteKeepTheOwnersRowsOnly) {
  testsupport::DataFolder df;
  data::Connection conn;
  conn.connect();
  RegistrationValues v = registration();
  v.closed = true;
  ASSERT_EQ(addRegistration(conn, kKauri, v), RegistrationRefusal::kNone);
  const QStringList fields = {"COYCODE", "CLICODE",  "CLIENTCOY", "MATCODE", "CONDESC",
                              "KEYCODE", "ACTCODE",  "REGIDCOY",  "OPENDATE", "CONDATE",
                              "UNITS",   "CLOSED",   "CONCODE",   "PAID"};
  // The text "12.50" is stored as the number 12.5 and 12:30 as 12.3. CONCODE holds "WAR", which
  // the entry does not supply.
  EXPECT_EQ(testsupport::rows("CliContact", fields),
            QStringList({"1|KAURI|KAURI-1|DRILL|Cordless drill|SN-77|A1|B2|2024-06-01|2025-06-01|"
                         "12.3|1|WAR|12.5"}));

  // The table was empty before the add, so the new registration is record 1.
  data::Bookmark first{1};
  // Another client's link key finds no row to change or delete.
  const RegistrationOwner other{1, "TOTARA", "TOTARA-1"};
  EXPECT_EQ(updateRegistration(conn, other, first, v), RegistrationRefusal::kNotFound);
  EXPECT_EQ(deleteRegistration(conn, "TOTARA-1", first), RegistrationRefusal::kNotFound);

  v.description = "Drill, replaced";
  v.closed = false;
  EXPECT_EQ(updateRegistration(conn, kKauri, first, v), RegistrationRefusal::kNone);
  EXPECT_EQ(testsupport::rows("CliContact", {"CONDESC", "CLOSED"}),
            QStringList({"Drill, replaced|0"}));
  EXPECT_EQ(deleteRegistration(conn, "KAURI-1", first), RegistrationRefusal::kNone);
  EXPECT_EQ(testsupport::rowCount("CliContact"), 0);
  // The same bookmark no longer finds a row once it has been deleted, so a repeated delete is
  // reported and not taken as success.
  EXPECT_EQ(deleteRegistration(conn, "KAURI-1", first), RegistrationRefusal::kNotFound);
}

TEST(WarrantyRows, ClientEmailStoredOnTheCompanysAddressRow) {
  testsupport::DataFolder df;
  // Company 2's row comes first, so a search by client code alone would put the address on the
  // wrong row. The stored text is trimmed, and an unknown client gives false.
  df.addRow("Cliwip", {{"CLICODE", "KAURI"}, {"COYCODE", 2}, {"CLIENTCOY", "KAURI-2"}});
  df.addRow("Cliwip", {{"CLICODE", "KAURI"}, {"COYCODE", 1}, {"CLIENTCOY", "KAURI-1"}});
  data::Connection conn;
  conn.connect();
  EXPECT_TRUE(storeClientEmail(conn, 1, "KAURI", " ana@kauri.nz "));
  EXPECT_FALSE(storeClientEmail(conn, 1, "NOBODY", "x@y.nz"));
  EXPECT_EQ(testsupport::rows("Cliwip", {"CLIENTCOY", "EMAILID"}),
            QStringList({"KAURI-2|", "KAURI-1|ana@kauri.nz"}));
}

}  // namespace
}  // namespace clients
