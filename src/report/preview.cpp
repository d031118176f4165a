#include "report/preview.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "report/painter.h"
#include "ui/platform.h"

namespace report {

namespace {

// Paints the preview's current page on white, with a margin of grey around it.
class PageView : public QWidget {
 public:
  explicit PageView(PreviewWindow* preview) : QWidget(nullptr), preview_(preview) {}

  QSize sizeHint() const override {
    const auto& pages = preview_->document().pages;
    if (pages.empty()) return {200, 200};
    const QSizeF s = pages[preview_->pageIndex()].size * preview_->pixelsPerMm();
    return QSize(static_cast<int>(s.width()) + 2 * kGap, static_cast<int>(s.height()) + 2 * kGap);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::gray);
    const auto& pages = preview_->document().pages;
    if (pages.empty()) return;
    const Page& page = pages[preview_->pageIndex()];
    const double ppm = preview_->pixelsPerMm();
    p.translate(kGap, kGap);
    p.fillRect(QRectF(QPointF(0, 0), page.size * ppm), Qt::white);
    paintPage(p, page, ppm);
  }

 private:
  static constexpr int kGap = 10;
  PreviewWindow* preview_;
};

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

constexpr ExportFormat kFormats[] = {ExportFormat::Pdf,  ExportFormat::Xlsx, ExportFormat::Csv,
                                     ExportFormat::Text, ExportFormat::Rtf,  ExportFormat::Html};

}  // namespace

PreviewWindow::PreviewWindow(Document doc, QWidget* parent)
    : QDialog(parent), doc_(std::move(doc)) {
  setObjectName(QStringLiteral("PreviewWindow"));
  setWindowTitle(doc_.title.isEmpty() ? QStringLiteral("Preview") : doc_.title);
  chooseExportFile = [this](ExportFormat& format) {
    QStringList filters;
    for (ExportFormat f : kFormats) filters << filterOf(f);
    QString chosen;
    const auto path = ui::saveFileName(this, QStringLiteral("Save report"),
                                       filters.join(QStringLiteral(";;")), QString(), &chosen);
    for (ExportFormat f : kFormats)
      if (filterOf(f) == chosen) format = f;
    return path.value_or(QString());
  };
  buildLayout();
  zoom_ = 0;
  updatePage();
  if (doc_.previewMaximised) setWindowState(windowState() | Qt::WindowMaximized);
}

void PreviewWindow::buildLayout() {
  auto* bar = new QHBoxLayout;
  auto button = [&](const QString& name, const QString& text, auto slot) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
    bar->addWidget(b);
    return b;
  };
  button(QStringLiteral("FirstButton"), QStringLiteral("|<"), [this] { showPage(0); });
  button(QStringLiteral("PriorButton"), QStringLiteral("<"), [this] { showPage(page_ - 1); });
  pageLabel_ = new QLabel(this);
  pageLabel_->setObjectName(QStringLiteral("PageLabel"));
  bar->addWidget(pageLabel_);
  button(QStringLiteral("NextButton"), QStringLiteral(">"), [this] { showPage(page_ + 1); });
  button(QStringLiteral("LastButton"), QStringLiteral(">|"), [this] { showPage(pageCount() - 1); });

  zoomBox_ = new QComboBox(this);
  zoomBox_->setObjectName(QStringLiteral("ZoomBox"));
  zoomBox_->addItem(QStringLiteral("Whole page"), 0);
  for (int p : {50, 75, 100, 150, 200}) zoomBox_->addItem(QStringLiteral("%1%").arg(p), p);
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
  bar->addStretch();
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("StatusLabel"));
  bar->addWidget(status_);
  button(QStringLiteral("CloseButton"), QStringLiteral("Close"), [this] { close(); });

  scroll_ = new QScrollArea(this);
  scroll_->setAlignment(Qt::AlignCenter);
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
    size = size.boundedTo(avail.size() - QSize(40, 80));
    move(avail.topLeft() + QPoint((avail.width() - size.width()) / 2, 20));
  }
  resize(size);
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == scroll_->viewport() && e->type() == QEvent::Resize && zoom_ == 0) updatePage();
  return QDialog::eventFilter(watched, e);
}

double PreviewWindow::pixelsPerMm() const {
  const double screen = logicalDpiX() / 25.4;
  if (zoom_ > 0 || doc_.pages.empty()) return screen * (zoom_ > 0 ? zoom_ : 1.0);
  const QSizeF page = doc_.pages[page_].size;
  const QSize area = scroll_ ? scroll_->viewport()->size() : size();
  return std::max(
      0.5, std::min((area.width() - 20) / page.width(), (area.height() - 20) / page.height()));
}

void PreviewWindow::showPage(int index) {
  page_ = std::clamp(index, 0, std::max(0, pageCount() - 1));
  updatePage();
}

void PreviewWindow::setZoomPercent(int percent) {
  zoom_ = std::max(10, percent) / 100.0;
  updatePage();
}

void PreviewWindow::zoomToFit() {
  zoom_ = 0;
  updatePage();
}

void PreviewWindow::updatePage() {
  pageLabel_->setText(
      QStringLiteral("Page %1 of %2").arg(pageCount() ? page_ + 1 : 0).arg(pageCount()));
  view_->resize(view_->sizeHint());
  view_->update();
}

void PreviewWindow::printReport() {
  const WriteResult r = print(doc_, doc_.printerName);
  status_->setText(r ? QStringLiteral("Sent to the printer") : r.error);
}

bool PreviewWindow::exportTo(ExportFormat format, const QString& path) {
  const WriteResult r = exportDocument(doc_, format, path);
  status_->setText(r ? QStringLiteral("Saved %1").arg(path) : r.error);
  return r.ok;
}

void PreviewWindow::exportChosen() {
  ExportFormat format = ExportFormat::Pdf;
  const QString path = chooseExportFile ? chooseExportFile(format) : QString();
  if (!path.isEmpty()) exportTo(format, path);
}

PreviewWindow* showPreview(Document doc, QWidget* parent) {
  auto* w = new PreviewWindow(std::move(doc), parent);  // owned by Qt: deleted when closed
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->setModal(false);
  ui::showModeless(*w);
  return w;
}

}  // namespace report
