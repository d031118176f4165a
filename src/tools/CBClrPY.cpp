/*
 * Proposes a date range, lets the user change it, and has every company's transactions in that
 * range cleared after a confirmation. Showing the window looks up the earliest bank transaction
 * date and feeds it, with the day to count from, into proposedClearRange(), whose result fills
 * both date pickers. Pressing Clear reads the pickers back, asks, and hands the range to
 * clearDateRange() on a connection opened for that run. The returned outcome decides what the
 * status and reason labels say.
 */
#include "tools/CBClrPY.h"

#include <QLabel>
#include <QPushButton>

#include "common/format.h"
#include "data/connection.h"
#include "data/error.h"
#include "data/query.h"
#include "data/tables/CBBnkTr.h"
#include "tools/ClearRange.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/long_run.h"
#include "ui/messages.h"
#include "ui/widgets.h"

namespace tools {

namespace CBBnkTr = data::tables::CBBnkTr;

QPair<QDate, QDate> proposedClearRange(const QDate& today, const QDate& firstTransaction) {
  // New Zealand's financial year: 1 April to 31 March. The one to clear is the last complete one.
  const QDate yearStart(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1);
  // With today at 15 February 2024 the current year began on 1 April 2023, so the range is 1 April
  // 2022 to 31 March 2023. From 1 April 2024 on it becomes 1 April 2023 to 31 March 2024.
  QDate start = yearStart.addYears(-1);
  const QDate end = yearStart.addDays(-1);
  // For the year ending 31 March 2024, a first transaction on 10 July 2023 moves the start to that
  // day. One on 5 May 2024 lies after the end, so qMin holds the start at 31 March 2024 and the
  // range never runs backwards.
  if (firstTransaction.isValid() && firstTransaction > start) start = qMin(firstTransaction, end);
  return {start, end};
}

namespace {

// The first bank transaction's date: when the books began. Invalid when there is none.
QDate firstTransactionDate() try {
  data::Connection conn;
  conn.connect();
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT MIN(T.") + QString(CBBnkTr::TRANDATE) +
                QStringLiteral(") AS FIRSTDATE"),
            QStringLiteral("FROM ") + QString(CBBnkTr::kTable) + QStringLiteral(" T"),
            QStringLiteral("WHERE T.") + QString(CBBnkTr::TRANDATE) + QStringLiteral(" IS NOT NULL")});
  q.open();
  return q.eof() ? QDate() : q.asDate(QStringLiteral("FIRSTDATE"));
} catch (const data::Error&) {
  return QDate();  // no readable bank table: the year alone is proposed
}

}  // namespace

TClearPrevYearForm::TClearPrevYearForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

TClearPrevYearForm::~TClearPrevYearForm() = default;

void TClearPrevYearForm::buildLayout() {
  resize(420, 190);
  ui::makeLabel(this, QStringLiteral("Clear transactions between : "), {16, 20, 180, 22});
  DateTimePicker1_ = new ui::DatePicker(this, QDate::currentDate());
  DateTimePicker1_->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1_->setGeometry(200, 20, 120, 24);
  ui::makeLabel(this, QStringLiteral("and :"), {160, 54, 36, 22});
  DateTimePicker2_ = new ui::DatePicker(this, QDate::currentDate());
  DateTimePicker2_->setObjectName(QStringLiteral("DateTimePicker2"));
  DateTimePicker2_->setGeometry(200, 54, 120, 24);
  Label4_ = ui::makeLabel(this, QString(), {16, 88, 388, 20}, "Label4");
  reasonLabel_ = ui::makeLabel(this, QString(), {16, 110, 388, 34}, "lbReason");
  reasonLabel_->setWordWrap(true);
  reasonLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  BitBtn1_ = ui::makeButton(this, "BitBtn1", QStringLiteral("Clear"), {110, 150, 90, 30});
  BitBtn2_ = ui::makeButton(this, "BitBtn2", QStringLiteral("Exit"), {220, 150, 90, 30});
  setExitButton(BitBtn2_);
  setCancelButton(BitBtn2_);
  ui::onClicked(BitBtn1_, this, [this] { clearClicked(); });
  connect(BitBtn2_, &QPushButton::clicked, this, &QDialog::reject);
  ui::chainTabOrder({DateTimePicker1_, DateTimePicker2_, BitBtn1_, BitBtn2_});
}

// Replaces the current date that buildLayout() put in both pickers, so a range typed earlier does
// not survive a new showing.
void TClearPrevYearForm::onShow() {
  const auto [start, end] =
      proposedClearRange(today.isValid() ? today : QDate::currentDate(), firstTransactionDate());
  DateTimePicker1_->setDate(start);
  DateTimePicker2_->setDate(end);
}

void TClearPrevYearForm::onActivate() {
  setWindowTitle(QStringLiteral("Clearing previous year's transactions."));
}

void TClearPrevYearForm::clearClicked() {
  // Both dates are read once, before the question, so the range the user agrees to is the one
  // passed to the run.
  const QDate start = DateTimePicker1_->date();
  const QDate end = DateTimePicker2_->date();
  if (!ui::askOkCancel(this, QStringLiteral("Remove the transactions of every company dated ") +
                                 common::shortDate(start) + QStringLiteral(" to ") +
                                 common::shortDate(end) + QStringLiteral("?")))
    return;
  // Declared outside the block so that the result is reported after the cursor and run guards have
  // ended.
  ClearOutcome outcome;
  {
    ui::HourglassCursor hourglass;
    Label4_->setText(QStringLiteral("Please wait....clearing."));
    reasonLabel_->clear();
    ui::LongRun run({BitBtn1_, BitBtn2_});
    // setText() only schedules painting; repaint() draws the waiting text at once, before the
    // clearing occupies this thread.
    Label4_->repaint();
    // The window's own connection, for the run only: it holds the step tables alone meanwhile.
    data::Connection conn;
    conn.connect();
    outcome = clearDateRange(conn, start, end);
  }
  if (outcome.done) {
    Label4_->setText(QStringLiteral("Finished clearing."));
  } else {
    Label4_->setText(QStringLiteral("Clearing failed on ") + outcome.failedStep +
                     QStringLiteral("."));
    reasonLabel_->setText(outcome.reason);
  }
}

}  // namespace tools
