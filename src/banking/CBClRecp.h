#pragma once
// TClientReceiptsForm: the client invoice an imported deposit pays. One client of the company at
// a time (typed and searched, picked from the client picker, or stepped to), its invoices with
// what is still due, and its projects.
//
// Calling contract: set iCoyCode; ui::showModal it; on QDialog::Accepted read sClientCode,
// sJobNum (the highlighted invoice's project, empty for none), sInvoiceNum and sAcctNo.

#include <QString>

#include "data/connection.h"
#include "ui/window.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class BandedGrid;
class MemorySource;
class Navigator;
}  // namespace ui

namespace banking {

class TClientReceiptsForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TClientReceiptsForm(QWidget* owner);
  ~TClientReceiptsForm() override;

  int iCoyCode = 0;     // set by the caller: the company
  QString sAcctNo;      // read by the caller: the invoice's journal account
  QString sInvoiceNum;  // read by the caller: `INVOICENO`
  QString sClientCode;  // read by the caller: the client
  QString sJobNum;      // read by the caller: the invoice's project; empty for none

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void showClient();
  void showInvoiceProject();
  void showProject(int row);
  void searchClicked();
  void listClicked();
  void selectClicked();

  data::Connection conn_;
  QString shownClient_;  // the code of the client shown

  QLineEdit* ClientCodeEdit_ = nullptr;
  QLabel* NameLabel_ = nullptr;
  ui::MemorySource* clients_ = nullptr;
  ui::MemorySource* projects_ = nullptr;
  ui::MemorySource* invoices_ = nullptr;
  ui::Navigator* ClientNavigator_ = nullptr;
  QGroupBox* ProjectGroup_ = nullptr;
  QLabel* JobCodeLabel_ = nullptr;
  QLabel* JobDescLabel_ = nullptr;
  ui::Navigator* ProjectNavigator_ = nullptr;
  ui::BandedGrid* DBGrid1_ = nullptr;
  ui::Navigator* InvNavigator_ = nullptr;
  QPushButton* SelectBtn_ = nullptr;
};

}  // namespace banking
