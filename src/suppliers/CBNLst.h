#pragma once
// TCrDrNotesListForm: every supplier credit and debit note of the company, with its supplier and
// invoice, by supplier code. It only shows.
//
// Calling contract (ui::ListWindow): set iCoyCode, ui::showModal it; "Exit" closes. Nothing is
// read back.

#include "data/query.h"
#include "ui/list_window.h"

namespace suppliers {

class TCrDrNotesListForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TCrDrNotesListForm(QWidget* owner);

  int iCoyCode = 0;  // set by the caller: the company

 protected:
  void openList() override;
  bool select() override { return false; }

 private:
  data::Query NotesQu_{connection()};
};

}  // namespace suppliers
