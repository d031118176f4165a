#pragma once
// TInventoryForm: exports the company's active stock items to `TQInventory.csv`
// (InventoryExport.h) in a folder chosen through the export-folder chooser: "Save location"
// chooses it, "Export" writes. Tick boxes choose the columns, the website form or one stock line.
//
// Calling contract: set iCoyCode; ui::showModal it; destroy it. Nothing is read back. Closing is
// refused while an export runs.

#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "ui/window.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class Navigator;
class ProgressBar;
class QuerySource;
}  // namespace ui

namespace stock {

class TInventoryForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TInventoryForm(QWidget* owner);
  ~TInventoryForm() override;

  int iCoyCode = 0;  // set by the caller: the company whose items are exported

 protected:
  void onActivate() override;
  bool canClose() override;
  void onClose() override;

 private:
  void buildLayout();
  void websiteToggled(bool on);
  void oneLineToggled(bool on);
  void lineNavigated();
  void lineCodeChanged();
  void locationClicked();
  void exportClicked();

  data::Connection conn_;
  data::Query LinesQu_;  // the company's stock lines by code
  ui::QuerySource* linesSource_ = nullptr;
  QString sExportPath_;  // the file to write; empty until a folder is chosen
  bool running_ = false;

  QLabel* DestLabel_ = nullptr;
  QCheckBox* LinesCheckBox_ = nullptr;
  QCheckBox* DistCheckBox_ = nullptr;
  QCheckBox* OneLineCheckBox_ = nullptr;
  QCheckBox* WebCheckBox_ = nullptr;
  QGroupBox* LinePanel_ = nullptr;
  QLineEdit* LineCodeEdit_ = nullptr;
  QLabel* LineDescLabel_ = nullptr;
  ui::Navigator* LineNavigator_ = nullptr;
  ui::ProgressBar* ProgressBar1_ = nullptr;
  QPushButton* LocationBtn_ = nullptr;
  QPushButton* ExportBtn_ = nullptr;
  QPushButton* CloseBtn_ = nullptr;
};

}  // namespace stock
