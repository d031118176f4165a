#pragma once
// An amount written out in words, as a cheque carries it: "One Thousand, Two Hundred and Twenty
// dollars and Thirty cents.". The sign is not written; 0 gives an empty text, and an amount too
// large to write (10 to the 18th or more, or not a number) gives "ERROR:" and nothing else.

#include <QString>
#include <QStringView>

namespace common {

// REQUIRES: `amount` is in cents (a stored money field); a fraction beyond the cents is rounded.
[[nodiscard]] QString convertToWords(double amount);

// The words of one group of up to three digits ("17" -> "Seventeen ", "305" -> "Three Hundred
// and Five "), each word followed by a blank; "000" or a text that is not digits gives "".
[[nodiscard]] QString doHundreds(QStringView digits);

}  // namespace common
