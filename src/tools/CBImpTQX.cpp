/*
 * Runs the import of a journal file and a bank file into the active company and reports how it
 * went. Activation opens the connection and finds the company; each import then opens a fresh
 * error log, asks for the two files, and passes the accepted readers through one PairImporter. The
 * connection stays open until the window closes, because its folder also locates the error log,
 * both for writing and for viewing.
 */
#include "tools/CBImpTQX.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <memory>
#include <optional>

#include "data/company.h"
#include "data/error.h"
#include "tools/CBErrLog.h"
#include "tools/ImportTQX.h"
#include "tools/PairLineReader.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/long_run.h"
#include "ui/messages.h"
#include "ui/platform.h"
#include "ui/widgets.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

const QString kFilter = QStringLiteral("Comma seperated files (*.csv)|*.CSV");

// The import and the log viewer both take the path from here, so they cannot drift apart.
fs::path errorFile(const fs::path& folder) {
  return folder / kErrorFileName.toString().toStdString();
}

}  // namespace

TImportTQXForm::TImportTQXForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

TImportTQXForm::~TImportTQXForm() = default;

void TImportTQXForm::buildLayout() {
  setWindowTitle(QStringLiteral("Importing Tarvex Transaction Files"));
  setBorderIcons(0);
  setFixedSize(420, 200);
  QPushButton* import =
      ui::makeButton(this, "BitBtn1", QStringLiteral("Import"), {296, 16, 110, 30});
  QPushButton* exit = ui::makeButton(this, "BitBtn2", QStringLiteral("Exit"), {296, 54, 110, 30});
  QPushButton* log =
      ui::makeButton(this, "BitBtn3", QStringLiteral("Error Log"), {296, 92, 110, 30});
  log->setToolTip(QStringLiteral("View the import error log"));

  // The run keeps its bars hidden; the hourglass shows while it works.
  const char* captions[] = {"Converting Cash Transactions", "Converting Bank Transactions"};
  // The second pass (i = 1) puts its label at y = 72 and its bar at y = 94, named Label2 and
  // ProgressBar2.
  for (int i = 0; i < 2; ++i) {
    const QByteArray n = QByteArray::number(i + 1);
    QLabel* label = ui::makeLabel(this, QString::fromLatin1(captions[i]),
                                  {16, 16 + i * 56, 260, 20}, ("Label" + n).constData());
    auto* bar = new ui::ProgressBar(this);
    bar->setObjectName(QString::fromLatin1("ProgressBar" + n));
    bar->setGeometry(16, 38 + i * 56, 260, 18);
    label->hide();
    bar->hide();
  }

  setExitButton(exit);
  setCancelButton(exit);
  ui::onClicked(import, this, [this] { importClicked(); });
  ui::onClicked(exit, this, [this] { reject(); });
  ui::onClicked(log, this, [this] { errorLogClicked(); });
  ui::chainTabOrder({import, exit, log});
}

void TImportTQXForm::onActivate() {
  conn_.connect();
  const std::optional<data::Company> company = data::readActiveCompany(conn_);
  // Without an active company the code falls back to 0.
  iCoyCode = company ? company->coyCode : 0;
}

void TImportTQXForm::onClose() { conn_.disconnect(); }

void TImportTQXForm::importClicked() {
  // Opened before the dialogs, so a run in which both are cancelled still goes through the log and
  // ends with the failure message.
  ImportLog log(errorFile(conn_.folder()));  // (1)
  if (!log.isOpen()) {
    ui::refuse(this, QStringLiteral("File I/O error."), ui::MessageKind::Error);
    return;
  }

  // (2) One dialog: whether it was confirmed, and the file when it was accepted.
  struct Choice {
    bool confirmed = false;
    std::unique_ptr<PairLineReader> reader;
  };
  // Three results are possible: cancelled (not confirmed, no reader), refused (confirmed, no
  // reader) and accepted (confirmed with a reader). The difference between the first two matters
  // when the run is decided below.
  auto choose = [this](QStringView name, const QString& kind, const QString& refusal) {
    Choice c;
    const std::optional<QString> path = ui::openFileName(
        this, QStringLiteral("Open %1  %2 File").arg(kind, name), kFilter, folder_);
    if (!path) return c;
    c.confirmed = true;
    const QFileInfo info(*path);
    // Remembered before the name is checked, so after a wrongly named file the next dialog still
    // starts in that folder.
    folder_ = info.absolutePath();
    if (info.fileName() != name) {
      ui::showMessage(this, refusal + name.toString());
      return c;
    }
    auto reader = std::make_unique<PairLineReader>(fs::path(path->toStdString()));
    if (!reader->isOpen()) {
      ui::refuse(this, reader->notText() ? reader->error() : QStringLiteral("File I/O error."),
                 ui::MessageKind::Error);
      return c;
    }
    c.reader = std::move(reader);
    return c;
  };
  const Choice journal = choose(kJournalFileName, QStringLiteral("journal"),
                                QStringLiteral("Journal import file must be named "));
  const Choice bank = choose(kBankFileName, QStringLiteral("bank"),
                             QStringLiteral("Bank import file must be named "));

  // (3)
  const Choice& last = bank.confirmed ? bank : journal;
  bool ok = false;
  // A cancelled bank dialog leaves the decision to the journal file. A bank file that was
  // confirmed but refused stops the run, even when the journal file was accepted.
  if (last.reader) {
    ui::HourglassCursor hourglass;
    // The buttons are local to buildLayout(), so they are found by object name; renaming one there
    // must be matched here.
    ui::LongRun run({findChild<QWidget*>(QStringLiteral("BitBtn1")),
                     findChild<QWidget*>(QStringLiteral("BitBtn2")),
                     findChild<QWidget*>(QStringLiteral("BitBtn3"))});
    try {
      PairImporter importer(conn_, iCoyCode);
      if (journal.reader) ok = importJournalFile(importer, *journal.reader, log);
      // This overwrites the journal's result: a journal import returning false followed by a bank
      // import returning true is reported as succeeded, together with the error count.
      if (bank.reader) ok = importBankFile(importer, *bank.reader, log);
    } catch (const data::Error&) {
      // The lines before stay, and the file says how many failed; the error thrown says more
      // than a failed write of the file would.
      (void)log.finish();
      throw;
    }
  }
  // Finished before the message is shown, and a failed write is reported separately, so it does
  // not change the import's own outcome.
  const bool logged = log.finish();  // (4)
  ui::showMessage(this,
                  ok ? QStringLiteral("Import succeeded. There were  %1 errors.").arg(log.errors())
                     : QStringLiteral("Import failed."));
  if (!logged)
    ui::refuse(this, QStringLiteral("The error log was not written: %1").arg(log.error()),
               ui::MessageKind::Error);
}

void TImportTQXForm::errorLogClicked() {
  TErrorLogForm form(this);
  // Must be set before showModal(), since the form reads the file when it is activated.
  form.sFileName = QString::fromStdString(errorFile(conn_.folder()).string());
  ui::showModal(form);
}

}  // namespace tools
