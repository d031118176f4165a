#pragma once
// TListMatCodesForm: the flat stock-item picker: every item of the company in the order chosen,
// searched by description. The contract is ItemPicker's (ItemPicker.h). Callers use it when the
// stock line table holds no lines at all, else TListDisCodesForm (DisList.h).

#include "stock/ItemPicker.h"

namespace stock {

class TListMatCodesForm : public ItemPicker {
  Q_OBJECT

 public:
  explicit TListMatCodesForm(QWidget* owner);

 protected:
  void openList() override;
  void refresh() override;
  void descEmptied() override;
};

}  // namespace stock
