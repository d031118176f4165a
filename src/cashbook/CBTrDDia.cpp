/*
 * Takes the period for one bank account's audit report and passes it, with the account, to a new
 * report for each Preview or Print. On activation it connects and restores the stored day count
 * and 'From' date; after that, a change to either one moves 'To'. setUp copies the caller's
 * account fields and the period into the report before it is rendered. The reports borrow this
 * window's connection, so they can only run between onActivate and onClose, which stores the
 * settings and disconnects.
 */
#include "cashbook/CBTrDDia.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "cashbook/CBTrRpt.h"
#include "common/format.h"
#include "common/ini_file.h"
#include "report/preview.h"
#include "report/print_layout.h"
#include "report/renderer.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/widgets.h"

namespace cashbook {

namespace {
constexpr char kRptsIni[] = "TQXRpts.ini";
constexpr char16_t kSection[] = u"CBDetailedTransAuditDiaForm";
}  // namespace

TCBDetailedTransAuditDiaForm::TCBDetailedTransAuditDiaForm(QWidget* owner) : ui::Window(owner) {
  buildLayout();
}

TCBDetailedTransAuditDiaForm::~TCBDetailedTransAuditDiaForm() = default;

void TCBDetailedTransAuditDiaForm::buildLayout() {
  setGeometryRecord(QStringLiteral("CBDetailedTransAuditDiaForm"));
  resize(560, 200);
  FromCheckBox_ = ui::makeCheckBox(this, "FromCheckBox", QStringLiteral("Enter 'From' &date"),
                                   {16, 12, 200, 22});
  FromLabel_ = ui::makeLabel(this, QStringLiteral("From"), {16, 44, 40, 22}, "FromLabel");
  FromDatePicker_ = new ui::DatePicker(this);
  FromDatePicker_->setObjectName(QStringLiteral("FromDatePicker"));
  FromDatePicker_->setGeometry(60, 44, 110, 22);
  DaysLabel_ =
      ui::makeLabel(this, QStringLiteral("Days between dates"), {190, 44, 130, 22}, "DaysLabel");
  DaysSpinEdit_ = new ui::SpinEdit(this, 1, 365, 1);
  DaysSpinEdit_->setObjectName(QStringLiteral("DaysSpinEdit"));
  DaysSpinEdit_->setGeometry(324, 44, 70, 22);
  ui::makeLabel(this, QStringLiteral("To"), {16, 78, 40, 22});
  ToDatePicker_ = new ui::DatePicker(this);
  ToDatePicker_->setObjectName(QStringLiteral("ToDatePicker"));
  ToDatePicker_->setGeometry(60, 78, 110, 22);

  PrintBitBtn_ = ui::makeButton(this, "PrintBitBtn", QStringLiteral("Print"), {16, 150, 96, 30});
  PreviewBitBtn_ =
      ui::makeButton(this, "PreviewBitBtn", QStringLiteral("Pre&View"), {120, 150, 96, 30});
  CloseBitBtn_ = ui::makeButton(this, "CloseBitBtn", QStringLiteral("Close"), {448, 150, 96, 30});
  setExitButton(CloseBitBtn_);
  setCancelButton(CloseBitBtn_);
  ui::chainTabOrder({FromCheckBox_, FromDatePicker_, DaysSpinEdit_, ToDatePicker_, PrintBitBtn_,
                     PreviewBitBtn_, CloseBitBtn_});

  ui::on(FromCheckBox_, &QCheckBox::toggled, this, [this] { fromTicked(); });
  ui::on(FromDatePicker_, &ui::DatePicker::dateChanged, this, [this] { periodChanged(); });
  ui::on(DaysSpinEdit_, &QSpinBox::valueChanged, this, [this] { periodChanged(); });
  ui::onClicked(PreviewBitBtn_, this, [this] { previewClicked(); });
  ui::onClicked(PrintBitBtn_, this, [this] { printClicked(); });
  ui::onClicked(CloseBitBtn_, this, [this] { reject(); });
  ui::installFocusHighlight(*this);
}

void TCBDetailedTransAuditDiaForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  setWindowTitle(QStringLiteral("Bank transaction audit for : ") + sBankDesc);
  const common::IniFile ini = common::programIni(kRptsIni);
  {
    // setValue and setDate raise the signals that lead to periodChanged. The flag keeps 'To' from
    // being worked out while only part of the stored settings is in place.
    loading_ = true;
    DaysSpinEdit_->setValue(ini.readInteger(kSection, u"Days_Between", 1));
    // A date that does not read as one counts as none.
    const auto last = common::parseShortDate(ini.readString(kSection, u"Last_Date"));
    if (last && last->isValid()) {
      FromDatePicker_->setDate(*last);
      // 'To' is not stored itself but rebuilt from the two values that are. The count includes
      // both ends: 1 March with 7 days gives 7 March, and 1 day gives the 'From' date again.
      ToDatePicker_->setDate(last->addDays(DaysSpinEdit_->value() - 1));
    } else {
      ToDatePicker_->setDate(QDate::currentDate());
    }
    loading_ = false;
  }
  // Setting a box that is already clear to clear raises no toggled signal, so fromTicked is called
  // directly to hide the 'From' controls the first time.
  FromCheckBox_->setChecked(false);
  fromTicked();
}

// Only what is shown changes here. The hidden pickers keep their values, so ticking the box again
// brings back the same date and day count.
void TCBDetailedTransAuditDiaForm::fromTicked() {
  const bool on = FromCheckBox_->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(FromLabel_), static_cast<QWidget*>(FromDatePicker_),
                     static_cast<QWidget*>(DaysLabel_), static_cast<QWidget*>(DaysSpinEdit_)}) {
    w->setVisible(on);
    w->setEnabled(on);
  }
}

// Works one way only: 'To' has no handler, so a 'To' typed by hand leaves the day count alone and
// lasts until 'From' or the count next changes.
void TCBDetailedTransAuditDiaForm::periodChanged() {
  if (loading_) return;
  ToDatePicker_->setDate(FromDatePicker_->date().addDays(DaysSpinEdit_->value() - 1));
}

// Must run before the report is rendered, because its query and headings read these fields then.
// The 'From' date is passed even while the box is clear; bFromDate tells the report whether to use
// it.
void TCBDetailedTransAuditDiaForm::setUp(TTransactionAuditRptForm& report) const {
  report.iCoyCode = iCoyCode;
  report.sBankDesc = sBankDesc;
  report.sBankLink = sBankLink;
  report.sAcctNo = sBankAcct;
  report.bFromDate = FromCheckBox_->isChecked();
  report.dFromDate = FromDatePicker_->date();
  report.dToDate = ToDatePicker_->date();
}

void TCBDetailedTransAuditDiaForm::previewClicked() {
  TTransactionAuditRptForm report(conn_);
  setUp(report);
  report::showPreview(report::render(report), this);
}

void TCBDetailedTransAuditDiaForm::printClicked() {
  TTransactionAuditRptForm report(conn_);
  setUp(report);
  report::printLayout(this, report);
}

void TCBDetailedTransAuditDiaForm::onClose() {
  common::IniFile ini = common::programIni(kRptsIni);
  // The 'From' date is stored whether or not the box is ticked. The second write is not tried once
  // the first has failed.
  const bool stored =
      ini.writeInteger(kSection, u"Days_Between", DaysSpinEdit_->value()) &&
      ini.writeString(kSection, u"Last_Date", common::shortDate(FromDatePicker_->date()));
  // Written at every close: a file that refuses is told of once.
  if (!stored && common::firstFaultOf(ini.path())) ui::warning(this, ini.lastError());
  conn_.disconnect();
}

}  // namespace cashbook
