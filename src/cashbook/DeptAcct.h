#pragma once
// TDeptAcctListForm: the account list that both account windows offer for viewing and picking.
// It lists the company's ledger accounts in code order, only those of sTypeCode unless that is
// "BOTH", and returns the chosen code.
//
// Calling contract (ui::ListWindow): set iCoycode, sTypeCode (and the caption), optionally
// disable SelectBitBtn for a view-only list, ui::showModal it, and read CodeHolder (the chosen
// `ACCTCODE`) when the result is QDialog::Accepted, which only "Select" gives.

#include <QString>

#include "data/query.h"
#include "data/table.h"
#include "data/tables/CBAccDet.h"
#include "ui/list_window.h"

namespace cashbook {

class TDeptAcctListForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TDeptAcctListForm(QWidget* owner);

  int iCoycode = 0;   // set by the caller: the company
  QString sTypeCode;  // set by the caller: "INC", "EXP" or "BOTH"
  QString sLinkCode;  // set by the caller; not used
  // "Select"; a caller may disable it before showing to offer a view-only list.
  QPushButton* const SelectBitBtn = selectButton();

 protected:
  void openList() override;
  bool select() override;

 private:
  data::Query AccountQu_{connection()};
  data::Table AccountTable_{connection(), data::tables::CBAccDet::kTable};
};

}  // namespace cashbook
