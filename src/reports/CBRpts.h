#pragma once
// TCBReportsForm: the reports hub, a window of buttons each opening the dialog of one report
// family for the hub's company. A button whose dialog comes with later work stays disabled.
//
// Calling contract: create it with the caller as owner, set iCoyCode, show it through
// ui::showModal, destroy it. Nothing is read back.

#include "data/connection.h"
#include "ui/window.h"

class QLabel;
class QPushButton;

namespace reports {

class TCBReportsForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TCBReportsForm(QWidget* owner);
  ~TCBReportsForm() override;

  int iCoyCode = 0;  // set by the caller: the company

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();

  data::Connection conn_;
  QLabel* Panel1_ = nullptr;  // "Reports for"
  QLabel* Panel2_ = nullptr;  // the company's `BUSNAME`
};

}  // namespace reports
