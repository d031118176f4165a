#pragma once
// TListDisCodesForm: the stock-item picker by line and group. With 'Display all items' ticked it
// lists every item of the company; unticked, the items of the active line (typed, picked or moved
// to with the line navigator) by group. Searches by code (or, when no code holds the text, bar
// code), group and description. The contract is ItemPicker's (ItemPicker.h).

#include <QString>

#include "data/query.h"
#include "stock/ItemPicker.h"

class QCheckBox;
class QGroupBox;
class QLabel;

namespace ui {
class Navigator;
class QuerySource;
}  // namespace ui

namespace stock {

class TListDisCodesForm : public ItemPicker {
  Q_OBJECT

 public:
  explicit TListDisCodesForm(QWidget* owner);
  ~TListDisCodesForm() override;

 protected:
  void openList() override;
  void onClose() override;
  void refresh() override;
  void descEmptied() override { refresh(); }

 private:
  void lineChanged();
  void pickLine();
  void searchCode();
  void searchGroup();

  data::Query LinesQu_{connection()};  // the company's lines, stored order
  ui::QuerySource* lineSource_ = nullptr;
  QString activeLine_;  // `CNTRLCODE` of the line found last

  QCheckBox* DisplayAllCheckBox_ = nullptr;
  QGroupBox* ActiveLineGroup_ = nullptr;
  QLineEdit* LineCodeEdit_ = nullptr;
  QLabel* LineDescLabel_ = nullptr;
  ui::Navigator* LineNavigator_ = nullptr;
  QLineEdit* SrchCodeEdit_ = nullptr;
  QLineEdit* SrchGroupEdit_ = nullptr;
};

}  // namespace stock
