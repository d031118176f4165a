#pragma once
// TSuppOrderDetailForm: the order line editor. It adds a line to the stock order window's order
// or changes one of its lines, and is where goods are received line by line: "Number Provided" is
// the units that arrived now. The code typed is looked up as it changes (OrderItems.h), filling
// the item's description and prices; a code that names no item makes a new item when saved.
// "Save " writes the line, the order value and the item in one save (OrderRules.h (7)).
//
// Calling contract: set iCoyCode and sStatus ("ADD" or "ED"), call setOrder() with the order and,
// for "ED", the line's record number, set the title, ui::showModal it (Accepted: the line was
// saved), destroy it. "Cancel" and the close box write nothing.

#include <QString>
#include <cstdint>
#include <optional>

#include "data/connection.h"
#include "orders/OrderContext.h"
#include "orders/OrderItems.h"
#include "ui/window.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orders {

class TSuppOrderDetailForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TSuppOrderDetailForm(QWidget* owner);
  ~TSuppOrderDetailForm() override;

  int iCoyCode = 0;  // set by the caller: the company
  QString sStatus;   // set by the caller: "ADD" a new line, "ED" change the line given

  // The order the line belongs to, and for "ED" the line's record number.
  void setOrder(const OrderContext& order, uint32_t lineRecno = 0);

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void wire();
  [[nodiscard]] bool adding() const { return sStatus != QStringLiteral("ED"); }
  void showBlank();
  void showLine();
  void codeEdited();
  void lookUp();
  void orderedEdited();
  void priceEdited();
  void providedEdited();
  void showCurrentAmount();
  // Works the total out again from the fields; false when a number in them is no number.
  bool recalcTotal();
  void updateSave();
  void lookupClicked();
  void saveClicked();

  data::Connection conn_;
  OrderContext order_;
  uint32_t lineRecno_ = 0;
  std::optional<OrderItem> item_;  // the item the code names
  bool otherSupplier_ = false;     // that item is another supplier's
  bool numbersOk_ = true;          // number ordered and buy price are numbers
  double oldProvided_ = 0;         // the line's `ORDPROV` when the editor opened
  double total_ = 0;               // the total shown
  bool filling_ = false;           // fields are being filled, not typed

  QGroupBox* DetailsGroup_ = nullptr;
  QLineEdit* StockCodeEdit_ = nullptr;
  QPushButton* LookupBtn_ = nullptr;
  QLineEdit* DescEdit_ = nullptr;
  QLineEdit* SuppStockCodeEdit_ = nullptr;
  QLineEdit* NoOrderedEdit_ = nullptr;
  QLineEdit* NoProvidedEdit_ = nullptr;
  QLineEdit* BuyPriceEdit_ = nullptr;
  QCheckBox* AddGstBox_ = nullptr;
  QLineEdit* TotalEdit_ = nullptr;
  QLineEdit* CurrentAmountEdit_ = nullptr;
  QLabel* RetailLabel_ = nullptr;
  QLineEdit* RetailEdit_ = nullptr;
  QLineEdit* TotalProvidedEdit_ = nullptr;
  QLabel* StockLevelLabel_ = nullptr;
  QCheckBox* ZeroNegativeBox_ = nullptr;
  QPushButton* SaveBtn_ = nullptr;
  QPushButton* CancelBtn_ = nullptr;
};

}  // namespace orders
