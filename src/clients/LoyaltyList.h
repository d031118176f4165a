#pragma once
// TLoyaltyListForm: the loyalty cards of the company, every client that holds one (`CARDNUM` not
// 0), by client code, with type, number, points and validity. Only a list: nothing is chosen.
//
// Calling contract (ui::ListWindow): set iCoyCode and the title; ui::showModal it; destroy it.

#include "data/query.h"
#include "ui/list_window.h"

namespace clients {

class TLoyaltyListForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TLoyaltyListForm(QWidget* owner);

  int iCoyCode = 0;  // set by the caller: the company

 protected:
  void openList() override;
  bool select() override { return false; }

 private:
  data::Query CardsQu_{connection()};
};

}  // namespace clients
