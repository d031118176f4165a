/*
 * Shows a report page by page and prints or exports it from the same window. Both constructors put
 * the pages behind a PageStore and end in start(), which builds the widgets, shows the first page
 * and posts the first background step. Each step reads one page and posts the next until the store
 * is complete; asking for a page further on reads up to it at once. Changes of page or zoom go
 * through updatePage, which resizes and repaints the view. Printing and exporting run inside
 * write(), whose writing_ flag holds the background steps back meanwhile.
 */
#include "report/preview.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>
#include <utility>

#include "report/page_store.h"
#include "report/painter.h"
#include "report/renderer.h"
#include "ui/guard.h"
#include "ui/platform.h"

namespace report {

namespace {

// Paints the preview's current page on white, with a margin of grey around it.
class PageView : public QWidget {
 public:
  explicit PageView(PreviewWindow* preview) : QWidget(nullptr), preview_(preview) {}

  // The page at the current scale plus the margin on both sides: 210 by 297 mm at 3 pixels to the
  // millimetre asks for 650 by 911.
  QSize sizeHint() const override {
    const Page* page = preview_->page(preview_->pageIndex());
    if (!page) return {200, 200};
    const QSizeF s = page->size * preview_->pixelsPerMm();
    return QSize(static_cast<int>(s.width()) + 2 * kGap, static_cast<int>(s.height()) + 2 * kGap);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::gray);
    const Page* shown = preview_->page(preview_->pageIndex());
    if (!shown) return;
    const Page page = *shown;  // the store may read another page meanwhile
    const double ppm = preview_->pixelsPerMm();
    p.translate(kGap, kGap);
    p.fillRect(QRectF(QPointF(0, 0), page.size * ppm), Qt::white);
    paintPage(p, page, ppm);
  }

 private:
  // PreviewWindow::pixelsPerMm takes off 20, twice this gap, when it fits a page; the two have to
  // change together.
  static constexpr int kGap = 10;
  PreviewWindow* preview_;
};

// The save dialog's answer is turned back into a format by comparing it with these texts, so no
// two formats may share one.
QString filterOf(ExportFormat f) {
  switch (f) {
    case ExportFormat::Pdf:
      return QStringLiteral("PDF document (*.pdf)");
    case ExportFormat::Csv:
      return QStringLiteral("Comma separated values (*.csv)");
    case ExportFormat::Text:
      return QStringLiteral("Text file (*.txt)");
    case ExportFormat::Html:
      return QStringLiteral("Web page (*.html)");
    case ExportFormat::Rtf:
      return QStringLiteral("Rich text (*.rtf)");
    case ExportFormat::Xlsx:
      return QStringLiteral("Spreadsheet (*.xlsx)");
  }
  return {};
}

// The order in which the save dialog lists the formats.
constexpr ExportFormat kFormats[] = {ExportFormat::Pdf,  ExportFormat::Xlsx, ExportFormat::Csv,
                                     ExportFormat::Text, ExportFormat::Rtf,  ExportFormat::Html};

// A Document held whole, read as a page source.
class HeldDocument final : public PageSource {
 public:
  explicit HeldDocument(Document doc) : doc_(std::move(doc)) {}
  std::optional<Page> nextPage() override { return pages_.nextPage(); }
  void rewind() override { pages_.rewind(); }
  [[nodiscard]] int pageCount() const override { return pages_.pageCount(); }
  [[nodiscard]] DocumentInfo info() const override { return doc_; }

 private:
  // Declared before pages_, which is built from it: members are initialised in the order of
  // declaration.
  Document doc_;
  DocumentPages pages_{doc_};
};

}  // namespace

PreviewWindow::PreviewWindow(Document doc, QWidget* parent)
    : QDialog(parent),
      store_(std::make_unique<PageStore>(std::make_unique<HeldDocument>(std::move(doc)))) {
  // The pages exist already, so they all go to the store here; start() then finds it complete and
  // posts no step.
  while (store_->readMore()) {
  }
  start();
}

PreviewWindow::PreviewWindow(std::unique_ptr<Layout> layout, QWidget* parent) : QDialog(parent) {
  // Made before the pointer is moved on. Moving a unique_ptr leaves the Layout object where it is,
  // so the renderer's layout stays the same object.
  auto pages = std::make_unique<PageRenderer>(*layout);
  // printReport renders a printAfresh layout a second time, after the store has finished with it,
  // so the window keeps that one. Any other layout belongs to the store, which frees it after the
  // last page.
  if (layout->printAfresh) {
    afresh_ = std::move(layout);
    store_ = std::make_unique<PageStore>(std::move(pages));
  } else {
    store_ = std::make_unique<PageStore>(std::move(pages), std::move(layout));
  }
  start();
}

PreviewWindow::~PreviewWindow() = default;

int PreviewWindow::pageCount() const { return store_->ready(); }
bool PreviewWindow::complete() const { return store_->complete(); }
const Page* PreviewWindow::page(int index) { return store_->page(index); }
DocumentInfo PreviewWindow::info() const { return store_->info(); }

// Needs store_ to be set, as the title and the first page come from it.
void PreviewWindow::start() {
  const DocumentInfo doc = store_->info();
  setObjectName(QStringLiteral("PreviewWindow"));
  setWindowTitle(doc.title.isEmpty() ? QStringLiteral("Preview") : doc.title);
  chooseExportFile = [this](ExportFormat& format) {
    QStringList filters;
    for (ExportFormat f : kFormats) filters << filterOf(f);
    QString chosen;
    const auto path = ui::saveFileName(this, QStringLiteral("Save report"),
                                       filters.join(QStringLiteral(";;")), QString(), &chosen);
    // A filter that matches none of the formats leaves the caller's choice as it was.
    for (ExportFormat f : kFormats)
      if (filterOf(f) == chosen) format = f;
    return path.value_or(QString());
  };
  buildLayout();
  // 0 stands for fitting the page to the window. It is set once the widgets exist, because from
  // then on a resize of the viewport calls updatePage.
  zoom_ = 0;
  store_->page(0);  // the first page before the window shows
  updatePage();
  if (doc.previewMaximised) setWindowState(windowState() | Qt::WindowMaximized);
  postStep();
}

// Keeps at most one step in the queue: stepPosted_ is set here and cleared when the step runs, so
// calling this repeatedly does not pile up work.
void PreviewWindow::postStep() {
  if (store_->complete() || stepPosted_) return;
  stepPosted_ = true;
  ui::post(this, [this] {
    stepPosted_ = false;
    if (writing_) return;  // the write reads the pages itself and posts again when done
    ui::guard(this, [this] {
      // Should renderStep throw, postStep is not reached and the chain stops rather than failing
      // over and over. Pages can still be asked for, and the end of a write posts again.
      if (renderStep()) postStep();
    });
  });
}

// Only the count changes with a new page, so the label is refreshed and the view is not repainted.
bool PreviewWindow::renderStep() {
  const bool more = store_->readMore();
  updateLabel();
  return more;
}

void PreviewWindow::buildLayout() {
  auto* bar = new QHBoxLayout;
  auto button = [&](const QString& name, const QString& text, auto slot) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default, so without this the Enter key could press one of
    // them.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
    bar->addWidget(b);
    return b;
  };
  button(QStringLiteral("FirstButton"), QStringLiteral("|<"), [this] { showPage(0); });
  button(QStringLiteral("PriorButton"), QStringLiteral("<"), [this] { showPage(page_ - 1); });
  pageLabel_ = new QLabel(this);
  pageLabel_->setObjectName(QStringLiteral("PageLabel"));
  pageLabel_->setAlignment(Qt::AlignCenter);
  // Wide enough for a long report's count, so the buttons stay put while it grows.
  pageLabel_->setMinimumWidth(
      pageLabel_->fontMetrics().horizontalAdvance(QStringLiteral("Page 00000 of 00000...")));
  bar->addWidget(pageLabel_);
  button(QStringLiteral("NextButton"), QStringLiteral(">"), [this] { showPage(page_ + 1); });
  // While the count is unknown, the largest int makes page() read to the end of the source;
  // showPage then clamps it to the last page.
  button(QStringLiteral("LastButton"), QStringLiteral(">|"),
         [this] { showPage(complete() ? pageCount() - 1 : std::numeric_limits<int>::max()); });

  zoomBox_ = new QComboBox(this);
  zoomBox_->setObjectName(QStringLiteral("ZoomBox"));
  zoomBox_->addItem(QStringLiteral("Whole page"), 0);
  for (int p : {50, 75, 100, 150, 200}) zoomBox_->addItem(QStringLiteral("%1%").arg(p), p);
  // Each entry carries its percentage as data, with 0 for the whole page.
  connect(zoomBox_, &QComboBox::activated, this, [this](int i) {
    const int p = zoomBox_->itemData(i).toInt();
    if (p == 0)
      zoomToFit();
    else
      setZoomPercent(p);
  });
  bar->addWidget(zoomBox_);

  button(QStringLiteral("PrintButton"), QStringLiteral("Print"), [this] { printReport(); });
  button(QStringLiteral("ExportButton"), QStringLiteral("Save..."), [this] { exportChosen(); });
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("StatusLabel"));
  // A long path in the status line is cut rather than widening the window.
  status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  status_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  bar->addWidget(status_, 1);
  button(QStringLiteral("CloseButton"), QStringLiteral("Close"), [this] { close(); });

  scroll_ = new QScrollArea(this);
  scroll_->setAlignment(Qt::AlignCenter);
  // Here `this` is the preview the view asks for pages, not its parent; setWidget hands the view
  // to the scroll area.
  view_ = new PageView(this);
  scroll_->setWidget(view_);
  scroll_->viewport()->installEventFilter(this);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(scroll_, 1);
  fitToScreen();
}

void PreviewWindow::fitToScreen() {
  // Never taller or wider than the screen the owner is on, its title bar included.
  QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  QSize size(900, 1000);
  if (screen) {
    const QRect avail = screen->availableGeometry();
    // With 1920 by 1040 available, the limit is 1880 by 960, so the window becomes 900 by 960 and
    // is placed 510 from the left and 20 from the top.
    size = size.boundedTo(avail.size() - QSize(40, 80));
    move(avail.topLeft() + QPoint((avail.width() - size.width()) / 2, 20));
  }
  resize(size);
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* e) {
  // At a fixed zoom the page keeps its size, so only fitting reacts. The event is passed on either
  // way.
  if (watched == scroll_->viewport() && e->type() == QEvent::Resize && zoom_ == 0) updatePage();
  return QDialog::eventFilter(watched, e);
}

// A fixed zoom multiplies the screen's own scale: 96 dots per inch is about 3.78 pixels to the
// millimetre, or 5.67 at 150%. Fitting takes the tighter direction: 210 by 297 mm in an 880 by 900
// viewport gives the smaller of 860/210 and 880/297, about 2.96. An empty shownSize_ falls back to
// the screen's scale, which avoids dividing by zero, and 0.5 is the floor for a tiny viewport.
double PreviewWindow::pixelsPerMm() const {
  const double screen = logicalDpiX() / 25.4;
  if (zoom_ > 0 || shownSize_.isEmpty()) return screen * (zoom_ > 0 ? zoom_ : 1.0);
  const QSizeF page = shownSize_;
  const QSize area = scroll_ ? scroll_->viewport()->size() : size();
  return std::max(
      0.5, std::min((area.width() - 20) / page.width(), (area.height() - 20) / page.height()));
}

void PreviewWindow::showPage(int index) {
  if (index >= pageCount() && !complete()) {
    // Rendering up to a page far ahead (the last) takes a while.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard keeps an exception from skipping the line that restores the cursor.
    ui::guard(this, [&] { page(index); });
    QGuiApplication::restoreOverrideCursor();
  }
  // Clamped after reading, when the count is up to date: with 12 pages the largest int becomes 11,
  // and -1 becomes 0. With no pages the index is 0.
  page_ = std::clamp(index, 0, std::max(0, pageCount() - 1));
  updatePage();
}

void PreviewWindow::setZoomPercent(int percent) {
  // The lower limit of 10 also keeps zoom_ from becoming 0, which would mean fitting the page.
  zoom_ = std::max(10, percent) / 100.0;
  updatePage();
}

void PreviewWindow::zoomToFit() {
  zoom_ = 0;
  updatePage();
}

void PreviewWindow::updateLabel() {
  // Until the last page is rendered the count is the pages so far.
  pageLabel_->setText(QStringLiteral("Page %1 of %2%3")
                          .arg(pageCount() ? page_ + 1 : 0)
                          .arg(pageCount())
                          .arg(complete() ? QString() : QStringLiteral("...")));
}

void PreviewWindow::updatePage() {
  // shownSize_ has to be set before sizeHint is called below, since pixelsPerMm fits the page by
  // it.
  const Page* shown = page(page_);
  shownSize_ = shown ? shown->size : QSizeF();
  updateLabel();
  view_->resize(view_->sizeHint());
  view_->update();
}

WriteResult PreviewWindow::write(const QString& what,
                                 const std::function<WriteResult(const ProgressFn&)>& run) {
  // Shown once the write has taken half a second; the events it lets through meanwhile are
  // the Cancel button's (the box is modal to the preview).
  QProgressDialog progress(what, QStringLiteral("Cancel"), 0, 0, this);
  progress.setObjectName(QStringLiteral("ProgressDialog"));
  progress.setWindowTitle(windowTitle());
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(std::numeric_limits<int>::max());  // shown here, not by its timer
  progress.setAutoReset(false);
  progress.setAutoClose(false);
  QElapsedTimer clock;
  clock.start();
  qint64 told = 0;
  // Called after each page. With pages of 30 ms the box is updated at 120, 240, 360 and 480 ms and
  // first shown at 600, the first update past half a second. Cancel is looked at only on these
  // updates, so the write stops at the next one after the click.
  const ProgressFn tell = [&](int done, int total) {
    // A few times a second: drawing the box after every page would cost more than the page.
    if (clock.elapsed() - told < 100) return true;
    told = clock.elapsed();
    // A total not yet known (pages still to render) shows as a busy bar.
    progress.setMaximum(std::max(0, total));
    progress.setValue(total > 0 ? done : 0);
    if (!progress.isVisible() && told >= 500) progress.show();
    if (progress.isVisible()) QCoreApplication::processEvents();
    return !progress.wasCanceled();
  };
  // A step already posted may run while events are processed; this flag makes it return without
  // reading a page.
  writing_ = true;
  WriteResult r;
  // An exception from the run ends as an ordinary failed result, so the lines below still clear
  // the flag and restart the steps.
  if (!ui::guard(this, [&] { r = run(tell); })) r = {false, QStringLiteral("Not written")};
  writing_ = false;
  // The write may have read pages the label does not count yet.
  updateLabel();
  postStep();
  return r;
}

void PreviewWindow::printReport() {
  const QString printer = store_->info().printerName;
  const WriteResult r = write(QStringLiteral("Printing..."), [&](const ProgressFn& tell) {
    // Without printAfresh the pages printed are the stored ones, the same as those on screen.
    if (!afresh_) return print(*store_, printer, tell);
    while (store_->readMore()) {
    }  // the store lets go of its renderer, so the layout is rendered by one run at a time
    PageRenderer pages(*afresh_);
    return print(pages, printer, tell);
  });
  status_->setText(r ? QStringLiteral("Sent to the printer") : r.error);
  // Emitted after the status is set, and not for a cancelled or failed run.
  if (r) emit printed();
}

bool PreviewWindow::exportTo(ExportFormat format, const QString& path) {
  const WriteResult r =
      write(QStringLiteral("Saving %1...").arg(path),
            [&](const ProgressFn& tell) { return exportReport(*store_, format, path, tell); });
  status_->setText(r ? QStringLiteral("Saved %1").arg(path) : r.error);
  if (r) emit exported(format, path);
  return r.ok;
}

// PDF is the format unless the chooser changes it. An empty path, or no chooser at all, exports
// nothing.
void PreviewWindow::exportChosen() {
  ExportFormat format = ExportFormat::Pdf;
  const QString path = chooseExportFile ? chooseExportFile(format) : QString();
  if (!path.isEmpty()) exportTo(format, path);
}

namespace {

// The window deletes itself on closing, so it must come from new, and the returned pointer is good
// only until then.
PreviewWindow* showNew(PreviewWindow* w, const std::function<void(PreviewWindow&)>& prepare = {}) {
  // Owned by Qt: deleted when closed.
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->setModal(false);
  if (prepare) prepare(*w);
  ui::showModeless(*w);
  return w;
}

}  // namespace

PreviewWindow* showPreview(Document doc, QWidget* parent) {
  return showNew(new PreviewWindow(std::move(doc), parent));
}

PreviewWindow* showPreview(std::unique_ptr<Layout> layout, QWidget* parent,
                           const std::function<void(PreviewWindow&)>& prepare) {
  return showNew(new PreviewWindow(std::move(layout), parent), prepare);
}

}  // namespace report
