#pragma once
// Payment headers and lines put into a test data folder as the payment postings store them, for
// the pickers and reports that read them.

#include <QDate>
#include <QString>

#include "support/data_folder.h"

namespace banking::testing {

enum class Payee { kSupplier, kMisc, kRefund };

// Payment `number` of company `coy` from account 0305-880012; `payee` is a supplier code, a
// miscellaneous payee's name or a client code.
inline void addPayment(testsupport::DataFolder& df, int coy, int number, const QDate& date,
                       double amount, Payee kind, const QString& payee, double gst = 0.0,
                       testsupport::FieldValues more = {}) {
  const QString c = QString::number(coy);
  const QString n = QString::number(number);
  const bool refund = kind == Payee::kRefund;
  const QString code = payee.isEmpty() ? QStringLiteral("MISC") : payee;
  testsupport::FieldValues v{
      {"COYCODE", c},
      {"BANKCODE", "0305"},
      {"ACCTCODE", "880012"},
      {"FULLCODE", c + QStringLiteral("-880012")},
      {"CHQBNKCOY", n + QStringLiteral("-880012-") + c},
      {"SUPPLIER", refund ? QString() : payee},
      {"SUPPCOY", refund ? QString() : c + u'-' + code},
      {"CLICODE", refund ? payee : QString()},
      {"CLIREFUND", refund ? 1 : 0},
      {"CHQSUPLNK", n + u'-' + code + u'-' + c},
      {"SUPPTYPE",
       refund ? QString() : QString::fromLatin1(kind == Payee::kSupplier ? "REG" : "MISC")},
      {"CHEQUENO", n},
      {"AMOUNT", amount},
      {"GSTAMT", gst},
      {"CHQDATE", date},
      {"TRANNUM", number},
      {"TRANTYPE", "CHQ"},
      {"PAYTYPE", "CHQ"}};
  v.insert(v.end(), more.begin(), more.end());
  df.addRow("CBChhdr", v);
}

// Line `lineNo` of payment `number` of company `coy`.
inline void addPaymentLine(testsupport::DataFolder& df, int coy, int number, int lineNo,
                           const QString& invoiceNo, const QString& narrative, double total,
                           double gst) {
  const QString c = QString::number(coy);
  const QString n = QString::number(number);
  df.addRow("CBChqDet", {{"COYCODE", coy},
                         {"CHEQUENO", n},
                         {"CHQBNKCOY", n + QStringLiteral("-880012-") + c},
                         {"LINENO", lineNo},
                         {"INVOICENO", invoiceNo},
                         {"NARRATIVE", narrative},
                         {"TOT_AMT", total},
                         {"GSTAMT", gst}});
}

}  // namespace banking::testing
