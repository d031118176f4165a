#pragma once
// TCBCshEditForm: the line editor of the details window (CBDepDet.h). It shows one cash-journal
// line of a split bank transaction and changes its account, narrative, date, amount and GST
// through the rules of SplitTranRules.h. A line counted in a filed GST return changes its
// narrative only; a receipt keeps its amount; in a reconciled transaction the amount and the tax
// stay, and so does whether the line is income or expense.
//
// Calling contract (the details window): create it with the caller as owner, set the fields
// marked "in", the caption and the line (setLine), show it through ui::showModal, read
// bAmtChanged, destroy it.

#include <QString>
#include <cstdint>

#include "cashbook/CashLineFields.h"
#include "data/connection.h"
#include "data/query.h"
#include "ui/record_buttons.h"
#include "ui/window.h"

namespace cashbook {

class TCBCshEditForm : public ui::Window, private ui::RecordEditor {
  Q_OBJECT

 public:
  explicit TCBCshEditForm(QWidget* owner);

  int iCoyCode = 0;            // in: the company
  bool bGSTEnabled = false;    // in: the company is registered for GST
  double dGSTPercent = 0;      // in: its GST rate
  bool bReconciled = false;    // in: the bank transaction is reconciled
  bool bAmtChanged = false;    // out: a save changed what the line adds to the transaction

  // The line to show and change, by record number, among the lines of the bank transaction whose
  // `BNKTRNLNK` is `tranLink` (three parts): the caller's current line.
  void setLine(const QString& tranLink, uint32_t recno);

 protected:
  void onActivate() override;
  bool canClose() override;
  void onClose() override;

 private:
  void buildLayout();

  // ui::RecordEditor
  void showRecord() override;
  bool mayEdit() override;
  bool saveRecord(bool adding) override;
  [[nodiscard]] bool entryValid() const override { return fields_->valid(); }
  QWidget* firstField(ui::EditMode mode) override;
  void controlsChanged(ui::EditMode mode) override;

  data::Connection conn_;
  data::Query line_{conn_};  // the one line
  QString tranLink_;
  uint32_t recno_ = 0;
  bool receipt_ = false;  // `REASON` "PAY"
  ui::RecordButtons* buttons_ = nullptr;  // children of this window
  CashLineFields* fields_ = nullptr;
};

}  // namespace cashbook
