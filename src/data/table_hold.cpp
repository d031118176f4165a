#include "data/table_hold.h"

#include <QString>

#include "data/error.h"
#include "dbf/journal.h"
#include "dbf/journal_format.h"
#include "dbf/table.h"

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

void recoverSaves(const std::filesystem::path& folder) {
  throwIfError(dbf::recoverJournals(folder), QString::fromStdString(folder.string()),
               QStringLiteral("cannot undo an unfinished save"));
}

bool isSaveJournalName(std::string_view name) {
  return name.starts_with("~txn-") || name.ends_with(dbf::journal::kExtension) ||
         name.ends_with(dbf::journal::kNewExtension);
}

}  // namespace data
