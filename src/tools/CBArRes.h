#pragma once
// TRestoreArchiveForm: the restore window. The user types the folder of the backups or finds it
// with the desktop's folder chooser (opening at the home folder), picks one of the archives
// listed there, presses 'Restore' and confirms the archive named with its date; the data folder
// becomes the one that was backed up, and the replaced one is kept beside it (FolderRestore.h),
// which the window then names. Opened
// from the tools hub, whose caller has closed every table and reopens them afterwards.
//
// Calling contract: create it with the caller as owner, show it through ui::showModal, destroy
// it. Its public fields are for tests. It holds no table.
//
// States (the function behind each arrow):
//
//   no archive --folderChanged(): the data folder or a folder inside it--> refused (message when
//                                   typed whole or chosen, 'Restore' disabled until another)
//   no archive --archiveChanged(): an archive picked--> archive picked ('Restore' enabled)
//   archive picked --restoreClicked(), OK to the question--> running (both buttons disabled; the window cannot be
//                                   left) --> archive picked, the outcome in the status label and
//                                   the reason line below it
//
// `TQXCash.ini` [RestoreArchiveForm] keeps the geometry record only; the source is not remembered.

#include <QDateTime>
#include <QString>
#include <filesystem>

#include "ui/window.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class FileList;
class ProgressBar;
}  // namespace ui

namespace tools {

class TRestoreArchiveForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TRestoreArchiveForm(QWidget* owner);
  ~TRestoreArchiveForm() override;

  QDateTime started;   // names the kept folder; invalid: the moment 'Restore' is pressed
  QString homeFolder;  // the user's home folder when empty: offered first

 protected:
  void onActivate() override;
  bool canClose() override;

 private:
  void buildLayout();
  [[nodiscard]] QString home() const;
  void folderChanged(const QString& folder);
  void chooseClicked();
  void refuseDataFolder();
  void archiveChanged(const QString& path);
  void restoreClicked();
  void updateButtons();

  std::filesystem::path dataFolder_;
  QString archive_;      // the picked archive's path; empty: none
  bool inData_ = false;  // the folder shown is the data folder or inside it
  bool running_ = false;
  QString refusedFor_;  // the folder text last refused or let through: one message for each


  QLineEdit* folderEdit_ = nullptr;
  ui::FileList* fileList_ = nullptr;
  QLabel* sourceLabel_ = nullptr;
  QLabel* destLabel_ = nullptr;
  QLabel* statusLabel_ = nullptr;
  QLabel* reasonLabel_ = nullptr;
  ui::ProgressBar* progress_ = nullptr;
  QPushButton* restoreButton_ = nullptr;
  QPushButton* exitButton_ = nullptr;
};

}  // namespace tools
