/*
 * Fills the control, account and cash-journal tables with rows written directly, with no posting
 * rule in between, so a report test can rely on exactly these values. The accounts and lines meet
 * through company and account code. Two of the lines, the one of 30 June and company 2's, are
 * there to be left out of a July to September report on company 1.
 */
#pragma once
// The books the report tests share: company 1 at 15 %, a quarter of cash-journal lines on an
// income account and three expense accounts (one 40 % private, one wholly private), a line
// before the quarter and company 2's line on an account of the same code.

#include <QDate>
#include <QStringList>

#include "support/data_folder.h"
#include "support/rows.h"

namespace reports::testing {

inline void addQuarterBooks(testsupport::DataFolder& df) {
  testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"BUSNAME", "Acme Ltd"}, {"GSTPERCENT", 15.0}});
  // FULLCODE joins LINKCODE and the code, so account 410 is 0-410 in both companies and COYCODE
  // alone tells the two apart.
  auto account = [&df](const char* coy, const char* code, const char* type, const char* descr,
                       int allocPer) {
    df.addRow("CBAccDet", {{"COYCODE", coy},
                           {"ACCTCODE", code},
                           {"TYPECODE", type},
                           {"DESCR", descr},
                           {"ALLOCPER", allocPer},
                           {"LINKCODE", "0"},
                           {"FULLCODE", QStringLiteral("0-") + QString::fromLatin1(code)}});
  };
  account("1", "200", "INC", "Sales", 0);
  account("1", "410", "EXP", "Materials", 0);
  // At 40 % private, the fuel line of 230.00 divides into 92.00 private and 138.00 business, GST
  // included.
  account("1", "430", "EXP", "Vehicle", 40);
  account("1", "480", "EXP", "Drawings", 100);
  account("2", "410", "EXP", "Other materials", 0);
  struct Line {
    const char* coy;
    const char* acct;
    const char* full;
    QDate date;
    double amount, gst, busAmt;
    int banked;
    const char* type;
    const char* reason;
    const char* link;
    int num;
    const char* desc;
  };
  // Company 1's income lines within the quarter add up to 494.00 with 54.00 GST: 345.00, 69.00 and
  // 80.00. The cash sale and the journal are unbanked and carry their amount in busAmt too.
  const Line lines[] = {
      {"1",
       "200",
       "0-200",
       {2026, 7, 10},
       345.00,
       45.00,
       0,
       1,
       "I",
       "REC",
       "",
       1,
       "Banked receipt"},
      {"1", "200", "0-200", {2026, 8, 5}, 69.00, 9.00, 69.00, 0, "I", "INV", "", 2, "Cash sale"},
      {"1", "200", "0-200", {2026, 9, 1}, 80.00, 0.00, 80.00, 0, "I", "JNL", "1-1-1", 3, "Journal"},
      {"1", "200", "0-200", {2026, 6, 30}, 500.00, 0.00, 0, 0, "I", "INV", "", 4, "Before"},
      {"1", "410", "0-410", {2026, 7, 15}, 172.50, 22.50, 0, 1, "E", "CHQ", "", 5, "Timber"},
      {"1", "430", "1-430", {2026, 7, 20}, 230.00, 30.00, 0, 1, "E", "CHQ", "", 6, "Fuel"},
      {"1", "480", "0-480", {2026, 8, 1}, 50.00, 0.00, 0, 1, "E", "CHQ", "", 7, "Own use"},
      {"2", "410", "0-410", {2026, 7, 15}, 99.00, 0.00, 0, 1, "E", "CHQ", "", 8, "Other's"},
  };
  // REF is made from the line's number, R1 to R8, so each row can be told from the others in a
  // report.
  for (const Line& l : lines)
    df.addRow("CBActTr", {{"COYCODE", l.coy},
                          {"ACCTCODE", l.acct},
                          {"FULLCODE", l.full},
                          {"TRANDATE", l.date},
                          {"AMOUNT", l.amount},
                          {"GSTAMT", l.gst},
                          {"BUSAMT", l.busAmt},
                          {"HASBNKACCT", l.banked},
                          {"TRANTYPE", l.type},
                          {"REASON", l.reason},
                          {"BNKTRNLNK", l.link},
                          {"TRANNUM", l.num},
                          {"REF", QStringLiteral("R%1").arg(l.num)},
                          {"DESC", l.desc}});
}

}  // namespace reports::testing
