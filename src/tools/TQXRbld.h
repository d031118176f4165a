#pragma once
// TTQXDBRebuildForm: the optimise window. 'Proceed' packs the tables of the pack list at once,
// without a question (TableOptimise.h), while 'Exit' waits disabled; the status bar's second panel
// says how the run ended, and a line of its own says why a run stopped. A run can be repeated.
//
// Calling contract: create it with the caller as owner, show it through ui::showModal, destroy
// it. It has no public fields. The caller holds no table of the data folder meanwhile; the window
// holds none outside a run.

#include <filesystem>

#include "ui/window.h"

class QLabel;
class QPushButton;

namespace ui {
class ProgressBar;
class StatusBar;
}  // namespace ui

namespace tools {

class TTQXDBRebuildForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TTQXDBRebuildForm(QWidget* owner);
  ~TTQXDBRebuildForm() override;

 protected:
  void onActivate() override;

 private:
  void buildLayout();
  // GetTables: one run over the pack list.
  void getTables();

  std::filesystem::path dataFolder_;
  ui::ProgressBar* progress_ = nullptr;
  ui::StatusBar* statusBar_ = nullptr;
  QLabel* reasonLabel_ = nullptr;
  QPushButton* proceedButton_ = nullptr;
  QPushButton* exitButton_ = nullptr;
};

}  // namespace tools
