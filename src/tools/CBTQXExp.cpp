/*
 * Exports one company's transactions for a chosen period in one of several formats, then offers to
 * copy the resulting files elsewhere. Choosing a format sets up the code fields; Export checks the
 * folder and codes, and exportTrans() selects the rows and hands them to that format's writer.
 * Success is recorded in written_ and writtenTo_, which the messages and the later copy work from
 * instead of the input fields. The connection opened on activation serves code lookup, selection
 * and writing until the window closes. While a run lasts, run_ points at its guard so that
 * progress() can tick it.
 */
#include "tools/CBTQXExp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>

#include "common/cp1252.h"
#include "common/folder_file.h"
#include "common/geometry.h"
#include "common/ini_file.h"
#include "data/company.h"
#include "data/error.h"
#include "tools/ExportMYOB.h"
#include "tools/ExportSelection.h"
#include "tools/ExportTQX.h"
#include "tools/ExportText.h"
#include "tools/ExportTrevant.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/long_run.h"
#include "ui/messages.h"
#include "ui/platform.h"
#include "ui/text_entry.h"
#include "ui/widgets.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

constexpr int kSteps = 1000;  // the most the bar is moved in one file
const QString kNotBuilt = QStringLiteral(
    "Not able to build the transactions record. Or there are no entries in the selected period.");

// The last export folder is remembered beside the windows' geometry.
const QString kSection = QStringLiteral("ExportTQXForm");

fs::path fileIn(const fs::path& folder, QStringView name) {
  // Another program's table may be spelt in another case ("cashman.dbf").
  if (const auto found = common::findFileCaseBlind(folder, name.toString())) return *found;
  // When no file matches in any spelling, the path is built from the name as given, so callers
  // always get a path but not necessarily an existing file.
  return folder / name.toString().toStdString();
}

QString shown(const fs::path& path) {
  return QDir::toNativeSeparators(QString::fromStdString(path.string()));
}

}  // namespace

QDate exportPeriodStart(const QDate& today) {
  // 15 February 2024 gives 1 April 2023; 1 April 2024 gives itself.
  return QDate(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1);
}

TExportTQXForm::TExportTQXForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

TExportTQXForm::~TExportTQXForm() = default;

void TExportTQXForm::buildLayout() {
  setBorderIcons(Minimize | Maximize);
  resize(470, 440);
  ui::makeLabel(this, QStringLiteral("Export format"), {16, 12, 200, 20});
  formatBox_ = new QComboBox(this);
  formatBox_->setObjectName(QStringLiteral("ComboBox1"));
  formatBox_->setGeometry(16, 32, 220, 24);
  auto* model = new QStandardItemModel(formatBox_);
  for (const ExportFormatInfo& f : kExportFormats) {
    auto* item = new QStandardItem(f.item.toString());
    // An unavailable format is greyed out rather than left out, because the row number is used
    // directly as the index into kExportFormats.
    item->setEnabled(f.available);  // the rest come with their writers
    model->appendRow(item);
  }
  // The model is set before currentIndexChanged is connected further down, so a selection made by
  // filling the box does not reach formatChosen() during construction.
  formatBox_->setModel(model);

  ui::makeLabel(this, QStringLiteral("Transactions between"), {16, 68, 140, 20});
  fromDate_ = new ui::DatePicker(this);
  fromDate_->setObjectName(QStringLiteral("DateTimePicker1"));
  fromDate_->setGeometry(16, 88, 110, 24);
  ui::makeLabel(this, QStringLiteral("and :"), {136, 91, 40, 20});
  toDate_ = new ui::DatePicker(this);
  toDate_->setObjectName(QStringLiteral("DateTimePicker2"));
  toDate_->setGeometry(176, 88, 110, 24);

  ui::makeLabel(this, QStringLiteral("Export to :"), {16, 126, 80, 20});
  folderEdit_ = ui::makeEdit(this, "FolderEdit", {96, 122, 300, 24});
  QPushButton* folderButton =
      ui::makeButton(this, "FolderButton", QStringLiteral("..."), {402, 122, 48, 24});

  exportButton_ = ui::makeButton(this, "BitBtn1", QStringLiteral("Export"), {340, 28, 110, 30});
  exitButton_ = ui::makeButton(this, "BitBtn2", QStringLiteral("Exit"), {340, 66, 110, 30});

  // The copy panel and the code group share one place; the panel lies above.
  codeGroup_ = ui::makeGroup(this, "GroupBox1", QString(), {16, 158, 434, 180});
  balanceBox_ = ui::makeCheckBox(codeGroup_, "CheckBox1", QStringLiteral("Balance Bank and G.S.T."),
                                 {12, 24, 250, 22});
  firstLabel_ = ui::makeLabel(codeGroup_, QString(), {12, 54, 260, 20}, "Label4");
  firstCode_ = ui::makeEdit(codeGroup_, "MYOBAcctEdit", {12, 74, 120, 24}, 6);
  secondLabel_ = ui::makeLabel(codeGroup_, QString(), {12, 110, 260, 20}, "Label5");
  secondCode_ = ui::makeEdit(codeGroup_, "BankCodeEdit", {12, 130, 120, 24});
  // Lets eventFilter() see the focus leave this field.
  firstCode_->installEventFilter(this);

  copyPanel_ = new QFrame(this);
  copyPanel_->setObjectName(QStringLiteral("Panel2"));
  copyPanel_->setFrameShape(QFrame::StyledPanel);
  copyPanel_->setAutoFillBackground(true);  // the code group beneath must not show through
  copyPanel_->setGeometry(16, 158, 434, 180);
  ui::makeLabel(copyPanel_, QStringLiteral("Copy export files to :"), {12, 12, 200, 20});
  copyEdit_ = ui::makeEdit(copyPanel_, "CopyFolderEdit", {12, 34, 350, 24});
  QPushButton* copyFolderButton =
      ui::makeButton(copyPanel_, "CopyFolderButton", QStringLiteral("..."), {368, 34, 48, 24});
  copyLabel_ = ui::makeLabel(copyPanel_, QString(), {12, 68, 410, 40}, "CopyLabel");
  copyLabel_->setWordWrap(true);
  QPushButton* copy =
      ui::makeButton(copyPanel_, "BitBtn3", QStringLiteral("Copy"), {12, 130, 100, 30});
  QPushButton* cancel =
      ui::makeButton(copyPanel_, "BitBtn4", QStringLiteral("Cancel"), {122, 130, 100, 30});

  bar_ = new ui::ProgressBar(this);
  bar_->setObjectName(QStringLiteral("ProgressBar1"));
  bar_->setGeometry(16, 350, 434, 20);
  // The resting state of the bar, which progress() also recognises by its maximum of 1.
  bar_->setRange(0, 1);
  bar_->setValue(0);
  whereLabel_ = ui::makeLabel(this, QString(), {16, 376, 434, 56}, "WhereLabel");
  whereLabel_->setWordWrap(true);
  // Paths, never stored in a table.
  ui::takesAnyText(*folderEdit_);
  ui::takesAnyText(*copyEdit_);

  setExitButton(exitButton_);
  setCancelButton(exitButton_);
  ui::on(formatBox_, &QComboBox::currentIndexChanged, this,
         [this](int index) { formatChosen(index); });
  // A new start proposes a period of 365 days; a new end moves nothing.
  ui::on(fromDate_, &ui::DatePicker::dateChanged, this,
         [this](const QDate& d) { toDate_->setDate(d.addDays(364)); });
  ui::on(balanceBox_, &QCheckBox::toggled, this, [this] { showCodeFields(); });
  ui::onClicked(exportButton_, this, [this] { exportClicked(); });
  connect(exitButton_, &QPushButton::clicked, this, &QDialog::reject);
  ui::onClicked(copy, this, [this] { copyClicked(); });
  ui::onClicked(folderButton, this,
                [this] { chooseFolder(folderEdit_, QStringLiteral("Export files to")); });
  ui::onClicked(copyFolderButton, this,
                [this] { chooseFolder(copyEdit_, QStringLiteral("Copy export files to")); });
  ui::onClicked(cancel, this, [this] { hidePanel(); });
  ui::chainTabOrder({formatBox_, fromDate_, toDate_, folderEdit_, folderButton, balanceBox_,
                     firstCode_, secondCode_, copyEdit_, copyFolderButton, copy, cancel,
                     exportButton_, exitButton_});
}

void TExportTQXForm::onActivate() {
  // Hidden explicitly, because setting the index to -1 below emits no change signal when it is -1
  // already, and formatChosen() would then not run.
  codeGroup_->hide();
  codeGroup_->setEnabled(false);
  hidePanel();
  formatBox_->setCurrentIndex(-1);
  // Until an export succeeds again, copyClicked() has nothing to copy and returns at once.
  written_.reset();
  whereLabel_->clear();
  copyEdit_->clear();
  // The folder of the last export while it is there; else the home folder, never the data
  // folder, whose files belong to the program.
  const QString remembered =
      common::programIni(common::kGeometryIni).readString(kSection, u"Folder");
  folderEdit_->setText(!remembered.isEmpty() && QFileInfo(remembered).isDir() ? remembered
                                                                              : home());
  // The start goes first: its change handler moves the end 364 days on, and setting the end
  // afterwards puts it back to today. For a start of 1 April 2024 the handler alone would give 31
  // March 2025.
  fromDate_->setDate(exportPeriodStart(today));
  toDate_->setDate(today);

  conn_.connect();
  const std::optional<data::Company> company = data::readCompany(conn_, iCoyCode);
  setWindowTitle(QStringLiteral("Exporting text file of transactions for  ") +
                 (company ? company->busName : QString()));
}

void TExportTQXForm::onClose() { conn_.disconnect(); }

QString TExportTQXForm::home() const {
  return homeFolder.isEmpty() ? QDir::homePath() : homeFolder;
}

namespace {

// A typed folder, "~" standing for the home folder as a shell reads it.
QString typedFolder(const QString& text, const QString& home) {
  // With a home of /home/user, "~/exports" becomes /home/user/exports, as mid(1) drops only the
  // tilde. A form such as "~other" is left as typed, and blank text comes back empty, which
  // callers test for.
  const QString t = text.trimmed();
  if (t == u"~") return home;
  if (t.startsWith(QStringLiteral("~/"))) return home + t.mid(1);
  return t;
}

}  // namespace

// The dialog opens at the typed folder if that exists, otherwise at the home folder. Cancelling
// leaves the field as it was.
void TExportTQXForm::chooseFolder(QLineEdit* field, const QString& title) {
  const QString typed = typedFolder(field->text(), home());
  const std::optional<QString> chosen =
      ui::chooseFolder(this, title, !typed.isEmpty() && QFileInfo(typed).isDir() ? typed : home());
  if (chosen) field->setText(QDir::toNativeSeparators(*chosen));
}

bool TExportTQXForm::eventFilter(QObject* watched, QEvent* event) {
  // Leaving the first code offers it as the second.
  if (watched == firstCode_ && event->type() == QEvent::FocusOut)
    secondCode_->setText(firstCode_->text());
  // The event is passed on so that the field still handles its own loss of focus. The second code
  // is overwritten each time the first is left, so a differing second code has to be entered last.
  return ui::Window::eventFilter(watched, event);
}

void TExportTQXForm::formatChosen(int index) {
  // Index -1 means nothing is chosen and must not reach the array, so it gets a default look
  // instead. onActivate() relies on this when it resets the box before the connection is open.
  const CodeGroupLook look =
      index < 0 ? CodeGroupLook{} : codeGroupLook(kExportFormats[size_t(index)].format);
  if (!look.shown) {
    codeGroup_->hide();
    codeGroup_->setEnabled(false);
    return;
  }
  const ExportFormat format = kExportFormats[size_t(index)].format;
  codeGroup_->setTitle(look.caption);
  firstLabel_->setText(look.firstLabel);
  secondLabel_->setText(look.secondLabel);
  balanceBox_->setVisible(look.checkBox);
  // The codes are read again at each choice, so anything typed for the previously chosen format is
  // replaced.
  const ExportCodeValues codes = readExportCodes(conn_.folder(), format);
  firstCode_->setText(codes.first);
  secondCode_->setText(codes.second);
  // The fields are settled before the group is shown, since their visibility depends on both the
  // format and the check box.
  showCodeFields();
  codeGroup_->setEnabled(true);
  codeGroup_->show();
}

void TExportTQXForm::showCodeFields() {
  const int index = formatBox_->currentIndex();
  const bool shown =
      index >= 0 && codeFieldsShown(kExportFormats[size_t(index)].format, balanceBox_->isChecked());
  // The casts give the labels and edits one common pointer type, which the braced list needs.
  for (QWidget* w : {static_cast<QWidget*>(firstLabel_), static_cast<QWidget*>(firstCode_),
                     static_cast<QWidget*>(secondLabel_), static_cast<QWidget*>(secondCode_)})
    w->setVisible(shown);
}

void TExportTQXForm::exportClicked() {
  const int index = formatBox_->currentIndex();
  if (index < 0) {
    ui::refuse(this, QStringLiteral("Please select an export format."));
    return;
  }
  const ExportFormat format = kExportFormats[size_t(index)].format;
  if (format != ExportFormat::kTrevant) {  // the other program's table stays where it is
    const QString folder = typedFolder(folderEdit_->text(), home());
    if (folder.isEmpty()) {
      ui::refuse(this, QStringLiteral("Please choose the folder to export to."));
      return;
    }
    // Only an existing folder is accepted; none is created here.
    if (!QFileInfo(folder).isDir()) {
      ui::refuse(this, QStringLiteral("The folder %1 does not exist.").arg(folder));
      return;
    }
  }
  // A refusal ends the attempt before anything is exported. A write error only brings a warning,
  // and the export goes on with the codes in the fields.
  const CodeCheck check = checkExportCodes(conn_.folder(), format, balanceBox_->isChecked(),
                                           {firstCode_->text(), secondCode_->text()});
  if (!check.refusal.isEmpty()) {
    ui::refuse(this, check.refusal);
    return;
  }
  if (!check.writeError.isEmpty()) ui::warning(this, check.writeError);

  bool ok = false;
  {
    ui::HourglassCursor hourglass;
    // The refusals above return before this point, so after correcting a field the user can still
    // press Export.
    exportButton_->setEnabled(false);  // one run per opening
    // The exit button comes back whatever the run throws.
    ui::LongRun run({exitButton_});
    run_ = &run;
    struct Forget {
      ui::LongRun*& run;
      // Locals are destroyed in reverse order, so run_ is cleared before the LongRun it points to
      // goes away, also when an exception leaves the block. progress() therefore never sees a
      // dangling pointer.
      ~Forget() { run = nullptr; }
    } forget{run_};
    ok = exportTrans(format);
  }
  if (!ok) {
    ui::refuse(this, QStringLiteral("Export failed."));
    return;
  }
  const ExportFormatInfo& info = formatInfo(format);
  // The folder recorded by the run, not the edit field, which does not apply to every format.
  const fs::path& folder = writtenTo_;
  const QString names =
      info.secondFile.isEmpty()
          ? QString::fromStdString(fileIn(folder, info.firstFile).filename().string())
          : QStringLiteral("%1 and %2").arg(info.firstFile, info.secondFile);
  const QString where = QStringLiteral("%1 written to %2").arg(names, shown(folder));
  whereLabel_->setText(where + u'.');
  copyLabel_->setText(
      info.secondFile.isEmpty()
          ? QStringLiteral("Copying ") + shown(fileIn(folder, info.firstFile))
          : QStringLiteral("Copying %1 and %2").arg(info.firstFile, info.secondFile));
  codeGroup_->hide();  // its codes served the run; the panel takes its place
  copyPanel_->setEnabled(true);
  copyPanel_->show();
  copyPanel_->raise();
  ui::showMessage(this, QStringLiteral("Export is complete.\n\n") + where + u'.');
}

bool TExportTQXForm::exportTrans(ExportFormat format) {
  const ExportFormatInfo& info = formatInfo(format);
  const QDate from = fromDate_->date(), to = toDate_->date();
  // A total of 0 tells progress() that rows are still being found and their final number is
  // unknown.
  auto found = [&](int rows) { progress(rows, 0); };
  JournalRows journal;
  BankRows bank;
  bool empty = true;
  try {
    // Only one of the two row sets is filled. The format's selection entry must therefore agree
    // with the set its case in the switch passes on: bank for kMyob, journal for the others.
    if (info.selection == ExportFormatInfo::Selection::kJournal) {
      journal = selectJournal(conn_, iCoyCode, from, to, found);
      empty = journal.empty();
    } else {
      bank = selectBank(conn_, iCoyCode, from, to, found);
      empty = bank.empty();
    }
  } catch (const data::Error& e) {
    // Only errors from the selection are turned into this message. One thrown by a writer below
    // passes through to the caller's caller, with the run's guards unwound on the way.
    ui::refuse(this, kNotBuilt + QStringLiteral("\n\n") + e.message());
    return false;
  }
  if (empty) {
    ui::refuse(this, kNotBuilt);
    return false;
  }
  const ExportProgress onLine = [this](int done, int total) { progress(done, total); };
  // kTrevant writes into the data folder, which is why exportClicked() skips the folder checks for
  // it.
  const fs::path folder = format == ExportFormat::kTrevant
                              ? conn_.folder()
                              : fs::path(typedFolder(folderEdit_->text(), home()).toStdString());
  ExportOutcome out;
  switch (format) {
    case ExportFormat::kTarvex: {
      const PairResult r = exportTQX(conn_, folder, iCoyCode, from, to, journal, onLine);
      // This writer has a result type of its own; any outcome but kWritten counts as not written.
      out.written = r.outcome == PairResult::Outcome::kWritten;
      break;
    }
    case ExportFormat::kCashMan:
      out = exportCashMan(folder, journal, onLine);
      break;
    case ExportFormat::kExcel:
      out = exportExcel(folder, journal, onLine);
      break;
    case ExportFormat::kMyob:
      out = exportMYOB(conn_, folder, iCoyCode, from, to, bank, firstCode_->text(),
                       secondCode_->text(), onLine);
      break;
    case ExportFormat::kQuicken:
      out = exportQIF(folder, journal, onLine);
      break;
    case ExportFormat::kTrevant:
      out =
          exportTrevant(folder, journal, {firstCode_->text(), secondCode_->text()}, today, onLine);
      break;
  }
  // The message is shown whether or not the file was written, so a writer can report something and
  // still succeed.
  if (!out.message.isEmpty()) ui::refuse(this, out.message);
  if (!out.written) return false;
  // Recorded only after success, since copyClicked() takes a set written_ to mean that writtenTo_
  // holds the files.
  written_ = format;
  writtenTo_ = folder;
  // The data folder used by kTrevant must not become the remembered export folder.
  if (format != ExportFormat::kTrevant) {
    const QString text = QString::fromStdString(folder.string());
    // A path the file cannot hold would come back as another: it is not remembered at all.
    if (common::fitsCp1252(text)) {
      // The result is ignored because the export is already done; a failed write merely loses the
      // remembered folder.
      common::IniFile ini = common::programIni(common::kGeometryIni);
      (void)ini.writeString(kSection, u"Folder", text);
    }
  }
  return true;
}

void TExportTQXForm::progress(int done, int total) {
  // Rows being found: the bar waits, empty. Rows being written: one of kSteps shown at a time.
  if (total <= 0) {
    // Finding rows calls this repeatedly, so the bar is touched only when it is not already at
    // rest.
    if (shownStep_ != 0 || bar_->maximum() != 1) {
      bar_->setRange(0, 1);
      bar_->setValue(0);
      shownStep_ = 0;
    }
    return;
  }
  // A new total or a count of 0 marks a new file. The step of -1 matches no real step, so the
  // first call afterwards always sets the bar.
  if (bar_->maximum() != total || done == 0) {
    bar_->setRange(0, total);
    shownStep_ = -1;
  }
  const int step = int(qint64(done) * kSteps / total);
  if (step != shownStep_) {
    shownStep_ = step;
    bar_->setValue(done);
  }
  // Ticked for each line reported, even when the bar stays put; run_ is null outside an export.
  if (run_) run_->tick();
}

void TExportTQXForm::copyClicked() {
  if (!written_) return;
  const ExportFormatInfo& info = formatInfo(*written_);
  const fs::path& folder = writtenTo_;
  // The names are resolved at copy time, so a file that exists under another letter case is still
  // found.
  std::vector<fs::path> files{fileIn(folder, info.firstFile)};
  if (!info.secondFile.isEmpty()) files.push_back(fileIn(folder, info.secondFile));
  const QString target = typedFolder(copyEdit_->text(), home());
  if (target.isEmpty()) {
    ui::refuse(this, QStringLiteral("Please choose the folder to copy the files to."));
    return;
  }
  // An empty text means success. A missing target folder gets a reason of its own and then follows
  // the same failure path as a failed copy.
  const QString why = QFileInfo(target).isDir() ? copyFilesTogether(files, target.toStdString())
                                                : QStringLiteral("no folder %1").arg(target);
  if (!why.isEmpty()) {
    ui::refuse(this,
               QStringLiteral("Copy failed.. is there enough space on the disk?  Is there a disk "
                              "in the drive?"));
    ui::refuse(this, QStringLiteral("Copy did not complete.  Note file location to use Explorer "
                                    "to copy, or change destination."));
    // The panel stays open after a failure, so another destination can be tried.
    return;
  }
  whereLabel_->setText(whereLabel_->text() +
                       QStringLiteral(" Copied to %1.").arg(shown(target.toStdString())));
  // Hiding the panel ends the copy step; the files and written_ are left as they are.
  hidePanel();
}

void TExportTQXForm::hidePanel() {
  copyPanel_->hide();
  // Disabled as well as hidden, so exportClicked() has to enable the panel again before showing
  // it.
  copyPanel_->setEnabled(false);
}

}  // namespace tools
