/*
 * Lists the banks in a window and hands one bank code back to the caller. openList opens the table
 * and describes the grid's columns; select copies the current row's code into CodeHolder, and the
 * base window supplies the rest.
 */
#include "cashbook/CBBnkVu.h"

#include "ui/messages.h"

namespace cashbook {

namespace CBBkHdr = data::tables::CBBkHdr;

TBankVuForm::TBankVuForm(QWidget* owner)
    : ui::ListWindow(owner,
                     {.geometrySection = QStringLiteral("BankVuForm"),
                      .title = QStringLiteral("View/Select Banks"),
                      .size = {600, 340},
                      .grid = {8, 8, 584, 250},
                      .navigator = {8, 266},
                      .select = {"SelectButton", QStringLiteral("Select"), {408, 300, 88, 28}},
                      .close = {"CloseButton", QStringLiteral("Close"), {504, 300, 88, 28}}}) {}

void TBankVuForm::openList() {
  CBBkHdrTable_.open();
  showRows(CBBkHdrTable_, {{CBBkHdr::NAME, QStringLiteral("Bank"), {}, 260, {}},
                           {CBBkHdr::BRANCH, QStringLiteral("Branch"), {}, 150, {}},
                           {CBBkHdr::CONTACT, QStringLiteral("Contact"), {}, 150, {}}});
}

bool TBankVuForm::select() {
  // Returning false reports that nothing was chosen, and CodeHolder is left untouched.
  if (CBBkHdrTable_.isEmpty()) {
    // No bank to hand back; the caller's field stays as it is.
    ui::beep();
    return false;
  }
  // Trimmed, so the caller gets the code without the column's padding.
  CodeHolder = CBBkHdrTable_.asString(CBBkHdr::BANKCODE).trimmed();
  return true;
}

}  // namespace cashbook
