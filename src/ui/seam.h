#pragma once
// The seam between windows and the desktop. Every modal show, message box, beep, file or folder
// dialog, document launch, printer list and drive list goes through the one installed Seam. The
// program runs on the desktop seam (QDialog::exec, QMessageBox, ...); a test installs a
// ui::Script (script.h) that answers from what the test set up and fails on anything unexpected.
//
// Windows never call a Seam directly: they call showModal (window.h), the message functions
// (messages.h) and the platform functions (platform.h), which forward here.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QObject;
class QWidget;

namespace ui {

class Window;

// The caption of the program's own plain messages.
inline constexpr char16_t kProgramTitle[] = u"Tarvex Fieldwise V 7.0";

// The buttons of a message box; the answer is one of them.
enum class Buttons { Ok, Cancel, YesNo, OkCancel };
enum class Answer { Ok, Cancel, Yes, No };

// Plain: the program's own message (title: the program); the others carry their kind's title
// and icon. A confirmation is Question with YesNo or OkCancel.
enum class MessageKind { Plain, Information, Warning, Error, Question };

struct Message {
  MessageKind kind = MessageKind::Plain;
  QString text;
  Buttons buttons = Buttons::Ok;
  bool beeped = false;  // ui::beep() was called since the previous message
  QString details;      // shown on request below the text (why a step failed); empty: none
};

struct FileRequest {
  QString title;
  QString filter;  // Qt form: "Text files (*.txt *.TXT);;Comma delimited (*.csv *.CSV)"
  QString folder;  // where the dialog starts
};

// A mounted volume offered as a drive: the root and what is mounted under /media, /run/media
// and /mnt.
struct Drive {
  QString root;  // mount point
  QString label;
  std::int64_t freeBytes = 0;
  bool removable = false;
};

struct PrinterList {
  QStringList names;
  QString defaultName;  // empty when there is no default printer
};

class Seam {
 public:
  virtual ~Seam() = default;
  // Shows `w` modally and returns its modal result (QDialog::DialogCode or a done() value).
  virtual int showModal(Window& w) = 0;
  virtual void beep() = 0;
  virtual Answer message(QWidget* parent, const Message& m) = 0;
  // The chosen path, or nothing when the user cancelled.
  virtual std::optional<QString> openFileName(QWidget* parent, const FileRequest& r) = 0;
  // The save-file dialog; *chosenFilter (when given) receives the filter the user picked.
  virtual std::optional<QString> saveFileName(QWidget* parent, const FileRequest& r,
                                              QString* chosenFilter) = 0;
  // Shows a window that stays open beside its owner rather than above it (a report preview).
  // The window deletes itself when closed.
  virtual void showModeless(QWidget& w) = 0;
  virtual std::optional<QString> chooseFolder(QWidget* parent, const QString& title,
                                              const QString& folder) = 0;
  // Opens a file with the desktop's viewer for its type; false when nothing could open it.
  virtual bool openDocument(const QString& path) = 0;
  virtual std::vector<Drive> drives() = 0;
  virtual PrinterList printers() = 0;
  // Runs `work` later from the event loop, unless `context` is gone by then: a long job done in
  // steps that leave the loop free (a report's pages). A test's seam runs them when told.
  virtual void post(QObject* context, std::function<void()> work);
};

// The seam in use: the desktop one unless a test installed another.
[[nodiscard]] Seam& seam();

// Installs `s` (borrowed: it must outlive its installation) and returns the one it replaced;
// nullptr restores the desktop seam. Script does this for its own life.
Seam* installSeam(Seam* s);

}  // namespace ui
