#include "common/text_file.h"

namespace common {

QStringView withoutEndOfFileMark(QStringView text) {
  return text.endsWith(QChar(0x1A)) ? text.chopped(1) : text;
}

qsizetype controlCharacterAt(QStringView line) {
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (c == u'\t' || c == u'\r' || c == u'\n') continue;
    if (c.category() == QChar::Other_Control) return i;
  }
  return -1;
}

QString controlCharacterText(QStringView line, qsizetype at) {
  return QStringLiteral("a control character (code %1) at character %2")
      .arg(line[at].unicode())
      .arg(at + 1);
}

}  // namespace common
