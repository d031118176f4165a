#pragma once
// What the import tests share: company 2 with its ledger accounts and two bank accounts of bank
// "WPC", journal and bank lines as the export writes them, and files made of them.

#include <QDate>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <vector>

#include "support/data_folder.h"
#include "tools/ExportSelection.h"

namespace tools::testing {

inline constexpr int kCoy = 2;
inline const QString kAcct = QStringLiteral("03-1234-0567890-00");
inline const QString kSavings = QStringLiteral("03-1234-0999999-00");
inline const QDate kDay{2024, 7, 3};

// Company 2's accounts REPAIRS, FEES, DRAWINGS ("EXP"), SALES, INTEREST ("INC"), all of link "0";
// its cheque account kAcct (balance 500.00) and savings account kSavings (0.00) of bank "WPC".
void addCompany(testsupport::DataFolder& df);

// A bank-linked journal line of kAcct dated kDay, as the export writes it.
[[nodiscard]] JournalRow journalRow(const QString& acctCode, const QString& ref,
                                    const QString& origin, const QString& type, double amount);
// A bank line of kAcct dated kDay.
[[nodiscard]] BankRow bankRow(const QString& type, qint64 number, double amount);

void writeJournalFile(const std::filesystem::path& path, const std::vector<JournalRow>& rows);
void writeBankFile(const std::filesystem::path& path, const std::vector<BankRow>& rows);

// The lines of a text file written by the import (CR LF ends).
[[nodiscard]] QStringList textLines(const std::filesystem::path& path);

// Every row of the five tables the import writes, one text each.
[[nodiscard]] QStringList importedTables();

}  // namespace tools::testing
