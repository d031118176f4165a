#include "data/company.h"

#include "data/table.h"
#include "data/tables/CBCntrl.h"

namespace data {

namespace {

namespace CBCntrl = tables::CBCntrl;

// The current row of `t`, an open CBCntrl table standing on a row.
Company companyOf(const Table& t) {
  auto on = [&t](const QString& field) { return t.asInteger(field) == 1; };
  Company c;
  c.coyCode = int(t.asInteger(CBCntrl::COYCODE));
  c.busName = t.asString(CBCntrl::BUSNAME);
  c.busCode = t.asString(CBCntrl::BUSCODE);
  c.coyDesc = t.asString(CBCntrl::COYDESC);
  c.address1 = t.asString(CBCntrl::ADDRESS1);
  c.address2 = t.asString(CBCntrl::ADDRESS2);
  c.address3 = t.asString(CBCntrl::ADDRESS3);
  c.phoneNo = t.asString(CBCntrl::PHONENO);
  c.faxNo = t.asString(CBCntrl::FAXNO);
  c.sigName = t.asString(CBCntrl::SIGNAME);
  c.country = t.asString(CBCntrl::COUNTRY);
  c.gstEnabled = on(CBCntrl::GSTENABLED);
  c.gstNumber = t.asString(CBCntrl::GSTNUMBER);
  c.gstPercent = t.asFloat(CBCntrl::GSTPERCENT);
  c.gstPeriod = int(t.asInteger(CBCntrl::GSTPERIOD));
  c.gstType = t.asString(CBCntrl::GSTTYPE);
  c.gstExclusive = on(CBCntrl::GSTEXCL);
  c.lastInv = t.asInteger(CBCntrl::LASTINV);
  c.recAuto = on(CBCntrl::RECAUTO);
  c.useTable1 = on(CBCntrl::USETABLE1);
  c.useTable2 = on(CBCntrl::USETABLE2);
  c.schedTabNo = t.asInteger(CBCntrl::SCHEDTABNO);
  c.budgetOn = on(CBCntrl::BUDGETON);
  c.noMinutes = int(t.asInteger(CBCntrl::NOMINUTES));
  c.useMat2 = on(CBCntrl::USEMAT2);
  return c;
}

}  // namespace

std::optional<Company> readCompany(Connection& connection, int coyCode) {
  Table t(connection, CBCntrl::kTable, CBCntrl::COYCODE);
  t.open();
  if (!t.seek(coyCode)) return std::nullopt;
  return companyOf(t);
}

std::optional<Company> readActiveCompany(Connection& connection) {
  Table t(connection, CBCntrl::kTable, CBCntrl::COYCODE);
  t.open();
  if (t.isEmpty()) return std::nullopt;
  return companyOf(t);
}

}  // namespace data
