/*
 * Finds out which fields or columns a source reads by running its read() on made-up lines whose
 * contents name their own position. probeLayout tries a comma-separated line first and a column
 * line if the item code shows that the source cuts by position, then collects the positions in a
 * map that sorts and merges them. layoutText and failedFieldText turn the resulting ListLayout
 * into words.
 */
#include "pricelists/ListLayout.h"

#include <QRegularExpression>
#include <map>

#include "data/tables/Materials.h"

namespace pricelists {

namespace Materials = data::tables::Materials;

namespace {

// A position beyond these two limits is not on the probe line, so a source that reads further
// needs them raised.
constexpr int kProbeFields = 60;
constexpr int kProbeColumns = 400;
// Column n of the column probe is this character + n: no digit, blank, comma, quote or "$".
constexpr char16_t kColumnBase = 0x4E00;

QString fieldName(const data::Field* f) {
  static const std::vector<std::pair<const data::Field*, const char*>> kNames = {
      {&Materials::MATDESC, "description"}, {&Materials::UNITS, "units"},
      {&Materials::STKLINE, "stock line"},  {&Materials::STKGROUP, "stock group"},
      {&Materials::BARCODE, "bar code"},    {&Materials::SUPPCODE, "supplier"},
      {&Materials::AUTHOR, "author"},       {&Materials::PUBLISHER, "publisher"},
      {&Materials::SRCHNAME, "search name"}};
  // Compares addresses, so the pointer must be to the table's own field object. A field without an
  // entry is shown by its column name in lower case.
  for (const auto& [field, name] : kNames)
    if (field == f) return QString::fromLatin1(name);
  return QString::fromLatin1(f->name).toLower();
}

// What one probe line gave: each text the reader took, with its name.
std::vector<std::pair<QString, QString>> readProbe(const ListSource& source,
                                                   const RunOptions& options, RunKind kind,
                                                   const QString& line) {
  std::vector<std::pair<QString, QString>> seen;
  Reading r(options, kind);
  // Must come before read(): prices, numbers and notes are collected while the source names them.
  // Code, fields and prompt are picked from the finished item afterwards.
  r.probeInto(&seen);
  ItemRead item;
  source.read(r, line, item);
  // Put first, so the code leads the names when several values come from one field.
  if (!item.code.isEmpty()) seen.insert(seen.begin(), {QStringLiteral("item code"), item.code});
  for (const FieldValues* values : {&item.fields, &item.fillBlanks})
    for (const auto& [field, value] : *values)
      // The stock code is a key made of other fields, not a field of the list.
      if (value.typeId() == QMetaType::QString && field != &Materials::STOCKCODE)
        seen.push_back({fieldName(field), value.toString()});
  if (!item.prompt.isEmpty()) seen.push_back({QStringLiteral("extras prompt"), item.prompt});
  return seen;
}

// Values taken from the same position share one entry: names are joined without repeats and the
// largest width is kept.
void addName(std::map<int, LayoutField>& at, int from, int width, const QString& name) {
  LayoutField& f = at[from];
  f.from = from;
  f.width = std::max(f.width, width);
  if (!f.names.contains(name)) f.names << name;
}

}  // namespace

ListLayout probeLayout(const ListSource& source, const RunOptions& options, RunKind kind) {
  ListLayout layout;
  layout.headingLines = source.info().headingLines;
  std::map<int, LayoutField> at;

  QStringList tokens;
  // Quoted, so that both kinds of field read work: quoted() returns $3 and plain() the same with
  // its quotes, and the search for digits finds 3 in either.
  for (int i = 1; i <= kProbeFields; ++i) tokens << QStringLiteral("\"$%1\"").arg(i);
  const auto commaSeen = readProbe(source, options, kind, tokens.join(u','));
  // The item code of a comma list is one field; a column reader takes it with commas.
  bool commas = !commaSeen.empty();
  // A source taking its code from columns 1 to 10 would get the first two tokens with their
  // commas, which shows that it does not split at commas.
  for (const auto& [name, text] : commaSeen)
    if (name == QStringLiteral("item code") && text.contains(u',')) commas = false;
  if (commas) {
    static const QRegularExpression kToken(QStringLiteral("\\d+"));
    for (const auto& [name, text] : commaSeen) {
      // A value may join fields ("description" of two); rest() hands on the whole tail, of which
      // only the first field is the one read.
      for (auto it = kToken.globalMatch(text); it.hasNext();) {
        addName(at, it.next().captured().toInt(), 0, name);
        if (text.contains(u',')) break;
      }
    }
  } else {
    // Character n is the base plus n, so a text cut from this line tells by its first character
    // where it began.
    QString line;
    for (int c = 1; c <= kProbeColumns; ++c) line += QChar(char16_t(kColumnBase + c));
    layout.columns = true;
    for (const auto& [name, text] : readProbe(source, options, kind, line)) {
      const QString t = text.trimmed();
      // A text that starts with another character was not cut from the probe line and has no
      // column to show.
      if (t.isEmpty() || t.front().unicode() <= kColumnBase) continue;
      const int from = t.front().unicode() - kColumnBase;
      // Counts how far the characters follow one another. Columns 11 to 15 give from 11 and width
      // 5; if the reader joined columns 30 to 34 to them, the run stops at the sixth character and
      // the width stays 5.
      int width = 0;
      while (width < t.size() && t[width].unicode() == kColumnBase + from + width) ++width;
      // A run that reaches the last probe column is stored as width 0, to the end of the line:
      // from 380 with width 21 ends at column 400.
      addName(at, from, from + width - 1 >= kProbeColumns ? 0 : width, name);
    }
  }
  if (at.empty()) return layout;
  // Fills the gaps of a comma list with nameless fields. If 1 and 3 are read, field 2 is added and
  // shown as not used. Columns between fixed fields are not filled in.
  int next = 1;
  for (auto& [from, f] : at) {
    if (!layout.columns)
      for (; next < from; ++next) layout.fields.push_back({next, 0, {}});
    layout.fields.push_back(f);
    next = from + 1;
  }
  return layout;
}

QString layoutText(const ListLayout& layout) {
  if (layout.empty()) return {};
  QString text = layout.headingLines == 0
                     ? QStringLiteral("No heading line: every line is an item.")
                 : layout.headingLines == 1
                     ? QStringLiteral("The first line is a heading line and is skipped.")
                     : QStringLiteral("The first %1 lines are headings and are skipped.")
                           .arg(layout.headingLines);
  QStringList parts;
  for (const LayoutField& f : layout.fields) {
    const QString what = f.names.isEmpty() ? QStringLiteral("(not used)") : f.names.join(u'/');
    // Gives "3 description" for a comma field, "40- description" for columns to the end of the
    // line and "11-15 units" for a column range.
    if (!layout.columns)
      parts << QStringLiteral("%1 %2").arg(f.from).arg(what);
    else if (f.width == 0)
      parts << QStringLiteral("%1- %2").arg(f.from).arg(what);
    else
      parts << QStringLiteral("%1-%2 %3").arg(f.from).arg(f.from + f.width - 1).arg(what);
  }
  text += layout.columns ? QStringLiteral(" Each item line in fixed columns: ")
                         : QStringLiteral(
                               " Each item line, fields separated by commas (text may be in "
                               "double quotes): ");
  return text + parts.join(QStringLiteral(", ")) + u'.';
}

QString failedFieldText(const ListLayout& layout, const QString& failure) {
  // The longest name the refusal holds: "buy price" before "price".
  const LayoutField* found = nullptr;
  QString name;
  for (const LayoutField& f : layout.fields)
    for (const QString& n : f.names)
      if (n.size() > name.size() && failure.contains(n, Qt::CaseInsensitive)) {
        found = &f;
        name = n;
      }
  if (!found) return {};
  QString where;
  if (!layout.columns)
    where = QStringLiteral("field %1").arg(found->from);
  else if (found->width == 0)
    where = QStringLiteral("column %1 on").arg(found->from);
  else
    where = QStringLiteral("columns %1-%2").arg(found->from).arg(found->from + found->width - 1);
  // A name is set whenever a field was found and is then at least one character long, so there is
  // a first letter to change.
  name[0] = name[0].toUpper();
  return QStringLiteral("%1 is %2 of each item line.").arg(name, where);
}

}  // namespace pricelists
