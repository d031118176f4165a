#pragma once
// Text files that come from outside (client lists, bank statements, price lists): what a reader
// takes as their text. Line ends (CR LF, LF) are the reader's own; a tab is text; one Ctrl-Z at the
// very end is an old end-of-file mark, not text. Any other control character (a NUL, a form feed,
// an escape, the C1 controls) has no place in a stored name or narrative, so a line holding one is
// a bad line, handled as its reader handles its other bad lines.

#include <QString>
#include <QStringView>

namespace common {

// `text` without one final Ctrl-Z (0x1A), if it ends with one.
[[nodiscard]] QStringView withoutEndOfFileMark(QStringView text);

// The position (from 0) of the first control character of `line` other than a tab, CR or LF; -1
// when there is none.
[[nodiscard]] qsizetype controlCharacterAt(QStringView line);

// How a message names the control character at `at` of `line`: "a control character (code 0)
// at character 5" (counted from 1).
[[nodiscard]] QString controlCharacterText(QStringView line, qsizetype at);

}  // namespace common
