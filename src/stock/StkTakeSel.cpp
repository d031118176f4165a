/*
 * Lets the user fill the stock take table from all items or from those of one stock line, working
 * on a connection the caller supplies. Activation reads the company's lines into a query that the
 * navigator steps through. The navigator, the pick list and typing all meet in the line code
 * field, whose text change looks up the description. Create passes that text and the radio choice
 * to createStockTake() and turns the outcome into messages; the window stays open afterwards,
 * until the user exits.
 */
#include "stock/StkTakeSel.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "data/company.h"
#include "data/connection.h"
#include "data/error.h"
#include "data/tables/StkLine.h"
#include "stock/StLList.h"
#include "stock/StockTakeRules.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"
#include "ui/widgets.h"

namespace stock {

namespace StkLine = data::tables::StkLine;

namespace {

const QString kNotCreated = QStringLiteral("Stock take table was not created.");

}  // namespace

// The connection stays the caller's: it must outlive this window and be connected before
// activation, because nothing here connects it.
TStockTakeSelectionForm::TStockTakeSelectionForm(QWidget* owner, data::Connection& conn)
    : ui::Window(owner), conn_(conn), LinesQu_(conn) {
  buildLayout();
}

// The query is a member and is destroyed before the child widgets, so the navigator has to let go
// of it first.
TStockTakeSelectionForm::~TStockTakeSelectionForm() { LineNavigator_->setSource(nullptr); }

void TStockTakeSelectionForm::buildLayout() {
  resize(520, 230);
  auto* items =
      ui::makeGroup(this, "ItemsGroup", QStringLiteral("  Items to select  "), {12, 12, 150, 80});
  AllRadio_ = ui::makeRadio(items, "AllRadio", QStringLiteral("All"), {10, 22, 130, 22});
  ByLineRadio_ = ui::makeRadio(items, "ByLineRadio", QStringLiteral("By line"), {10, 48, 130, 22});
  AllRadio_->setChecked(true);

  LineGroup_ = ui::makeGroup(this, "LineGroup", QStringLiteral("  Stock line selection  "),
                             {12, 100, 496, 80});
  ui::makeLabel(LineGroup_, QStringLiteral("Line code :"), {10, 22, 80, 22});
  LineCodeEdit_ =
      ui::makeEdit(LineGroup_, "LineCodeEdit", {92, 22, 140, 22}, StkLine::CNTRLCODE.width);
  auto* pick = ui::makeLookupButton(LineGroup_, "LinePickButton", {234, 22, 26, 22});
  pick->setText(QStringLiteral("..."));
  LineNavigator_ = new ui::Navigator(LineGroup_);
  LineNavigator_->setObjectName(QStringLiteral("LineNavigator"));
  LineNavigator_->setGeometry(268, 20, 120, 26);
  LineDescLabel_ = ui::makeLabel(LineGroup_, QString(), {10, 50, 476, 22}, "LineDescLabel");
  // Matches the "All" choice checked above. That choice was made before the toggled handler is
  // connected, so the group has to be hidden by hand.
  LineGroup_->hide();

  auto* createBtn =
      ui::makeButton(this, "CreateButton", QStringLiteral("Create"), {290, 190, 100, 30});
  auto* exitBtn = ui::makeButton(this, "ExitButton", QStringLiteral("Exit"), {398, 190, 110, 30});
  setExitButton(exitBtn);
  setCancelButton(exitBtn);

  linesSource_ = new ui::QuerySource(LinesQu_, this);
  ui::on(ByLineRadio_, &QRadioButton::toggled, this,
         [this](bool on) { LineGroup_->setVisible(on); });
  ui::on(LineNavigator_, &ui::Navigator::clicked, this, [this] { lineNavigated(); });
  ui::on(LineCodeEdit_, &QLineEdit::textChanged, this, [this] { lineChanged(); });
  ui::onClicked(pick, this, [this] { pickLine(); });
  ui::onClicked(createBtn, this, [this] { create(); });
  connect(exitBtn, &QPushButton::clicked, this, &QDialog::accept);
}

void TStockTakeSelectionForm::onActivate() {
  const auto company = data::readCompany(conn_, iCoyCode);
  setWindowTitle(QStringLiteral("Selecting items for stock take.") +
                 (company ? company->busName : QString()));
  LinesQu_.close();
  LinesQu_.setSql({QStringLiteral("SELECT CNTRLCODE, STKDESC FROM STKLINE"),
                   QStringLiteral("WHERE COYCODE = :iCoyCode")});
  LinesQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  LinesQu_.open();
  linesSource_->reload();
  LineNavigator_->setSource(linesSource_);
  // Puts the code of the query's current line into the field, so the line group is already filled
  // in when "By line" is chosen.
  lineNavigated();
}

void TStockTakeSelectionForm::lineNavigated() {
  // Setting the text fires textChanged, and lineChanged() then fills in the description. With no
  // lines the field is left as it is.
  if (!LinesQu_.isEmpty()) LineCodeEdit_->setText(LinesQu_.asString(StkLine::CNTRLCODE));
}

void TStockTakeSelectionForm::lineChanged() {
  const QString code = LineCodeEdit_->text().trimmed();
  if (code.isEmpty()) {
    LineDescLabel_->clear();
    return;
  }
  // Compares the trimmed text with each code exactly, case included: " A1 " finds A1, but a1 does
  // not. An unknown code is only reported in the label; Create can still be clicked.
  for (int row = 0; row < LinesQu_.rowCount(); ++row)
    if (LinesQu_.valueAt(row, StkLine::CNTRLCODE).toString() == code) {
      LineDescLabel_->setText(LinesQu_.valueAt(row, StkLine::STKDESC).toString());
      return;
    }
  LineDescLabel_->setText(QStringLiteral("Stock line code not found."));
}

void TStockTakeSelectionForm::pickLine() {
  TStockLineForm list(this);
  list.iCoyCode = iCoyCode;
  list.SelectButton->setEnabled(true);
  // Leaving the list without accepting keeps the code already in the field.
  if (ui::showModal(list) == QDialog::Accepted) LineCodeEdit_->setText(list.sCodeHolder);
}

void TStockTakeSelectionForm::create() {
  const bool byLine = ByLineRadio_->isChecked();
  TakeCreated made;
  try {
    ui::HourglassCursor hourglass;
    // The line code is passed for "All" too, so the selection argument has to tell the two cases
    // apart.
    made = createStockTake(conn_, iCoyCode, byLine ? TakeSelection::kByLine : TakeSelection::kAll,
                           LineCodeEdit_->text());
  } catch (const data::Error& e) {
    ui::refuse(this, kNotCreated + QStringLiteral("\n\n") + e.message());
    return;
  }
  // Only success returns from the switch. The other outcomes fall to the refusal after it, so rows
  // that already exist give two messages, first the reason and then that the table was not
  // created, while kNoLine gives just the second.
  switch (made.outcome) {
    case TakeCreation::kCreated:
      ui::showMessage(this, QStringLiteral("Stock take table was successfully created."));
      return;
    case TakeCreation::kRowsExist:
      if (byLine)
        ui::showMessage(
            this, QStringLiteral("Cannot update - complete the stock take process or clear the "
                                 "table."));
      else
        ui::refuse(this, QStringLiteral("Cannot update - complete the stock take process first "
                                        "or clear the table."));
      break;
    case TakeCreation::kNoItems:
      ui::refuse(this, byLine ? QStringLiteral("No stock items in this stock line.")
                              : QStringLiteral("Could not update stock take table.  Something "
                                               "has gone wrong."));
      break;
    case TakeCreation::kNoLine:
      break;
  }
  ui::refuse(this, kNotCreated);
}

void TStockTakeSelectionForm::onClose() {
  // The navigator is detached before the query it steps through is closed.
  LineNavigator_->setSource(nullptr);
  LinesQu_.close();
}

}  // namespace stock
