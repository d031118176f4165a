#pragma once
// TInvTextForm: the free text of one invoice line, kept in the company's line-text file beside
// the tables (InvoiceTexts.h). "Save" writes the text (an empty field removes it), "Cancel"
// writes nothing.
//
// Calling contract: create, set sCoyCode, sInvoice, iLineNo and the caption, ui::showModal,
// destroy. A file that could not be written is told by name and the dialog stays open.

#include <QString>

#include "ui/window.h"

class QLineEdit;

namespace invoicing {

class TInvTextForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TInvTextForm(QWidget* owner);

  QString sCoyCode;  // company code as text
  QString sInvoice;  // invoice number
  qint64 iLineNo = 0;

 protected:
  void onActivate() override;

 private:
  void save();

  QLineEdit* TextEdit_ = nullptr;
};

}  // namespace invoicing
