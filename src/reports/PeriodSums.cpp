#include "reports/PeriodSums.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "common/business_share.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/error.h"
#include "data/query.h"
#include "data/record_pass.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBActTr.h"
#include "reports/PeriodSums_read.h"

namespace reports {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBActTr = data::tables::CBActTr;

namespace detail {

void openNamed(data::Query& q, const QString& table) {
  try {
    q.open();
  } catch (const data::Error& e) {
    throw data::Error(table, e.reason(), e.status());
  }
}

void eachNamed(data::Query& q, const QString& table,
               const std::function<void(const data::RowView&)>& onRow) {
  try {
    q.forEachRow(onRow);
  } catch (const data::Error& e) {
    throw data::Error(table, e.reason(), e.status());
  }
}

bool blankText(std::string_view t) {
  bool ascii = true;
  for (const char c : t) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80)
      ascii = false;
    else if (u != ' ' && (u < 0x09 || u > 0x0d))
      return false;
  }
  return ascii || QString::fromUtf8(t.data(), qsizetype(t.size())).trimmed().isEmpty();
}

LineCents lineCents(int64_t amount, int64_t gst, int64_t busAmt, int allocPer, bool privateRow,
                    bool against, bool income, bool journal) {
  LineCents out;
  if (privateRow) return out;
  auto sided = [&](int64_t v) {
    if (journal) return income ? v : -v;
    return against ? -(v < 0 ? -v : v) : v;
  };
  // A percent of cents, half a cent away from zero, as roundCents rounds the decimal.
  auto share = [](int64_t v, int keep) {
    const int64_t q = v * keep, whole = q / 100, rest = q % 100;
    return rest >= 50 ? whole + 1 : rest <= -50 ? whole - 1 : whole;
  };
  out.whole = sided(amount);
  out.gst = sided(gst);
  const int keep = income ? 100 : 100 - allocPer;
  if (busAmt != 0 && busAmt != amount) {  // split by its writer
    out.business = sided(busAmt);
    out.businessGst = out.gst;
  } else if (keep == 100) {
    out.business = out.whole;
    out.businessGst = out.gst;
    return out;
  } else {
    out.business = sided(share(amount, keep));
    out.businessGst = sided(share(gst, keep));
  }
  const int64_t p = out.whole - out.business;
  out.drawings = income ? -p : p;
  return out;
}

}  // namespace detail

namespace {
const QString kIncome = QStringLiteral("INC");
const QString kExpense = QStringLiteral("EXP");
// Journal adjustments posted from the journals hub.
const QString kJournalLink = QStringLiteral("1-1-1");
// CBActTr.ACCTCODE's width: a code padded to it is the highest stored text of that code.
constexpr int kCodeWidth = 30;

using detail::blankText;
using detail::eachNamed;
using detail::openNamed;

struct AccountRow {
  AccountFigures figures;
  QString fullCode;      // trimmed
  bool income = false;   // TYPECODE "INC"
  bool expense = false;  // "EXP"
  bool taken = true;     // within the selection's accounts
  bool stated = false;   // a line with a nonzero AMOUNT summed (stated sums only)
};

struct Accounts {
  std::vector<AccountRow> rows;  // in stored code order
  QHash<QString, size_t> byCode;
  bool hasIncome = false, hasExpense = false;
};

// The company's accounts, one per code, marked with whether the selection takes them.
Accounts readAccounts(data::Connection& conn, const QString& coy, Selection selection,
                      const QString& only) {
  Accounts out;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT ACCTCODE, DESCR, TYPECODE, ALLOCPER, INCLPL, FULLCODE FROM "
                           "CBACCDET"),
            QStringLiteral("WHERE COYCODE =:sCoyCode"), QStringLiteral("ORDER BY ACCTCODE")});
  q.setString(QStringLiteral("sCoyCode"), coy);
  openNamed(q, CBAccDet::kTable);
  for (q.first(); !q.eof(); q.next()) {
    AccountRow a;
    a.figures.code = q.asString(CBAccDet::ACCTCODE).trimmed();
    a.figures.descr = q.asString(CBAccDet::DESCR).trimmed();
    a.figures.type = q.asString(CBAccDet::TYPECODE).trimmed().toUpper();
    a.figures.allocPer = int(q.asInteger(CBAccDet::ALLOCPER));
    a.figures.inPl = q.asInteger(CBAccDet::INCLPL) == 1;
    a.fullCode = q.asString(CBAccDet::FULLCODE).trimmed();
    a.income = a.figures.type == kIncome;
    a.expense = a.figures.type == kExpense;
    out.hasIncome = out.hasIncome || a.income;
    out.hasExpense = out.hasExpense || a.expense;
    const bool whollyPrivate = a.figures.allocPer == 100;
    if ((selection == Selection::CashOnly || selection == Selection::Summary) && whollyPrivate)
      a.taken = false;
    if (!only.isEmpty() && a.figures.code != only) a.taken = false;
    if (out.byCode.contains(a.figures.code)) continue;  // one account per code and company
    out.byCode.insert(a.figures.code, out.rows.size());
    out.rows.push_back(std::move(a));
  }
  return out;
}

// The statement reading the selection's lines: the listings need the narrative columns and the
// record number (lines of one date keep the stored order); the sums do not. The selection's own
// conditions are the statement's, so rows it leaves out are never read.
QStringList linesSql(Selection selection, bool listing, const QString& more = {}) {
  // Only the all-entries selection matches lines by FULLCODE.
  QStringList sql{QStringLiteral("SELECT ACCTCODE, ") +
                      (selection == Selection::AllEntries ? QStringLiteral("FULLCODE")
                                                          : QStringLiteral("'' AS FULLCODE")) +
                      QStringLiteral(", TRANDATE, AMOUNT, GSTAMT, BUSAMT, TRANTYPE, REASON, "
                                     "SPLITSOURC") +
                      (listing ? QStringLiteral(", DESC, REF, TRANNUM, RECNO") : QString()),
                  QStringLiteral("FROM CBACTTR"), QStringLiteral("WHERE COYCODE =:sCoyCode"),
                  QStringLiteral("AND (TRANDATE BETWEEN :StartDate AND :EndDate)")};
  if (selection == Selection::CashOnly) sql << QStringLiteral("AND HASBNKACCT = 0");
  if (selection == Selection::Summary) sql << QStringLiteral("AND BNKTRNLNK <> :sJournalLink");
  if (!more.isEmpty()) sql << more;
  return sql;
}

void bindLines(data::Query& q, const QString& coy, const Period& period, Selection selection) {
  q.setString(QStringLiteral("sCoyCode"), coy);
  q.setDate(QStringLiteral("StartDate"), period.start);
  q.setDate(QStringLiteral("EndDate"), period.end);
  if (selection == Selection::Summary) q.setString(QStringLiteral("sJournalLink"), kJournalLink);
}

// Reads the lines of a pass over CBActTr (the columns of linesSql, by position) into their
// accounts. A pass reads up to a million lines, so what a line's texts mean (its account, date,
// the type and reason that say whether it moves money against its account) is worked out once
// per distinct stored text.
class LineReader {
 public:
  enum Column {
    kAcct,
    kFull,
    kDate,
    kAmount,
    kGst,
    kBusAmt,
    kType,
    kReason,
    kSplit,
    kDesc,
    kRef,
    kTranNum,
    kRecNo
  };

  // `stated`: lines with a nonzero AMOUNT only summed, none kept.
  LineReader(Accounts& accounts, int coyCode, Selection selection, bool narrative,
             bool stated = false)
      : accounts_(accounts),
        coyCode_(coyCode),
        selection_(selection),
        narrative_(narrative),
        stated_(stated) {}

  // The account of the row's line, or nullptr when the company has no such account.
  template <class Row>
  AccountRow* account(const Row& r) {
    const std::string_view raw = r.text(kAcct);
    auto it = accountOf_.find(raw);
    if (it == accountOf_.end()) {
      const auto found = accounts_.byCode.constFind(r.asString(kAcct).trimmed());
      it = accountOf_
               .emplace(std::string(raw),
                        found == accounts_.byCode.constEnd() ? -1 : qsizetype(*found))
               .first;
    }
    return it->second < 0 ? nullptr : &accounts_.rows[size_t(it->second)];
  }

  // Adds the row's line to account `a` when the selection takes it.
  template <class Row>
  void take(const Row& r, AccountRow& a) {
    if (!a.taken) return;
    const bool income = a.income;
    if (selection_ == Selection::AllEntries && a.expense) {
      const QString full = r.asString(kFull).trimmed();
      if (full != a.fullCode && !common::isCompanyFullCode(full, coyCode_, a.figures.code)) return;
    }
    const Kind& kind = kindOf(r);
    LineFigures line;
    line.acctCode = a.figures.code;
    line.reason = kind.reason;
    if (narrative_) {
      line.desc = r.asString(kDesc).trimmed();
      line.ref = r.asString(kRef).trimmed();
      line.tranNum = r.asInteger(kTranNum);
      line.recNo = r.asInteger(kRecNo);
    }
    line.date = dateOf(r);
    line.amount = common::roundCents(r.asFloat(kAmount));
    line.gst = common::roundCents(r.asFloat(kGst));
    const common::CashLineShareInput in{
        .amount = line.amount,
        .gst = line.gst,
        .busAmt = r.asFloat(kBusAmt),
        .allocPer = double(a.figures.allocPer),
        .privateRow = !blankText(r.text(kSplit)),
        .against = income ? kind.againstIncome : a.expense && kind.againstExpense,
        .income = income,
        .journal = kind.journal && (income || a.expense)};
    const common::LineShares shares = common::lineShares(in);
    line.business = shares.business;
    line.businessGst = shares.businessGst;
    if (in.journal) {
      // A journal row's amount and GST read as its side on its account, as its share does: a
      // debit raises an expense account.
      line.amount = shares.whole;
      line.gst = shares.gst;
    }
    if (stated_) {
      if (line.amount == 0) return;
      a.figures.sums.add(line);
      a.stated = true;
      return;
    }
    a.figures.sums.add(line);
    std::vector<LineFigures>& lines = a.figures.lines;
    if (selection_ != Selection::Summary)
      lines.push_back(std::move(line));
    else if (lines.empty())  // the summary keeps an account's first line alone
      lines.push_back(std::move(line));
    else if (line.date < lines.front().date)
      lines.front() = std::move(line);
  }

 private:
  struct Kind {
    QString reason;  // trimmed
    bool againstIncome = false, againstExpense = false;
    bool journal = false;
  };
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view t) const { return std::hash<std::string_view>{}(t); }
  };
  using Memo = std::unordered_map<std::string, qsizetype, Hash, std::equal_to<>>;

  template <class Row>
  const Kind& kindOf(const Row& r) {
    std::string key(r.text(kType));
    key += '\0';
    key += r.text(kReason);
    auto it = kinds_.find(key);
    if (it == kinds_.end()) {
      const QString type = r.asString(kType), reason = r.asString(kReason);
      it = kinds_
               .emplace(std::move(key),
                        Kind{reason.trimmed(), common::movesAgainstType(true, type, reason),
                             common::movesAgainstType(false, type, reason),
                             common::isJournalRow(reason)})
               .first;
    }
    return it->second;
  }

  template <class Row>
  QDate dateOf(const Row& r) {
    const std::string_view raw = r.text(kDate);
    auto it = dates_.find(raw);
    if (it == dates_.end()) it = dates_.emplace(std::string(raw), r.asDate(kDate)).first;
    return it->second;
  }

  Accounts& accounts_;
  const int coyCode_;
  const Selection selection_;
  const bool narrative_;
  const bool stated_;
  Memo accountOf_;  // stored ACCTCODE -> index of its account, -1 for none
  std::unordered_map<std::string, Kind> kinds_;  // TRANTYPE, NUL, REASON as stored
  std::unordered_map<std::string, QDate, Hash, std::equal_to<>> dates_;
};

// An account's lines in date order, those of one date in stored order.
void sortLines(AccountFigures& a) {
  std::stable_sort(a.lines.begin(), a.lines.end(), [](const LineFigures& x, const LineFigures& y) {
    return x.date != y.date ? x.date < y.date : x.recNo < y.recNo;
  });
}

void addSums(Sums& to, const Sums& s) {
  to.amount = common::roundCents(to.amount + s.amount);
  to.gst = common::roundCents(to.gst + s.gst);
  to.business = common::roundCents(to.business + s.business);
  to.businessGst = common::roundCents(to.businessGst + s.businessGst);
}

// The sums' pass: the selection's lines (as linesSql selects them, without narrative) read from
// the file a few ranges at once, each range into sums of its own in cents that are then joined in
// record order. A line's figures are worked out in cents as the listings' reader works them out
// in money (common::lineShares), so the sums are those of adding each line's rounded figures.
void sumLines(data::Connection& conn, Accounts& accounts, int coyCode, const Period& period,
              Selection selection, bool stated = false) {
  enum { kAcct, kFull, kDate, kAmount, kGst, kBusAmt, kType, kReason, kSplit, kCoy, kJournal };
  data::RecordPass pass(conn, CBActTr::kTable,
                        {CBActTr::ACCTCODE, CBActTr::FULLCODE, CBActTr::TRANDATE, CBActTr::AMOUNT,
                         CBActTr::GSTAMT, CBActTr::BUSAMT, CBActTr::TRANTYPE, CBActTr::REASON,
                         CBActTr::SPLITSOURC, CBActTr::COYCODE, CBActTr::BNKTRNLNK});
  const std::string coy = common::coyText(coyCode).toStdString();
  const int32_t from = data::RecordPass::dateKey(period.start);
  const int32_t to = data::RecordPass::dateKey(period.end);
  const std::string journal = kJournalLink.toStdString();
  struct Kind {
    QString reason;  // trimmed
    bool againstIncome = false, againstExpense = false, journal = false;
  };
  struct Cents {
    int64_t amount = 0, gst = 0, business = 0, businessGst = 0;
    bool stated = false;
  };
  struct Part {
    std::vector<Cents> sums;                      // by account
    std::vector<std::vector<LineFigures>> lines;  // by account, when the layout lists them
    detail::BytesMemo<qsizetype> accountOf;       // stored ACCTCODE -> account, -1 for none
    detail::BytesMemo<Kind> kindOf;               // TRANTYPE and REASON as stored
    detail::BytesMemo<char> fullCodeOf;  // ACCTCODE and FULLCODE: the line is the account's
  };
  const size_t n = accounts.rows.size();
  const bool keepLines = !stated;
  std::vector<Part> parts(pass.parts());
  for (Part& part : parts) {
    part.sums.resize(n);
    if (keepLines) part.lines.resize(n);
  }
  pass.run([&](unsigned p, const data::RecordPass::Record& r) {
    if (r.text(kCoy) != coy) return;
    const int32_t date = r.dateKey(kDate);
    if (date < from || date > to) return;
    if (selection == Selection::Summary && r.text(kJournal) == journal) return;
    Part& part = parts[p];
    const qsizetype at = part.accountOf.get(r.bytes(kAcct), {}, [&] {
      const auto it = accounts.byCode.constFind(r.asString(kAcct).trimmed());
      return it == accounts.byCode.constEnd() ? qsizetype(-1) : qsizetype(*it);
    });
    if (at < 0) return;
    const AccountRow& a = accounts.rows[size_t(at)];
    if (!a.taken) return;
    if (selection == Selection::AllEntries && a.expense &&
        !part.fullCodeOf.get(r.bytes(kAcct), r.bytes(kFull), [&] {
          const QString full = r.asString(kFull).trimmed();
          return full == a.fullCode || common::isCompanyFullCode(full, coyCode, a.figures.code);
        }))
      return;
    const Kind& kind = part.kindOf.get(r.bytes(kType), r.bytes(kReason), [&] {
      const QString type = r.asString(kType), reason = r.asString(kReason);
      return Kind{reason.trimmed(), common::movesAgainstType(true, type, reason),
                  common::movesAgainstType(false, type, reason), common::isJournalRow(reason)};
    });
    const bool journalRow = kind.journal && (a.income || a.expense);
    const int64_t amount = r.cents(kAmount), gst = r.cents(kGst);
    const detail::LineCents c = detail::lineCents(
        amount, gst, r.cents(kBusAmt), a.figures.allocPer, !blankText(r.text(kSplit)),
        a.income ? kind.againstIncome : a.expense && kind.againstExpense, a.income, journalRow);
    // A journal row's amount and GST read as its side on its account, as its share does.
    const int64_t lineAmount = journalRow ? c.whole : amount;
    const int64_t lineGst = journalRow ? c.gst : gst;
    if (stated && lineAmount == 0) return;
    Cents& sum = part.sums[size_t(at)];
    sum.amount += lineAmount;
    sum.gst += lineGst;
    sum.business += c.business;
    sum.businessGst += c.businessGst;
    sum.stated = true;
    if (!keepLines) return;
    std::vector<LineFigures>& lines = part.lines[size_t(at)];
    // The summary keeps an account's first line alone: only an earlier one is made.
    const QDate day(date / 10000, date / 100 % 100, date % 100);
    if (selection == Selection::Summary && !lines.empty() && !(day < lines.front().date)) return;
    LineFigures line;
    line.acctCode = a.figures.code;
    line.reason = kind.reason;
    line.date = day;
    line.amount = detail::money(lineAmount);
    line.gst = detail::money(lineGst);
    line.business = detail::money(c.business);
    line.businessGst = detail::money(c.businessGst);
    if (selection != Selection::Summary || lines.empty())
      lines.push_back(std::move(line));
    else
      lines.front() = std::move(line);
  });
  for (size_t i = 0; i < n; ++i) {
    Cents whole;
    for (const Part& part : parts) {
      const Cents& some = part.sums[i];
      whole.amount += some.amount;
      whole.gst += some.gst;
      whole.business += some.business;
      whole.businessGst += some.businessGst;
      whole.stated = whole.stated || some.stated;
    }
    AccountRow& row = accounts.rows[i];
    row.figures.sums = {detail::money(whole.amount), detail::money(whole.gst),
                        detail::money(whole.business), detail::money(whole.businessGst)};
    row.stated = stated && whole.stated;
    if (!keepLines) continue;
    std::vector<LineFigures>& all = row.figures.lines;
    for (Part& part : parts) {
      std::vector<LineFigures>& some = part.lines[i];
      if (selection != Selection::Summary) {
        all.insert(all.end(), std::make_move_iterator(some.begin()),
                   std::make_move_iterator(some.end()));
      } else if (!some.empty() && (all.empty() || some.front().date < all.front().date)) {
        all.assign(1, std::move(some.front()));
      }
    }
  }
}
}  // namespace

double Sums::businessFigure(bool excludeTax) const {
  return excludeTax ? common::roundCents(business - businessGst) : business;
}

void Sums::add(const LineFigures& line) {
  amount = common::roundCents(amount + line.amount);
  gst = common::roundCents(gst + line.gst);
  business = common::roundCents(business + line.business);
  businessGst = common::roundCents(businessGst + line.businessGst);
}

PeriodFigures readPeriodFigures(data::Connection& conn, int coyCode, const Period& period,
                                Selection selection, const QString& onlyAccount, bool narrative) {
  narrative = narrative && selection != Selection::Summary;
  const QString coy = common::coyText(coyCode);
  Accounts accounts = readAccounts(conn, coy, selection, onlyAccount.trimmed());

  if (!narrative && selection != Selection::CashOnly) {
    sumLines(conn, accounts, coyCode, period, selection);
  } else {
    data::Query q(conn);
    q.setSql(linesSql(selection, narrative));
    bindLines(q, coy, period, selection);
    LineReader reader(accounts, coyCode, selection, narrative);
    eachNamed(q, CBActTr::kTable, [&reader](const data::RowView& r) {
      if (AccountRow* a = reader.account(r)) reader.take(r, *a);
    });
  }

  PeriodFigures out;
  out.income.hasAccounts = accounts.hasIncome;
  out.expense.hasAccounts = accounts.hasExpense;
  for (AccountRow& a : accounts.rows) {
    if (a.figures.lines.empty()) continue;
    sortLines(a.figures);
    SectionFigures* section = a.figures.type == kIncome    ? &out.income
                              : a.figures.type == kExpense ? &out.expense
                                                           : nullptr;
    if (!section) {
      out.others.push_back(std::move(a.figures));
      continue;
    }
    addSums(section->sums, a.figures.sums);
    section->accounts.push_back(std::move(a.figures));
  }
  return out;
}

StatedFigures readStatedSums(data::Connection& conn, int coyCode, const Period& period) {
  Accounts accounts = readAccounts(conn, common::coyText(coyCode), Selection::Audit, {});
  sumLines(conn, accounts, coyCode, period, Selection::Audit, true);
  StatedFigures out;
  for (AccountRow& a : accounts.rows) {
    if (!a.stated) continue;
    std::vector<StatedAccount>* list = a.figures.type == kIncome    ? &out.income
                                       : a.figures.type == kExpense ? &out.expense
                                                                    : nullptr;
    if (list) list->push_back({a.figures.code, a.figures.descr, a.figures.inPl, a.figures.sums});
  }
  return out;
}

StatedFigures statedSums(const PeriodFigures& figures) {
  auto of = [](const std::vector<AccountFigures>& accounts) {
    std::vector<StatedAccount> out;
    for (const AccountFigures& a : accounts) {
      StatedAccount s{a.code, a.descr, a.inPl, {}};
      bool any = false;
      for (const LineFigures& l : a.lines) {
        if (l.amount == 0) continue;
        s.sums.add(l);
        any = true;
      }
      if (any) out.push_back(std::move(s));
    }
    return out;
  };
  return {of(figures.income.accounts), of(figures.expense.accounts)};
}

struct PeriodLines::State {
  data::Connection& conn;
  int coyCode;
  QString coy;
  Period period;
  Selection selection;
  Accounts accounts;
  LineReader reader{accounts, coyCode, selection, true};
  std::vector<size_t> walk;   // the accounts of the walk, in its order
  size_t next = 0;            // the next account of the walk to give
  size_t loaded = 0;          // the accounts of the walk read so far
  size_t chunk = 1;           // how many accounts the next read takes
  std::vector<char> inChunk;  // by account: taken from the statement running
};

PeriodLines::PeriodLines(data::Connection& conn, int coyCode, const Period& period,
                         Selection selection, const QString& onlyAccount)
    : s_(new State{
          conn, coyCode, common::coyText(coyCode), period, selection,
          readAccounts(conn, common::coyText(coyCode), selection, onlyAccount.trimmed())}) {
  s_->inChunk.assign(s_->accounts.rows.size(), 0);
}

PeriodLines::~PeriodLines() = default;

bool PeriodLines::hasIncome() const { return s_->accounts.hasIncome; }
bool PeriodLines::hasExpense() const { return s_->accounts.hasExpense; }

namespace {
// SQL compares texts by their bytes.
bool byteLess(const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); }
}  // namespace

void PeriodLines::walk(Walk walk) {
  State& s = *s_;
  s.walk.clear();
  for (size_t i = 0; i < s.accounts.rows.size(); ++i) {
    AccountRow& a = s.accounts.rows[i];
    a.figures.lines.clear();
    a.figures.sums = {};
    const bool wanted = walk == Walk::All || (walk == Walk::Income && a.figures.type == kIncome) ||
                        (walk == Walk::Expense && a.figures.type == kExpense);
    if (a.taken && wanted) s.walk.push_back(i);
  }
  if (walk == Walk::All)
    std::sort(s.walk.begin(), s.walk.end(), [&s](size_t x, size_t y) {
      return s.accounts.rows[x].figures.code < s.accounts.rows[y].figures.code;
    });
  s.next = s.loaded = 0;
  s.chunk = 1;
  if (s.walk.empty()) return;

  // Lines stored with a code that sorts outside every account's code (a leading blank) are read
  // first; the reads by account never meet them.
  QString lowest = s.accounts.rows.front().figures.code, highest = lowest;
  for (const AccountRow& a : s.accounts.rows) {
    if (byteLess(a.figures.code, lowest)) lowest = a.figures.code;
    if (byteLess(highest, a.figures.code)) highest = a.figures.code;
  }
  for (size_t i : s.walk) s.inChunk[i] = 1;
  for (const bool below : {true, false}) {
    data::Query q(s.conn);
    q.setSql(linesSql(
        s.selection, true,
        below ? QStringLiteral("AND ACCTCODE < :sLow") : QStringLiteral("AND ACCTCODE > :sHigh")));
    bindLines(q, s.coy, s.period, s.selection);
    if (below)
      q.setString(QStringLiteral("sLow"), lowest);
    else
      q.setString(QStringLiteral("sHigh"), highest.leftJustified(kCodeWidth));
    eachNamed(q, CBActTr::kTable, [&s](const data::RowView& r) {
      AccountRow* a = s.reader.account(r);
      if (a && s.inChunk[size_t(a - s.accounts.rows.data())]) s.reader.take(r, *a);
    });
  }
  for (size_t i : s.walk) s.inChunk[i] = 0;
}

bool PeriodLines::next(AccountFigures& out) {
  State& s = *s_;
  while (s.next < s.walk.size()) {
    if (s.next == s.loaded) {
      // The next few accounts, by a range of the code tag: the first account alone, then twice as
      // many each time, so the first page waits for one account and the whole for a few reads.
      const size_t end = std::min(s.walk.size(), s.loaded + s.chunk);
      s.chunk = std::min<size_t>(s.chunk * 2, 64);
      QString low = s.accounts.rows[s.walk[s.loaded]].figures.code, high = low;
      for (size_t k = s.loaded; k < end; ++k) {
        const QString& code = s.accounts.rows[s.walk[k]].figures.code;
        if (byteLess(code, low)) low = code;
        if (byteLess(high, code)) high = code;
        s.inChunk[s.walk[k]] = 1;
      }
      data::Query q(s.conn);
      q.setSql(linesSql(s.selection, true,
                        QStringLiteral("AND ACCTCODE >= :sLow AND ACCTCODE <= :sHigh")));
      bindLines(q, s.coy, s.period, s.selection);
      q.setString(QStringLiteral("sLow"), low);
      q.setString(QStringLiteral("sHigh"), high.leftJustified(kCodeWidth));
      eachNamed(q, CBActTr::kTable, [&s](const data::RowView& r) {
        AccountRow* a = s.reader.account(r);
        if (a && s.inChunk[size_t(a - s.accounts.rows.data())]) s.reader.take(r, *a);
      });
      for (size_t k = s.loaded; k < end; ++k) s.inChunk[s.walk[k]] = 0;
      s.loaded = end;
    }
    AccountRow& a = s.accounts.rows[s.walk[s.next++]];
    if (a.figures.lines.empty()) continue;
    sortLines(a.figures);
    out = std::move(a.figures);
    a.figures = {out.code, out.descr, out.type, out.allocPer, out.inPl, {}, {}};
    return true;
  }
  return false;
}

double revenueContribution(const LineFigures& line, bool excludeTax, bool taxableOnly) {
  if (line.amount == 0) return 0;
  if (taxableOnly)
    return excludeTax ? common::roundCents(line.business - line.businessGst) : line.business;
  return excludeTax ? common::roundCents(line.amount - line.gst) : line.amount;
}

std::vector<const AccountFigures*> accountsInCodeOrder(const PeriodFigures& f) {
  std::vector<const AccountFigures*> all;
  for (const auto* list : {&f.income.accounts, &f.expense.accounts, &f.others})
    for (const AccountFigures& a : *list) all.push_back(&a);
  std::sort(all.begin(), all.end(),
            [](const AccountFigures* a, const AccountFigures* b) { return a->code < b->code; });
  return all;
}

QString reportCategory(const QString& rptCat, const QString& typeCode) {
  const QString stored = rptCat.trimmed().toUpper();
  if (!stored.isEmpty()) return stored;
  // Nothing here writes RPTCAT, so an account is listed by its type.
  const QString type = typeCode.trimmed().toUpper();
  return type == u"INC" ? QStringLiteral("I") : type == u"EXP" ? QStringLiteral("E") : QString();
}

QDate monthSumsEnd(const QDate& start) {
  const QDate last = QDate(start.year(), start.month(), 1).addMonths(11);
  return {last.year(), last.month(), last.daysInMonth()};
}

std::vector<MonthSums> readMonthSums(data::Connection& conn, int coyCode, const QDate& start) {
  const QString coy = common::coyText(coyCode);
  std::vector<MonthSums> out;
  QHash<QString, size_t> byFullCode;  // either form of each account's FULLCODE
  std::vector<char> income;           // by account of `out`: 1 "INC", 0 "EXP", -1 another type
  {
    data::Query q(conn);
    q.setSql({QStringLiteral("SELECT ACCTCODE, DESCR, RPTCAT, FULLCODE, TYPECODE FROM CBACCDET"),
              QStringLiteral("WHERE COYCODE =:sCoyCode"), QStringLiteral("ORDER BY ACCTCODE")});
    q.setString(QStringLiteral("sCoyCode"), coy);
    openNamed(q, CBAccDet::kTable);
    struct Listed {
      MonthSums sums;
      QString fullCode;
      char income = -1;
    };
    std::array<std::vector<Listed>, 3> byCategory;
    QSet<QString> seen;
    const QString categories = QStringLiteral("IEO");
    for (q.first(); !q.eof(); q.next()) {
      MonthSums a;
      a.code = q.asString(CBAccDet::ACCTCODE).trimmed();
      const QString type = q.asString(CBAccDet::TYPECODE).trimmed().toUpper();
      a.category = reportCategory(q.asString(CBAccDet::RPTCAT), type);
      const qsizetype c = a.category.size() == 1 ? categories.indexOf(a.category) : -1;
      if (c < 0 || seen.contains(a.code)) continue;  // one account per code and company
      seen.insert(a.code);
      a.descr = q.asString(CBAccDet::DESCR).trimmed();
      const char income = type == kIncome ? 1 : -1;
      byCategory[size_t(c)].push_back({std::move(a), q.asString(CBAccDet::FULLCODE).trimmed(),
                                       type == kExpense ? char(0) : income});
    }
    for (auto& list : byCategory)
      for (Listed& l : list) {
        for (const QString& full : common::companyFullCodes(coyCode, l.sums.code))
          byFullCode.insert(full, out.size());
        if (!l.fullCode.isEmpty()) byFullCode.insert(l.fullCode, out.size());
        out.push_back(std::move(l.sums));
        income.push_back(l.income);
      }
  }
  if (out.empty()) return out;

  // A line counts on an income or expense account as the other reports count its whole amount
  // (common/business_share.h): a journal row by its side, a line that moves money against the
  // account's type negative (a supplier's refund lowers the expense), and a split's private
  // counterpart row not at all, its amount being in the source line's already. The lines are read
  // from the file a few ranges at once, each range summing whole cents of its own, each stored
  // code's meaning worked out once.
  enum { kFull, kDate, kAmount, kGst, kType, kReason, kSplit, kCoy };
  data::RecordPass pass(
      conn, CBActTr::kTable,
      {CBActTr::FULLCODE, CBActTr::TRANDATE, CBActTr::AMOUNT, CBActTr::GSTAMT, CBActTr::TRANTYPE,
       CBActTr::REASON, CBActTr::SPLITSOURC, CBActTr::COYCODE});
  const std::string coyBytes = coy.toStdString();
  const int32_t from = data::RecordPass::dateKey(start);
  const int32_t to = data::RecordPass::dateKey(monthSumsEnd(start));
  struct Kind {
    bool againstIncome = false, againstExpense = false, journal = false;
  };
  struct Part {
    std::vector<std::array<int64_t, 24>> cents;  // by account: 12 months' amounts, then GST
    detail::BytesMemo<qsizetype> accountOf;      // stored FULLCODE -> account, -1
    detail::BytesMemo<Kind> kindOf;              // TRANTYPE and REASON as stored
  };
  std::vector<Part> parts(pass.parts());
  for (Part& part : parts) part.cents.resize(out.size());
  pass.run([&](unsigned p, const data::RecordPass::Record& r) {
    if (r.text(kCoy) != coyBytes) return;
    const int32_t day = r.dateKey(kDate);
    if (day < from || day > to) return;
    Part& part = parts[p];
    const qsizetype at = part.accountOf.get(r.bytes(kFull), {}, [&] {
      const auto it = byFullCode.constFind(r.asString(kFull).trimmed());
      return it == byFullCode.constEnd() ? qsizetype(-1) : qsizetype(*it);
    });
    if (at < 0) return;
    int64_t amount = r.cents(kAmount), gst = r.cents(kGst);
    const char type = income[size_t(at)];
    if (type >= 0) {
      if (!detail::blankText(r.text(kSplit))) return;
      const Kind& kind = part.kindOf.get(r.bytes(kType), r.bytes(kReason), [&] {
        const QString tranType = r.asString(kType), reason = r.asString(kReason);
        return Kind{common::movesAgainstType(true, tranType, reason),
                    common::movesAgainstType(false, tranType, reason),
                    common::isJournalRow(reason)};
      });
      if (kind.journal) {
        if (type == 0) {
          amount = -amount;
          gst = -gst;
        }
      } else if (type == 1 ? kind.againstIncome : kind.againstExpense) {
        amount = -(amount < 0 ? -amount : amount);
        gst = -(gst < 0 ? -gst : gst);
      }
    }
    const int m = (day / 10000 - start.year()) * 12 + day / 100 % 100 - start.month();
    std::array<int64_t, 24>& sums = part.cents[size_t(at)];
    sums[size_t(m)] += amount;
    sums[size_t(m) + 12] += gst;
  });
  for (size_t a = 0; a < out.size(); ++a)
    for (size_t m = 0; m < 12; ++m) {
      int64_t amount = 0, gst = 0;
      for (const Part& part : parts) {
        amount += part.cents[a][m];
        gst += part.cents[a][m + 12];
      }
      out[a].amount[m] = detail::money(amount);
      out[a].gst[m] = detail::money(gst);
    }
  return out;
}

}  // namespace reports
