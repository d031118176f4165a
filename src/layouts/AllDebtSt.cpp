#include "layouts/AllDebtSt.h"

#include "common/format.h"
#include "data/tables/TACdebt.h"

namespace layouts {

namespace TACdebt = data::tables::TACdebt;

namespace {

StatementDesign design() {
  StatementDesign d;
  d.titleBand = false;
  d.pagePerStatement = true;
  d.dueCaption = QStringLiteral("Total due :");
  d.notes = false;
  return d;
}

}  // namespace

TDebtorsStatementForm::TDebtorsStatementForm(QWidget* owner)
    : AccountStatement(owner, design(), QStringLiteral("Invoices")) {}

void TDebtorsStatementForm::applyHeaderLayout() {
  // The name's position and style place "Statement" too; the description and logo keys are not
  // read.
  HeaderFormat f = readHeaderFormat(connection().folder());
  f.desc = {f.name.pos, QString(), f.name.style};
  f.logoPos.clear();
  // Letterhead leaves the logo of these statements where it is.
  companyBlock().applyHeaderFormat(f, false);
}

void TDebtorsStatementForm::prepareRows() {
  setPeriodLine(QStringLiteral("Invoices due for the period to : ") + common::shortDate(dtToDate));
  runQu_.close();
  runQu_.setSql({QStringLiteral("SELECT CLICODE FROM TACDEBT"),
                 QStringLiteral("WHERE COYCODE =:iCoyCode AND KEYCODE =:sKeyCode")});
  runQu_.setString(QStringLiteral("iCoyCode"), iCoyCode.trimmed());
  runQu_.setString(QStringLiteral("sKeyCode"), sKeyCode);
  runQu_.open();
  // An empty key is no run, whatever rows carry an empty key.
  setDataSource(sKeyCode.trimmed().isEmpty() ? &noRows_
                                             : static_cast<report::DataSource*>(&runRows_));
}

void TDebtorsStatementForm::startClient(const report::PrintContext& c) {
  const QString code = c.text(TACdebt::CLICODE);
  // A client that is gone: an empty band, no lists and nothing owed.
  if (!readClient(code)) {
    client_ = {};
    client_.code = code;
    clearAccount();
    return;
  }
  DateRange listed;
  listed.from = QDate(1900, 1, 1);
  listed.upTo = dtToDate;
  startAccount(code, listed, true, DateRange(), true);
}

}  // namespace layouts
