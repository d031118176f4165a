#pragma once
// The fields of one list line and the numbers in them.
//
// CommaFields consumes a comma-separated line from its start, field by field, in the order a
// source's layout names them:
//  (1) plain(): the text up to the next comma; the text and that comma are removed.
//  (2) quoted(): everything up to and including the next double quote is dropped; the value runs
//      to the next double quote that is not doubled ("" inside it is one "); the value, its
//      closing quote and the comma after it are removed.
//  (3) rest(): the last field of a line is the whole rest of it.
//  (4) When the comma or quote looked for is missing the field reads empty and nothing is removed.
//  (6) plainOrQuoted(): a field that begins with a double quote (blanks before it allowed) is read
//      as (2), any other as (1); a quote further on belongs to a later field.
//  So commas inside a quoted value do not split it, and a quote in a plain field is text. Nothing
//  is trimmed.
//
// readListNumber reads a number as lists write them:
//  (5) a decimal with a full stop whatever the machine's settings, blanks around it allowed, no
//      thousands separators, no exponent; an empty field is 0; blanks alone, or any other text,
//      are no number.

#include <QString>
#include <QStringView>
#include <optional>

namespace pricelists {

class CommaFields {
 public:
  explicit CommaFields(QStringView line) : rest_(line) {}

  QString plain();          // (1)
  QString quoted();         // (2)
  QString plainOrQuoted();  // (6)
  void skip() { (void)plain(); }
  QString rest();  // (3)
  // True when the next field opens with a double quote.
  [[nodiscard]] bool quotedNext() const { return rest_.startsWith(u'"'); }
  // What is left of the line.
  [[nodiscard]] QStringView remaining() const { return rest_; }

 private:
  QStringView rest_;
};

// Characters `from` (counted from 1) to `from + width - 1` of `line`: what there is of them.
[[nodiscard]] QString columns(QStringView line, int from, int width);
// Characters `from` (from 1) to the end of `line`.
[[nodiscard]] QString columnsFrom(QStringView line, int from);

// (5)
[[nodiscard]] std::optional<double> readListNumber(QStringView text);

}  // namespace pricelists
