#include "tools/CBClrPY.h"

#include <QLabel>
#include <QPushButton>

#include "common/format.h"
#include "data/connection.h"
#include "tools/ClearRange.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/long_run.h"
#include "ui/messages.h"
#include "ui/widgets.h"

namespace tools {

namespace {
// The date both pickers open at: the one stored with the window's design.
const QDate kDesignDate(2006, 5, 11);
}  // namespace

TClearPrevYearForm::TClearPrevYearForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

TClearPrevYearForm::~TClearPrevYearForm() = default;

void TClearPrevYearForm::buildLayout() {
  resize(420, 190);
  ui::makeLabel(this, QStringLiteral("Clear transactions between : "), {16, 20, 180, 22});
  DateTimePicker1_ = new ui::DatePicker(this, kDesignDate);
  DateTimePicker1_->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1_->setGeometry(200, 20, 120, 24);
  ui::makeLabel(this, QStringLiteral("and :"), {160, 54, 36, 22});
  DateTimePicker2_ = new ui::DatePicker(this, kDesignDate);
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

void TClearPrevYearForm::onActivate() {
  setWindowTitle(QStringLiteral("Clearing previous year's transactions."));
}

void TClearPrevYearForm::clearClicked() {
  const QDate start = DateTimePicker1_->date();
  const QDate end = DateTimePicker2_->date();
  if (!ui::askOkCancel(this, QStringLiteral("Remove the transactions of every company dated ") +
                                 common::shortDate(start) + QStringLiteral(" to ") +
                                 common::shortDate(end) + QStringLiteral("?")))
    return;
  ClearOutcome outcome;
  {
    ui::HourglassCursor hourglass;
    Label4_->setText(QStringLiteral("Please wait....clearing."));
    reasonLabel_->clear();
    ui::LongRun run({BitBtn1_, BitBtn2_});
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
