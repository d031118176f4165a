#pragma once
// Dates as a user types them into a date field, and the one rule for two-digit years that every
// reader of short-date text shares (parseShortDate in format.h applies it too).

#include <QDate>
#include <QStringView>
#include <optional>

namespace common {

// The year a two-digit year (0-99) stands for: the one in the hundred years from `currentYear` -
// 50, so in 2026 "76" is 1976 and "75" is 2075; "24" is 2024 and "99" 1999 until 2049.
[[nodiscard]] int centuryOf(int twoDigitYear, int currentYear = QDate::currentDate().year());

// A date as a user types it: parseShortDate's forms ("6/11/2026", "6/11/26"), or the digits alone,
// eight (ddmmyyyy, "06112026") or six (ddmmyy, "061126", the year by centuryOf). Empty for anything
// else and for a day the calendar lacks.
[[nodiscard]] std::optional<QDate> parseTypedDate(QStringView text);

}  // namespace common
