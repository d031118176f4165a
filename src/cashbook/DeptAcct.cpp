#include "cashbook/DeptAcct.h"

#include <QPushButton>

#include "common/link_key.h"
#include "data/tables/CBAccDet.h"
#include "ui/banded_grid.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace cashbook {

namespace CBAccDet = data::tables::CBAccDet;

TDeptAcctListForm::TDeptAcctListForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

TDeptAcctListForm::~TDeptAcctListForm() = default;

void TDeptAcctListForm::buildLayout() {
  setGeometryRecord(QStringLiteral("DeptAcctListForm"));
  resize(470, 380);
  grid_ = new ui::BandedGrid(this);
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  grid_->setGeometry(8, 8, 454, 290);
  source_ = std::make_unique<ui::QuerySource>(AccountQu_);

  auto* nav = new ui::Navigator(this);
  nav->setObjectName(QStringLiteral("DBNavigator1"));
  nav->setGeometry(8, 306, 120, 26);
  nav->setSource(source_.get());

  SelectBitBtn = new QPushButton(QStringLiteral("Select"), this);
  SelectBitBtn->setObjectName(QStringLiteral("SelectBitBtn"));
  SelectBitBtn->setGeometry(278, 340, 88, 28);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName(QStringLiteral("CloseBitBtn"));
  close->setGeometry(374, 340, 88, 28);
  close->setDefault(true);
  setCancelButton(close);

  ui::onClicked(SelectBitBtn, this, [this] { selectClicked(); });
  ui::onClicked(close, this, [this] { reject(); });
}

void TDeptAcctListForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  AccountQu_.close();
  AccountQu_.sql().clear();
  AccountQu_.clearParameters();
  AccountQu_.sql().add(QStringLiteral("SELECT * FROM CBACCDET"));
  AccountQu_.sql().add(QStringLiteral("WHERE COYCODE =:iCoyCode"));
  const bool oneType = sTypeCode != u"BOTH";
  if (oneType) {
    AccountQu_.sql().add(QStringLiteral("AND TYPECODE =:sTypeCode"));
    AccountQu_.setString(QStringLiteral("sTypeCode"), sTypeCode);
  }
  AccountQu_.sql().add(QStringLiteral("ORDER BY ACCTCODE"));
  AccountQu_.setString(QStringLiteral("iCoyCode"), common::coyText(iCoycode));
  AccountQu_.setLive(true);  // for the record numbers
  AccountQu_.open();
  AccountTable_.open();
  bSelected = false;
  grid_->setSource(source_.get(), {{CBAccDet::ACCTCODE, QStringLiteral("Account No."), {}, 120, {}},
                                   {CBAccDet::DESCR, QStringLiteral("Description"), {}, 300, {}}});
  source_->reload();
  if (AccountQu_.isEmpty()) {
    ui::beep();
    ui::error(this, QStringLiteral("No accounts set up for this company"));
    SelectBitBtn->setEnabled(false);
  }
}

void TDeptAcctListForm::selectClicked() {
  if (AccountQu_.isEmpty()) return;
  // The list is read once; the account's type is checked as it is stored now, since another
  // user of the data folder may have changed it meanwhile.
  QString type = AccountQu_.asString(CBAccDet::TYPECODE);
  if (AccountQu_.recno() != 0) {
    AccountTable_.gotoBookmark({AccountQu_.recno()});
    type = AccountTable_.asString(CBAccDet::TYPECODE);
  }
  if (sTypeCode != u"BOTH" && type != sTypeCode) {
    ui::beep();
    ui::showMessage(this, QStringLiteral("Account type does not match the required type. Eg "
                                         "Client invoice = income"));
    return;
  }
  bSelected = true;
  CodeHolder = AccountQu_.asString(CBAccDet::ACCTCODE);
  accept();
}

void TDeptAcctListForm::onClose() {
  AccountQu_.close();
  AccountTable_.close();
  conn_.disconnect();
}

}  // namespace cashbook
