#pragma once
// TAcctsListForm: the ledger-account picker every posting window uses. It lists all the
// company's ledger accounts in code order (whatever sTranType asks for), can add one through the
// ledger-account window, and hands the chosen code back.
//
// Calling contract: create it with the caller as owner, set iCoyCode (and sTranType), optionally
// disable BitBtn1 ("Select") for a view-only list, ui::showModal it, and when the result is
// QDialog::Accepted (only "Select" gives it) read CodeHolder; bSelected tells the same.

#include <QString>
#include <memory>

#include "data/connection.h"
#include "data/query.h"
#include "data/table.h"
#include "data/tables/CBCntrl.h"
#include "ui/window.h"

class QPushButton;

namespace ui {
class BandedGrid;
class QuerySource;
}  // namespace ui

namespace cashbook {

class TAcctsListForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TAcctsListForm(QWidget* owner);
  ~TAcctsListForm() override;

  int iCoyCode = 0;        // set by the caller: the company whose accounts are listed
  QString sTranType;       // set by the caller: "INC", "EXP" or "BOTH"; the list shows all
  bool bSelected = false;  // read by the caller: an account was chosen
  QString CodeHolder;      // read by the caller: the chosen `ACCTCODE`
  // "Select"; a caller may disable it before showing to offer a view-only list.
  QPushButton* BitBtn1 = nullptr;

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void runQuery();
  void newAcctClicked();

  data::Connection conn_;
  data::Table AcctLinksTable_{conn_, data::tables::CBCntrl::kTable, data::tables::CBCntrl::COYCODE};
  data::Query CBAccDetQu_{conn_};
  std::unique_ptr<ui::QuerySource> source_;
  ui::BandedGrid* grid_ = nullptr;
  bool selectOffered_ = true;  // the caller left "Select" usable
};

}  // namespace cashbook
