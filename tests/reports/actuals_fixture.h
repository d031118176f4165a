#pragma once
// The books of the monthly actuals tests: company 1 with an income, an expense and an overhead
// account, one without a report category or type, lines from 10 October 2025 (one stored under
// the company's own form of the code), and company 2's line on the same code.

#include <QDate>

#include "support/data_folder.h"
#include "support/rows.h"

namespace reports::testing {

inline const QDate kActualsStart(2025, 10, 10);

inline void addActualsBooks(testsupport::DataFolder& df) {
  testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"BUSNAME", "Acme Ltd"}, {"GSTPERCENT", 15.0}});
  const struct {
    const char* code;
    const char* category;
    const char* descr;
    const char* type;
  } accounts[] = {{"200", "I", "Sales", "EXP"},
                  {"410", "E", "Materials", "EXP"},
                  {"620", "O", "Rent", "EXP"},
                  {"700", "", "Suspense", ""}};
  for (const auto& a : accounts)
    df.addRow("CBAccDet", {{"COYCODE", "1"},
                           {"ACCTCODE", a.code},
                           {"TYPECODE", a.type},
                           {"RPTCAT", a.category},
                           {"DESCR", a.descr},
                           {"LINKCODE", "0"},
                           {"FULLCODE", QStringLiteral("0-") + QString::fromLatin1(a.code)}});
  const struct {
    const char* coy;
    const char* full;
    QDate date;
    double amount, gst;
  } lines[] = {
      {"1", "0-200", {2025, 10, 10}, 690.00, 90.00}, {"1", "1-200", {2025, 12, 31}, 345.00, 45.00},
      {"1", "0-200", {2025, 10, 9}, 1000.00, 0.00},  // the day before the start
      {"2", "0-200", {2025, 10, 15}, 999.00, 0.00},  // another company's
      {"1", "0-410", {2025, 10, 31}, 172.50, 22.50}, {"1", "0-620", {2025, 12, 1}, 57.50, 7.50},
      {"1", "0-700", {2025, 11, 1}, 100.00, 0.00},
  };
  for (const auto& l : lines) {
    const QString full = QString::fromLatin1(l.full);
    df.addRow("CBActTr", {{"COYCODE", l.coy},
                          {"ACCTCODE", full.mid(2)},
                          {"FULLCODE", full},
                          {"TRANDATE", l.date},
                          {"AMOUNT", l.amount},
                          {"GSTAMT", l.gst}});
  }
}

}  // namespace reports::testing
