#pragma once
// TTempAddressForm: a delivery address typed for one invoice before it is printed or e-mailed,
// kept in `TempAddr.ini` beside the tables (InvoiceTexts.h) and offered again next time.
//
// Calling contract: create, set iCoyCode and sInvNo, ui::showModal; when bAccepted, read the four
// fields (Edit1 street, Edit2 suburb, Edit3 city, Edit4 post zone); destroy. "Accept" refuses an
// empty street and stays open; a file that could not be written is told by name, and the address
// is still handed back.

#include <QString>

#include "ui/window.h"

class QLineEdit;

namespace invoicing {

class TTempAddressForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TTempAddressForm(QWidget* owner);

  int iCoyCode = 0;
  QString sInvNo;          // in: the invoice number
  bool bAccepted = false;  // out
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QLineEdit* Edit4 = nullptr;

 protected:
  void onActivate() override;

 private:
  void acceptClicked();

  QString invoice_;  // the number the section was formed from at the opening
};

}  // namespace invoicing
