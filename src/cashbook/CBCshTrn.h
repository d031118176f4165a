#pragma once
// TCBCshTrnForm: the detail lines of a bank deposit or withdrawal. It lists the company's unbanked
// cash-journal lines other than receipts (the cash transactions of CBCash.h among them), keeps
// them as the cash transactions window does, and takes the shown line into the bank transaction
// that opened it ("Deposit", for deposits and withdrawals alike), keeping the transaction's
// running total on its side of 0. Lines are stored and taken by the rules of CashLineRules.h.
//
// Calling contract (the bank transaction register): create it with the caller as owner, set the
// fields marked "in" and the caption, show it through ui::showModal, read the fields marked
// "out", destroy it. Lines taken stay taken when the window closes; what becomes of the bank
// transaction's amount is the caller's business. "Exit" is refused while the total is on the
// wrong side of 0 for the transaction's type.

#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

#include "cashbook/CashLineFields.h"
#include "data/connection.h"
#include "data/query.h"
#include "ui/record_buttons.h"
#include "ui/window.h"

class QLabel;
class QPushButton;

namespace ui {
class BandedGrid;
class Navigator;
class QuerySource;
}  // namespace ui

namespace cashbook {

class TCBCshTrnForm : public ui::Window, private ui::RecordEditor {
  Q_OBJECT

 public:
  explicit TCBCshTrnForm(QWidget* owner);
  ~TCBCshTrnForm() override;

  QString sActCoy;           // in: the company number as text
  qint64 iTranNum = 0;       // in: the bank transaction's reference number
  qint64 iRefNo = 0;         // in: the same number
  QString sBankAcct;         // in: the bank account number
  QString sLinkCode;         // in: the register's link; lines are written at company level
  int iBranch = 0;           // in: the register's division; lines are written at company level
  QString sTranType;         // in: "DEP" for a deposit, "WD" for a withdrawal
  QDate dTranDate;           // in: the transaction's date, each new line's date (none: today)
  double dCurrTot = 0;       // in and out: the transaction's signed running total (0 when new)
  QString sBankLink;         // in: bank code-account number-reference number
  QString sBnkTrnLnk;        // in: the same followed by -company
  bool bGSTEnabled = false;  // in: the company is registered for GST
  double dGSTPercent = 0;    // in: its GST rate
  bool bSelected = false;    // out: at least one line was taken
  double dIncAmt = 0;        // out: the lines taken that raised the total
  double dExpAmt = 0;        // out: the lines taken that lowered it
  // out: the record numbers of the lines taken, so that the caller can give them back when it
  // does not save the transaction after all.
  std::vector<uint32_t> takenLines;

 protected:
  void onActivate() override;
  bool canClose() override;
  void onClose() override;

 private:
  void buildLayout();
  // Reads the list again and stands on the line at `recno`, or at list row `row` (clamped), or,
  // with neither, on the last line; recomputes the total. The caller shows the line.
  void openList(uint32_t recno = 0, int row = -1);
  void takeClicked();
  [[nodiscard]] bool deposit() const;

  // ui::RecordEditor
  void showRecord() override;
  void clearRecord() override;
  bool mayEdit() override;
  bool saveRecord(bool adding) override;
  bool deleteRecord() override;
  [[nodiscard]] bool entryValid() const override { return fields_->valid(); }
  QWidget* firstField(ui::EditMode mode) override;
  void controlsChanged(ui::EditMode mode) override;

  data::Connection conn_;
  data::Query list_{conn_};  // the company's unbanked lines other than receipts
  int coy_ = 0;
  ui::QuerySource* source_ = nullptr;  // children of this window
  ui::RecordButtons* buttons_ = nullptr;
  CashLineFields* fields_ = nullptr;
  ui::BandedGrid* grid_ = nullptr;
  ui::Navigator* nav_ = nullptr;
  QLabel* TotalAmtLabel_ = nullptr;
  QLabel* SelectedAmtLabel_ = nullptr;
  QPushButton* DepositBitBtn_ = nullptr;
};

}  // namespace cashbook
