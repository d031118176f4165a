#pragma once
// The captions and texts that several files of the bank transaction register (CBBnkTr*.cpp)
// share; no other unit uses them.

#include <QString>

namespace cashbook::bank_register {

extern const QString kRecno;
extern const QString kAcctCaption;
extern const QString kDestCaption;
extern const QString kCheque;

[[nodiscard]] QString money(double v);

}  // namespace cashbook::bank_register
