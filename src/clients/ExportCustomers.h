#pragma once
// TExportCustomers: writes the active company's clients to `TQCustomers.csv` (ClientExport.h) in
// a folder chosen through the export-folder chooser: "Location" chooses it, "Export" writes.
//
// Calling contract: set the title and iCoyCode; ui::showModal it; destroy it. Nothing is read
// back.

#include <QString>

#include "data/connection.h"
#include "ui/window.h"

class QLabel;
class QPushButton;

namespace ui {
class ProgressBar;
}

namespace clients {

class TExportCustomers : public ui::Window {
  Q_OBJECT

 public:
  explicit TExportCustomers(QWidget* owner);

  int iCoyCode = 0;  // set by the caller: the company whose clients are exported

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void locationClicked();
  void exportClicked();

  data::Connection conn_;
  QString sExportPath_;  // the file to write; empty until a folder is chosen

  QLabel* StatusLabel_ = nullptr;
  ui::ProgressBar* ProgressBar1_ = nullptr;
  QPushButton* LocationBtn_ = nullptr;
  QPushButton* ExportBtn_ = nullptr;
  QPushButton* ExitBtn_ = nullptr;
};

}  // namespace clients
