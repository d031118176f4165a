#include "banking/CBCheqLst.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "common/format.h"
#include "common/number_text.h"
#include "data/company.h"
#include "data/tables/CBChhdr.h"
#include "ui/factories.h"
#include "ui/grid_source.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace banking {

namespace CBChhdr = data::tables::CBChhdr;

TCoyChequeListForm::TCoyChequeListForm(QWidget* owner)
    : ui::ListWindow(owner, {.geometrySection = QStringLiteral("CoyChequeListForm"),
                             .size = {700, 400},
                             .grid = {8, 8, 684, 270},
                             .navigator = {8, 286},
                             .select = {"BitBtn2", QStringLiteral("Select"), {508, 336, 88, 28}},
                             .close = {"BitBtn1", QStringLiteral("Exit"), {604, 336, 88, 28}},
                             .help = {350, 340}}) {
  grid()->setRowSelect(true);
  auto* search =
      ui::makeGroup(this, "GroupBox1", QStringLiteral(" Search Cheques/Payments "), {8, 318, 320, 56});
  ui::makeLabel(search, QStringLiteral("Number : "), {10, 22, 70, 22});
  Edit1_ = ui::makeEdit(search, "Edit1", {84, 22, 130, 22});
  QPushButton* go = ui::makeButton(search, "GoBtn", QStringLiteral("Go to"), {224, 20, 80, 26});
  ui::onClicked(go, this, [this] { goTo(); });
}

void TCoyChequeListForm::openList() {
  sNoHolder.clear();
  const auto company = data::readCompany(connection(), iCoyCode);
  setWindowTitle(QStringLiteral("Cheques issued by : ") + (company ? company->busName : QString()));
  ChequeQu_.close();
  ChequeQu_.clearParameters();
  ChequeQu_.setSql({QStringLiteral("SELECT * FROM CBCHHDR WHERE COYCODE =:iCoyCode")});
  if (!sAcctNo.trimmed().isEmpty())
    ChequeQu_.sql().add(QStringLiteral("AND ACCTCODE =:sAcctno"));
  else if (!sSuppCode.trimmed().isEmpty())
    ChequeQu_.sql().add(QStringLiteral("AND SUPPLIER =:sSuppCode"));
  ChequeQu_.sql().add(QStringLiteral("ORDER BY CHQDATE"));
  ChequeQu_.setString(QStringLiteral("iCoyCode"), QString::number(iCoyCode));
  if (!sAcctNo.trimmed().isEmpty())
    ChequeQu_.setString(QStringLiteral("sAcctno"), sAcctNo.trimmed());
  else if (!sSuppCode.trimmed().isEmpty())
    ChequeQu_.setString(QStringLiteral("sSuppCode"), sSuppCode.trimmed());
  ChequeQu_.open();
  showRows(ChequeQu_,
           {{CBChhdr::TRANNUM, QStringLiteral("Cheque No/Payment"), QStringLiteral("0"), 110, {}},
            {{},
             QStringLiteral("Bank Account"),
             {},
             150,
             [](const ui::GridSource& s, int row) -> QVariant {
               return s.value(row, CBChhdr::BANKCODE).toString().trimmed() + QLatin1Char('-') +
                      s.value(row, CBChhdr::ACCTCODE).toString().trimmed();
             }},
            {CBChhdr::SUPPLIER, QStringLiteral("Supplier"), {}, 140, {}},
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
  const double wanted = static_cast<double>(*number);
  for (int r = 0; r < ChequeQu_.rowCount(); ++r)
    if (ChequeQu_.valueAt(r, CBChhdr::TRANNUM).toDouble() == wanted) {
      grid()->source()->setCurrentRow(r);
      return;
    }
}

bool TCoyChequeListForm::select() {
  // An empty list answers 0, the number no payment has.
  const double n = ChequeQu_.isEmpty() ? 0.0 : ChequeQu_.asFloat(CBChhdr::TRANNUM);
  sNoHolder = common::formatFloat(u"", n);
  return true;
}

}  // namespace banking
