#pragma once
// TEditItemsForm: the entry dialog of one piece of a clothing item. The caller fills it through
// start() and reads values() after 'Save' closed it (accepted); 'Cancel ' rejects.

#include <QString>

#include "stock/ItemDetailRules.h"
#include "ui/window.h"

class QLineEdit;

namespace ui {
class DatePicker;
}

namespace stock {

class TEditItemsForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TEditItemsForm(QWidget* owner);

  // Shows `values` under `caption`; a new piece's stock level reads "1".
  void start(const QString& caption, const PieceValues& values, bool adding);
  // What was entered; valid after 'Save' closed the dialog.
  [[nodiscard]] const PieceValues& values() const { return values_; }

 protected:
  void onActivate() override;

 private:
  void save();

  PieceValues values_;
  QLineEdit* DescEdit_ = nullptr;
  QLineEdit* SaleEdit_ = nullptr;
  QLineEdit* BuyEdit_ = nullptr;
  QLineEdit* BarCodeEdit_ = nullptr;
  ui::DatePicker* DateTimePicker1_ = nullptr;
  QLineEdit* edItemStkd_ = nullptr;
};

}  // namespace stock
