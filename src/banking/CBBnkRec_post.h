#pragma once
// The writes of the bank reconciliation: the presented mark of one bank transaction (with its
// cheque's header), the statement balance kept between visits, and the finish that turns the
// presented transactions into reconciled ones and moves the account's opening balance on. Each
// operation checks first and writes in one data::Transaction: a refusal writes nothing; a table
// fault (a row held by another user, a damaged file) throws data::Error after the whole
// operation rolled back.
//
// A reconciliation under way is the account's unreconciled transactions (`RECONCILED` 0) marked
// presented (`CONFIRMED` 1) plus the statement balance kept in `PREVBAL`. The header of a cheque
// transaction n of account A, company c is the `CBChhdr` row whose `CHQBNKCOY` is n-A-c: the
// bank code alone does not tell two accounts of one bank apart.

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <optional>

namespace data {
class Connection;
}

namespace banking {

// The account being reconciled.
struct RecAccount {
  int coyCode = 0;
  QString bankCode;  // trimmed
  QString acctNo;    // trimmed
  QString link;      // `BANKLINK`, trimmed
};

// The figures of an account: the opening balance, the sum of the presented unreconciled
// transactions and the two together, each in cents.
struct RecFigures {
  double openBal = 0;
  double recAmount = 0;
  [[nodiscard]] double recBalance() const;
};

[[nodiscard]] RecFigures recFigures(data::Connection& conn, const RecAccount& account);

// The statement balance typed: none when blank or not a number (0.00 is a balance like any other).
[[nodiscard]] std::optional<double> statementBalance(const QString& text);

enum class RecRefusal {
  kNone,
  kNoAccount,      // the account row is gone
  kNoTransaction,  // the transaction is gone, reconciled meanwhile or of another account
  kNotBalanced,    // opening balance plus the presented total is not the statement balance
};

struct PresentOutcome {
  RecRefusal refusal = RecRefusal::kNone;
  bool presented = false;  // the mark after the toggle
  double amount = 0;       // the transaction's `AMOUNT`
};

// Turns the presented mark of the account's transaction at `recno` over, and the mark of its
// cheque header with it.
[[nodiscard]] PresentOutcome togglePresented(data::Connection& conn, const RecAccount& account,
                                             uint32_t recno);

// Keeps the statement balance typed in `PREVBAL` until the next visit.
[[nodiscard]] RecRefusal keepStatement(data::Connection& conn, const RecAccount& account,
                                       double statement);

// Finishes the reconciliation when opening balance plus presented total equals `statement` at
// cents: the presented transactions become reconciled (their cheque headers stay presented), and
// the account stores `RECAMOUNT`, `OPENBAL` = `statement`, `REC_DATE` = `today`, `RECOK` 1,
// `PREVBAL` 0.
[[nodiscard]] RecRefusal finishReconciliation(data::Connection& conn, const RecAccount& account,
                                              double statement, const QDate& today);

}  // namespace banking
