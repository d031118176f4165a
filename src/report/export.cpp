#include "report/export.h"

#include <xlsxwriter.h>

#include <QFile>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "common/cp1252.h"
#include "common/whole_file.h"

namespace report {

namespace {

struct Cell {
  int column = 0;
  const PlacedItem* item = nullptr;
};

struct Row {
  int page = 0;
  std::vector<Cell> cells;  // by column
};

bool included(const PlacedItem& item, int page, bool dataOnly) {
  if (item.kind != ItemKind::Text || item.text.trimmed().isEmpty()) return false;
  if (!dataOnly) return true;
  if (item.band == BandKind::PageHeader || item.band == BandKind::PageFooter) return false;
  return !(item.band == BandKind::ColumnHeader && page > 0);  // (3)
}

// The column edges of the whole report, read in a first pass over its pages.
struct Columns {
  std::vector<double> lefts;  // each column's left edge, mm
  QSizeF firstPageSize{210, 297};
  int pages = 0;

  [[nodiscard]] int of(double left) const {
    auto it = std::upper_bound(lefts.begin(), lefts.end(), left + 1e-9);
    return static_cast<int>(it - lefts.begin()) - 1;
  }
};

// Reads every page for the columns; false when cancelled.
bool scanColumns(PageSource& pages, bool dataOnly, Columns& c, const ProgressFn& progress,
                 int total) {
  std::set<double> lefts;
  pages.rewind();
  for (std::optional<Page> page; (page = pages.nextPage());) {
    if (c.pages == 0) c.firstPageSize = page->size;
    for (const PlacedItem& i : page->items)
      if (included(i, c.pages, dataOnly)) lefts.insert(i.rect.left());
    ++c.pages;
    if (progress && !progress(c.pages, total)) return false;
  }
  for (double l : lefts)  // (2)
    if (c.lefts.empty() || l - c.lefts.back() > 1.0) c.lefts.push_back(l);
  return true;
}

// The rows of page `p`.
std::vector<Row> pageRows(const Page& page, int p, const Columns& c, bool dataOnly) {
  std::vector<Row> rows;
  std::vector<const PlacedItem*> items;
  for (const PlacedItem& i : page.items)
    if (included(i, p, dataOnly)) items.push_back(&i);
  std::stable_sort(items.begin(), items.end(), [](const PlacedItem* a, const PlacedItem* b) {
    if (a->bandPrint != b->bandPrint) return a->bandPrint < b->bandPrint;
    return a->rect.top() < b->rect.top();
  });
  int print = -1;
  double top = 0;
  for (const PlacedItem* i : items) {
    if (i->bandPrint != print || i->rect.top() - top > 1.0) {  // (1)
      rows.push_back({p, {}});
      print = i->bandPrint;
      top = i->rect.top();
    }
    rows.back().cells.push_back({c.of(i->rect.left()), i});
  }
  for (Row& r : rows)
    std::stable_sort(r.cells.begin(), r.cells.end(),
                     [](const Cell& a, const Cell& b) { return a.column < b.column; });
  return rows;
}

// The texts of a row by column; two items in one column are joined by a blank.
std::vector<QString> rowTexts(const Row& row, size_t columns) {
  std::vector<QString> out(columns);
  for (const Cell& c : row.cells) {
    QString& s = out[c.column];
    if (!s.isEmpty()) s += u' ';
    s += c.item->text.trimmed();
  }
  return out;
}

QString csvField(const QString& s) {
  if (!s.contains(u',') && !s.contains(u'"') && !s.contains(u'\n') && !s.contains(u'\r')) return s;
  QString q = s;
  q.replace(u'"', QStringLiteral("\"\""));
  return u'"' + q + u'"';
}

// A document format written a row at a time: what goes before the first row, each row, and what
// ends the file.
class RowFormat {
 public:
  virtual ~RowFormat() = default;
  [[nodiscard]] virtual bool dataOnly() const { return false; }
  virtual QByteArray begin(const Columns&, const DocumentInfo&) { return {}; }
  virtual QByteArray row(const Row& r, const Columns& c) = 0;
  virtual QByteArray end() { return {}; }
};

class CsvFormat final : public RowFormat {
 public:
  [[nodiscard]] bool dataOnly() const override { return true; }
  QByteArray row(const Row& r, const Columns& c) override {
    QStringList fields;
    for (const QString& s : rowTexts(r, c.lefts.size())) fields << csvField(s);
    return common::toCp1252(fields.join(u',') + QStringLiteral("\r\n"));
  }
};

// A fixed-pitch page: each text starts at the character of its left edge (right-aligned texts
// end at the character of their right edge), pushed right past any text already on the line.
class TextFormat final : public RowFormat {
 public:
  QByteArray row(const Row& r, const Columns&) override {
    constexpr double kCharMm = 2.0;
    QString out;
    if (page_ >= 0 && r.page != page_) out += u'\f';
    page_ = r.page;
    QString line;
    for (const Cell& c : r.cells) {
      const QString s = c.item->text.trimmed();
      const QRectF& rect = c.item->rect;
      qsizetype at = std::lround(rect.left() / kCharMm);
      if (c.item->align & Qt::AlignRight)
        at = std::lround(rect.right() / kCharMm) - s.size();
      else if (c.item->align & Qt::AlignHCenter)
        at = std::lround(rect.center().x() / kCharMm) - s.size() / 2;
      if (!line.isEmpty()) at = std::max(at, line.size() + 1);
      line += QString(std::max<qsizetype>(0, at - line.size()), u' ') + s;
    }
    out += line + QStringLiteral("\r\n");
    return common::toCp1252(out);
  }
  QByteArray end() override { return page_ >= 0 ? QByteArray("\f") : QByteArray(); }

 private:
  int page_ = -1;  // of the last row written
};

class HtmlFormat final : public RowFormat {
 public:
  QByteArray begin(const Columns&, const DocumentInfo& info) override {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
               "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n<meta charset=\"UTF-8\"/>\n"
               "<title>%1</title>\n"
               "<style>td{padding:0 0.5em;vertical-align:top}.r{text-align:right}"
               ".b{font-weight:bold}hr{page-break-after:always}</style>\n</head>\n<body>\n")
        .arg(info.title.toHtmlEscaped())
        .toUtf8();
  }
  QByteArray row(const Row& r, const Columns& c) override {
    QString out;
    if (r.page != page_) {
      if (page_ >= 0) out += QStringLiteral("</table>\n<hr/>\n");
      out += QStringLiteral("<table class=\"page\">\n");
      page_ = r.page;
    }
    out += QStringLiteral("<tr>");
    std::vector<const PlacedItem*> byColumn(c.lefts.size(), nullptr);
    const std::vector<QString> texts = rowTexts(r, c.lefts.size());
    for (const Cell& cell : r.cells) byColumn[cell.column] = cell.item;
    for (size_t col = 0; col < texts.size(); ++col) {
      QStringList classes;
      if (const PlacedItem* i = byColumn[col]) {
        if (i->align & Qt::AlignRight) classes << QStringLiteral("r");
        if (i->font.bold) classes << QStringLiteral("b");
      }
      out += classes.isEmpty() ? QStringLiteral("<td>")
                               : QStringLiteral("<td class=\"%1\">").arg(classes.join(u' '));
      out += texts[col].toHtmlEscaped() + QStringLiteral("</td>");
    }
    out += QStringLiteral("</tr>\n");
    return out.toUtf8();
  }
  QByteArray end() override {
    QString out;
    if (page_ >= 0) out += QStringLiteral("</table>\n");
    out += QStringLiteral("</body>\n</html>\n");
    return out.toUtf8();
  }

 private:
  int page_ = -1;
};

QString rtfEscape(const QString& s) {
  QString out;
  for (QChar c : s) {
    const char16_t u = c.unicode();
    if (u == u'\\' || u == u'{' || u == u'}') {
      out += u'\\';
      out += c;
    } else if (u >= 0x20 && u < 0x80) {
      out += c;
    } else if (common::fitsCp1252(QStringView(&c, 1))) {
      const auto b = static_cast<unsigned char>(common::toCp1252(QStringView(&c, 1)).at(0));
      out += QStringLiteral("\\'%1").arg(b, 2, 16, QLatin1Char('0'));
    } else {
      out += QStringLiteral("\\u%1?").arg(static_cast<short>(u));
    }
  }
  return out;
}

// One paragraph per row, its texts at tab stops on their own positions (a right-aligned text on
// a right tab at its right edge).
class RtfFormat final : public RowFormat {
 public:
  QByteArray begin(const Columns& c, const DocumentInfo&) override {
    const QSizeF size = c.firstPageSize;
    return QStringLiteral(
               "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n"
               "\\paperw%1\\paperh%2\\margl0\\margr0\\margt567\\margb567\n")
        .arg(std::lround(size.width() * kTwipsPerMm))
        .arg(std::lround(size.height() * kTwipsPerMm))
        .toLatin1();
  }
  QByteArray row(const Row& r, const Columns&) override {
    QString out;
    if (page_ >= 0 && r.page != page_) out += QStringLiteral("\\page\n");
    page_ = r.page;
    QString stops, body;
    long last = -1;
    bool first = true;
    for (const Cell& c : r.cells) {
      const bool right = c.item->align & Qt::AlignRight;
      const long pos =
          std::lround((right ? c.item->rect.right() : c.item->rect.left()) * kTwipsPerMm);
      if (pos > last && (pos > 0 || right)) {
        stops += right ? QStringLiteral("\\tqr\\tx%1").arg(pos) : QStringLiteral("\\tx%1").arg(pos);
        body += QStringLiteral("\\tab ");
        last = pos;
      } else if (!first) {
        body += u' ';
      }
      first = false;
      const QString t2 = rtfEscape(c.item->text.trimmed());
      body += c.item->font.bold ? QStringLiteral("{\\b %1}").arg(t2) : t2;
    }
    const int fs = r.cells.empty() ? 20 : std::lround(r.cells.front().item->font.pointSize * 2);
    out += QStringLiteral("\\pard\\plain\\f0\\fs%1%2 %3\\par\n").arg(fs).arg(stops, body);
    return out.toLatin1();
  }
  QByteArray end() override { return "}"; }

 private:
  static constexpr double kTwipsPerMm = 1440 / 25.4;
  int page_ = -1;
};

bool isNumber(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
      return !v.isNull();
    default:
      return false;
  }
}

// The spreadsheet is kept by the library until it is closed, and written beside the file.
class XlsxWriter {
 public:
  explicit XlsxWriter(const QString& path) : path_(path), temp_(path + QStringLiteral(".part")) {}
  ~XlsxWriter() {
    if (wb_) lxw_workbook_free(wb_);
    if (!done_) QFile::remove(temp_);
  }

  bool begin(const Columns& c) {
    const QByteArray file = temp_.toLocal8Bit();
    wb_ = workbook_new(file.constData());
    if (!wb_) return false;
    ws_ = workbook_add_worksheet(wb_, nullptr);
    bold_ = workbook_add_format(wb_);
    format_set_bold(bold_);
    for (size_t col = 0; col + 1 < c.lefts.size(); ++col)
      worksheet_set_column(ws_, static_cast<lxw_col_t>(col), static_cast<lxw_col_t>(col),
                           std::max(8.0, (c.lefts[col + 1] - c.lefts[col]) / 2.0), nullptr);
    return true;
  }

  void row(const Row& r, const Columns& c) {
    const std::vector<QString> texts = rowTexts(r, c.lefts.size());
    std::vector<const PlacedItem*> byColumn(c.lefts.size(), nullptr);
    for (const Cell& cell : r.cells) byColumn[cell.column] = cell.item;
    const auto row = static_cast<lxw_row_t>(rows_++);
    for (size_t col = 0; col < texts.size(); ++col) {
      const PlacedItem* item = byColumn[col];
      if (!item) continue;
      const auto column = static_cast<lxw_col_t>(col);
      const bool alone = texts[col] == item->text.trimmed();
      if (alone && isNumber(item->value)) {
        worksheet_write_number(ws_, row, column, item->value.toDouble(),
                               numberFormat(item->format));
      } else {
        worksheet_write_string(ws_, row, column, texts[col].toUtf8().constData(),
                               item->font.bold ? bold_ : nullptr);
      }
    }
  }

  WriteResult finish() {
    const lxw_error err = workbook_close(wb_);
    wb_ = nullptr;
    if (err != LXW_NO_ERROR)
      return {false, QStringLiteral("Cannot write %1: %2").arg(path_, lxw_strerror(err))};
    done_ = true;  // put in place, or removed by putInPlace
    if (const QString why = common::putInPlace(temp_.toStdString(), path_.toStdString());
        !why.isEmpty())
      return {false, QStringLiteral("Cannot write %1").arg(why)};
    return {};
  }

 private:
  lxw_format* numberFormat(const QString& picture) {
    if (picture.isEmpty()) return nullptr;
    auto [it, fresh] = numberFormats_.try_emplace(picture, nullptr);
    if (fresh) {
      it->second = workbook_add_format(wb_);
      format_set_num_format(it->second, picture.toUtf8().constData());
    }
    return it->second;
  }

  QString path_, temp_;
  lxw_workbook* wb_ = nullptr;
  lxw_worksheet* ws_ = nullptr;
  lxw_format* bold_ = nullptr;
  std::map<QString, lxw_format*> numberFormats_;
  size_t rows_ = 0;
  bool done_ = false;
};

std::unique_ptr<RowFormat> rowFormat(ExportFormat format) {
  switch (format) {
    case ExportFormat::Csv:
      return std::make_unique<CsvFormat>();
    case ExportFormat::Text:
      return std::make_unique<TextFormat>();
    case ExportFormat::Html:
      return std::make_unique<HtmlFormat>();
    case ExportFormat::Rtf:
      return std::make_unique<RtfFormat>();
    default:
      return nullptr;
  }
}

WriteResult cannotWrite(const QString& path, const QString& why) {
  return {false, QStringLiteral("Cannot write %1: %2").arg(path, why)};
}

// Two passes over the pages: the columns, then the rows written as each page is read.
WriteResult exportRows(PageSource& pages, ExportFormat format, const QString& path,
                       const ProgressFn& progress) {
  const bool dataOnly = format == ExportFormat::Csv || format == ExportFormat::Xlsx;
  const int known = pages.pageCount();
  Columns columns;
  if (!scanColumns(pages, dataOnly, columns, progress, known < 0 ? 0 : 2 * known))
    return cancelledWrite();
  const int total = 2 * columns.pages;
  int done = columns.pages;
  auto pageDone = [&] { return !progress || progress(++done, total); };

  if (format == ExportFormat::Xlsx) {
    XlsxWriter xlsx(path);
    if (!xlsx.begin(columns)) return {false, QStringLiteral("Cannot write %1").arg(path)};
    pages.rewind();
    for (int p = 0; std::optional<Page> page = pages.nextPage(); ++p) {
      for (const Row& r : pageRows(*page, p, columns, dataOnly)) xlsx.row(r, columns);
      if (!pageDone()) return cancelledWrite();
    }
    return xlsx.finish();
  }

  std::unique_ptr<RowFormat> rows = rowFormat(format);
  // Written beside the file and put in its place at the end.
  common::WholeFile file(path.toStdString());
  if (!file.open()) return cannotWrite(path, file.reason());
  auto put = [&](const QByteArray& bytes) { return file.write(bytes) == bytes.size(); };
  if (!put(rows->begin(columns, pages.info()))) return cannotWrite(path, file.reason());
  pages.rewind();
  for (int p = 0; std::optional<Page> page = pages.nextPage(); ++p) {
    for (const Row& r : pageRows(*page, p, columns, dataOnly))
      if (!put(rows->row(r, columns))) return cannotWrite(path, file.reason());
    if (!pageDone()) {
      file.cancel();
      return cancelledWrite();
    }
  }
  if (!put(rows->end()) || !file.commit()) return cannotWrite(path, file.reason());
  return {};
}

}  // namespace

QString exportSuffix(ExportFormat format) {
  switch (format) {
    case ExportFormat::Pdf:
      return QStringLiteral("pdf");
    case ExportFormat::Csv:
      return QStringLiteral("csv");
    case ExportFormat::Text:
      return QStringLiteral("txt");
    case ExportFormat::Html:
      return QStringLiteral("html");
    case ExportFormat::Rtf:
      return QStringLiteral("rtf");
    case ExportFormat::Xlsx:
      return QStringLiteral("xlsx");
  }
  return {};
}

WriteResult exportReport(PageSource& pages, ExportFormat format, const QString& path,
                         const ProgressFn& progress) {
  if (format == ExportFormat::Pdf) return writePdf(pages, path, progress);
  return exportRows(pages, format, path, progress);
}

WriteResult exportDocument(const Document& doc, ExportFormat format, const QString& path) {
  DocumentPages pages(doc);
  return exportReport(pages, format, path);
}

}  // namespace report
