#pragma once
// TRestoreArchiveForm: the restore window. The user picks a backup archive with a drive list, a
// folder list and a list of the folder's archives, and presses 'Restore'; the data folder becomes
// the one that was backed up, and the replaced one is kept beside it (FolderRestore.h). Opened
// from the tools hub, whose caller has closed every table and reopens them afterwards.
//
// Calling contract: create it with the caller as owner, show it through ui::showModal, destroy
// it. It has no public fields. It holds no table.
//
// States (the function behind each arrow):
//
//   no archive --folderChanged(): the data folder or a folder inside it--> refused (message,
//                                   'Restore' disabled until another folder is picked)
//   no archive --archiveChanged(): an archive picked--> archive picked ('Restore' enabled)
//   archive picked --restoreClicked()--> running (both buttons disabled; the window cannot be
//                                   left) --> archive picked, the outcome in the status label and
//                                   the reason line below it
//
// `TQXCash.ini` [RestoreArchiveForm] keeps the geometry record only; the source is not remembered.

#include <QString>
#include <filesystem>

#include "ui/window.h"

class QLabel;
class QPushButton;

namespace ui {
class DriveBox;
class FileList;
class FolderList;
class ProgressBar;
}  // namespace ui

namespace tools {

class TRestoreArchiveForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TRestoreArchiveForm(QWidget* owner);
  ~TRestoreArchiveForm() override;

 protected:
  void onActivate() override;
  bool canClose() override;

 private:
  void buildLayout();
  void folderChanged(const QString& folder);
  void archiveChanged(const QString& path);
  void restoreClicked();
  void updateButtons();

  std::filesystem::path dataFolder_;
  QString archive_;      // the picked archive's path; empty: none
  bool inData_ = false;  // the folder shown is the data folder or inside it
  bool running_ = false;
  bool opening_ = false;  // lists filled on opening are no user's pick

  ui::DriveBox* driveBox_ = nullptr;
  ui::FolderList* folderList_ = nullptr;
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
