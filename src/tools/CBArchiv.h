#pragma once
// TCBArchiveForm: the backup window. The user types the target folder or finds it with the
// desktop's folder chooser (opening at the home folder) and presses 'Back Up'; the whole data folder goes into one archive there, read back before
// it is kept (FolderBackup.h). Opened from the tools hub, and at shut-down when the company asks
// for a backup then.
//
// Calling contract: create it with the caller as owner, show it through ui::showModal, destroy
// it. Its one public field, `homeFolder`, is for tests. It holds no table: the caller has closed
// its own before.
//
// States (the function behind each arrow):
//
//   no target --onActivate(): the remembered folder when it is there, else the home folder-->
//                                  target usable
//   target usable --folderTyped(), chooseClicked(): a folder typed or chosen--> target usable
//                                  ('Back Up' enabled unless the folder is the data folder or
//                                  inside it; a folder not there is refused at 'Back Up')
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
class QLineEdit;
class QPushButton;

namespace ui {
class ProgressBar;
}  // namespace ui

namespace tools {

class TCBArchiveForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TCBArchiveForm(QWidget* owner);
  ~TCBArchiveForm() override;

  QString homeFolder;  // the user's home folder when empty: offered first; tests set it

 protected:
  void onActivate() override;
  bool canClose() override;
  void onClose() override;

 private:
  void buildLayout();
  [[nodiscard]] QString home() const;
  void folderTyped();
  void chooseClicked();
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
  bool opening_ = false;  // the folder put in on opening is no user's pick

  QLineEdit* folderEdit_ = nullptr;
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
