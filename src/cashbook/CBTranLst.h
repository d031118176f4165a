#pragma once
// TCBBnkTranListForm: the transactions of one bank account in date order, narrowed to one
// transaction number while the number field holds one, handing back the chosen number.
//
// Calling contract: create it with the caller as owner, set iCoyCode, sBnkLink and sAcctName,
// enable or disable BitBtn2 ("Select"), ui::showModal it; on QDialog::Accepted read sNoHolder:
// the chosen `TRANNUM` as a plain number, "0" when the list was empty.

#include <QString>
#include <memory>

#include "data/connection.h"
#include "data/query.h"
#include "data/table.h"
#include "data/tables/CBCntrl.h"
#include "ui/window.h"

class QLineEdit;
class QPushButton;

namespace ui {
class BandedGrid;
class Navigator;
class QuerySource;
}  // namespace ui

namespace cashbook {

class TCBBnkTranListForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TCBBnkTranListForm(QWidget* owner);
  ~TCBBnkTranListForm() override;

  QString iCoyCode;   // set by the caller: the company number as text
  QString sBnkLink;   // set by the caller: `BANKLINK` of the account
  QString sAcctName;  // set by the caller: the account's description, for the caption
  QString sNoHolder;  // read by the caller: `TRANNUM` of the choice
  // "Select"; the caller enables it only when it can take a transaction number.
  QPushButton* BitBtn2 = nullptr;

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  // Runs the query for `number` (none: every transaction of the account).
  void runQuery(const QString& number);
  void searchChanged();
  void selectClicked();

  data::Connection conn_;
  data::Table CBCntrlTable_{conn_, data::tables::CBCntrl::kTable, data::tables::CBCntrl::COYCODE};
  data::Query TransactionQu_{conn_};
  std::unique_ptr<ui::QuerySource> source_;
  QString shownNumber_;  // the search the rows shown answer

  ui::BandedGrid* grid_ = nullptr;
  ui::Navigator* nav_ = nullptr;
  QLineEdit* TranNoEdit_ = nullptr;
};

}  // namespace cashbook
