// The balance figures of PeriodSums.h: every table of the company's books read once, the cash
// journal a few ranges at once.
#include <QHash>
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "common/business_share.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/query.h"
#include "data/record_pass.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBActTr.h"
#include "data/tables/CBBnkAct.h"
#include "data/tables/CBBnkTr.h"
#include "data/tables/CBChqDet.h"
#include "data/tables/CBDepCntr.h"
#include "data/tables/CBInvoice.h"
#include "data/tables/CBNotes.h"
#include "data/tables/Creditors.h"
#include "data/tables/Debtors.h"
#include "data/tables/DepDetails.h"
#include "data/tables/DepItem.h"
#include "data/tables/Tranjou.h"
#include "data/tables/Writeoff.h"
#include "reports/PeriodSums.h"
#include "reports/PeriodSums_read.h"

namespace reports {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBActTr = data::tables::CBActTr;
using detail::blankText;
using detail::eachNamed;

namespace {
const QString kIncome = QStringLiteral("INC");
const QString kExpense = QStringLiteral("EXP");
}  // namespace

double AccountBalance::net() const { return common::roundCents(business - gst); }

double Owing::net() const { return common::roundCents(amount - gst); }

double AssetValue::value() const { return common::roundCents(price - depreciation); }

bool BalanceFigures::salesAsIncome() const { return !assetSaleCode.isEmpty() && assets.empty(); }

double BalanceFigures::bankTotal() const {
  double total = cash;
  for (const BankBalance& b : banks) total = common::roundCents(total + b.balance);
  return total;
}

double BalanceFigures::fixedAssets() const {
  double total = 0;
  for (const AssetValue& a : assets) total = common::roundCents(total + a.value());
  return total;
}

double BalanceFigures::gstProvision() const {
  return common::roundCents((gstOnSales + debtors.gst) - (gstOnExpenses + payable.gst));
}

double BalanceFigures::sheetEarnings() const {
  return common::roundCents(debtors.net() - payable.net() + earnings);
}

namespace {
void addTo(double& total, double v) { total = common::roundCents(total + v); }
void addTo(Owing& o, double amount, double gst, int sign) {
  addTo(o.amount, sign * amount);
  addTo(o.gst, sign * gst);
}

// A row of a pass read by field name.
class Row {
 public:
  explicit Row(const data::RowView& r) : r_(r) {}
  [[nodiscard]] QString asString(const QString& f) const { return r_.asString(at(f)); }
  [[nodiscard]] qint64 asInteger(const QString& f) const { return r_.asInteger(at(f)); }
  [[nodiscard]] double asFloat(const QString& f) const { return r_.asFloat(at(f)); }
  [[nodiscard]] QDate asDate(const QString& f) const { return r_.asDate(at(f)); }
  [[nodiscard]] const data::RowView& view() const { return r_; }

 private:
  [[nodiscard]] int at(const QString& f) const { return r_.column(f); }
  const data::RowView& r_;
};

// One pass of a statement over a company's rows; `each` reads each row.
template <typename Each>
void readRows(data::Connection& conn, const QString& table, const QStringList& sql,
              const std::function<void(data::Query&)>& bind, Each each) {
  data::Query q(conn);
  q.setSql(sql);
  bind(q);
  eachNamed(q, table, [&each](const data::RowView& r) { each(Row(r)); });
}

// The records of a table whose COYCODE is `coyCode`'s as SQL's `COYCODE = :parameter` finds
// them, read from the file a few ranges at once: `parts(n)` is told how many, then `each(part,
// record)` reads each range's in record order. The field list's COYCODE is column 0, `fields`
// follow.
template <class Parts, class Each>
void companyRecords(data::Connection& conn, const QString& table,
                    const std::vector<QString>& fields, int coyCode, Parts parts, Each each) {
  std::vector<QString> all{QStringLiteral("COYCODE")};
  all.insert(all.end(), fields.begin(), fields.end());
  data::RecordPass pass(conn, table, all);
  const bool number = pass.isNumber(0);
  const std::string coy = common::coyText(coyCode).toStdString();
  parts(pass.parts());
  pass.run([&](unsigned p, const data::RecordPass::Record& r) {
    if (number ? r.asFloat(0) == double(coyCode) : r.text(0) == coy) each(p, r);
  });
}

// Looks up a key by its stored text without making a string of it.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view t) const { return std::hash<std::string_view>{}(t); }
};

// The dates of one range of a pass over the invoices, by the invoice's key as stored: open
// addressing over the keys' hashes, the keys' bytes side by side in one text, so that a hundred
// thousand invoices cost no allocation each. The first of a key holds.
class InvoiceDays {
 public:
  static size_t hash(std::string_view key) { return std::hash<std::string_view>{}(key); }
  void add(std::string_view key, int32_t day) {
    if ((entries_.size() + 1) * 2 > slots_.size()) grow();
    const size_t h = hash(key);
    size_t i = h & (slots_.size() - 1);
    for (; slots_[i] >= 0; i = (i + 1) & (slots_.size() - 1))
      if (same(entries_[size_t(slots_[i])], h, key)) return;
    entries_.push_back({h, uint32_t(text_.size()), uint32_t(key.size()), day});
    text_.append(key);
    slots_[i] = int32_t(entries_.size() - 1);
  }
  // The day of `key` whose hash is `h`; 0 when it has none here.
  [[nodiscard]] int32_t find(std::string_view key, size_t h) const {
    if (slots_.empty()) return 0;
    for (size_t i = h & (slots_.size() - 1); slots_[i] >= 0; i = (i + 1) & (slots_.size() - 1))
      if (const Entry& e = entries_[size_t(slots_[i])]; same(e, h, key)) return e.day;
    return 0;
  }

 private:
  struct Entry {
    size_t hash;
    uint32_t at, size;
    int32_t day;
  };
  [[nodiscard]] bool same(const Entry& e, size_t h, std::string_view key) const {
    return e.hash == h && std::string_view(text_).substr(e.at, e.size) == key;
  }
  void grow() {
    std::vector<int32_t> wider(std::max<size_t>(slots_.size() * 2, 1024), -1);
    for (size_t v = 0; v < entries_.size(); ++v) {
      size_t i = entries_[v].hash & (wider.size() - 1);
      while (wider[i] >= 0) i = (i + 1) & (wider.size() - 1);
      wider[i] = int32_t(v);
    }
    slots_ = std::move(wider);
  }
  std::vector<Entry> entries_;
  std::vector<int32_t> slots_;
  std::string text_;
};

// Whether a stored bank link is the unset one, as common::isUnsetLink says, from its bytes.
bool unsetLink(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || (t.front() >= 0x09 && t.front() <= 0x0d)))
    t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || (t.back() >= 0x09 && t.back() <= 0x0d)))
    t.remove_suffix(1);
  for (const char c : t)
    if (static_cast<unsigned char>(c) >= 0x80)
      return common::isUnsetLink(QString::fromUtf8(t.data(), qsizetype(t.size())));
  return t == "0-0-0" || t == "0-0";
}

struct LedgerAccount {
  AccountBalance period;  // lines From to To
  AccountBalance toEnd;   // every line to To
  QString type;
  int allocPer = 0;
};

// What an account held before the period: every line to the end less the period's.
AccountBalance before(const LedgerAccount& a) {
  AccountBalance b;
  b.business = common::roundCents(a.toEnd.business - a.period.business);
  b.gst = common::roundCents(a.toEnd.gst - a.period.gst);
  return b;
}

// An income account prints when its business shares are not 0 (or its GST, so no net is lost);
// the others when a line has an amount.
bool printsIncome(const AccountBalance& b) { return b.business != 0 || b.net() != 0; }
bool printsExpense(const AccountBalance& b) { return b.hasAmount || b.net() != 0; }
}  // namespace

BalanceFigures readBalanceFigures(data::Connection& conn, int coyCode, const Period& period) {
  namespace Bnk = data::tables::CBBnkAct;
  namespace BnkTr = data::tables::CBBnkTr;
  namespace Chq = data::tables::CBChqDet;
  namespace Dep = data::tables::CBDepCntr;
  namespace Notes = data::tables::CBNotes;
  namespace Cred = data::tables::Creditors;
  namespace Debt = data::tables::Debtors;
  namespace Det = data::tables::DepDetails;
  namespace Item = data::tables::DepItem;
  namespace Inv = data::tables::CBInvoice;
  namespace Jou = data::tables::Tranjou;
  namespace Wo = data::tables::Writeoff;
  const QString coy = common::coyText(coyCode);
  const QDate from = period.start, to = period.end;
  auto byText = [&coy](data::Query& q) { q.setString(QStringLiteral("sCoyCode"), coy); };
  auto byNumber = [coyCode](data::Query& q) { q.setInteger(QStringLiteral("iCoyCode"), coyCode); };
  auto text = [](const Row& q, const QString& f) { return q.asString(f).trimmed(); };
  auto money = [](const Row& q, const QString& f) { return common::roundCents(q.asFloat(f)); };
  auto upToEnd = [&to](const QDate& d) { return d.isValid() && d <= to; };

  BalanceFigures out;
  readRows(conn, Dep::kTable,
           {QStringLiteral("SELECT CAPCODE1, CAPCODE2, CAPCODE3, CAPCODE4 FROM CBDEPCNTR"),
            QStringLiteral("WHERE COYCODE =:iCoyCode")},
           byNumber, [&, seen = false](const Row& q) mutable {
             if (std::exchange(seen, true)) return;  // the company's first row
             out.assetPurchaseCode = text(q, Dep::CAPCODE1);
             out.assetSaleCode = text(q, Dep::CAPCODE2);
             out.loanCode = text(q, Dep::CAPCODE3);
             out.prepaidTaxCode = text(q, Dep::CAPCODE4);
           });

  // The asset register: current items with their depreciation to the end, the period's
  // depreciation and what went before it. A schedule row counts where it ends, so every row the
  // items' values have lost is in the period's figure or brought forward.
  double depreciatedBefore = 0, itemPrices = 0;
  QHash<QString, std::vector<size_t>> itemsByCode;
  readRows(conn, Item::kTable,
           {QStringLiteral("SELECT SRCHCODE, ITEMDESC, PUR_DATE, PUR_PRICE, DISPOSED FROM DEPITEM"),
            QStringLiteral("WHERE COYCODE =:iCoyCode")},
           byNumber, [&](const Row& q) {
             if (q.asInteger(Item::DISPOSED) != 0 || !upToEnd(q.asDate(Item::PUR_DATE))) return;
             const double price = money(q, Item::PUR_PRICE);
             addTo(itemPrices, price);
             out.assets.push_back({text(q, Item::ITEMDESC), price, 0});
             itemsByCode[text(q, Item::SRCHCODE)].push_back(out.assets.size() - 1);
           });
  readRows(conn, Det::kTable,
           {QStringLiteral("SELECT SRCHCODE, PER_END, DEP_AMOUNT FROM DEPDETAILS"),
            QStringLiteral("WHERE COYCODE =:iCoyCode")},
           byNumber, [&](const Row& q) {
             const QDate ends = q.asDate(Det::PER_END);
             const double amount = money(q, Det::DEP_AMOUNT);
             if (ends.isValid() && ends < from) addTo(depreciatedBefore, amount);
             if (!upToEnd(ends)) return;
             if (ends >= from) addTo(out.depreciation, amount);
             const auto it = itemsByCode.constFind(text(q, Det::SRCHCODE));
             if (it == itemsByCode.constEnd()) return;
             for (size_t i : *it) addTo(out.assets[i].depreciation, amount);
           });
  const bool currentItems = !out.assets.empty();

  // The ledger: every line of the company to the end, read once.
  std::vector<LedgerAccount> accounts;
  QHash<QString, size_t> byCode;
  readRows(conn, CBAccDet::kTable,
           {QStringLiteral("SELECT ACCTCODE, DESCR, TYPECODE, ALLOCPER FROM CBACCDET"),
            QStringLiteral("WHERE COYCODE =:sCoyCode"), QStringLiteral("ORDER BY ACCTCODE")},
           byText, [&](const Row& q) {
             LedgerAccount a;
             a.period.code = text(q, CBAccDet::ACCTCODE);
             a.period.descr = text(q, CBAccDet::DESCR);
             a.toEnd.code = a.period.code;
             a.toEnd.descr = a.period.descr;
             a.type = text(q, CBAccDet::TYPECODE).toUpper();
             a.allocPer = int(q.asInteger(CBAccDet::ALLOCPER));
             if (byCode.contains(a.period.code) || (a.type != kIncome && a.type != kExpense))
               return;
             byCode.insert(a.period.code, accounts.size());
             accounts.push_back(std::move(a));
           });
  {
    // A million lines, read from the file a few ranges at once, each into sums of its own in cents
    // that are then joined; each stored code's meaning worked out once.
    enum { kAcct, kDate, kAmount, kGst, kBusAmt, kType, kReason, kSplit, kLink, kCoy };
    data::RecordPass pass(conn, CBActTr::kTable,
                          {CBActTr::ACCTCODE, CBActTr::TRANDATE, CBActTr::AMOUNT, CBActTr::GSTAMT,
                           CBActTr::BUSAMT, CBActTr::TRANTYPE, CBActTr::REASON, CBActTr::SPLITSOURC,
                           CBActTr::BNKLINKNO, CBActTr::COYCODE});
    const std::string coyBytes = coy.toStdString();
    const int32_t fromKey = data::RecordPass::dateKey(from), toKey = data::RecordPass::dateKey(to);
    struct Kind {
      bool againstIncome = false, againstExpense = false, journal = false;
    };
    struct Cents {
      int64_t business = 0, gst = 0;
      bool hasAmount = false;
      void take(int64_t b, int64_t g, bool amount) {
        business += b;
        gst += g;
        hasAmount = hasAmount || amount;
      }
    };
    struct Sides {
      Cents period, toEnd;
    };
    struct Part {
      std::vector<Sides> accounts;
      int64_t cash = 0, drawings = 0;
      detail::BytesMemo<qsizetype> accountOf;  // stored ACCTCODE -> account, -1
      detail::BytesMemo<Kind> kindOf;          // TRANTYPE and REASON as stored
      detail::BytesMemo<char> unsetOf;         // BNKLINKNO: unbanked
    };
    std::vector<char> income(accounts.size());
    for (size_t i = 0; i < accounts.size(); ++i) income[i] = accounts[i].type == kIncome;
    std::vector<Part> parts(pass.parts());
    for (Part& part : parts) part.accounts.resize(accounts.size());
    pass.run([&](unsigned p, const data::RecordPass::Record& q) {
      if (q.text(kCoy) != coyBytes) return;
      const int32_t day = q.dateKey(kDate);
      if (day > toKey) return;
      Part& part = parts[p];
      const qsizetype at = part.accountOf.get(q.bytes(kAcct), {}, [&] {
        const auto it = byCode.constFind(q.asString(kAcct).trimmed());
        return it == byCode.constEnd() ? qsizetype(-1) : qsizetype(*it);
      });
      if (at < 0) return;
      const bool inc = income[size_t(at)];
      const Kind& kind = part.kindOf.get(q.bytes(kType), q.bytes(kReason), [&] {
        const QString type = q.asString(kType), reason = q.asString(kReason);
        return Kind{common::movesAgainstType(true, type, reason),
                    common::movesAgainstType(false, type, reason), common::isJournalRow(reason)};
      });
      const int64_t amount = q.cents(kAmount);
      const detail::LineCents s =
          detail::lineCents(amount, q.cents(kGst), q.cents(kBusAmt), accounts[size_t(at)].allocPer,
                            !blankText(q.text(kSplit)),
                            inc ? kind.againstIncome : kind.againstExpense, inc, kind.journal);
      Sides& a = part.accounts[size_t(at)];
      a.toEnd.take(s.business, s.businessGst, amount != 0);
      if (day >= fromKey) a.period.take(s.business, s.businessGst, amount != 0);
      part.drawings += s.drawings;
      if (part.unsetOf.get(q.bytes(kLink), {}, [&] { return unsetLink(q.text(kLink)); }))
        part.cash += inc ? s.whole : -s.whole;
    });
    auto put = [](AccountBalance& b, const Cents& c) {
      b.business = detail::money(c.business);
      b.gst = detail::money(c.gst);
      b.hasAmount = c.hasAmount;
    };
    int64_t cash = 0, drawings = 0;
    for (size_t i = 0; i < accounts.size(); ++i) {
      Sides whole;
      for (const Part& part : parts) {
        const Sides& some = part.accounts[i];
        whole.period.take(some.period.business, some.period.gst, some.period.hasAmount);
        whole.toEnd.take(some.toEnd.business, some.toEnd.gst, some.toEnd.hasAmount);
      }
      put(accounts[i].period, whole.period);
      put(accounts[i].toEnd, whole.toEnd);
    }
    for (const Part& part : parts) {
      cash += part.cash;
      drawings += part.drawings;
    }
    out.cash = detail::money(cash);
    out.drawings = detail::money(drawings);
  }

  // The accounts by what they stand for (PeriodSums.h, (1) to (4)); a special account blank after
  // trimming is unset. `broughtForward` takes what the period's figures leave before From, as a
  // credit.
  auto special = [](const QString& code, const QString& setTo) {
    return !setTo.isEmpty() && code == setTo;
  };
  double broughtForward = 0, earningsIncome = 0, earningsExpense = 0, purchasesPaid = 0;
  for (const LedgerAccount& a : accounts) {
    const QString& code = a.period.code;
    const bool income = a.type == kIncome;
    const double side = income ? 1 : -1;  // as a credit
    const AccountBalance earlier = before(a);
    addTo(broughtForward, side * earlier.gst);
    addTo(income ? out.gstOnSales : out.gstOnExpenses, a.period.gst);
    if (!income && a.allocPer == 100) continue;  // wholly private: drawings only
    if (special(code, out.loanCode)) {
      addTo(out.loans, side * a.toEnd.net());
      if (printsExpense(a.toEnd)) (income ? out.trialEquity : out.trialOther).push_back(a.toEnd);
      continue;
    }
    if (income && special(code, out.assetSaleCode)) {
      addTo(out.assetSales, a.period.net());
      addTo(broughtForward, earlier.net());
      continue;
    }
    if (!income && currentItems && special(code, out.assetPurchaseCode)) {
      addTo(purchasesPaid, a.toEnd.net());
      continue;
    }
    addTo(broughtForward, side * earlier.net());
    if (income) {
      if (printsIncome(a.period)) out.income.push_back(a.period);
      addTo(earningsIncome, a.period.net());
    } else if (special(code, out.prepaidTaxCode)) {
      addTo(out.prepaidTax, a.period.net());
      if (printsExpense(a.period)) out.trialOther.push_back(a.period);
    } else {
      if (printsExpense(a.period)) out.expense.push_back(a.period);
      addTo(earningsExpense, a.period.net());
    }
  }
  out.earnings = common::roundCents(earningsIncome - earningsExpense - out.depreciation +
                                    (out.salesAsIncome() ? out.assetSales : 0));
  // Register values the purchase account did not pay for (assets typed in) were brought in.
  const double introduced = currentItems && !out.assetPurchaseCode.isEmpty()
                                ? common::roundCents(itemPrices - purchasesPaid)
                                : 0;

  // Banks: the balance at the end of the start-up date and every transaction after it.
  double openingBanks = 0;
  std::vector<QDate> starts;  // STARTDATE of each bank account
  readRows(
      conn, Bnk::kTable,
      {QStringLiteral("SELECT ACCTNO, DESC, INITBAL, STARTDATE FROM CBBNKACT"),
       QStringLiteral("WHERE COYCODE =:sCoyCode")},
      byText, [&](const Row& q) {
        out.banks.push_back({text(q, Bnk::ACCTNO), text(q, Bnk::DESC), money(q, Bnk::INITBAL)});
        starts.push_back(q.asDate(Bnk::STARTDATE));
        addTo(openingBanks, out.banks.back().balance);
      });
  QHash<QString, size_t> bankByNo;
  for (size_t i = 0; i < out.banks.size(); ++i)
    if (!bankByNo.contains(out.banks[i].acctNo)) bankByNo.insert(out.banks[i].acctNo, i);
  {
    const int32_t toKey = data::RecordPass::dateKey(to);
    std::vector<int32_t> startKeys;
    for (const QDate& d : starts) startKeys.push_back(data::RecordPass::dateKey(d));
    struct Part {
      std::vector<int64_t> moved;           // by bank
      detail::BytesMemo<qsizetype> bankOf;  // stored BANKACCT -> bank, -1
    };
    std::vector<Part> parts;
    companyRecords(
        conn, BnkTr::kTable, {BnkTr::BANKACCT, BnkTr::TRANDATE, BnkTr::AMOUNT}, coyCode,
        [&](unsigned n) {
          parts.resize(n);
          for (Part& part : parts) part.moved.resize(out.banks.size());
        },
        [&](unsigned p, const data::RecordPass::Record& q) {
          const int32_t day = q.dateKey(2);
          if (day > toKey) return;
          Part& part = parts[p];
          const qsizetype at = part.bankOf.get(q.bytes(1), {}, [&] {
            const auto it = bankByNo.constFind(q.asString(1).trimmed());
            return it == bankByNo.constEnd() ? qsizetype(-1) : qsizetype(*it);
          });
          if (at < 0) return;
          if (startKeys[size_t(at)] != 0 && !(day > startKeys[size_t(at)])) return;
          part.moved[size_t(at)] += q.cents(3);
        });
    for (size_t i = 0; i < out.banks.size(); ++i) {
      int64_t moved = 0;
      for (const Part& part : parts) moved += part.moved[i];
      addTo(out.banks[i].balance, detail::money(moved));
    }
  }

  out.opening = common::roundCents(broughtForward + openingBanks - depreciatedBefore + introduced);

  // Receivables: invoices, client notes and receipts (a supplier's refund is no receipt).
  // Invoices and bills: their date, amount and GST after the company's code.
  auto owing = [&](const QString& table, const std::vector<QString>& fields, Owing& o) {
    const int32_t toKey = data::RecordPass::dateKey(to);
    std::vector<std::pair<int64_t, int64_t>> parts;  // amount and GST
    companyRecords(
        conn, table, fields, coyCode, [&](unsigned n) { parts.resize(n); },
        [&](unsigned p, const data::RecordPass::Record& q) {
          const int32_t day = q.dateKey(1);
          if (day == 0 || day > toKey) return;
          parts[p].first += q.cents(2);
          parts[p].second += q.cents(3);
        });
    int64_t amount = 0, gst = 0;
    for (const auto& [a, g] : parts) {
      amount += a;
      gst += g;
    }
    addTo(o, detail::money(amount), detail::money(gst), 1);
  };
  {
    // An invoice counts by its invoice date: its debtor row's ENTRYDATE is the day it was typed,
    // which for an invoice entered after the fact lies past the period it belongs to. A debtor
    // row whose invoice is not found (or has no date) keeps its own date.
    // Most rows were typed on or before the end and belong to invoices dated by then, so the
    // invoices are not read whole: those dated after the end come through the INVDATE tag, and
    // only the rows typed after the end (or undated) have their invoice looked up. Where either
    // is many, one pass over the invoices gives every date.
    constexpr size_t kFew = 2000;
    const int32_t toKey = data::RecordPass::dateKey(to);
    const QString coy = common::coyText(coyCode);
    std::unordered_set<std::string, TextHash, std::equal_to<>> datedAfter;
    bool few = true;
    {
      data::Query q(conn);
      q.setSql({QStringLiteral("SELECT INVCLICOY, COYCODE FROM CBINVOICE WHERE INVDATE > :dTo")});
      q.setDate(QStringLiteral("dTo"), to);
      detail::openNamed(q, Inv::kTable);
      for (q.first(); few && !q.eof(); q.next()) {
        if (q.value(Inv::COYCODE).toString().trimmed() != coy) continue;
        datedAfter.insert(q.asString(Inv::INVCLICOY).trimmed().toStdString());
        few = datedAfter.size() <= kFew;
      }
    }
    struct Pending {
      std::string key;
      int32_t entered = 0;
      int64_t amount = 0, gst = 0;
    };
    std::vector<std::pair<int64_t, int64_t>> parts;  // amount and GST
    std::vector<std::vector<Pending>> pending;       // rows whose invoice's date decides
    companyRecords(
        conn, Debt::kTable, {Debt::INVCLILNK, Debt::ENTRYDATE, Debt::AMOUNT, Debt::GSTAMOUNT},
        coyCode,
        [&](unsigned n) {
          parts.resize(n);
          pending.resize(n);
        },
        [&](unsigned p, const data::RecordPass::Record& q) {
          const int32_t entered = q.dateKey(2);
          if (few && entered != 0 && entered <= toKey) {
            if (!datedAfter.contains(q.text(1))) {
              parts[p].first += q.cents(3);
              parts[p].second += q.cents(4);
            }
            return;
          }
          pending[p].push_back({std::string(q.text(1)), entered, q.cents(3), q.cents(4)});
        });
    int64_t amount = 0, gst = 0;
    for (const auto& [a, g] : parts) {
      amount += a;
      gst += g;
    }
    size_t waiting = 0;
    for (const auto& part : pending) waiting += part.size();
    std::function<int32_t(std::string_view)> invoiceDay;
    std::vector<InvoiceDays> dated;
    data::Query one(conn);
    if (waiting > kFew) {
      // Each range of the invoices keeps its own keys, looked up in record order.
      companyRecords(
          conn, Inv::kTable, {Inv::INVCLICOY, Inv::INVDATE}, coyCode,
          [&](unsigned n) { dated.resize(n); },
          [&](unsigned p, const data::RecordPass::Record& q) {
            if (const int32_t day = q.dateKey(2); day != 0) dated[p].add(q.text(1), day);
          });
      invoiceDay = [&dated](std::string_view key) {
        const size_t h = InvoiceDays::hash(key);
        for (const InvoiceDays& part : dated)
          if (const int32_t day = part.find(key, h); day != 0) return day;
        return int32_t(0);
      };
    } else if (waiting > 0) {
      one.setSql({QStringLiteral("SELECT INVDATE, COYCODE FROM CBINVOICE"),
                  QStringLiteral("WHERE INVCLICOY = :sKey ORDER BY RECNO")});
      invoiceDay = [&](std::string_view key) {
        one.close();
        one.setString(QStringLiteral("sKey"), QString::fromUtf8(key.data(), qsizetype(key.size())));
        detail::openNamed(one, Inv::kTable);
        for (one.first(); !one.eof(); one.next()) {
          if (one.value(Inv::COYCODE).toString().trimmed() != coy) continue;
          const QDate d = one.asDate(Inv::INVDATE);
          return d.isValid() ? data::RecordPass::dateKey(d) : int32_t(0);
        }
        return int32_t(0);
      };
    }
    for (const auto& part : pending)
      for (const Pending& r : part) {
        const int32_t invoiced = invoiceDay(r.key);
        const int32_t day = invoiced != 0 ? invoiced : r.entered;
        if (day == 0 || day > toKey) continue;
        amount += r.amount;
        gst += r.gst;
      }
    addTo(out.receivable, detail::money(amount), detail::money(gst), 1);
  }
  readRows(conn, Notes::kTable,
           {QStringLiteral("SELECT CLICODE, SUPPCODE, CRDR, CRDR_DATE, CRDRAMOUNT, GSTAMT FROM "
                           "CBNOTES"),
            QStringLiteral("WHERE COYCODE =:sCoyCode")},
           byText, [&](const Row& q) {
             if (!upToEnd(q.asDate(Notes::CRDR_DATE))) return;
             const QString kind = text(q, Notes::CRDR).toUpper();
             const int sign = kind == u"CR" ? -1 : kind == u"DR" ? 1 : 0;
             const double amount = money(q, Notes::CRDRAMOUNT), gst = money(q, Notes::GSTAMT);
             if (!text(q, Notes::CLICODE).isEmpty()) addTo(out.receivable, amount, gst, sign);
             if (!text(q, Notes::SUPPCODE).isEmpty()) addTo(out.payable, amount, gst, sign);
           });
  readRows(conn, Jou::kTable,
           {QStringLiteral("SELECT PAYEE, PAY_DATE, AMOUNT, GSTAMT FROM TRANJOU"),
            QStringLiteral("WHERE COYCODE =:sCoyCode")},
           byText, [&](const Row& q) {
             if (text(q, Jou::PAYEE).toUpper() == u"S" || !upToEnd(q.asDate(Jou::PAY_DATE))) return;
             addTo(out.receivable, money(q, Jou::AMOUNT), money(q, Jou::GSTAMT), -1);
           });
  out.debtors = out.receivable;
  readRows(conn, Wo::kTable,
           {QStringLiteral("SELECT INVOICENO, ENT_DATE, AMOUNT, GSTAMT FROM WRITEOFF"),
            QStringLiteral("WHERE COYCODE =:sCoyCode")},
           byText, [&](const Row& q) {
             if (text(q, Wo::INVOICENO).isEmpty() || !upToEnd(q.asDate(Wo::ENT_DATE))) return;
             addTo(out.writtenOff, money(q, Wo::AMOUNT));
             addTo(out.debtors, money(q, Wo::AMOUNT), money(q, Wo::GSTAMT), -1);
           });

  // Payables: bills, supplier notes (above) and what the payments paid.
  owing(Cred::kTable, {Cred::ENTRYDATE, Cred::AMOUNT, Cred::GSTAMOUNT}, out.payable);
  readRows(conn, Chq::kTable,
           {QStringLiteral("SELECT SUPPCODE, INVOICENO, CHQDATE, TOT_AMT, BUS_AMT, GSTAMT FROM "
                           "CBCHQDET"),
            QStringLiteral("WHERE COYCODE =:iCoyCode")},
           byNumber, [&](const Row& q) {
             if (text(q, Chq::SUPPCODE).isEmpty() || text(q, Chq::INVOICENO).isEmpty() ||
                 !upToEnd(q.asDate(Chq::CHQDATE)))
               return;
             const double bus = money(q, Chq::BUS_AMT);
             addTo(out.payable, bus != 0 ? bus : money(q, Chq::TOT_AMT), money(q, Chq::GSTAMT), -1);
           });
  return out;
}
}  // namespace reports
