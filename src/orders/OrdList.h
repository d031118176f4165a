#pragma once
// TStockListForm: the order picker the stock order window and the client order window share. It
// lists every order of the company, supplier stock orders and client orders alike, by supplier,
// date or client (an exact code in the search field of that ordering narrows the list), or, as
// the user types in a search field, the orders whose supplier or client code holds the text
// anywhere, in any letter case, in stored order; "Select" hands the chosen order's number back.
//
// Calling contract (ui::ListWindow): set iCoyCode and sListType, enable BitBtn1 ("Select"),
// ui::showModal it; after QDialog::Accepted, CodeHolder holds the chosen `ORDERNO` (empty when the
// list was empty). The list behaves the same for both kinds of caller.

#include <QString>

#include "ui/list_window.h"

class QLineEdit;
class QRadioButton;

namespace orders {

class OrderRows;

class TStockListForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TStockListForm(QWidget* owner);
  ~TStockListForm() override;

  int iCoyCode = 0;   // set by the caller: the company
  QString sListType;  // set by the caller: "SUPP" or "CLIENT"
  // "Select"; the caller enables it.
  QPushButton* const BitBtn1 = selectButton();

 protected:
  void openList() override;
  bool select() override;
  void onClose() override;

 private:
  enum class Order { kSupplier, kDate, kClient };
  void listBy(Order order);
  void searchTyped(QLineEdit* box, const QString& field);

  OrderRows* rows_ = nullptr;  // a child of this window
  QLineEdit* CliSearchEdit_ = nullptr;
  QLineEdit* SuppSearchEdit_ = nullptr;
  QRadioButton* BySuppRadio_ = nullptr;
  QRadioButton* ByDateRadio_ = nullptr;
  QRadioButton* ByClientRadio_ = nullptr;
};

}  // namespace orders
