/*
 * Fills a test data folder with one company's billing records, so that a recurring invoice can be
 * tested against a full set of related rows. One function adds them all through the folder it is
 * given and keeps no state. The rows hang together by text keys such as TOTARA-2 (client, company)
 * and 60-TOTARA-2 (invoice, client, company), and by amounts that agree across tables, so a
 * changed key or amount must be changed wherever it is repeated. Nothing looks for rows already
 * present: call it once per folder.
 */
#pragma once
// The data of the recurring-invoice tests: company 2 "Totara Hire" (registered, prices exclusive of
// GST, last invoice 77), client TOTARA with its address and invoice 60 of three lines (one of
// 5 x PX10, an item with 3 in stock; one of a stock code with no item), a job invoice 61 of job J7,
// both posted, and one schedule of invoice 60, due on 6 May 2026: every two weeks, two runs in
// all, one of them made.

#include <QDate>
#include <tuple>

#include "support/data_folder.h"

namespace invoicing::testing {

// Some rows below write the company as this number, others as the text "2", and the joined keys
// end in it as well, so changing the constant alone would split the data between two companies.
inline constexpr int kRecCoy = 2;
// Stored as NEXTRUN of the schedule; a test that uses the constant as its run day stays in step
// with that row.
inline const QDate kRecRunDay{2026, 5, 6};

// Returns the record number of the schedule.
inline uint32_t addRecurringInvoiceData(testsupport::DataFolder& df) {
  df.addRow("CBCntrl", {{"COYCODE", kRecCoy},
                        {"BUSNAME", "Totara Hire"},
                        {"GSTENABLED", 1},
                        {"GSTPERCENT", 15.0},
                        {"GSTEXCL", 1},
                        {"LASTINV", 77}});
  df.addRow("Clients", {{"CLICODE", "TOTARA"},
                        {"COYCODE", "2"},
                        {"CLIENTCOY", "TOTARA-2"},
                        {"FNAME", "Tui"},
                        {"FULLNAME", "Totara Farms Ltd"}});
  df.addRow("Cliwip", {{"CLICODE", "TOTARA"},
                       {"COYCODE", "2"},
                       {"CLIENTCOY", "TOTARA-2"},
                       {"POSTADDR1", "12 Mill Road"}});
  // The 460.00 billed is both invoices with GST: 345.00 + 115.00.
  df.addRow("Cliledg", {{"CLICODE", "TOTARA"},
                        {"COYCODE", "2"},
                        {"CLIENTCOY", "TOTARA-2"},
                        {"YTDBILLED", 460.0},
                        {"CURRDUE", 20.0}});
  // Only invoice 61 belongs to the job, so its totals are 115.00.
  df.addRow("cliJobs", {{"CLICODE", "TOTARA"},
                        {"JOBNO", "J7"},
                        {"CLIENTCOY", "TOTARA-2"},
                        {"COYCODE", "2"},
                        {"TOTALBILL", 115.0},
                        {"YTDBILLED", 115.0}});
  // 345.00 is the net 300.00 of the three lines plus 15% GST, 45.00. PO-9 has no row in cliJobs,
  // and CLIJOBCOY is left unset, unlike on invoice 61.
  df.addRow("CBInvoice", {{"INVOICENO", "60"},
                          {"CLICODE", "TOTARA"},
                          {"COYCODE", "2"},
                          {"CLIENTCOY", "TOTARA-2"},
                          {"INVCLICOY", "60-TOTARA-2"},
                          {"CLIJOBNO", "PO-9"},
                          {"DESC", "Monthly hire"},
                          {"INVAMOUNT", 345.0},
                          {"INVGST", 45.0},
                          {"HASDETAILS", 1}});
  df.addRow("CBInvoice", {{"INVOICENO", "61"},
                          {"CLICODE", "TOTARA"},
                          {"COYCODE", "2"},
                          {"CLIENTCOY", "TOTARA-2"},
                          {"INVCLICOY", "61-TOTARA-2"},
                          {"CLIJOBNO", "J7"},
                          {"CLIJOBCOY", "J7-2"},
                          {"DESC", "Fencing job"},
                          {"INVAMOUNT", 115.0},
                          {"INVGST", 15.0}});
  struct Line {
    const char* desc;
    double units;
    const char* stockNo;
    double amount;
  };
  // The amount is net, and the unit charge and GST follow from it: the PX10 line gives 50.00 / 5 =
  // 10.00 each and 7.50 GST. Units must not be zero, because they are the divisor.
  auto addLine = [&df](const char* invoiceNo, int n, const Line& l) {
    df.addRow("InvDetail", {{"INVLINENUM", n},
                            {"INVNUM", invoiceNo},
                            {"CLICODE", "TOTARA"},
                            {"INVCLICOY", QStringLiteral("%1-TOTARA-2").arg(invoiceNo)},
                            {"COYCODE", kRecCoy},
                            {"LINEDESC", l.desc},
                            {"LINEUNITS", l.units},
                            {"LINEITEM", "ea"},
                            {"NETAMT", l.amount},
                            {"LINEAMT", l.amount},
                            {"UNITCHAR", l.amount / l.units},
                            {"LINEGST", l.amount * 0.15},
                            {"STOCKNO", l.stockNo}});
  };
  int n = 0;
  for (const Line& l : {Line{"Digger hire", 1, "", 200.0}, Line{"Post rammer", 5, "PX10", 50.0},
                        Line{"Fuel", 2, "NOSUCH", 50.0}})
    addLine("60", ++n, l);
  addLine("61", 1, {"Fencing", 1, "", 100.0});
  // MINUSGST is worked out here, 345.00 - 45.00 = 300.00 for invoice 60. The invoice number goes
  // in as an integer, while CBInvoice has it as text.
  for (const auto& [number, amount, gst] :
       {std::tuple{60, 345.0, 45.0}, std::tuple{61, 115.0, 15.0}})
    df.addRow("Debtors", {{"INVOICENO", number},
                          {"CLICODE", "TOTARA"},
                          {"CLIENTCOY", "TOTARA-2"},
                          {"COYCODE", "2"},
                          {"INVCLILNK", QStringLiteral("%1-TOTARA-2").arg(number)},
                          {"AMOUNT", amount},
                          {"GSTAMOUNT", gst},
                          {"MINUSGST", amount - gst}});
  // The stock is two short of the five units on the PX10 line, so a repeat of that line cannot be
  // met in full.
  df.addRow(
      "Materials",
      {{"COYCODE", kRecCoy}, {"MATCODE", "PX10"}, {"MATCODECOY", "PX10-2"}, {"NOITEMS", 3.0}});
  // Repeats the number, description, amounts and PO-9 of invoice 60. RUNDATE is nine days after
  // NEXTRUN, so a test can tell which of the two dates was used. This row goes in last because its
  // record number is the function's result.
  return df.addRow("CBInvRecTr", {{"TRANCODE", "60"},
                                  {"COYNO", kRecCoy},
                                  {"WHO", "TOTARA"},
                                  {"CLIENTCOY", "TOTARA-2"},
                                  {"LASTINVNO", "60"},
                                  {"DESCR", "Monthly hire"},
                                  {"AMOUNT", 345.0},
                                  {"GSTAMT", 45.0},
                                  {"TRANLINK", "PO-9"},
                                  {"NEXTRUN", kRecRunDay},
                                  {"RUNDATE", QDate(2026, 5, 15)},
                                  {"TYPE", "FXNUM"},
                                  {"NUMTRANS", 2},
                                  {"TRANSNO", 1},
                                  {"WEEKLY", 2},
                                  {"TRACTIVE", 1},
                                  {"AUTORUN", 0}});
}

}  // namespace invoicing::testing
