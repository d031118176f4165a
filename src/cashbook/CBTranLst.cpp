/*
 * Lists the transactions of one bank account and narrows them while a number is typed. openList
 * sets the caption and runs the query without a number; after that, each change of the number
 * field passes through searchChanged to runQuery. shownNumber_ records which search the visible
 * rows answer, so that the same search is not run twice. select turns the current row into the
 * text the caller reads.
 */
#include "cashbook/CBTranLst.h"

#include <QGroupBox>
#include <QLineEdit>
#include <optional>

#include "common/format.h"
#include "common/number_text.h"
#include "data/company.h"
#include "data/tables/CBBnkTr.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace cashbook {

namespace CBBnkTr = data::tables::CBBnkTr;

TCBBnkTranListForm::TCBBnkTranListForm(QWidget* owner)
    : ui::ListWindow(owner, {.geometrySection = QStringLiteral("CBBnkTranListForm"),
                             .size = {640, 400},
                             .grid = {8, 8, 624, 270},
                             .navigator = {8, 286},
                             .select = {"BitBtn2", QStringLiteral("Select"), {448, 336, 88, 28}},
                             .close = {"BitBtn1", QStringLiteral("Exit"), {544, 336, 88, 28}}}) {
  auto* search =
      ui::makeGroup(this, nullptr, QStringLiteral(" Search Transactions "), {8, 318, 260, 56});
  ui::makeLabel(search, QStringLiteral("Number : "), {10, 22, 70, 22});
  TranNoEdit_ = ui::makeEdit(search, "TranNoEdit", {84, 22, 160, 22});
  ui::on(TranNoEdit_, &QLineEdit::textChanged, this, [this] { searchChanged(); });
  ui::installFocusHighlight(*this);
}

void TCBBnkTranListForm::openList() {
  // Company text that is not a number converts to 0. Without a company record the caption still
  // names the account.
  const auto company = data::readCompany(connection(), iCoyCode.trimmed().toInt());
  setWindowTitle(QStringLiteral("Bank transactions list for:  ") +
                 (company ? company->busName : QString()) + QLatin1Char(' ') + sAcctName);
  runQuery({});
}

void TCBBnkTranListForm::runQuery(const QString& number) {
  // Blank text counts as a valid 0.0, so only text that is present and unreadable is refused. The
  // value itself is used only when there is text.
  const std::optional<double> typed = number.isEmpty() ? 0.0 : common::readNumber(number);
  const double refNum = typed.value_or(0.0);
  if (!typed) {
    // The rows of the last good search stay; the user hears why.
    ui::refuse(this, QStringLiteral("'%1' is not a transaction number.").arg(number));
    return;
  }
  // The last search may have bound dRefNum, which the next SQL may not contain, so the parameters
  // are cleared first. The condition and its parameter hang on the same test below and must stay
  // paired: "1204" adds both, blank text adds neither.
  TransactionQu_.close();
  TransactionQu_.clearParameters();
  TransactionQu_.setSql({QStringLiteral("SELECT * FROM CBBNKTR B"),
                         QStringLiteral("WHERE B.COYCODE =:iCoyCode"),
                         QStringLiteral("AND B.BANKLINK =:sBankLink")});
  if (!number.isEmpty()) TransactionQu_.sql().add(QStringLiteral("AND B.TRANNUM =:dRefNum"));
  TransactionQu_.sql().add(QStringLiteral("ORDER BY B.TRANDATE"));
  TransactionQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode.trimmed().toInt());
  TransactionQu_.setString(QStringLiteral("sBankLink"), sBnkLink.trimmed());
  if (!number.isEmpty()) TransactionQu_.setFloat(QStringLiteral("dRefNum"), refNum);
  TransactionQu_.open();
  // Set only once the query has opened, so a refused text is never taken for the search on show.
  shownNumber_ = number;
  showRows(TransactionQu_,
           {{CBBnkTr::TRANNUM, QStringLiteral("Transaction No."), {}, 110, {}},
            {CBBnkTr::REASON, QStringLiteral("Description"), {}, 300, {}},
            {CBBnkTr::TRANDATE, QStringLiteral("Date"), {}, 90, {}},
            {CBBnkTr::AMOUNT, QStringLiteral("Amount"), QStringLiteral("0.00"), 90, {}}});
}

void TCBBnkTranListForm::searchChanged() {
  const QString number = TranNoEdit_->text().trimmed();
  // With the rows for 12 on show, typing "12x" is refused and keeps them; removing the x gives 12
  // again, which matches, and nothing is run. A space added at either end is ignored in the same
  // way.
  if (number == shownNumber_) return;
  runQuery(number);
}

bool TCBBnkTranListForm::select() {
  // An empty list answers 0, the number no transaction has.
  const double n = TransactionQu_.isEmpty() ? 0.0 : TransactionQu_.asFloat(CBBnkTr::TRANNUM);
  sNoHolder = common::formatFloat(u"", n);
  return true;
}

}  // namespace cashbook
