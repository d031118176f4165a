#include "cashbook/LedgerRules.h"

#include <QStringList>

#include "common/link_key.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/CBAccDet.h"
#include "data/transaction.h"

namespace cashbook {

namespace CBAccDet = data::tables::CBAccDet;

namespace {

// The company's accounts, in code order.
class CompanyAccounts {
 public:
  CompanyAccounts(data::Connection& conn, int coyCode)
      : table_(conn, CBAccDet::kTable, CBAccDet::ACCTCODE) {
    table_.setFilter(data::Filter().equal(CBAccDet::COYCODE, common::coyText(coyCode)));
    table_.open();
  }
  // Exact: a seek on the tag would also find codes the key pads or cuts.
  bool find(const QString& code) { return table_.locate(CBAccDet::ACCTCODE, code); }
  bool findFull(const QString& fullCode) { return table_.locate(CBAccDet::FULLCODE, fullCode); }
  data::Table& table() { return table_; }

 private:
  data::Table table_;
};

// True when `sql` (one statement with the parameters below) finds a row.
bool anyRow(data::Connection& conn, const QStringList& sql, const QString& coy, const QString& code,
            const QStringList& fullCodes) {
  data::Query q(conn);
  q.setSql(sql);
  q.sql().add(QStringLiteral("LIMIT 1"));
  const QString text = q.sql().text();
  if (text.contains(u":sCoyCode")) q.setString(QStringLiteral("sCoyCode"), coy);
  if (text.contains(u":sAcctCode")) q.setString(QStringLiteral("sAcctCode"), code);
  if (text.contains(u":sFullCode")) {
    q.setString(QStringLiteral("sFullCode"), fullCodes.value(0));
    q.setString(QStringLiteral("sCoyFullCode"), fullCodes.value(fullCodes.size() - 1));
  }
  q.open();
  return !q.isEmpty();
}

}  // namespace

bool ledgerAccountExists(data::Connection& conn, int coyCode, const QString& code) {
  CompanyAccounts accounts(conn, coyCode);
  return accounts.find(code) || accounts.findFull(common::companyFullCode(code));
}

LedgerRefusal storeLedgerAccount(data::Connection& conn, int coyCode,
                                 const LedgerAccountValues& account, bool adding,
                                 LedgerLevel level) {
  const QString code = account.code.trimmed();
  if (code.isEmpty()) return LedgerRefusal::kNoCode;
  const QString fullCode = common::companyFullCode(code);
  data::Transaction txn(conn);
  CompanyAccounts accounts(conn, coyCode);
  if (adding && (accounts.find(code) || accounts.findFull(fullCode)))
    return LedgerRefusal::kDuplicate;
  if (!adding && !accounts.find(code)) return LedgerRefusal::kNotFound;

  auto row = adding ? data::appendRow(accounts.table()) : data::editRow(accounts.table());
  if (adding) {
    row.set(CBAccDet::COYCODE, common::coyText(coyCode));
    row.set(CBAccDet::ACCTCODE, code);
    row.set(CBAccDet::ACTRANNO, 1);
    row.set(CBAccDet::HASBUDGET, 0);
    row.set(CBAccDet::ALLOCPER, 0);
    row.set(CBAccDet::DOMESTIC, 0);
    for (const data::Field& f :
         {CBAccDet::DOMLINK, CBAccDet::DOMACCT, CBAccDet::DOMDEPT, CBAccDet::DOMFULLCOD})
      row.set(f, QString());
  }
  if (adding || level == LedgerLevel::kCompanyAtEverySave) {
    row.set(CBAccDet::LINKCODE, common::kCompanyLinkCode.toString());
    row.set(CBAccDet::FULLCODE, fullCode);
  }
  if (level == LedgerLevel::kCompanyAtEverySave) {
    row.set(CBAccDet::BRANCH, QStringLiteral("0"));
    row.set(CBAccDet::COYACCT, 1);
  }
  row.set(CBAccDet::TYPECODE, account.typeCode);
  row.set(CBAccDet::DESCR, account.description);
  row.set(CBAccDet::INCLPL, account.inclPL ? 1 : 0);
  row.set(CBAccDet::ACTACTIVE, account.active ? 1 : 0);
  row.set(CBAccDet::GSTAPPLIES, account.gstApplies ? 1 : 0);
  row.post();
  txn.commit();
  return LedgerRefusal::kNone;
}

LedgerRefusal deleteLedgerAccount(data::Connection& conn, int coyCode, const QString& code) {
  if (ledgerAccountInUse(conn, coyCode, code)) return LedgerRefusal::kInUse;
  data::Transaction txn(conn);
  CompanyAccounts accounts(conn, coyCode);
  if (!accounts.find(code)) return LedgerRefusal::kNotFound;
  accounts.table().remove();
  txn.commit();
  return LedgerRefusal::kNone;
}

bool ledgerAccountInUse(data::Connection& conn, int coyCode, const QString& code) {
  const QString coy = common::coyText(coyCode);
  const QStringList full = common::companyFullCodes(coyCode, code);
  // Lines carry the account's key in either link form: "0-" + code as written here, or the
  // company-code form another program stores.
  const QStringList checks[] = {
      {QStringLiteral("SELECT ACCTCODE FROM CBACTTR WHERE COYCODE = :sCoyCode"),
       QStringLiteral("AND (ACCTCODE = :sAcctCode OR FULLCODE = :sFullCode"),
       QStringLiteral("OR FULLCODE = :sCoyFullCode)")},
      {QStringLiteral("SELECT ACCTCODE FROM TRANJOU WHERE ACCTCODE = :sAcctCode")},
      {QStringLiteral("SELECT FULLCODE FROM CBBNKTR"),
       QStringLiteral("WHERE FULLCODE = :sFullCode OR FULLCODE = :sCoyFullCode")},
      {QStringLiteral("SELECT ACCTCODE FROM CBRECTR WHERE COYNO = :sCoyCode"),
       QStringLiteral("AND (ACCTCODE = :sAcctCode OR DOMACCT = :sAcctCode)")},
  };
  for (const QStringList& sql : checks)
    if (anyRow(conn, sql, coy, code, full)) return true;
  return false;
}

}  // namespace cashbook
