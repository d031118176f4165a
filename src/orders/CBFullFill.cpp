/*
 * Edits one figure per order line through a single text field laid over the grid's current row.
 * Leaving the row, finishing the edit, "All" and closing save the pending text first, then the
 * lines are read again and the field is put back. editRecno_ ties the text to the line it was
 * typed for, even after the current row has moved, and placing_ mutes the signals that a reload
 * raises.
 */
#include "orders/CBFullFill.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <optional>

#include "common/format.h"
#include "common/number_text.h"
#include "data/error.h"
#include "data/tables/OrdDetail.h"
#include "orders/OrderKeys.h"
#include "orders/OrderRules.h"
#include "ui/banded_grid.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/number_field.h"
#include "ui/table_source.h"

namespace orders {

namespace OrdDetail = data::tables::OrdDetail;

namespace {

// Position of "Provided" in the column list given to setSource in openLines, counted from 0; the
// two must change together.
constexpr int kProvidedColumn = 3;

// Uses the same pattern as the grid's number columns, so the field reads like the cell it covers.
QString units(double v) { return common::formatFloat(u"0.00", v); }

}  // namespace

TOrderFullForm::TOrderFullForm(QWidget* owner) : ui::Window(owner) {
  buildLayout();
  wire();
}

// The query and connection members die before the child widgets do, which the base class deletes
// later. Detaching the source first keeps the grid from reading through a dead query.
TOrderFullForm::~TOrderFullForm() { Grid_->setSource(nullptr); }

void TOrderFullForm::buildLayout() {
  setGeometryRecord(QStringLiteral("OrderFullForm"));
  resize(640, 420);
  Grid_ = new ui::BandedGrid(this);
  Grid_->setObjectName(QStringLiteral("FullFillGrid"));
  Grid_->setGeometry(8, 8, 624, 360);
  Grid_->setRowSelect(true);
  // A child of the viewport, because visualRect gives cell positions in viewport coordinates. It
  // stays hidden until placeEditor finds a row for it.
  ProvidedEdit_ = ui::makeEdit(Grid_->viewport(), "ProvidedEdit", {0, 0, 90, 24});
  ProvidedEdit_->setAlignment(Qt::AlignRight);
  ProvidedEdit_->setVisible(false);
  AllBtn_ = ui::makeButton(this, "AllBtn", QStringLiteral("All"), {440, 380, 90, 28});
  ExitBtn_ = ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {540, 380, 90, 28});
  setExitButton(ExitBtn_);
  ui::installFocusHighlight(*this);
}

void TOrderFullForm::wire() {
  source_ = new ui::QuerySource(FullFillQu_, this);
  // By now the source is on the new row while editRecno_ still names the old line, so the save
  // must come before placeEditor overwrites it.
  connect(source_, &ui::GridSource::currentRowChanged, this, [this] {
    if (placing_) return;
    ui::guard(this, [this] {
      postPending();
      placeEditor();
    });
  });
  // Qt sends editingFinished on Enter and again when the focus goes; the second finds the text
  // unmodified and saves nothing.
  ui::on(ProvidedEdit_, &QLineEdit::editingFinished, this, [this] {
    if (!placing_) postPending();
  });
  // The field follows its row as the grid scrolls or its columns change width.
  auto follow = [this] {
    if (!placing_ && editRecno_ != 0) placeEditor();
  };
  ui::on(Grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, follow);
  ui::on(Grid_->horizontalScrollBar(), &QScrollBar::valueChanged, this, follow);
  ui::on(Grid_->horizontalHeader(), &QHeaderView::sectionResized, this, follow);
  ui::onClicked(AllBtn_, this, [this] { allClicked(); });
  ui::onClicked(ExitBtn_, this, [this] { done(QDialog::Rejected); });
}

void TOrderFullForm::onActivate() {
  setWindowTitle(QStringLiteral("Processing order fulfillment for order: ") + sOrdNo);
  conn_.setHideDeleted(true);
  conn_.connect();
  openLines();
  placeEditor();
  ProvidedEdit_->setFocus();
}

// A line left with a number that is no number stays open to be mended.
bool TOrderFullForm::canClose() { return postPending(); }

// Goes from the user to the used: grid, query, connection. Clearing the source also makes a later
// openLines set the columns up again.
void TOrderFullForm::onClose() {
  Grid_->setSource(nullptr);
  FullFillQu_.close();
  conn_.disconnect();
}

// The lines by their order key, which the tag answers; company and number are checked as well.
void TOrderFullForm::openLines() {
  FullFillQu_.close();
  FullFillQu_.setSql(
      {QStringLiteral("SELECT RECNO, STOCKNO, LINEDESC, LINEUNITS, ORDPROV FROM ORDDETAIL"),
       QStringLiteral("WHERE ORDNOCOY = :sOrdNoCoy AND COYCODE = :iCoyCode AND ORDNUM = :sOrdNo"),
       QStringLiteral("ORDER BY RECNO")});
  FullFillQu_.setString(QStringLiteral("sOrdNoCoy"), orderKey(sOrdNo, iCoyCode));
  FullFillQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  FullFillQu_.setString(QStringLiteral("sOrdNo"), sOrdNo.trimmed());
  FullFillQu_.open();
  // Only the first opening sets the columns; later reads just refresh the rows.
  if (!Grid_->source()) {
    Grid_->setSource(
        source_,
        {{OrdDetail::STOCKNO, QStringLiteral("Stock Code"), {}, 130, {}},
         {OrdDetail::LINEDESC, QStringLiteral("Description"), {}, 250, {}},
         {OrdDetail::LINEUNITS, QStringLiteral("On order"), QStringLiteral("0.00"), 90, {}},
         {OrdDetail::ORDPROV, QStringLiteral("Provided"), QStringLiteral("0.00"), 100, {}}});
  } else {
    source_->reload();
  }
}

void TOrderFullForm::placeEditor() {
  const int row = source_->currentRow();
  if (row < 0) {
    // 0 stands for no line, and postPending then has nothing to save.
    editRecno_ = 0;
    ProvidedEdit_->setVisible(false);
    return;
  }
  editRecno_ = uint32_t(source_->value(row, QStringLiteral("RECNO")).toLongLong());
  // setText also clears the modified mark, so a figure merely shown is not taken for an edit.
  ProvidedEdit_->setText(units(source_->value(row, OrdDetail::ORDPROV).toDouble()));
  ProvidedEdit_->setGeometry(Grid_->visualRect(Grid_->model()->index(row, kProvidedColumn)));
  ProvidedEdit_->setVisible(true);
  ProvidedEdit_->selectAll();  // typing replaces the figure, as in a field given the focus
}

bool TOrderFullForm::postPending() {
  if (editRecno_ == 0 || !ProvidedEdit_->isModified()) return true;
  // Cleared before any message appears, since a message box takes the focus and would bring
  // editingFinished back in here with the same text.
  ProvidedEdit_->setModified(false);
  const QString text = ProvidedEdit_->text().trimmed();
  // An emptied field counts as 0, while text such as "abc" yields no value and is refused.
  const auto provided = text.isEmpty() ? std::optional<double>(0.0) : common::readNumber(text);
  if (!provided) {
    ui::refuse(this, ui::notANumberText(QStringLiteral("Provided"), text));
    reload(source_->currentRow());
    return false;
  }
  try {
    (void)setLineProvided(conn_, iCoyCode, sOrdNo, editRecno_, *provided);
  } catch (const data::Error&) {
    ui::refuse(this, QStringLiteral("Save did not succeed.  Try again."));
    reload(source_->currentRow());
    return false;
  }
  reload(source_->currentRow());
  return true;
}

void TOrderFullForm::allClicked() {
  // Settles a typed figure first and stops if that fails. A save inside it reloads, so editRecno_
  // is the current line when it is used below; std::nullopt asks for the whole line instead of a
  // figure.
  if (!postPending()) return;
  const int row = source_->currentRow();
  if (row < 0) return;
  try {
    (void)setLineProvided(conn_, iCoyCode, sOrdNo, editRecno_, std::nullopt);
  } catch (const data::Error&) {
    ui::refuse(this, QStringLiteral("Save did not succeed.  Try again."));
  }
  reload(row);
}

// placing_ covers the reopening and the row change, whose currentRowChanged would otherwise start
// another save and reload. The field is then placed once, at the end.
void TOrderFullForm::reload(int row) {
  placing_ = true;
  openLines();
  if (row >= 0) source_->setCurrentRow(row);
  placing_ = false;
  placeEditor();
}

}  // namespace orders
