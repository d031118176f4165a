#pragma once
// The books the trial balance and balance sheet tests share: company 1 at 15 %, the year 1 April
// 2026 to 31 March 2027, one bank account started 31 March 2026, sales, capital (an income
// account whose "Affects tax amount" box is cleared: income all the same), materials and an
// equipment account that is the asset purchase account. Each row is written as the window or
// import that owns it writes it.

#include <QDate>

#include "support/data_folder.h"
#include "support/rows.h"

namespace reports::testing {

inline const QDate kYearStart(2026, 4, 1);
inline const QDate kYearEnd(2027, 3, 31);
inline const char* const kBank = "12-3456-0001";

struct BalanceBooks {
  testsupport::DataFolder& df;

  void account(const char* code, const char* type, const char* descr, int inPl) {
    df.addRow("CBAccDet", {{"COYCODE", "1"},
                           {"ACCTCODE", code},
                           {"TYPECODE", type},
                           {"DESCR", descr},
                           {"INCLPL", inPl},
                           {"ALLOCPER", 0},
                           {"LINKCODE", "0"},
                           {"FULLCODE", QStringLiteral("0-") + QString::fromLatin1(code)}});
  }
  // A cash-journal line; `banked` lines carry a bank link and a bank transaction of `bankAmount`.
  void line(const char* acct, QDate date, double amount, double gst, double busAmt,
            const char* type, const char* reason, bool banked) {
    df.addRow("CBActTr", {{"COYCODE", "1"},
                          {"ACCTCODE", acct},
                          {"FULLCODE", QStringLiteral("0-") + QString::fromLatin1(acct)},
                          {"TRANDATE", date},
                          {"AMOUNT", amount},
                          {"GSTAMT", gst},
                          {"BUSAMT", busAmt},
                          {"TRANTYPE", type},
                          {"REASON", reason},
                          {"HASBNKACCT", banked ? 1 : 0},
                          {"BNKLINKNO", banked ? "1-1-7" : "0-0-0"},
                          {"BNKTRNLNK", banked ? "1-1-7" : "0-0-0"}});
    if (banked) bankRow(date, QString::fromLatin1(type) == u"E" ? -amount : amount);
  }
  void bankRow(QDate date, double amount) {
    df.addRow("CBBnkTr",
              {{"COYCODE", 1}, {"BANKACCT", kBank}, {"TRANDATE", date}, {"AMOUNT", amount}});
  }
  void bankAccount(double initBal, double openBal, QDate start) {
    df.addRow("CBBnkAct", {{"COYCODE", "1"},
                           {"ACCTNO", kBank},
                           {"DESC", "Cheque account"},
                           {"INITBAL", initBal},
                           {"OPENBAL", openBal},
                           {"STARTDATE", start}});
  }
  void invoice(QDate date, double amount, double gst) {
    df.addRow("Debtors", {{"COYCODE", "1"},
                          {"INVOICENO", 1},
                          {"CLICODE", "SMITH"},
                          {"ENTRYDATE", date},
                          {"AMOUNT", amount},
                          {"GSTAMOUNT", gst}});
  }
  // A receipt: its client journal row and its line on `acct`.
  void receipt(const char* acct, QDate date, double amount, double gst) {
    df.addRow("Tranjou", {{"COYCODE", "1"},
                          {"CLICODE", "SMITH"},
                          {"INVOICENO", "1"},
                          {"PAYEE", "C"},
                          {"PAY_DATE", date},
                          {"AMOUNT", amount},
                          {"GSTAMT", gst}});
    line(acct, date, amount, gst, 0, "I", "REC", true);
  }
  void bill(QDate date, double amount, double gst) {
    df.addRow("Creditors", {{"COYCODE", "1"},
                            {"INVOICENO", "B1"},
                            {"SUPPCODE", "TIMBER"},
                            {"ENTRYDATE", date},
                            {"AMOUNT", amount},
                            {"GSTAMOUNT", gst}});
  }
  // A cheque line paying the bill, as the payment window writes it (BUS_AMT 0).
  void billPayment(const char* acct, QDate date, double amount, double gst) {
    df.addRow("CBChqDet", {{"COYCODE", 1},
                           {"SUPPCODE", "TIMBER"},
                           {"INVOICENO", "B1"},
                           {"CHQDATE", date},
                           {"TOT_AMT", amount},
                           {"BUS_AMT", 0.0},
                           {"GSTAMT", gst}});
    line(acct, date, amount, gst, 0, "E", "CHQ", true);
  }
  void asset(const char* code, QDate bought, double price) {
    df.addRow("DepItem", {{"COYCODE", 1},
                          {"SRCHCODE", code},
                          {"ITEMDESC", "Lathe"},
                          {"PUR_DATE", bought},
                          {"PUR_PRICE", price},
                          {"DISPOSED", 0}});
  }
  void depreciation(const char* code, QDate begins, QDate ends, double amount) {
    df.addRow("DepDetails", {{"COYCODE", 1},
                             {"SRCHCODE", code},
                             {"PER_BEG", begins},
                             {"PER_END", ends},
                             {"DEP_AMOUNT", amount}});
  }

  // The company, its accounts and bank account, and the asset purchase account.
  void frame(double initBal = 0) {
    testsupport::updateRows("CBCntrl", "COYCODE", 1,
                            {{"BUSNAME", "Acme Ltd"}, {"GSTPERCENT", 15.0}, {"GSTENABLED", 1}});
    account("200", "INC", "Sales", 1);
    account("300", "INC", "Capital", 0);
    account("410", "EXP", "Materials", 1);
    account("450", "EXP", "Equipment", 0);
    df.addRow("CBDepCntr", {{"COYCODE", 1}, {"CAPCODE1", "450"}, {"CAPCODE2", "   "}});
    bankAccount(initBal, 0, QDate(2026, 3, 31));
  }

  // The worked year; `equipmentFromTill` pays the equipment from unbanked cash.
  void workedYear(bool equipmentFromTill = false) {
    line("300", QDate(2026, 4, 5), 5000.00, 0, 5000.00, "I", "DEP", true);
    line("200", QDate(2026, 4, 10), 1150.00, 150.00, 0, "I", "IMP", true);
    line("200", QDate(2026, 5, 1), 230.00, 30.00, 0, "I", "INV", false);
    invoice(QDate(2026, 6, 1), 2300.00, 300.00);
    receipt("200", QDate(2026, 7, 1), 1150.00, 150.00);
    df.addRow("Writeoff", {{"COYCODE", "1"},
                           {"CLICODE", "SMITH"},
                           {"INVOICENO", "1"},
                           {"ENT_DATE", QDate(2026, 8, 1)},
                           {"AMOUNT", 230.00},
                           {"GSTAMT", 30.00}});
    bill(QDate(2026, 6, 15), 920.00, 120.00);
    billPayment("410", QDate(2026, 7, 15), 690.00, 90.00);
    line("450", QDate(2026, 10, 1), 3450.00, 450.00, 0, "E", "CHQ", !equipmentFromTill);
    asset("A1", QDate(2026, 10, 1), 3000.00);
    depreciation("A1", kYearStart, kYearEnd, 300.00);
  }
};

}  // namespace reports::testing
