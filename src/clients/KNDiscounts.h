#pragma once
// TKNDiscountsForm: one client's discounts by stock group, in a grid with each group's
// description, and the active row in a group box to add, change or delete (the rules of
// LoyaltyRules.h). The group is typed or chosen in the stock group picker.
//
// Calling contract: the loyalty window makes it on its own connection, sets iCoyCode, sCliCode
// and the title, ui::showModal's it and destroys it.
//
// Edit state (the record buttons, ui/record_buttons.h):
//   browsing --New--> adding   (the group is not valid until a group of the company is typed)
//   browsing --Edit--> editing (refused while the client has no discount: mayEdit; the group's
//                               validity stays as it was)
//   adding|editing --Save--> browsing (saveRecord: written, or refused and the mode stays)
//   adding|editing --Cancel--> browsing
// A group typed that is no group of the company makes the group not valid in any mode.

#include <QHash>
#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "ui/record_buttons.h"
#include "ui/window.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class BandedGrid;
class QuerySource;
}  // namespace ui

namespace clients {

class TKNDiscountsForm : public ui::Window, private ui::RecordEditor {
  Q_OBJECT

 public:
  // `conn` (borrowed; connected) is the loyalty window's; it outlives this window.
  TKNDiscountsForm(QWidget* owner, data::Connection& conn);
  ~TKNDiscountsForm() override;

  int iCoyCode = 0;  // set by the caller: the company
  QString sCliCode;  // set by the caller: the client's code

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void openDiscounts();
  void groupChanged();
  void pickGroup();

  // ui::RecordEditor
  void showRecord() override;
  void clearRecord() override;
  bool mayEdit() override;
  bool saveRecord(bool adding) override;
  bool deleteRecord() override;
  QWidget* firstField(ui::EditMode mode) override;

  data::Connection& conn_;
  // The client's discounts, live: each row's record number names the row to change or delete.
  data::Query DiscountsQu_;
  QHash<QString, QString> groups_;  // the company's `STKGRP` -> `GRPDESC`
  bool groupValid_ = false;
  ui::QuerySource* source_ = nullptr;  // a child of this window
  ui::RecordButtons* buttons_ = nullptr;

  ui::BandedGrid* Grid_ = nullptr;
  QGroupBox* ActiveGroup_ = nullptr;
  QLineEdit* GroupEdit_ = nullptr;
  QPushButton* GroupBtn_ = nullptr;
  QLineEdit* DiscountEdit_ = nullptr;
  QLabel* DescLabel_ = nullptr;
};

}  // namespace clients
