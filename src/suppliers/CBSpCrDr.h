#pragma once
// TSuppCrDrForm: the note entry of the supplier charges window, one new credit or debit note on
// the invoice the caller shows. The note and the invoice's note total are stored together by the
// note rules (NoteRules.h); the caller then reads the invoice again.
//
// Calling contract: set iCoyCode, sSuppCoy, sSupTrNo, sLinkCode, sAcctCode, dSuppCharge,
// sInvSupCoy and the caption, ui::showModal it. QDialog::Accepted means a note was stored, with
// sTranType "CR" or "DR" and dCreditAmt its amount; "Cancel" gives QDialog::Rejected and no note.

#include <QString>
#include <optional>

#include "data/connection.h"
#include "ui/window.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace ui {
class DatePicker;
}

namespace suppliers {

class TSuppCrDrForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TSuppCrDrForm(QWidget* owner);

  int iCoyCode = 0;          // set by the caller: the company
  QString sSuppCoy;          // set by the caller: the supplier key
  QString sSupTrNo;          // set by the caller: the supplier's counter (a note takes number 0)
  QString sLinkCode;         // set by the caller: the link the note carries
  QString sAcctCode;         // set by the caller: the account shown (the note takes no share)
  double dSuppCharge = 0.0;  // set by the caller: the invoice's charge, shown
  QString sInvSupCoy;        // set by the caller: the invoice key
  QString sTranType;         // read by the caller: "CR" or "DR" of the note stored
  double dCreditAmt = 0.0;   // read by the caller: the amount of the note stored

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  [[nodiscard]] std::optional<QString> proposedTax(double amount) const;
  void saveClicked();

  data::Connection conn_;
  bool taxable_ = false;  // company and supplier registered for GST
  double rate_ = 0.0;

  QLineEdit* SuppChargeEdit_ = nullptr;
  QRadioButton* CreditRadio_ = nullptr;
  QRadioButton* DebitRadio_ = nullptr;
  ui::DatePicker* DateTimePicker1_ = nullptr;
  QLineEdit* AmountEdit_ = nullptr;
  QLineEdit* TaxEdit_ = nullptr;
  QLineEdit* DescEdit_ = nullptr;
};

}  // namespace suppliers
