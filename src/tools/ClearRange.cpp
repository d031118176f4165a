#include "tools/ClearRange.h"

#include <algorithm>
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
    for (Held& h : held) {
      current = h.def;
      const std::vector<uint32_t> rows =
          rowsDated(*h.table, h.def->date, hasTag(h.def->table, h.def->date), start, end);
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
