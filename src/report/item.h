#pragma once
// What a band holds: texts (literal, from a field through a display picture, or computed at print
// time), lines, boxes, images and EAN-13 symbols. Geometry is in millimetres from the top-left of
// the band. An item's public fields may be changed by before-print code; the change holds for
// every later print of the band until changed again.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <functional>

namespace report {

class PrintContext;

// A font by name; a family that is not installed is replaced when the report is rendered
// (see resolveFont in text_metrics.h).
struct FontSpec {
  QString family = QStringLiteral("Arial");
  double pointSize = 10.0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  QColor color = Qt::black;  // of the text
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// The regular face at `pointSize`.
[[nodiscard]] inline FontSpec plainFont(double pointSize) {
  FontSpec f;
  f.pointSize = pointSize;
  return f;
}

// The bold face of report headings and totals.
[[nodiscard]] inline FontSpec boldFont(double pointSize = 10.0) {
  FontSpec f;
  f.pointSize = pointSize;
  f.bold = true;
  return f;
}

enum class ItemKind { Text, Line, Box, Image, Ean13 };

// How an image meets its box: its own size from the top-left corner, its own size centred, or
// scaled to fill the box.
enum class ImageFit { AsIs, Centre, Stretch };

using ComputeFn = std::function<QString(const PrintContext&)>;

struct Item {
  ItemKind kind = ItemKind::Text;
  // A line runs from the top-left to the bottom-right corner of rect (a horizontal line has
  // height 0).
  QRectF rect;
  bool visible = true;

  // Content of a Text or Ean13 item, first that is set: compute, then field (shown through
  // format), then text.
  ComputeFn compute;
  QString field;
  QString format;
  QString text;

  FontSpec font;
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
  // Counter-clockwise degrees: 0, 90 (reads bottom to top) or 270 (reads top to bottom). rect is
  // the area on the page; the text runs along its height when turned.
  int rotation = 0;
  bool wordWrap = false;
  // A memo: wraps, and the band grows so that the whole text shows.
  bool stretch = false;

  double penWidth = 0.2;  // mm, lines and boxes

  QImage image;
  ImageFit fit = ImageFit::AsIs;

  // EAN-13: the digits under the bars, and the quiet zones of 11 and 7 modules either side.
  bool showDigits = true;
  bool quietZones = true;
};

}  // namespace report
