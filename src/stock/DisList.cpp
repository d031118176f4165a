/*
 * Lets the user pick a stock item from the whole company list or from one stock line. The active
 * line can be typed, looked up or stepped to with the navigator; all three ways end as text in
 * LineCodeEdit_, whose change runs lineChanged(), which sets activeLine_ and refreshes the grid if
 * it shows that line. refresh() builds the query for the current mode, while the code and group
 * searches issue their own and fall back to it when their text is emptied. openList() sets the
 * starting state with signals blocked.
 */
#include "stock/DisList.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "data/tables/Materials.h"
#include "data/tables/StkLine.h"
#include "stock/StLList.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace stock {

namespace Materials = data::tables::Materials;
namespace StkLine = data::tables::StkLine;

TListDisCodesForm::TListDisCodesForm(QWidget* owner)
    : ItemPicker(owner,
                 {.geometrySection = QStringLiteral("ListDisCodesForm"),
                  .size = {780, 600},
                  .grid = {8, 8, 764, 340},
                  .navigator = {8, 356},
                  .select = {"SelectButton", QStringLiteral("Select"), {588, 562, 88, 28}},
                  .close = {"ExitButton", QStringLiteral("Exit"), {684, 562, 88, 28}}},
                 QStringLiteral("Stock item has been discontinued. Select anyway?")) {
  setColumns({{Materials::MATCODE, QStringLiteral("Stock code"), {}, 110, {}},
              {Materials::BARCODE, QStringLiteral("Bar code"), {}, 110, {}},
              {Materials::SUPPCODE, QStringLiteral("Supplier"), {}, 70, {}},
              {Materials::STKGROUP, QStringLiteral("Group"), {}, 80, {}},
              {Materials::MATDESC, QStringLiteral("Description"), {}, 220, {}},
              {Materials::MATPRICE, QStringLiteral("Price"), QStringLiteral("0.00"), 70, {}},
              {Materials::NOITEMS, QStringLiteral("In stock"), {}, 60, {}}});
  buildImageButton({492, 562, 88, 28});
  buildOrderAndSearch({580, 390, 192, 96}, {8, 448, 500, 22});
  DisplayAllCheckBox_ = ui::makeCheckBox(this, "DisplayAllCheckBox",
                                         QStringLiteral("Display all items"), {140, 358, 200, 22});
  ui::makeLabel(this, QStringLiteral("Search code :"), {8, 392, 130, 22});
  SrchCodeEdit_ = ui::makeEdit(this, "SrchCodeEdit", {142, 392, 200, 22}, Materials::MATCODE.width);
  ui::makeLabel(this, QStringLiteral("Search group :"), {8, 420, 130, 22});
  SrchGroupEdit_ =
      ui::makeEdit(this, "SrchGroupEdit", {142, 420, 200, 22}, Materials::STKGROUP.width);

  ActiveLineGroup_ =
      ui::makeGroup(this, "ActiveLineGroup", QStringLiteral("Active Line"), {8, 478, 564, 76});
  LineCodeEdit_ =
      ui::makeEdit(ActiveLineGroup_, "LineCodeEdit", {10, 22, 150, 22}, StkLine::CNTRLCODE.width);
  QPushButton* pick = ui::makeLookupButton(ActiveLineGroup_, "LinePickButton", {164, 22, 26, 22});
  pick->setText(QStringLiteral("..."));
  LineDescLabel_ = ui::makeLabel(ActiveLineGroup_, QString(), {196, 22, 360, 22}, "LineDescLabel");
  LineNavigator_ = new ui::Navigator(ActiveLineGroup_);
  LineNavigator_->setObjectName(QStringLiteral("LineNavigator"));
  LineNavigator_->setGeometry(10, 46, 120, 26);
  lineSource_ = new ui::QuerySource(LinesQu_, this);

  // Moving the navigator only writes the code; lineChanged() does the rest. When lineChanged()
  // itself moved the row, the text is already equal, so QLineEdit emits no textChanged and the
  // chain ends.
  connect(lineSource_, &ui::GridSource::currentRowChanged, this, [this] {
    if (!LinesQu_.isEmpty()) LineCodeEdit_->setText(LinesQu_.asString(StkLine::CNTRLCODE));
  });
  ui::on(LineCodeEdit_, &QLineEdit::textChanged, this, [this] { lineChanged(); });
  ui::onClicked(pick, this, [this] { pickLine(); });
  // The line controls show only while the box is unticked. The isShowing() test keeps a toggle
  // from running a query while the form is not showing.
  ui::on(DisplayAllCheckBox_, &QCheckBox::toggled, this, [this](bool on) {
    ActiveLineGroup_->setVisible(!on);
    if (isShowing()) refresh();
  });
  ui::on(SrchCodeEdit_, &QLineEdit::textChanged, this, [this] { searchCode(); });
  ui::on(SrchGroupEdit_, &QLineEdit::textChanged, this, [this] { searchGroup(); });
}

// LinesQu_ is a member and is destroyed before the base class deletes the child widgets, so the
// navigator drops its source while the query still exists.
TListDisCodesForm::~TListDisCodesForm() { LineNavigator_->setSource(nullptr); }

void TListDisCodesForm::openList() {
  ItemPicker::openList();
  {
    // With the toggled handler blocked, hiding the line group is done by hand below.
    const QSignalBlocker quiet(DisplayAllCheckBox_);
    DisplayAllCheckBox_->setChecked(true);
  }
  ActiveLineGroup_->setVisible(false);
  LinesQu_.close();
  LinesQu_.setSql({QStringLiteral("SELECT * FROM STKLINE WHERE COYCODE = :iCoyCode"),
                   QStringLiteral("ORDER BY RECNO")});
  LinesQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  LinesQu_.open();
  lineSource_->reload();
  LineNavigator_->setSource(lineSource_);
  {
    // The first line, found without running the list: all items are shown first.
    const QSignalBlocker quiet(LineCodeEdit_);
    LineCodeEdit_->setText(LinesQu_.isEmpty() ? QString()
                                               : LinesQu_.asString(StkLine::CNTRLCODE));
  }
  // lineChanged() was kept from running, so the active line and its description are set here; with
  // no lines both are empty.
  activeLine_ = LineCodeEdit_->text();
  LineDescLabel_->setText(LinesQu_.isEmpty() ? QString() : LinesQu_.asString(StkLine::STKDESC));
  refresh();
}

void TListDisCodesForm::onClose() {
  LineNavigator_->setSource(nullptr);
  ItemPicker::onClose();
}

void TListDisCodesForm::refresh() {
  const QString order = orderField();
  if (DisplayAllCheckBox_->isChecked()) {
    runItems({.orderBy = {order}});
    return;
  }
  // The active line's items by group.
  const QString within = order == Materials::MATCODE ? Materials::MATCODE : Materials::MATDESC;
  runItems({.line = activeLine_, .orderBy = {Materials::STKGROUP, within}});
}

// Runs on every change of the text, so half-typed codes are normal. The match is exact and
// case-sensitive: with lines AB and ABC, typing A shows the not-found text and keeps the former
// line and grid, AB selects the first and ABC the second. Emptying the field clears just the
// description.
void TListDisCodesForm::lineChanged() {
  const QString code = LineCodeEdit_->text();
  if (code.isEmpty()) {
    LineDescLabel_->clear();
    return;
  }
  for (int r = 0; r < LinesQu_.rowCount(); ++r) {
    if (LinesQu_.valueAt(r, StkLine::CNTRLCODE).toString() != code) continue;
    // Skipped when the query already stands on the row, as after a navigator move, which spares a
    // reload.
    if (LinesQu_.row() != r) {
      LinesQu_.setRow(r);
      lineSource_->reload();
    }
    LineDescLabel_->setText(LinesQu_.asString(StkLine::STKDESC));
    activeLine_ = code;
    if (isShowing() && !DisplayAllCheckBox_->isChecked()) refresh();
    return;
  }
  LineDescLabel_->setText(QStringLiteral("Line code not found."));
}

void TListDisCodesForm::pickLine() {
  TStockLineForm list(this);
  list.iCoyCode = iCoyCode;
  list.SelectButton->setEnabled(true);
  // Setting the text runs lineChanged(), which makes the picked line active.
  if (ui::showModal(list) == QDialog::Accepted) LineCodeEdit_->setText(list.sCodeHolder);
}

void TListDisCodesForm::searchCode() {
  if (!isShowing()) return;
  const QString text = SrchCodeEdit_->text().trimmed();
  if (text.isEmpty()) {
    refresh();
    return;
  }
  // Letter case does not matter, so one try by code, then one by bar code.
  const QString like = u'%' + text + u'%';
  // No line is passed, so the active line does not narrow the search, nor does text in the group
  // field. The % on both sides finds the text anywhere: 12 finds A123.
  runItems({.likeField = Materials::MATCODE, .likePattern = like, .orderBy = {orderField()}});
  if (items().isEmpty())
    runItems({.likeField = Materials::BARCODE, .likePattern = like, .orderBy = {orderField()}});
}

void TListDisCodesForm::searchGroup() {
  if (!isShowing()) return;
  const QString text = SrchGroupEdit_->text().trimmed();
  if (text.isEmpty()) {
    refresh();
    return;
  }
  // One attempt only: a text that no group holds leaves the grid empty.
  runItems({.likeField = Materials::STKGROUP,
            .likePattern = u'%' + text + u'%',
            .orderBy = {orderField()}});
}

}  // namespace stock
