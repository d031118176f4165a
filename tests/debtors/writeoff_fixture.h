#pragma once
// The data folder the write-off and note tests share: company 3 at 15 % GST, prices inclusive,
// client TOTARA with invoices of 250.00 (status "U", a debtor row each, nothing paid), and client
// RIMU of the same company.

#include <QString>

#include "support/data_folder.h"
#include "support/rows.h"

namespace debtors::writeofftest {

inline void addCompany(testsupport::DataFolder& df) {
  df.addRow("CBCntrl", {{"COYCODE", 3},
                        {"BUSNAME", "Totara Gardens"},
                        {"COYDESC", "Lawns and hedges"},
                        {"ADDRESS1", "4 Rata Street"},
                        {"ADDRESS2", "Nelson"},
                        {"ADDRESS3", "7010"},
                        {"GSTNUMBER", "111-222-333"},
                        {"GSTENABLED", 1},
                        {"GSTEXCL", 0},
                        {"GSTPERCENT", 15.0}});
  for (const char* code : {"TOTARA", "RIMU"})
    df.addRow("Clients", {{"CLICODE", code},
                          {"COYCODE", "3"},
                          {"CLIENTCOY", QString::fromLatin1(code) + "-3"},
                          {"FULLNAME", QString::fromLatin1(code) == u"TOTARA"
                                           ? QStringLiteral("Tane Totara")
                                           : QStringLiteral("Rimu Orchards Ltd")}});
}

// Invoice `number` of `client` with its debtor row unless `billed` is false.
inline void addInvoice(testsupport::DataFolder& df, int number, const char* desc,
                       double amount = 250.0, const char* status = "U",
                       const char* client = "TOTARA", bool billed = true, const char* jobNo = "") {
  const QString no = QString::number(number);
  const QString cli = QString::fromLatin1(client);
  const QString key = no + u'-' + cli + QStringLiteral("-3");
  df.addRow("CBInvoice", {{"INVOICENO", no},
                          {"CLICODE", cli},
                          {"COYCODE", "3"},
                          {"CLIENTCOY", cli + QStringLiteral("-3")},
                          {"INVCLICOY", key},
                          {"DESC", desc},
                          {"INVAMOUNT", amount},
                          {"INVGST", amount * 3 / 23},
                          {"STATUS", status},
                          {"CLIJOBNO", jobNo}});
  if (billed)
    df.addRow("Debtors", {{"INVOICENO", number},
                          {"CLICODE", cli},
                          {"CLIENTCOY", cli + QStringLiteral("-3")},
                          {"COYCODE", "3"},
                          {"INVCLILNK", key},
                          {"AMOUNT", amount},
                          {"GSTAMOUNT", amount * 3 / 23}});
}

// A field of the debtor row of `invoice`.
inline double debtor(int invoice, const char* field) {
  const auto row = testsupport::findRow("Debtors", "INVOICENO", invoice);
  return row ? row->at(QString::fromLatin1(field)).toDouble() : -1.0;
}

}  // namespace debtors::writeofftest
