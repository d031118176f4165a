#include "tools/ClearRange.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "data/connection.h"
#include "data/error.h"
#include "data/schema/schema.h"
#include "data/table.h"
#include "data/tables.h"
#include "data/transaction.h"
#include "tools/ToolTables.h"

namespace tools {

namespace {

namespace CBActTr = data::tables::CBActTr;
namespace CBBnkTr = data::tables::CBBnkTr;
namespace CBChhdr = data::tables::CBChhdr;
namespace CBChqDet = data::tables::CBChqDet;
namespace CBCrDet = data::tables::CBCrDet;
namespace CBInvoice = data::tables::CBInvoice;
namespace CBNotes = data::tables::CBNotes;
namespace Creditors = data::tables::Creditors;
namespace Debtors = data::tables::Debtors;
namespace InvDetail = data::tables::InvDetail;
namespace Matledg = data::tables::Matledg;
namespace PLTLedger = data::tables::PLTLedger;
namespace Timcode = data::tables::Timcode;
namespace Tranjou = data::tables::Tranjou;
namespace Tsledger = data::tables::Tsledger;
namespace Writeoff = data::tables::Writeoff;

// Detail lines removed with each header a step removes: those whose `key` equals the header's.
struct Details {
  data::TableName table;
  data::Field key;
};

struct StepDef {
  const char* name;
  data::TableName table;
  data::Field date;
  bool jobCosting = false;  // steps 11-13
  std::optional<Details> details;
};

const std::vector<StepDef>& steps() {
  static const std::vector<StepDef> all = {
      {"Bank Transactions", CBBnkTr::kTable, CBBnkTr::TRANDATE},
      {"Journal", CBActTr::kTable, CBActTr::TRANDATE},
      {"Cheques", CBChhdr::kTable, CBChhdr::CHQDATE},
      {"Cheque Details", CBChqDet::kTable, CBChqDet::CHQDATE},
      {"Debtors records", Debtors::kTable, Debtors::ENTRYDATE},
      {"Invoices", CBInvoice::kTable, CBInvoice::INVDATE, false,
       Details{InvDetail::kTable, InvDetail::INVCLICOY}},
      {"Supplier charges", Creditors::kTable, Creditors::ENTRYDATE, false,
       Details{CBCrDet::kTable, CBCrDet::INVSUPCOY}},
      {"Payments", Tranjou::kTable, Tranjou::PAY_DATE},
      {"Credit/Debit Notes", CBNotes::kTable, CBNotes::CRDR_DATE},
      {"Write offs", Writeoff::kTable, Writeoff::ENT_DATE},
      {"Timesheet ledger", Tsledger::kTable, Tsledger::ENTRYDATE, true},
      {"Plant Ledger", PLTLedger::kTable, PLTLedger::ENTRYDATE, true},
      {"Materials Ledger", Matledg::kTable, Matledg::MATDATE, true},
  };
  return all;
}

bool hasTag(const data::TableName& table, const data::Field& field) {
  const data::schema::TableSchema* s = data::schema::findTable(table.view());
  if (!s) return false;
  return std::any_of(s->tags.begin(), s->tags.end(),
                     [&](const char* t) { return field.view() == t; });
}

// A step's tables, held alone from before its first removal to the end of the run.
struct Held {
  const StepDef* def;
  std::unique_ptr<data::Table> table;
  std::unique_ptr<data::Table> details;
};

std::unique_ptr<data::Table> holdAlone(data::Connection& conn, const data::TableName& name) {
  auto t = std::make_unique<data::Table>(conn, name);
  t->setExclusive(true);
  t->open();
  return t;
}

// The rows of `t` dated from `start` to `end` (both included), in record order: through the
// date's tag when `tagged`, else by one walk of the table.
std::vector<uint32_t> rowsDated(data::Table& t, const data::Field& date, bool tagged,
                                const QDate& start, const QDate& end) {
  std::vector<uint32_t> rows;
  if (tagged) {
    t.setIndex(date);
    if (t.seek(start, data::SeekMode::kNearest)) {
      for (; !t.eof(); t.next()) {
        if (t.asDate(date) > end) break;
        rows.push_back(t.recno());
      }
    }
    std::sort(rows.begin(), rows.end());
  } else {
    t.setIndex(QString());
    for (t.first(); !t.eof(); t.next()) {
      const QDate d = t.asDate(date);
      if (d.isValid() && d >= start && d <= end) rows.push_back(t.recno());
    }
  }
  return rows;
}

// The detail rows of `details` whose `key` equals that of one of `headers`' rows `rows`.
std::vector<uint32_t> detailRows(data::Table& headers, const std::vector<uint32_t>& rows,
                                 data::Table& details, const data::Field& key) {
  std::set<QString> keys;
  for (uint32_t r : rows) keys.insert(headers.valueAt({r}, key).toString());
  std::vector<uint32_t> out;
  details.setIndex(key);
  for (const QString& k : keys) {
    if (!details.seek(k)) continue;
    for (; !details.eof() && details.asString(key) == k; details.next())
      out.push_back(details.recno());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Marks `rows` (ascending) of `t` deleted: in record order each removal lands on the next row, so
// no removal walks past others.
void removeRows(data::Table& t, const std::vector<uint32_t>& rows) {
  t.setIndex(QString());
  for (uint32_t r : rows) {
    t.gotoBookmark({r});
    t.remove();
  }
}

qint64 centsOf(double v) { return std::llround(v * 100.0); }

bool is(const StepDef& def, const data::TableName& table) {
  return def.table.view() == table.view();
}

// The client ledger's rows the run clears, read before anything is removed. An invoice's
// receivable rows go together or stay together (ClearRange.h (1), (2)): its debtor rows
// (`INVCLILNK` = the invoice key K), its receipts (`Tranjou` of the client, `INVOICENO` its number,
// `PAYEE` not "S"), its notes (`CBNotes` of a client, `INVCODECOY` = K) and its write-offs
// (`Writeoff`, `INVCLICOY` = K).
struct LedgerPlan {
  std::set<uint32_t> debtors, receipts, notes, writeOffs;
  std::set<QString> keptInvoices;  // K of the invoices in the range whose rows stay
};

struct Family {
  std::vector<uint32_t> debtors, receipts, notes, writeOffs;
  qint64 stored = 0;   // what the debtor rows say is still owed, in cents
  qint64 counted = 0;  // what the rows add to the client's balance, as the client window sums it
  bool later = false;  // a row of it is dated after the range
};

// Every row of `t` whose `field` is `key` (trimmed), through the field's tag.
std::vector<uint32_t> rowsKeyed(data::Table& t, const data::Field& field, const QString& key) {
  std::vector<uint32_t> out;
  if (key.isEmpty()) return out;
  t.setIndex(field);
  if (!t.seek(key)) return out;
  for (; !t.eof() && t.asString(field).trimmed() == key; t.next()) out.push_back(t.recno());
  return out;
}

class LedgerPlanner {
 public:
  LedgerPlanner(data::Table& invoices, data::Table& debtors, data::Table& receipts,
                data::Table& notes, data::Table& writeOffs, const QDate& start, const QDate& end)
      : invoices_(invoices),
        debtors_(debtors),
        receipts_(receipts),
        notes_(notes),
        writeOffs_(writeOffs),
        start_(start),
        end_(end) {}

  LedgerPlan plan() {
    // The invoices of the range, by their own date; a debtor row without an invoice goes by its
    // `ENTRYDATE`, one whose invoice lies outside the range stays with it.
    std::set<QString> keys;
    std::vector<std::vector<uint32_t>> alone;  // debtor rows without an invoice key
    for (uint32_t r : rowsDated(invoices_, CBInvoice::INVDATE,
                                hasTag(CBInvoice::kTable, CBInvoice::INVDATE), start_, end_))
      keys.insert(invoices_.valueAt({r}, CBInvoice::INVCLICOY).toString().trimmed());
    keys.erase(QString());
    for (uint32_t r : rowsDated(debtors_, Debtors::ENTRYDATE,
                                hasTag(Debtors::kTable, Debtors::ENTRYDATE), start_, end_)) {
      const QString key = debtors_.valueAt({r}, Debtors::INVCLILNK).toString().trimmed();
      if (key.isEmpty())
        alone.push_back({r});
      else if (rowsKeyed(invoices_, CBInvoice::INVCLICOY, key).empty())
        keys.insert(key);
    }
    LedgerPlan out;
    std::vector<std::pair<QString, Family>> families;
    for (const QString& key : keys) {
      std::vector<uint32_t> rows = rowsKeyed(debtors_, Debtors::INVCLILNK, key);
      if (rows.empty()) continue;  // an invoice never billed: nobody's balance
      families.emplace_back(key, familyOf(std::move(rows), key));
    }
    for (std::vector<uint32_t>& rows : alone) families.emplace_back(QString(), familyOf(rows, {}));
    // A receipt that two invoices name cannot tell which one it settles: both stay.
    std::map<uint32_t, int> claims;
    for (const auto& [key, f] : families)
      for (uint32_t r : f.receipts) ++claims[r];
    for (const auto& [key, f] : families) {
      const bool shared = std::any_of(f.receipts.begin(), f.receipts.end(),
                                      [&](uint32_t r) { return claims[r] > 1; });
      const bool settled = f.stored == 0 && f.counted == 0;
      if (!settled || f.later || shared) {
        if (!key.isEmpty()) out.keptInvoices.insert(key);
        continue;
      }
      out.debtors.insert(f.debtors.begin(), f.debtors.end());
      out.receipts.insert(f.receipts.begin(), f.receipts.end());
      out.notes.insert(f.notes.begin(), f.notes.end());
      out.writeOffs.insert(f.writeOffs.begin(), f.writeOffs.end());
    }
    return out;
  }

 private:
  double number(data::Table& t, uint32_t r, const data::Field& f) {
    return t.valueAt({r}, f).toDouble();
  }
  void dated(data::Table& t, uint32_t r, const data::Field& f, Family& family) {
    if (t.valueAt({r}, f).toDate() > end_) family.later = true;
  }

  Family familyOf(std::vector<uint32_t> debtorRows, const QString& key) {
    Family f;
    f.debtors = std::move(debtorRows);
    std::set<uint32_t> receipts;
    for (uint32_t d : f.debtors) {
      const auto v = [&](const data::Field& field) { return centsOf(number(debtors_, d, field)); };
      f.stored += v(Debtors::AMOUNT) + v(Debtors::TOTDEBIT) - v(Debtors::TOTCREDIT) -
                  v(Debtors::WROFF) - v(Debtors::REFUND) - v(Debtors::AMTPAID);
      f.counted += v(Debtors::AMOUNT) - v(Debtors::REFUND);
      const QString client = debtors_.valueAt({d}, Debtors::CLIENTCOY).toString().trimmed();
      if (client.isEmpty()) continue;
      const QString invoiceNo =
          QString::number(debtors_.valueAt({d}, Debtors::INVOICENO).toLongLong());
      for (uint32_t r : rowsKeyed(receipts_, Tranjou::INVOICENO, invoiceNo)) {
        if (receipts_.valueAt({r}, Tranjou::CLIENTCOY).toString().trimmed() != client) continue;
        if (receipts_.valueAt({r}, Tranjou::PAYEE).toString().trimmed() == u"S") continue;
        if (!receipts.insert(r).second) continue;
        // A credit redemption is listed with the receipts but is no payment.
        if (receipts_.valueAt({r}, Tranjou::PAYMETHOD).toString().trimmed() != u"CRDD")
          f.counted -= centsOf(number(receipts_, r, Tranjou::AMOUNT));
        dated(receipts_, r, Tranjou::PAY_DATE, f);
      }
    }
    f.receipts.assign(receipts.begin(), receipts.end());
    for (uint32_t r : rowsKeyed(notes_, CBNotes::INVCODECOY, key)) {
      if (notes_.valueAt({r}, CBNotes::CLICODE).toString().trimmed().isEmpty()) continue;
      const QString kind = notes_.valueAt({r}, CBNotes::CRDR).toString().trimmed();
      const qint64 amount = centsOf(number(notes_, r, CBNotes::CRDRAMOUNT));
      if (kind == u"CR") f.counted -= amount;
      if (kind == u"DR") f.counted += amount;
      f.notes.push_back(r);
      dated(notes_, r, CBNotes::CRDR_DATE, f);
    }
    for (uint32_t r : rowsKeyed(writeOffs_, Writeoff::INVCLICOY, key)) {
      f.counted -= centsOf(number(writeOffs_, r, Writeoff::AMOUNT));
      f.writeOffs.push_back(r);
      dated(writeOffs_, r, Writeoff::ENT_DATE, f);
    }
    return f;
  }

  data::Table& invoices_;
  data::Table& debtors_;
  data::Table& receipts_;
  data::Table& notes_;
  data::Table& writeOffs_;
  QDate start_, end_;
};

// Whether a client-side row counts in no client's balance: no client, or no amount. Such a row of
// the range goes by its date whatever invoice it names.
bool countsNowhere(data::Table& t, uint32_t r, const data::Field& client,
                   const data::Field& amount) {
  return t.valueAt({r}, client).toString().trimmed().isEmpty() ||
         centsOf(t.valueAt({r}, amount).toDouble()) == 0;
}

// The rows a step removes: those of the range, less the client ledger's the plan keeps, plus the
// plan's rows dated before the range.
std::vector<uint32_t> stepRows(const StepDef& def, data::Table& t, const LedgerPlan& plan,
                               const QDate& start, const QDate& end) {
  std::vector<uint32_t> rows;
  const auto planned = [&](const std::set<uint32_t>& cleared) {
    std::set<uint32_t> out(cleared);
    for (uint32_t r : rowsDated(t, def.date, hasTag(def.table, def.date), start, end)) {
      const bool supplier =
          is(def, Tranjou::kTable)
              ? t.valueAt({r}, Tranjou::PAYEE).toString().trimmed() == u"S"
              : is(def, CBNotes::kTable) &&
                    t.valueAt({r}, CBNotes::CLICODE).toString().trimmed().isEmpty();
      if (supplier) {
        out.insert(r);
        continue;
      }
      const bool nowhere =
          is(def, Tranjou::kTable)   ? countsNowhere(t, r, Tranjou::CLIENTCOY, Tranjou::AMOUNT)
          : is(def, CBNotes::kTable) ? countsNowhere(t, r, CBNotes::CLIENTCOY, CBNotes::CRDRAMOUNT)
                                     : countsNowhere(t, r, Writeoff::CLIENTCOY, Writeoff::AMOUNT);
      if (nowhere) out.insert(r);
    }
    return std::vector<uint32_t>(out.begin(), out.end());
  };
  if (is(def, Debtors::kTable)) return {plan.debtors.begin(), plan.debtors.end()};
  if (is(def, Tranjou::kTable)) return planned(plan.receipts);
  if (is(def, CBNotes::kTable)) return planned(plan.notes);
  if (is(def, Writeoff::kTable)) return planned(plan.writeOffs);
  rows = rowsDated(t, def.date, hasTag(def.table, def.date), start, end);
  if (is(def, CBInvoice::kTable))
    std::erase_if(rows, [&](uint32_t r) {
      return plan.keptInvoices.count(t.valueAt({r}, CBInvoice::INVCLICOY).toString().trimmed());
    });
  // A supplier's balance is what its charges say is still owed: a charge owed stays.
  if (is(def, Creditors::kTable))
    std::erase_if(rows, [&](uint32_t r) {
      const auto v = [&](const data::Field& f) { return centsOf(t.valueAt({r}, f).toDouble()); };
      return v(Creditors::AMOUNT) + v(Creditors::TOTDEBIT) - v(Creditors::TOTCREDIT) -
                 v(Creditors::AMTPAID) !=
             0;
    });
  return rows;
}

}  // namespace

ClearOutcome clearDateRange(data::Connection& conn, const QDate& start, const QDate& end) {
  ClearOutcome out;
  if (start > end) {
    out.done = true;  // selects nothing
    return out;
  }
  const bool jobCosting = findTable(conn.folder(), Timcode::kTable).has_value();
  // First every table held, so that one in use elsewhere stops the run before any removal.
  std::vector<Held> held;
  for (const StepDef& s : steps()) {
    if (s.jobCosting && !jobCosting) continue;
    const bool present = findTable(conn.folder(), s.table).has_value();
    if (s.jobCosting && !present) continue;  // a ledger the module does not keep
    Held h{&s, nullptr, nullptr};
    QString file = QString(s.table) + QStringLiteral(".dbf");
    try {
      if (present) {
        h.table = holdAlone(conn, s.table);
        if (s.details) {
          file = QString(s.details->table) + QStringLiteral(".dbf");
          if (findTable(conn.folder(), s.details->table))
            h.details = holdAlone(conn, s.details->table);
        }
      }
    } catch (const data::Error& e) {
      out.failedStep = QString::fromLatin1(s.name);
      out.reason = tableFailure(file, e);
      return out;
    }
    if (!h.table || (s.details && !h.details)) {
      out.failedStep = QString::fromLatin1(s.name);
      out.reason = missingTable(file);
      return out;
    }
    held.push_back(std::move(h));
  }

  const StepDef* current = nullptr;
  int removed = 0;
  try {
    // Every table a step may write, named so the save takes them in the lock order; one the
    // folder lacks is passed over.
    data::Transaction txn(
        conn,
        {CBBnkTr::kTable, CBActTr::kTable, CBChhdr::kTable, CBChqDet::kTable, Debtors::kTable,
         CBInvoice::kTable, InvDetail::kTable, Creditors::kTable, CBCrDet::kTable, Tranjou::kTable,
         CBNotes::kTable, Writeoff::kTable, Tsledger::kTable, PLTLedger::kTable, Matledg::kTable});
    const auto table = [&](const data::TableName& name) -> data::Table& {
      for (Held& h : held)
        if (h.def->table.view() == name.view()) return *h.table;
      throw data::Error(QString(name), QStringLiteral("not held"));  // every such step is held
    };
    current = &steps()[4];  // what the plan reads, it reads for the debtor rows
    const LedgerPlan plan =
        LedgerPlanner(table(CBInvoice::kTable), table(Debtors::kTable), table(Tranjou::kTable),
                      table(CBNotes::kTable), table(Writeoff::kTable), start, end)
            .plan();
    for (Held& h : held) {
      current = h.def;
      const std::vector<uint32_t> rows = stepRows(*h.def, *h.table, plan, start, end);
      if (h.details) {
        const std::vector<uint32_t> lines =
            detailRows(*h.table, rows, *h.details, h.def->details->key);
        removeRows(*h.details, lines);
        removed += int(lines.size());
      }
      removeRows(*h.table, rows);
      removed += int(rows.size());
    }
    txn.commit();
  } catch (const data::Error& e) {
    // The save was undone as it unwound: every table is as it was.
    const StepDef& on = current ? *current : *held.front().def;
    out.failedStep = QString::fromLatin1(on.name);
    out.reason = tableFailure(QString(on.table) + QStringLiteral(".dbf"), e);
    return out;
  }
  out.done = true;
  out.removed = removed;
  return out;
}

}  // namespace tools
