#include "banking/CBChqEnt_post.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "cashbook/BankKeys.h"
#include "common/gst.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBActTr.h"
#include "data/tables/CBBnkAct.h"
#include "data/tables/CBBnkTr.h"
#include "data/tables/CBChhdr.h"
#include "data/tables/CBChqDet.h"
#include "data/tables/CBCrDet.h"
#include "data/tables/CBSupp.h"
#include "data/tables/Clients.h"
#include "data/tables/Creditors.h"
#include "data/tables/Debtors.h"
#include "data/transaction.h"
#include "suppliers/ChargeRules.h"

namespace banking {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBActTr = data::tables::CBActTr;
namespace CBBnkAct = data::tables::CBBnkAct;
namespace CBBnkTr = data::tables::CBBnkTr;
namespace CBChhdr = data::tables::CBChhdr;
namespace CBChqDet = data::tables::CBChqDet;
namespace CBCrDet = data::tables::CBCrDet;
namespace CBSupp = data::tables::CBSupp;
namespace Clients = data::tables::Clients;
namespace Creditors = data::tables::Creditors;
namespace Debtors = data::tables::Debtors;

namespace {

const QString kChq = QStringLiteral("CHQ");
const QString kMisc = QStringLiteral("MISC");

// Widths of the keys cut before they are posted (1).
constexpr int kSupplierWidth = 50;
constexpr int kSuppCoyWidth = 20;
constexpr int kHeaderSupLinkWidth = 50;
constexpr int kLineSupLinkWidth = 55;

QString num(qint64 n) { return QString::number(n); }

// --- reads ---------------------------------------------------------------------------------------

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

std::optional<Header> readHeader(data::Connection& conn, int coyCode, uint32_t recno) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT * FROM CBCHHDR WHERE RECNO =:iRecno AND COYCODE =:sCoyCode")});
  q.setInteger(QStringLiteral("iRecno"), recno);
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  q.open();
  if (q.isEmpty()) return std::nullopt;
  Header h;
  h.recno = recno;
  h.bankCode = q.asString(CBChhdr::BANKCODE).trimmed();
  h.acctNo = q.asString(CBChhdr::ACCTCODE).trimmed();
  h.chqBnkCoy = q.asString(CBChhdr::CHQBNKCOY).trimmed();
  h.supplier = q.asString(CBChhdr::SUPPLIER).trimmed();
  h.cliCode = q.asString(CBChhdr::CLICODE).trimmed();
  h.refund = q.asInteger(CBChhdr::CLIREFUND) == 1;
  h.type = payTypeOf(q.asString(CBChhdr::PAYTYPE));
  h.number = q.asInteger(CBChhdr::TRANNUM);
  h.date = q.asDate(CBChhdr::CHQDATE);
  h.amount = q.asFloat(CBChhdr::AMOUNT);
  h.gst = q.asFloat(CBChhdr::GSTAMT);
  h.numLines = int(q.asInteger(CBChhdr::NUMLINES));
  h.confirmed = q.asInteger(CBChhdr::CONFIRMED) != 0;
  h.gstLocked = q.asInteger(CBChhdr::GSTCALC) != 0;
  return h;
}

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

Line lineOf(const data::Table& t) {
  Line l;
  l.recno = t.recno();
  l.acctCode = t.asString(CBChqDet::ACCTNO).trimmed();
  l.lineNo = int(t.asInteger(CBChqDet::LINENO));
  l.tot = t.asFloat(CBChqDet::TOT_AMT);
  l.gst = t.asFloat(CBChqDet::GSTAMT);
  l.gstLocked = t.asInteger(CBChqDet::GSTCALC) != 0;
  l.invSupCoy = t.asString(CBChqDet::INVSUPCOY).trimmed();
  l.invSupLine = t.asString(CBChqDet::INVSUPLINE).trimmed();
  l.invoiceNo = t.asString(CBChqDet::INVOICENO).trimmed();
  return l;
}

// The lines of the payment `chqBnkCoy` (invariant 1 of the payment records), in record order.
std::vector<Line> paymentLines(data::Table& lines, const QString& chqBnkCoy) {
  std::vector<Line> out;
  if (!lines.seek(chqBnkCoy)) return out;
  for (; !lines.eof() && lines.asString(CBChqDet::CHQBNKCOY).trimmed() == chqBnkCoy; lines.next())
    out.push_back(lineOf(lines));
  std::sort(out.begin(), out.end(), [](const Line& a, const Line& b) { return a.recno < b.recno; });
  return out;
}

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

class Ledgers {
 public:
  Ledgers(data::Connection& conn, int coyCode) : conn_(conn), coy_(common::coyText(coyCode)) {}
  const Ledger& operator[](const QString& code) {
    auto it = cache_.find(code);
    if (it != cache_.end()) return it->second;
    Ledger l;
    if (!code.isEmpty()) {
      data::Query q(conn_);
      q.setSql({QStringLiteral("SELECT * FROM CBACCDET WHERE COYCODE =:sCoyCode"),
                QStringLiteral("AND ACCTCODE =:sAcctCode ORDER BY RECNO LIMIT 1")});
      q.setString(QStringLiteral("sCoyCode"), coy_);
      q.setString(QStringLiteral("sAcctCode"), code);
      q.open();
      if (!q.isEmpty()) {
        l.found = true;
        l.typeCode = q.asString(CBAccDet::TYPECODE).trimmed();
        l.gstApplies = q.asInteger(CBAccDet::GSTAPPLIES) == 1;
        l.domestic = q.asInteger(CBAccDet::DOMESTIC) == 1;
        l.linkCode = q.asString(CBAccDet::LINKCODE).trimmed();
        l.domLink = q.asString(CBAccDet::DOMLINK).trimmed();
        l.domAcct = q.asString(CBAccDet::DOMACCT).trimmed();
      }
    }
    return cache_.emplace(code, l).first->second;
  }

 private:
  data::Connection& conn_;
  QString coy_;
  std::map<QString, Ledger> cache_;  // references stay valid as it grows
};

struct BankAccount {
  QString bankCode;
  QString acctNo;
  QString link;  // `BANKLINK`
  double currBal = 0;
  bool allowOd = false;
  double odAmount = 0;
};

std::optional<BankAccount> readAccount(data::Connection& conn, int coyCode, const QString& acctNo) {
  const QString acct = acctNo.trimmed();
  if (acct.isEmpty()) return std::nullopt;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT * FROM CBBNKACT WHERE ACCTNO =:sAcctNo AND COYCODE =:sCoyCode"),
            QStringLiteral("ORDER BY RECNO LIMIT 1")});
  q.setString(QStringLiteral("sAcctNo"), acct);
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  q.open();
  if (q.isEmpty()) return std::nullopt;
  BankAccount a;
  a.bankCode = q.asString(CBBnkAct::BANKCODE).trimmed();
  a.acctNo = acct;
  a.link = cashbook::bankLink(coyCode, a.bankCode, acct);
  a.currBal = q.asFloat(CBBnkAct::CURRBAL);
  a.allowOd = q.asInteger(CBBnkAct::ALLOWOD) != 0;
  a.odAmount = q.asFloat(CBBnkAct::ODAMOUNT);
  return a;
}

// Positions `accounts` (on `BANKLINK`) on the account and starts its edit.
data::RowEdit<data::Table> editAccount(data::Table& accounts, const QString& link) {
  if (!accounts.seek(link))
    throw data::Error(QString(CBBnkAct::kTable), QStringLiteral("no account ") + link);
  return data::editRow(accounts);
}

// --- payee ---------------------------------------------------------------------------------------

enum class PayeeKind { kClient, kSupplier, kMisc };

struct Payee {
  PayeeKind kind = PayeeKind::kMisc;
  QString text;  // as typed, trimmed
  QString code;  // the lines' payee code: supplier, client or "MISC"
  QString name;  // `BUSNAME` of a supplier, `FULLNAME` of a client
  bool exists = false;
  bool registered = false;  // counts as GST registered
};

Payee findPayee(data::Connection& conn, int coyCode, const QString& typed, bool refund,
                bool companyRegistered) {
  Payee p;
  p.text = typed.trimmed();
  const QString coy = common::coyText(coyCode);
  if (refund) {
    p.kind = PayeeKind::kClient;
    p.code = p.text;
    p.registered = companyRegistered;
    data::Query q(conn);
    q.setSql({QStringLiteral("SELECT CLICODE, FULLNAME FROM CLIENTS WHERE CLIENTCOY =:sKey")});
    q.setString(QStringLiteral("sKey"), common::joinKey({p.text, coy}));
    q.open();
    if (!p.text.isEmpty() && !q.isEmpty()) {
      p.exists = true;
      p.code = q.asString(Clients::CLICODE).trimmed();
      p.name = q.asString(Clients::FULLNAME).trimmed();
    }
    return p;
  }
  p.code = kMisc;
  p.registered = companyRegistered;
  if (p.text.isEmpty()) return p;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT SUPPCODE, BUSNAME, GSTREG FROM CBSUPP WHERE SUPPCOY =:sKey")});
  q.setString(QStringLiteral("sKey"), common::joinKey({coy, p.text}));
  q.open();
  if (q.isEmpty()) return p;
  p.kind = PayeeKind::kSupplier;
  p.exists = true;
  p.code = q.asString(CBSupp::SUPPCODE).trimmed();
  p.name = q.asString(CBSupp::BUSNAME).trimmed();
  p.registered = companyRegistered && q.asInteger(CBSupp::GSTREG) == 1;
  return p;
}

// `REASON` of the bank transaction.
QString bankReason(const Payee& p, PayType type, qint64 n) {
  const QString number = num(n);
  switch (p.kind) {
    case PayeeKind::kClient:
    case PayeeKind::kSupplier: {
      const bool client = p.kind == PayeeKind::kClient;
      if (type == PayType::kCheque) return p.name + QStringLiteral("  Cheque No : ") + number;
      if (type == PayType::kTransfer)
        return p.name + (client ? QStringLiteral("  Electronic Transfer : ")
                                : QStringLiteral(" Electronic Transfer : ")) +
               number;
      return p.name + QStringLiteral(" Cash transaction : ") + number;
    }
    case PayeeKind::kMisc:
      break;
  }
  if (type == PayType::kCheque)
    return p.text.isEmpty() ? QStringLiteral("Cheque No : ") + number
                            : p.text + QStringLiteral("-Cheque No : ") + number;
  if (type == PayType::kTransfer) return QStringLiteral("Electronic Transfer : ") + number;
  return QStringLiteral("Cash transaction : ") + number;
}

QString bankSource(PayType type) {
  switch (type) {
    case PayType::kCheque:
      return QStringLiteral("CHEQUE");
    case PayType::kTransfer:
      return QStringLiteral("EDI");
    case PayType::kCash:
      break;
  }
  return QStringLiteral("CASH");
}

// Writes the payee and number keys of a header (1).
void setHeaderKeys(data::RowEdit<data::Table>& row, int coyCode, const QString& acctNo,
                   PayType type, qint64 n, const Payee& p) {
  const QString coy = common::coyText(coyCode);
  row.set(CBChhdr::PAYTYPE, payTypeCode(type));
  row.set(CBChhdr::CHEQUENO, type == PayType::kCheque ? num(n) : QStringLiteral("0"));
  row.set(CBChhdr::TRANNUM, qlonglong(n));
  row.set(CBChhdr::CHQBNKCOY, common::joinKey({num(n), acctNo, coy}));
  const bool client = p.kind == PayeeKind::kClient;
  const QString shown = client ? p.text : (p.text.isEmpty() ? kMisc : p.text);
  row.set(CBChhdr::CLIREFUND, client ? 1 : 0);
  row.set(CBChhdr::CLICODE, client ? p.text : QString());
  row.set(CBChhdr::SUPPLIER, client ? QString() : p.text);
  row.set(CBChhdr::SUPPTYPE, client ? QString()
                                    : (p.kind == PayeeKind::kSupplier ? QStringLiteral("REG")
                                                                      : kMisc));
  row.set(CBChhdr::SUPPCOY,
          client ? QString() : common::joinKey({coy, shown}).left(kSuppCoyWidth));
  row.set(CBChhdr::CHQSUPLNK, common::joinKey({num(n), shown, coy}).left(kHeaderSupLinkWidth));
}

// Writes the payee and number keys of a line (1).
void setLineKeys(data::RowEdit<data::Table>& row, int coyCode, const QString& chqBnkCoy,
                 qint64 n, const Payee& p) {
  const QString coy = common::coyText(coyCode);
  const bool client = p.kind == PayeeKind::kClient;
  row.set(CBChqDet::CHEQUENO, num(n));
  row.set(CBChqDet::CHQBNKCOY, chqBnkCoy);
  row.set(CBChqDet::CHQSUPLNK, common::joinKey({num(n), p.code, coy}).left(kLineSupLinkWidth));
  row.set(CBChqDet::CLICODE, client ? p.code : QString());
  row.set(CBChqDet::SUPPCODE, client ? QString() : p.code);
  row.set(CBChqDet::SUPPCOY, client ? QString() : common::joinKey({coy, p.code}).left(kSuppCoyWidth));
  row.set(CBChqDet::HASGST, p.registered ? 1 : 0);
}

// The payee fields of a line's cash-journal row.
void setJournalPayee(data::RowEdit<data::Table>& row, const Payee& p) {
  const bool client = p.kind == PayeeKind::kClient;
  row.set(CBActTr::CLIENTCODE, client ? p.code : QString());
  row.set(CBActTr::SUPPCODE, client ? QString() : p.code);
  row.set(CBActTr::HASGST, p.registered ? 1 : 0);
}

// --- finding the rows of a payment ---------------------------------------------------------------

// Positions `rows` (`CBActTr` on `SRCHCODE`) on the first row with `key` and bank link `bnkLink`.
bool seekRow(data::Table& rows, const QString& key, const QString& bnkLink) {
  if (!rows.seek(key)) return false;
  for (; !rows.eof() && rows.asString(CBActTr::SRCHCODE).trimmed() == key; rows.next())
    if (rows.asString(CBActTr::BNKLINKNO).trimmed() == bnkLink) return true;
  return false;
}

// Positions `rows` on the cash-journal row of line `lineNo` coded to `acct` (3).
bool findJournalRow(data::Table& rows, int coyCode, const QString& acct, qint64 n, int lineNo,
                    const QString& bnkLink) {
  const QString coy = common::coyText(coyCode);
  for (const QString& link : {common::kCompanyLinkCode.toString(), coy}) {
    if (seekRow(rows, common::joinKey({link, acct, num(n), num(lineNo)}), bnkLink)) return true;
    if (lineNo == 1 && seekRow(rows, common::joinKey({link, acct, num(n)}), bnkLink)) return true;
  }
  return false;
}

QString splitKey(const Ledger& ledger, const QString& acct, qint64 n, int lineNo) {
  return common::joinKey({ledger.domLink, acct, num(n), num(lineNo)});
}

// Positions `trans` (`CBBnkTr` on `TRANNUM`) on the payment's bank transaction (2).
bool findBankTran(data::Table& trans, const QString& bankLink, qint64 n) {
  if (!trans.seek(qlonglong(n))) return false;
  for (; !trans.eof() && trans.asInteger(CBBnkTr::TRANNUM) == n; trans.next())
    if (trans.asString(CBBnkTr::BANKLINK).trimmed() == bankLink &&
        trans.asString(CBBnkTr::TRANTYPE).trimmed() == kChq)
      return true;
  return false;
}

// --- settlements (5) -----------------------------------------------------------------------------

class Settlements {
 public:
  explicit Settlements(data::Connection& conn)
      : charges_(conn, Creditors::kTable, Creditors::INVSUPCOY),
        chargeLines_(conn, CBCrDet::kTable, CBCrDet::INVSUPLINE),
        debtors_(conn, Debtors::kTable, Debtors::INVCLILNK) {
    charges_.open();
    chargeLines_.open();
    debtors_.open();
  }
  [[nodiscard]] bool exists(bool refund, const QString& key) {
    return refund ? debtors_.seek(key) : charges_.seek(key);
  }
  // Moves the settled total of invoice `key`; an invoice gone meanwhile is left alone.
  void move(bool refund, const QString& key, double change) {
    if (key.isEmpty() || change == 0.0) return;
    data::Table& t = refund ? debtors_ : charges_;
    const QString& field = refund ? Debtors::REFUND : Creditors::AMTPAID;
    if (!t.seek(key)) return;
    auto row = data::editRow(t);
    row.set(field, common::roundCents(t.asFloat(field) + change));
    row.post();
  }
  // `STATUS` of the line `invSupLine` of supplier invoice `key`.
  void mark(const QString& key, const QString& invSupLine, const QString& status) {
    if (key.isEmpty() || invSupLine.isEmpty() || !chargeLines_.seek(invSupLine)) return;
    for (; !chargeLines_.eof() && chargeLines_.asString(CBCrDet::INVSUPLINE).trimmed() == invSupLine;
         chargeLines_.next()) {
      if (chargeLines_.asString(CBCrDet::INVSUPCOY).trimmed() != key) continue;
      auto row = data::editRow(chargeLines_);
      row.set(CBCrDet::STATUS, status);
      row.post();
      return;
    }
  }
  // Takes a stored line off the invoice it settles.
  void reverse(bool refund, const Line& l) {
    move(refund, l.invSupCoy, -l.tot);
    if (!refund) mark(l.invSupCoy, l.invSupLine, QStringLiteral("U"));
  }

 private:
  data::Table charges_;
  data::Table chargeLines_;
  data::Table debtors_;
};

bool gstBasisInvoice(const std::optional<data::Company>& company) {
  return company && company->gstType.trimmed() == u"I";
}

}  // namespace

// --- types and keys ------------------------------------------------------------------------------

QString payTypeCode(PayType type) {
  switch (type) {
    case PayType::kCheque:
      return kChq;
    case PayType::kTransfer:
      return QStringLiteral("EDI");
    case PayType::kCash:
      break;
  }
  return QStringLiteral("CSH");
}

PayType payTypeOf(const QString& code) {
  const QString c = code.trimmed();
  if (c == kChq) return PayType::kCheque;
  if (c == u"EDI") return PayType::kTransfer;
  return PayType::kCash;
}

std::optional<qint64> paymentNumber(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty() || t.size() > 11) return std::nullopt;  // the width of `CHEQUENO`
  for (QChar c : t)
    if (!c.isDigit() || c.unicode() > 127) return std::nullopt;
  const qint64 n = t.toLongLong();
  if (n <= 0) return std::nullopt;
  return n;
}

QString journalSearchCode(const QString& acctCode, qint64 number, int lineNo) {
  return common::joinKey(
      {common::kCompanyLinkCode, acctCode.trimmed(), num(number), num(lineNo)});
}

QString journalBankLink(const QString& bankCode, const QString& acctNo, qint64 number) {
  return common::joinKey({bankCode.trimmed(), acctNo.trimmed(), num(number)});
}

// --- numbering -----------------------------------------------------------------------------------

std::optional<Reservation> reserveNumbers(data::Connection& conn, int coyCode,
                                          const QString& acctNo) {
  const auto account = readAccount(conn, coyCode, acctNo);
  if (!account) return std::nullopt;
  data::Transaction txn(conn);
  data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKLINK);
  accounts.open();
  auto row = editAccount(accounts, account->link);
  Reservation r{coyCode, account->acctNo, accounts.asInteger(CBBnkAct::LASTCHQ),
                accounts.asInteger(CBBnkAct::LASTREFNO)};
  row.set(CBBnkAct::LASTCHQ, qlonglong(r.cheque()));
  row.set(CBBnkAct::LASTREFNO, qlonglong(r.reference()));
  row.post();
  txn.commit();
  return r;
}

void cancelReservation(data::Connection& conn, const Reservation& r) {
  const auto account = readAccount(conn, r.coyCode, r.acctNo);
  if (!account) return;
  data::Transaction txn(conn);
  data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKLINK);
  accounts.open();
  if (!accounts.seek(account->link) || accounts.asInteger(CBBnkAct::LASTCHQ) != r.cheque()) return;
  auto row = data::editRow(accounts);
  row.set(CBBnkAct::LASTCHQ, qlonglong(r.lastChq));
  row.post();
  txn.commit();
}

qint64 takeNumberForType(data::Connection& conn, int coyCode, const QString& acctNo,
                         PayType type) {
  const auto account = readAccount(conn, coyCode, acctNo);
  if (!account) return 0;
  data::Transaction txn(conn);
  data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKLINK);
  accounts.open();
  auto row = editAccount(accounts, account->link);
  const QString& field = type == PayType::kCheque ? CBBnkAct::LASTCHQ : CBBnkAct::LASTREFNO;
  const qint64 n = std::max<qint64>(accounts.asInteger(field) + 1, 1);
  row.set(field, qlonglong(n));
  row.post();
  txn.commit();
  return n;
}

bool numberInUse(data::Connection& conn, int coyCode, qint64 number) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT 1 AS HIT FROM CBBNKTR WHERE TRANNUM =:iNumber"),
            QStringLiteral("AND COYCODE =:iCoyCode LIMIT 1")});
  q.setInteger(QStringLiteral("iNumber"), number);
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.open();
  if (!q.isEmpty()) return true;
  // Headers have no tag on `TRANNUM`: their number leads `CHQBNKCOY` (and is a cheque's
  // `CHEQUENO`), so the candidates are read through those tags.
  const QString coy = common::coyText(coyCode);
  auto hit = [&](const data::Table& t) {
    return t.asString(CBChhdr::COYCODE).trimmed() == coy && t.asInteger(CBChhdr::TRANNUM) == number;
  };
  data::Table byKey(conn, CBChhdr::kTable, CBChhdr::CHQBNKCOY);
  byKey.open();
  const QString prefix = num(number) + u'-';
  if (byKey.seek(prefix, data::SeekMode::kPartial))
    for (; !byKey.eof() && byKey.asString(CBChhdr::CHQBNKCOY).startsWith(prefix); byKey.next())
      if (hit(byKey)) return true;
  data::Table byCheque(conn, CBChhdr::kTable, CBChhdr::CHEQUENO);
  byCheque.open();
  if (byCheque.seek(num(number)))
    for (; !byCheque.eof() && byCheque.asString(CBChhdr::CHEQUENO).trimmed() == num(number);
         byCheque.next())
      if (hit(byCheque)) return true;
  return false;
}

// --- payments ------------------------------------------------------------------------------------

PaymentOutcome addPayment(data::Connection& conn, const PaymentValues& v,
                          const Reservation& reservation) {
  const auto n = paymentNumber(v.number);
  if (!n) return {PaymentRefusal::kBadNumber};
  if (!v.date.isValid()) return {PaymentRefusal::kNoDate};
  if (v.payee.trimmed().size() > kSupplierWidth) return {PaymentRefusal::kPayeeTooLong};
  const auto account = readAccount(conn, v.coyCode, v.acctNo);
  if (!account || account->bankCode != v.bankCode.trimmed()) return {PaymentRefusal::kNoAccount};
  const auto company = data::readCompany(conn, v.coyCode);
  const Payee payee =
      findPayee(conn, v.coyCode, v.payee, v.clientRefund, company && company->gstEnabled);
  if (v.clientRefund && !payee.exists) return {PaymentRefusal::kUnknownClient};

  data::Transaction txn(conn);
  if (numberInUse(conn, v.coyCode, *n)) return {PaymentRefusal::kNumberInUse};
  data::Table headers(conn, CBChhdr::kTable);
  headers.open();
  {
    auto row = data::appendRow(headers);
    row.set(CBChhdr::COYCODE, common::coyText(v.coyCode));
    row.set(CBChhdr::BANKCODE, account->bankCode);
    row.set(CBChhdr::ACCTCODE, account->acctNo);
    row.set(CBChhdr::FULLCODE, common::joinKey({common::coyText(v.coyCode), account->acctNo}));
    row.set(CBChhdr::TRANTYPE, kChq);
    row.set(CBChhdr::CHQDATE, v.date);
    row.set(CBChhdr::AMOUNT, 0.0);
    row.set(CBChhdr::BUSAMT, 0.0);
    row.set(CBChhdr::GSTAMT, 0.0);
    row.set(CBChhdr::NUMLINES, 0);
    row.set(CBChhdr::CONFIRMED, 0);
    row.set(CBChhdr::GSTCALC, 0);
    setHeaderKeys(row, v.coyCode, account->acctNo, v.type, *n, payee);
    row.post();
  }
  const uint32_t recno = headers.recno();

  // The counters: the number used is taken for good, the other reserved one given back while
  // nobody took a later one.
  data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKLINK);
  accounts.open();
  auto row = editAccount(accounts, account->link);
  const qint64 lastChq = accounts.asInteger(CBBnkAct::LASTCHQ);
  const qint64 lastRef = accounts.asInteger(CBBnkAct::LASTREFNO);
  if (v.type == PayType::kCheque) {
    row.set(CBBnkAct::LASTCHQ, qlonglong(std::max(lastChq, *n)));
    if (lastRef == reservation.reference())
      row.set(CBBnkAct::LASTREFNO, qlonglong(reservation.lastRefNo));
  } else {
    row.set(CBBnkAct::LASTREFNO, qlonglong(std::max(lastRef, *n)));
    if (lastChq == reservation.cheque())
      row.set(CBBnkAct::LASTCHQ, qlonglong(reservation.lastChq));
  }
  row.post();
  txn.commit();
  return {PaymentRefusal::kNone, recno};
}

PaymentOutcome changePayment(data::Connection& conn, const PaymentValues& v, uint32_t recno) {
  const auto h = readHeader(conn, v.coyCode, recno);
  if (!h) return {PaymentRefusal::kNotFound};
  const auto n = paymentNumber(v.number);
  if (!n) return {PaymentRefusal::kBadNumber};
  if (!v.date.isValid()) return {PaymentRefusal::kNoDate};
  if (v.payee.trimmed().size() > kSupplierWidth) return {PaymentRefusal::kPayeeTooLong};
  const bool renumber = *n != h->number;
  const bool payeeChanged = v.clientRefund != h->refund || v.payee.trimmed() != h->payeeText();
  if (h->locked() && (renumber || v.date != h->date || v.clientRefund != h->refund))
    return {PaymentRefusal::kLocked};
  const auto company = data::readCompany(conn, v.coyCode);
  const Payee payee =
      findPayee(conn, v.coyCode, v.payee, v.clientRefund, company && company->gstEnabled);
  if (v.clientRefund && !payee.exists) return {PaymentRefusal::kUnknownClient};
  const double rate = company && company->gstEnabled ? company->gstPercent : 0.0;

  data::Transaction txn(conn);
  if (renumber && numberInUse(conn, v.coyCode, *n)) return {PaymentRefusal::kNumberInUse};
  data::Table lines(conn, CBChqDet::kTable, CBChqDet::CHQBNKCOY);
  lines.open();
  const std::vector<Line> ls = paymentLines(lines, h->chqBnkCoy);
  if (h->locked() && payeeChanged &&
      std::any_of(ls.begin(), ls.end(), [](const Line& l) { return !l.invSupCoy.isEmpty(); }))
    return {PaymentRefusal::kLocked};

  // Every row is found before the first write.
  const QString oldLink = journalBankLink(h->bankCode, h->acctNo, h->number);
  const QString newLink = journalBankLink(h->bankCode, h->acctNo, *n);
  Ledgers ledgers(conn, v.coyCode);
  data::Table rows(conn, CBActTr::kTable, CBActTr::SRCHCODE);
  rows.open();
  std::vector<data::Bookmark> journal(ls.size());
  std::vector<data::Bookmark> splits(ls.size());
  for (size_t i = 0; i < ls.size(); ++i) {
    if (findJournalRow(rows, v.coyCode, ls[i].acctCode, h->number, ls[i].lineNo, oldLink))
      journal[i] = rows.bookmark();
    else if (renumber)
      return {PaymentRefusal::kNoJournalRow};
    const Ledger& ledger = ledgers[ls[i].acctCode];
    if (ledger.hasSplit() &&
        seekRow(rows, splitKey(ledger, ls[i].acctCode, h->number, ls[i].lineNo), oldLink))
      splits[i] = rows.bookmark();
  }
  const QString bankLink = cashbook::bankLink(v.coyCode, h->bankCode, h->acctNo);
  data::Table trans(conn, CBBnkTr::kTable, CBBnkTr::TRANNUM);
  trans.open();
  const bool hasTran = findBankTran(trans, bankLink, h->number);
  if (renumber && !ls.empty() && !hasTran) return {PaymentRefusal::kNoBankTransaction};
  const data::Bookmark tran = hasTran ? trans.bookmark() : data::Bookmark{};

  const QString chqBnkCoy = common::joinKey({num(*n), h->acctNo, common::coyText(v.coyCode)});
  double gstTotal = 0;
  for (size_t i = 0; i < ls.size(); ++i) {
    const Line& l = ls[i];
    const Ledger& ledger = ledgers[l.acctCode];
    double gst = l.gst;
    // A new payee's registration decides the GST of the lines not yet counted in a return,
    // taken again from the whole line total.
    if (payeeChanged && !l.gstLocked) {
      if (!payee.registered || !ledger.gstApplies)
        gst = 0;
      else if (gst == 0)
        gst = common::gstFromInclusive(l.tot, rate);
    }
    gstTotal += ledger.sign() * gst;
    lines.gotoBookmark({l.recno});
    {
      auto row = data::editRow(lines);
      setLineKeys(row, v.coyCode, chqBnkCoy, *n, payee);
      row.set(CBChqDet::GSTAMT, gst);
      row.set(CBChqDet::CHQDATE, v.date);
      row.post();
    }
    if (journal[i].valid()) {
      rows.gotoBookmark(journal[i]);
      auto row = data::editRow(rows);
      if (renumber) {
        row.set(CBActTr::TRANNUM, qlonglong(*n));
        row.set(CBActTr::REF, num(*n));
        row.set(CBActTr::BNKLINKNO, newLink);
        row.set(CBActTr::SRCHCODE, journalSearchCode(l.acctCode, *n, l.lineNo));
      }
      setJournalPayee(row, payee);
      if (rows.asInteger(CBActTr::GSTCALC) == 0) row.set(CBActTr::GSTAMT, std::abs(gst));
      row.set(CBActTr::TRANDATE, v.date);
      row.post();
    }
    if (splits[i].valid()) {
      rows.gotoBookmark(splits[i]);
      auto row = data::editRow(rows);
      if (renumber) {
        row.set(CBActTr::TRANNUM, qlonglong(*n));
        row.set(CBActTr::REF, num(*n));
        row.set(CBActTr::SPLITLINK, common::joinKey({ledger.linkCode, ledger.domAcct, num(*n)}));
        row.set(CBActTr::BANKACCT, h->acctNo);
        row.set(CBActTr::SRCHCODE, splitKey(ledger, l.acctCode, *n, l.lineNo));
        row.set(CBActTr::BNKLINKNO, newLink);
      }
      row.set(CBActTr::TRANDATE, v.date);
      row.post();
    }
  }
  if (tran.valid()) {
    trans.gotoBookmark(tran);
    auto row = data::editRow(trans);
    row.set(CBBnkTr::TRANNUM, qlonglong(*n));
    row.set(CBBnkTr::BNKTRNLNK, newLink);
    row.set(CBBnkTr::SOURCE, bankSource(v.type));
    row.set(CBBnkTr::REASON, bankReason(payee, v.type, *n));
    row.set(CBBnkTr::TRANDATE, v.date);
    row.post();
  }
  data::Table headers(conn, CBChhdr::kTable);
  headers.open();
  headers.gotoBookmark({recno});
  auto row = data::editRow(headers);
  setHeaderKeys(row, v.coyCode, h->acctNo, v.type, *n, payee);
  row.set(CBChhdr::CHQDATE, v.date);
  if (payeeChanged && !ls.empty()) row.set(CBChhdr::GSTAMT, common::roundCents(gstTotal));
  row.post();
  txn.commit();
  return {PaymentRefusal::kNone, recno};
}

PaymentRefusal deletePayment(data::Connection& conn, int coyCode, uint32_t recno) {
  const auto h = readHeader(conn, coyCode, recno);
  if (!h) return PaymentRefusal::kNotFound;
  if (h->confirmed) return PaymentRefusal::kPresented;
  if (h->gstLocked) return PaymentRefusal::kLocked;

  data::Transaction txn(conn);
  data::Table lines(conn, CBChqDet::kTable, CBChqDet::CHQBNKCOY);
  lines.open();
  const std::vector<Line> ls = paymentLines(lines, h->chqBnkCoy);
  if (!ls.empty()) {
    const auto account = readAccount(conn, coyCode, h->acctNo);
    if (!account) return PaymentRefusal::kNoAccount;
    data::Table trans(conn, CBBnkTr::kTable, CBBnkTr::TRANNUM);
    trans.open();
    if (!findBankTran(trans, account->link, h->number)) return PaymentRefusal::kNoBankTransaction;
    trans.remove();

    const QString bnkLink = journalBankLink(h->bankCode, h->acctNo, h->number);
    Ledgers ledgers(conn, coyCode);
    Settlements settled(conn);
    data::Table rows(conn, CBActTr::kTable, CBActTr::SRCHCODE);
    rows.open();
    for (const Line& l : ls) {
      settled.reverse(h->refund, l);
      if (findJournalRow(rows, coyCode, l.acctCode, h->number, l.lineNo, bnkLink)) rows.remove();
      const Ledger& ledger = ledgers[l.acctCode];
      if (ledger.hasSplit() &&
          seekRow(rows, splitKey(ledger, l.acctCode, h->number, l.lineNo), bnkLink))
        rows.remove();
      lines.gotoBookmark({l.recno});
      lines.remove();
    }
    data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKLINK);
    accounts.open();
    auto row = editAccount(accounts, account->link);
    row.set(CBBnkAct::CURRBAL,
            common::roundCents(accounts.asFloat(CBBnkAct::CURRBAL) + h->amount));
    row.post();
  }
  data::Table headers(conn, CBChhdr::kTable);
  headers.open();
  headers.gotoBookmark({recno});
  headers.remove();
  txn.commit();
  return PaymentRefusal::kNone;
}

// --- lines ---------------------------------------------------------------------------------------

LineOutcome saveLine(data::Connection& conn, int coyCode, uint32_t headerRecno, uint32_t lineRecno,
                     const LineValues& v, bool overdraftConsent) {
  LineOutcome out;
  auto refuse = [&out](LineRefusal r) {
    out.refusal = r;
    return out;
  };
  const bool adding = lineRecno == 0;
  data::Transaction txn(conn);
  const auto h = readHeader(conn, coyCode, headerRecno);
  if (!h) return refuse(LineRefusal::kNotFound);
  data::Table lines(conn, CBChqDet::kTable, CBChqDet::CHQBNKCOY);
  lines.open();
  const std::vector<Line> ls = paymentLines(lines, h->chqBnkCoy);
  std::optional<Line> old;
  if (!adding) {
    const auto it = std::find_if(ls.begin(), ls.end(),
                                 [lineRecno](const Line& l) { return l.recno == lineRecno; });
    if (it == ls.end()) return refuse(LineRefusal::kNotFound);
    old = *it;
  }
  if (adding && h->locked()) return refuse(LineRefusal::kLocked);
  const double amount = common::roundCents(v.amount);
  if (!(amount > 0)) return refuse(LineRefusal::kNoAmount);
  const QString acct = v.acctCode.trimmed();
  Ledgers ledgers(conn, coyCode);
  const Ledger ledger = ledgers[acct];
  if (!ledger.found) return refuse(LineRefusal::kNoAccount);
  const auto company = data::readCompany(conn, coyCode);
  const bool registered = company && company->gstEnabled;
  const Payee payee = findPayee(conn, coyCode, h->payeeText(), h->refund, registered);

  const bool gstApplies = registered && payee.registered && ledger.gstApplies;
  const double tax = gstApplies ? common::roundCents(v.tax) : 0.0;
  const double tot = common::roundCents(v.addTax && gstApplies ? amount + tax : amount);
  const double oldSign = old ? ledgers[old->acctCode].sign() : 1.0;
  const double delta =
      common::roundCents(ledger.sign() * tot - (old ? oldSign * old->tot : 0.0));
  const double gstDelta =
      common::roundCents(ledger.sign() * tax - (old ? oldSign * old->gst : 0.0));
  if (h->locked() && (delta != 0.0 || gstDelta != 0.0)) return refuse(LineRefusal::kLocked);

  Settlements settled(conn);
  const QString invoice = v.invoiceNo.trimmed();
  const QString invKey = payee.exists && !invoice.isEmpty()
                             ? suppliers::invoiceKey(invoice, payee.code, coyCode)
                             : QString();
  if (!invKey.isEmpty() && !settled.exists(h->refund, invKey)) return refuse(LineRefusal::kNoInvoice);

  out.total = common::roundCents(h->amount + delta);
  out.gst = common::roundCents(h->gst + gstDelta);
  if (!(out.total > 0)) return refuse(LineRefusal::kNotPositive);
  const auto account = readAccount(conn, coyCode, h->acctNo);
  if (!account) return refuse(LineRefusal::kNotFound);
  out.balance = common::roundCents(account->currBal - delta);
  if (delta > 0 && !overdraftConsent &&
      cashbook::beyondFacility(out.balance, account->allowOd, account->odAmount))
    return refuse(account->allowOd ? LineRefusal::kBeyondFacility
                                   : LineRefusal::kOverdraftNotPermitted);

  // Everything is checked; the writes follow, all in this save.
  const QString coy = common::coyText(coyCode);
  const qint64 n = h->number;
  // A deletion lowers `NUMLINES`, so the highest line number in use counts too: two lines never
  // share a number, nor their rows a key.
  int lineNo = old ? old->lineNo : h->numLines + 1;
  if (!old)
    for (const Line& l : ls) lineNo = std::max(lineNo, l.lineNo + 1);

  if (old && !old->invSupCoy.isEmpty()) {
    if (old->invSupCoy != invKey) {
      settled.reverse(h->refund, *old);
    } else {
      settled.move(h->refund, invKey, tot - old->tot);
      if (!h->refund && old->invSupLine != v.invSupLine.trimmed())
        settled.mark(invKey, old->invSupLine, QStringLiteral("U"));
    }
  }
  if (!invKey.isEmpty()) {
    if (!old || old->invSupCoy != invKey) settled.move(h->refund, invKey, tot);
    if (!h->refund) settled.mark(invKey, v.invSupLine.trimmed(), QStringLiteral("B"));
  }

  if (old) lines.gotoBookmark({old->recno});
  {
    auto row = adding ? data::appendRow(lines) : data::editRow(lines);
    if (adding) {
      row.set(CBChqDet::COYCODE, coyCode);
      row.set(CBChqDet::LINKCODE, common::kCompanyLinkCode.toString());
      row.set(CBChqDet::GSTCALC, 0);
      row.set(CBChqDet::LINENO, lineNo);
    }
    setLineKeys(row, coyCode, h->chqBnkCoy, n, payee);
    row.set(CBChqDet::INVSUPCOY, invKey);
    row.set(CBChqDet::INVSUPLINE, invKey.isEmpty() || h->refund ? QString() : v.invSupLine.trimmed());
    row.set(CBChqDet::BANKACCT, h->acctNo);
    row.set(CBChqDet::ACCTNO, acct);
    row.set(CBChqDet::INVOICENO, invoice);
    row.set(CBChqDet::CHQDATE, h->date);
    row.set(CBChqDet::NARRATIVE, v.narrative);
    row.set(CBChqDet::BUS_AMT, 0.0);
    row.set(CBChqDet::DOM_AMT, 0.0);
    row.set(CBChqDet::TOT_AMT, tot);
    row.set(CBChqDet::GSTAMT, tax);
    row.set(CBChqDet::STATUS, QStringLiteral("P"));
    row.post();
  }
  out.recno = lines.recno();

  const QString bnkLink = journalBankLink(h->bankCode, h->acctNo, n);
  data::Table rows(conn, CBActTr::kTable, CBActTr::SRCHCODE);
  rows.open();
  const bool rowFound =
      old && findJournalRow(rows, coyCode, old->acctCode, n, old->lineNo, bnkLink);
  {
    auto row = rowFound ? data::editRow(rows) : data::appendRow(rows);
    if (!rowFound) {
      row.set(CBActTr::TRANNUM, qlonglong(n));
      row.set(CBActTr::LINENO, lineNo);
      row.set(CBActTr::COYCODE, coy);
      row.set(CBActTr::REF, num(n));
    }
    const bool locked = rowFound && rows.asInteger(CBActTr::GSTCALC) != 0;
    row.set(CBActTr::BANKACCT, h->acctNo);
    row.set(CBActTr::BRANCH, 0);
    row.set(CBActTr::LINKCODE, common::kCompanyLinkCode.toString());
    if (ledger.typeCode == u"EXP")
      row.set(CBActTr::TRANTYPE, QStringLiteral("E"));
    else if (ledger.typeCode == u"INC")
      row.set(CBActTr::TRANTYPE, QStringLiteral("I"));
    row.set(CBActTr::GSTTYPE, QStringLiteral("N"));
    row.set(CBActTr::BNKLINKNO, bnkLink);
    row.set(CBActTr::SRCHCODE, journalSearchCode(acct, n, lineNo));
    row.set(CBActTr::ACCTCODE, acct);
    row.set(CBActTr::FULLCODE, common::companyFullCode(acct));
    row.set(CBActTr::DESC, v.narrative);
    row.set(CBActTr::TRANDATE, h->date);
    row.set(CBActTr::HASBNKACCT, 1);
    row.set(CBActTr::ZERORATED, 0);
    row.set(CBActTr::REASON, kChq);
    setJournalPayee(row, payee);
    row.set(CBActTr::BUSAMT, 0.0);
    row.set(CBActTr::AMOUNT, std::abs(tot));
    row.set(CBActTr::GSTAMT, std::abs(tax));
    // Only invoice basis leaves payments out of later returns; a row already counted stays so.
    row.set(CBActTr::GSTCALC, locked || gstBasisInvoice(company) ? 1 : 0);
    row.post();
  }

  data::Table trans(conn, CBBnkTr::kTable, CBBnkTr::TRANNUM);
  trans.open();
  {
    const bool found = findBankTran(trans, account->link, n);
    auto row = found ? data::editRow(trans) : data::appendRow(trans);
    if (!found) {
      row.set(CBBnkTr::FULLLINK, common::joinKey({h->bankCode, h->acctNo, coy}));
      row.set(CBBnkTr::FULLCODE, QString());
      row.set(CBBnkTr::LINKCODE, coy);
      row.set(CBBnkTr::BANKLINK, account->link);
      row.set(CBBnkTr::BNKTRNLNK, bnkLink);
      row.set(CBBnkTr::COYCODE, coyCode);
      row.set(CBBnkTr::BRANCH, 0);
      row.set(CBBnkTr::TRANTYPE, kChq);
      row.set(CBBnkTr::CONFIRMED, 0);
      row.set(CBBnkTr::RECONCILED, 0);
      row.set(CBBnkTr::CSHACCDET, 0);
      row.set(CBBnkTr::SOURCE, bankSource(h->type));
      row.set(CBBnkTr::TRANNUM, qlonglong(n));
    }
    row.set(CBBnkTr::BANKCODE, h->bankCode);
    row.set(CBBnkTr::BANKACCT, h->acctNo);
    row.set(CBBnkTr::PURPOSE, QString());
    row.set(CBBnkTr::AMOUNT, -out.total);
    row.set(CBBnkTr::TRANDATE, h->date);
    row.set(CBBnkTr::REASON, bankReason(payee, h->type, n));
    row.post();
  }

  data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKLINK);
  accounts.open();
  {
    auto row = editAccount(accounts, account->link);
    out.balance = common::roundCents(accounts.asFloat(CBBnkAct::CURRBAL) - delta);
    row.set(CBBnkAct::CURRBAL, out.balance);
    row.post();
  }

  data::Table headers(conn, CBChhdr::kTable);
  headers.open();
  headers.gotoBookmark({headerRecno});
  {
    auto row = data::editRow(headers);
    row.set(CBChhdr::AMOUNT, out.total);
    row.set(CBChhdr::BUSAMT, out.total);
    row.set(CBChhdr::GSTAMT, out.gst);
    if (adding) row.set(CBChhdr::NUMLINES, h->numLines + 1);
    row.post();
  }
  txn.commit();
  return out;
}

LineOutcome deleteLine(data::Connection& conn, int coyCode, uint32_t headerRecno,
                       uint32_t lineRecno) {
  LineOutcome out;
  auto refuse = [&out](LineRefusal r) {
    out.refusal = r;
    return out;
  };
  data::Transaction txn(conn);
  const auto h = readHeader(conn, coyCode, headerRecno);
  if (!h) return refuse(LineRefusal::kNotFound);
  data::Table lines(conn, CBChqDet::kTable, CBChqDet::CHQBNKCOY);
  lines.open();
  const std::vector<Line> ls = paymentLines(lines, h->chqBnkCoy);
  const auto it = std::find_if(ls.begin(), ls.end(),
                               [lineRecno](const Line& l) { return l.recno == lineRecno; });
  if (it == ls.end()) return refuse(LineRefusal::kNotFound);
  const Line l = *it;
  if (h->locked()) return refuse(LineRefusal::kLocked);
  Ledgers ledgers(conn, coyCode);
  const Ledger& ledger = ledgers[l.acctCode];
  const bool last = ls.size() == 1;
  out.total = last ? 0.0 : common::roundCents(h->amount - ledger.sign() * l.tot);
  out.gst = last ? 0.0 : common::roundCents(h->gst - ledger.sign() * l.gst);
  if (!last && !(out.total > 0)) return refuse(LineRefusal::kNotPositive);
  const auto account = readAccount(conn, coyCode, h->acctNo);
  if (!account) return refuse(LineRefusal::kNotFound);
  data::Table trans(conn, CBBnkTr::kTable, CBBnkTr::TRANNUM);
  trans.open();
  if (!findBankTran(trans, account->link, h->number))
    return refuse(LineRefusal::kNoBankTransaction);

  Settlements settled(conn);
  settled.reverse(h->refund, l);
  if (last) {
    trans.remove();
  } else {
    auto row = data::editRow(trans);
    row.set(CBBnkTr::AMOUNT, -out.total);
    row.post();
  }
  const QString bnkLink = journalBankLink(h->bankCode, h->acctNo, h->number);
  data::Table rows(conn, CBActTr::kTable, CBActTr::SRCHCODE);
  rows.open();
  if (findJournalRow(rows, coyCode, l.acctCode, h->number, l.lineNo, bnkLink)) rows.remove();
  if (ledger.hasSplit() &&
      seekRow(rows, splitKey(ledger, l.acctCode, h->number, l.lineNo), bnkLink))
    rows.remove();
  lines.gotoBookmark({l.recno});
  lines.remove();

  data::Table accounts(conn, CBBnkAct::kTable, CBBnkAct::BANKLINK);
  accounts.open();
  {
    auto row = editAccount(accounts, account->link);
    out.balance = common::roundCents(accounts.asFloat(CBBnkAct::CURRBAL) + h->amount - out.total);
    row.set(CBBnkAct::CURRBAL, out.balance);
    row.post();
  }
  data::Table headers(conn, CBChhdr::kTable);
  headers.open();
  headers.gotoBookmark({headerRecno});
  auto row = data::editRow(headers);
  row.set(CBChhdr::AMOUNT, out.total);
  row.set(CBChhdr::BUSAMT, 0.0);
  row.set(CBChhdr::GSTAMT, out.gst);
  row.set(CBChhdr::NUMLINES, std::max(0, h->numLines - 1));
  row.post();
  txn.commit();
  return out;
}

}  // namespace banking
