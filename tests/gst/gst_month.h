#pragma once
// One month of books of company 5 "Kea Electrical" at 15 %, July 2026, as the writers of this
// system store them on the basis given: every kind of row a return on any basis must count once,
// and the receipt, refund and payment lines the other bases count elsewhere. Every amount
// includes GST at 15 %, so each box's GST is 3/23 of its amount.
//
//  cash journal (account, `REASON`, amount / GST):
//   a  Jul  2 SALES DEP  230.00 / 30.00  a counter sale deposited through the bank register
//   b  Jul  4 SALES CSH  115.00 / 15.00  a cash sale kept in the till
//   c  Jul  6 SALES DEP  500.00 /  0.00  a zero-rated deposit (an export)
//   d  Jul  9 SALES PAY  800.00 /  0.00  the receipt of zero-rated invoice 1000
//   e  Jul 14 RENT  WD   575.00 / 75.00  rent paid from the bank (register)
//   f  Jul 15 RENT  CHQ 1150.00 /150.00  rent paid in the payment window, payment 301
//   g  Jul 16 PHONE JNL  -46.00 / -6.00  a journal debiting the phone account (credit DRAW)
//   h  Jul 20 SALES PAY  200.00 / 26.09  a part payment of invoice 1001
//   i  Jul 21 SALES CHQ  115.00 / 15.00  payment 302: client C1's refund of credit note CN
//   j  Jul 25 STOCK CHQ  460.00 / 60.00  payment 303: part payment of supplier charge K-900
//   k  Jul 28 SALES PAY   46.00 /  6.00  supplier SUPP's cash refund
//   l  Jul 22 SALES DEP  345.00 / 45.00  invoice 1002's receipt imported from a bank statement
//  invoices: 1000 Jul 3 800.00/0.00 zero-rated, 1001 Jul 8 575.00/75.00, 1002 Jul 15 345.00/45.00
//  notes: client credit note CN Jul 10 115.00/15.00; supplier credit note Jul 12 92.00/12.00
//  supplier charge K-900 Jul 5 920.00/120.00 (STOCK)
//  payments journal: the receipts of d, h and l, the supplier refund of k

#include <QDate>
#include <QString>

#include "support/data_folder.h"

namespace gst::month {

using testsupport::DataFolder;

inline const QDate kJuly(2026, 7, 1);
inline const QDate kJulyEnd(2026, 7, 31);

struct Line {
  const char* acct;
  int day;
  const char* reason;
  double amount, gst;
  double busAmt = 0;
  int zeroRated = 0;
  int gstCalc = 0;
  const char* client = "";
  const char* supplier = "";
  int tranNum = 0;        // a payment's number, or a register reference
  const char* link = "";  // BNKTRNLNK
  const char* srchCode = "";
  int hasGst = 1;
};

inline uint32_t addLine(DataFolder& df, const Line& l) {
  const bool income = QLatin1String(l.acct) == u"SALES";
  const bool journal = QLatin1String(l.reason) == u"JNL";
  return df.addRow("CBActTr", {{"COYCODE", "5"},
                               {"ACCTCODE", l.acct},
                               {"LINKCODE", "0"},
                               {"FULLCODE", QStringLiteral("0-") + QLatin1String(l.acct)},
                               {"TRANDATE", QDate(2026, 7, l.day)},
                               {"REASON", l.reason},
                               {"TRANTYPE", journal  ? "D"
                                            : income ? "I"
                                                     : "E"},
                               {"AMOUNT", l.amount},
                               {"GSTAMT", l.gst},
                               {"BUSAMT", l.busAmt},
                               {"HASGST", l.hasGst},
                               {"ZERORATED", l.zeroRated},
                               {"GSTCALC", l.gstCalc},
                               {"CLIENTCODE", l.client},
                               {"SUPPCODE", l.supplier},
                               {"BANKACCT", l.tranNum ? "0101" : ""},
                               {"TRANNUM", l.tranNum},
                               {"LINENO", QLatin1String(l.reason) == u"CHQ" ? 1 : 0},
                               {"BNKTRNLNK", l.link},
                               {"SRCHCODE", l.srchCode}});
}

inline void addAccount(DataFolder& df, const char* code, const char* type, int gst = 1,
                       int allocPer = 0) {
  df.addRow("CBAccDet", {{"COYCODE", "5"},
                         {"ACCTCODE", code},
                         {"LINKCODE", "0"},
                         {"FULLCODE", QStringLiteral("0-") + QLatin1String(code)},
                         {"TYPECODE", type},
                         {"ALLOCPER", allocPer},
                         {"GSTAPPLIES", gst}});
}

inline void addInvoice(DataFolder& df, const char* no, int day, double amount, double gst,
                       int zeroRated = 0) {
  df.addRow("CBInvoice", {{"COYCODE", "5"},
                          {"INVOICENO", no},
                          {"CLICODE", "C1"},
                          {"INVDATE", QDate(2026, 7, day)},
                          {"INVAMOUNT", amount},
                          {"INVGST", gst},
                          {"ZERORATED", zeroRated},
                          {"STATUS", "U"}});
}

// A payment of one line: its header and cheque line, as the payment window stores them.
inline void addPayment(DataFolder& df, int number, int day, const char* acct, double amount,
                       double gst, const char* client, const char* supplier,
                       const char* invSupCoy) {
  const QString key = QStringLiteral("%1-0101-5").arg(number);
  df.addRow("CBChhdr", {{"COYCODE", "5"},
                        {"CHEQUENO", QString::number(number)},
                        {"TRANNUM", number},
                        {"CHQBNKCOY", key},
                        {"CHQDATE", QDate(2026, 7, day)},
                        {"AMOUNT", amount},
                        {"GSTAMT", gst}});
  df.addRow("CBChqDet", {{"COYCODE", 5},
                         {"CHEQUENO", QString::number(number)},
                         {"CHQBNKCOY", key},
                         {"LINENO", 1},
                         {"BANKACCT", "0101"},
                         {"ACCTNO", acct},
                         {"CHQDATE", QDate(2026, 7, day)},
                         {"CLICODE", client},
                         {"SUPPCODE", supplier},
                         {"INVSUPCOY", invSupCoy},
                         {"TOT_AMT", amount},
                         {"GSTAMT", gst}});
}

inline void addReceipt(DataFolder& df, int day, double amount, double gst, const char* ref,
                       const char* link, bool supplier = false, int zeroRated = 0) {
  df.addRow("Tranjou", {{"COYCODE", "5"},
                        {"PAYEE", supplier ? "S" : "C"},
                        {supplier ? "SUPPCOY" : "CLIENTCOY", supplier ? "5-SUPP" : "C1-5"},
                        {"CLICODE", supplier ? "SUPP" : "C1"},
                        {"REF", ref},
                        {"BNKTRNLNK", link},
                        {"PAY_DATE", QDate(2026, 7, day)},
                        {"AMOUNT", amount},
                        {"GSTAMT", gst},
                        {"ZERORATED", zeroRated}});
}

// The month, with each writer's `GSTCALC` on `basis`: a receipt or supplier refund line is
// written locked on invoice and hybrid basis (a zero-rated receipt's is not), a payment line
// settling a supplier charge only on invoice basis.
inline void buildMonth(DataFolder& df, const char* basis) {
  const bool salesOnInvoices = *basis == 'I' || *basis == 'H';
  const int receiptLock = salesOnInvoices ? 1 : 0;
  df.addRow("CBCntrl", {{"COYCODE", 5},
                        {"BUSNAME", "Kea Electrical"},
                        {"GSTENABLED", 1},
                        {"GSTPERCENT", 15.0},
                        {"GSTPERIOD", 1},
                        {"GSTTYPE", basis}});
  addAccount(df, "SALES", "INC");
  addAccount(df, "RENT", "EXP");
  addAccount(df, "PHONE", "EXP");
  addAccount(df, "STOCK", "EXP");
  addAccount(df, "DRAW", "EXP", 0);

  const char* unset = "0-0-0";
  // a
  addLine(df, {"SALES", 2, "DEP", 230.00, 30.00, 230.00, 0, 0, "", "", 41, "WBC-0101-41-5",
               "0-SALES-41"});
  // b
  addLine(df, {"SALES", 4, "CSH", 115.00, 15.00});
  // c
  addLine(df, {"SALES", 6, "DEP", 500.00, 0.00, 500.00, 1, 0, "", "", 42, "WBC-0101-42-5",
               "0-SALES-42"});
  // d
  addLine(df,
          {"SALES", 9, "PAY", 800.00, 0.00, 800.00, 1, 0, "", "", 0, unset, "C1-SALES-1000-1", 0});
  // e
  addLine(df, {"RENT", 14, "WD", 575.00, 75.00, 575.00, 0, 0, "", "", 43, "WBC-0101-43-5",
               "0-RENT-43"});
  // f
  addLine(df, {"RENT", 15, "CHQ", 1150.00, 150.00, 0, 0, 0, "", "", 301, "", "0-RENT-301-1"});
  // g
  addLine(df, {"PHONE", 16, "JNL", -46.00, -6.00, -46.00, 0, 0, "", "", 0, "1-1-1", "0-PHONE-12"});
  // g's other side: no GST
  addLine(df, {"DRAW", 16, "JNL", 46.00, 0.00, 46.00, 0, 0, "", "", 0, "1-1-1", "0-DRAW-12", 0});
  // h
  addLine(df, {"SALES", 20, "PAY", 200.00, 26.09, 200.00, 0, receiptLock, "", "", 0, unset,
               "C1-SALES-1001-2"});
  // i
  addLine(df, {"SALES", 21, "CHQ", 115.00, 15.00, 0, 0, 0, "C1", "", 302, "", "0-SALES-302-1"});
  // j
  addLine(df, {"STOCK", 25, "CHQ", 460.00, 60.00, 0, 0, *basis == 'I' ? 1 : 0, "", "SUPP", 303, "",
               "0-STOCK-303-1"});
  // k
  addLine(df, {"SALES", 28, "PAY", 46.00, 6.00, 46.00, 0, receiptLock, "", "SUPP", 0, unset,
               "SUPP-SALES-K-900-14"});
  // l
  addLine(df,
          {"SALES", 22, "DEP", 345.00, 45.00, 0, 0, 0, "", "", 77, "WBC-0101-77-5", "0-SALES-77"});

  addInvoice(df, "1000", 3, 800.00, 0.00, 1);
  addInvoice(df, "1001", 8, 575.00, 75.00);
  addInvoice(df, "1002", 15, 345.00, 45.00);
  df.addRow("CBNotes", {{"COYCODE", "5"},
                        {"CLICODE", "C1"},
                        {"INVCODLINE", "990"},
                        {"CRDR", "CR"},
                        {"CRDRAMOUNT", 115.00},
                        {"GSTAMT", 15.00},
                        {"CRDR_DATE", QDate(2026, 7, 10)}});
  df.addRow("CBNotes", {{"COYCODE", "5"},
                        {"SUPPCODE", "SUPP"},
                        {"INVCODLINE", "K-900"},
                        {"CRDR", "CR"},
                        {"CRDRAMOUNT", 92.00},
                        {"GSTAMT", 12.00},
                        {"CRDR_DATE", QDate(2026, 7, 12)}});
  df.addRow("Creditors", {{"COYCODE", "5"},
                          {"INVOICENO", "K-900"},
                          {"INVSUPCOY", "K-900-SUPP-5"},
                          {"ENTRYDATE", QDate(2026, 7, 5)},
                          {"AMOUNT", 920.00},
                          {"BUSAMT", 920.00},
                          {"GSTAMOUNT", 120.00},
                          {"HASGST", 1}});
  df.addRow("CBCrDet", {{"COYCODE", 5},
                        {"INVSUPCOY", "K-900-SUPP-5"},
                        {"ACCTNO", "STOCK"},
                        {"TOT_AMT", 920.00},
                        {"BUS_AMT", 920.00},
                        {"GSTAMT", 120.00}});
  addPayment(df, 301, 15, "RENT", 1150.00, 150.00, "", "MISC", "");
  addPayment(df, 302, 21, "SALES", 115.00, 15.00, "C1", "", "990-C1-5");
  addPayment(df, 303, 25, "STOCK", 460.00, 60.00, "", "SUPP", "K-900-SUPP-5");
  addReceipt(df, 9, 800.00, 0.00, "C1-SALES-1000-1", unset, false, 1);
  addReceipt(df, 20, 200.00, 26.09, "C1-SALES-1001-2", unset);
  addReceipt(df, 22, 345.00, 45.00, "0-SALES-77", "WBC-0101-77-5");
  addReceipt(df, 28, 46.00, 6.00, "SUPP-SALES-K-900-14", unset, true);
}

}  // namespace gst::month
