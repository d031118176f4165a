#pragma once
// TCBSetupForm: the settings hub ("System settings" of the main window). It opens, in the order
// a new company is set up, the company window, the ledger-account settings, the banks window and
// the invoice and statement header editor. It reads and writes no table itself.
//
// Calling contract: create it with the caller as owner, set its caption and iCoyCode, show it
// through ui::showModal, destroy it; the caller then reads `CBCntrl` again.

#include "ui/window.h"

class QPushButton;

namespace cashbook {

class TCBSetupForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TCBSetupForm(QWidget* owner);

  int iCoyCode = 0;  // set by the caller: the active company

 private:
  void buildLayout();
  void companyClicked();
  void ledgerClicked();
  void banksClicked();
  void invoiceClicked();
};

}  // namespace cashbook
