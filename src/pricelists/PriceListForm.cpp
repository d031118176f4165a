/*
 * Holds the connection, the invoice lines and the stepped list run that a price-list window builds
 * on. openCommon() has to come before anything that queries. startRun() posts the first stepRun();
 * each step posts the next while the run is still reading, and then endRun() hands the result to
 * runEnded(). run_ is the state they share: the "Cancel" handler and stepRun() do nothing once it
 * is empty.
 */
#include "pricelists/PriceListForm.h"

#include <QPushButton>
#include <QStringList>

#include "data/company.h"
#include "data/tables/CBSupp.h"
#include "data/tables/INVLINES.h"
#include "pricelists/QNVload.h"
#include "ui/banded_grid.h"
#include "ui/guard.h"
#include "ui/long_run.h"
#include "ui/platform.h"
#include "ui/table_source.h"

namespace pricelists {

namespace CBSupp = data::tables::CBSupp;
namespace INVLINES = data::tables::INVLINES;

namespace {

// The passed-over lines a note names one by one; the rest are counted.
constexpr int kNotedLines = 20;

QString lines(int n) {
  return n == 1 ? QStringLiteral("1 line") : QStringLiteral("%1 lines").arg(n);
}

}  // namespace

PriceListForm::PriceListForm(QWidget* owner) : ui::Window(owner), InvLinesQu_(conn_) {
  invLinesSource_ = new ui::QuerySource(InvLinesQu_, this);
  connect(invLinesSource_, &ui::GridSource::currentRowChanged, this, [this] {
    // With no rows there is no number to read, so iInvLine stays as it is.
    if (InvLinesQu_.isEmpty()) return;
    iInvLine = int(InvLinesQu_.asInteger(INVLINES::INVLINENO));
    invoiceLineMoved();
  });
}

PriceListForm::~PriceListForm() = default;

// A company that is not found gives a caption without a name, and GST off at 0 percent. One
// without invoice lines leaves iInvLine at 0.
void PriceListForm::openCommon(const QString& caption) {
  conn_.setHideDeleted(true);
  conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  setWindowTitle(caption + (company ? company->busName : QString()));
  bGSTEnabled = company && company->gstEnabled;
  dGSTPercent = bGSTEnabled ? company->gstPercent : 0;
  InvLinesQu_.close();
  InvLinesQu_.setSql({QStringLiteral("SELECT * FROM INVLINES WHERE COYCODE = :iCoyCode"),
                      QStringLiteral("ORDER BY RECNO")});
  InvLinesQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  InvLinesQu_.open();
  invLinesSource_->reload();
  iInvLine = 0;
  if (!InvLinesQu_.isEmpty()) {
    InvLinesQu_.last();
    iInvLine = int(InvLinesQu_.asInteger(INVLINES::INVLINENO));
    // Reloaded again so that the source follows the query to its last row.
    invLinesSource_->reload();
  }
}

void PriceListForm::closeCommon() {
  InvLinesQu_.close();
  conn_.disconnect();
}

bool PriceListForm::canClose() { return !bLoading && ui::Window::canClose(); }

// None means no such supplier, while a supplier with a blank name gives an empty string: test the
// optional, not the text.
std::optional<QString> PriceListForm::supplierName(const QString& code) {
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT BUSNAME FROM CBSUPP"),
            QStringLiteral("WHERE COYNO = :iCoyCode AND SUPPCODE = :sCode LIMIT 1")});
  q.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  q.setString(QStringLiteral("sCode"), code);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  return q.asString(CBSupp::BUSNAME);
}

// First means the lowest record number, which need not be the lowest code.
QString PriceListForm::firstSupplier() {
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT SUPPCODE FROM CBSUPP WHERE COYNO = :iCoyCode"),
            QStringLiteral("ORDER BY RECNO LIMIT 1")});
  q.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  q.open();
  return q.isEmpty() ? QString() : q.asString(CBSupp::SUPPCODE);
}

ui::BandedGrid* PriceListForm::makeInvoiceLineGrid(const QRect& r) {
  auto* grid = new ui::BandedGrid(this);
  grid->setObjectName(QStringLiteral("InvLinesGrid"));
  grid->setGeometry(r);
  grid->setSource(invLinesSource_, {{INVLINES::INVLINENO, QStringLiteral("Line No."), {}, 70, {}},
                                    {INVLINES::DESC, QStringLiteral("Description"), {}, 300, {}}});
  return grid;
}

bool PriceListForm::hasInvoiceLines() const { return !InvLinesQu_.isEmpty(); }

void PriceListForm::makeRunControls(const QRect& bar, const QRect& cancel) {
  ProgressBar1_ = new ui::ProgressBar(this);
  ProgressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1_->setGeometry(bar);
  // The scale of ListRun::permille(), which stepRun() passes on as it is: 250 is a quarter of the
  // run.
  ProgressBar1_->setRange(0, 1000);
  ProgressBar1_->hide();
  CancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton_->setObjectName(QStringLiteral("CancelButton"));
  CancelButton_->setGeometry(cancel);
  CancelButton_->hide();
  ui::onClicked(CancelButton_, this, [this] {
    if (!run_) return;
    run_->cancel();
    endRun();
  });
}

std::optional<QString> PriceListForm::chooseList() {
  TLoadSupplierListFile picker(this);
  ui::showModal(picker);
  if (!picker.bFileSel) return std::nullopt;
  return picker.sFileLoc;
}

void PriceListForm::startRun(const ListSource& source, RunKind kind, const RunOptions& options) {
  run_ = std::make_unique<ListRun>(conn_, source, kind, options, sFileName);
  bLoading = true;
  hourglass_.emplace();
  ProgressBar1_->setValue(0);
  ProgressBar1_->show();
  CancelButton_->show();
  // Posted rather than called, so that startRun() returns and the bar can be painted before the
  // first lines are read.
  ui::post(this, [this] { stepRun(); });
}

void PriceListForm::stepRun() {
  if (!run_) return;  // cancelled meanwhile
  bool ok = false;
  {
    // Clicks made during a long step (the save at the end) meet the run's buttons still disabled.
    ui::LongRun step({});
    ok = ui::guard(this, [this] {
      if (run_->state() == RunState::kReading) run_->step(kLinesPerStep);
      // Not an else: the step that reaches the end of the list also saves it. A step that leaves
      // the run in another state skips the save.
      if (run_->state() == RunState::kRead) run_->finish();
    });
  }
  if (!run_) return;  // its "Cancel", clicked during the step, ended it
  // When guard() reports a failure, the run is cancelled before its state is looked at below.
  if (!ok) run_->cancel();
  ProgressBar1_->setValue(run_->permille());
  runStepped(*run_);
  if (run_->state() == RunState::kReading) {
    ui::post(this, [this] { stepRun(); });
    return;
  }
  endRun();
}

// run_ is emptied and the window made idle before runEnded(), so that a handler finds no run
// going. The ended run lives only until this function returns, so a handler must not keep the
// reference.
void PriceListForm::endRun() {
  const std::unique_ptr<ListRun> run = std::move(run_);
  hourglass_.reset();
  ProgressBar1_->hide();
  CancelButton_->hide();
  bLoading = false;
  runEnded(*run);
}

// With 23 lines passed over, 20 are named and the last note is "and 3 more."; an empty line with
// nothing unread after it gives no note.
QString PriceListForm::runNotes(const RunResult& r) {
  QStringList notes;
  if (r.end.emptyLine > 0 && r.end.unread > 0)
    notes << QStringLiteral("Line %1 is empty, so the list ended there: %2 after it %3 not read.")
                 .arg(r.end.emptyLine)
                 .arg(lines(r.end.unread),
                      r.end.unread == 1 ? QStringLiteral("was") : QStringLiteral("were"));
  if (!r.passed.empty()) {
    const int n = int(r.passed.size());
    notes << lines(n) + (n == 1 ? QStringLiteral(" was") : QStringLiteral(" were")) +
                 QStringLiteral(" passed over:");
    for (int i = 0; i < n && i < kNotedLines; ++i) {
      const RunResult::PassedLine& p = r.passed[size_t(i)];
      // Code and reason go in through one arg() call, so a "%3" inside a code is not taken for a
      // place marker.
      notes << QStringLiteral("Line %1, item %2: %3.").arg(p.line).arg(p.code, p.reason);
    }
    if (n > kNotedLines) notes << QStringLiteral("and %1 more.").arg(n - kNotedLines);
  }
  return notes.join(u'\n');
}

}  // namespace pricelists
