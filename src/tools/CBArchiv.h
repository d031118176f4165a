#pragma once
// TCBArchiveForm: the backup window. The user picks a target folder with a drive list and a folder
// list and presses 'Back Up'; the whole data folder goes into one archive there, read back before
// it is kept (FolderBackup.h). Opened from the tools hub, and at shut-down when the company asks
// for a backup then.
//
// Calling contract: create it with the caller as owner, show it through ui::showModal, destroy
// it. It has no public fields. It holds no table: the caller has closed its own before.
//
// States (the function behind each arrow):
//
//   no target --onActivate(): a remembered folder on a mounted drive--> target usable
//   no target --folderChanged(): a folder picked--> target usable ('Back Up' enabled unless the
//                                  folder is the data folder or inside it)
//   target usable --backUpClicked()--> running (both buttons disabled; the window cannot be left)
//                                  --> target usable, the outcome in the status label
//
// `TQXCash.ini` [CBArchiveForm] keeps `Drive` (the mount point of the drive of the last target
// that lay below a drive's root; a target that is a drive's root leaves it as it was) and `Folder`
// (the last target, ending in '/'): read on opening, written on closing. A path the file's code
// page cannot hold is used but not remembered.

#include <QString>
#include <filesystem>

#include "ui/window.h"

class QLabel;
class QPushButton;

namespace ui {
class DriveBox;
class FolderList;
class ProgressBar;
}  // namespace ui

namespace tools {

class TCBArchiveForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TCBArchiveForm(QWidget* owner);
  ~TCBArchiveForm() override;

 protected:
  void onActivate() override;
  bool canClose() override;
  void onClose() override;

 private:
  void buildLayout();
  void folderChanged(const QString& folder);
  // Makes `folder` the target: labels, capacity, usable; no message.
  void setTarget(const QString& folder);
  void backUpClicked();
  [[nodiscard]] bool targetInData() const;
  void showCapacity();

  std::filesystem::path dataFolder_;
  QString target_;  // ends in '/'; empty: none
  QString drive_;   // the remembered drive's mount point
  bool usable_ = false;
  bool running_ = false;
  bool opening_ = false;  // lists filled on opening are no user's pick

  ui::DriveBox* driveBox_ = nullptr;
  ui::FolderList* folderList_ = nullptr;
  QLabel* targetLabel_ = nullptr;
  QLabel* sourceLabel_ = nullptr;
  QLabel* statusLabel_ = nullptr;
  QLabel* capacityLabel_ = nullptr;
  QLabel* notesLabel_ = nullptr;
  ui::ProgressBar* progress_ = nullptr;
  QPushButton* backUpButton_ = nullptr;
  QPushButton* exitButton_ = nullptr;
};

}  // namespace tools
