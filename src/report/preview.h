#pragma once
// The preview of a rendered report: page navigation, zoom, print and export. It holds its own
// copy of the pages, so the layout may be freed while the preview stays open.
//
// Shown beside the window that opened it by showPreview, through the window seam
// (ui::showModeless), so tests look at it instead of leaving it open; its save dialog goes
// through the seam too.

#include <QDialog>
#include <functional>

#include "report/document.h"
#include "report/export.h"

class QComboBox;
class QLabel;
class QScrollArea;

namespace report {

class PreviewWindow : public QDialog {
  Q_OBJECT

 public:
  explicit PreviewWindow(Document doc, QWidget* parent = nullptr);

  [[nodiscard]] int pageIndex() const { return page_; }
  [[nodiscard]] int pageCount() const { return static_cast<int>(doc_.pages.size()); }
  [[nodiscard]] const Document& document() const { return doc_; }
  // Device-independent pixels per millimetre at the current zoom.
  [[nodiscard]] double pixelsPerMm() const;

  // Asks where to export: sets the format and returns the path, or "" to cancel. The default
  // asks through the seam's save-file dialog, offering PDF first.
  std::function<QString(ExportFormat&)> chooseExportFile;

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
  void buildLayout();
  void fitToScreen();
  void exportChosen();
  void updatePage();

  Document doc_;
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

}  // namespace report
