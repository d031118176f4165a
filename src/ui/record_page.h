#pragma once
// Pages of a multi-page maintenance window. Each page is a RecordPage: a widget on a tab of the
// window's PageControl and the record editor (record_buttons.h) of its own table, in a unit of its
// own. The window keeps one column of record buttons; RecordPages binds them to the page in front:
//
//  - the buttons act on the page in front when it is a RecordPage, on nothing otherwise (a page
//    that keeps no records, or one not yet in use);
//  - while adding or editing only the page in front can be used and its tab cannot be left;
//  - moving to a page while browsing shows its current row.
//
// A page borrows the window (for its edit state and as the parent of its messages); it lives as
// long as the window, as a child of the page control.

#include <QWidget>
#include <vector>

#include "ui/record_buttons.h"

namespace ui {

class PageControl;
class Window;

class RecordPage : public QWidget, public RecordEditor {
  Q_OBJECT

 public:
  // `name` is the page's object name ("BankPage").
  RecordPage(Window& window, const char* name);

  [[nodiscard]] Window& form() const { return window_; }
  [[nodiscard]] EditState& editState() const;

  // Shows the current row while filling (a move of the page's grid or navigator).
  void display();

 signals:
  // What entryValid() reads has changed: the buttons are set again.
  void entryChanged();

 private:
  Window& window_;
};

class RecordPages : public QObject {
  Q_OBJECT

 public:
  // Binds `buttons` to the page in front of `pages`. Tabs added later are not seen: add every
  // page first.
  RecordPages(PageControl& pages, RecordButtons& buttons);

  // The RecordPage in front, or null.
  [[nodiscard]] RecordPage* current() const;
  // Whether tab `index` may be chosen while browsing. Record pages start available; other pages
  // as enabled when bound.
  void setAvailable(int index, bool on);
  // Sets the buttons' editor to the page in front and the tabs' enabling for the mode.
  void update();

 private:
  void pageChanged();

  PageControl& pages_;
  RecordButtons& buttons_;
  std::vector<bool> available_;  // by tab
};

}  // namespace ui
