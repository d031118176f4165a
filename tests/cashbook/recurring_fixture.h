#pragma once
// A data folder for the recurring-transaction tests: company 1 registered at 15 %, its division
// MAIN (branch 2), bank account 010203-1111111-00 (last reference 41, balance 500.00), ledger
// accounts and suppliers as the windows and other programs store them.
//
// Ledger accounts: POWER (expense, GST), HOME (expense, GST, domestic with ALLOCPER 40 and its
// counterpart PRIV), PRIVATE (expense, domestic with ALLOCPER 100 and PRIV), SALES (income, GST).
// Suppliers: POWERCO (GST registered), SMALLCO (not registered). Client: ACME.

#include <QDate>
#include <QString>

#include "data/connection.h"
#include "data/table.h"
#include "ledger_accounts.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace cashbook::testing {

inline const QString kRecBank = QStringLiteral("010203-1111111-00");
inline const QString kRecBankLink = QStringLiteral("1-010203-1111111-00");

inline void addRecurringData(testsupport::DataFolder& df) {
  testsupport::updateRows("CBCntrl", "COYCODE", 1,
                          {{"BUSNAME", "Acme Ltd"}, {"GSTENABLED", 1}, {"GSTPERCENT", 15.0}});
  df.addRow("CBCoy", {{"COYCODE", 1}, {"DEPTCODE", "MAIN"}, {"BRANCH", 2}});
  df.addRow("CBBkHdr", {{"BANKCODE", "010203"}, {"NAME", "First Bank"}});
  df.addRow("CBBnkAct", {{"COYCODE", "1"},
                         {"BANKCODE", "010203"},
                         {"ACCTNO", "1111111-00"},
                         {"BANKLINK", kRecBankLink},
                         {"DESC", "Cheque account"},
                         {"LASTREFNO", 41},
                         {"CURRBAL", 500.0}});
  addLedgerAccount(df, "1", "POWER", "EXP");
  addLedgerAccount(df, "1", "HOME", "EXP");
  addLedgerAccount(df, "1", "PRIVATE", "EXP");
  addLedgerAccount(df, "1", "SALES", "INC");
  const testsupport::FieldValues counterpart = {{"DOMESTIC", 1},
                                                {"DOMLINK", "1-2"},
                                                {"DOMACCT", "PRIV"},
                                                {"DOMDEPT", "2"},
                                                {"DOMFULLCOD", "1-2-PRIV"}};
  for (const char* code : {"POWER", "HOME", "SALES"})
    testsupport::updateRows("CBAccDet", "ACCTCODE", code,
                            {{"GSTAPPLIES", 1}, {"DESCR", QString::fromLatin1(code) + " costs"}});
  testsupport::updateRows("CBAccDet", "ACCTCODE", "HOME", counterpart);
  testsupport::updateRows("CBAccDet", "ACCTCODE", "HOME", {{"ALLOCPER", 40}});
  testsupport::updateRows("CBAccDet", "ACCTCODE", "PRIVATE", counterpart);
  testsupport::updateRows("CBAccDet", "ACCTCODE", "PRIVATE", {{"ALLOCPER", 100}});
  df.addRow("CBSupp",
            {{"COYNO", 1}, {"SUPPCODE", "POWERCO"}, {"BUSNAME", "Power Co"}, {"GSTREG", 1}});
  df.addRow("CBSupp",
            {{"COYNO", 1}, {"SUPPCODE", "SMALLCO"}, {"BUSNAME", "Small Co"}, {"GSTREG", 0}});
  df.addRow("Clients", {{"COYCODE", "1"},
                        {"CLICODE", "ACME"},
                        {"CLIENTCOY", "ACME-1"},
                        {"LNAME", "Trading"},
                        {"FULLNAME", "Acme Trading"}});
  df.addRow("Cliwip", {{"COYCODE", "1"}, {"CLICODE", "ACME"}, {"CLIENTCOY", "ACME-1"}});
}

// The row of `table` at `recno`, by upper-case field name.
inline testsupport::Row rowAt(const QString& table, uint32_t recno) {
  data::Connection conn;
  conn.connect();
  data::Table t(conn, table);
  t.open();
  t.gotoBookmark({recno});
  testsupport::Row r;
  for (const QString& f : t.fieldNames()) r[f.toUpper()] = t.value(f);
  return r;
}

}  // namespace cashbook::testing
