#pragma once
// TBankVuForm: the bank list. It shows every bank of `CBBkHdr` (banks belong to no company) in
// code order and can hand back one bank code.
//
// Calling contract (ui::ListWindow): enable SelectButton only when the caller can take a bank
// code (it is enabled by default), ui::showModal it, and when bSelected is true read CodeHolder,
// the chosen `BANKCODE`, trimmed. "Close" returns nothing, whatever row was current.

#include "data/table.h"
#include "data/tables/CBBkHdr.h"
#include "ui/list_window.h"

namespace cashbook {

class TBankVuForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TBankVuForm(QWidget* owner);

  // "Select"; the caller disables it when it cannot take a bank code.
  QPushButton* const SelectButton = selectButton();

 protected:
  void openList() override;
  bool select() override;

 private:
  data::Table CBBkHdrTable_{connection(), data::tables::CBBkHdr::kTable,
                            data::tables::CBBkHdr::BANKCODE};
};

}  // namespace cashbook
