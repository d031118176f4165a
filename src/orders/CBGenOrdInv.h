#pragma once
// TGenerateOrderInvoiceForm: the client invoice made from a client order. The user sets the
// billing and due dates, the description, the client's purchase order and the tax-exempt mark;
// "Generate " (F2) makes the invoice, its lines and its debtor row through
// ClientOrderRules.h (8), all or nothing, and closes on success. "Cancel" (F5) closes without
// writing.
//
// Calling contract: the client order window sets iCoyCode, sCliCode, sOrdNum, the company's
// pricing and the order's lines as values, and the caption; ui::showModal it; bGenerated and
// sInvNum tell what happened.

#include <QDate>
#include <QString>
#include <vector>

#include "data/connection.h"
#include "invoicing/LinePricing.h"
#include "orders/ClientOrderRules.h"
#include "ui/window.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace ui {
class DatePicker;
}

namespace orders {

class TGenerateOrderInvoiceForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TGenerateOrderInvoiceForm(QWidget* owner);
  ~TGenerateOrderInvoiceForm() override;

  int iCoyCode = 0;
  QString sOrdNum;
  QString sCliCode;
  invoicing::LinePricing pricing;  // the company's GST settings
  std::vector<InvoiceSourceLine> lines;
  QDate today = QDate::currentDate();  // tests set it

  QString sInvNum;          // read by the caller: the number taken by "Generate "
  bool bGenerated = false;  // read by the caller

 protected:
  void onShow() override;
  void onClose() override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void generate();

  data::Connection conn_;
  ui::DatePicker* DateTimePicker1_ = nullptr;
  ui::DatePicker* DateTimePicker2_ = nullptr;
  QLineEdit* DescEdit_ = nullptr;
  QLineEdit* OrderEdit_ = nullptr;
  QCheckBox* CheckBox2_ = nullptr;
  QPushButton* BitBtn1_ = nullptr;
  QPushButton* BitBtn2_ = nullptr;
};

}  // namespace orders
