#pragma once
// TTACJobsForm: the job card window. It shows one client of the active company and one of its
// jobs (projects) at a time, adds a job under the client's next job number, changes and deletes
// jobs (a job goes with its invoices, debtor rows, receipts, write-offs, notes and job-costing
// entries), links a contact person to the job, and opens the job list and the job sheet. Jobs are
// stored by the rules of JobRules.h; nothing is written before Save.
//
// Calling contract: set iCoyCode, sCliCode (the client shown first; empty: the company's first)
// and bFromClient (true: the client picker is not offered); a caller that is itself the job list
// disables SearchJobsButton; ui::showModal it. Nothing is read back.

#include <QHash>
#include <QString>
#include <optional>

#include "data/connection.h"
#include "data/query.h"
#include "ui/record_buttons.h"
#include "ui/window.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class DatePicker;
class Navigator;
class QuerySource;
}  // namespace ui

namespace clients {

class TTACJobsForm : public ui::Window, private ui::RecordEditor {
  Q_OBJECT

 public:
  explicit TTACJobsForm(QWidget* owner);
  ~TTACJobsForm() override;

  int iCoyCode = 0;
  QString sCliCode;
  bool bFromClient = false;
  QPushButton* SearchJobsButton = nullptr;

 protected:
  void onActivate() override;
  bool canClose() override;
  void onClose() override;

 private:
  void buildLayout();
  void openClients();
  void showClient();
  void checkClient();
  void openJobs();
  void findJob(const QString& jobCode);
  void findContact(const QString& jobCode);
  void findEmployee();
  void findWorkType();
  void clearJobFields();
  [[nodiscard]] QString clientCode() const;
  [[nodiscard]] QString clientName() const;

  void clientListClicked();
  void empListClicked();
  void workTypeClicked();
  void contactListClicked();
  void searchJobsClicked();
  void jobSheetClicked();
  void jobLabelClicked();

  // ui::RecordEditor
  void showRecord() override;
  void clearRecord() override;
  bool mayAdd() override;
  bool mayEdit() override;
  bool saveRecord(bool adding) override;
  bool deleteRecord() override;
  QWidget* firstField(ui::EditMode mode) override;
  void controlsChanged(ui::EditMode mode) override;

  data::Connection conn_;
  data::Query ClientsQu_{conn_};
  data::Query JobsQu_{conn_};
  ui::QuerySource* clientSource_ = nullptr;  // children of this window
  ui::QuerySource* jobSource_ = nullptr;
  ui::RecordButtons* buttons_ = nullptr;
  bool bHasBudgets_ = false;
  bool searchJobsOffered_ = true;      // the caller left "Search Jobs" enabled
  QString iJobNo_;                     // the job number proposed for the job being added
  QString contactCode_;                // the contact of the job shown or chosen since; empty: none
  QHash<QString, QString> employees_;  // the company's `EMPCODE` -> `EMPFULLNA`
  QHash<QString, QString> workTypes_;  // the company's `TYPECODE` -> `TYPEDESC`

  QGroupBox* ClientGroup_ = nullptr;
  QLineEdit* CliCodeEdit_ = nullptr;
  QPushButton* CliListButton_ = nullptr;
  QLabel* CliNameLabel_ = nullptr;
  ui::Navigator* ClientNav_ = nullptr;
  QGroupBox* ProjectGroup_ = nullptr;
  QLineEdit* JobCodeEdit_ = nullptr;
  QLineEdit* BarCodeEdit_ = nullptr;
  QLineEdit* DescEdit_ = nullptr;
  QLineEdit* EmpCodeEdit_ = nullptr;
  QLabel* EmpNameLabel_ = nullptr;
  QLineEdit* ContactEdit_ = nullptr;
  QLineEdit* WorkTypeEdit_ = nullptr;
  QLabel* WorkTypeLabel_ = nullptr;
  QLineEdit* Location1Edit_ = nullptr;
  QLineEdit* Location2Edit_ = nullptr;
  QLineEdit* Location3Edit_ = nullptr;
  QLabel* BudgetLabel_ = nullptr;
  QLineEdit* BudgetEdit_ = nullptr;
  ui::DatePicker* StartPicker_ = nullptr;
  ui::DatePicker* FinishPicker_ = nullptr;
  ui::Navigator* JobNav_ = nullptr;
  QPushButton* JobSheetButton_ = nullptr;
  QPushButton* JobLabelButton_ = nullptr;
};

}  // namespace clients
