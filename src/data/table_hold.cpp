/*
 * Keeps one table open exclusively from construction until it is packed or the object is
 * destroyed, and lends the open table to the engine functions that replace its files. rebuildIndex
 * keeps the hold and can be called again; pack gives it up, so either call after a pack throws. A
 * failed engine status becomes an Error naming the table or folder. The two free functions need no
 * hold.
 */
#include "data/table_hold.h"

#include <QString>

#include "data/error.h"
#include "dbf/cdx_index.h"
#include "dbf/journal.h"
#include "dbf/journal_format.h"
#include "dbf/table.h"
#include "dbf/table_replace.h"

namespace data {

TableHold::TableHold(const std::filesystem::path& path) {
  const QString name = QString::fromStdString(path.filename().string());
  auto opened = dbf::Table::open(path, {.readOnly = false, .exclusive = true});
  throwIfError(opened.status(), name, QStringLiteral("cannot be held alone"));
  table_ = std::move(*opened);
}

TableHold::~TableHold() {
  // Only the open byte's lock and the descriptors go: nothing was written.
  if (table_) (void)table_->close();
}

void TableHold::rebuildIndex(const std::vector<std::string>& tags) {
  if (!table_) throw Error(QString(), QStringLiteral("the table is no longer held"));
  throwIfError(dbf::rebuildIndexBeside(*table_, tags), QString::fromStdString(table_->name()),
               QStringLiteral("cannot rebuild its index"));
}

void TableHold::pack() {
  if (!table_) throw Error(QString(), QStringLiteral("the table is no longer held"));
  // Emptying table_ first ends the hold on every path from here, and the destructor then finds
  // nothing to close.
  std::unique_ptr<dbf::Table> table = std::move(table_);
  const QString name = QString::fromStdString(table->name());
  // The first failure is kept in st and thrown only after the table is closed.
  dbf::Status st = dbf::attachCdx(*table).status();
  if (st.ok()) st = dbf::packBeside(*table);
  // Nothing of the old files is written on closing: the index was only read.
  (void)table->close();
  throwIfError(st, name, QStringLiteral("cannot be packed"));
}

void recoverSaves(const std::filesystem::path& folder) {
  throwIfError(dbf::recoverJournals(folder), QString::fromStdString(folder.string()),
               QStringLiteral("cannot undo an unfinished save"));
}

bool isSaveJournalName(std::string_view name) {
  return name.starts_with("~txn-") || name.ends_with(dbf::journal::kExtension) ||
         name.ends_with(dbf::journal::kNewExtension);
}

}  // namespace data
