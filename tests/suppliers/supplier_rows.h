#pragma once
// Suppliers, supplier invoices, invoice lines and ledger accounts put into a test data folder as
// the supplier windows and the charges window store them, for the windows that read them.

#include <QDate>
#include <QString>

#include "support/data_folder.h"

namespace suppliers::testing {

inline QString latin(const char* s) { return QString::fromLatin1(s); }

inline void addSupplier(testsupport::DataFolder& df, int coy, const char* code, const char* busName,
                        testsupport::FieldValues more = {}) {
  testsupport::FieldValues v{{"COYNO", coy},
                             {"SUPPCODE", code},
                             {"SUPPCOY", QString::number(coy) + u'-' + latin(code)},
                             {"SUPTRNO", "0"},
                             {"BUSNAME", busName},
                             {"GSTREG", 1}};
  v.insert(v.end(), more.begin(), more.end());
  df.addRow("CBSupp", v);
}

// An invoice of supplier `code` of company `coy`.
inline void addInvoice(testsupport::DataFolder& df, int coy, const char* code, const char* invoice,
                       double amount, double paid = 0.0, const QDate& due = {2025, 5, 20}) {
  const QString coyText = QString::number(coy);
  df.addRow("Creditors", {{"COYCODE", coyText},
                          {"SUPPCODE", code},
                          {"SUPPCOY", coyText + u'-' + latin(code)},
                          {"INVOICENO", invoice},
                          {"INVSUPCOY", latin(invoice) + u'-' + latin(code) + u'-' + coyText},
                          {"DESC", QStringLiteral("Invoice ") + latin(invoice)},
                          {"ENTRYDATE", due.addDays(-20)},
                          {"DUEDATE", due},
                          {"AMOUNT", amount},
                          {"BUSAMT", amount},
                          {"GSTAMOUNT", amount * 3 / 23},
                          {"AMTPAID", paid}});
}

// Line `line` of invoice `invoice` of supplier `code`, coded to account `acct`.
inline void addInvoiceLine(testsupport::DataFolder& df, int coy, const char* code,
                           const char* invoice, int line, const char* acct, double amount,
                           const char* status = "U") {
  const QString coyText = QString::number(coy);
  const QString inv = latin(invoice) + u'-' + latin(code);
  df.addRow("CBCrDet",
            {{"COYCODE", coy},
             {"SUPPCODE", code},
             {"SUPPCOY", coyText + u'-' + latin(code)},
             {"INVOICENO", invoice},
             {"INVSUPCOY", inv + u'-' + coyText},
             {"LINENO", line},
             {"INVSUPLINE", inv + u'-' + QString::number(line)},
             {"ACCTNO", acct},
             {"LINKCODE", coyText},
             {"NARRATIVE", QStringLiteral("Line %1 of %2").arg(line).arg(latin(invoice))},
             {"TOT_AMT", amount},
             {"BUS_AMT", amount},
             {"CHAR_AMT", amount},
             {"GSTAMT", amount * 3 / 23},
             {"STATUS", status}});
}

// Ledger account `acct` of company `coy`: an expense account carrying GST unless `more` says
// otherwise (a value named again there wins).
inline void addAccount(testsupport::DataFolder& df, int coy, const char* acct, const char* descr,
                       testsupport::FieldValues more = {}) {
  testsupport::FieldValues v{{"COYCODE", QString::number(coy)},
                             {"ACCTCODE", acct},
                             {"LINKCODE", "0"},
                             {"FULLCODE", QStringLiteral("0-") + latin(acct)},
                             {"DESCR", descr},
                             {"TYPECODE", "EXP"},
                             {"ACTACTIVE", 1},
                             {"GSTAPPLIES", 1}};
  v.insert(v.end(), more.begin(), more.end());
  df.addRow("CBAccDet", v);
}

}  // namespace suppliers::testing
