#include "reports/PeriodSums.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <functional>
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
#include "data/tables/CBBnkAct.h"
#include "data/tables/CBBnkTr.h"
#include "data/tables/CBChqDet.h"
#include "data/tables/CBDepCntr.h"
#include "data/tables/CBNotes.h"
#include "data/tables/Creditors.h"
#include "data/tables/Debtors.h"
#include "data/tables/DepDetails.h"
#include "data/tables/DepItem.h"
#include "data/tables/Tranjou.h"
#include "data/tables/Writeoff.h"

namespace reports {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBActTr = data::tables::CBActTr;

namespace {
const QString kIncome = QStringLiteral("INC");
const QString kExpense = QStringLiteral("EXP");
// Journal adjustments posted from the journals hub.
const QString kJournalLink = QStringLiteral("1-1-1");
// CBActTr.ACCTCODE's width: a code padded to it is the highest stored text of that code.
constexpr int kCodeWidth = 30;

// A table that cannot be read is named as such, not by the statement that read it.
void openNamed(data::Query& q, const QString& table) {
  try {
    q.open();
  } catch (const data::Error& e) {
    throw data::Error(table, e.reason(), e.status());
  }
}

// A pass over a statement's rows, a table that cannot be read named as openNamed names it.
void eachNamed(data::Query& q, const QString& table,
               const std::function<void(const data::RowView&)>& onRow) {
  try {
    q.forEachRow(onRow);
  } catch (const data::Error& e) {
    throw data::Error(table, e.reason(), e.status());
  }
}

struct AccountRow {
  AccountFigures figures;
  QString fullCode;     // trimmed
  bool taken = true;    // within the selection's accounts
  bool stated = false;  // a line with a nonzero AMOUNT summed (stated sums only)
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
    out.hasIncome = out.hasIncome || a.figures.type == kIncome;
    out.hasExpense = out.hasExpense || a.figures.type == kExpense;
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

// Whether a stored text is blank once trimmed as QString::trimmed trims.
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
    const bool income = a.figures.type == kIncome;
    if (selection_ == Selection::AllEntries && a.figures.type == kExpense) {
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
    const common::BusinessShare share = common::businessShare(
        {.amount = line.amount,
         .gst = line.gst,
         .busAmt = r.asFloat(kBusAmt),
         .allocPer = double(a.figures.allocPer),
         .privateRow = !blankText(r.text(kSplit)),
         .against =
             income ? kind.againstIncome : a.figures.type == kExpense && kind.againstExpense});
    line.business = share.amount;
    line.businessGst = share.gst;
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
                             common::movesAgainstType(false, type, reason)})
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
// the file a few ranges at once, each range into copies of the accounts that are then joined in
// record order. Sums in cents are exact, so the join sums what one pass would.
void sumLines(data::Connection& conn, Accounts& accounts, int coyCode, const Period& period,
              Selection selection, bool stated = false) {
  using Col = LineReader::Column;
  constexpr int kCoy = Col::kDesc, kJournal = Col::kRef;  // columns the listings' need not
  data::RecordPass pass(conn, CBActTr::kTable,
                        {CBActTr::ACCTCODE, CBActTr::FULLCODE, CBActTr::TRANDATE, CBActTr::AMOUNT,
                         CBActTr::GSTAMT, CBActTr::BUSAMT, CBActTr::TRANTYPE, CBActTr::REASON,
                         CBActTr::SPLITSOURC, CBActTr::COYCODE, CBActTr::BNKTRNLNK});
  const std::string coy = common::coyText(coyCode).toStdString();
  const std::string from = data::RecordPass::dateText(period.start);
  const std::string to = data::RecordPass::dateText(period.end);
  const std::string journal = kJournalLink.toStdString();
  std::vector<Accounts> parts(pass.parts(), accounts);
  std::vector<LineReader> readers;
  readers.reserve(parts.size());
  for (Accounts& part : parts) readers.emplace_back(part, coyCode, selection, false, stated);
  pass.run([&](unsigned p, const data::RecordPass::Record& r) {
    if (r.text(kCoy) != coy) return;
    const std::string_view date = r.text(Col::kDate);
    if (date < from || date > to) return;
    if (selection == Selection::Summary && r.text(kJournal) == journal) return;
    LineReader& reader = readers[p];
    if (AccountRow* a = reader.account(r)) reader.take(r, *a);
  });
  for (size_t i = 0; i < accounts.rows.size(); ++i) {
    AccountFigures& whole = accounts.rows[i].figures;
    for (Accounts& part : parts) {
      AccountFigures& some = part.rows[i].figures;
      addSums(whole.sums, some.sums);
      accounts.rows[i].stated = accounts.rows[i].stated || part.rows[i].stated;
      if (selection != Selection::Summary) {
        whole.lines.insert(whole.lines.end(), std::make_move_iterator(some.lines.begin()),
                           std::make_move_iterator(some.lines.end()));
      } else if (!some.lines.empty() &&
                 (whole.lines.empty() || some.lines.front().date < whole.lines.front().date)) {
        whole.lines.assign(1, std::move(some.lines.front()));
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

double AccountBalance::net() const { return common::roundCents(business - gst); }

double Owing::net() const { return common::roundCents(amount - gst); }

double AssetValue::value() const { return common::roundCents(price - depreciation); }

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

struct LedgerAccount {
  AccountBalance period;  // lines From to To
  AccountBalance toEnd;   // every line to To
  QString type;
  bool inPl = false;
  int allocPer = 0;
  bool whollyPrivate = false;
  double unbankedBefore = 0;
};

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
// them, read from the file in record order: the field list's COYCODE is column 0, `fields` follow.
template <class Each>
void companyRecords(data::Connection& conn, const QString& table,
                    const std::vector<QString>& fields, int coyCode, Each each) {
  std::vector<QString> all{QStringLiteral("COYCODE")};
  all.insert(all.end(), fields.begin(), fields.end());
  data::RecordPass pass(conn, table, all, 1);
  const bool number = pass.isNumber(0);
  const std::string coy = common::coyText(coyCode).toStdString();
  pass.run([&](unsigned, const data::RecordPass::Record& r) {
    if (number ? r.asFloat(0) == double(coyCode) : r.text(0) == coy) each(r);
  });
}

// A date column's dates, each stored text parsed once.
struct DayMemo {
  std::unordered_map<std::string, QDate> days;
  std::string key;
  QDate of(const data::RecordPass::Record& r, int col) {
    key.assign(r.text(col));
    auto it = days.find(key);
    if (it == days.end()) it = days.emplace(key, r.asDate(col)).first;
    return it->second;
  }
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

  // The asset register: current items with their depreciation to the end, the net value brought
  // forward and the period's depreciation.
  double boughtBefore = 0, depreciatedBefore = 0;
  QHash<QString, std::vector<size_t>> itemsByCode;
  readRows(conn, Item::kTable,
           {QStringLiteral("SELECT SRCHCODE, ITEMDESC, PUR_DATE, PUR_PRICE, DISPOSED FROM DEPITEM"),
            QStringLiteral("WHERE COYCODE =:iCoyCode")},
           byNumber, [&](const Row& q) {
             if (q.asInteger(Item::DISPOSED) != 0) return;
             const QDate bought = q.asDate(Item::PUR_DATE);
             const double price = money(q, Item::PUR_PRICE);
             if (bought.isValid() && bought < from) addTo(boughtBefore, price);
             if (!upToEnd(bought)) return;
             out.assets.push_back({text(q, Item::ITEMDESC), price, 0});
             itemsByCode[text(q, Item::SRCHCODE)].push_back(out.assets.size() - 1);
           });
  readRows(conn, Det::kTable,
           {QStringLiteral("SELECT SRCHCODE, PER_BEG, PER_END, DEP_AMOUNT FROM DEPDETAILS"),
            QStringLiteral("WHERE COYCODE =:iCoyCode")},
           byNumber, [&](const Row& q) {
             const QDate begins = q.asDate(Det::PER_BEG), ends = q.asDate(Det::PER_END);
             const double amount = money(q, Det::DEP_AMOUNT);
             if (ends.isValid() && ends < from) addTo(depreciatedBefore, amount);
             if (begins.isValid() && begins >= from && upToEnd(ends))
               addTo(out.depreciation, amount);
             if (!upToEnd(ends)) return;
             const auto it = itemsByCode.constFind(text(q, Det::SRCHCODE));
             if (it == itemsByCode.constEnd()) return;
             for (size_t i : *it) addTo(out.assets[i].depreciation, amount);
           });
  out.assetsBroughtForward =
      boughtBefore == 0 ? 0 : common::roundCents(boughtBefore - depreciatedBefore);
  const bool currentItems = !out.assets.empty();

  // The ledger: every line of the company to the end, read once.
  std::vector<LedgerAccount> accounts;
  QHash<QString, size_t> byCode;
  readRows(conn, CBAccDet::kTable,
           {QStringLiteral("SELECT ACCTCODE, DESCR, TYPECODE, INCLPL, ALLOCPER FROM CBACCDET"),
            QStringLiteral("WHERE COYCODE =:sCoyCode"), QStringLiteral("ORDER BY ACCTCODE")},
           byText, [&](const Row& q) {
             LedgerAccount a;
             a.period.code = text(q, CBAccDet::ACCTCODE);
             a.period.descr = text(q, CBAccDet::DESCR);
             a.toEnd.code = a.period.code;
             a.toEnd.descr = a.period.descr;
             a.type = text(q, CBAccDet::TYPECODE).toUpper();
             a.inPl = q.asInteger(CBAccDet::INCLPL) == 1;
             a.allocPer = int(q.asInteger(CBAccDet::ALLOCPER));
             a.whollyPrivate = a.allocPer == 100;
             if (byCode.contains(a.period.code) || (a.type != kIncome && a.type != kExpense))
               return;
             byCode.insert(a.period.code, accounts.size());
             accounts.push_back(std::move(a));
           });
  {
    // A million lines, read from the file a few ranges at once, each into sums of its own that are
    // then joined (sums in cents are exact); each stored text's meaning worked out once.
    enum { kAcct, kDate, kAmount, kGst, kBusAmt, kType, kReason, kSplit, kLink, kCoy };
    data::RecordPass pass(conn, CBActTr::kTable,
                          {CBActTr::ACCTCODE, CBActTr::TRANDATE, CBActTr::AMOUNT, CBActTr::GSTAMT,
                           CBActTr::BUSAMT, CBActTr::TRANTYPE, CBActTr::REASON, CBActTr::SPLITSOURC,
                           CBActTr::BNKLINKNO, CBActTr::COYCODE});
    const std::string coyBytes = coy.toStdString(), toText = data::RecordPass::dateText(to);
    struct Part {
      std::vector<LedgerAccount> accounts;
      double cash = 0;
      std::unordered_map<std::string, qsizetype> accountOf;  // stored ACCTCODE -> account, -1
      std::unordered_map<std::string, std::pair<bool, bool>> againstOf;  // against INC, EXP
      std::unordered_map<std::string, QDate> dateOf;
      std::string key;
    };
    std::vector<Part> parts(pass.parts());
    for (Part& part : parts) part.accounts = accounts;
    pass.run([&](unsigned p, const data::RecordPass::Record& q) {
      if (q.text(kCoy) != coyBytes || !(q.text(kDate) <= toText)) return;
      Part& part = parts[p];
      std::string& key = part.key;
      key.assign(q.text(kAcct));
      auto acct = part.accountOf.find(key);
      if (acct == part.accountOf.end()) {
        const auto it = byCode.constFind(q.asString(kAcct).trimmed());
        acct = part.accountOf.emplace(key, it == byCode.constEnd() ? -1 : qsizetype(*it)).first;
      }
      if (acct->second < 0) return;
      LedgerAccount& a = part.accounts[size_t(acct->second)];
      const bool income = a.type == kIncome;
      key.assign(q.text(kType));
      key += '\0';
      key += q.text(kReason);
      auto against = part.againstOf.find(key);
      if (against == part.againstOf.end()) {
        const QString type = q.asString(kType), reason = q.asString(kReason);
        against = part.againstOf
                      .emplace(key, std::pair{common::movesAgainstType(true, type, reason),
                                              common::movesAgainstType(false, type, reason)})
                      .first;
      }
      const double amount = common::roundCents(q.asFloat(kAmount));
      const common::BusinessShare share = common::businessShare(
          {.amount = amount,
           .gst = common::roundCents(q.asFloat(kGst)),
           .busAmt = q.asFloat(kBusAmt),
           .allocPer = double(a.allocPer),
           .privateRow = !blankText(q.text(kSplit)),
           .against = income ? against->second.first : against->second.second});
      key.assign(q.text(kDate));
      auto day = part.dateOf.find(key);
      if (day == part.dateOf.end()) day = part.dateOf.emplace(key, q.asDate(kDate)).first;
      const QDate date = day->second;
      const bool unbanked = unsetLink(q.text(kLink));
      auto take = [&](AccountBalance& b, const common::BusinessShare& s) {
        addTo(b.business, s.amount);
        addTo(b.gst, s.gst);
        b.hasAmount = b.hasAmount || amount != 0;
      };
      take(a.toEnd, share);
      if (date >= from) take(a.period, share);
      if (unbanked && date < from && !a.whollyPrivate) addTo(a.unbankedBefore, share.amount);
      if (unbanked && !a.whollyPrivate) addTo(part.cash, income ? share.amount : -share.amount);
    });
    auto join = [](AccountBalance& whole, const AccountBalance& some) {
      addTo(whole.business, some.business);
      addTo(whole.gst, some.gst);
      whole.hasAmount = whole.hasAmount || some.hasAmount;
    };
    for (const Part& part : parts) {
      addTo(out.cash, part.cash);
      for (size_t i = 0; i < accounts.size(); ++i) {
        join(accounts[i].period, part.accounts[i].period);
        join(accounts[i].toEnd, part.accounts[i].toEnd);
        addTo(accounts[i].unbankedBefore, part.accounts[i].unbankedBefore);
      }
    }
  }

  // The account lists; a special account blank after trimming is unset.
  double loansBefore = 0, unbankedProfit = 0;
  double earningsIncome = 0, earningsExpense = 0;
  for (LedgerAccount& a : accounts) {
    const QString& code = a.period.code;
    const bool income = a.type == kIncome;
    if (!a.whollyPrivate) addTo(unbankedProfit, income ? a.unbankedBefore : -a.unbankedBefore);
    if (code == out.prepaidTaxCode && !code.isEmpty()) addTo(out.prepaidTax, a.period.business);
    if (code == out.loanCode && !code.isEmpty()) {
      addTo(out.loans, a.toEnd.business);
      addTo(loansBefore, common::roundCents(a.toEnd.business - a.period.business));
    }
    if (code == out.assetSaleCode && !code.isEmpty()) addTo(out.assetSales, a.period.net());
    if (income)
      addTo(out.gstOnSales, a.period.gst);
    else
      addTo(out.gstOnExpenses, a.period.gst);
    if (a.whollyPrivate) continue;
    const bool isSale = code == out.assetSaleCode && !code.isEmpty();
    const bool isLoan = code == out.loanCode && !code.isEmpty();
    const bool isPurchase = code == out.assetPurchaseCode && !code.isEmpty();
    const bool isPrepaid = code == out.prepaidTaxCode && !code.isEmpty();
    if (income && a.inPl && !isSale) {
      if (a.period.business != 0) out.income.push_back(a.period);
      if (!isLoan) addTo(earningsIncome, a.period.net());
    } else if (!income && a.inPl && !(isPurchase && currentItems)) {
      if (a.period.hasAmount) out.expense.push_back(a.period);
      addTo(earningsExpense, a.period.net());
    } else if (income && !a.inPl && !isSale && a.toEnd.business != 0) {
      out.trialEquity.push_back(a.toEnd);
      if (!isLoan) out.sheetEquity.push_back(a.toEnd);
    } else if (!income && !a.inPl && a.period.hasAmount) {
      if (!(isPurchase && currentItems)) out.trialOther.push_back(a.period);
      if (!isPurchase && !isPrepaid) out.sheetOther.push_back(a.period);
    }
  }
  out.earnings = common::roundCents(earningsIncome - earningsExpense - out.depreciation);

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
    const std::string toText = data::RecordPass::dateText(to);
    DayMemo days;
    companyRecords(conn, BnkTr::kTable, {BnkTr::BANKACCT, BnkTr::TRANDATE, BnkTr::AMOUNT}, coyCode,
                   [&](const data::RecordPass::Record& q) {
                     if (!(q.text(2) <= toText)) return;
                     const auto it = bankByNo.constFind(q.asString(1).trimmed());
                     if (it == bankByNo.constEnd()) return;
                     const QDate date = days.of(q, 2);
                     if (starts[*it].isValid() && !(date > starts[*it])) return;
                     addTo(out.banks[*it].balance, common::roundCents(q.asFloat(3)));
                   });
  }

  out.opening =
      common::roundCents(unbankedProfit - loansBefore + out.assetsBroughtForward + openingBanks);

  // Receivables: invoices, client notes and receipts (a supplier's refund is no receipt).
  DayMemo days;
  // Invoices and bills: their date, amount and GST after the company's code.
  auto owing = [&](Owing& o) {
    return [&](const data::RecordPass::Record& q) {
      if (upToEnd(days.of(q, 1)))
        addTo(o, common::roundCents(q.asFloat(2)), common::roundCents(q.asFloat(3)), 1);
    };
  };
  companyRecords(conn, Debt::kTable, {Debt::ENTRYDATE, Debt::AMOUNT, Debt::GSTAMOUNT}, coyCode,
                 owing(out.receivable));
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
  companyRecords(conn, Cred::kTable, {Cred::ENTRYDATE, Cred::AMOUNT, Cred::GSTAMOUNT}, coyCode,
                 owing(out.payable));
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

QString reportCategory(const QString& rptCat, const QString& typeCode, bool inclPL) {
  const QString stored = rptCat.trimmed().toUpper();
  if (!stored.isEmpty() || !inclPL) return stored;
  // Nothing here writes RPTCAT, so an account of the profit and loss is listed by its type.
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
  {
    data::Query q(conn);
    q.setSql({QStringLiteral("SELECT ACCTCODE, DESCR, RPTCAT, TYPECODE, INCLPL, FULLCODE FROM "
                             "CBACCDET"),
              QStringLiteral("WHERE COYCODE =:sCoyCode"), QStringLiteral("ORDER BY ACCTCODE")});
    q.setString(QStringLiteral("sCoyCode"), coy);
    openNamed(q, CBAccDet::kTable);
    std::array<std::vector<std::pair<MonthSums, QString>>, 3> byCategory;  // with FULLCODE
    QSet<QString> seen;
    const QString categories = QStringLiteral("IEO");
    for (q.first(); !q.eof(); q.next()) {
      MonthSums a;
      a.code = q.asString(CBAccDet::ACCTCODE).trimmed();
      a.category = reportCategory(q.asString(CBAccDet::RPTCAT), q.asString(CBAccDet::TYPECODE),
                                  q.asInteger(CBAccDet::INCLPL) == 1);
      const qsizetype c = a.category.size() == 1 ? categories.indexOf(a.category) : -1;
      if (c < 0 || seen.contains(a.code)) continue;  // one account per code and company
      seen.insert(a.code);
      a.descr = q.asString(CBAccDet::DESCR).trimmed();
      byCategory[size_t(c)].emplace_back(std::move(a), q.asString(CBAccDet::FULLCODE).trimmed());
    }
    for (auto& list : byCategory)
      for (auto& [a, stored] : list) {
        for (const QString& full : common::companyFullCodes(coyCode, a.code))
          byFullCode.insert(full, out.size());
        if (!stored.isEmpty()) byFullCode.insert(stored, out.size());
        out.push_back(std::move(a));
      }
  }
  if (out.empty()) return out;

  // The engine sums by code and month in its one pass, so only a few thousand rows come back.
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT FULLCODE, SUBSTR(TRANDATE, 1, 7) AS MONTH, SUM(AMOUNT) AS "
                           "AMOUNT, SUM(GSTAMT) AS GSTAMT FROM CBACTTR"),
            QStringLiteral("WHERE COYCODE =:sCoyCode"),
            QStringLiteral("AND (TRANDATE BETWEEN :StartDate AND :EndDate)"),
            QStringLiteral("GROUP BY FULLCODE, SUBSTR(TRANDATE, 1, 7)")});
  q.setString(QStringLiteral("sCoyCode"), coy);
  q.setDate(QStringLiteral("StartDate"), start);
  q.setDate(QStringLiteral("EndDate"), monthSumsEnd(start));
  openNamed(q, CBActTr::kTable);
  const QString kMonth = QStringLiteral("MONTH");
  for (q.first(); !q.eof(); q.next()) {
    const auto it = byFullCode.constFind(q.asString(CBActTr::FULLCODE).trimmed());
    if (it == byFullCode.constEnd()) continue;
    const QString month = q.asString(kMonth);  // "YYYY-MM"
    const int m =
        (month.left(4).toInt() - start.year()) * 12 + month.mid(5, 2).toInt() - start.month();
    if (m < 0 || m > 11) continue;
    MonthSums& a = out[*it];
    // Both forms of a code are summed apart; the stored amounts have cents, so a rounded sum is
    // exact.
    a.amount[size_t(m)] =
        common::roundCents(a.amount[size_t(m)] + common::roundCents(q.asFloat(CBActTr::AMOUNT)));
    a.gst[size_t(m)] =
        common::roundCents(a.gst[size_t(m)] + common::roundCents(q.asFloat(CBActTr::GSTAMT)));
  }
  return out;
}

}  // namespace reports
