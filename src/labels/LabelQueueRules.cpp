/*
 * Keeps the queue of labels waiting for the A4 sheet, one row per label. Adding and removing each
 * run inside one transaction that is committed after the last row, so an error thrown midway
 * leaves before the commit.
 */
#include "labels/LabelQueueRules.h"

#include <algorithm>

#include "data/connection.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/BarCodes.h"
#include "data/template_folder.h"
#include "data/transaction.h"

namespace labels {

namespace BarCodes = data::tables::BarCodes;

std::optional<int> labelCount(const QString& text) {
  bool ok = false;
  // The conversion also fails for a number too large for an int, so such a count is refused, not
  // cut down.
  const int n = text.trimmed().toInt(&ok);
  if (!ok || n < 1) return std::nullopt;
  return n;
}

void queueLabels(data::Connection& conn, int coyCode, const QString& code, int count) {
  // The table must exist before the transaction and the open below name it.
  data::createTableIfMissing(conn.folder(), BarCodes::kTable);
  data::Transaction txn(conn, {BarCodes::kTable});
  data::Table queue(conn, BarCodes::kTable);
  queue.open();
  for (int i = 0; i < count; ++i) {
    auto row = data::appendRow(queue);
    row.set(BarCodes::COYCODE, coyCode);
    row.set(BarCodes::BARCODE, code);
    row.post();
  }
  txn.commit();
}

int queuedCount(data::Connection& conn, int coyCode) {
  // Asking for the count also creates a missing table, so the query finds one and counts 0.
  data::createTableIfMissing(conn.folder(), BarCodes::kTable);
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT COUNT(*) AS N FROM BARCODES"),
            QStringLiteral("WHERE COYCODE = :iCoyCode")});
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.open();
  return int(q.asInteger(QStringLiteral("N")));
}

int removeQueued(data::Connection& conn, int coyCode, const std::vector<uint32_t>& recnos) {
  if (recnos.empty()) return 0;
  std::vector<uint32_t> wanted = recnos;
  // binary_search needs sorted numbers, and sorting a copy leaves the caller's list as it was: 9,
  // 4, 7 is searched as 4, 7, 9.
  std::sort(wanted.begin(), wanted.end());
  data::Transaction txn(conn, {BarCodes::kTable});
  data::Query rows(conn);
  rows.setLive(true);
  rows.setSql(
      {QStringLiteral("SELECT * FROM BARCODES"), QStringLiteral("WHERE COYCODE = :iCoyCode")});
  rows.setInteger(QStringLiteral("iCoyCode"), coyCode);
  rows.open();
  int removed = 0;
  // From the last row back, so a removal never moves a row still to be looked at.
  for (int i = rows.rowCount() - 1; i >= 0; --i) {
    rows.setRow(i);
    // The loop runs over the company's rows, not over the numbers, so a number given twice counts
    // once and one belonging to another company is never met.
    if (!std::binary_search(wanted.begin(), wanted.end(), rows.recno())) continue;
    rows.remove();
    ++removed;
  }
  txn.commit();
  return removed;
}

}  // namespace labels
