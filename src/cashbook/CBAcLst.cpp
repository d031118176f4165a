/*
 * Lists the bank accounts of one company and hands the chosen row back as codes. openList runs the
 * query for sCoyCode and lays out the grid columns; select later reads the choice from the same
 * query, which must still be open then. bUseBankLink decides whether the caller gets one combined
 * link or a bank code and account number apart.
 */
#include "cashbook/CBAcLst.h"

#include "data/tables/CBBnkAct.h"
#include "ui/banded_grid.h"

namespace cashbook {

namespace CBBnkAct = data::tables::CBBnkAct;

TAcctSelForm::TAcctSelForm(QWidget* owner)
    : ui::ListWindow(owner, {.geometrySection = QStringLiteral("AcctSelForm"),
                             .title = QStringLiteral("View/Select Bank Account"),
                             .size = {680, 360},
                             .grid = {8, 8, 664, 270},
                             .navigator = {8, 286},
                             .select = {"BitBtn1", QStringLiteral("Select"), {488, 320, 88, 28}},
                             .close = {"CloseBitBtn", QStringLiteral("Close"), {584, 320, 88, 28}}}) {}

void TAcctSelForm::openList() {
  // Closing first lets the list be opened again with another company; the parameter has to be set
  // between the new SQL and open().
  CBBnkActQu_.close();
  CBBnkActQu_.setSql({QStringLiteral("SELECT * FROM CBBNKACT WHERE COYCODE =:iCoyCode")});
  CBBnkActQu_.setString(QStringLiteral("iCoyCode"), sCoyCode);
  CBBnkActQu_.open();
  showRows(CBBnkActQu_,
           {{CBBnkAct::BANKLINK, QStringLiteral("Account Number"), {}, 170, {}},
            ui::flagColumn(QStringLiteral("Default"), CBBnkAct::DEFAULT, 55),
            {CBBnkAct::DESC, QStringLiteral("Description"), {}, 160, {}},
            ui::flagColumn(QStringLiteral("O.D. Allowed"), CBBnkAct::ALLOWOD, 85),
            {CBBnkAct::ODAMOUNT, QStringLiteral("O. D. Amount"), QStringLiteral("0.00"), 90, {}},
            {CBBnkAct::OPENBAL, QStringLiteral("Opening Bal."), QStringLiteral("0.00"), 90, {}}});
}

bool TAcctSelForm::select() {
  if (CBBnkActQu_.isEmpty()) {
    // Nothing listed: the caller gets empty codes, as it always has.
    CodeHolder.clear();
    if (!bUseBankLink) sBankCode.clear();
  } else if (bUseBankLink) {
    // sBankCode is left untouched in this mode, so the caller should read CodeHolder alone.
    CodeHolder = CBBnkActQu_.asString(CBBnkAct::BANKLINK);
  } else {
    sBankCode = CBBnkActQu_.asString(CBBnkAct::BANKCODE);
    CodeHolder = CBBnkActQu_.asString(CBBnkAct::ACCTNO);
  }
  // Accepts in every case, so a caller must check for empty codes itself.
  return true;
}

}  // namespace cashbook
