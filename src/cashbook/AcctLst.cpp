/*
 * Fills a pick list with a company's ledger accounts, returns the chosen code through CodeHolder,
 * and lets the user add an account without leaving the list. Opening and adding both go through
 * runQuery, so the rows are read and shown in one way. The state of the "Select" button at opening
 * is remembered, because an empty list disables it and a later addition may have to restore it.
 */
#include "cashbook/AcctLst.h"

#include <QPushButton>

#include "cashbook/CBAcct.h"
#include "common/link_key.h"
#include "data/tables/CBAccDet.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace cashbook {

namespace CBAccDet = data::tables::CBAccDet;

TAcctsListForm::TAcctsListForm(QWidget* owner)
    : ui::ListWindow(owner, {.geometrySection = QStringLiteral("AcctsListForm"),
                             .title = QStringLiteral("View/Select Ledger Accounts"),
                             .size = {560, 400},
                             .grid = {8, 8, 544, 310},
                             .navigator = {8, 326},
                             .select = {"BitBtn1", QStringLiteral("Select"), {272, 360, 88, 28}},
                             .close = {"CloseBitBtn", QStringLiteral("Close"), {464, 360, 88, 28}},
                             .closeIsDefault = true}) {
  auto* newAcct = ui::makeButton(this, "BitBtn2", QStringLiteral("New Acct."), {368, 360, 88, 28});
  ui::onClicked(newAcct, this, [this] { newAcctClicked(); });
}

void TAcctsListForm::openList() {
  // Must come before the empty-list branch, which disables the button and would hide the caller's
  // choice.
  selectOffered_ = BitBtn1->isEnabled();
  runQuery();
  if (CBAccDetQu_.isEmpty()) {
    ui::refuse(this, QStringLiteral("No accounts set up for the current company/department!"),
               ui::MessageKind::Error);
    BitBtn1->setEnabled(false);
  }
}

void TAcctsListForm::runQuery() {
  CBAccDetQu_.close();
  CBAccDetQu_.setSql({QStringLiteral("SELECT * FROM CBACCDET"),
                      QStringLiteral("WHERE COYCODE =:iCoyCode"),
                      QStringLiteral("ORDER BY ACCTCODE")});
  CBAccDetQu_.setString(QStringLiteral("iCoyCode"), common::coyText(iCoyCode));
  CBAccDetQu_.open();
  // The column widths add up to 510 of the grid's 544.
  showRows(CBAccDetQu_, {{CBAccDet::ACCTCODE, QStringLiteral("Account No."), {}, 120, {}},
                         {CBAccDet::DESCR, QStringLiteral("Description"), {}, 300, {}},
                         {CBAccDet::TYPECODE, QStringLiteral("Account Type"), {}, 90, {}}});
}

bool TAcctsListForm::select() {
  // With no row there is no code to hand back, and CodeHolder keeps its earlier value.
  if (CBAccDetQu_.isEmpty()) return false;
  CodeHolder = CBAccDetQu_.asString(CBAccDet::ACCTCODE);
  return true;
}

void TAcctsListForm::newAcctClicked() {
  TCBCashAccountForm form(this);
  // The ledger-account window must know the company before it is shown, so that it works on the
  // one listed here.
  form.iCoyCode = iCoyCode;
  ui::showModal(form);
  // Without a new account the query is not run again and the list stays as it was.
  if (!form.bNewAcct) return;
  runQuery();
  // A list that was empty at activation can be chosen from now, unless the caller asked for a
  // view-only list.
  if (!CBAccDetQu_.isEmpty()) BitBtn1->setEnabled(selectOffered_);
}

}  // namespace cashbook
