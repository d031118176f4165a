#pragma once
// TQuoteTextForm: the one line of text that goes with a quote line, kept in the company's quote
// line text file (invoicing::InvoiceTexts, `QuoteTxt` + company): section the quote number, key
// the line number. "Save" stores the text (a line break as a blank) or, emptied, removes the key
// and keeps the section; "Cancel" writes nothing. A file that cannot be read whole is said at
// opening and never written; one that cannot be written is named and the window stays open.
//
// Calling contract: set sCoyCode, sQuote, iLineNo and the caption, ui::showModal it, destroy it.

#include <QString>

#include "data/connection.h"
#include "ui/window.h"

class QLineEdit;
class QPushButton;

namespace orders {

class TQuoteTextForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TQuoteTextForm(QWidget* owner);
  ~TQuoteTextForm() override;

  QString sCoyCode;  // set by the caller: the company, in decimal
  QString sQuote;    // set by the caller: the quote number
  int iLineNo = 0;   // set by the caller: the line's `QUOLINENUM`

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void saveClicked();

  data::Connection conn_;
  QLineEdit* TextEdit_ = nullptr;
  QPushButton* SaveBtn_ = nullptr;
  QPushButton* CancelBtn_ = nullptr;
};

}  // namespace orders
