#pragma once
// A report layout: page set-up, bands and the data they print, declared in C++. A layout is a
// class deriving from Layout whose constructor declares the bands; its public fields are set by
// the window that opens it (iCoyCode, the period...) and read by its before-print code, which
// captures `this`. render() (renderer.h) runs it into pages.
//
// The run, for each row of the data source (or once when the layout has none):
//   group footers of the groups whose key changed (innermost first), then their headers
//   (outermost first), the detail band, then each sub-detail in order: its source is opened for
//   the row, its header prints before its first row, its band (and nested sub-details) once per
//   row, its footer after the last.
// Before the first row the page header, title and column header print; after the last row the
// open groups' footers and the summary. Every page starts with the page header and column header
// and ends with the page footer at the bottom margin.
//
// Bands are owned by the layout and keep their address; a layout object must outlive every
// render of it and is not copied.

#include <QDate>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "report/band.h"
#include "report/data_source.h"

namespace report {

class Layout;

struct PageSetup {
  QSizeF size{210.0, 297.0};                                    // mm, portrait; A4 unless set
  bool landscape = false;                                       // swaps width and length
  double left = 10.0, top = 10.0, right = 10.0, bottom = 10.0;  // margins, mm
  // Detail bands flow across `columns` before moving down (label sheets), columnGap mm apart.
  int columns = 1;
  double columnGap = 0.0;

  static constexpr QSizeF kA4{210.0, 297.0};
  static constexpr QSizeF kLetter{215.9, 279.4};
  [[nodiscard]] QSizeF pageSize() const { return landscape ? size.transposed() : size; }
};

// What before-print code and computed items see while a band prints.
class PrintContext {
 public:
  // The field of the band's current row; a sub-detail's band falls back to the rows it belongs
  // to (its master's, and so on up). A group footer sees the last row of its group. Invalid when
  // no row has the field.
  [[nodiscard]] QVariant value(const QString& field) const;
  [[nodiscard]] double number(const QString& field) const { return value(field).toDouble(); }
  [[nodiscard]] QString text(const QString& field) const { return value(field).toString(); }

  [[nodiscard]] int pageNumber() const { return page_; }
  [[nodiscard]] QDate printDate() const { return printDate_; }
  // 1 for the first row of the band's data source in this run of it.
  [[nodiscard]] int rowNumber() const { return rowNumber_; }
  [[nodiscard]] Band& band() const { return *band_; }

 private:
  friend class Renderer;
  struct RowRef {
    QStringList fields;
    QVariantList values;
  };
  std::vector<const RowRef*> rows_;  // innermost first
  Band* band_ = nullptr;
  int page_ = 0;
  int rowNumber_ = 0;
  QDate printDate_;
};

class Group {
 public:
  using KeyFn = std::function<QVariant(const PrintContext&)>;
  explicit Group(KeyFn key) : key(std::move(key)) {}
  Group(const Group&) = delete;
  Group& operator=(const Group&) = delete;

  Band& addHeader(double height);
  Band& addFooter(double height);
  [[nodiscard]] Band* header() const { return header_.get(); }
  [[nodiscard]] Band* footer() const { return footer_.get(); }

  KeyFn key;

 private:
  std::unique_ptr<Band> header_, footer_;
};

// Rows printed under each row of the band it hangs from (the layout's detail or another
// sub-detail's band), from a source the layout opens for that row.
class SubDetail {
 public:
  // Called before each run with the master row current: returns the source to read (borrowed;
  // it must live until the run ends; first() is called on it), or nullptr to print nothing.
  using OpenFn = std::function<DataSource*(const PrintContext&)>;
  SubDetail(OpenFn open, double height)
      : open(std::move(open)), band(BandKind::SubDetail, height) {}
  SubDetail(const SubDetail&) = delete;
  SubDetail& operator=(const SubDetail&) = delete;

  Band& addHeader(double height);
  Band& addFooter(double height);
  SubDetail& addSubDetail(OpenFn open, double height);
  [[nodiscard]] Band* header() const { return header_.get(); }
  [[nodiscard]] Band* footer() const { return footer_.get(); }
  [[nodiscard]] const std::vector<std::unique_ptr<SubDetail>>& children() const {
    return children_;
  }

  OpenFn open;
  Band band;
  // With no rows: print the header, the band once with empty fields, and the footer.
  bool printIfEmpty = false;

 private:
  std::unique_ptr<Band> header_, footer_;
  std::vector<std::unique_ptr<SubDetail>> children_;
};

class Layout {
 public:
  Layout() = default;
  virtual ~Layout() = default;
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;

  // The rows the detail band prints (borrowed; must outlive render()). None: the detail band
  // prints once.
  void setDataSource(DataSource* source) { source_ = source; }
  [[nodiscard]] DataSource* dataSource() const { return source_; }

  Band& addTitle(double height);
  Band& addPageHeader(double height);
  Band& addColumnHeader(double height);
  Band& addDetail(double height);
  Band& addSummary(double height);
  Band& addPageFooter(double height);
  // Groups nest in the order they are added: the first is the outermost.
  Group& addGroup(const QString& keyField);
  Group& addGroup(Group::KeyFn key);
  SubDetail& addSubDetail(SubDetail::OpenFn open, double height);

  [[nodiscard]] Band* title() const { return title_.get(); }
  [[nodiscard]] Band* pageHeader() const { return pageHeader_.get(); }
  [[nodiscard]] Band* columnHeader() const { return columnHeader_.get(); }
  [[nodiscard]] Band* detail() const { return detail_.get(); }
  [[nodiscard]] Band* summary() const { return summary_.get(); }
  [[nodiscard]] Band* pageFooter() const { return pageFooter_.get(); }
  [[nodiscard]] const std::vector<std::unique_ptr<Group>>& groups() const { return groups_; }
  [[nodiscard]] const std::vector<std::unique_ptr<SubDetail>>& subDetails() const {
    return subDetails_;
  }

  PageSetup page;
  // Names the print job and the PDF document.
  QString reportTitle;
  // Runs at the start of every render, before the first band: open queries, reset totals.
  std::function<void()> beforeReport;
  // False: a data source without rows gives a report of no pages.
  bool printIfEmpty = true;
  // The date printed by addPrintDate items; today when not set.
  QDate printDate;
  // Where print() sends the report: empty is the default printer.
  QString printerName;
  int copies = 1;
  // Print from the preview renders the report again, its data read anew, in place of the pages
  // shown (a label whose price changed meanwhile prints the new price).
  bool printAfresh = false;
  // How the preview opens.
  bool previewMaximised = false;

 private:
  DataSource* source_ = nullptr;
  std::unique_ptr<Band> title_, pageHeader_, columnHeader_, detail_, summary_, pageFooter_;
  std::vector<std::unique_ptr<Group>> groups_;
  std::vector<std::unique_ptr<SubDetail>> subDetails_;
};

}  // namespace report
