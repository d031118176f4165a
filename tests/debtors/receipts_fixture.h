/*
 * Builds the rows that receipt tests start from, written straight into the tables without the
 * program's own rules. One call sets up the whole set, and the smaller helpers add further
 * companies, accounts or invoices in the same shape. Rows are tied together by text keys that have
 * to agree between tables: "RIMU-3" for the client, "7731-RIMU-3" for an invoice and its debtor
 * row.
 */
#pragma once
// The data folder the receipts tests share: company 3 on invoice basis at 15 %, client RIMU with
// invoices 7731 and 7740 (debtor rows, a job on 7740), income accounts 420 and 430, and supplier
// PAPERS with its charge K-7781.

#include "support/data_folder.h"

namespace debtors::receiptstest {

// A test that needs another registration or basis can call this directly with its own values; the
// rate stays at 15 %.
inline void addCompany(testsupport::DataFolder& df, int coy, int registered, const char* basis) {
  df.addRow("CBCntrl", {{"COYCODE", coy},
                        {"BUSCODE", "TOT"},
                        {"BUSNAME", "Totara Drainage"},
                        {"GSTENABLED", registered},
                        {"GSTPERCENT", 15.0},
                        {"GSTTYPE", basis}});
}

// The company is text here but a number in addCompany, matching how each table is filled.
inline void addAccount(testsupport::DataFolder& df, const char* code, int gst, int domestic = 0,
                       int allocPer = 0, const char* coy = "3") {
  df.addRow("CBAccDet", {{"COYCODE", coy},
                         {"ACCTCODE", code},
                         {"LINKCODE", "0"},
                         {"BRANCH", "2"},
                         {"TYPECODE", "INC"},
                         {"DESCR", QStringLiteral("Sales %1").arg(code)},
                         {"GSTAPPLIES", gst},
                         {"DOMESTIC", domestic},
                         {"ALLOCPER", allocPer}});
}

// An empty jobNo means no job and leaves CLIJOBCOY empty as well. The first character is read to
// decide this, so the pointer must not be null.
inline void addInvoice(testsupport::DataFolder& df, int number, const char* desc, int zeroRated = 0,
                       const char* jobNo = "") {
  const QString no = QString::number(number);
  df.addRow("CBInvoice", {{"INVOICENO", no},
                          {"CLICODE", "RIMU"},
                          {"COYCODE", "3"},
                          {"CLIENTCOY", "RIMU-3"},
                          {"INVCLICOY", no + QStringLiteral("-RIMU-3")},
                          {"DESC", desc},
                          {"INVAMOUNT", 500.0},
                          {"ZERORATED", zeroRated},
                          {"CLIJOBNO", jobNo},
                          {"CLIJOBCOY", *jobNo ? QStringLiteral("RIMU-3") : QString()}});
  // The 380.00 due is 500.00 + 40.00 - 120.00 - 25.00 - 15.00. REFUND takes no part in that sum.
  df.addRow("Debtors", {{"INVOICENO", number},
                        {"CLICODE", "RIMU"},
                        {"CLIENTCOY", "RIMU-3"},
                        {"COYCODE", "3"},
                        {"INVCLILNK", no + QStringLiteral("-RIMU-3")},
                        {"AMOUNT", 500.0},
                        // 3/23 of 500.00; the settlements below keep no rows that took GST, so
                        // all of it is still due on the 380.00 due.
                        {"GSTAMOUNT", 65.22},
                        {"AMTPAID", 120.0},
                        {"TOTDEBIT", 40.0},
                        {"WROFF", 25.0},
                        {"TOTCREDIT", 15.0},
                        {"REFUND", 60.0}});
}

inline void addReceiptsData(testsupport::DataFolder& df) {
  addCompany(df, 3, 1, "I");
  df.addRow("Clients", {{"CLICODE", "RIMU"},
                        {"COYCODE", "3"},
                        {"CLIENTCOY", "RIMU-3"},
                        {"FULLNAME", "Rimu Orchards Ltd"},
                        {"CANBILL", 1},
                        {"PAYREF", 11}});
  // The paid totals of the client and the job start above zero, so a test can tell adding to them
  // from overwriting them.
  df.addRow("Cliledg",
            {{"CLICODE", "RIMU"}, {"COYCODE", "3"}, {"CLIENTCOY", "RIMU-3"}, {"YTDPAID", 300.0}});
  df.addRow("cliJobs", {{"CLICODE", "RIMU"},
                        {"JOBNO", "J12"},
                        {"CLIJOBLINK", "J12-0"},
                        {"DESC", "Drain relay"},
                        {"CLIENTCOY", "RIMU-3"},
                        {"COYCODE", "3"},
                        {"YTDPAID", 50.0}});
  addInvoice(df, 7731, "Spouting repairs");
  // The job number has to match the cliJobs row above, J12, for the invoice to belong to that job.
  addInvoice(df, 7740, "Drain relay", 0, "J12");
  addAccount(df, "420", 1);
  addAccount(df, "430", 1);
  // The supplier key puts the company first, "3-PAPERS", the reverse of the client key "RIMU-3".
  df.addRow("CBSupp", {{"SUPPCODE", "PAPERS"},
                       {"COYNO", 3},
                       {"SUPPCOY", "3-PAPERS"},
                       {"BUSNAME", "Paper Supplies Ltd"},
                       {"SUPTRNO", "13"}});
  // Of the 92.00 charged, 34.50 is paid, which leaves 57.50.
  df.addRow("Creditors", {{"COYCODE", "3"},
                          {"INVOICENO", "K-7781"},
                          {"SUPPCODE", "PAPERS"},
                          {"SUPPCOY", "3-PAPERS"},
                          {"INVSUPCOY", "K-7781-PAPERS-3"},
                          {"DESC", "Printer paper"},
                          {"AMOUNT", 92.0},
                          {"AMTPAID", 34.5}});
}

}  // namespace debtors::receiptstest
