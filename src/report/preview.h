#pragma once
// The preview of a report: page navigation, zoom, print and export. Given a layout it owns it
// and shows the first page as soon as it is rendered, then renders the rest a page at a time in
// work posted through the window seam (ui::post), so the event loop is never held for the whole
// report and nothing runs on another thread; the page count is shown once known, and moving to
// a page not yet rendered renders up to it. Pages are kept in a PageStore (a few in memory, the
// rest in a temporary file); print and export read them from there, rendering what is left, with
// a progress box that can cancel them.
//
// Shown beside the window that opened it by showPreview, through the window seam
// (ui::showModeless), so tests look at it instead of leaving it open; its save dialog goes
// through the seam too.

#include <QDialog>
#include <functional>
#include <memory>

#include "report/document.h"
#include "report/export.h"
#include "report/layout.h"

class QComboBox;
class QLabel;
class QScrollArea;

namespace report {

class PageStore;

class PreviewWindow : public QDialog {
  Q_OBJECT

 public:
  explicit PreviewWindow(Document doc, QWidget* parent = nullptr);
  explicit PreviewWindow(std::unique_ptr<Layout> layout, QWidget* parent = nullptr);
  ~PreviewWindow() override;

  [[nodiscard]] int pageIndex() const { return page_; }
  // The pages rendered so far: all of them once complete().
  [[nodiscard]] int pageCount() const;
  [[nodiscard]] bool complete() const;
  // Page `index` (rendered up to it when needed), or nullptr when the report has no such page.
  const Page* page(int index);
  [[nodiscard]] DocumentInfo info() const;
  // Renders the next page; false once the report is complete. Posted after each page until then.
  bool renderStep();
  // Device-independent pixels per millimetre at the current zoom.
  [[nodiscard]] double pixelsPerMm() const;

  // Asks where to export: sets the format and returns the path, or "" to cancel. The default
  // asks through the seam's save-file dialog, offering PDF first.
  std::function<QString(ExportFormat&)> chooseExportFile;

 signals:
  // The report went to the printer whole (not cancelled, not refused).
  void printed();
  // The report was written whole to `path` in `format`.
  void exported(report::ExportFormat format, const QString& path);

 public slots:
  void showPage(int index);  // clamped to the pages there are
  void setZoomPercent(int percent);
  void zoomToFit();
  void printReport();
  // Writes the report and tells the outcome in the window's status line.
  bool exportTo(ExportFormat format, const QString& path);

 protected:
  // At "Whole page" the page follows the size of the area it is shown in.
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void start();
  void buildLayout();
  void fitToScreen();
  void exportChosen();
  void updatePage();
  void updateLabel();
  void postStep();
  // Runs a print or export with a progress box the user may cancel from.
  WriteResult write(const QString& what, const std::function<WriteResult(const ProgressFn&)>& run);

  std::unique_ptr<Layout> afresh_;  // a layout with printAfresh; outlives the store reading it
  std::unique_ptr<PageStore> store_;
  bool writing_ = false;
  bool stepPosted_ = false;
  QSizeF shownSize_;  // of the page shown, mm
  int page_ = 0;
  double zoom_ = 1.0;  // 0: fit the page in the window
  QWidget* view_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QLabel* pageLabel_ = nullptr;
  QLabel* status_ = nullptr;
  QComboBox* zoomBox_ = nullptr;
};

// Shows `doc` in a non-modal preview owned by `parent`, deleted when closed.
PreviewWindow* showPreview(Document doc, QWidget* parent = nullptr);
// Shows `layout` in a non-modal preview that owns it and renders it as it is shown. `prepare`,
// when given, runs on the preview before it shows (to connect to its signals).
PreviewWindow* showPreview(std::unique_ptr<Layout> layout, QWidget* parent = nullptr,
                           const std::function<void(PreviewWindow&)>& prepare = {});

}  // namespace report
