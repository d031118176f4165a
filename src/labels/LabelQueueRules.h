#pragma once
// The label queue: table `BarCodes`, one row per label to print on the A4 bar-code sheet, each
// with its company (`COYCODE`) and the bar code or, for an item without one, the item code to
// print (`BARCODE`). The label-count window adds to it; the sheet's caller takes away what the
// sheet printed. Rules only: no window, no message.

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace data {
class Connection;
}

namespace labels {

// The number of labels a count text asks for: a whole number of at least 1, blanks around it
// allowed; nothing for any other text ("", "x", "2.5", "0", "-3").
[[nodiscard]] std::optional<int> labelCount(const QString& text);

// Queues `count` labels of `code` for company `coyCode` in one save: all rows or none. A data
// folder without BarCodes.dbf gets it made from its schema first. Throws data::Error (nothing
// queued) when a row cannot be written. REQUIRES: count >= 1, code not empty, connected.
void queueLabels(data::Connection& conn, int coyCode, const QString& code, int count);

// How many labels the company has queued; 0 when the folder has no queue yet.
[[nodiscard]] int queuedCount(data::Connection& conn, int coyCode);

// Takes the company's rows with the record numbers `recnos` out of the queue in one save (a row
// gone meanwhile is passed over); returns how many went. Rows queued since, and other companies'
// rows, stay. Throws data::Error (nothing taken) when one cannot be deleted.
int removeQueued(data::Connection& conn, int coyCode, const std::vector<uint32_t>& recnos);

}  // namespace labels
