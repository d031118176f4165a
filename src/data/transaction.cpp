#include "data/transaction.h"

#include <algorithm>

#include "data/connection.h"
#include "data/error.h"
#include "data/row_lock.h"
#include "data/tables.h"
#include "dbf/journal.h"
#include "dbf/lock_order.h"
#include "dbf/table.h"

namespace data {
namespace {

// The outermost open Transaction of the process (one GUI thread).
Transaction* g_outermost = nullptr;

std::chrono::milliseconds g_lockWait{10000};

const QString kObject = QStringLiteral("TQX");

// The lock order, as src/data/README.md lists it and says why.
const dbf::LockOrder& lockOrder() {
  static const dbf::LockOrder order({
      // Runs and registers of their own.
      tables::DepItem::kTable.name,
      tables::DepDetails::kTable.name,
      tables::DepYrs::kTable.name,
      tables::CBDepCntr::kTable.name,
      tables::CBJournal::kTable.name,
      tables::CBJouTran::kTable.name,
      tables::CBJouCntr::kTable.name,
      tables::CBGst::kTable.name,
      tables::CBRecTr::kTable.name,
      tables::CBInvRecTr::kTable.name,
      tables::StkTake::kTable.name,
      // The bank account, then its payments, transactions and the cash journal.
      tables::CBBnkAct::kTable.name,
      tables::CBChhdr::kTable.name,
      tables::CBChqDet::kTable.name,
      tables::CBBnkTr::kTable.name,
      tables::Tranjou::kTable.name,
      tables::CBActTr::kTable.name,
      // Invoices, their lines and what they post to.
      tables::Debtors::kTable.name,
      tables::Writeoff::kTable.name,
      tables::CBInvoice::kTable.name,
      tables::CBInvCon::kTable.name,
      tables::StkLine::kTable.name,
      tables::StckGrp::kTable.name,
      tables::Materials::kTable.name,
      tables::VOLTAROSPL::kTable.name,
      tables::InvDetail::kTable.name,
      tables::Cliledg::kTable.name,
      tables::cliJobs::kTable.name,
      tables::Matledg::kTable.name,
      tables::Tsledger::kTable.name,
      tables::PLTLedger::kTable.name,
      tables::StkItems::kTable.name,
      // Clients and suppliers, then supplier charges and notes.
      tables::Clients::kTable.name,
      tables::Cliwip::kTable.name,
      tables::Contacts::kTable.name,
      tables::CBSupp::kTable.name,
      tables::Creditors::kTable.name,
      tables::CBCrDet::kTable.name,
      tables::CBNotes::kTable.name,
      // Quotes and stock orders.
      tables::CBQuotes::kTable.name,
      tables::QuoteDet::kTable.name,
      tables::StkOrder::kTable.name,
      tables::OrdDetail::kTable.name,
      // Masters most saves read, last.
      tables::CBBkHdr::kTable.name,
      tables::CBCoy::kTable.name,
      tables::CBAccDet::kTable.name,
      tables::StkCntrl::kTable.name,
      tables::CBCntrl::kTable.name,
  });
  return order;
}

}  // namespace

const dbf::LockOrder& saveLockOrder() { return lockOrder(); }

Transaction::Transaction(Connection& connection, std::initializer_list<TableName> writes)
    : connection_(&connection) {
  if (!connection.isConnected()) throw Error(kObject, QStringLiteral("the connection is not open"));
  const dbf::LockOrder& order = lockOrder();
  for (const TableName& t : writes) writes_.emplace_back(t.name);
  std::sort(writes_.begin(), writes_.end(), [&](const std::string& a, const std::string& b) {
    return order.rankOf(a) < order.rankOf(b);
  });
  writes_.erase(std::unique(writes_.begin(), writes_.end()), writes_.end());
  if (g_outermost) {
    if (!g_outermost->journal_ || g_outermost->journal_->folder() != connection.folder())
      throw Error(kObject, QStringLiteral("a save on another data folder is under way"));
    outer_ = g_outermost;
    holdTables();
    return;
  }
  auto begun = dbf::Journal::begin(connection.folder(), {.lockWait = g_lockWait});
  throwIfError(begun.status(), kObject, QStringLiteral("cannot begin the save"));
  journal_ = std::move(*begun);
  journal_->setLockOrder(&order);
  g_outermost = this;
  try {
    holdTables();
  } catch (const Error&) {
    g_outermost = nullptr;
    (void)journal_->rollback();  // nothing was written: the save only took locks
    throw;
  }
}

void Transaction::holdTables() {
  for (const std::string& name : writes_) {
    // A rule called inside a save names what its caller's save took already.
    if (outer_ &&
        std::find(outer_->writes_.begin(), outer_->writes_.end(), name) != outer_->writes_.end())
      continue;
    const dbf::Status st = dbf::Table::holdForSave(connection_->folder(), name);
    if (st.ok() || st.isNotFound()) continue;  // a table the folder lacks is not written
    const QString table = QString::fromStdString(name);
    if (st.isLocked()) throw Error::inUse(table, st);
    throwIfError(st, table, QStringLiteral("cannot begin the save"));
  }
}

std::chrono::milliseconds Transaction::lockWait() { return g_lockWait; }

void Transaction::setLockWait(std::chrono::milliseconds wait) { g_lockWait = wait; }

Transaction::~Transaction() {
  if (!active_) return;
  if (outer_) {
    outer_->failed_ = true;
    return;
  }
  g_outermost = nullptr;
  (void)journal_->rollback();  // left for recovery on failure, as the header says
}

void Transaction::commit() {
  if (!active_) throw Error(kObject, QStringLiteral("the save has already ended"));
  active_ = false;
  if (outer_) return;
  g_outermost = nullptr;
  if (failed_) {
    dbf::Status st = journal_->rollback();
    throwIfError(st, kObject, QStringLiteral("the save was undone, and undoing it failed"));
    throw Error(kObject, QStringLiteral("a part of the save failed, so none of it was kept"));
  }
  throwIfError(journal_->commit(), kObject, QStringLiteral("the save was not kept"));
}

void Transaction::commitAndContinue() {
  if (!active_) throw Error(kObject, QStringLiteral("the save has already ended"));
  if (outer_) throw Error(kObject, QStringLiteral("a joined save cannot commit its caller's save"));
  if (failed_) {
    commit();  // rolls back and throws
    return;
  }
  dbf::Status st = journal_->commitAndContinue();
  if (!st.ok()) {
    active_ = false;
    g_outermost = nullptr;
    if (journal_->isOpen()) (void)journal_->rollback();
    throwIfError(st, kObject, QStringLiteral("the save was not kept"));
  }
  holdTables();  // the next batch takes its tables in order again
}

void Transaction::rollback() {
  if (!active_) throw Error(kObject, QStringLiteral("the save has already ended"));
  active_ = false;
  if (outer_) {
    outer_->failed_ = true;
    return;
  }
  g_outermost = nullptr;
  throwIfError(journal_->rollback(), kObject, QStringLiteral("undoing the save failed"));
}

}  // namespace data
