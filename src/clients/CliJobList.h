#pragma once
// TListJobsForm: the job list. It lists the jobs of one client (or of every client of the active
// company), searches the jobs of every client by client code (contains) or last name (begins
// with), case-blind, as the user types, hands back the chosen job code and starts the job card
// window.
//
// Calling contract (ui::ListWindow): set iCoyCode and sClientCoy (empty: every client's jobs);
// enable or disable NewJobButton; ui::showModal it; on QDialog::Accepted (only "Select" gives it)
// read sCliJobNo. "Select" is usable only on a row of sClientCoy (any row when it is empty).
// Enter presses "Exit".

#include <QString>

#include "data/query.h"
#include "ui/list_window.h"

class QLineEdit;

namespace clients {

class NarrowedList;

class TListJobsForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TListJobsForm(QWidget* owner);
  ~TListJobsForm() override;

  int iCoyCode = 0;    // in: the active company
  QString sClientCoy;  // in: the client key whose jobs are listed; empty: every client's
  QString sCliJobNo;   // out: `JOBNO` of the chosen job
  QPushButton* const SelectButton = selectButton();
  QPushButton* NewJobButton = nullptr;

 protected:
  void openList() override;
  bool select() override;
  void onClose() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Search { kJobs, kCode, kName };
  void search(Search search, const QString& typed);
  void runQuery(Search search, const QString& typed);
  void showList();
  void updateSelect();
  void newJob();

  data::Query ClientCodeQuery_{connection()};
  NarrowedList* list_ = nullptr;  // a child of this window, over ClientCodeQuery_
  Search shownSearch_ = Search::kJobs;
  QString shownText_;
  QLineEdit* CodeEdit_ = nullptr;
  QLineEdit* NameEdit_ = nullptr;
};

// True when `text` holds `part` somewhere, the letters a to z matching either case: what
// UPPER(field) LIKE UPPER('%part%') answers for a part without wildcards.
[[nodiscard]] bool containsCaseBlind(QStringView text, QStringView part);

}  // namespace clients
