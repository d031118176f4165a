#pragma once
// TBarCodesForm: the label-count window. It asks how many A4 sheet labels of one code to queue
// and queues them (LabelQueueRules.h) on its own connection. The caller creates it, sets
// iCoyCode, sBarCode and the caption, shows it modally and frees it; nothing is read back.
//
// 'Save' queues the count's rows all together and closes; a count that is not a whole number of
// at least 1 is refused with the window's one message (no beep) and nothing is queued; a save
// that fails queues nothing, says why, and leaves 'Save' to be pressed again. It has no close box:
// 'Save' or 'Exit' leaves it.

#include <QString>

#include "data/connection.h"
#include "ui/window.h"

class QPushButton;

namespace ui {
class SpinEdit;
}

namespace labels {

class TBarCodesForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TBarCodesForm(QWidget* owner);
  ~TBarCodesForm() override;

  int iCoyCode = 0;  // set by the caller: the company of the rows queued
  QString sBarCode;  // set by the caller: the code each row queues

  // 'Save': true when the labels were queued and the window closed.
  bool save();

 protected:
  void onShow() override;
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();

  data::Connection conn_;
  ui::SpinEdit* CountSpinEdit_ = nullptr;
  QPushButton* SaveButton_ = nullptr;
};

}  // namespace labels
