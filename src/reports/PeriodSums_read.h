#pragma once
// What the readers of the period figures share (PeriodSums.cpp, PeriodSums_balance.cpp): a table
// that cannot be read is named as such, not by the statement that read it, and a stored text is
// blank as QString::trimmed would leave it empty.

#include <QString>
#include <functional>
#include <string_view>

#include "data/query.h"

namespace reports::detail {

// Opens `q`; a data::Error is thrown again naming `table`.
void openNamed(data::Query& q, const QString& table);

// A pass over the statement's rows, a table that cannot be read named as openNamed names it.
void eachNamed(data::Query& q, const QString& table,
               const std::function<void(const data::RowView&)>& onRow);

// Whether stored text `t` is blank once trimmed as QString::trimmed trims.
[[nodiscard]] bool blankText(std::string_view t);

}  // namespace reports::detail
