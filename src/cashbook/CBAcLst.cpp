#include "cashbook/CBAcLst.h"

#include <QLabel>
#include <QPushButton>

#include "data/tables/CBBnkAct.h"
#include "ui/banded_grid.h"
#include "ui/guard.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace cashbook {

namespace CBBnkAct = data::tables::CBBnkAct;

namespace {
QVariant yesNo(const ui::GridSource& s, int row, const QString& field) {
  return s.value(row, field).toInt() == 1 ? QStringLiteral("Yes") : QStringLiteral("No");
}
}  // namespace

TAcctSelForm::TAcctSelForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

TAcctSelForm::~TAcctSelForm() = default;

void TAcctSelForm::buildLayout() {
  setGeometryRecord(QStringLiteral("AcctSelForm"));
  setWindowTitle(QStringLiteral("View/Select Bank Account"));
  resize(680, 360);
  grid_ = new ui::BandedGrid(this);
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  grid_->setGeometry(8, 8, 664, 270);
  source_ = std::make_unique<ui::QuerySource>(CBBnkActQu_);

  auto* nav = new ui::Navigator(this);
  nav->setObjectName(QStringLiteral("DBNavigator1"));
  nav->setGeometry(8, 286, 120, 26);
  nav->setSource(source_.get());

  BitBtn1 = new QPushButton(QStringLiteral("Select"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setGeometry(488, 320, 88, 28);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName(QStringLiteral("CloseBitBtn"));
  close->setGeometry(584, 320, 88, 28);
  setCancelButton(close);
  auto* help = new QLabel(QStringLiteral("F1 - Help"), this);
  help->setGeometry(8, 324, 80, 20);

  ui::onClicked(BitBtn1, this, [this] { selectClicked(); });
  ui::onClicked(close, this, [this] { reject(); });
}

void TAcctSelForm::onActivate() {
  conn_.connect();
  conn_.setHideDeleted(true);
  CBBnkActQu_.close();
  CBBnkActQu_.sql().clear();
  CBBnkActQu_.sql().add(QStringLiteral("SELECT * FROM CBBNKACT WHERE COYCODE =:iCoyCode"));
  CBBnkActQu_.setString(QStringLiteral("iCoyCode"), sCoyCode);
  CBBnkActQu_.open();
  grid_->setSource(
      source_.get(),
      {{CBBnkAct::BANKLINK, QStringLiteral("Account Number"), {}, 170, {}},
       {{},
        QStringLiteral("Default"),
        {},
        55,
        [](const ui::GridSource& s, int r) { return yesNo(s, r, CBBnkAct::DEFAULT); }},
       {CBBnkAct::DESC, QStringLiteral("Description"), {}, 160, {}},
       {{},
        QStringLiteral("O.D. Allowed"),
        {},
        85,
        [](const ui::GridSource& s, int r) { return yesNo(s, r, CBBnkAct::ALLOWOD); }},
       {CBBnkAct::ODAMOUNT, QStringLiteral("O. D. Amount"), QStringLiteral("0.00"), 90, {}},
       {CBBnkAct::OPENBAL, QStringLiteral("Opening Bal."), QStringLiteral("0.00"), 90, {}}});
  source_->reload();
}

void TAcctSelForm::selectClicked() {
  if (CBBnkActQu_.isEmpty()) {
    // Nothing listed: the caller gets empty codes, as it always has.
    CodeHolder.clear();
    if (!bUseBankLink) sBankCode.clear();
    accept();
    return;
  }
  if (bUseBankLink) {
    CodeHolder = CBBnkActQu_.asString(CBBnkAct::BANKLINK);
  } else {
    sBankCode = CBBnkActQu_.asString(CBBnkAct::BANKCODE);
    CodeHolder = CBBnkActQu_.asString(CBBnkAct::ACCTNO);
  }
  accept();
}

void TAcctSelForm::onClose() {
  CBBnkActQu_.close();
  conn_.disconnect();
}

}  // namespace cashbook
