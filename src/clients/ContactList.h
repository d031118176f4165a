#pragma once
// TContactListForm: the contact picker of one client, for job cards and invoices. It lists the
// client's contacts by last name, narrows them as the user types part of a last name (anywhere,
// letter case counting) or the beginning of the first postal line (only the field last entered
// counts), adds one through the new-contact window, and hands back the chosen contact code.
//
// Calling contract (ui::ListWindow): set iCoyCode, sCliCode, sClientCoy and the title; disable
// SelectButton unless the caller can take a contact now (it is enabled by default); ui::showModal
// it; on QDialog::Accepted read CodeHolder, the chosen `CONTCODE`; bSelected tells the same.
// "Select" is usable only while a contact is listed. Enter presses "Close".

#include <QString>

#include "data/query.h"
#include "ui/list_window.h"

class QLineEdit;

namespace clients {

class TContactListForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TContactListForm(QWidget* owner);

  int iCoyCode = 0;    // set by the caller: the company
  QString sCliCode;    // set by the caller: the client's code, for "New"
  QString sClientCoy;  // set by the caller: the client's `CLIENTCOY`; its contacts are listed
  // "Select"; the caller disables it while it cannot take a contact.
  QPushButton* const SelectButton = selectButton();

 protected:
  void openList() override;
  bool select() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Search { kAll, kName, kAddress };
  void runQuery(Search search, const QString& typed);
  void newClicked();

  data::Query ContactsQu_{connection()};
  bool selectOffered_ = true;  // the caller left "Select" usable
  QLineEdit* NameEdit_ = nullptr;
  QLineEdit* AddrEdit_ = nullptr;
};

}  // namespace clients
