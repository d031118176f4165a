/*
 * Checks the GST percent, then overwrites the first company control row with the given values
 * inside one transaction. Optional values and an empty GST basis skip their column, so what is
 * stored there survives the save.
 */
#include "cashbook/CompanyRules.h"

#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/CBCntrl.h"
#include "data/transaction.h"

namespace cashbook {

namespace CBCntrl = data::tables::CBCntrl;

CompanyRefusal storeCompany(data::Connection& conn, const CompanyValues& v) {
  // Tested before the transaction opens, as it needs no stored data. The negated form refuses a
  // NaN as well as 0 and negative percents.
  if (v.gstRegistered && !(v.gstPercent > 0)) return CompanyRefusal::kNoPercent;
  data::Transaction txn(conn);
  data::Table control(conn, CBCntrl::kTable, CBCntrl::COYCODE);
  control.open();
  if (control.isEmpty()) return CompanyRefusal::kNoCompany;
  auto row = data::editRow(control);
  if (v.lastInv) row.set(CBCntrl::LASTINV, qlonglong(*v.lastInv));
  row.set(CBCntrl::BUSNAME, v.busName);
  row.set(CBCntrl::COYDESC, v.coyDesc);
  row.set(CBCntrl::ADDRESS1, v.address[0]);
  row.set(CBCntrl::ADDRESS2, v.address[1]);
  row.set(CBCntrl::ADDRESS3, v.address[2]);
  row.set(CBCntrl::SIGNAME, v.sigName);
  row.set(CBCntrl::PHONENO, v.phoneNo);
  row.set(CBCntrl::FAXNO, v.faxNo);
  row.set(CBCntrl::USETABLE2, v.autoClientCodes ? 1 : 0);
  // Switching automatic client codes off also resets the stored last number to 0, so switching
  // them on again starts from whatever number the caller then passes.
  row.set(CBCntrl::SCHEDTABNO, qlonglong(v.autoClientCodes ? v.lastClientNo : 0));
  row.set(CBCntrl::RECAUTO, v.recAuto ? 1 : 0);
  if (v.stockPricesExcludeTax) row.set(CBCntrl::USETABLE1, *v.stockPricesExcludeTax ? 1 : 0);
  row.set(CBCntrl::GSTENABLED, v.gstRegistered ? 1 : 0);
  if (v.gstRegistered) {
    row.set(CBCntrl::GSTNUMBER, v.gstNumber);
    row.set(CBCntrl::GSTPERCENT, v.gstPercent);
    row.set(CBCntrl::GSTPERIOD, v.gstPeriod);
  }
  if (!v.gstType.isEmpty()) row.set(CBCntrl::GSTTYPE, v.gstType);
  row.set(CBCntrl::GSTEXCL, v.gstExclusive ? 1 : 0);
  row.set(CBCntrl::COUNTRY, QStringLiteral("NZ"));
  row.post();
  txn.commit();
  return CompanyRefusal::kNone;
}

}  // namespace cashbook
