#pragma once
// TListSaleItemsForm: the company's stock items on special (`WARNPER` 1) by code, searched by
// description, from which the user can jump to one in the stock window.
//
// Calling contract (ui::ListWindow): set iCoyCode, ui::showModal it; on QDialog::Accepted,
// CodeHolder is the chosen item's `MATCODE`.

#include "data/query.h"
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

 private:
  void searchChanged();

  data::Query ItemsQu_{connection()};
  QLineEdit* SrchDescEdit_ = nullptr;
};

}  // namespace stock
