#pragma once
// TRebuildIndexForm: the index repair window. 'OK' runs the repair of the whole data folder
// (IndexRepair.h) at once, without a question; the status line names the step running, a failed
// step shows "Failed!" and its error box (the reason as the box's details), and the result line
// says how the run ended. 'Cancel' and 'Exit' close it. It holds no table outside a run and keeps
// no geometry record.
//
// Calling contract: create it with the caller as owner, show it through ui::showModal, destroy
// it. It has no public fields. The caller holds no table of the data folder meanwhile.

#include <filesystem>

#include "ui/window.h"

class QLabel;
class QPushButton;

namespace ui {
class ProgressBar;
}

namespace tools {

class TRebuildIndexForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TRebuildIndexForm(QWidget* owner);
  ~TRebuildIndexForm() override;

 protected:
  void onActivate() override;

 private:
  void buildLayout();
  // RebuildIndexes: one run over every step.
  void rebuildIndexes();
  void setStatus(const QString& text);

  std::filesystem::path dataFolder_;
  QLabel* statusLabel_ = nullptr;
  QLabel* resultLabel_ = nullptr;
  ui::ProgressBar* progress_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QPushButton* exitButton_ = nullptr;
};

}  // namespace tools
