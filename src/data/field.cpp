#include "data/field.h"

#include <QString>

namespace data {

Name::operator QString() const {
  return QString::fromRawData(reinterpret_cast<const QChar*>(utf16.data()),
                              qsizetype(utf16.size()));
}

}  // namespace data
