#include "cashbook/AcctLst.h"

#include <QPushButton>

#include "cashbook/CBAcct.h"
#include "common/link_key.h"
#include "data/tables/CBAccDet.h"
#include "ui/banded_grid.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace cashbook {

namespace CBAccDet = data::tables::CBAccDet;

TAcctsListForm::TAcctsListForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

TAcctsListForm::~TAcctsListForm() = default;

void TAcctsListForm::buildLayout() {
  setGeometryRecord(QStringLiteral("AcctsListForm"));
  setWindowTitle(QStringLiteral("View/Select Ledger Accounts"));
  resize(560, 400);
  grid_ = new ui::BandedGrid(this);
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  grid_->setGeometry(8, 8, 544, 310);
  source_ = std::make_unique<ui::QuerySource>(CBAccDetQu_);

  auto* nav = new ui::Navigator(this);
  nav->setObjectName(QStringLiteral("DBNavigator1"));
  nav->setGeometry(8, 326, 120, 26);
  nav->setSource(source_.get());

  BitBtn1 = new QPushButton(QStringLiteral("Select"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setGeometry(272, 360, 88, 28);
  auto* newAcct = new QPushButton(QStringLiteral("New Acct."), this);
  newAcct->setObjectName(QStringLiteral("BitBtn2"));
  newAcct->setGeometry(368, 360, 88, 28);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName(QStringLiteral("CloseBitBtn"));
  close->setGeometry(464, 360, 88, 28);
  close->setDefault(true);
  setCancelButton(close);

  ui::onClicked(BitBtn1, this, [this] {
    if (CBAccDetQu_.isEmpty()) return;
    bSelected = true;
    CodeHolder = CBAccDetQu_.asString(CBAccDet::ACCTCODE);
    accept();
  });
  ui::onClicked(newAcct, this, [this] { newAcctClicked(); });
  ui::onClicked(close, this, [this] { reject(); });
}

void TAcctsListForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  AcctLinksTable_.open();
  bSelected = false;
  selectOffered_ = BitBtn1->isEnabled();
  (void)AcctLinksTable_.seek(iCoyCode);
  runQuery();
  grid_->setSource(source_.get(),
                   {{CBAccDet::ACCTCODE, QStringLiteral("Account No."), {}, 120, {}},
                    {CBAccDet::DESCR, QStringLiteral("Description"), {}, 300, {}},
                    {CBAccDet::TYPECODE, QStringLiteral("Account Type"), {}, 90, {}}});
  if (CBAccDetQu_.isEmpty()) {
    ui::beep();
    ui::error(this, QStringLiteral("No accounts set up for the current company/department!"));
    BitBtn1->setEnabled(false);
  }
}

void TAcctsListForm::runQuery() {
  CBAccDetQu_.close();
  CBAccDetQu_.sql().clear();
  CBAccDetQu_.sql().add(QStringLiteral("SELECT * FROM CBACCDET"));
  CBAccDetQu_.sql().add(QStringLiteral("WHERE COYCODE =:iCoyCode"));
  CBAccDetQu_.sql().add(QStringLiteral("ORDER BY ACCTCODE"));
  CBAccDetQu_.setString(QStringLiteral("iCoyCode"), common::coyText(iCoyCode));
  CBAccDetQu_.open();
  source_->reload();
}

void TAcctsListForm::newAcctClicked() {
  TCBCashAccountForm form(this);
  form.iCoyCode = iCoyCode;
  ui::showModal(form);
  if (!form.bNewAcct) return;
  runQuery();
  // A list that was empty at activation can be chosen from now, unless the caller asked for a
  // view-only list.
  if (!CBAccDetQu_.isEmpty()) BitBtn1->setEnabled(selectOffered_);
}

void TAcctsListForm::onClose() {
  CBAccDetQu_.close();
  conn_.disconnect();
}

}  // namespace cashbook
