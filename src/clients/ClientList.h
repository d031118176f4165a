#pragma once
// TClientListForm: the client picker every window uses to choose a client of the active company.
// It lists the company's clients that have an address row, by last name, with their postal
// address, narrows the list as the user types a last name, a postal address or a phone number
// (each matched at its beginning, case-blind; only the field last changed counts), and hands
// back the chosen code.
//
// Calling contract (ui::ListWindow): set iCoyCode; hide SelectButton for a list only to look at
// (it is shown by default); ui::showModal it; on QDialog::Accepted (only "Select" gives it)
// read CodeHolder, the chosen `CLICODE`; bSelected tells the same. "Select" is usable only while
// the list shows a client, so a choice always names one. Enter presses "Close".

#include <QString>

#include "data/query.h"
#include "ui/list_window.h"

class QLineEdit;

namespace clients {

class NarrowedList;

class TClientListForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TClientListForm(QWidget* owner);
  ~TClientListForm() override;

  int iCoyCode = 0;  // set by the caller: the company whose clients are listed
  // "Select"; a caller hides it to offer a list only to look at.
  QPushButton* const SelectButton = selectButton();

 protected:
  void openList() override;
  bool select() override;
  void onClose() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Search { kAll, kName, kAddress, kPhone };
  // Shows the clients that `typed` (trimmed; empty: every client) begins the field of `search`.
  void search(Search search, const QString& typed);
  void runQuery(Search search, const QString& typed);
  void showList();

  data::Query ClientsQu_{connection()};
  NarrowedList* list_ = nullptr;  // a child of this window, over ClientsQu_
  Search shownSearch_ = Search::kAll;
  QString shownText_;  // the text the rows shown answer
  QLineEdit* NameEdit_ = nullptr;
  QLineEdit* AddrEdit_ = nullptr;
  QLineEdit* PhoneEdit_ = nullptr;
};

}  // namespace clients
