#pragma once
// TAllJournalEntries: the transaction report dialog. It takes a period and runs one of five
// income and expense reports, the first that applies: "Audit report" (audit listing), "Cash only
// - nonbank", "Selected Ledger Code" with a code that was found (that account's listing),
// "Display Details" (all entries), else the summary. "Print" prints on the default printer and
// closes; "Preview" previews and stays, and when the preview closes the dialog returns to its
// defaults (a code found stays found).
//
// TTaxAdjJournalEntries is the same window set up for the tax-adjustment twins of the reports.
//
// Calling contract: create it with the caller as owner, set iCoyCode, show it through
// ui::showModal, destroy it. Nothing is read back.

#include <QString>
#include <memory>

#include "data/connection.h"
#include "ui/window.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class DatePicker;
}

namespace reports {

class JournalLayout;

class TAllJournalEntries : public ui::Window {
  Q_OBJECT

 public:
  explicit TAllJournalEntries(QWidget* owner);
  ~TAllJournalEntries() override;

  int iCoyCode = 0;  // set by the caller: the company

 protected:
  // The twin's set-up.
  TAllJournalEntries(QWidget* owner, bool taxAdjustments);
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void fromTicked();
  void codeFieldsShown();
  void findTranCode();
  void pickCode();
  // The report the boxes choose, set up with the dialog's period and options.
  [[nodiscard]] std::unique_ptr<JournalLayout> chosenReport();
  void run(bool print);

  bool taxAdj_ = false;
  data::Connection conn_;
  bool bValidTranCode = false;
  QString sAcctCode;

  QCheckBox* CheckBox2_ = nullptr;  // "Display Details"
  QCheckBox* CheckBox4_ = nullptr;  // "Exclude sales tax."
  QCheckBox* CheckBox3_ = nullptr;  // "Audit report"
  QCheckBox* CheckBox5_ = nullptr;  // "Cash only - nonbank"
  QCheckBox* FromChkBox_ = nullptr;
  QLabel* FromLabel_ = nullptr;
  ui::DatePicker* FromDatePicker_ = nullptr;
  ui::DatePicker* ToDatePicker_ = nullptr;
  QCheckBox* TranCodeChkBox_ = nullptr;
  QLabel* TranCodeLabel_ = nullptr;
  QLineEdit* TranCodeEdit_ = nullptr;
  QPushButton* ListBtn_ = nullptr;
  QLabel* TranDesc_ = nullptr;
  QPushButton* PrintBtn_ = nullptr;
  QPushButton* PreviewBtn_ = nullptr;
  QPushButton* ExitBtn_ = nullptr;
};

class TTaxAdjJournalEntries : public TAllJournalEntries {
  Q_OBJECT

 public:
  explicit TTaxAdjJournalEntries(QWidget* owner) : TAllJournalEntries(owner, true) {}
};

}  // namespace reports
