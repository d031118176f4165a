#pragma once
// TAcctsListForm: the ledger-account picker every posting window uses. It lists all the
// company's ledger accounts in code order (whatever sTranType asks for), can add one through the
// ledger-account window, and hands the chosen code back.
//
// Calling contract (ui::ListWindow): set iCoyCode (and sTranType), optionally disable BitBtn1
// ("Select") for a view-only list, ui::showModal it, and when the result is QDialog::Accepted
// (only "Select" gives it) read CodeHolder, the chosen `ACCTCODE`; bSelected tells the same.

#include <QString>

#include "data/query.h"
#include "ui/list_window.h"

namespace cashbook {

class TAcctsListForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TAcctsListForm(QWidget* owner);

  int iCoyCode = 0;   // set by the caller: the company whose accounts are listed
  QString sTranType;  // set by the caller: "INC", "EXP" or "BOTH"; the list shows all
  // "Select"; a caller may disable it before showing to offer a view-only list.
  QPushButton* const BitBtn1 = selectButton();

 protected:
  void openList() override;
  bool select() override;

 private:
  void runQuery();
  void newAcctClicked();

  data::Query CBAccDetQu_{connection()};
  bool selectOffered_ = true;  // the caller left "Select" usable
};

}  // namespace cashbook
