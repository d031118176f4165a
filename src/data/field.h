#pragma once
// data::TableName and data::Field: the name of a table and of each of its fields as compile-time
// constants, so that a misspelt name fails to compile. They are declared once, in the table's
// declaration list data/schema/<Table>.def, from which the schema is built too; data/tables/
// <Table>.h makes them constants in namespace data::tables::<Table>:
//
//   namespace CBBkHdr = data::tables::CBBkHdr;
//   data::Table banks{conn, CBBkHdr::kTable, CBBkHdr::BANKCODE};
//   edit->setText(banks.asString(CBBkHdr::NAME));
//   edit->setMaxLength(CBBkHdr::NAME.width);
//
// Either converts implicitly to a QString that shares the constant's static text (no copy, as
// QStringLiteral makes), so it goes wherever the data layer, a grid column or a filter takes a
// name. Only the declaration macros make one: the two spellings of the name are one text.

#include <cstddef>
#include <string_view>

class QString;

namespace data {

// The name, upper case for fields, as the file spells it for tables ("CBBkHdr").
struct Name {
  template <std::size_t N>
  constexpr Name(const char (&text)[N], const char16_t (&text16)[N])
      : name(text), utf16(text16, N - 1) {}

  const char* name;  // NUL-terminated; for the engine and data::schema lookups
  std::u16string_view utf16;

  [[nodiscard]] constexpr std::string_view view() const { return {name, utf16.size()}; }
  // Shares the static text, as QStringLiteral does. Out of line, so that a header of constants
  // costs a window nothing beyond what it includes anyway.
  operator QString() const;  // NOLINT: implicit by design, a name goes where a QString goes
};

struct TableName : Name {
  using Name::Name;
};

// A field as its table declares it. The width is the declared one: the number of characters of a
// C field (an edit's maximum length), the digits of an N field with its sign and point; for the
// fixed-width types (I, D, L, M, B, T) their width on disk.
struct Field : Name {
  template <std::size_t N>
  constexpr Field(const char (&text)[N], const char16_t (&text16)[N], char type, int width,
                  int decimals = 0)
      : Name(text, text16), type(type), width(width), decimals(decimals) {}

  char type;  // the FoxPro letter: C N I D L M B T
  int width;
  int decimals;
};

}  // namespace data
