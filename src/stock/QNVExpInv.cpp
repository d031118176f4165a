/*
 * Collects the export choices, runs exportInventory() with a progress callback and reports the
 * outcome. Export stays disabled until a folder has been chosen, which also fixes the full path of
 * the file. The tick boxes depend on each other: the website form rules out two of them, and the
 * single-line choice opens a panel whose code field is filled by the navigator or by typing. While
 * an export runs, a flag and disabled buttons keep the dialog from closing or starting a second
 * one.
 */
#include "stock/QNVExpInv.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "clients/QNVExport.h"
#include "data/error.h"
#include "data/tables/StkLine.h"
#include "stock/InventoryExport.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"
#include "ui/widgets.h"

namespace stock {

namespace StkLine = data::tables::StkLine;

// conn_ is declared before LinesQu_ and so is already constructed when the query is bound to it.
TInventoryForm::TInventoryForm(QWidget* owner) : ui::Window(owner), LinesQu_(conn_) {
  buildLayout();
}

// The navigator, a child widget, is deleted only after the member LinesQu_, so it must drop its
// source first.
TInventoryForm::~TInventoryForm() { LineNavigator_->setSource(nullptr); }

void TInventoryForm::buildLayout() {
  setWindowTitle(QStringLiteral("Inventory export"));
  resize(560, 300);
  DestLabel_ = ui::makeLabel(this, QString(), {12, 10, 536, 36}, "DestLabel");
  DestLabel_->setWordWrap(true);
  LinesCheckBox_ = ui::makeCheckBox(this, "LinesCheckBox",
                                    QStringLiteral("Include lines and groups"), {12, 52, 220, 22});
  DistCheckBox_ = ui::makeCheckBox(this, "DistCheckBox",
                                   QStringLiteral("Include distributor price"), {12, 76, 220, 22});
  OneLineCheckBox_ = ui::makeCheckBox(this, "OneLineCheckBox",
                                      QStringLiteral("Selected stock line"), {12, 124, 220, 22});
  WebCheckBox_ = ui::makeCheckBox(this, "WebCheckBox", QStringLiteral("Export for website"),
                                  {12, 100, 220, 22});

  LinePanel_ =
      ui::makeGroup(this, "LinePanel", QStringLiteral("  Select stock line "), {244, 52, 304, 96});
  ui::makeLabel(LinePanel_, QStringLiteral("Line code :"), {10, 24, 80, 22});
  LineCodeEdit_ =
      ui::makeEdit(LinePanel_, "LineCodeEdit", {92, 24, 150, 22}, StkLine::CNTRLCODE.width);
  LineNavigator_ = new ui::Navigator(LinePanel_);
  LineNavigator_->setObjectName(QStringLiteral("LineNavigator"));
  LineNavigator_->setGeometry(246, 22, 54, 26);
  LineDescLabel_ = ui::makeLabel(LinePanel_, QString(), {10, 56, 286, 22}, "LineDescLabel");
  LinePanel_->hide();

  ProgressBar1_ = new ui::ProgressBar(this);
  ProgressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1_->setGeometry(12, 166, 536, 20);
  ProgressBar1_->hide();
  LocationBtn_ =
      ui::makeButton(this, "LocationBtn", QStringLiteral("Save location"), {12, 250, 120, 30});
  ExportBtn_ = ui::makeButton(this, "ExportBtn", QStringLiteral("Export"), {142, 250, 120, 30});
  // sExportPath_ is still empty at this point; locationClicked() enables the button once there is
  // a path.
  ExportBtn_->setEnabled(false);
  CloseBtn_ = ui::makeButton(this, "CloseBtn", QStringLiteral("Close"), {428, 250, 120, 30});
  setExitButton(CloseBtn_);
  setCancelButton(CloseBtn_);

  linesSource_ = new ui::QuerySource(LinesQu_, this);
  // The source is attached while the query is still closed; the reload in onActivate() brings the
  // rows in.
  LineNavigator_->setSource(linesSource_);
  ui::on(WebCheckBox_, &QCheckBox::toggled, this, [this](bool on) { websiteToggled(on); });
  ui::on(OneLineCheckBox_, &QCheckBox::toggled, this, [this](bool on) { oneLineToggled(on); });
  ui::on(LineNavigator_, &ui::Navigator::clicked, this, [this] { lineNavigated(); });
  ui::on(LineCodeEdit_, &QLineEdit::textChanged, this, [this] { lineCodeChanged(); });
  ui::onClicked(LocationBtn_, this, [this] { locationClicked(); });
  ui::onClicked(ExportBtn_, this, [this] { exportClicked(); });
  connect(CloseBtn_, &QPushButton::clicked, this, &QDialog::accept);
}

void TInventoryForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  LinesQu_.setSql({QStringLiteral("SELECT CNTRLCODE, STKDESC FROM StkLine"),
                   QStringLiteral("WHERE COYCODE = :coy ORDER BY CNTRLCODE")});
  LinesQu_.setInteger(QStringLiteral("coy"), iCoyCode);
  LinesQu_.open();
  linesSource_->reload();
  // A company without stock lines is not offered the single-line choice; exportClicked() relies on
  // this hidden state.
  OneLineCheckBox_->setVisible(!LinesQu_.isEmpty());
}

// The website form takes neither lines and groups nor the distributor price.
void TInventoryForm::websiteToggled(bool on) {
  // The boxes are cleared as well as hidden, so they come back unticked when the website form is
  // switched off; the earlier ticks are not restored.
  if (on) {
    LinesCheckBox_->setChecked(false);
    DistCheckBox_->setChecked(false);
  }
  LinesCheckBox_->setVisible(!on);
  DistCheckBox_->setVisible(!on);
}

void TInventoryForm::oneLineToggled(bool on) {
  LinePanel_->setVisible(on);
  // Opening the panel puts the navigator's current line in the code field, replacing a code typed
  // there before.
  if (on) lineNavigated();
}

// Setting the text runs lineCodeChanged(), which shows the description.
void TInventoryForm::lineNavigated() {
  if (!LinesQu_.isEmpty()) LineCodeEdit_->setText(LinesQu_.asString(StkLine::CNTRLCODE));
}

// Looks the trimmed code up in the loaded rows, so " A1 " finds line A1, while "A" alone does not.
void TInventoryForm::lineCodeChanged() {
  const QString code = LineCodeEdit_->text().trimmed();
  if (code.isEmpty()) {
    LineDescLabel_->clear();
    return;
  }
  for (int row = 0; row < LinesQu_.rowCount(); ++row)
    if (LinesQu_.valueAt(row, StkLine::CNTRLCODE).toString() == code) {
      LineDescLabel_->setText(LinesQu_.valueAt(row, StkLine::STKDESC).toString());
      return;
    }
  LineDescLabel_->setText(QStringLiteral("Stock line code not found."));
}

void TInventoryForm::locationClicked() {
  clients::TSetExportDirectory chooser(this);
  ui::showModal(chooser);
  // Leaving the chooser without a selection disables Export even if a folder was chosen earlier,
  // so the user has to choose again before exporting.
  if (!chooser.bFileSel) {
    ExportBtn_->setEnabled(false);
    ProgressBar1_->hide();
    return;
  }
  // This path keeps Qt's forward slashes for the export; only the label shows it with the
  // platform's separators.
  sExportPath_ = QDir(chooser.sFileLoc).filePath(kInventoryFileName.toString());
  DestLabel_->setText(QStringLiteral("Exporting inventory to :  ") +
                      QDir::toNativeSeparators(sExportPath_));
  ExportBtn_->setEnabled(true);
  // Must follow the enabling, as Qt gives no focus to a disabled widget.
  ExportBtn_->setFocus();
  ProgressBar1_->setValue(0);
  ProgressBar1_->show();
}

void TInventoryForm::exportClicked() {
  InventoryChoice choice;
  choice.website = WebCheckBox_->isChecked();
  // The website form overrides both column choices here too, so the result does not depend on the
  // toggle handler having cleared the boxes.
  choice.linesAndGroups = !choice.website && LinesCheckBox_->isChecked();
  choice.distributorPrice = !choice.website && DistCheckBox_->isChecked();
  // isHidden() tells whether the box itself was hidden, as it is for a company without stock
  // lines; a tick on a hidden box does not count.
  choice.oneLine = !OneLineCheckBox_->isHidden() && OneLineCheckBox_->isChecked();
  choice.lineCode = LineCodeEdit_->text().trimmed();

  InventoryResult r;
  bool fault = false;
  {
    ui::HourglassCursor hourglass;
    // Set before the work begins, so canClose() refuses every attempt to close, including those
    // that do not come from the Close button.
    running_ = true;
    for (QPushButton* b : {LocationBtn_, ExportBtn_, CloseBtn_}) b->setEnabled(false);
    try {
      r = exportInventory(conn_, iCoyCode, choice, sExportPath_, [this](int done, int total) {
        // The call with done at 0 sets the scale: (0, 40) makes the maximum 40, and (10, 40) then
        // moves the bar to 10. A total of 0 gives a maximum of 1, so the range is never empty.
        if (done == 0) ProgressBar1_->setMaximum(std::max(total, 1));
        ProgressBar1_->setValue(done);
      });
    } catch (const data::Error&) {
      // Only noted here; the message waits until the hourglass is gone and the buttons work again.
      fault = true;
    }
    for (QPushButton* b : {LocationBtn_, ExportBtn_, CloseBtn_}) b->setEnabled(true);
    running_ = false;
  }
  // After an exception r still holds its initial value, so the fault flag is tested before any
  // outcome is trusted.
  if (fault || r.outcome == InventoryResult::Outcome::kFailed) {
    ui::refuse(this, QStringLiteral("Something wrong with the export."));
    return;
  }
  if (r.outcome == InventoryResult::Outcome::kNoItems) {
    ui::refuse(this, QStringLiteral("There are no active stock items to export."));
    return;
  }
  ui::beep();
  ui::showMessage(this, QStringLiteral("Inventory export completed."));
}

bool TInventoryForm::canClose() { return !running_; }

void TInventoryForm::onClose() {
  // Reloading after the query is closed lets the navigator's source drop the old rows; the
  // connection is released last.
  LinesQu_.close();
  linesSource_->reload();
  conn_.disconnect();
}

}  // namespace stock
