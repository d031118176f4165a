/*
 * Maintains a company's stock lines and the groups under each, in one window with one shared edit
 * state. While browsing, a row change in either query shows that record. Entries run through
 * LineEditor or GroupEditor, which forward to the window's methods, and these call the stock line
 * rules to write. The mayAdd and mayEdit methods set part_ to the half being edited, and
 * applyEnabling() derives the controls from it. After a write, openLines() or openGroups() reads
 * the rows again and returns to the record by its number.
 */
#include "stock/StkCntrl.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/format.h"
#include "common/number_text.h"
#include "data/company.h"
#include "data/error.h"
#include "data/tables/StckGrp.h"
#include "data/tables/StkLine.h"
#include "stock/StockLineRules.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/number_field.h"
#include "ui/record_buttons.h"
#include "ui/table_source.h"

namespace stock {

namespace StckGrp = data::tables::StckGrp;
namespace StkLine = data::tables::StkLine;

namespace {

const QString kRecno = QStringLiteral("RECNO");
const QString kNo = QStringLiteral("NO");
constexpr int kSaleDays = 30;     // a new group's sale period
constexpr int kProposedDays = 7;  // the period " Sale on" proposes

// Makes the row whose record number is `recno` current; false (and no move) when not there.
bool locateRecno(data::Query& q, uint32_t recno) {
  for (int r = 0; r < q.rowCount(); ++r)
    if (q.valueAt(r, kRecno).toLongLong() == qlonglong(recno)) {
      q.setRow(r);
      return true;
    }
  return false;
}

uint32_t recnoOf(const data::Query& q) { return uint32_t(q.value(kRecno).toLongLong()); }

// The row at the same place after the current one went: the next, else the last.
void keepPlace(data::Query& q, int row) {
  // Deleting row 1 of five leaves the former row 2 at place 1, which becomes current. Deleting row
  // 4, the last, gives min(4, 3) = 3, the new last row.
  if (!q.isEmpty()) q.setRow(std::min(row, q.rowCount() - 1));
}

}  // namespace

// Connects the line buttons to the window: each hook forwards to a method or control of the
// window, which holds all the state. The window owns the editor, so the reference stays valid for
// the editor's life.
class TStockControlForm::LineEditor : public ui::RecordEditor {
 public:
  explicit LineEditor(TStockControlForm& w) : w_(w) {}
  void showRecord() override { w_.showLine(); }
  void clearRecord() override {
    w_.LineCodeEdit_->clear();
    w_.LineDescEdit_->clear();
  }
  bool mayAdd() override { return w_.mayAddLine(); }
  bool mayEdit() override { return w_.mayEditLine(); }
  bool saveRecord(bool adding) override { return w_.saveLine(adding); }
  bool deleteRecord() override { return w_.deleteLine(); }
  QWidget* firstField(ui::EditMode mode) override {
    // Editing starts on the description because applyEnabling() opens the code box only while
    // adding.
    return mode == ui::EditMode::Adding ? w_.LineCodeEdit_ : w_.LineDescEdit_;
  }
  void controlsChanged(ui::EditMode) override { w_.applyEnabling(); }

 private:
  TStockControlForm& w_;
};

// The counterpart of LineEditor for the groups. Clearing does more here: clearGroup() also sets
// the values a new group starts with.
class TStockControlForm::GroupEditor : public ui::RecordEditor {
 public:
  explicit GroupEditor(TStockControlForm& w) : w_(w) {}
  void showRecord() override { w_.showGroup(); }
  void clearRecord() override { w_.clearGroup(); }
  bool mayAdd() override { return w_.mayAddGroup(); }
  bool mayEdit() override { return w_.mayEditGroup(); }
  bool saveRecord(bool adding) override { return w_.saveGroup(adding); }
  bool deleteRecord() override { return w_.deleteGroup(); }
  QWidget* firstField(ui::EditMode mode) override {
    return mode == ui::EditMode::Adding ? w_.GroupCodeEdit_ : w_.GroupDescEdit_;
  }
  void controlsChanged(ui::EditMode) override { w_.applyEnabling(); }

 private:
  TStockControlForm& w_;
};

TStockControlForm::TStockControlForm(QWidget* owner)
    : ui::Window(owner),
      lineEditor_(std::make_unique<LineEditor>(*this)),
      groupEditor_(std::make_unique<GroupEditor>(*this)) {
  // Before the buttons connect theirs: the part is over by the time they set the controls.
  connect(&editState(), &ui::EditState::modeChanged, this, [this](ui::EditMode mode) {
    // applyEnabling() opens a half's fields by part_ alone, so a value left over from the last
    // entry would keep them open while browsing.
    if (mode == ui::EditMode::Browsing) part_ = Part::kNone;
  });
  buildLayout();
}

// The queries are destroyed before the base class deletes the child widgets, so the navigators and
// the grid must let go of the sources over them first.
TStockControlForm::~TStockControlForm() {
  LineNavigator_->setSource(nullptr);
  GroupNavigator_->setSource(nullptr);
  GroupGrid_->setSource(nullptr);
}

void TStockControlForm::buildLayout() {
  setGeometryRecord(QStringLiteral("StockControlForm"));
  setBorderIcons(0);
  resize(640, 540);

  LinePanel_ = ui::makeGroup(
      this, "LinePanel", QStringLiteral(" Current Stock Line Configuration "), {8, 8, 624, 130});
  ui::makeLabel(LinePanel_, QStringLiteral("Line Code : "), {10, 24, 90, 22});
  LineCodeEdit_ =
      ui::makeEdit(LinePanel_, "LineCodeEdit", {104, 24, 170, 22}, StkLine::CNTRLCODE.width);
  ui::makeLabel(LinePanel_, QStringLiteral("Description :"), {10, 52, 90, 22});
  LineDescEdit_ =
      ui::makeEdit(LinePanel_, "LineDescEdit", {104, 52, 508, 22}, StkLine::STKDESC.width);
  LineNavigator_ = new ui::Navigator(LinePanel_);
  LineNavigator_->setObjectName(QStringLiteral("LineNavigator"));
  LineNavigator_->setGeometry(10, 90, 120, 26);
  // The buttons belong to the window, not the panel, so their place is in window coordinates: 98
  // is the panel's top, 8, plus the navigator's 90.
  lineButtons_ = new ui::RecordButtons(
      *this,
      {{ui::RecordAction::New, "LineNewButton", QStringLiteral("New")},
       {ui::RecordAction::Edit, "LineEditButton", QStringLiteral("Edit")},
       {ui::RecordAction::Cancel, "LineCancelButton", QStringLiteral("Cancel")},
       {ui::RecordAction::Save, "LineSaveButton", QStringLiteral("Save")},
       {ui::RecordAction::Delete, "LineDeleteButton", QStringLiteral("Delete")},
       {ui::RecordAction::Exit, "ExitButton", QStringLiteral("Exit")}},
      {148, 98, 74, 28}, {80, 0});

  GroupPanel_ =
      ui::makeGroup(this, "GroupPanel", QStringLiteral("  Stock Groups  "), {8, 146, 624, 386});
  QGroupBox* g = GroupPanel_;
  ui::makeLabel(g, QStringLiteral("Code :"), {10, 24, 90, 22});
  GroupCodeEdit_ = ui::makeEdit(g, "GroupCodeEdit", {104, 24, 120, 22}, StckGrp::STKGRP.width);
  ui::makeLabel(g, QStringLiteral("Description :"), {10, 52, 90, 22});
  GroupDescEdit_ = ui::makeEdit(g, "GroupDescEdit", {104, 52, 508, 22}, StckGrp::GRPDESC.width);
  SaleCheckBox_ = ui::makeCheckBox(g, "SaleCheckBox", QStringLiteral(" Sale on"), {10, 82, 90, 22});
  PercentLabel_ = ui::makeLabel(g, QStringLiteral("Percent :"), {104, 82, 60, 22});
  PercentEdit_ = ui::makeEdit(g, "PercentEdit", {168, 82, 60, 22});
  StartLabel_ = ui::makeLabel(g, QStringLiteral("Sale between :"), {240, 82, 90, 22});
  StartDatePicker_ = new ui::DatePicker(g);
  StartDatePicker_->setObjectName(QStringLiteral("StartDatePicker"));
  StartDatePicker_->setGeometry(330, 82, 110, 22);
  EndLabel_ = ui::makeLabel(g, QStringLiteral("and :"), {448, 82, 40, 22});
  EndDatePicker_ = new ui::DatePicker(g);
  EndDatePicker_->setObjectName(QStringLiteral("EndDatePicker"));
  EndDatePicker_->setGeometry(490, 82, 110, 22);
  SalesTaxCheckBox_ = ui::makeCheckBox(g, "SalesTaxCheckBox", QStringLiteral("Sales tax enabled"),
                                       {10, 110, 200, 22});
  GroupGrid_ = new ui::BandedGrid(g);
  GroupGrid_->setObjectName(QStringLiteral("GroupGrid"));
  GroupGrid_->setGeometry(10, 140, 604, 190);
  GroupNavigator_ = new ui::Navigator(g);
  GroupNavigator_->setObjectName(QStringLiteral("GroupNavigator"));
  GroupNavigator_->setGeometry(10, 344, 120, 26);
  // Children of the window, placed over the panel, so that hiding the panel keeps them.
  groupButtons_ = new ui::RecordButtons(
      *this,
      {{ui::RecordAction::New, "GroupNewButton", QStringLiteral("New")},
       {ui::RecordAction::Edit, "GroupEditButton", QStringLiteral("Edit")},
       {ui::RecordAction::Cancel, "GroupCancelButton", QStringLiteral("Cancel")},
       {ui::RecordAction::Save, "GroupSaveButton", QStringLiteral("Save")},
       {ui::RecordAction::Delete, "GroupDeleteButton", QStringLiteral("Delete")}},
      {156, 488, 74, 28}, {80, 0});

  lineEditor_->entryFields({LineDescEdit_});
  lineEditor_->keyFields({LineCodeEdit_});
  groupEditor_->entryFields({GroupDescEdit_, SaleCheckBox_, PercentEdit_, StartDatePicker_,
                             EndDatePicker_, SalesTaxCheckBox_});
  groupEditor_->keyFields({GroupCodeEdit_});
  lineButtons_->setEditor(lineEditor_.get());
  groupButtons_->setEditor(groupEditor_.get());

  lineSource_ = new ui::QuerySource(LinesQu_, this);
  groupSource_ = new ui::QuerySource(GroupsQu_, this);
  connect(lineSource_, &ui::GridSource::currentRowChanged, this, [this] {
    // A row change counts only while browsing; during an entry it must not refill the fields the
    // user is typing in.
    if (editState().browsing()) ui::guard(this, [this] { lineButtons_->showRecord(); });
  });
  connect(groupSource_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { groupButtons_->showRecord(); });
  });
  ui::on(SaleCheckBox_, &QCheckBox::toggled, this, [this](bool on) { saleToggled(on); });
  ui::chainTabOrder({LineCodeEdit_, LineDescEdit_, GroupCodeEdit_, GroupDescEdit_, SaleCheckBox_,
                     PercentEdit_, StartDatePicker_, EndDatePicker_, SalesTaxCheckBox_});
  ui::installFocusHighlight(*this);
}

void TStockControlForm::onActivate() {
  // Makes a repeated activation do nothing: the tables are opened once and stay open until
  // onClose().
  if (open_) return;
  try {
    conn_.setHideDeleted(true);
    conn_.connect();
    const auto company = data::readCompany(conn_, iCoyCode);
    setWindowTitle(QStringLiteral("Stock line maintenance for :  ") +
                   (company ? company->busName : QString()));
    openLines(0);
    LineNavigator_->setSource(lineSource_);
    GroupGrid_->setSource(groupSource_,
                          {{StckGrp::STKGRP, QStringLiteral("Group Code"), {}, 110, {}},
                           {StckGrp::GRPDESC, QStringLiteral("Description"), {}, 460, {}}});
    GroupNavigator_->setSource(groupSource_);
    // Set last, once everything is open. Until then showLine() only clears the line boxes and the
    // mayAdd and mayEdit methods refuse, which is also how the window stands after a failed
    // opening; the next activation then tries again.
    open_ = true;
  } catch (const data::Error&) {
    ui::error(this, QStringLiteral("Unable to open all tables"));
  }
  // The first groups are opened through here, not above: showing the line runs showLine(), which
  // opens the groups of the current line.
  lineButtons_->showRecord();
}

void TStockControlForm::onClose() {
  // The widgets let go of the sources before the queries close, and the queries close before their
  // connection does.
  LineNavigator_->setSource(nullptr);
  GroupNavigator_->setSource(nullptr);
  GroupGrid_->setSource(nullptr);
  GroupsQu_.close();
  LinesQu_.close();
  conn_.disconnect();
  open_ = false;
}

// Reads the lines again and chooses the row to stand on: the one numbered `recno`, or, when that
// is 0 or no longer there, the row number held before. A query that was not open counts as row 0,
// so the first line is shown.
void TStockControlForm::openLines(uint32_t recno) {
  // Taken before close(), as the place is needed after the query has been opened anew.
  const int was = LinesQu_.isOpen() ? LinesQu_.row() : 0;
  LinesQu_.close();
  // RECNO is named beside the star because recnoOf() and locateRecno() read it from the result by
  // that name.
  LinesQu_.setSql({QStringLiteral("SELECT RECNO, * FROM STKLINE WHERE COYCODE = :iCoyCode"),
                   QStringLiteral("ORDER BY RECNO")});
  LinesQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  LinesQu_.open();
  if (recno == 0 || !locateRecno(LinesQu_, recno)) keepPlace(LinesQu_, was);
  lineSource_->reload();
}

// The key that ties groups to the line shown; empty when there is no line. The group saves and
// deletes pass the same key on, so they act on the groups of the line on screen.
QString TStockControlForm::shownLineKey() const {
  return LinesQu_.isOpen() && !LinesQu_.isEmpty() ? LinesQu_.asString(StkLine::STKCOY) : QString();
}

void TStockControlForm::openGroups(uint32_t recno) {
  const int was = GroupsQu_.isOpen() ? GroupsQu_.row() : 0;
  GroupsQu_.close();
  // By the line's key: another company's line of the same code has groups of its own.
  GroupsQu_.setSql({QStringLiteral("SELECT RECNO, * FROM STCKGRP"),
                    QStringLiteral("WHERE STKCOY = :sKey AND COYCODE = :iCoyCode"),
                    QStringLiteral("ORDER BY RECNO")});
  // Kept with the query it was used for, so that showLine() can tell another line from the same
  // one shown again.
  groupsKey_ = shownLineKey();
  GroupsQu_.setString(QStringLiteral("sKey"), groupsKey_);
  GroupsQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  GroupsQu_.open();
  if (recno == 0 || !locateRecno(GroupsQu_, recno)) keepPlace(GroupsQu_, was);
  groupSource_->reload();
}

void TStockControlForm::showLine() {
  if (!open_ || LinesQu_.isEmpty()) {
    LineCodeEdit_->clear();
    LineDescEdit_->clear();
  } else {
    LineCodeEdit_->setText(LinesQu_.asString(StkLine::CNTRLCODE));
    LineDescEdit_->setText(LinesQu_.asString(StkLine::STKDESC));
  }
  if (!open_) return;
  // Another line starts on its first group; the same line stays on the group it showed.
  if (shownLineKey() != groupsKey_) GroupsQu_.close();
  openGroups(0);
  showGroup();
}

// Sets the starting values of a new group: no sale, 0 percent, a period from today to 30 days on,
// and sales tax enabled. showGroup() runs it first as well, so a stored group without dates shows
// this period.
void TStockControlForm::clearGroup() {
  GroupCodeEdit_->clear();
  GroupDescEdit_->clear();
  SaleCheckBox_->setChecked(false);
  PercentEdit_->setText(QStringLiteral("0"));
  const QDate today = QDate::currentDate();
  StartDatePicker_->setDate(today);
  EndDatePicker_->setDate(today.addDays(kSaleDays));
  SalesTaxCheckBox_->setChecked(true);
  // Needed although the check box has a slot: toggled is sent only when the state changes, and
  // clearing a box that was already clear sends nothing.
  showSaleFields();
}

void TStockControlForm::showGroup() {
  clearGroup();
  if (!open_ || !GroupsQu_.isOpen() || GroupsQu_.isEmpty()) return;
  GroupCodeEdit_->setText(GroupsQu_.asString(StckGrp::STKGRP));
  GroupDescEdit_->setText(GroupsQu_.asString(StckGrp::GRPDESC));
  // The stored sale settings are shown whether or not the sale is on, so that saving a group
  // that is not on sale keeps them.
  PercentEdit_->setText(common::formatFloat(u"0.00", GroupsQu_.asFloat(StckGrp::GRPPERCENT)));
  const QDate start = GroupsQu_.asDate(StckGrp::SALESTART);
  const QDate end = GroupsQu_.asDate(StckGrp::SALEEND);
  if (start.isValid()) StartDatePicker_->setDate(start);
  if (end.isValid()) EndDatePicker_->setDate(end);
  SaleCheckBox_->setChecked(GroupsQu_.asInteger(StckGrp::GRPSALE) == 1);
  // Only "NO" switches the tax off; any other content, an empty field included, reads as enabled.
  SalesTaxCheckBox_->setChecked(GroupsQu_.asString(StckGrp::STKSUBGRP).trimmed() != kNo);
  showSaleFields();
}

void TStockControlForm::saleToggled(bool on) {
  showSaleFields();
  // showGroup() ticks the box after it has set the stored dates. Without the filling test, that
  // tick would replace them with the proposed period; only a tick by the user should do so.
  if (!on || editState().isFilling()) return;
  const QDate today = QDate::currentDate();
  StartDatePicker_->setDate(today);
  // A sale ticked on 28 June is proposed up to 5 July. The period replaces whatever dates the
  // pickers held.
  EndDatePicker_->setDate(today.addDays(kProposedDays));
}

// Hiding changes no values: saveGroup() reads the percent and the dates whether or not they can be
// seen.
void TStockControlForm::showSaleFields() {
  const bool on = SaleCheckBox_->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{PercentLabel_, PercentEdit_, StartLabel_,
                                                    StartDatePicker_, EndLabel_, EndDatePicker_})
    w->setVisible(on);
}

// Works every control out afresh from the mode and part_ instead of changing what was there, so it
// gives the same result whichever editor calls it and however often.
void TStockControlForm::applyEnabling() {
  const bool browsing = editState().browsing();
  const bool line = part_ == Part::kLine;
  const bool group = part_ == Part::kGroup;
  lineButtons_->enableAs(browsing, line);
  groupButtons_->enableAs(browsing, group);
  LineDescEdit_->setEnabled(line);
  // An existing line keeps its code: on Edit the box stays closed, and saveLine() passes the code
  // on together with the record number.
  LineCodeEdit_->setEnabled(line && editState().adding());
  for (QWidget* w :
       std::initializer_list<QWidget*>{GroupDescEdit_, SaleCheckBox_, PercentEdit_,
                                       StartDatePicker_, EndDatePicker_, SalesTaxCheckBox_})
    w->setEnabled(group);
  GroupCodeEdit_->setEnabled(group && editState().adding());
  // Rows must not move during an entry: the save methods take the record number from the current
  // row, so a move would write the typed values to another record.
  for (QWidget* w : std::initializer_list<QWidget*>{LineNavigator_, GroupNavigator_, GroupGrid_})
    w->setEnabled(browsing);
  // A line being added has no groups yet.
  const bool groupsShown = !(line && editState().adding());
  GroupPanel_->setVisible(groupsShown);
  // The buttons are not children of the group panel, so hiding the panel does not hide them.
  for (ui::RecordAction a :
       {ui::RecordAction::New, ui::RecordAction::Edit, ui::RecordAction::Cancel,
        ui::RecordAction::Save, ui::RecordAction::Delete})
    groupButtons_->button(a)->setVisible(groupsShown);
  // Two Cancel buttons share the window's one cancel role: the group's has it while enabled,
  // otherwise the line's. This must follow the enableAs() calls above, which settle that state.
  setCancelButton(groupButtons_->button(ui::RecordAction::Cancel)->isEnabled()
                      ? groupButtons_->button(ui::RecordAction::Cancel)
                      : lineButtons_->button(ui::RecordAction::Cancel));
}

// --- lines
// ----------------------------------------------------------------------------------------

bool TStockControlForm::mayAddLine() {
  if (!open_) return false;
  // Set only on the way to true, here and in the other three methods of this kind, so a refused
  // start leaves part_ as it was.
  part_ = Part::kLine;
  return true;
}

bool TStockControlForm::mayEditLine() {
  if (!open_ || LinesQu_.isEmpty()) return false;
  part_ = Part::kLine;
  return true;
}

// Returning true ends the entry; false leaves it open with the typed text for another try.
bool TStockControlForm::saveLine(bool adding) {
  auto failed = [this] {
    ui::showMessage(this, QStringLiteral("Did not save line.  Try again."));
    return false;
  };
  const QString code = LineCodeEdit_->text();
  // Blanks alone are refused, but the trimming is only for this test: the code is passed on as
  // typed.
  if (code.trimmed().isEmpty()) {
    ui::showMessage(this, QStringLiteral("Cannot save.  Need a stock line code."));
    return false;
  }
  try {
    if (adding) {
      const AddedRow added = addStockLine(conn_, iCoyCode, code, LineDescEdit_->text());
      if (added.refusal == LineRefusal::kDuplicate) {
        // Back to browsing with the line shown before.
        ui::refuse(this,
                   QStringLiteral("This line code duplicates an existing one.  Not allowed."));
        return true;
      }
      // The number of the added row makes the new line the current one after the rows are read
      // again.
      openLines(added.recno);
    } else {
      // Read before openLines() closes the query, and used twice: to name the row to change and to
      // find it again.
      const uint32_t recno = recnoOf(LinesQu_);
      if (changeStockLine(conn_, iCoyCode, recno, code, LineDescEdit_->text()) !=
          LineRefusal::kNone)
        return failed();  // gone since it was shown
      openLines(recno);
    }
  } catch (const data::Error&) {
    return failed();
  }
  return true;
}

bool TStockControlForm::deleteLine() {
  if (!open_ || LinesQu_.isEmpty()) return false;
  const int row = LinesQu_.row();
  const LineRefusal r =
      deleteStockLine(conn_, iCoyCode, recnoOf(LinesQu_), LinesQu_.asString(StkLine::CNTRLCODE));
  // Groups are found by their line's key, so deleting the line first would leave them with no line
  // to be shown under.
  if (r == LineRefusal::kHasGroups) {
    ui::showMessage(
        this, QStringLiteral("Cannot delete.  This line has groups.  Delete the groups first."));
    return false;
  }
  LinesQu_.close();
  openLines(0);
  keepPlace(LinesQu_, row);
  // openLines() reloaded the source before keepPlace() moved the row, so the source has to be told
  // once more.
  lineSource_->reload();
  return true;
}

// --- groups
// ---------------------------------------------------------------------------------------

bool TStockControlForm::mayAddGroup() {
  if (!open_) return false;
  // A group is stored under the key of its line, so without a line there is nothing to file it
  // under.
  if (LinesQu_.isEmpty()) {
    ui::showMessage(this, QStringLiteral("You must create a stock line first"));
    return false;
  }
  part_ = Part::kGroup;
  return true;
}

bool TStockControlForm::mayEditGroup() {
  if (!open_ || GroupsQu_.isEmpty()) return false;
  part_ = Part::kGroup;
  return true;
}

bool TStockControlForm::saveGroup(bool adding) {
  GroupValues g;
  g.code = GroupCodeEdit_->text();
  g.description = GroupDescEdit_->text();
  g.onSale = SaleCheckBox_->isChecked();
  g.saleStart = StartDatePicker_->date();
  g.saleEnd = EndDatePicker_->date();
  g.salesTax = SalesTaxCheckBox_->isChecked();
  auto failed = [this] {
    ui::showMessage(this, QStringLiteral("Record not saved.  Try again."));
    return false;
  };
  const auto percent = ui::readNumberField(this, *PercentEdit_);
  // A percent that cannot be read stops the save before anything is written, and the entry stays
  // open.
  if (!percent) return false;
  try {
    g.percent = *percent;
    // The line cannot have changed since the entry began, as its navigator is disabled outside
    // browsing.
    const QString key = shownLineKey();
    if (adding) {
      const AddedRow added = addStockGroup(conn_, iCoyCode, key, g);
      if (added.refusal == LineRefusal::kDuplicate) {
        ui::showMessage(this, QStringLiteral("The group code is a duplicate - enter another."));
        return true;
      }
      if (added.refusal != LineRefusal::kNone) return failed();  // the line went meanwhile
      openGroups(added.recno);
    } else {
      const uint32_t recno = recnoOf(GroupsQu_);
      if (changeStockGroup(conn_, iCoyCode, recno, key, g) != LineRefusal::kNone)
        return failed();  // gone since it was shown
      openGroups(recno);
    }
  } catch (const data::Error&) {
    return failed();
  }
  return true;
}

bool TStockControlForm::deleteGroup() {
  if (!open_ || GroupsQu_.isEmpty()) {
    ui::showMessage(this, QStringLiteral("Nothing to delete."));
    return false;
  }
  // The number of the row about to go, kept because the query is closed and opened again before
  // keepPlace() needs it.
  const int row = GroupsQu_.row();
  const LineRefusal r = deleteStockGroup(conn_, iCoyCode, recnoOf(GroupsQu_), shownLineKey(),
                                         GroupsQu_.asString(StckGrp::STKGRP));
  // The list is not read again after this refusal, so the same group stays current.
  if (r == LineRefusal::kInUse) {
    ui::showMessage(this, QStringLiteral("This group is linked to a materials item."));
    return false;
  }
  // Follows the same steps as deleteLine(): close, read again, move to the old place, then reload
  // the source so that it shows that row.
  GroupsQu_.close();
  openGroups(0);
  keepPlace(GroupsQu_, row);
  groupSource_->reload();
  return true;
}

}  // namespace stock
