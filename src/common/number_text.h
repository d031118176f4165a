#pragma once
// Numbers as a user types them into a field: blanks around them, thousands separated by commas
// ("5,000.00"), and a percent sign after a percent ("15%"). Every window reads its number fields
// through here, so one field does not take what another refuses.

#include <QStringView>
#include <QtGlobal>
#include <optional>

namespace common {

// The number `text` spells; none when it spells none, or a number that is not finite. Commas are
// taken only as thousands separators (groups of three after the first), a '%' only at the end.
[[nodiscard]] std::optional<double> readNumber(QStringView text);

// The whole number `text` spells ("1000", "1,000", "1000.0"); none for a fraction ("1.5"), for no
// number, and beyond +-10^15.
[[nodiscard]] std::optional<qint64> readWholeNumber(QStringView text);

}  // namespace common
