#pragma once
// TAcctSelForm: the bank-account picker. It lists the company's bank accounts (`CBBnkAct`) and
// hands back the chosen one's bank code and account number.
//
// Calling contract (ui::ListWindow): set sCoyCode and bUseBankLink, optionally disable BitBtn1
// ("Select") for a view-only list, ui::showModal it, and when the result is QDialog::Accepted read
// CodeHolder and sBankCode. An empty list lets "Select" return empty codes.

#include <QString>

#include "data/query.h"
#include "ui/list_window.h"

namespace cashbook {

class TAcctSelForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TAcctSelForm(QWidget* owner);

  QString sCoyCode;           // set by the caller: the company number as text
  bool bUseBankLink = false;  // set by the caller: "Select" returns `BANKLINK` in CodeHolder
  QString sBankCode;          // read by the caller: `BANKCODE` of the choice
  // CodeHolder (ui::ListWindow) is `ACCTNO`, or `BANKLINK` with bUseBankLink.
  // "Select"; a caller may disable it before showing to offer a view-only list.
  QPushButton* const BitBtn1 = selectButton();

 protected:
  void openList() override;
  bool select() override;

 private:
  data::Query CBBnkActQu_{connection()};
};

}  // namespace cashbook
