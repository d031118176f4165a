#pragma once
// TOrderPickForm: the pick list from sales. It lists the companion point-of-sale program's sale
// lines of the order's supplier's items (SaleRows.h) between two dates, and turns the current
// sale, or every sale listed, into order lines of one unit each at the item's retail price
// (OrderRules.h (9)). The window stays open after a selection; selecting twice adds twice.
//
// Calling contract: call setOrder() (the title names the supplier), set bUpDated false, set today
// when a test needs another date, ui::showModal it, read bUpDated (a selection was saved), destroy
// it. The dates start at today - 30 and today, and the first list is already limited to them.

#include <QDate>
#include <QString>
#include <vector>

#include "data/connection.h"
#include "orders/OrderContext.h"
#include "orders/OrderRules.h"
#include "ui/window.h"

class QPushButton;

namespace ui {
class BandedGrid;
class DatePicker;
class Navigator;
}  // namespace ui

namespace orders {

class SaleRows;

class TOrderPickForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TOrderPickForm(QWidget* owner);
  ~TOrderPickForm() override;

  bool bUpDated = false;               // read by the caller: lines were added
  QDate today = QDate::currentDate();  // the dates offered count from it; tests set it

  // The order the lines go to; sets the title.
  void setOrder(const OrderContext& order);

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void wire();
  void refreshClicked();
  void selectCurrentClicked();
  void selectAllClicked();
  void addLines(const std::vector<SaleLine>& sales);

  data::Connection conn_;
  OrderContext order_;
  SaleRows* rows_ = nullptr;  // a child of this window

  ui::BandedGrid* Grid_ = nullptr;
  ui::Navigator* Navigator_ = nullptr;
  ui::DatePicker* FromPicker_ = nullptr;
  ui::DatePicker* ToPicker_ = nullptr;
  QPushButton* RefreshBtn_ = nullptr;
  QPushButton* SelectCurrentBtn_ = nullptr;
  QPushButton* SelectAllBtn_ = nullptr;
  QPushButton* ExitBtn_ = nullptr;
};

}  // namespace orders
