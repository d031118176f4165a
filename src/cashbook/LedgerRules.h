#pragma once
// The rules that write the ledger accounts of a company (`CBAccDet`). A store or delete takes the
// values an account window read from its fields and writes in one data::Transaction; a refusal is
// returned with nothing written, a table fault throws data::Error. Rules show no messages.
//
// Keys: a company-level account has `LINKCODE` "0" and `FULLCODE` "0-" + code (link_key.h); its
// code is unique in the company, as `ACCTCODE` and as that `FULLCODE`, compared exactly (case and
// every character count). Saving an existing account keeps its domestic split (`DOMESTIC`,
// `ALLOCPER`, `DOM*`), which the recurring, cheque and import postings read; a new one has none.

#include <QString>

namespace data {
class Connection;
}

namespace cashbook {

// The hint of the "Affects tax amount" box of both account windows: what the box decides, since its
// caption reads as a GST setting.
inline const QString kInclPLHint = QStringLiteral(
    "Ticked: the account's lines count in the profit and loss statement.  Clear it for capital, "
    "loan, drawings and asset accounts, which are Income or Expense here too.");

struct LedgerAccountValues {
  QString code;  // trimmed when stored; the key of the row, kept when editing
  QString description;
  QString typeCode = QStringLiteral("EXP");  // "INC" or "EXP"
  bool active = true;
  bool gstApplies = false;
  bool inclPL = true;  // "Affects tax amount"
};

// How a save marks the account's level. The ledger-account window writes the company-level keys
// (`BRANCH` "0", `COYACCT` 1, `LINKCODE` "0", `FULLCODE` "0-" + code) at every save; the settings
// dialog writes `LINKCODE` and `FULLCODE` when adding only and leaves `BRANCH` and `COYACCT` alone.
enum class LedgerLevel { kCompanyAtEverySave, kKeysWhenAdding };

enum class LedgerRefusal {
  kNone,
  kNoCode,
  kDuplicate,  // adding a code the company has
  kNotFound,   // editing or deleting a code the company does not have
  kInUse,      // deleting an account a posting uses (ledgerAccountInUse)
};

[[nodiscard]] LedgerRefusal storeLedgerAccount(data::Connection& conn, int coyCode,
                                               const LedgerAccountValues& account, bool adding,
                                               LedgerLevel level);
[[nodiscard]] LedgerRefusal deleteLedgerAccount(data::Connection& conn, int coyCode,
                                                const QString& code);

// True when company `coyCode` has an account `code` as `ACCTCODE`, or as `FULLCODE` "0-" + code.
[[nodiscard]] bool ledgerAccountExists(data::Connection& conn, int coyCode, const QString& code);

// True when the ledger account `code` of company `coyCode` is used by a posting: a cash journal
// line of the company coded to it (by `ACCTCODE`, or by `FULLCODE` in either link form, "0-" +
// code or the company-code form), a payments-journal line of any company with that `ACCTCODE`, a
// bank transaction of any company whose `FULLCODE` is either link form, or a recurring definition
// of the company that posts to it (`ACCTCODE`, or `DOMACCT` as its domestic counterpart).
[[nodiscard]] bool ledgerAccountInUse(data::Connection& conn, int coyCode, const QString& code);

}  // namespace cashbook
