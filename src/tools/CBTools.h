#pragma once
// TCBToolsForm: the tools hub, a column of buttons each opening one tool window, and 'Back'. It
// opens no table and no connection: the tools hold tables alone and copy or replace their files,
// so its caller, the main window, closes its own tables before it shows the hub and opens them
// again afterwards. A button whose tool comes with later work stays disabled.
//
// Calling contract: create it with the caller as owner, set iCoyCode, show it through
// ui::showModal, destroy it. Nothing is read back.

#include "ui/window.h"

namespace tools {

class TCBToolsForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TCBToolsForm(QWidget* owner);

  int iCoyCode = 0;  // set by the caller: the company; handed on to the transaction export only

 private:
  void buildLayout();
};

}  // namespace tools
