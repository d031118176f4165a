#pragma once
// The test seam: a Script installs itself as the seam (seam.h) for its life and answers every
// modal show, message, file or folder dialog and document launch from a list of expectations
// the test set up, in order. Nothing waits on an event loop or a timer.
//
//   ui::Script script(fail);                       // fail: how a failure reaches the test
//   script.expectWindow<TSampleForm>([](TSampleForm& w, ui::Driver& d) {
//     d.setText("NameEdit", "Acme");  d.click("SaveBtn");  d.click("ExitBtn");
//   });
//   script.expectMessage({.text = "Saved.", .beep = true});
//   TSampleForm form(nullptr);
//   EXPECT_EQ(ui::showModal(form), QDialog::Accepted);
//
// A window expectation runs, on the live window: the geometry record and onShow(), onActivate(),
// then the test's act with a Driver that sets widgets and presses buttons by objectName. The
// result is what the window closed with (done/accept/reject from one of its buttons); when the
// act leaves the window open, the expectation's result closes it through done(), refusals and
// all. Activation comes again only through reactivate().
//
// Failures: an unexpected window or message (with its class or text), a message that differs
// from the one expected, a widget the Driver cannot find or use, a window left open without a
// result, and expectations still waiting when the Script dies. Each is recorded (failures()) and
// handed to the FailureHandler; the call then goes on with the cautious answer (No, Cancel, a
// cancelled dialog, a window closed with Rejected without being run), so one fault does not
// hide behind another. tests/ui/ui_script.h gives a Script that fails the running GoogleTest.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "ui/seam.h"
#include "ui/window.h"

class QWidget;

namespace ui {

using FailureHandler = std::function<void(const QString& text)>;

// Drives one live window by the objectName of its widgets, as a user would: a field is given
// the focus (the previous one loses it), selected and typed over, so focus highlight, input mask,
// maximum length and change handlers all act. Every fault goes to the handler.
class Driver {
 public:
  Driver(QWidget& window, FailureHandler fail);

  // Gives the focus to the widget `name` (focus-out to the previous one, focus-in to it).
  void focus(const QString& name);
  // Types `text` over a QLineEdit, QPlainTextEdit, QTextEdit, editable QComboBox or spin box.
  void setText(const QString& name, const QString& text);
  // Gives the QLineEdit `name` the focus by a click right of its text, where a click in a short
  // text lands (focus-out to the previous widget, then focus-in, press and release).
  void clickInto(const QString& name);
  // Types `text` into the QLineEdit `name` key by key where its cursor stands, over what is
  // selected.
  void type(const QString& name, const QString& text);
  void setDate(const QString& name, const QDate& date);   // QDateEdit
  void setValue(const QString& name, int value);          // QSpinBox
  void setChecked(const QString& name, bool on);          // check box, radio button: clicks it
  void choose(const QString& name, const QString& item);  // QComboBox, by item text
  void choosePage(const QString& name, int index);        // QTabWidget
  // Clicks an enabled, visible button; clicking a disabled one fails, as a user cannot.
  void click(const QString& name);

  [[nodiscard]] QString text(const QString& name) const;
  [[nodiscard]] bool isEnabled(const QString& name) const;
  // The widget `name`, or nullptr after reporting a failure.
  template <class W>
  W* find(const QString& name) const {
    return qobject_cast<W*>(findWidget(name, &W::staticMetaObject));
  }

 private:
  QWidget* findWidget(const QString& name, const QMetaObject* type) const;
  void fail(const QString& text) const;

  QWidget& window_;
  FailureHandler fail_;
  QWidget* focused_ = nullptr;
};

struct ExpectedMessage {
  QString text;                                    // must be equal, blanks included
  Answer answer = Answer::Ok;                      // what the user presses
  std::optional<bool> beep = std::nullopt;         // when given: whether beep() came first
  std::optional<MessageKind> kind = std::nullopt;  // when given: the kind of box
  std::optional<Buttons> buttons = std::nullopt;   // when given: the buttons offered
  std::optional<QString> details = std::nullopt;   // when given: the box's details, equal
};

class Script : public Seam {
 public:
  explicit Script(FailureHandler onFailure = {});
  ~Script() override;
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;

  // The next interaction is a showModal of a T. `act` takes (T&) or (T&, Driver&).
  template <class T, class F>
  requires std::is_invocable_v<F&, T&> || std::is_invocable_v<F&, T&, Driver&>
  void expectWindow(F act) {
    addWindow(typeid(T), matches<T>(), wrap<T>(std::move(act)), std::nullopt);
  }
  // The same; when `act` leaves the window open it is closed with `result`.
  template <class T, class F>
  void expectWindow(int result, F act) {
    addWindow(typeid(T), matches<T>(), wrap<T>(std::move(act)), result);
  }
  // The same, leaving the window to its activation and closing it with `result`.
  template <class T>
  void expectWindow(int result) {
    expectWindow<T>(result, [](T&) {});
  }
  void expectMessage(ExpectedMessage m);
  // The open-file dialog or the folder chooser; nothing: the user cancelled.
  void expectOpenFile(std::optional<QString> answer);
  void expectFolder(std::optional<QString> answer);
  // The save-file dialog: the path and, when given, the filter chosen; nothing: cancelled.
  void expectSaveFile(std::optional<QString> answer, QString filter = QString());
  // A window shown beside its owner (a report preview): `act` looks at it, then it is closed.
  void expectModeless(std::function<void(QWidget&)> act = {});
  void expectOpenDocument(const QString& path);

  // What drives() and printers() answer; nothing until set.
  void setDrives(std::vector<Drive> d) { drives_ = std::move(d); }
  void setPrinters(PrinterList p) { printers_ = std::move(p); }

  // Runs the work posted so far, and what it posts in turn, in order (work whose context is
  // gone is dropped); at most `limit` pieces when given. Returns how many ran.
  int runPosted(int limit = -1);
  [[nodiscard]] bool hasPosted() const { return !posted_.empty(); }

  [[nodiscard]] const std::vector<QString>& failures() const { return failures_; }
  [[nodiscard]] int beeps() const { return beeps_; }
  // Every expectation met so far.
  [[nodiscard]] bool finished() const { return queue_.empty(); }
  // Reports each expectation still waiting, and forgets them.
  void verify();

  // Seam.
  int showModal(Window& w) override;
  void beep() override;
  Answer message(QWidget* parent, const Message& m) override;
  std::optional<QString> openFileName(QWidget* parent, const FileRequest& r) override;
  std::optional<QString> saveFileName(QWidget* parent, const FileRequest& r,
                                      QString* chosenFilter) override;
  void showModeless(QWidget& w) override;
  std::optional<QString> chooseFolder(QWidget* parent, const QString& title,
                                      const QString& folder) override;
  bool openDocument(const QString& path) override;
  std::vector<Drive> drives() override { return drives_; }
  PrinterList printers() override { return printers_; }
  // Kept until runPosted(): nothing in a test runs later by itself.
  void post(QObject* context, std::function<void()> work) override;

 private:
  enum class Kind { Window, Message, OpenFile, SaveFile, Folder, Document, Modeless };
  struct Expectation {
    Kind kind;
    QString what;  // for failure texts
    std::function<bool(Window&)> matches;
    std::function<void(Window&, Driver&)> act;
    std::optional<int> result;
    ExpectedMessage message;
    std::optional<QString> path;
    QString filter;                         // SaveFile: the filter chosen
    std::function<void(QWidget&)> inspect;  // Modeless
  };

  // Window itself (or a base of it) matches every window.
  template <class T>
  static std::function<bool(Window&)> matches() {
    if constexpr (std::is_base_of_v<T, Window>)
      return [](Window&) { return true; };
    else
      return [](Window& w) { return dynamic_cast<T*>(&w) != nullptr; };
  }
  template <class T, class F>
  static std::function<void(Window&, Driver&)> wrap(F act) {
    return [act = std::move(act)](Window& w, Driver& d) {
      if constexpr (std::is_invocable_v<F&, T&, Driver&>)
        act(static_cast<T&>(w), d);
      else
        act(static_cast<T&>(w));
    };
  }
  void addWindow(const std::type_info& type, std::function<bool(Window&)> matches,
                 std::function<void(Window&, Driver&)> act, std::optional<int> result);
  // The next expectation when it is of `kind`; otherwise reports `unexpected` and gives none.
  std::optional<Expectation> next(Kind kind, const QString& unexpected);
  void reportUnexpected(const QString& what);
  void fail(const QString& text);

  FailureHandler onFailure_;
  Seam* previous_ = nullptr;
  std::deque<Expectation> queue_;
  std::deque<std::pair<QPointer<QObject>, std::function<void()>>> posted_;
  std::vector<QString> failures_;
  std::vector<Drive> drives_;
  PrinterList printers_;
  int beeps_ = 0;
  bool beeped_ = false;
};

// The readable name of a type ("TSampleForm"), for failure texts.
[[nodiscard]] QString typeName(const std::type_info& t);

}  // namespace ui
