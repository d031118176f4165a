/*
 * Shows one client's discounts per stock group in a grid and lets the user add, change or delete
 * them. onActivate() loads the company's groups into a map that serves both the description column
 * and the check of a typed group. The record buttons call back into showRecord(), clearRecord(),
 * saveRecord() and deleteRecord(), while the rules in LoyaltyRules.h do the writing. After each
 * save or deletion openDiscounts() runs the query again and a row is chosen anew. The caller sets
 * iCoyCode and sCliCode before showing the window.
 */
#include "clients/KNDiscounts.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "clients/LoyaltyRules.h"
#include "common/format.h"
#include "data/error.h"
#include "data/tables/CBCustDisc.h"
#include "data/tables/StckGrp.h"
#include "stock/SGrpList.h"
#include "ui/banded_grid.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/table_source.h"

namespace clients {

namespace CBCustDisc = data::tables::CBCustDisc;
namespace StckGrp = data::tables::StckGrp;

namespace {
const QString kNoGroup = QStringLiteral("No matching group.");
}  // namespace

TKNDiscountsForm::TKNDiscountsForm(QWidget* owner, data::Connection& conn)
    : ui::Window(owner), conn_(conn), DiscountsQu_(conn) {
  buildLayout();
}

// The grid is a child widget and outlives the members, since Qt deletes children in the base
// destructor. Detaching it here keeps it from reading DiscountsQu_ once that is gone.
TKNDiscountsForm::~TKNDiscountsForm() { Grid_->setSource(nullptr); }

void TKNDiscountsForm::buildLayout() {
  setGeometryRecord(QStringLiteral("KNDiscountsForm"));
  resize(560, 420);
  Grid_ = new ui::BandedGrid(this);
  Grid_->setObjectName(QStringLiteral("DBGrid1"));
  Grid_->setGeometry(8, 8, 544, 220);
  ActiveGroup_ =
      ui::makeGroup(this, "ActiveGroupBox", QStringLiteral("  Active group  "), {8, 236, 544, 110});
  ui::makeLabel(ActiveGroup_, QStringLiteral("Group :"), {12, 24, 70, 22});
  GroupEdit_ = ui::makeEdit(ActiveGroup_, "GroupEdit", {86, 24, 120, 22}, StckGrp::STKGRP.width);
  GroupBtn_ = ui::makeLookupButton(ActiveGroup_, "GroupBtn", {210, 24, 24, 22});
  DescLabel_ = ui::makeLabel(ActiveGroup_, QString(), {244, 24, 290, 22}, "DescLabel");
  ui::makeLabel(ActiveGroup_, QStringLiteral("Discount :"), {12, 58, 70, 22});
  DiscountEdit_ = ui::makeEdit(ActiveGroup_, "DiscountEdit", {86, 58, 80, 22});

  buttons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::Exit, "ExitBtn", QStringLiteral("Exit")},
                             {ui::RecordAction::New, "NewBtn", QStringLiteral("New")},
                             {ui::RecordAction::Edit, "EditBtn", QStringLiteral("Edit")},
                             {ui::RecordAction::Cancel, "CancelBtn", QStringLiteral("Cancel")},
                             {ui::RecordAction::Delete, "DeleteBtn", QStringLiteral("Delete")},
                             {ui::RecordAction::Save, "SaveBtn", QStringLiteral("Save")}},
                            {8, 376, 84, 30}, {92, 0});
  entryFields({ActiveGroup_});
  browseControls({Grid_});
  buttons_->setEditor(this);
  setCancelButton(buttons_->button(ui::RecordAction::Cancel));
  setExitButton(buttons_->button(ui::RecordAction::Exit));
  setCloseRefusal(QStringLiteral("Complete edits, or Cancel!"));

  source_ = new ui::QuerySource(DiscountsQu_, this);
  // The fields follow the grid only while browsing. Without this test a row change during an edit
  // would overwrite what the user has typed.
  connect(source_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { buttons_->showRecord(); });
  });
  ui::chainTabOrder({Grid_, GroupEdit_, DiscountEdit_});
  ui::on(GroupEdit_, &QLineEdit::textChanged, this, [this] { groupChanged(); });
  ui::onClicked(GroupBtn_, this, [this] { pickGroup(); });
  ui::installFocusHighlight(*this);
}

void TKNDiscountsForm::onActivate() {
  groups_.clear();
  data::Query groups(conn_);
  groups.setSql({QStringLiteral("SELECT STKGRP, GRPDESC FROM STCKGRP"),
                 QStringLiteral("WHERE COYCODE =:iCoyCode")});
  groups.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  groups.open();
  // Codes are trimmed so that they compare equal to trimmed typed text. If a code occurs twice,
  // the first description is kept.
  for (; !groups.eof(); groups.next()) {
    const QString code = groups.asString(StckGrp::STKGRP).trimmed();
    if (!groups_.contains(code)) groups_.insert(code, groups.asString(StckGrp::GRPDESC).trimmed());
  }
  DiscountsQu_.setLive(true);
  openDiscounts();
  // The query has no description column, so the text comes from the map. A blank group shows
  // nothing, and a group the company no longer has shows the "no match" text.
  auto description = [this](const ui::GridSource& s, int row) -> QVariant {
    const QString group = s.value(row, CBCustDisc::STKGRP).toString().trimmed();
    if (group.isEmpty()) return QString();
    return groups_.value(group, kNoGroup);
  };
  Grid_->setSource(
      source_,
      {{CBCustDisc::STKGRP, QStringLiteral("Stock group"), {}, 110, {}},
       {{}, QStringLiteral("Description"), {}, 280, description},
       {CBCustDisc::DISCOUNT, QStringLiteral("Discount (%)"), QStringLiteral("0.00"), 90, {}}});
  buttons_->showRecord();
}

// Run at opening and again after every save or deletion. The grid's source is reloaded last, once
// the new rows are there; callers must then set the current row themselves.
void TKNDiscountsForm::openDiscounts() {
  DiscountsQu_.close();
  DiscountsQu_.setSql({QStringLiteral("SELECT * FROM CBCUSTDISC"),
                       QStringLiteral("WHERE COYCODE =:iCoyCode"),
                       QStringLiteral("AND CLICODE =:sCliCode")});
  DiscountsQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  DiscountsQu_.setString(QStringLiteral("sCliCode"), sCliCode.trimmed());
  DiscountsQu_.open();
  source_->reload();
}

void TKNDiscountsForm::groupChanged() {
  const QString group = GroupEdit_->text().trimmed();
  const bool found = groups_.contains(group);
  DescLabel_->setText(found ? groups_.value(group) : kNoGroup);
  // An unknown group clears the flag in any mode, but a known one sets it only while adding or
  // editing. Text put in by showRecord() during browsing thus never marks a group as checked.
  if (!found)
    groupValid_ = false;
  else if (!editState().browsing())
    groupValid_ = true;
}

// The button sits in the group box, so it is only reached while adding or editing.
void TKNDiscountsForm::pickGroup() {
  stock::TStockGroupListForm picker(this);
  picker.iCoyCode = iCoyCode;
  picker.SelectButton->setEnabled(true);
  // The mode is tested again after the picker closes, so that a choice is not written over a
  // record that is merely being shown.
  if (ui::showModal(picker) != QDialog::Accepted || editState().browsing()) return;
  GroupEdit_->setText(picker.sCodeHolder);
  groupChanged();  // the group already shown, chosen again, is checked as a typed one is
}

void TKNDiscountsForm::showRecord() {
  const bool any = !DiscountsQu_.isEmpty();
  GroupEdit_->setText(any ? DiscountsQu_.asString(CBCustDisc::STKGRP) : QString());
  DiscountEdit_->setText(
      common::formatFloat(u"0.00", any ? DiscountsQu_.asFloat(CBCustDisc::DISCOUNT) : 0));
  // Setting the text can run groupChanged(), which writes the "no match" text for an empty group.
  // The label is therefore cleared last.
  if (!any) DescLabel_->clear();
}

void TKNDiscountsForm::clearRecord() {
  GroupEdit_->clear();
  DiscountEdit_->setText(common::formatFloat(u"0.00", 0));
  DescLabel_->clear();
  // Stays after the field is cleared: a new record starts without a valid group until one is typed
  // or picked.
  groupValid_ = false;
}

bool TKNDiscountsForm::mayEdit() {
  if (!DiscountsQu_.isEmpty()) return true;
  ui::refuse(this, QStringLiteral("No discounts to edit. Click 'New' instead."));
  return false;
}

QWidget* TKNDiscountsForm::firstField(ui::EditMode) { return GroupEdit_; }

bool TKNDiscountsForm::saveRecord(bool adding) {
  if (!groupValid_) {
    ui::refuse(this, QStringLiteral("Please select a valid stock group to apply the discount to!"));
    return false;
  }
  const GroupDiscount d{GroupEdit_->text(), DiscountEdit_->text()};
  // The record number names the row to update. Adding has no row yet, so the 0 only fills the
  // place and is not passed on.
  const data::Bookmark at{adding ? 0 : DiscountsQu_.recno()};
  DiscountRefusal refusal = DiscountRefusal::kNone;
  try {
    refusal = adding ? addGroupDiscount(conn_, iCoyCode, sCliCode, d)
                     : updateGroupDiscount(conn_, iCoyCode, sCliCode, at, d);
  } catch (const data::Error&) {
    refusal = DiscountRefusal::kNotFound;  // nothing was written; the mode stays
  }
  switch (refusal) {
    case DiscountRefusal::kNone:
      break;
    case DiscountRefusal::kUnknownGroup:
      ui::refuse(this,
                 QStringLiteral("Please select a valid stock group to apply the discount to!"));
      return false;
    // Refused without a message; the entry stays as typed.
    case DiscountRefusal::kNoDiscount:
      return false;  // nothing to save yet
    case DiscountRefusal::kNotPositive:
      ui::refuse(this,
                 QStringLiteral("Please enter a value greater than zero in the discount field!"));
      return false;
    case DiscountRefusal::kDuplicateGroup:
      ui::refuse(this, QStringLiteral("This client already has a discount for that stock group."));
      return false;
    case DiscountRefusal::kNotANumber:
    case DiscountRefusal::kNotFound:
      ui::refuse(this, QStringLiteral("Save failed. Try again."));
      return false;
  }
  const QString group = GroupEdit_->text().trimmed();
  // The row index is taken before the query is reopened, because an edit returns to the same place
  // in the list.
  const int row = DiscountsQu_.row();
  openDiscounts();
  int land = adding ? -1 : row;
  // The query sets no order, so a new row may appear anywhere and is looked for by its group. If
  // it isn't found, `land` stays -1 and the first row is chosen.
  for (int r = 0; adding && r < DiscountsQu_.rowCount(); ++r)
    if (DiscountsQu_.valueAt(r, CBCustDisc::STKGRP).toString().trimmed() == group) land = r;
  source_->setCurrentRow(std::max(land, 0));
  return true;
}

bool TKNDiscountsForm::deleteRecord() {
  if (DiscountsQu_.isEmpty()) {
    ui::refuse(this, QStringLiteral("No discounts to delete."));
    return false;
  }
  const int row = DiscountsQu_.row();
  (void)deleteGroupDiscount(conn_, iCoyCode, sCliCode, data::Bookmark{DiscountsQu_.recno()});
  openDiscounts();
  // Stays at the same index, or moves up when the last row went: deleting row 4 of rows 0 to 4
  // leaves 4 rows, and min(4, 3) gives 3. With no rows left the result is -1.
  source_->setCurrentRow(std::min(row, DiscountsQu_.rowCount() - 1));
  return true;
}

void TKNDiscountsForm::onClose() {
  // The grid lets go of the source before the query closes, so it can't ask a closed query for
  // rows.
  Grid_->setSource(nullptr);
  DiscountsQu_.close();
}

}  // namespace clients
