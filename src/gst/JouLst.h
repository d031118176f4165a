#pragma once
// TJournalListForm: the journal-account picker of the journals hub. It lists the company's journal
// accounts and hands the chosen code back.
//
// Calling contract (ui::ListWindow): set iCoyCode, ui::showModal it, and when the result is
// QDialog::Accepted read sCode, the chosen `JCODE`.

#include <QString>

#include "data/query.h"
#include "ui/list_window.h"

namespace gst {

class TJournalListForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TJournalListForm(QWidget* owner);

  int iCoyCode = 0;  // set by the caller: the company
  QString sCode;     // read by the caller: the chosen journal account code

 protected:
  void openList() override;
  bool select() override;

 private:
  data::Query JournalQu_{connection()};
};

}  // namespace gst
