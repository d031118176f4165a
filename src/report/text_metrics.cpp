/*
 * Finds an installed font for the family a layout names and measures text with it. The measuring
 * functions build their font through qtFont() and do not resolve the family themselves, so callers
 * pass a FontSpec that has been through resolveFont(). Lengths are worked out in kUnitsPerMm units
 * and divided back to millimetres.
 */
#include "report/text_metrics.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QStringList>
#include <cmath>

namespace report {
namespace {

bool installed(const QString& family) {
  static const QStringList families = QFontDatabase::families();
  return families.contains(family, Qt::CaseInsensitive);
}

QString substitute(const QString& family) {
  static const QStringList serifNames = {"times", "georgia", "garamond", "book antiqua", "serif"};
  static const QStringList fixedNames = {"courier", "consolas", "lucida console", "mono"};
  const QString f = family.toLower();
  QStringList candidates = {"Liberation Sans", "Arimo", "DejaVu Sans", "Noto Sans", "FreeSans"};
  for (const QString& n : serifNames)
    if (f.contains(n))
      candidates = {"Liberation Serif", "Tinos", "DejaVu Serif", "Noto Serif", "FreeSerif"};
  for (const QString& n : fixedNames)
    if (f.contains(n))
      candidates = {"Liberation Mono", "Cousine", "DejaVu Sans Mono", "Noto Mono", "FreeMono"};
  // A script face ("Monotype Corsiva") would otherwise fall to the fixed pitch for its "mono".
  static const QStringList scriptNames = {"corsiva", "script", "chancery"};
  // Tested last because each loop overwrites the choice of the ones before it.
  for (const QString& n : scriptNames)
    if (f.contains(n))
      candidates = {"URW Chancery L", "Z003", "TeX Gyre Chorus", "Liberation Serif",
                    "DejaVu Serif"};
  for (const QString& c : candidates)
    if (installed(c)) return c;
  return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

}  // namespace

FontSpec resolveFont(const FontSpec& font) {
  static QHash<QString, QString> cache;
  // Keyed by the family as written, so each spelling is looked up once; size and style are carried
  // over from the argument.
  auto it = cache.find(font.family);
  if (it == cache.end())
    it = cache.insert(font.family, installed(font.family) ? font.family : substitute(font.family));
  FontSpec r = font;
  r.family = it.value();
  return r;
}

QFont qtFont(const FontSpec& font) {
  QFont f(font.family);
  // 10 points give 10 * 25.4 / 72 * 100 = 352.8, rounded to 353 pixels. The lower bound of 1 is
  // there because Qt needs a positive pixel size.
  f.setPixelSize(
      std::max(1, static_cast<int>(std::lround(font.pointSize * 25.4 / 72.0 * kUnitsPerMm))));
  f.setBold(font.bold);
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  // Hinting snaps glyphs to a device grid; we measure in abstract units, so keep outlines true.
  f.setHintingPreference(QFont::PreferNoHinting);
  // No ligatures: a PDF showing "ﬂ" for "fl" defeats searching and copying its text.
  f.setStyleStrategy(QFont::PreferNoShaping);
  return f;
}

double textHeightMm(const QString& text, const FontSpec& font, double widthMm, bool wrap) {
  const QFontMetricsF fm(qtFont(font));
  // Empty text still counts as one line, so an empty stretching item asks for a line's height.
  if (text.isEmpty()) return fm.height() / kUnitsPerMm;
  const int flags = wrap ? Qt::TextWordWrap : 0;
  // The box is 1e7 units, or 100 m, high, so only the width limits the text.
  const QRectF r = fm.boundingRect(QRectF(0, 0, widthMm * kUnitsPerMm, 1e7), flags, text);
  return r.height() / kUnitsPerMm;
}

double textWidthMm(const QString& text, const FontSpec& font) {
  return QFontMetricsF(qtFont(font)).horizontalAdvance(text) / kUnitsPerMm;
}

}  // namespace report
