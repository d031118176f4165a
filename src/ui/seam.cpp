/*
 * Answers requests for dialogs, message boxes, files, drives and printers with the real desktop's,
 * unless another Seam is installed to take them. A request starts at seam(), which gives the
 * installed object or else the shared desktop one. The modal requests hold the caller until the
 * user has answered. The installed pointer is the one piece of state here.
 */
#include "ui/seam.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPrinterInfo>
#include <QUrl>

#include "ui/platform.h"
#include "ui/window.h"

namespace ui {

// Queued even when the caller is on the context's own thread, so `work` never runs inside this
// call. Qt drops it if `context` is destroyed first.
void Seam::post(QObject* context, std::function<void()> work) {
  QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
}

// What the program runs on: the real dialogs and boxes.
class DesktopSeam final : public Seam {
 public:
  // exec() returns only when the window closes, so the activation is queued before it and runs
  // inside its loop.
  int showModal(Window& w) override {
    w.beginShowing();
    // Activation comes once the window is up and its loop runs, as the platform's did.
    QMetaObject::invokeMethod(
        &w, [&w] { w.activate(); }, Qt::QueuedConnection);
    return w.exec();
  }

  void beep() override { QApplication::beep(); }

  Answer message(QWidget* parent, const Message& m) override {
    QMessageBox box(parent);
    box.setText(m.text);
    if (!m.details.isEmpty()) box.setDetailedText(m.details);
    switch (m.kind) {
      case MessageKind::Plain:
        box.setWindowTitle(QString::fromUtf16(kProgramTitle));
        break;
      case MessageKind::Information:
        box.setWindowTitle(QStringLiteral("Information"));
        box.setIcon(QMessageBox::Information);
        break;
      case MessageKind::Warning:
        box.setWindowTitle(QStringLiteral("Warning"));
        box.setIcon(QMessageBox::Warning);
        break;
      case MessageKind::Error:
        box.setWindowTitle(QStringLiteral("Error"));
        box.setIcon(QMessageBox::Critical);
        break;
      case MessageKind::Question:
        box.setWindowTitle(QStringLiteral("Confirm"));
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (m.buttons) {
      case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
      case Buttons::Cancel:
        box.setStandardButtons(QMessageBox::Cancel);
        break;
      case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
      case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
      case QMessageBox::Yes:
        return Answer::Yes;
      case QMessageBox::No:
        return Answer::No;
      case QMessageBox::Cancel:
        return Answer::Cancel;
      default:
        // Ok has no case above and lands here. Any unlisted result of a Yes/No question counts as
        // No, so it is never taken for consent.
        return m.buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    }
  }

  std::optional<QString> openFileName(QWidget* parent, const FileRequest& r) override {
    const QString path = QFileDialog::getOpenFileName(parent, r.title, r.folder, r.filter);
    if (path.isEmpty()) return std::nullopt;
    return path;
  }

  std::optional<QString> saveFileName(QWidget* parent, const FileRequest& r,
                                      QString* chosenFilter) override {
    // Qt also reads *chosenFilter, when given, as the filter to start with.
    const QString path =
        QFileDialog::getSaveFileName(parent, r.title, r.folder, r.filter, chosenFilter);
    if (path.isEmpty()) return std::nullopt;
    return path;
  }

  void showModeless(QWidget& w) override { w.show(); }

  std::optional<QString> chooseFolder(QWidget* parent, const QString& title,
                                      const QString& folder) override {
    const QString path = QFileDialog::getExistingDirectory(parent, title, folder);
    if (path.isEmpty()) return std::nullopt;
    return path;
  }

  bool openDocument(const QString& path) override {
    // fromLocalFile keeps characters that mean something in a URL as part of the name: "a#2.pdf"
    // stays whole.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  }

  std::vector<Drive> drives() override { return mountedDrives(); }

  PrinterList printers() override {
    return {QPrinterInfo::availablePrinterNames(), QPrinterInfo::defaultPrinterName()};
  }
};

namespace {

DesktopSeam& desktop() {
  static DesktopSeam s;
  return s;
}

// Borrowed, never deleted here; null means the desktop seam.
Seam* installed = nullptr;

}  // namespace

Seam& seam() { return installed ? *installed : desktop(); }

// Handing the result back undoes an installation, null included, so nested ones unwind in reverse:
// after A then B, install A, then null.
Seam* installSeam(Seam* s) {
  Seam* old = installed;
  installed = s;
  return old;
}

}  // namespace ui
