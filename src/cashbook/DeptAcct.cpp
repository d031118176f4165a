/*
 * Fills a grid with a company's ledger accounts, optionally of one type, and hands back the code
 * of the chosen row. openList runs the query and also opens a second table on the same data;
 * select uses that table to re-read the chosen account by record number before accepting it. The
 * caller's company and type must therefore be set before the list opens.
 */
#include "cashbook/DeptAcct.h"

#include <QPushButton>

#include "common/link_key.h"
#include "ui/messages.h"

namespace cashbook {

namespace CBAccDet = data::tables::CBAccDet;

TDeptAcctListForm::TDeptAcctListForm(QWidget* owner)
    : ui::ListWindow(owner,
                     {.geometrySection = QStringLiteral("DeptAcctListForm"),
                      .size = {470, 380},
                      .grid = {8, 8, 454, 290},
                      .navigator = {8, 306},
                      .select = {"SelectBitBtn", QStringLiteral("Select"), {278, 340, 88, 28}},
                      .close = {"CloseBitBtn", QStringLiteral("Close"), {374, 340, 88, 28}},
                      .closeIsDefault = true}) {}

// Closing and clearing first lets the list be opened again without keeping a type parameter from
// an earlier run.
void TDeptAcctListForm::openList() {
  AccountQu_.close();
  AccountQu_.clearParameters();
  AccountQu_.setSql(
      {QStringLiteral("SELECT * FROM CBACCDET"), QStringLiteral("WHERE COYCODE =:iCoyCode")});
  // The parameter is bound only together with the clause that names it; "BOTH" adds neither.
  if (sTypeCode != u"BOTH") {
    AccountQu_.sql().add(QStringLiteral("AND TYPECODE =:sTypeCode"));
    AccountQu_.setString(QStringLiteral("sTypeCode"), sTypeCode);
  }
  AccountQu_.sql().add(QStringLiteral("ORDER BY ACCTCODE"));
  AccountQu_.setString(QStringLiteral("iCoyCode"), common::coyText(iCoycode));
  AccountQu_.setLive(true);  // for the record numbers
  AccountQu_.open();
  AccountTable_.open();
  showRows(AccountQu_, {{CBAccDet::ACCTCODE, QStringLiteral("Account No."), {}, 120, {}},
                        {CBAccDet::DESCR, QStringLiteral("Description"), {}, 300, {}}});
  if (AccountQu_.isEmpty()) {
    ui::refuse(this, QStringLiteral("No accounts set up for this company"), ui::MessageKind::Error);
    SelectBitBtn->setEnabled(false);
  }
}

bool TDeptAcctListForm::select() {
  if (AccountQu_.isEmpty()) return false;
  // The list is read once; the account's type is checked as it is stored now, since another
  // user of the data folder may have changed it meanwhile.
  QString type = AccountQu_.asString(CBAccDet::TYPECODE);
  // Without a record number the type shown in the list has to do. Otherwise the stored one
  // decides: an account listed as INC that has since become EXP is refused when INC is required.
  if (AccountQu_.recno() != 0) {
    AccountTable_.gotoBookmark({AccountQu_.recno()});
    type = AccountTable_.asString(CBAccDet::TYPECODE);
  }
  if (sTypeCode != u"BOTH" && type != sTypeCode) {
    ui::refuse(this, QStringLiteral("Account type does not match the required type. Eg "
                                    "Client invoice = income"));
    return false;
  }
  // Set only after the checks, so a refused choice leaves the earlier CodeHolder untouched.
  CodeHolder = AccountQu_.asString(CBAccDet::ACCTCODE);
  return true;
}

}  // namespace cashbook
