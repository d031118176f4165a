#include "data/row_lock.h"

#include <chrono>
#include <memory>

#include "data/connection.h"
#include "data/error.h"
#include "data/transaction.h"
#include "dbf/file.h"
#include "dbf/journal.h"
#include "dbf/record.h"
#include "dbf/table.h"

namespace data {
namespace {

// A save of one row's locks and write, begun and ended here with nothing else in it: unsynced, as a
// row written outside a save always was; its locks waited for up to `wait`. Rolled back unless
// committed.
class RowSave {
 public:
  RowSave(Connection& conn, std::chrono::milliseconds wait) {
    auto begun = dbf::Journal::begin(conn.folder(), {.sync = false, .lockWait = wait});
    throwIfError(begun.status(), QStringLiteral("TQX"), QStringLiteral("cannot begin the save"));
    journal_ = std::move(*begun);
    journal_->setLockOrder(&saveLockOrder());
  }
  ~RowSave() {
    if (journal_ && journal_->isOpen()) (void)journal_->rollback();  // nothing of it stays
  }
  RowSave(const RowSave&) = delete;
  RowSave& operator=(const RowSave&) = delete;

  void commit() {
    throwIfError(journal_->commit(), QStringLiteral("TQX"),
                 QStringLiteral("the save was not kept"));
  }
  void rollback() {
    throwIfError(journal_->rollback(), QStringLiteral("TQX"), QStringLiteral("undoing failed"));
  }

 private:
  std::unique_ptr<dbf::Journal> journal_;
};

std::string bytesOf(dbf::Table& table, uint32_t recno, const QString& name) {
  auto rec = table.read(recno);  // under the record's lock: past the cache
  throwIfError(rec.status(), name);
  return {reinterpret_cast<const char*>(rec->data()), table.schema().recordLength};
}

// The record's lock, taken in the save open now: after the table's lock, each waited for.
void lockInSave(dbf::Table& table, uint32_t recno, const QString& name) {
  const dbf::Status st = table.lockRecord(recno);
  if (st.isLocked()) throw Error::inUse(name, st);
  throwIfError(st, name);
}

}  // namespace

std::string RowLock::take(Connection& conn, dbf::Table& table, uint32_t recno,
                          const QString& name) {
  if (dbf::activeTransaction() || table.exclusive()) {
    lockInSave(table, recno, name);
    return bytesOf(table, recno, name);
  }
  // A table the user may only read says so before a save is begun for it.
  if (table.readOnly()) throwIfError(table.lockRecord(recno), name);
  // A save of its own takes the table first; it ends holding nothing but the row.
  RowSave save(conn, Transaction::lockWait());
  lockInSave(table, recno, name);
  std::string bytes;
  try {
    bytes = bytesOf(table, recno, name);
  } catch (const Error&) {
    (void)table.unlockRecord(recno);
    throw;
  }
  save.rollback();  // nothing written: the table's lock goes, the row's stays
  return bytes;
}

void RowLock::post(Connection& conn, dbf::Table& table, uint32_t recno, const std::string& from,
                   const QString& name, const std::function<dbf::Status()>& write) {
  if (dbf::activeTransaction() || table.exclusive()) {
    throwIfError(write(), name, QStringLiteral("cannot save record %1").arg(recno));
    return;
  }
  // Still holding the row, the table is only tried: a save that holds it may be waiting for the
  // row, and waiting for it in turn would close a circle.
  {
    RowSave save(conn, std::chrono::milliseconds(0));
    const dbf::Status st = write();
    if (!st.isLocked()) {
      throwIfError(st, name, QStringLiteral("cannot save record %1").arg(recno));
      save.commit();
      return;
    }
  }  // nothing written
  // Let the row go, take the table and then the row again, as a save would.
  throwIfError(table.unlockRecord(recno), name);
  RowSave save(conn, Transaction::lockWait());
  lockInSave(table, recno, name);
  if (bytesOf(table, recno, name) != from)
    throw Error(name, QStringLiteral("the row was changed by another user while it was being "
                                     "edited. Nothing was saved; try again."));
  throwIfError(write(), name, QStringLiteral("cannot save record %1").arg(recno));
  save.commit();
}

}  // namespace data
