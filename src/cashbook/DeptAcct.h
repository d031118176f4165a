#pragma once
// TDeptAcctListForm: the account list that both account windows offer for viewing and picking.
// It lists the company's ledger accounts in code order, only those of sTypeCode unless that is
// "BOTH", and returns the chosen code. The caller sets iCoycode, sTypeCode (and the caption),
// may disable SelectBitBtn for a view-only list, shows it modally and reads CodeHolder when the
// result is QDialog::Accepted, which only "Select" gives.

#include <QString>
#include <memory>

#include "data/connection.h"
#include "data/query.h"
#include "data/table.h"
#include "data/tables/CBAccDet.h"
#include "ui/window.h"

class QPushButton;

namespace ui {
class BandedGrid;
class QuerySource;
}  // namespace ui

namespace cashbook {

class TDeptAcctListForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TDeptAcctListForm(QWidget* owner);
  ~TDeptAcctListForm() override;

  int iCoycode = 0;        // set by the caller: the company
  QString sTypeCode;       // set by the caller: "INC", "EXP" or "BOTH"
  QString sLinkCode;       // set by the caller; not used
  bool bSelected = false;  // read by the caller: an account was chosen
  QString CodeHolder;      // read by the caller: the chosen `ACCTCODE`
  // "Select"; a caller may disable it before showing to offer a view-only list.
  QPushButton* SelectBitBtn = nullptr;

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void selectClicked();

  data::Connection conn_;
  data::Query AccountQu_{conn_};
  data::Table AccountTable_{conn_, data::tables::CBAccDet::kTable};
  std::unique_ptr<ui::QuerySource> source_;
  ui::BandedGrid* grid_ = nullptr;
};

}  // namespace cashbook
