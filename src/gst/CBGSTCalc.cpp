/*
 * Drives the window that calculates a GST return for a period, lets the user check and adjust it,
 * and files it. onActivate proposes the next period to file and calls recalculate, which fills the
 * boxes and keeps the period and its source data in calc_. finalise depends on that snapshot:
 * without it nothing is filed, and a period that differs from it is refused. An error reported
 * through tableFailed clears calc_ and switches Finalise off until a calculation succeeds again.
 * The audit list and the printed return take their dates straight from the pickers.
 */
#include "gst/CBGSTCalc.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <optional>

#include "common/format.h"
#include "common/number_text.h"
#include "data/company.h"
#include "data/error.h"
#include "gst/GST101Rpt.h"
#include "gst/GSTAuditRpt.h"
#include "gst/GstFiling.h"
#include "report/preview.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/platform.h"

namespace gst {

namespace {

struct BoxRow {
  int box;
  const char* edit;
  const char* caption;  // empty: the instruction, set from the rate
};

// The order gives the layout from top to bottom, and the number is the index into boxEdit_. Other
// code loops from 5 to 15 without checking for null, so each of these boxes needs its row here.
constexpr BoxRow kBoxes[] = {
    {5, "TotSalesEdit", "Total sales and income (includes GST and zero-rated supplies)"},
    {6, "ZeroRatedEdit", "Zero-rated supplies"},
    {7, "SubTot1Edit", "Subtotal (Box 5 minus Box 6)"},
    {8, "SubTot2Edit", ""},
    {9, "AdjustmentsEdit", "Adjustments from calculation sheet (enter manually)"},
    {10, "TotGSTCollEdit", "Add boxes 8 and 9 - total GST collected"},
    {11, "TotExpEdit", "Total purchases and expenses"},
    {12, "SubTot3Edit", ""},
    {13, "CreditAdjEdit", "Credit Adjustments from calculation sheet"},
    {14, "SubTot4Edit", "Add boxes 12 and 13 - total GST credit"},
    {15, "TotPaymentEdit", "Difference between Box 10 and Box 14"},
};

const QString kEndBeforeStart = QStringLiteral("The end date must not be before the start date.");
// Used both when the dates differ from the calculation and when fileReturn itself reports a
// change.
const QString kChanged = QStringLiteral(
    "The period or its transactions have changed since the last calculation.  Press 'Recalc' "
    "and check the return.");

QString amountText(double v) { return common::formatFloat(u"0.00", v); }

}  // namespace

TGSTCalcForm::TGSTCalcForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

void TGSTCalcForm::buildLayout() {
  setGeometryRecord(QStringLiteral("GSTCalcForm"));
  resize(640, 540);

  auto* title = ui::makeLabel(this, QStringLiteral("Calculate Goods and Services tax return"),
                              {12, 8, 400, 24}, "TitleLabel");
  QFont big = title->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.2);
  title->setFont(big);
  BusNameLabel_ = ui::makeLabel(this, QString(), {12, 36, 400, 20}, "BusNameLabel");
  GSTNumberLabel_ = ui::makeLabel(this, QString(), {420, 36, 208, 20}, "GSTNumberLabel");

  ui::makeLabel(this, QStringLiteral("G.S.T. between : "), {12, 68, 104, 22});
  DateTimePicker1_ = new ui::DatePicker(this);
  DateTimePicker1_->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1_->setGeometry(116, 68, 112, 22);
  ui::makeLabel(this, QStringLiteral("and "), {236, 68, 30, 22});
  DateTimePicker2_ = new ui::DatePicker(this);
  DateTimePicker2_->setObjectName(QStringLiteral("DateTimePicker2"));
  DateTimePicker2_->setGeometry(266, 68, 112, 22);
  ui::makeLabel(this, QStringLiteral("Date payment due"), {384, 68, 118, 22});
  DateTimePicker3_ = new ui::DatePicker(this);
  DateTimePicker3_->setObjectName(QStringLiteral("DateTimePicker3"));
  DateTimePicker3_->setGeometry(504, 68, 112, 22);

  int y = 106;
  for (const BoxRow& row : kBoxes) {
    ui::makeLabel(this, QString::number(row.box), {12, y, 24, 22});
    QLabel* caption = ui::makeLabel(this, QString::fromLatin1(row.caption), {40, y, 440, 22});
    // The labels of boxes 8 and 12 are kept because their text depends on the company's rate,
    // which is not known until onActivate.
    if (row.box == 8) {
      caption->setObjectName(QStringLiteral("Box8Label"));
      Box8Label_ = caption;
    } else if (row.box == 12) {
      caption->setObjectName(QStringLiteral("Box12Label"));
      Box12Label_ = caption;
    }
    QLineEdit* edit = ui::makeEdit(this, row.edit, {496, y, 120, 22}, 16);
    edit->setAlignment(Qt::AlignRight);
    boxEdit_[row.box] = edit;
    y += 30;
  }
  y += 6;
  ui::makeLabel(this, QStringLiteral("Manual adjustments (eg pre-paid tax) - added to Box 13"),
                {40, y, 440, 22});
  ManAdjEdit_ = ui::makeEdit(this, "ManAdjEdit", {496, y, 120, 22}, 16);
  ManAdjEdit_->setAlignment(Qt::AlignRight);

  y += 44;
  RecalcBtn_ = ui::makeButton(this, "RecalcBtn", QStringLiteral("Recalc"), {12, y, 110, 28});
  RecalcBtn_->setToolTip(QStringLiteral("Click this if you have changed the period dates"));
  TransAuditBtn_ =
      ui::makeButton(this, "TransAuditBtn", QStringLiteral("Trans Audit"), {138, y, 110, 28});
  TransAuditBtn_->setToolTip(
      QStringLiteral("List/print Journal entries between the selected dates.  Do this first."));
  FinaliseBtn_ = ui::makeButton(this, "FinaliseBtn", QStringLiteral("Finalise"), {264, y, 110, 28});
  FinaliseBtn_->setToolTip(
      QStringLiteral("Update G.S.T. status in cash journal, creditors and debtors journals.  Do "
                     "this second."));
  PrintReturnBtn_ =
      ui::makeButton(this, "PrintReturnBtn", QStringLiteral("Print Return"), {390, y, 110, 28});
  PrintReturnBtn_->setToolTip(QStringLiteral("Print the current return."));
  ExitBtn_ = ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {516, y, 100, 28});
  // Replaces the provisional height with one that follows from the rows: eleven boxes of 30 from
  // 106 plus the gaps put the buttons at 486, so the window becomes 530 high.
  resize(640, y + 44);
  FinaliseBtn_->setEnabled(false);
  setExitButton(ExitBtn_);
  setCancelButton(ExitBtn_);

  ui::chainTabOrder({DateTimePicker1_, DateTimePicker2_, DateTimePicker3_, boxEdit_[5],
                     boxEdit_[6],      boxEdit_[7],      boxEdit_[8],      boxEdit_[9],
                     boxEdit_[10],     boxEdit_[11],     boxEdit_[12],     boxEdit_[13],
                     boxEdit_[14],     boxEdit_[15],     ManAdjEdit_,      RecalcBtn_,
                     TransAuditBtn_,   FinaliseBtn_,     PrintReturnBtn_,  ExitBtn_});
  // A new start moves the end, and the new end in turn moves the due date.
  ui::on(DateTimePicker1_, &ui::DatePicker::dateChanged, this, [this] { startChanged(); });
  // A due date belongs to its period: a new end proposes the new period's.
  ui::on(DateTimePicker2_, &ui::DatePicker::dateChanged, this,
         [this] { DateTimePicker3_->setDate(gst::dueDate(DateTimePicker2_->date())); });
  ui::onClicked(RecalcBtn_, this, [this] { recalculate(); });
  ui::onClicked(FinaliseBtn_, this, [this] { finalise(); });
  ui::onClicked(TransAuditBtn_, this, [this] { transAudit(); });
  ui::onClicked(PrintReturnBtn_, this, [this] { printReturn(); });
  ui::onClicked(ExitBtn_, this, [this] { accept(); });
  ui::installFocusHighlight(*this);
}

QDate TGSTCalcForm::startDate() const { return DateTimePicker1_->date(); }
QDate TGSTCalcForm::endDate() const { return DateTimePicker2_->date(); }
// This member hides the function dueDate of the namespace, which is why that one is called as
// gst::dueDate.
QDate TGSTCalcForm::dueDate() const { return DateTimePicker3_->date(); }

void TGSTCalcForm::onActivate() {
  // Box 9 and the manual adjustment are inputs of the recalculation at the end, so they are reset
  // first and nothing typed earlier is carried into the proposed period.
  for (int box = 5; box <= 15; ++box) boxEdit_[box]->setText(QStringLiteral("0.00"));
  ManAdjEdit_->setText(QStringLiteral("0.00"));
  std::optional<data::Company> company;
  std::optional<QDate> lastEnd;
  try {
    conn_.setHideDeleted(true);
    conn_.connect();
    company = data::readCompany(conn_, iCoyCode);
    lastEnd = lastFiledEnd(conn_, iCoyCode);
  } catch (const data::Error& e) {
    tableFailed(e.object(), e.reason());
    return;
  }
  if (company) {
    setWindowTitle(QStringLiteral("G.S.T. calculation for : ") + company->busName);
    BusNameLabel_->setText(company->busName);
    GSTNumberLabel_->setText(QStringLiteral("G.S.T. No. ") + company->gstNumber);
    // Must be set before the pickers, because startChanged computes the end from it. A stored
    // period of 0 or less counts as one month.
    months_ = std::max(company->gstPeriod, 1);
  }
  setInstructions(company ? company->gstPercent : 0);
  const GstPeriod period = nextPeriod(lastEnd, months_, QDate::currentDate());
  DateTimePicker1_->setDate(period.start);
  // Overrides the end that startChanged may have put in. The due date is then set directly, so it
  // does not hinge on the end picker reporting a change.
  DateTimePicker2_->setDate(period.end);
  DateTimePicker3_->setDate(gst::dueDate(DateTimePicker2_->date()));
  recalculate();
}

// Words the captions that take the GST out of a sum including it. At 15% the divisor would be
// 7.666..., which two decimals cannot give, so the exact fraction 15/115 = 3/23 is used. At 12.5%
// the divisor is 100 / 12.5 + 1 = 9.00.
void TGSTCalcForm::setInstructions(double gstPercent) {
  if (gstPercent == 15.0) {
    Box8Label_->setText(
        QStringLiteral("Multiply Box 7 by three (3) and divide by twenty-three (23)."));
    Box12Label_->setText(
        QStringLiteral("Multiply Box 11 by three (3) and divide by twenty-three (23)."));
    return;
  }
  // A company without a rate has no divisor to give.
  const QString divisor = gstPercent > 0 ? amountText(100.0 / gstPercent + 1) : QString();
  Box8Label_->setText(QStringLiteral("Divide Box 7 by ") + divisor);
  Box12Label_->setText(QStringLiteral("Divide Box 11 by ") + divisor);
}

// An invalid start leaves the end date as it is.
void TGSTCalcForm::startChanged() {
  if (DateTimePicker1_->date().isValid())
    DateTimePicker2_->setDate(periodEnd(DateTimePicker1_->date(), months_));
}

// Blank counts as 0. For anything unreadable the refusal is shown here, the cursor goes to the
// field and nothing is returned, upon which the callers stop without a message of their own.
std::optional<double> TGSTCalcForm::typedNumber(QLineEdit* edit, const QString& what) {
  const QString text = edit->text().trimmed();
  if (text.isEmpty()) return 0.0;
  if (const auto n = common::readNumber(text)) return *n;
  ui::refuse(this, QStringLiteral("'%1' is not a valid number in %2.").arg(text, what));
  edit->setFocus();
  return std::nullopt;
}

void TGSTCalcForm::tableFailed(const QString& object, const QString& reason) {
  calc_.reset();
  FinaliseBtn_->setEnabled(false);
  ui::error(this, QStringLiteral("Unable to open %1.\n%2").arg(object, reason));
}

// Only box 9 and the manual adjustment are read back; the other boxes are overwritten with
// calculated values. A refused number or date order leaves the previous calculation and boxes in
// place.
void TGSTCalcForm::recalculate() {
  const auto box9 = typedNumber(boxEdit_[9], QStringLiteral("box 9"));
  if (!box9) return;
  const auto manual = typedNumber(ManAdjEdit_, QStringLiteral("the manual adjustment"));
  if (!manual) return;
  const GstPeriod period{DateTimePicker1_->date(), DateTimePicker2_->date()};
  if (period.end < period.start) {
    ui::refuse(this, kEndBeforeStart);
    return;
  }
  ReturnFigures figures;
  try {
    figures = calculateReturn(conn_, {iCoyCode, period, *box9, *manual});
  } catch (const data::Error& e) {
    tableFailed(e.object(), e.reason());
    return;
  }
  // Stored only after the calculation has succeeded, and for exactly the period it was made for.
  // finalise passes it to fileReturn, which can then report a change since.
  calc_ = Calculation{period, figures.sources};
  showBoxes(figures.boxes);
  // Puts the typed text into standard form: 12.5 becomes 12.50 and blank becomes 0.00.
  ManAdjEdit_->setText(amountText(*manual));
  FinaliseBtn_->setEnabled(true);
}

void TGSTCalcForm::showBoxes(const Boxes& boxes) {
  for (int box = 5; box <= 15; ++box) boxEdit_[box]->setText(amountText(boxes[box]));
}

// Reads the boxes, compares the dates with the calculation, looks for an overlapping return, asks,
// and only then calls fileReturn. A refusal, a read error or a No on the way ends the filing
// before that call.
void TGSTCalcForm::finalise() {
  if (!calc_) return;
  FilingInput in{iCoyCode,
                 {DateTimePicker1_->date(), DateTimePicker2_->date()},
                 {},
                 calc_->period,
                 calc_->sources};
  // Every box is read before anything is asked or written.
  for (int box = 5; box <= 15; ++box) {
    const auto n = typedNumber(boxEdit_[box], QStringLiteral("box %1").arg(box));
    if (!n) return;
    // The figures are taken as they stand in the fields, so a box changed by hand after the
    // calculation goes in with the changed value. The manual adjustment is not passed separately.
    in.boxes[box] = *n;
  }
  if (in.period.end < in.period.start) {
    ui::refuse(this, kEndBeforeStart);
    return;
  }
  // Catches dates moved since the last calculation, to which the boxes no longer belong. Changes
  // to the transactions are left for fileReturn to report.
  if (in.period.start != calc_->period.start || in.period.end != calc_->period.end) {
    ui::refuse(this, kChanged);
    return;
  }
  bool overlaps = false;
  try {
    overlaps = overlapsFiledReturn(conn_, iCoyCode, in.period);
  } catch (const data::Error& e) {
    tableFailed(e.object(), e.reason());
    return;
  }
  // An overlap does not block filing; it only adds a question before the usual one.
  if (overlaps &&
      !ui::askYesNo(this, QStringLiteral("A G.S.T. return has been filed for part of this "
                                         "period.  File again?")))
    return;
  if (!ui::askYesNo(this, QStringLiteral("This will prevent any further changes to "
                                         "transactions.  Continue?")))
    return;
  FilingOutcome out;
  try {
    out = fileReturn(conn_, in);
  } catch (const data::Error& e) {
    // Unlike tableFailed this keeps calc_ and the button, so filing can be tried again without a
    // new calculation.
    ui::error(this, e.message());
    return;
  }
  QString text;
  // A case either sets the text for the message after the switch or shows its own and returns.
  // There is no default, so a new FilingRefusal value needs a case here, or the message would be
  // empty.
  switch (out.refusal) {
    case FilingRefusal::kNone:
      ui::showMessage(
          this, QStringLiteral("The G.S.T. return for %1 to %2 is filed.")
                    .arg(common::shortDate(in.period.start), common::shortDate(in.period.end)));
      return;
    case FilingRefusal::kEndBeforeStart:
      text = kEndBeforeStart;
      break;
    case FilingRefusal::kChangedSinceCalculation:
      // A table that could not be read for the check is named, not taken for a change.
      if (!out.reason.isEmpty()) {
        ui::error(this, out.reason);
        return;
      }
      text = kChanged;
      break;
    case FilingRefusal::kCashJournal:
      // Two messages follow each other here: first the account code that failed, then the general
      // one after the switch.
      ui::refuse(this, QStringLiteral("Transaction update failed on account code ") + out.acctCode);
      text = QStringLiteral("Unable to update cash journal..try again.");
      break;
    case FilingRefusal::kChequeHeaders:
    case FilingRefusal::kChequeLines:
      text = QStringLiteral("Unable to update cheque details..try again.");
      break;
    case FilingRefusal::kWriteOffs:
      text = QStringLiteral("Unable to update Write Offs..try again.");
      break;
    case FilingRefusal::kNotes:
      text = QStringLiteral("Unable to update credits and debits..try again.");
      break;
    case FilingRefusal::kCharges:
      text = QStringLiteral("Unable to update supplier charges..try again.");
      break;
    case FilingRefusal::kInvoices:
      text = QStringLiteral("Unable to update client invoices..try again.");
      break;
    case FilingRefusal::kPaymentsJournal:
      text = QStringLiteral("Unable to update payments journal..try again.");
      break;
    case FilingRefusal::kReturnRow:
      text = QStringLiteral("Unable to store the G.S.T. return..try again.");
      break;
  }
  ui::refuse(this, text);
}

// Opens the list of transactions that matches the company's basis. The basis is read afresh, so a
// change stored since the window opened is respected.
void TGSTCalcForm::transAudit() {
  std::optional<data::Company> company;
  try {
    company = data::readCompany(conn_, iCoyCode);
  } catch (const data::Error& e) {
    tableFailed(e.object(), e.reason());
    return;
  }
  const QString basis = company ? company->gstType.trimmed().toUpper() : QString();
  const QString coy = QString::number(iCoyCode);
  std::unique_ptr<GstAuditLayout> layout;
  // Any basis but invoice and hybrid is counted as payments basis, and listed so.
  if (basis == u"I") {
    auto r = std::make_unique<TGSTInvoicesForm>();
    r->sCoycode = coy;
    layout = std::move(r);
  } else if (basis == u"H") {
    auto r = std::make_unique<TGSTHybridAuditRptForm>();
    r->iCoyCode = coy;
    layout = std::move(r);
  } else {
    auto r = std::make_unique<TGSTAuditRptForm>();
    r->iCoyCode = coy;
    layout = std::move(r);
  }
  // These are the dates now in the pickers, which need not be those last calculated.
  layout->StartDate = DateTimePicker1_->date();
  layout->EndDate = DateTimePicker2_->date();
  // Watched before it is shown: rows may change while the list is open.
  auto* p = new report::PreviewWindow(std::move(layout), this);
  // The window is modeless and outlives this function, so it deletes itself on closing.
  p->setAttribute(Qt::WA_DeleteOnClose);
  p->setModal(false);
  connect(p, &QDialog::finished, this, [this] {
    ui::guard(this, [this] {
      // Rows changed while the list was open make the boxes stale, so closing it recalculates, but
      // only if this window is still showing.
      if (isShowing()) recalculate();
    });
  });
  ui::showModeless(*p);
}

// The layout receives the company and the three dates, but none of the figures in the boxes.
void TGSTCalcForm::printReturn() {
  auto layout = std::make_unique<TGST101Form>();
  layout->iCoyNo = iCoyCode;
  layout->StartDate = DateTimePicker1_->date();
  layout->EndDate = DateTimePicker2_->date();
  layout->DueDate = DateTimePicker3_->date();
  report::showPreview(std::move(layout), this);
}

void TGSTCalcForm::onClose() { conn_.disconnect(); }

}  // namespace gst
