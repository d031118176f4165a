/*
 * Small helpers add one account, cash line, supplier charge or note, and buildExample() uses them
 * to fill the caller's folder, adding invoices, refunds and write-offs directly. Rows are tied
 * together by matching text, such as 0-STAT between account and cash line or A1-S1-3 between a
 * charge and its detail, so both sides must be spelled alike. Amounts include GST: at 15 % the tax
 * is 3/23 of the amount, as in 172.50 with 22.50. Changing a row shifts the totals of the tests
 * that share it.
 */
#pragma once
// The worked GST example shared by the return, filing and window tests: company 3 "Hill Farm" at
// 15 %, June 2026, with rows in every source the return reads and rows it must never count.

#include <QDate>
#include <QString>
#include <QVariant>

#include "support/data_folder.h"

namespace gst::example {

using testsupport::DataFolder;

// Both days belong to the period, and the example has a cash line on each, so an edge handled
// wrongly changes a total.
inline const QDate kJune(2026, 6, 1);
inline const QDate kJuneEnd(2026, 6, 30);

// allocPer is the private share in percent: 0 is all business, 30 leaves 70 % business, 100 is
// wholly private. DOMESTIC is set whenever there is such a share.
inline void addAccount(DataFolder& df, const char* code, const char* type, int allocPer) {
  df.addRow("CBAccDet", {{"COYCODE", "3"},
                         {"ACCTCODE", code},
                         {"LINKCODE", "0"},
                         {"FULLCODE", QStringLiteral("0-") + QLatin1String(code)},
                         {"TYPECODE", type},
                         {"DOMESTIC", allocPer > 0 ? 1 : 0},
                         {"ALLOCPER", allocPer},
                         {"GSTAPPLIES", 1}});
}

// Filled by position, so the order of the fields matters. A line that sets a late field must spell
// out those before it, with nullptr keeping the default type.
struct CashLine {
  const char* acct;
  QDate date;
  // busAmt is 0 on the example's cash lines except one VEH line, where the business part is
  // already worked out.
  double amount, gst, busAmt;
  const char* reason = "";
  const char* tranType = nullptr;  // the account's type unless given
  // gstCalc 1 marks a row as locked, which keeps it out of the return.
  int hasGst = 1, zeroRated = 0, gstCalc = 0;
};

inline void addCash(DataFolder& df, const CashLine& l) {
  // SALES is the one code treated as income here; a line for another income account must pass its
  // tranType or it is stored as an expense.
  const bool income = QLatin1String(l.acct) == u"SALES";
  df.addRow("CBActTr", {{"COYCODE", "3"},
                        {"ACCTCODE", l.acct},
                        {"FULLCODE", QStringLiteral("0-") + QLatin1String(l.acct)},
                        {"TRANDATE", l.date},
                        {"AMOUNT", l.amount},
                        {"GSTAMT", l.gst},
                        {"BUSAMT", l.busAmt},
                        {"REASON", l.reason},
                        {"TRANTYPE", l.tranType ? l.tranType : (income ? "I" : "E")},
                        {"HASGST", l.hasGst},
                        {"ZERORATED", l.zeroRated},
                        {"GSTCALC", l.gstCalc}});
}

// Writes a header to Creditors and one detail line to CBCrDet, joined by the key in INVSUPCOY. The
// detail repeats the header's amounts, so the two agree. The entry date is fixed inside June, and
// hasGst is stored on the header alone.
inline void addCharge(DataFolder& df, const char* key, const char* acct, double amount,
                      double busAmt, double gst, int hasGst = 1) {
  df.addRow("Creditors", {{"COYCODE", "3"},
                          {"INVSUPCOY", key},
                          {"ENTRYDATE", QDate(2026, 6, 12)},
                          {"AMOUNT", amount},
                          {"BUSAMT", busAmt},
                          {"GSTAMOUNT", gst},
                          {"HASGST", hasGst}});
  df.addRow("CBCrDet", {{"COYCODE", 3},
                        {"INVSUPCOY", key},
                        {"ACCTNO", acct},
                        {"TOT_AMT", amount},
                        {"BUS_AMT", busAmt},
                        {"GSTAMT", gst}});
}

// The client flag picks which code column is filled, CLICODE or SUPPCODE; the other is left unset,
// and that is how the two sides are told apart.
inline void addNote(DataFolder& df, bool client, const char* crdr, double amount, double gst,
                    int gstCalc = 0) {
  df.addRow("CBNotes", {{"COYCODE", "3"},
                        {client ? "CLICODE" : "SUPPCODE", client ? "C1" : "S1"},
                        {"CRDR", crdr},
                        {"CRDRAMOUNT", amount},
                        {"GSTAMT", gst},
                        {"CRDR_DATE", QDate(2026, 6, 14)},
                        {"GSTCALC", gstCalc}});
}

// The basis is stored as GSTTYPE, so the same rows can be read under different bases. Call it once
// per folder, because it adds rows without looking for earlier ones.
inline void buildExample(DataFolder& df, const char* basis) {
  df.addRow("CBCntrl", {{"COYCODE", 3},
                        {"BUSNAME", "Hill Farm"},
                        {"GSTPERCENT", 15.0},
                        {"GSTPERIOD", 1},
                        {"GSTTYPE", basis}});
  addAccount(df, "SALES", "INC", 0);
  addAccount(df, "STAT", "EXP", 0);
  addAccount(df, "VEH", "EXP", 30);
  addAccount(df, "HOME", "EXP", 100);
  addCash(df, {"SALES", QDate(2026, 6, 1), 172.50, 22.50, 0, "CSH"});
  addCash(df, {"SALES", QDate(2026, 6, 5), 1035.00, 135.00, 0, "PAY"});
  addCash(df, {"SALES", QDate(2026, 6, 10), 126.50, 16.50, 0});
  // A zero-rated receipt: no GST, hasGst 0 and zeroRated 1.
  addCash(df, {"SALES", QDate(2026, 6, 20), 400.00, 0, 0, "PAY", nullptr, 0, 1});
  addCash(df, {"STAT", kJuneEnd, 287.50, 37.50, 0, "CHQ"});
  addCash(df, {"STAT", QDate(2026, 6, 11), 34.50, 4.50, 0});
  // Here the 30 % private share is already taken off: 115.00 x 70 % = 80.50, and its GST is 80.50
  // x 3/23 = 10.50. The next line has the same kind of expense with GST on the whole 86.25, so
  // there the share is still to be applied.
  addCash(df, {"VEH", QDate(2026, 6, 3), 115.00, 10.50, 80.50, "AP"});
  addCash(df, {"VEH", QDate(2026, 6, 25), 86.25, 11.25, 0, "CHQ"});
  // Never counted: locked, outside the period, wholly private.
  addCash(df, {"SALES", QDate(2026, 6, 8), 230.00, 30.00, 0, "CSH", nullptr, 1, 0, 1});
  // Dated one day after the period ends.
  addCash(df, {"STAT", QDate(2026, 7, 1), 115.00, 15.00, 0});
  addCash(df, {"HOME", QDate(2026, 6, 9), 50.00, 6.52, 0});

  df.addRow("CBInvoice", {{"COYCODE", "3"},
                          {"INVDATE", QDate(2026, 6, 4)},
                          {"INVAMOUNT", 2070.00},
                          {"INVGST", 270.00},
                          {"STATUS", "U"}});
  df.addRow("CBInvoice", {{"COYCODE", "3"},
                          {"INVDATE", QDate(2026, 6, 6)},
                          {"INVAMOUNT", 600.00},
                          {"INVGST", 0.0},
                          {"STATUS", ""},
                          {"ZERORATED", 1}});
  df.addRow("CBInvoice", {{"COYCODE", "3"},
                          {"INVDATE", QDate(2026, 6, 7)},
                          {"INVAMOUNT", 115.00},
                          {"INVGST", 15.00},
                          {"STATUS", "C"}});
  // The four unlocked notes cover client and supplier, debit and credit, with a different GST
  // amount each (7.50, 12.00, 3.00, 2.25), so a note put on the wrong side shows in the totals.
  // The fifth is a supplier debit with gstCalc set.
  addNote(df, true, "DR", 57.50, 7.50);
  addNote(df, true, "CR", 92.00, 12.00);
  addNote(df, false, "DR", 23.00, 3.00);
  addNote(df, false, "CR", 17.25, 2.25);
  addNote(df, false, "DR", 46.00, 6.00, 1);
  df.addRow("Tranjou", {{"COYCODE", "3"},
                        {"SUPPCOY", "S1-3"},
                        {"PAYEE", "S"},
                        {"PAY_DATE", QDate(2026, 6, 16)},
                        {"AMOUNT", 40.25},
                        {"GSTAMT", 5.25}});
  // A client receipt of the payments journal is no supplier refund.
  df.addRow("Tranjou", {{"COYCODE", "3"},
                        {"CLICODE", "C1"},
                        {"PAYEE", "C"},
                        {"PAY_DATE", QDate(2026, 6, 16)},
                        {"AMOUNT", 1035.00},
                        {"GSTAMT", 135.00}});
  df.addRow("Writeoff", {{"COYCODE", "3"},
                         {"INVOICENO", "101"},
                         {"ENT_DATE", QDate(2026, 6, 18)},
                         {"AMOUNT", 63.25},
                         {"GSTAMT", 8.25}});
  // The charges cover four cases: all business; VEH with its private share not taken off (138.00
  // with GST 18.00); VEH with it taken off (690.00 x 70 % = 483.00, GST 63.00); and a charge
  // without GST.
  addCharge(df, "A1-S1-3", "STAT", 805.00, 805.00, 105.00);
  addCharge(df, "A2-S1-3", "VEH", 138.00, 138.00, 18.00);
  addCharge(df, "A3-S1-3", "VEH", 690.00, 483.00, 63.00);
  addCharge(df, "A4-S1-3", "STAT", 200.00, 200.00, 0, 0);
}

}  // namespace gst::example
