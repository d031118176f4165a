#pragma once
// TInvoiceNotesForm: the standard notes of one company, the lines the printed invoices,
// statements and quotes repeat, listed and kept in the order they were added. Notes are written
// by the rules of InvNoteRules.h; deleting one does not ask first, and this window's messages
// sound no beep.
//
// Calling contract: the billing window's "Notes" and the client operations hub's "Invoice notes"
// create it, set iCoyCode, show it through ui::showModal and destroy it; nothing is read back.

#include "data/connection.h"
#include "data/query.h"
#include "ui/record_buttons.h"
#include "ui/window.h"

class QGroupBox;
class QLineEdit;

namespace ui {
class BandedGrid;
class Navigator;
class QuerySource;
}  // namespace ui

namespace layouts {

class TInvoiceNotesForm : public ui::Window, private ui::RecordEditor {
  Q_OBJECT

 public:
  explicit TInvoiceNotesForm(QWidget* owner);
  ~TInvoiceNotesForm() override;

  int iCoyCode = 0;  // set by the caller: the company whose notes are kept

 protected:
  void onActivate() override;
  bool canClose() override;
  void onClose() override;

 private:
  void buildLayout();
  void openNotes();
  void goToRecno(uint32_t recno);

  // ui::RecordEditor
  void showRecord() override;
  void clearRecord() override;
  bool saveRecord(bool adding) override;
  bool deleteRecord() override;
  QWidget* firstField(ui::EditMode mode) override;

  data::Connection conn_;
  data::Query NotesQu_{conn_};
  ui::QuerySource* source_ = nullptr;  // a child of this window
  ui::RecordButtons* buttons_ = nullptr;
  bool opened_ = false;

  QGroupBox* GroupBox1_ = nullptr;
  QLineEdit* NoteEdit_ = nullptr;
  ui::BandedGrid* DBGrid1_ = nullptr;
  ui::Navigator* DBNavigator1_ = nullptr;
};

}  // namespace layouts
