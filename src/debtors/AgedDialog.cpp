/*
 * Turns a click into one aged report: the derived class's build writes a run of rows, makeLayout
 * supplies the report over them, and the result is either printed at once or shown in a modeless
 * preview. The run key ties the steps together, as previews_ pairs each open window with its key
 * and clear uses that key to drop the entry and delete the rows. The connection opened on
 * activation has to last until onClose has cleared what is left.
 */
#include "debtors/AgedDialog.h"

#include <QLabel>
#include <QPushButton>

#include "data/error.h"
#include "debtors/AgedLayout.h"
#include "report/preview.h"
#include "report/print_layout.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/platform.h"
#include "ui/widgets.h"

namespace debtors {

namespace {
QString unreadable(const data::Error& e) {
  return QStringLiteral("The table %1 cannot be read.").arg(e.object());
}
}  // namespace

AgedDialog::AgedDialog(QWidget* owner, const Texts& texts, bool todayAfterPreview)
    : ui::Window(owner), todayAfterPreview_(todayAfterPreview) {
  buildLayout(texts);
}

AgedDialog::~AgedDialog() = default;

void AgedDialog::buildLayout(const Texts& texts) {
  setGeometryRecord(texts.geometrySection);
  setWindowTitle(texts.caption);
  resize(400, 130);
  QLabel* label = ui::makeLabel(this, texts.dateLabel, {16, 20, 150, 22}, "ToDateLabel");
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ToDatePicker_ = new ui::DatePicker(this);
  ToDatePicker_->setObjectName(QStringLiteral("ToDatePicker"));
  ToDatePicker_->setGeometry(172, 20, 110, 22);
  label->setBuddy(ToDatePicker_);

  PreviewBtn_ = ui::makeButton(this, "PreviewBtn", QStringLiteral("Preview"), {16, 80, 96, 30});
  PrintBtn_ = ui::makeButton(this, "PrintBtn", QStringLiteral("Print "), {120, 80, 96, 30});
  PrintBtn_->setDefault(true);
  ExitBtn_ = ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {288, 80, 96, 30});
  setExitButton(ExitBtn_);
  setCancelButton(ExitBtn_);
  ui::chainTabOrder({ToDatePicker_, PreviewBtn_, PrintBtn_, ExitBtn_});

  ui::onClicked(PrintBtn_, this, [this] { run(true); });
  ui::onClicked(PreviewBtn_, this, [this] { run(false); });
  ui::onClicked(ExitBtn_, this, [this] { reject(); });
  ui::installFocusHighlight(*this);
}

void AgedDialog::onActivate() {
  conn_.setHideDeleted(true);
  if (!conn_.isConnected()) conn_.connect();
  // The first activation of a showing picks today; later ones keep the chosen date unless
  // todayAfterPreview_ is set.
  if (!dateSet_ || todayAfterPreview_) ToDatePicker_->setDate(QDate::currentDate());
  dateSet_ = true;
}

void AgedDialog::run(bool print) {
  const QDate toDate = ToDatePicker_->date();
  auto hourglass = std::make_unique<ui::HourglassCursor>();
  AgedFill fill;
  try {
    fill = build(conn_, toDate);
  } catch (const data::Error& e) {
    hourglass.reset();
    ui::error(this, unreadable(e));
    return;
  }
  // A refused fill has an empty key and wrote no rows, so there is nothing to clear.
  if (fill.refusal == AgedRefusal::kInUse) {
    hourglass.reset();
    ui::refuse(this, kAgedInUse);
    return;
  }
  const QString key = fill.keyCode;
  std::unique_ptr<AgedLayout> layout = makeLayout();
  // Set before printing or previewing, because the layout reads all three when it renders.
  layout->iCoyCode = iCoyCode;
  layout->sKeyCode = key;
  layout->dToDate = toDate;
  if (print) {
    hourglass.reset();
    try {
      report::printLayout(this, *layout);
    } catch (const data::Error& e) {
      clear(key);
      ui::error(this, unreadable(e));
      return;
    }
    clear(key);
    return;
  }
  // The first page is rendered here, still under the hourglass.
  report::PreviewWindow* p = nullptr;
  try {
    // The window takes over the layout, whose query needs the run's rows, so on success they stay
    // until the window finishes.
    p = new report::PreviewWindow(std::move(layout), this);
  } catch (const data::Error& e) {
    clear(key);
    hourglass.reset();
    ui::error(this, unreadable(e));
    return;
  }
  // The window deletes itself on closing; the QPointer in previews_ then turns null instead of
  // dangling.
  p->setAttribute(Qt::WA_DeleteOnClose);
  p->setModal(false);
  previews_.emplace_back(p, key);
  connect(p, &QDialog::finished, this, [this, key] {
    ui::guard(this, [this, key] {
      clear(key);
      if (isShowing()) ui::reactivate(*this);
    });
  });
  ui::showModeless(*p);
}

// A clean-up another user holds off leaves the rows, kept apart by their key.
void AgedDialog::clear(const QString& keyCode) {
  std::erase_if(previews_, [&](const auto& p) { return p.second == keyCode; });
  if (conn_.isConnected()) (void)clearAgedRun(conn_, keyCode);
}

void AgedDialog::onClose() {
  // Walks a copy, since clear erases from previews_ inside the loop.
  for (auto& [preview, key] : decltype(previews_)(previews_)) {
    if (preview) {
      // Disconnected first, so reject does not run the finished handler, which would clear the run
      // itself; the call below does that.
      preview->disconnect(this);
      preview->reject();
    }
    ui::guard(this, [this, k = key] { clear(k); });
  }
  // Comes last: clear skips the deletion once the connection is down.
  conn_.disconnect();
  dateSet_ = false;
}

}  // namespace debtors
