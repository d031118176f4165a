/*
 * Checks that storeCompany writes the values it is given into the active company's CBCntrl row and
 * keeps what they leave out. One test stores twice over a seeded row, first as unregistered and
 * then as registered for GST, and compares the row's fields as one string each time.
 */
#include "cashbook/CompanyRules.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace cashbook {
namespace {

using testsupport::rows;

QStringList control() {
  return rows("CBCntrl",
              {"BUSNAME", "LASTINV", "USETABLE1", "USETABLE2", "SCHEDTABNO", "GSTENABLED",
               "GSTNUMBER", "GSTPERCENT", "GSTPERIOD", "GSTTYPE", "COUNTRY"});
}

TEST(CompanyRules, StoresTheActiveCompanyAndKeepsWhatTheValuesLeaveOut) {
  testsupport::DataFolder df;
  testsupport::updateRows("CBCntrl", "COYCODE", 1,
                          {{"LASTINV", 1000},
                           {"USETABLE1", 1},
                           {"GSTNUMBER", "123-456-789"},
                           {"GSTPERCENT", 15.0},
                           {"GSTPERIOD", 2},
                           {"GSTTYPE", "P"}});
  data::Connection conn;
  conn.connect();
  CompanyValues v;
  v.busName = QStringLiteral("Harbour Joinery");
  v.autoClientCodes = true;
  v.lastClientNo = 40;
  EXPECT_EQ(storeCompany(conn, v), CompanyRefusal::kNone);
  EXPECT_EQ(control(), QStringList{"Harbour Joinery|1000|1|1|40|0|123-456-789|15|2|P|NZ"})
      << "unregistered: number, percent and period stay; no basis, invoice number or stock "
         "setting given: kept";

  v.gstRegistered = true;
  // A registered company with a percent of 0 is refused although 15 is stored: the percent must
  // come with the values.
  v.gstPercent = 0;
  EXPECT_EQ(storeCompany(conn, v), CompanyRefusal::kNoPercent);
  v.gstPercent = 12.5;
  v.gstNumber = QStringLiteral("987-654-321");
  v.gstPeriod = 6;
  v.gstType = QStringLiteral("I");
  // A given 0 or false is stored, unlike a value left out, so LASTINV goes from 1000 to 0.
  // SCHEDTABNO also drops to 0, though lastClientNo is still 40, because client codes are no
  // longer automatic.
  v.lastInv = 0;
  v.stockPricesExcludeTax = false;
  v.autoClientCodes = false;
  EXPECT_EQ(storeCompany(conn, v), CompanyRefusal::kNone);
  EXPECT_EQ(control(), QStringList{"Harbour Joinery|0|0|0|0|1|987-654-321|12.5|6|I|NZ"});
}

}  // namespace
}  // namespace cashbook
