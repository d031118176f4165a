#pragma once
// Helpers the data tests share.

#include <QString>

namespace data::testutil {

inline QString S(const char* s) { return QString::fromUtf8(s); }

}  // namespace data::testutil
