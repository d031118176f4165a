// The company control row read as one value: every field the windows read, the active company
// in COYCODE order rather than record order, deleted rows unseen, and no row as no company.

#include "data/company.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/table.h"
#include "data/tables/CBCntrl.h"
#include "data/template_folder.h"
#include "support/data_folder.h"

namespace data {
namespace {

namespace CBCntrl = tables::CBCntrl;

class CompanyTest : public testing::Test {
 protected:
  CompanyTest() { connection.connect(); }

  void removeCompany(int coyCode) {
    Table t(connection, CBCntrl::kTable, CBCntrl::COYCODE);
    t.open();
    ASSERT_TRUE(t.seek(coyCode));
    t.remove();
  }

  testsupport::DataFolder folder;
  Connection connection;
};

TEST_F(CompanyTest, TheTemplateCompanyIsActiveUntilSetUp) {
  const auto active = readActiveCompany(connection);
  ASSERT_TRUE(active.has_value());
  Company expected;
  expected.coyCode = 1;
  expected.busName = QString::fromLatin1(kTemplateBusinessName);
  EXPECT_EQ(*active, expected);
  EXPECT_EQ(readCompany(connection, 1), active);
  EXPECT_FALSE(readCompany(connection, 2).has_value());
}

TEST_F(CompanyTest, ReadsEveryFieldOfTheCompanyAsked) {
  // Stored with trailing blanks and as small integers, as the files hold them.
  folder.addRow(CBCntrl::kTable, {{CBCntrl::COYCODE, 7},
                                  {CBCntrl::BUSNAME, QStringLiteral("Harbour Joinery  ")},
                                  {CBCntrl::BUSCODE, QStringLiteral("HJ")},
                                  {CBCntrl::COYDESC, QStringLiteral("Kitchens and stairs")},
                                  {CBCntrl::ADDRESS1, QStringLiteral("4 Wharf Road")},
                                  {CBCntrl::ADDRESS2, QStringLiteral("Port Chalmers")},
                                  {CBCntrl::ADDRESS3, QStringLiteral("Dunedin")},
                                  {CBCntrl::PHONENO, QStringLiteral("03 472 0000")},
                                  {CBCntrl::FAXNO, QStringLiteral("021 000 000")},
                                  {CBCntrl::SIGNAME, QStringLiteral("office@harbour.example")},
                                  {CBCntrl::COUNTRY, QStringLiteral("NZ")},
                                  {CBCntrl::GSTENABLED, 1},
                                  {CBCntrl::GSTNUMBER, QStringLiteral("123-456-789")},
                                  {CBCntrl::GSTPERCENT, 15.0},
                                  {CBCntrl::GSTPERIOD, 2},
                                  {CBCntrl::GSTTYPE, QStringLiteral("H")},
                                  {CBCntrl::GSTEXCL, 1},
                                  {CBCntrl::LASTINV, 1042},
                                  {CBCntrl::RECAUTO, 1},
                                  {CBCntrl::USETABLE1, 1},
                                  {CBCntrl::USETABLE2, 1},
                                  {CBCntrl::SCHEDTABNO, 310},
                                  {CBCntrl::BUDGETON, 1},
                                  {CBCntrl::NOMINUTES, 15},
                                  {CBCntrl::USEMAT2, 2}});
  const auto read = readCompany(connection, 7);
  ASSERT_TRUE(read.has_value());
  Company expected;
  expected.coyCode = 7;
  expected.busName = QStringLiteral("Harbour Joinery");
  expected.busCode = QStringLiteral("HJ");
  expected.coyDesc = QStringLiteral("Kitchens and stairs");
  expected.address1 = QStringLiteral("4 Wharf Road");
  expected.address2 = QStringLiteral("Port Chalmers");
  expected.address3 = QStringLiteral("Dunedin");
  expected.phoneNo = QStringLiteral("03 472 0000");
  expected.faxNo = QStringLiteral("021 000 000");
  expected.sigName = QStringLiteral("office@harbour.example");
  expected.country = QStringLiteral("NZ");
  expected.gstEnabled = true;
  expected.gstNumber = QStringLiteral("123-456-789");
  expected.gstPercent = 15.0;
  expected.gstPeriod = 2;
  expected.gstType = QStringLiteral("H");
  expected.gstExclusive = true;
  expected.lastInv = 1042;
  expected.recAuto = true;
  expected.useTable1 = true;
  expected.useTable2 = true;
  expected.schedTabNo = 310;
  expected.budgetOn = true;
  expected.noMinutes = 15;
  expected.useMat2 = false;  // only 1 switches a setting on
  EXPECT_EQ(*read, expected);
  EXPECT_EQ(readActiveCompany(connection)->coyCode, 1) << "company 1 still comes first";
}

TEST_F(CompanyTest, TheActiveCompanyIsTheFirstInCompanyOrderOfThoseNotDeleted) {
  folder.addRow(CBCntrl::kTable, {{CBCntrl::COYCODE, 3}, {CBCntrl::BUSNAME, QStringLiteral("C")}});
  folder.addRow(CBCntrl::kTable, {{CBCntrl::COYCODE, 2}, {CBCntrl::BUSNAME, QStringLiteral("B")}});
  removeCompany(1);
  EXPECT_FALSE(readCompany(connection, 1).has_value()) << "a deleted row is no company";
  const auto active = readActiveCompany(connection);
  ASSERT_TRUE(active.has_value());
  EXPECT_EQ(active->coyCode, 2) << "COYCODE order, not record order";
  EXPECT_EQ(active->busName, QStringLiteral("B"));

  removeCompany(2);
  removeCompany(3);
  EXPECT_FALSE(readActiveCompany(connection).has_value());
}

}  // namespace
}  // namespace data
