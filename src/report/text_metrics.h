#pragma once
// Fonts and text measure, shared by the renderer (which sizes stretching bands) and the painters
// (which draw), so that what was measured is what is drawn. Both work in hundredths of a
// millimetre with pixel-sized fonts, which keeps the measure independent of any device's dots
// per inch.

#include <QFont>
#include <QString>

#include "report/item.h"

namespace report {

inline constexpr double kUnitsPerMm = 100.0;

// `font` with its family replaced when it is not installed: by an installed face of the same
// kind (sans serif for Arial, Tahoma, MS Sans Serif...; serif for Times...; fixed pitch for
// Courier...), else the system's general font. Results are cached for the process.
[[nodiscard]] FontSpec resolveFont(const FontSpec& font);

// The QFont of a resolved FontSpec at kUnitsPerMm units per millimetre.
[[nodiscard]] QFont qtFont(const FontSpec& font);

// Height in mm that `text` takes in a box `widthMm` wide, wrapped at words when `wrap`.
[[nodiscard]] double textHeightMm(const QString& text, const FontSpec& font, double widthMm,
                                  bool wrap);

// Width in mm that `text` takes on one line.
[[nodiscard]] double textWidthMm(const QString& text, const FontSpec& font);

}  // namespace report
