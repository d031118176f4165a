#pragma once
// TStockGroupListForm: the stock-group picker. It shows one of the company's stock lines (moved
// through with the line navigator), lists that line's groups in stored order, can add lines and
// groups through the line maintenance window ("New"), and hands the chosen group code back.
//
// Calling contract (ui::ListWindow): set iCoyCode and sLineCode (the line shown first; empty: the
// company's first line), enable or disable SelectButton as the caller can take a group code,
// ui::showModal it, and when the result is QDialog::Accepted read sCodeHolder (also CodeHolder),
// the chosen `STKGRP`. "Exit" returns nothing.

#include <QString>

#include "data/query.h"
#include "ui/list_window.h"

class QLabel;
class QLineEdit;

namespace ui {
class QuerySource;
}

namespace stock {

class TStockGroupListForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TStockGroupListForm(QWidget* owner);
  ~TStockGroupListForm() override;

  int iCoyCode = 0;     // set by the caller: the company
  QString sLineCode;    // set by the caller: the line shown first
  QString sCodeHolder;  // read by the caller: the chosen group code
  QPushButton* const SelectButton = selectButton();

 protected:
  void openList() override;
  bool select() override;
  void onClose() override;

 private:
  void openLines();
  void lineChanged();
  void openGroups(const QString& lineKey);
  void newClicked();

  data::Query LinesQu_{connection()};   // the company's lines, stored order
  data::Query GroupsQu_{connection()};  // the groups of the line shown
  ui::QuerySource* lineSource_ = nullptr;
  QString groupsKey_;  // the key of the line whose groups are listed

  QLineEdit* LineCodeEdit_ = nullptr;
  QLabel* LineDescLabel_ = nullptr;
  ui::Navigator* LineNavigator_ = nullptr;
};

}  // namespace stock
