#pragma once
// TAgedDebtorsListForm: the statements-by-age window. On its first activation it ages the
// company's debtors as at today into a run of `TACdebt` (debtors/AgedRun.h), with "Exit" disabled
// until the run is built, and lists the run's clients by name with their age buckets; a date
// picked later ages them again as at that date, in a run that replaces the one before; "Current"
// is the run's amount due less the other three columns, to the cent. "Statements" previews the
// statements of every client of the run (TDebtorsStatementForm), "Selected" the statement of the
// selected client (TClientInvStatement). "Exit" removes the run's rows, and only those, and closes
// the window, which has no close box.
//
// Calling contract: create it with the caller as owner, set iCoyCode, show it through
// ui::showModal, destroy it. Nothing is read back.

#include <QPointer>
#include <QString>
#include <vector>

#include "data/connection.h"
#include "data/query.h"
#include "ui/window.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace layouts {
class TClientInvStatement;
class TDebtorsStatementForm;
}  // namespace layouts
namespace ui {
class BandedGrid;
class DatePicker;
class QuerySource;
class StatusBar;
}  // namespace ui

namespace debtors {

class TAgedDebtorsListForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TAgedDebtorsListForm(QWidget* owner);
  ~TAgedDebtorsListForm() override;

  int iCoyCode = 0;  // set by the caller: the company

  // The run's key; empty until it is built.
  [[nodiscard]] const QString& keyCode() const { return keyCode_; }
  // The layouts as the screen now sets them up ("Statements", "Selected").
  void setUpStatements(layouts::TDebtorsStatementForm& statements) const;
  void setUpSelected(layouts::TClientInvStatement& statement) const;

 protected:
  void onActivate() override;
  bool canClose() override;
  void onClose() override;

 private:
  void buildLayout();
  void buildRun();  // the run of the picker's date, with the window's wait shown
  void fillRun();
  void statementsClicked();
  void selectedClicked();

  bool built_ = false;  // the run is built (or could not be): the window may close
  bool started_ = false;
  QString keyCode_;
  data::Connection conn_;
  data::Query RunQu_{conn_};
  ui::QuerySource* runSource_ = nullptr;
  std::vector<QPointer<QWidget>> previews_;
  ui::StatusBar* StatusBar1_ = nullptr;
  ui::BandedGrid* DBGrid1_ = nullptr;
  QLabel* DateLabel_ = nullptr;
  ui::DatePicker* DatePicker_ = nullptr;
  QRadioButton* PaymentYes_ = nullptr;
  QRadioButton* SlipYes_ = nullptr;
  QCheckBox* LetterHeadCheck_ = nullptr;
  QCheckBox* SinceCheck_ = nullptr;
  QCheckBox* NotesCheck_ = nullptr;
  QPushButton* StatementsBtn_ = nullptr;
  QPushButton* SelectedBtn_ = nullptr;
  QPushButton* ExitBtn_ = nullptr;
};

}  // namespace debtors
