#pragma once
// TListSaleItemsForm: the company's stock items on special (`WARNPER` 1) by code, searched by
// description, from which the user can jump to one in the stock window.
//
// Calling contract (ui::ListWindow): set iCoyCode, ui::showModal it; on QDialog::Accepted,
// CodeHolder is the chosen item's `MATCODE`.

#include "stock/ItemRows.h"
#include "ui/list_window.h"

class QLineEdit;

namespace stock {

class TListSaleItemsForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TListSaleItemsForm(QWidget* owner);

  int iCoyCode = 0;

 protected:
  void openList() override;
  bool select() override;
  void onClose() override;

 private:
  void searchChanged();

  ItemRows* items_ = nullptr;  // owned by the window
  QLineEdit* SrchDescEdit_ = nullptr;
};

}  // namespace stock
