/*
 * Runs the client export from a small window that holds its own connection from activation to
 * close. Choosing a folder builds sExportPath_ and enables Export, which passes the path, the
 * company and a progress callback to exportClients. The outcome comes back either as a result or
 * as a data::Error, and both kinds of failure end in one message.
 */
#include "clients/ExportCustomers.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "clients/ClientExport.h"
#include "clients/QNVExport.h"
#include "data/error.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/widgets.h"

namespace clients {

TExportCustomers::TExportCustomers(QWidget* owner) : ui::Window(owner) { buildLayout(); }

void TExportCustomers::buildLayout() {
  resize(520, 170);
  StatusLabel_ = ui::makeLabel(this, QString(), {12, 16, 496, 44}, "StatusLabel");
  StatusLabel_->setWordWrap(true);
  ProgressBar1_ = new ui::ProgressBar(this);
  ProgressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1_->setGeometry(12, 72, 496, 20);
  ProgressBar1_->hide();
  LocationBtn_ =
      ui::makeButton(this, "LocationBtn", QStringLiteral("Location"), {12, 120, 110, 30});
  ExportBtn_ = ui::makeButton(this, "ExportBtn", QStringLiteral("Export"), {132, 120, 110, 30});
  // Stays off until locationClicked has set sExportPath_, so an export cannot start with an empty
  // path.
  ExportBtn_->setEnabled(false);
  ExitBtn_ = ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {398, 120, 110, 30});
  setExitButton(ExitBtn_);
  setCancelButton(ExitBtn_);
  ui::onClicked(LocationBtn_, this, [this] { locationClicked(); });
  ui::onClicked(ExportBtn_, this, [this] { exportClicked(); });
  connect(ExitBtn_, &QPushButton::clicked, this, &QDialog::accept);
}

void TExportCustomers::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
}

void TExportCustomers::locationClicked() {
  TSetExportDirectory chooser(this);
  ui::showModal(chooser);
  // Cancelling the chooser keeps an earlier folder and leaves Export as it was.
  if (!chooser.bFileSel) return;
  sExportPath_ = QDir(chooser.sFileLoc).filePath(kExportFileName.toString());
  StatusLabel_->setText(QStringLiteral("Exporting customers to :  ") + sExportPath_);
  ExportBtn_->setEnabled(true);
  ExportBtn_->setFocus();
  ProgressBar1_->setValue(0);
  ProgressBar1_->show();
}

void TExportCustomers::exportClicked() {
  ExportResult r;
  QString fault;
  {
    // This block ends before any message is shown, so the hourglass is gone by then. Catching
    // data::Error inside it means the two buttons are enabled again after a failed export as well.
    ui::HourglassCursor hourglass;
    LocationBtn_->setEnabled(false);
    ExitBtn_->setEnabled(false);
    try {
      r = exportClients(conn_, iCoyCode, sExportPath_, [this](int done, int total) {
        // The call with done at 0 sets the scale: 250 clients give a maximum of 250. With no
        // clients total is 0, and the maximum becomes 1 to avoid an empty range.
        if (done == 0) ProgressBar1_->setMaximum(std::max(total, 1));
        ProgressBar1_->setValue(done);
      });
    } catch (const data::Error& e) {
      fault = e.message();
    }
    LocationBtn_->setEnabled(true);
    ExitBtn_->setEnabled(true);
  }
  // A thrown error fills fault; an export that returns without having written explains itself in
  // r.why.
  if (!fault.isEmpty() || !r.written) {
    ui::refuse(this,
               QStringLiteral("The customers could not be exported to %1: %2.")
                   .arg(sExportPath_, fault.isEmpty() ? r.why : fault),
               ui::MessageKind::Error);
    return;
  }
  ui::beep();
  StatusLabel_->setText(QStringLiteral("Export of customers complete."));
}

void TExportCustomers::onClose() { conn_.disconnect(); }

}  // namespace clients
