#pragma once
// TErrorLogForm: a text file shown one line a row, numbered, in a read-only grid; the import
// window shows its error file `TQXErr.txt` with it.
//
// Calling contract: create it with its owner, set sFileName, show it through ui::showModal,
// destroy it. A file that is missing or empty shows the heading alone.

#include <QString>

#include "ui/window.h"

class QTableWidget;

namespace tools {

class TErrorLogForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TErrorLogForm(QWidget* owner);

  QString sFileName;  // set by the caller before showing: the full path of the file shown

 protected:
  void onActivate() override;

 private:
  void buildLayout();

  QTableWidget* grid_ = nullptr;
};

}  // namespace tools
