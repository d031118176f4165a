/*
 * Keeps two queries in step: the company's stock lines and the groups of the line shown. The
 * navigator and the opening code both work through the code box, whose text change runs
 * lineChanged(); that finds the line by its code, moves the lines query to it and opens the groups
 * under the line's STKCOY key. groupsKey_ remembers the key last queried, so a repeated signal
 * does not read the same groups again, and code that needs a fresh read must change it first.
 */
#include "stock/SGrpList.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "data/company.h"
#include "data/tables/StckGrp.h"
#include "data/tables/StkLine.h"
#include "stock/StkCntrl.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace stock {

namespace StckGrp = data::tables::StckGrp;
namespace StkLine = data::tables::StkLine;

TStockGroupListForm::TStockGroupListForm(QWidget* owner)
    : ui::ListWindow(owner,
                     {.geometrySection = QStringLiteral("StockGroupListForm"),
                      .size = {560, 460},
                      .grid = {8, 112, 544, 270},
                      .navigator = {8, 388},
                      .select = {"SelectButton", QStringLiteral("Select"), {272, 422, 88, 28}},
                      .close = {"ExitButton", QStringLiteral("Exit"), {464, 422, 88, 28}}}) {
  QGroupBox* panel =
      ui::makeGroup(this, "LinePanel", QStringLiteral(" Current Stock Line "), {8, 8, 544, 96});
  LineCodeEdit_ = ui::makeEdit(panel, "LineCodeEdit", {10, 24, 160, 22});
  LineCodeEdit_->setReadOnly(true);
  LineDescLabel_ = ui::makeLabel(panel, QString(), {180, 24, 354, 22}, "LineDescLabel");
  LineNavigator_ = new ui::Navigator(panel);
  LineNavigator_->setObjectName(QStringLiteral("LineNavigator"));
  LineNavigator_->setGeometry(10, 58, 120, 26);
  lineSource_ = new ui::QuerySource(LinesQu_, this);
  // The navigated line is written into the box, which shows its groups.
  connect(lineSource_, &ui::GridSource::currentRowChanged, this, [this] {
    if (!LinesQu_.isEmpty()) LineCodeEdit_->setText(LinesQu_.asString(StkLine::CNTRLCODE));
  });
  ui::on(LineCodeEdit_, &QLineEdit::textChanged, this, [this] { lineChanged(); });
  auto* add = ui::makeButton(this, "NewButton", QStringLiteral("New"), {368, 422, 88, 28});
  ui::onClicked(add, this, [this] { newClicked(); });
}

// LinesQu_ is a member and is destroyed before the base class deletes the child widgets, so the
// navigator must let go of the source over it first.
TStockGroupListForm::~TStockGroupListForm() { LineNavigator_->setSource(nullptr); }

void TStockGroupListForm::openList() {
  const auto company = data::readCompany(connection(), iCoyCode);
  setWindowTitle(QStringLiteral("Select/View stock groups of :  ") +
                 (company ? company->busName : QString()));
  openLines();
  LineNavigator_->setSource(lineSource_);
  groupsKey_.clear();
  // On the first showing GroupsQu_ is not yet open, so the equal keys do not stop openGroups(),
  // and the grid gets its columns even when no line is found below.
  openGroups(QString());
  // A code given by the caller is used even when no line has it; the lookup then says so in the
  // description label.
  const QString code = sLineCode.isEmpty() && !LinesQu_.isEmpty()
                           ? LinesQu_.asString(StkLine::CNTRLCODE)
                           : sLineCode;
  // setText signals only a change: the first showing of an empty code is looked up as well.
  if (LineCodeEdit_->text() == code) lineChanged();
  LineCodeEdit_->setText(code);
}

void TStockGroupListForm::onClose() {
  LineNavigator_->setSource(nullptr);
  ui::ListWindow::onClose();
}

void TStockGroupListForm::openLines() {
  LinesQu_.close();
  LinesQu_.setSql({QStringLiteral("SELECT * FROM STKLINE WHERE COYCODE = :iCoyCode"),
                   QStringLiteral("ORDER BY RECNO")});
  LinesQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  LinesQu_.open();
  lineSource_->reload();
}

// Compares the code exactly, case and spaces included, with the rows already loaded; the first
// match is taken. valueAt() leaves the current row alone until then.
void TStockGroupListForm::lineChanged() {
  const QString code = LineCodeEdit_->text();
  for (int r = 0; r < LinesQu_.rowCount(); ++r) {
    if (LinesQu_.valueAt(r, StkLine::CNTRLCODE).toString() != code) continue;
    // After a navigator move the query already stands on this row, and nothing is sent back to the
    // navigator. The move is needed when the code came from sLineCode.
    if (LinesQu_.row() != r) {
      LinesQu_.setRow(r);
      lineSource_->reload();
    }
    LineDescLabel_->setText(LinesQu_.asString(StkLine::STKDESC));
    openGroups(LinesQu_.asString(StkLine::STKCOY));
    return;
  }
  // The groups listed stay as they were.
  LineDescLabel_->setText(QStringLiteral("Line code not found."));
}

void TStockGroupListForm::openGroups(const QString& lineKey) {
  // Both tests are needed: the key starts empty, so an empty key would match before the query was
  // ever opened.
  if (GroupsQu_.isOpen() && lineKey == groupsKey_) return;
  groupsKey_ = lineKey;
  GroupsQu_.close();
  // By the line's key: another company's line of the same code has groups of its own.
  GroupsQu_.setSql({QStringLiteral("SELECT * FROM STCKGRP"),
                    QStringLiteral("WHERE STKCOY = :sKey AND COYCODE = :iCoyCode"),
                    QStringLiteral("ORDER BY RECNO")});
  GroupsQu_.setString(QStringLiteral("sKey"), lineKey);
  GroupsQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  GroupsQu_.open();
  showRows(GroupsQu_, {{StckGrp::STKGRP, QStringLiteral("Group Code"), {}, 120, {}},
                       {StckGrp::GRPDESC, QStringLiteral("Description"), {}, 380, {}}});
}

bool TStockGroupListForm::select() {
  if (GroupsQu_.isEmpty()) {
    ui::beep();
    return false;
  }
  sCodeHolder = GroupsQu_.asString(StckGrp::STKGRP);
  CodeHolder = sCodeHolder;
  return true;
}

void TStockGroupListForm::newClicked() {
  TStockControlForm form(this);
  form.iCoyCode = iCoyCode;
  ui::showModal(form);
  openLines();
  groupsKey_ = QStringLiteral("\n");  // not a key: the groups are read again
  // Called directly, as reading the lines again need not change the text in the box and so need
  // not signal.
  lineChanged();
}

}  // namespace stock
