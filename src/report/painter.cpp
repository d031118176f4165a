/*
 * Draws pages item by item and sends whole reports to a PDF file or a printer. The writePdf and
 * print overloads lead to paintAll, which rewinds the page source, pulls one page at a time, sets
 * the device to that page's size and has paintPage draw it. Item rects are in millimetres and are
 * drawn in units of U to the millimetre; paintPage sets the scale that turns those units into
 * device pixels. Failure and cancelling travel back as a WriteResult.
 */
#include "report/painter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <algorithm>
#include <optional>

#include "common/whole_file.h"
#include "report/text_metrics.h"

namespace report {

namespace {

constexpr double U = kUnitsPerMm;

QRectF units(const QRectF& mm) { return {mm.x() * U, mm.y() * U, mm.width() * U, mm.height() * U}; }

void drawText(QPainter& p, const PlacedItem& item) {
  p.setFont(qtFont(item.font));
  int flags = static_cast<int>(item.align);
  if (item.wordWrap) flags |= Qt::TextWordWrap;
  const QRectF r = units(item.rect);
  // Other angles are drawn upright. The origin moves to the rect's centre and the text box gets
  // width and height swapped around it, so once turned it covers the same rect: 20 by 60 becomes
  // (-30, -10, 60, 20).
  if (item.rotation == 90 || item.rotation == 270) {
    p.save();
    p.translate(r.center());
    p.rotate(item.rotation == 90 ? -90 : 90);  // Qt turns clockwise
    const QRectF turned(-r.height() / 2, -r.width() / 2, r.height(), r.width());
    p.drawText(turned, flags, item.text);
    p.restore();
    return;
  }
  p.drawText(r, flags, item.text);
}

// The bars fill the rect's width (with the quiet zones when kept); the digits take the bottom
// of the rect, under the bars, with the first digit left of the start guard.
void drawEan13(QPainter& p, const PlacedItem& item) {
  p.save();
  QRectF r = units(item.rect);
  if (item.rotation == 90 || item.rotation == 270) {
    p.translate(r.center());
    p.rotate(item.rotation == 90 ? -90 : 90);
    r = QRectF(-r.height() / 2, -r.width() / 2, r.height(), r.width());
  }
  // The symbol is 95 modules wide, plus 11 on the left and 7 on the right with quiet zones: a rect
  // 226 units wide gives modules of 2 units and bars starting 22 units in.
  const int quiet = item.quietZones ? 11 + 7 : 0;
  const double module = r.width() / (95 + quiet);
  const double left = r.left() + (item.quietZones ? 11 * module : 0);
  QFont font = qtFont(item.font);
  if (item.showDigits && item.text.size() == 13) {
    // Digits too wide for the space between the guard bars are set smaller: on a narrow symbol
    // the guards cut through them.
    const QFontMetricsF fm(font);
    const double widest = std::max({fm.horizontalAdvance(item.text.mid(1, 6)),
                                    fm.horizontalAdvance(item.text.mid(7, 6)),
                                    fm.horizontalAdvance(item.text.left(1)) * 6});
    // Each group of six digits has 42 modules between guards, so 40 leaves a little air. A 30
    // pixel font whose widest run is 120 in a room of 80 becomes 20. pixelSize() is -1 for a font
    // sized in points, which is left as it is.
    const double room = 40 * module;
    if (widest > room && font.pixelSize() > 0)
      font.setPixelSize(std::max(1, int(font.pixelSize() * room / widest)));
  }
  // Measured after the font may have shrunk, so the bars gain the height the digits give up.
  const double textH = item.showDigits ? QFontMetricsF(font).height() : 0;
  const double barsH = std::max(0.0, r.height() - textH);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  for (int i = 0; i < item.modules.size(); ++i) {
    if (item.modules[i] != u'1') continue;
    // The start, middle and end guards run half the digits' height below the other bars.
    const bool guard = i < 3 || (i >= 45 && i < 50) || i >= 92;
    const double h = guard ? std::min(r.height(), barsH + textH / 2) : barsH;
    p.drawRect(QRectF(left + i * module, r.top(), module, h));
  }
  if (item.showDigits && item.text.size() == 13) {
    p.setFont(font);
    p.setPen(Qt::black);
    const double ty = r.top() + barsH;
    p.drawText(QRectF(left - 8 * module, ty, 7 * module, textH), Qt::AlignRight | Qt::AlignTop,
               item.text.left(1));
    p.drawText(QRectF(left + 3 * module, ty, 42 * module, textH), Qt::AlignHCenter | Qt::AlignTop,
               item.text.mid(1, 6));
    p.drawText(QRectF(left + 50 * module, ty, 42 * module, textH), Qt::AlignHCenter | Qt::AlignTop,
               item.text.mid(7, 6));
  }
  p.restore();
}

}  // namespace

void paintPage(QPainter& p, const Page& page, double pxPerMm) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // From here one millimetre is U painter units and lands on pxPerMm pixels, so pen widths are
  // multiplied by U just as positions are.
  p.scale(pxPerMm / U, pxPerMm / U);
  for (const PlacedItem& item : page.items) {
    QPen pen(Qt::black, item.penWidth * U);
    switch (item.kind) {
      case ItemKind::Text:
        p.setPen(item.font.color);
        drawText(p, item);
        break;
      case ItemKind::Line:
        p.setPen(pen);
        p.drawLine(units(item.rect).topLeft(), units(item.rect).bottomRight());
        break;
      case ItemKind::Box:
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(units(item.rect));
        break;
      case ItemKind::Image:
        p.drawImage(units(item.rect), item.image);
        break;
      case ItemKind::Ean13:
        drawEan13(p, item);
        break;
    }
  }
  p.restore();
}

namespace {

// Pages wider than long go to the device in landscape, so a printer feeds them the usual way.
template <class Device>
bool setPage(Device& device, const Page& page) {
  QSizeF s = page.size;
  const bool landscape = s.width() > s.height();
  // QPageLayout takes the upright size and turns it itself: a 297 by 210 mm page is passed as 210
  // by 297 with Landscape.
  if (landscape) s.transpose();
  QPageLayout layout(QPageSize(s, QPageSize::Millimeter),
                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  return device.setPageLayout(layout);
}

template <class Device>
WriteResult paintAll(PageSource& pages, Device& device, const QString& where,
                     const ProgressFn& progress) {
  pages.rewind();
  std::optional<Page> page = pages.nextPage();
  if (!page) return {};
  // The first page's layout has to be in place before painting begins; later ones are set just
  // before newPage, which starts a page with them.
  setPage(device, *page);
  QPainter painter;
  if (!painter.begin(&device)) return {false, QStringLiteral("Cannot write to %1").arg(where)};
  for (int done = 0; page; page = pages.nextPage()) {
    if (done > 0) {
      setPage(device, *page);
      if (!device.newPage()) return {false, QStringLiteral("Cannot write to %1").arg(where)};
    }
    // At 1200 dots per inch this is about 47.2 pixels to the millimetre.
    const double pxPerMm = device.resolution() / 25.4;
    paintPage(painter, *page, pxPerMm);
    ++done;
    // pageCount() can be -1 while the total is unknown; progress is then given 0.
    if (progress && !progress(done, std::max(0, pages.pageCount()))) {
      painter.end();
      return cancelledWrite();
    }
  }
  if (!painter.end()) return {false, QStringLiteral("Cannot finish %1").arg(where)};
  return {};
}

}  // namespace

WriteResult cancelledWrite() {
  WriteResult r{false, QStringLiteral("Cancelled")};
  r.cancelled = true;
  return r;
}

WriteResult writePdf(PageSource& pages, const QString& path, const ProgressFn& progress) {
  // Written beside the file and put in its place at the end.
  common::WholeFile file(path.toStdString());
  if (!file.open()) return {false, QStringLiteral("Cannot write %1: %2").arg(path, file.reason())};
  WriteResult r;
  {
    // The writer points at file, so this scope ends its life before the file is committed or
    // cancelled.
    QPdfWriter pdf(&file);
    pdf.setResolution(1200);
    pdf.setTitle(pages.info().title);
    pdf.setCreator(QStringLiteral("Fieldwise"));
    r = paintAll(pages, pdf, path, progress);
    if (r && pages.pageCount() == 0) {
      // A report of no pages still leaves a valid (blank) file for whoever attaches it.
      QPainter painter(&pdf);
    }
  }
  if (!r) {
    file.cancel();
    return r;
  }
  if (!file.commit())
    return {false, QStringLiteral("Cannot write %1: %2").arg(path, file.reason())};
  return {};
}

WriteResult writePdf(const Document& doc, const QString& path) {
  DocumentPages pages(doc);
  return writePdf(pages, path);
}

WriteResult print(PageSource& pages, QPrinter& printer, const ProgressFn& progress) {
  // Puts the origin at the corner of the paper rather than of the printable area, so the printer's
  // margins do not shift the items.
  printer.setFullPage(true);
  printer.setDocName(pages.info().title);
  return paintAll(
      pages, printer,
      printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName(), progress);
}

WriteResult print(const Document& doc, QPrinter& printer) {
  DocumentPages pages(doc);
  return print(pages, printer);
}

WriteResult print(PageSource& pages, const QString& printerName, const ProgressFn& progress) {
  QPrinter printer(QPrinter::HighResolution);
  if (!printerName.isEmpty()) {
    if (QPrinterInfo::printerInfo(printerName).isNull())
      return {false, QStringLiteral("No printer named %1").arg(printerName)};
    printer.setPrinterName(printerName);
  }
  // A copies value of 0 or less still prints once.
  printer.setCopyCount(std::max(1, pages.info().copies));
  return print(pages, printer, progress);
}

WriteResult print(const Document& doc, const QString& printerName) {
  DocumentPages pages(doc);
  return print(pages, printerName);
}

}  // namespace report
