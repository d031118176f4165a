#pragma once
// Ledger accounts put into a test data folder, as the account windows store them.

#include <QString>

#include "support/data_folder.h"

namespace cashbook::testing {

inline void addLedgerAccount(testsupport::DataFolder& df, const char* coy, const char* code,
                             const char* type) {
  df.addRow("CBAccDet", {{"COYCODE", coy},
                         {"ACCTCODE", code},
                         {"FULLCODE", QStringLiteral("0-") + QString::fromLatin1(code)},
                         {"TYPECODE", type},
                         {"ACTACTIVE", 1}});
}

}  // namespace cashbook::testing
