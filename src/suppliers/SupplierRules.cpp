/*
 * Adds, changes and deletes a company's suppliers and answers whether a supplier exists or has
 * invoices. Both writers open the supplier row live through openSupplier inside a transaction,
 * make their checks on that result set and then write through it, so the row tested is the row
 * changed. A refusal returns before anything is written, and the commit is the last step. The
 * lookups by code trim it first, so blanks around a typed code make no difference.
 */
#include "suppliers/SupplierRules.h"

#include "common/link_key.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/tables/CBSupp.h"
#include "data/tables/Creditors.h"
#include "data/transaction.h"

namespace suppliers {

namespace CBSupp = data::tables::CBSupp;
namespace Creditors = data::tables::Creditors;

namespace {

// The company's supplier `code` (trimmed), as a live result set of at most one row. SQL's `=`
// compares exactly, case and all (2).
void openSupplier(data::Query& q, int coyCode, const QString& code, bool live) {
  // Live when the caller will append, edit or remove through q; supplierExists only looks and
  // passes false.
  q.setLive(live);
  q.setSql({QStringLiteral("SELECT * FROM CBSUPP"),
            QStringLiteral("WHERE COYNO = :iCoyNo AND SUPPCODE = :sSuppCode")});
  q.setInteger(QStringLiteral("iCoyNo"), coyCode);
  q.setString(QStringLiteral("sSuppCode"), code.trimmed());
  q.open();
}

// Expects SQL without a LIMIT and with its parameters set, and opens the query itself. One row is
// enough to answer, so no more are fetched.
bool anyRow(data::Query& q) {
  q.sql().add(QStringLiteral("LIMIT 1"));
  q.open();
  return !q.isEmpty();
}

}  // namespace

// The code is passed on as given, so the callers here trim it first. Company 3 and code "ABC" give
// "3-ABC".
QString supplierKey(int coyCode, const QString& code) {
  return common::joinKey({common::coyText(coyCode), code});
}

// Both separators stay even when a part is empty: "Ann", "" and "Lee" give "Ann  Lee" with two
// spaces. The cut takes characters off the end, so the last name is the first to lose some.
QString supplierFullName(const QString& firstName, const QString& initial,
                         const QString& lastName) {
  return (firstName + u' ' + initial + u' ' + lastName).left(CBSupp::FULLNAME.width);
}

bool supplierExists(data::Connection& conn, int coyCode, const QString& code) {
  data::Query q(conn);
  openSupplier(q, coyCode, code, false);
  return !q.isEmpty();
}

// The second query runs only when the first finds nothing, and either match counts as an invoice.
bool supplierHasInvoices(data::Connection& conn, int coyCode, const QString& code) {
  const QString trimmed = code.trimmed();
  // By the key, as the charges windows write it; by company and code for a row whose key another
  // program spelt differently.
  data::Query byKey(conn);
  byKey.setSql({QStringLiteral("SELECT SUPPCOY FROM CREDITORS WHERE SUPPCOY = :sSuppCoy")});
  byKey.setString(QStringLiteral("sSuppCoy"), supplierKey(coyCode, trimmed));
  if (anyRow(byKey)) return true;
  data::Query byCode(conn);
  byCode.setSql({QStringLiteral("SELECT SUPPCODE FROM CREDITORS"),
                 QStringLiteral("WHERE SUPPCODE = :sSuppCode AND COYCODE = :sCoyCode")});
  byCode.setString(QStringLiteral("sSuppCode"), trimmed);
  byCode.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  return anyRow(byCode);
}

SupplierRefusal storeSupplier(data::Connection& conn, int coyCode, const SupplierValues& values,
                              bool adding) {
  // The trimmed code serves the empty test, the lookup and the stored value alike, so " AB " and
  // "AB" are the same supplier.
  const QString code = values.code.trimmed();
  if (code.isEmpty()) return SupplierRefusal::kNoCode;
  if (values.busName.trimmed().isEmpty()) return SupplierRefusal::kNoName;

  data::Transaction txn(conn);
  data::Query supplier(conn);
  openSupplier(supplier, coyCode, code, true);
  // One lookup serves both cases: a row found stops an add, a row missing stops an edit.
  if (adding && !supplier.isEmpty()) return SupplierRefusal::kDuplicate;
  if (!adding && supplier.isEmpty()) return SupplierRefusal::kNotFound;

  auto row = adding ? data::appendRow(supplier) : data::editRow(supplier);
  // These four are written once. Setting SUPTRNO again on an edit would restart the supplier's
  // transaction numbers at 0.
  if (adding) {
    row.set(CBSupp::SUPPCODE, code);
    row.set(CBSupp::COYNO, coyCode);
    row.set(CBSupp::SUPTRNO, QStringLiteral("0"));
    row.set(CBSupp::SUPPCOY, supplierKey(coyCode, code));
  }
  row.set(CBSupp::GSTREG, values.gstRegistered ? 1 : 0);
  row.set(CBSupp::CONFNAME, values.firstName);
  row.set(CBSupp::CONINITIAL, values.initial);
  row.set(CBSupp::CONLNAME, values.lastName);
  row.set(CBSupp::FULLNAME, supplierFullName(values.firstName, values.initial, values.lastName));
  // Only the test above trims the name; blanks around it are stored.
  row.set(CBSupp::BUSNAME, values.busName);
  row.set(CBSupp::DESCR, values.notes);
  const data::Field phy[] = {CBSupp::PHY_ADDR1, CBSupp::PHY_ADDR2, CBSupp::PHY_ADDR3};
  const data::Field post[] = {CBSupp::POST_ADDR1, CBSupp::POST_ADDR2, CBSupp::POST_ADDR3};
  // Index i pairs with address field i + 1 in both lists; the bound 3 has to match the array sizes
  // in SupplierValues.
  for (size_t i = 0; i < 3; ++i) {
    row.set(phy[i], values.phyAddr[i]);
    row.set(post[i], values.postAddr[i]);
  }
  row.set(CBSupp::POSTCODE, values.postCode);
  row.set(CBSupp::PHONENO, values.phone);
  row.set(CBSupp::MOBNO, values.mobile);
  row.set(CBSupp::FAXNO, values.fax);
  row.set(CBSupp::EMAIL, values.email);
  row.post();
  txn.commit();
  return SupplierRefusal::kNone;
}

SupplierRefusal deleteSupplier(data::Connection& conn, int coyCode, const QString& code) {
  data::Transaction txn(conn);
  data::Query supplier(conn);
  openSupplier(supplier, coyCode, code, true);
  if (supplier.isEmpty()) return SupplierRefusal::kNotFound;
  // Checked inside the same transaction as the removal and before it, so a supplier with invoices
  // keeps its row.
  if (supplierHasInvoices(conn, coyCode, code)) return SupplierRefusal::kHasInvoices;
  supplier.remove();
  txn.commit();
  return SupplierRefusal::kNone;
}

}  // namespace suppliers
