#pragma once
// TExportTQXForm: the transaction export window. The user picks a format, a period and the folder
// to export to (typed, or found with the desktop's folder chooser; the last one used, else the
// home folder) and presses 'Export'; the company's transactions of the period go into the
// format's files there (once per opening of the window), and the window says where. The Trevant
// format fills the other program's table, which stays in the data folder. The files can then be
// copied into another folder (a removable disk) for another installation or program to read. The
// formats and their account codes are ExportCodes.h's; the selections ExportSelection.h's; the
// writers write whole files or none.
//
// Calling contract: create it with the tools hub as owner, set iCoyCode, show it through
// ui::showModal, destroy it. Nothing is read back. The main window holds no table meanwhile.
//
// States (the function behind each arrow):
//
//   choosing --exportClicked(): a refusal--> choosing
//   choosing --exportClicked(): run--> done ('Export' disabled for the window's life)
//   done, copy panel shown (a run that wrote its files) --copyClicked() ok / cancel--> done
//                                                       --copyClicked() fails--> (panel stays)

#include <QDate>
#include <QString>
#include <filesystem>
#include <optional>

#include "data/connection.h"
#include "tools/ExportCodes.h"
#include "ui/window.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class DatePicker;
class LongRun;
class ProgressBar;
}  // namespace ui

namespace tools {

class TExportTQXForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TExportTQXForm(QWidget* owner);
  ~TExportTQXForm() override;

  int iCoyCode = 0;                    // set by the hub: the company exported
  QDate today = QDate::currentDate();  // the period offered counts from it; tests set it
  QString homeFolder;  // the user's home folder when empty: the default export folder, and where
                       // the folder choosers open; tests set it

 protected:
  void onActivate() override;
  void onClose() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildLayout();
  void formatChosen(int index);
  void showCodeFields();
  void exportClicked();
  // The run of the chosen format: true when its files were written.
  bool exportTrans(ExportFormat format);
  void copyClicked();
  void chooseFolder(QLineEdit* field, const QString& title);
  [[nodiscard]] QString home() const;
  void hidePanel();
  void progress(int done, int total);

  data::Connection conn_;
  std::optional<ExportFormat> written_;  // the format of the last run that wrote its files
  std::filesystem::path writtenTo_;      // and the folder it wrote them into
  int shownStep_ = -1;
  ui::LongRun* run_ = nullptr;  // the export under way, for its progress to repaint

  QComboBox* formatBox_ = nullptr;
  ui::DatePicker* fromDate_ = nullptr;
  ui::DatePicker* toDate_ = nullptr;
  QGroupBox* codeGroup_ = nullptr;
  QLineEdit* firstCode_ = nullptr;
  QLineEdit* secondCode_ = nullptr;
  QLabel* firstLabel_ = nullptr;
  QLabel* secondLabel_ = nullptr;
  QCheckBox* balanceBox_ = nullptr;
  QLineEdit* folderEdit_ = nullptr;
  ui::ProgressBar* bar_ = nullptr;
  QLabel* whereLabel_ = nullptr;
  QFrame* copyPanel_ = nullptr;
  QLineEdit* copyEdit_ = nullptr;
  QLabel* copyLabel_ = nullptr;
  QPushButton* exportButton_ = nullptr;
  QPushButton* exitButton_ = nullptr;
};

// The first day the window offers on `today`: 1 April of the financial year `today` is in.
[[nodiscard]] QDate exportPeriodStart(const QDate& today);

}  // namespace tools
