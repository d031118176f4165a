#pragma once
// TBankPaymentForm: banks the one receipt the receipts window shows as a deposit of its own, into
// one of the company's bank accounts, through the rules of ReceiptBanking.h.
//
// Calling contract: set iCoyCode, sSrchCode and the caption; hand over the receipts window's
// connection and its current receipt with useReceipt(); ui::showModal it; read bBanked, then show
// the receipt again (it was written through another cursor). The window owns no connection: its
// bank-account list runs on the one given, which must outlive the showing.

#include <QString>
#include <cstdint>
#include <memory>

#include "ui/window.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace data {
class Connection;
class Table;
}  // namespace data

namespace ui {
class Navigator;
class TableSource;
}  // namespace ui

namespace debtors {

class TBankPaymentForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TBankPaymentForm(QWidget* owner);
  ~TBankPaymentForm() override;

  int iCoyCode = 0;       // set by the caller: the company
  QString sSrchCode;      // set by the caller: `REF` of the receipt to bank
  bool bBanked = false;   // read by the caller: the receipt was banked

  // The receipts window's connection and the record number of its current receipt.
  void useReceipt(data::Connection& conn, uint32_t receipt);

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void showAccount();
  void pickAccount();
  void depositClicked();

  data::Connection* conn_ = nullptr;
  uint32_t receipt_ = 0;
  std::unique_ptr<data::Table> accounts_;  // the company's bank accounts; one is current
  ui::TableSource* source_ = nullptr;

  QLineEdit* BankCodeEdit_ = nullptr;
  QLineEdit* AcctNoEdit_ = nullptr;
  QPushButton* AcctListBtn_ = nullptr;
  QLabel* AcctDescLabel_ = nullptr;
  ui::Navigator* nav_ = nullptr;
  QLineEdit* NarrativeEdit_ = nullptr;
  QPushButton* DepositBtn_ = nullptr;
  QPushButton* CancelBtn_ = nullptr;
};

}  // namespace debtors
