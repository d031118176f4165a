#pragma once
// The MYOB pair: the general journal `JOURNAL.txt` from the bank selection and the journal rows
// of each bank transaction, then the spend money file `SPENDMONEY.txt` from the company's cheques.
// Both have a heading line; texts with a comma or a double quote are quoted, a `"` inside written
// as two; amounts are money texts (ExportRules.h moneyText); dates short dates.
//
// `JOURNAL.txt`, per bank transaction whose `SOURCE` is not "TRNFR" (the second row of a
// transfer), one journal that balances:
//   TRANNUM, TRANDATE, REASON, <bank code>, <debit>, <credit>, (empty)
//     the money text of |AMOUNT| in Debit for a deposit (AMOUNT >= 0), in Credit for a withdrawal;
//   per journal row of the company with the transaction's BANKACCT and TRANNUM, by date:
//   TRANNUM, <row TRANDATE>, DESC, EXPCODE, <debit>, <credit>, (empty)
//     |AMOUNT| in the column of the side the statements give the row (ExportRules.h (4), (5)):
//     Debit for a row raising an expense or lowering income, Credit for the others;
//   then an empty line.
// `SPENDMONEY.txt`, per cheque of the company in the period (by date) that has lines:
//   <cheque code>, CHEQUENO, CHQDATE, (empty), <money AMOUNT>, (empty)
//   per line whose ACCTNO is an ACCTCODE of the company:
//   (empty), CHEQUENO, <line CHQDATE>, (empty), NARRATIVE, ACCTCODE, <money TOT_AMT>, <money
//   GSTAMT> then an empty line.

#include <QDate>
#include <QString>
#include <QStringView>
#include <filesystem>
#include <vector>

#include "tools/ExportFile.h"
#include "tools/ExportRules.h"
#include "tools/ExportSelection.h"

namespace data {
class Connection;
}

namespace tools {

inline constexpr QStringView kMyobJournalFileName = u"JOURNAL.txt";
inline constexpr QStringView kMyobSpendFileName = u"SPENDMONEY.txt";

struct ChequeLine {
  QDate chqDate;
  double totAmt = 0, gstAmt = 0;
  QString narrative, acctCode;
};

struct Cheque {
  QString chequeNo;
  QDate chqDate;
  double amount = 0;
  std::vector<ChequeLine> lines;
};

// The cheque selection: the headers of `CBChhdr` of the company (code as text) dated in the
// period, by `CHQDATE` then stored order, each with its lines of `CBChqDet` (company code as a
// number, the same `CHEQUENO`, `ACCTNO` an account of the company) in stored order. Throws
// data::Error when a table cannot be read.
[[nodiscard]] std::vector<Cheque> selectCheques(data::Connection& conn, int coyCode,
                                                const QDate& from, const QDate& to);

// `JOURNAL.txt` from `bank` and the journal rows of the same company and period.
[[nodiscard]] ExportOutcome myobJournal(const std::filesystem::path& folder, const BankRows& bank,
                                        const JournalRows& journal, const QString& bankCode,
                                        const ExportProgress& progress = {});

// `SPENDMONEY.txt` from the cheques that have lines. Without one: the run's refusal, no file of
// the name (an older one is removed, as it would pass for this run's).
[[nodiscard]] ExportOutcome myobCheques(const std::filesystem::path& folder,
                                        const std::vector<Cheque>& cheques,
                                        const QString& chequeCode,
                                        const ExportProgress& progress = {});

inline constexpr QStringView kNoCheques =
    u"Either there are no cheques between those dates, or the run failed.";

// The pair into `folder`: the journal, and only when it is written the cheques.
[[nodiscard]] ExportOutcome exportMYOB(data::Connection& conn, const std::filesystem::path& folder,
                                       int coyCode, const QDate& from, const QDate& to,
                                       const BankRows& bank, const QString& chequeCode,
                                       const QString& bankCode,
                                       const ExportProgress& progress = {});
// The same into the data folder of `conn`.
[[nodiscard]] ExportOutcome exportMYOB(data::Connection& conn, int coyCode, const QDate& from,
                                       const QDate& to, const BankRows& bank,
                                       const QString& chequeCode, const QString& bankCode,
                                       const ExportProgress& progress = {});

}  // namespace tools
