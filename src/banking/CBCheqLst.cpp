/*
 * Shows a company's payment headers in a grid, moves to one by its number and hands back the
 * number of the chosen one. openList builds the query from the fields the caller set. Its order,
 * by date and then number, is what goTo relies on when it halves over the same two columns, so the
 * two must change together. The search moves the grid's current row and filters nothing.
 */
#include "banking/CBCheqLst.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "common/format.h"
#include "common/number_text.h"
#include "data/company.h"
#include "data/table.h"
#include "data/tables/CBChhdr.h"
#include "ui/factories.h"
#include "ui/grid_source.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace banking {

namespace CBChhdr = data::tables::CBChhdr;

TCoyChequeListForm::TCoyChequeListForm(QWidget* owner)
    : ui::ListWindow(owner, {.geometrySection = QStringLiteral("CoyChequeListForm"),
                             .size = {760, 400},
                             .grid = {8, 8, 744, 270},
                             .navigator = {8, 286},
                             .select = {"BitBtn2", QStringLiteral("Select"), {568, 336, 88, 28}},
                             .close = {"BitBtn1", QStringLiteral("Exit"), {664, 336, 88, 28}}}) {
  grid()->setRowSelect(true);
  auto* search = ui::makeGroup(this, "GroupBox1", QStringLiteral(" Search Cheques/Payments "),
                               {8, 318, 320, 56});
  ui::makeLabel(search, QStringLiteral("Number : "), {10, 22, 70, 22});
  Edit1_ = ui::makeEdit(search, "Edit1", {84, 22, 130, 22});
  QPushButton* go = ui::makeButton(search, "GoBtn", QStringLiteral("Go to"), {224, 20, 80, 26});
  ui::onClicked(go, this, [this] { goTo(); });
}

void TCoyChequeListForm::openList() {
  sNoHolder.clear();
  const auto company = data::readCompany(connection(), iCoyCode);
  setWindowTitle(QStringLiteral("Cheques issued by : ") + (company ? company->busName : QString()));
  // The query object lives as long as the window, so the SQL and parameters of an earlier opening
  // are cleared before new ones are set.
  ChequeQu_.close();
  ChequeQu_.clearParameters();
  ChequeQu_.setSql({QStringLiteral("SELECT * FROM CBCHHDR WHERE COYCODE =:iCoyCode")});
  if (!sAcctNo.trimmed().isEmpty())
    ChequeQu_.sql().add(QStringLiteral("AND ACCTCODE =:sAcctno"));
  else if (!sSuppCode.trimmed().isEmpty())
    ChequeQu_.sql().add(QStringLiteral("AND SUPPLIER =:sSuppCode"));
  // Payments of one day by number, so that "Go to" can find a payment's place by halving.
  ChequeQu_.sql().add(QStringLiteral("ORDER BY CHQDATE, TRANNUM"));
  ChequeQu_.setString(QStringLiteral("iCoyCode"), QString::number(iCoyCode));
  // The same tests in the same order as for the SQL above, so a parameter is set only when its
  // placeholder is in the text. The account wins when both filters are given.
  if (!sAcctNo.trimmed().isEmpty())
    ChequeQu_.setString(QStringLiteral("sAcctno"), sAcctNo.trimmed());
  else if (!sSuppCode.trimmed().isEmpty())
    ChequeQu_.setString(QStringLiteral("sSuppCode"), sSuppCode.trimmed());
  ChequeQu_.open();
  showRows(ChequeQu_,
           {{CBChhdr::TRANNUM, QStringLiteral("Cheque No/Payment"), QStringLiteral("0"), 100, {}},
            {{},
             QStringLiteral("Bank Account"),
             {},
             130,
             [](const ui::GridSource& s, int row) -> QVariant {
               return s.value(row, CBChhdr::BANKCODE).toString().trimmed() + QLatin1Char('-') +
                      s.value(row, CBChhdr::ACCTCODE).toString().trimmed();
             }},
            {CBChhdr::SUPPLIER, QStringLiteral("Supplier"), {}, 130, {}},
            {CBChhdr::CHQDATE, QStringLiteral("Date"), QStringLiteral("dd mmmm yyyy"), 120, {}},
            {CBChhdr::AMOUNT, QStringLiteral("Cheque Amount"), QStringLiteral("0.00"), 100, {}},
            {CBChhdr::GSTAMT, QStringLiteral("Tax"), QStringLiteral("0.00"), 70, {}}});
}

void TCoyChequeListForm::goTo() {
  const QString text = Edit1_->text().trimmed();
  if (text.isEmpty()) return;
  const std::optional<qint64> number = common::readWholeNumber(text);
  if (!number) {
    ui::refuse(this, QStringLiteral("Number : '%1' is not a whole number.").arg(text));
    return;
  }
  if (*number == 0) return;
  // Headers have no tag on `TRANNUM`; the number leads `CHQBNKCOY` and is a cheque's
  // `CHEQUENO`, so the payments with it are found through those tags, and their place in the
  // list, ordered by date and number, by halving.
  const QString coy = QString::number(iCoyCode);
  const double wanted = static_cast<double>(*number);
  const QString key = QString::number(*number);
  std::vector<QDate> dates;
  // Walks one tag from the first match until the key no longer fits, collecting the dates of this
  // company's payments with the wanted number. The dash ending the partial key keeps 12 from
  // matching a key that starts with 123, and the test on TRANNUM drops rows whose cheque number
  // matches but whose payment number differs.
  auto collect = [&](data::Table& t, const QString& tag, const QString& seekKey, bool partial) {
    t.open();
    if (!t.seek(seekKey, partial ? data::SeekMode::kPartial : data::SeekMode::kExact)) return;
    for (; !t.eof(); t.next()) {
      const QString k = t.asString(tag).trimmed();
      if (partial ? !k.startsWith(seekKey) : k != seekKey) break;
      if (t.asString(CBChhdr::COYCODE).trimmed() == coy && t.asFloat(CBChhdr::TRANNUM) == wanted)
        dates.push_back(t.asDate(CBChhdr::CHQDATE));
    }
  };
  data::Table byKey(connection(), CBChhdr::kTable, CBChhdr::CHQBNKCOY);
  collect(byKey, CBChhdr::CHQBNKCOY, key + QLatin1Char('-'), true);
  data::Table byCheque(connection(), CBChhdr::kTable, CBChhdr::CHEQUENO);
  collect(byCheque, CBChhdr::CHEQUENO, key, false);
  for (const QDate& date : dates) {
    // Must order rows just as the list's ORDER BY does, or the halving lands in the wrong place.
    auto before = [&](int row) {
      const QDate d = ChequeQu_.valueAt(row, CBChhdr::CHQDATE).toDate();
      return d != date ? d < date : ChequeQu_.valueAt(row, CBChhdr::TRANNUM).toDouble() < wanted;
    };
    // Finds the first row not before the wanted date and number. Take rows (1 March, 5), (1 March,
    // 9), (2 March, 3) and look for 9 on 1 March: row 1 is not before it, so hi = 1; row 0 is, so
    // lo = 1, the row sought.
    int lo = 0, hi = ChequeQu_.rowCount();
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (before(mid))
        lo = mid + 1;
      else
        hi = mid;
    }
    // The halving yields a place even when the payment is not in the list, for instance because
    // the account or supplier filter leaves it out. So the row is checked, and the next date tried
    // if it differs. When none fits, the current row stays.
    if (lo < ChequeQu_.rowCount() && ChequeQu_.valueAt(lo, CBChhdr::TRANNUM).toDouble() == wanted &&
        ChequeQu_.valueAt(lo, CBChhdr::CHQDATE).toDate() == date) {
      grid()->source()->setCurrentRow(lo);
      return;
    }
  }
}

bool TCoyChequeListForm::select() {
  // An empty list answers 0, the number no payment has.
  const double n = ChequeQu_.isEmpty() ? 0.0 : ChequeQu_.asFloat(CBChhdr::TRANNUM);
  sNoHolder = common::formatFloat(u"", n);
  return true;
}

}  // namespace banking
