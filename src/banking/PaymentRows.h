#pragma once
// The rows of one payment as the postings of CBChqEnt_post.h read, find and key them: its header
// and lines, the ledger accounts of the lines, the paying bank account, the payee, the cash-journal
// rows and bank transaction found by their keys, and the invoices the lines settle. Only the
// postings use it; the numbers in comments are the invariants of CBChqEnt_post.h.

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "banking/CBChqEnt_post.h"
#include "data/company.h"
#include "data/row_edit.h"
#include "data/table.h"

namespace data {
class Connection;
}

namespace banking::rows {

// `TRANTYPE` of a payment and `REASON` of its rows; the payee code of a miscellaneous payee.
inline const QString kChq = QStringLiteral("CHQ");
inline const QString kMisc = QStringLiteral("MISC");
// Widths of the keys cut before they are posted (1).
inline constexpr int kSupplierWidth = 50;
inline constexpr int kSuppCoyWidth = 20;
inline constexpr int kHeaderSupLinkWidth = 50;
inline constexpr int kLineSupLinkWidth = 55;

// A payment header as stored, text trimmed.
struct Header {
  uint32_t recno = 0;
  QString bankCode;
  QString acctNo;
  QString chqBnkCoy;
  QString supplier;
  QString cliCode;
  bool refund = false;
  PayType type = PayType::kTransfer;
  qint64 number = 0;
  QDate date;
  double amount = 0;
  double gst = 0;
  int numLines = 0;
  bool confirmed = false;
  bool gstLocked = false;
  [[nodiscard]] bool locked() const { return confirmed || gstLocked; }
  [[nodiscard]] QString payeeText() const { return refund ? cliCode : supplier; }
};

// A payment line as stored, text trimmed.
struct Line {
  uint32_t recno = 0;
  QString acctCode;
  int lineNo = 0;
  double tot = 0;
  double gst = 0;
  bool gstLocked = false;
  QString invSupCoy;
  QString invSupLine;
  QString invoiceNo;
};

// A ledger account as a line uses it: its type gives the sign of (4); a private share with a
// `DOMLINK` has a split row, which the payment windows do not write but keep with the line.
struct Ledger {
  bool found = false;
  QString typeCode;
  bool gstApplies = false;
  bool domestic = false;
  QString linkCode;
  QString domLink;
  QString domAcct;
  [[nodiscard]] double sign() const { return typeCode == u"INC" ? -1.0 : 1.0; }
  [[nodiscard]] bool hasSplit() const { return domestic && !domLink.isEmpty(); }
};

// The ledger accounts of a company, each read once.
class Ledgers {
 public:
  Ledgers(data::Connection& conn, int coyCode);
  // The account `code`; `found` false when the company has none. The reference stays valid while
  // the object lives.
  const Ledger& operator[](const QString& code);

 private:
  data::Connection& conn_;
  QString coy_;
  std::map<QString, Ledger> cache_;  // references stay valid as it grows
};

// The paying bank account.
struct BankAccount {
  QString bankCode;
  QString acctNo;
  QString link;  // `BANKLINK`
  double currBal = 0;
  bool allowOd = false;
  double odAmount = 0;
};

// Who a payment pays: a client (a refund), a supplier on file, or anyone else.
enum class PayeeKind { kClient, kSupplier, kMisc };

// The payee of a payment as found on file.
struct Payee {
  PayeeKind kind = PayeeKind::kMisc;
  QString text;  // as typed, trimmed
  QString code;  // the lines' payee code: supplier, client or "MISC"
  QString name;  // `BUSNAME` of a supplier, `FULLNAME` of a client
  bool exists = false;
  bool registered = false;  // counts as GST registered
};

// The invoices lines settle (5): supplier invoices with their lines, and debtor rows.
class Settlements {
 public:
  explicit Settlements(data::Connection& conn);
  [[nodiscard]] bool exists(bool refund, const QString& key);
  // Moves the settled total of invoice `key`; an invoice gone meanwhile is left alone.
  void move(bool refund, const QString& key, double change);
  // `STATUS` of the line `invSupLine` of supplier invoice `key`.
  void mark(const QString& key, const QString& invSupLine, const QString& status);
  // Takes a stored line off the invoice it settles.
  void reverse(bool refund, const Line& l);

 private:
  data::Table charges_;
  data::Table chargeLines_;
  data::Table debtors_;
};

[[nodiscard]] inline QString num(qint64 n) { return QString::number(n); }

// The header at `recno` of company `coyCode`; none when it is gone.
[[nodiscard]] std::optional<Header> readHeader(data::Connection& conn, int coyCode, uint32_t recno);

[[nodiscard]] Line lineOf(const data::Table& t);

// The lines of the payment `chqBnkCoy` (invariant 1 of the payment records), in record order.
[[nodiscard]] std::vector<Line> paymentLines(data::Table& lines, const QString& chqBnkCoy);

[[nodiscard]] std::optional<BankAccount> readAccount(data::Connection& conn, int coyCode,
                                                     const QString& acctNo);

// Positions `accounts` (on `BANKLINK`) on the account and starts its edit.
[[nodiscard]] data::RowEdit<data::Table> editAccount(data::Table& accounts, const QString& link);

[[nodiscard]] Payee findPayee(data::Connection& conn, int coyCode, const QString& typed,
                              bool refund, bool companyRegistered);

// `REASON` of the bank transaction.
[[nodiscard]] QString bankReason(const Payee& p, PayType type, qint64 n);

[[nodiscard]] QString bankSource(PayType type);

// Writes the payee and number keys of a header (1).
void setHeaderKeys(data::RowEdit<data::Table>& row, int coyCode, const QString& acctNo,
                   PayType type, qint64 n, const Payee& p);

// Writes the payee and number keys of a line (1).
void setLineKeys(data::RowEdit<data::Table>& row, int coyCode, const QString& chqBnkCoy, qint64 n,
                 const Payee& p);

// The payee fields of a line's cash-journal row.
void setJournalPayee(data::RowEdit<data::Table>& row, const Payee& p);

// Positions `rows` (`CBActTr` on `SRCHCODE`) on the first row with `key` and bank link `bnkLink`.
[[nodiscard]] bool seekRow(data::Table& rows, const QString& key, const QString& bnkLink);

// Positions `rows` on the cash-journal row of line `lineNo` coded to `acct` (3).
[[nodiscard]] bool findJournalRow(data::Table& rows, int coyCode, const QString& acct, qint64 n,
                                  int lineNo, const QString& bnkLink);

[[nodiscard]] QString splitKey(const Ledger& ledger, const QString& acct, qint64 n, int lineNo);

// Positions `trans` (`CBBnkTr` on `TRANNUM`) on the payment's bank transaction (2).
[[nodiscard]] bool findBankTran(data::Table& trans, const QString& bankLink, qint64 n);

[[nodiscard]] bool gstBasisInvoice(const std::optional<data::Company>& company);

}  // namespace banking::rows
