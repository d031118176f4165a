#pragma once
// TImportTQXForm: the transaction import window. Each press of 'Import' is one run: the user
// picks `TQXExp.csv` and `TQXBnk.csv` (either may be skipped), and their lines go into the active
// company's cash book by ImportTQX.h's rules; lines that cannot be imported are written to
// `TQXErr.txt` in the data folder, which 'Error Log' shows (CBErrLog.h).
//
// Calling contract: the tools hub creates it with itself as owner, sets nothing, shows it through
// ui::showModal and destroys it. The main window holds no table meanwhile.
//
// A run (importClicked()):
//  (1) `TQXErr.txt` is rewritten empty; the error count starts at 0 for every run.
//  (2) The journal dialog, then the bank dialog. A confirmed file must carry its name exactly,
//      letter case included, and open for reading; else its message and that file is left out.
//  (3) The run goes on only when the file of the last confirmed dialog was accepted; then it
//      imports the journal file, then the bank file, whichever were accepted.
//  (4) The outcome is the last line of the last file read; "Total errors. n" ends the error file.

#include <QString>

#include "data/connection.h"
#include "ui/window.h"

class QPushButton;

namespace tools {

class TImportTQXForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TImportTQXForm(QWidget* owner);
  ~TImportTQXForm() override;

  int iCoyCode = 0;  // the active company, read when the window opens

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void importClicked();
  void errorLogClicked();

  data::Connection conn_;
  QString folder_;  // where the file dialogs start: the folder of the file chosen last
};

}  // namespace tools
