#pragma once
// TStockBelowZeroForm: the company's stock items with fewer than two in stock (`NOITEMS` < 2) by
// code, from which the user can jump to one in the stock window.
//
// Calling contract (ui::ListWindow): set iCoyCode, ui::showModal it, then read sCode: the
// `MATCODE` of the item chosen with "Select", empty when the list was closed or empty.

#include <QString>

#include "stock/ItemRows.h"
#include "ui/list_window.h"

namespace stock {

class TStockBelowZeroForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TStockBelowZeroForm(QWidget* owner);

  int iCoyCode = 0;  // set by the caller: the company
  QString sCode;     // read by the caller: the chosen item's code, or empty

 protected:
  void openList() override;
  bool select() override;
  void onClose() override;

 private:
  ItemRows* items_ = nullptr;  // owned by the window
};

}  // namespace stock
