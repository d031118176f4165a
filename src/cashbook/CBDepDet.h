#pragma once
// TDepositDetailsForm: the cash-journal lines of one split bank transaction (its detail lines,
// and the receipts a deposit banked), with their signed total. "Remove" takes the shown line back
// out of the transaction (a receipt goes back among the undeposited receipts); "Edit" changes it
// in the line editor (CBCshEd.h). Both go through the rules of SplitTranRules.h; the window never
// writes the bank transaction itself.
//
// Calling contract (the bank transaction register): create it with the caller as owner, set the
// fields marked "in" and the caption, show it through ui::showModal, read the fields marked
// "out", destroy it. The transaction follows every line taken out or changed here, with its
// account's balance (and is deleted with its last line): when bRemoved or bNewAmt comes back, the
// caller only shows it again. The overdraft questions were asked here, as the lines changed.

#include <QString>

#include "cashbook/SplitTranRules.h"
#include "data/connection.h"
#include "data/query.h"
#include "ui/window.h"

class QLabel;
class QPushButton;

namespace ui {
class BandedGrid;
class Navigator;
class QuerySource;
}  // namespace ui

namespace cashbook {

class TDepositDetailsForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TDepositDetailsForm(QWidget* owner);
  ~TDepositDetailsForm() override;

  int iCoyCode = 0;          // in: the company
  QString sBnkTrnLnk;        // in: `BNKTRNLNK` of the bank transaction (three parts)
  QString sBnkLinkNo;        // in: its `BANKLINK`; not used here
  bool bReconciled = false;  // in: the transaction is reconciled: no line leaves, no amount changes
  bool bGSTEnabled = false;  // in: the company is registered for GST
  bool bRemoved = false;     // out: a line was taken out
  bool bNewAmt = false;      // out: a line's value changed in the line editor
  double dTranAmt = 0;       // out: the signed total of the lines listed at the end

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  // Reads the lines again, stands on the one at `recno` (else list row `row`, clamped), and
  // recomputes the total.
  void openList(uint32_t recno = 0, int row = 0);
  void editClicked();
  void removeClicked();

  data::Connection conn_;
  data::Query list_{conn_};  // the transaction's lines
  bool deposit_ = true;
  double dGSTPercent_ = 0;
  ui::QuerySource* source_ = nullptr;  // children of this window
  ui::BandedGrid* grid_ = nullptr;
  ui::Navigator* nav_ = nullptr;
  QLabel* TotalLabel_ = nullptr;
  QPushButton* EditBitBtn_ = nullptr;
  QPushButton* RemoveBitBtn_ = nullptr;
};

// What the split-transaction windows say for a refusal of SplitTranRules.h; empty where the
// window's own failure text is meant, and for the questions.
[[nodiscard]] QString splitRefusalText(SplitRefusal r);
// True for the overdraft questions.
[[nodiscard]] bool isSplitQuestion(SplitRefusal r);
// Asks an overdraft question after a beep; true when the user goes on.
[[nodiscard]] bool askSplitOverdraft(QWidget* parent, SplitRefusal r);

}  // namespace cashbook
