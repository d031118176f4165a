#pragma once
// TCBDetailedTransAuditDiaForm: the dialog of the transaction audit report (CBTrRpt.h) on one
// bank account: the period, previewed or printed. The period ends on 'To'; it starts on 'From'
// only while "Enter 'From' date" is ticked, else it takes every line up to 'To'. The number of
// days and the last 'From' date are kept in TQXRpts.ini between runs.
//
// Calling contract: create it with the caller as owner, set iCoyCode, sBankLink, sBankDesc and
// sBankAcct, show it through ui::showModal, destroy it. Nothing is read back.

#include <QDate>
#include <QString>

#include "data/connection.h"
#include "ui/window.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace ui {
class DatePicker;
class SpinEdit;
}  // namespace ui

namespace cashbook {

class TTransactionAuditRptForm;

class TCBDetailedTransAuditDiaForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TCBDetailedTransAuditDiaForm(QWidget* owner);
  ~TCBDetailedTransAuditDiaForm() override;

  int iCoyCode = 0;   // set by the caller: the company
  QString sBankLink;  // set by the caller: the account's `BANKLINK`; handed to the report
  QString sBankDesc;  // set by the caller: the account as the caption and heading name it
  QString sBankAcct;  // set by the caller: the account number

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void fromTicked();
  void periodChanged();
  // The report with this dialog's period and account.
  void setUp(TTransactionAuditRptForm& report) const;
  void previewClicked();
  void printClicked();

  data::Connection conn_;
  bool loading_ = false;  // the stored settings are being shown: 'To' is theirs

  QCheckBox* FromCheckBox_ = nullptr;
  QLabel* FromLabel_ = nullptr;
  ui::DatePicker* FromDatePicker_ = nullptr;
  ui::DatePicker* ToDatePicker_ = nullptr;
  QLabel* DaysLabel_ = nullptr;
  ui::SpinEdit* DaysSpinEdit_ = nullptr;
  QPushButton* PrintBitBtn_ = nullptr;
  QPushButton* PreviewBitBtn_ = nullptr;
  QPushButton* CloseBitBtn_ = nullptr;
};

}  // namespace cashbook
