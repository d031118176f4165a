#pragma once
// TClientLoyaltyForm: one client's regular-customer arrangements: its discount, customer type
// (cash or invoiced) and, optionally, a loyalty card of a card type the point-of-sale program
// defines, with number, card id, validity and its points and their value (the rules of
// LoyaltyRules.h). From here the user lists the company's cards (LoyaltyList.h) and keeps the
// client's discounts by stock group (KNDiscounts.h).
//
// Calling contract: set iCoyCode, sCliCode (the client window's code) and the title; ui::showModal
// it; destroy it. Nothing is read back. It opens its own connection.
//
// A client without a record starts with the entry open (bNew); a client with one sees it shut
// until "Edit" (bEditing). "Save" writes and closes; "Cancel" closes without writing; "Delete "
// deletes the record after a question and closes.

#include <QString>

#include "clients/LoyaltyRules.h"
#include "data/connection.h"
#include "ui/window.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;

namespace ui {
class DatePicker;
}

namespace clients {

class TClientLoyaltyForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TClientLoyaltyForm(QWidget* owner);

  int iCoyCode = 0;  // set by the caller: the company
  QString sCliCode;  // set by the caller: the client's code

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void showCardFields(bool on);
  void activeClicked();
  void typeChanged();
  void cardNumberChanged();
  void showTotals();
  void saveClicked();
  void editClicked();
  void deleteClicked();
  void discountsClicked();
  void cardListClicked();

  data::Connection conn_;
  bool bNew_ = false;
  bool bEditing_ = false;
  double points_ = 0;             // `POINTS` of the record
  std::optional<CardType> type_;  // the card type shown, when known
  std::vector<CardType> types_;

  QWidget* Panel_ = nullptr;
  QLineEdit* DiscountEdit_ = nullptr;
  QRadioButton* CashRadio_ = nullptr;
  QRadioButton* InvRadio_ = nullptr;
  QCheckBox* LoyActiveCheck_ = nullptr;
  QWidget* CardPanel_ = nullptr;
  QListWidget* TypeList_ = nullptr;
  QLineEdit* HoldNameEdit_ = nullptr;
  QLineEdit* CardNumEdit_ = nullptr;
  QLineEdit* LinkCodeEdit_ = nullptr;
  ui::DatePicker* StartDate_ = nullptr;
  ui::DatePicker* StopDate_ = nullptr;
  QLabel* PointsLabel_ = nullptr;
  QLabel* ValueLabel_ = nullptr;
  QLabel* RedeemLabel_ = nullptr;
  QPushButton* SaveBtn_ = nullptr;
  QPushButton* EditBtn_ = nullptr;
  QPushButton* DeleteBtn_ = nullptr;
  QPushButton* DiscountsBtn_ = nullptr;
};

}  // namespace clients
