#include "cashbook/CBTranLst.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "common/format.h"
#include "data/tables/CBBnkTr.h"
#include "data/tables/CBCntrl.h"
#include "ui/banded_grid.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace cashbook {

namespace CBBnkTr = data::tables::CBBnkTr;
namespace CBCntrl = data::tables::CBCntrl;

TCBBnkTranListForm::TCBBnkTranListForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

TCBBnkTranListForm::~TCBBnkTranListForm() = default;

void TCBBnkTranListForm::buildLayout() {
  setGeometryRecord(QStringLiteral("CBBnkTranListForm"));
  resize(640, 400);
  grid_ = new ui::BandedGrid(this);
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  grid_->setGeometry(8, 8, 624, 270);
  source_ = std::make_unique<ui::QuerySource>(TransactionQu_);
  nav_ = new ui::Navigator(this);
  nav_->setObjectName(QStringLiteral("DBNavigator1"));
  nav_->setGeometry(8, 286, 120, 26);
  nav_->setSource(source_.get());

  auto* search = new QGroupBox(QStringLiteral(" Search Transactions "), this);
  search->setGeometry(8, 318, 260, 56);
  auto* numberLabel = new QLabel(QStringLiteral("Number : "), search);
  numberLabel->setGeometry(10, 22, 70, 22);
  TranNoEdit_ = new QLineEdit(search);
  TranNoEdit_->setObjectName(QStringLiteral("TranNoEdit"));
  TranNoEdit_->setGeometry(84, 22, 160, 22);
  auto* help = new QLabel(QStringLiteral("F1 - Help"), this);
  help->setGeometry(290, 340, 80, 20);

  BitBtn2 = new QPushButton(QStringLiteral("Select"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn2->setGeometry(448, 336, 88, 28);
  auto* exit = new QPushButton(QStringLiteral("Exit"), this);
  exit->setObjectName(QStringLiteral("BitBtn1"));
  exit->setGeometry(544, 336, 88, 28);
  setCancelButton(exit);

  ui::onClicked(BitBtn2, this, [this] { selectClicked(); });
  ui::onClicked(exit, this, [this] { reject(); });
  connect(TranNoEdit_, &QLineEdit::textChanged, this,
          [this] { ui::guard(this, [this] { searchChanged(); }); });
  ui::installFocusHighlight(*this);
}

void TCBBnkTranListForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  CBCntrlTable_.open();
  const QString name = CBCntrlTable_.seek(iCoyCode.trimmed().toInt())
                           ? CBCntrlTable_.asString(CBCntrl::BUSNAME).trimmed()
                           : QString();
  setWindowTitle(QStringLiteral("Bank transactions list for:  ") + name + QLatin1Char(' ') +
                 sAcctName);
  runQuery({});
  grid_->setSource(source_.get(),
                   {{CBBnkTr::TRANNUM, QStringLiteral("Transaction No."), {}, 110, {}},
                    {CBBnkTr::REASON, QStringLiteral("Description"), {}, 300, {}},
                    {CBBnkTr::TRANDATE, QStringLiteral("Date"), {}, 90, {}},
                    {CBBnkTr::AMOUNT, QStringLiteral("Amount"), QStringLiteral("0.00"), 90, {}}});
}

void TCBBnkTranListForm::runQuery(const QString& number) {
  bool isNumber = true;
  const double refNum = number.isEmpty() ? 0.0 : number.toDouble(&isNumber);
  if (!isNumber || !std::isfinite(refNum)) {
    // The rows of the last good search stay; the user hears why.
    ui::beep();
    ui::showMessage(this, QStringLiteral("'%1' is not a transaction number.").arg(number));
    return;
  }
  TransactionQu_.close();
  TransactionQu_.clearParameters();
  TransactionQu_.sql().clear();
  TransactionQu_.sql().add(QStringLiteral("SELECT * FROM CBBNKTR B"));
  TransactionQu_.sql().add(QStringLiteral("WHERE B.COYCODE =:iCoyCode"));
  TransactionQu_.sql().add(QStringLiteral("AND B.BANKLINK =:sBankLink"));
  if (!number.isEmpty()) TransactionQu_.sql().add(QStringLiteral("AND B.TRANNUM =:dRefNum"));
  TransactionQu_.sql().add(QStringLiteral("ORDER BY B.TRANDATE"));
  TransactionQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode.trimmed().toInt());
  TransactionQu_.setString(QStringLiteral("sBankLink"), sBnkLink.trimmed());
  if (!number.isEmpty()) TransactionQu_.setFloat(QStringLiteral("dRefNum"), refNum);
  TransactionQu_.open();
  shownNumber_ = number;
  source_->reload();
}

void TCBBnkTranListForm::searchChanged() {
  const QString number = TranNoEdit_->text().trimmed();
  if (number == shownNumber_) return;
  runQuery(number);
}

void TCBBnkTranListForm::selectClicked() {
  // An empty list answers 0, the number no transaction has.
  const double n = TransactionQu_.isEmpty() ? 0.0 : TransactionQu_.asFloat(CBBnkTr::TRANNUM);
  sNoHolder = common::formatFloat(u"", n);
  accept();
}

void TCBBnkTranListForm::onClose() {
  TransactionQu_.close();
  source_->reload();
  CBCntrlTable_.close();
  conn_.disconnect();
}

}  // namespace cashbook
