#pragma once
// TCBBnkTranListForm: the transactions of one bank account in date order, narrowed to one
// transaction number while the number field holds one, handing back the chosen number.
//
// Calling contract (ui::ListWindow): set iCoyCode, sBnkLink and sAcctName, enable or disable
// BitBtn2 ("Select"), ui::showModal it; on QDialog::Accepted read sNoHolder: the chosen `TRANNUM`
// as a plain number, "0" when the list was empty.

#include <QString>

#include "data/query.h"
#include "ui/list_window.h"

class QLineEdit;

namespace cashbook {

class TCBBnkTranListForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TCBBnkTranListForm(QWidget* owner);

  QString iCoyCode;   // set by the caller: the company number as text
  QString sBnkLink;   // set by the caller: `BANKLINK` of the account
  QString sAcctName;  // set by the caller: the account's description, for the caption
  QString sNoHolder;  // read by the caller: `TRANNUM` of the choice
  // "Select"; the caller enables it only when it can take a transaction number.
  QPushButton* const BitBtn2 = selectButton();

 protected:
  void openList() override;
  bool select() override;

 private:
  // Runs the query for `number` (none: every transaction of the account).
  void runQuery(const QString& number);
  void searchChanged();

  data::Query TransactionQu_{connection()};
  QString shownNumber_;  // the search the rows shown answer
  QLineEdit* TranNoEdit_ = nullptr;
};

}  // namespace cashbook
