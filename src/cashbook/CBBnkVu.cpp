#include "cashbook/CBBnkVu.h"

#include <QLabel>
#include <QPushButton>

#include "data/tables/CBBkHdr.h"
#include "ui/banded_grid.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace cashbook {

namespace CBBkHdr = data::tables::CBBkHdr;

TBankVuForm::TBankVuForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

TBankVuForm::~TBankVuForm() = default;

void TBankVuForm::buildLayout() {
  setGeometryRecord(QStringLiteral("BankVuForm"));
  setWindowTitle(QStringLiteral("View/Select Banks"));
  resize(600, 340);
  grid_ = new ui::BandedGrid(this);
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  grid_->setGeometry(8, 8, 584, 250);
  nav_ = new ui::Navigator(this);
  nav_->setObjectName(QStringLiteral("DBNavigator1"));
  nav_->setGeometry(8, 266, 120, 26);

  SelectButton = new QPushButton(QStringLiteral("Select"), this);
  SelectButton->setObjectName(QStringLiteral("SelectButton"));
  SelectButton->setGeometry(408, 300, 88, 28);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName(QStringLiteral("CloseButton"));
  close->setGeometry(504, 300, 88, 28);
  setCancelButton(close);
  auto* help = new QLabel(QStringLiteral("F1 - Help"), this);
  help->setGeometry(8, 304, 80, 20);

  ui::onClicked(SelectButton, this, [this] { selectClicked(); });
  ui::onClicked(close, this, [this] { reject(); });
}

void TBankVuForm::onActivate() {
  bSelected = false;
  conn_.setHideDeleted(true);
  conn_.connect();
  CBBkHdrTable_.open();
  source_ = std::make_unique<ui::TableSource>(CBBkHdrTable_);
  grid_->setSource(source_.get(), {{CBBkHdr::NAME, QStringLiteral("Bank"), {}, 260, {}},
                                   {CBBkHdr::BRANCH, QStringLiteral("Branch"), {}, 150, {}},
                                   {CBBkHdr::CONTACT, QStringLiteral("Contact"), {}, 150, {}}});
  nav_->setSource(source_.get());
}

void TBankVuForm::selectClicked() {
  if (CBBkHdrTable_.isEmpty()) {
    // No bank to hand back; the caller's field stays as it is.
    ui::beep();
    return;
  }
  CodeHolder = CBBkHdrTable_.asString(CBBkHdr::BANKCODE).trimmed();
  bSelected = true;
  accept();
}

void TBankVuForm::onClose() {
  grid_->setSource(nullptr);
  nav_->setSource(nullptr);
  source_.reset();
  CBBkHdrTable_.close();
  conn_.disconnect();
}

}  // namespace cashbook
