#pragma once
// TJournal_Control_Form: the company's journal control record (the journal period, the current
// year and the last journal number) with the loan and prepaid-tax ledger accounts of its
// depreciation control record. The journals hub closes its own control table, opens this window
// with iCoyCode set and reads the period again afterwards; there is no result. Both records are
// written by the rules of JournalRules.h.

#include <QString>

#include "data/connection.h"
#include "ui/record_buttons.h"
#include "ui/window.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace ui {
class DatePicker;
}

namespace gst {

class TJournal_Control_Form : public ui::Window, private ui::RecordEditor {
  Q_OBJECT

 public:
  explicit TJournal_Control_Form(QWidget* owner);

  int iCoyCode = 0;  // set by the caller: the company

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void accountChanged(bool loan);
  void pickAccount(bool loan);

  // ui::RecordEditor
  void showRecord() override;
  void clearRecord() override;
  bool mayAdd() override { return !bHasRow_; }
  bool mayEdit() override { return bHasRow_; }
  bool saveRecord(bool adding) override;
  QWidget* firstField(ui::EditMode mode) override;
  void controlsChanged(ui::EditMode mode) override;

  data::Connection conn_;
  ui::RecordButtons* buttons_ = nullptr;
  QString busName_;
  bool bHasRow_ = false;

  QLineEdit* JDescEdit_ = nullptr;
  QLineEdit* LoanEdit_ = nullptr;
  QLabel* LoanLabel_ = nullptr;
  QLineEdit* TaxEdit_ = nullptr;
  QLabel* TaxLabel_ = nullptr;
  ui::DatePicker* BegDate_ = nullptr;
  ui::DatePicker* EndDate_ = nullptr;
  QComboBox* YearCombo_ = nullptr;
};

// The items of 'Current year': "2000/2001" up to the pair beginning in the year after `today`.
[[nodiscard]] QStringList yearPairs(const QDate& today);

}  // namespace gst
