#pragma once
// TStkTakeAuditForm: the stock take audit dialog. The user chooses the rows where stock does not
// equal inventory, or all of them, and previews or prints the audit (StkTRpt.h).
//
// Calling contract: set iCoyCode; ui::showModal it; destroy it. Nothing is read back.

#include <memory>

#include "stock/StkTRpt.h"
#include "ui/window.h"

class QRadioButton;

namespace stock {

class TStkTakeAuditForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TStkTakeAuditForm(QWidget* owner);

  int iCoyCode = 0;  // set by the caller: the company

  // The audit as the dialog's choice sets it up.
  [[nodiscard]] std::unique_ptr<TStockTakeReportForm> chosenReport() const;

 private:
  void buildLayout();

  QRadioButton* NotEqualRadio_ = nullptr;
  QRadioButton* AllRadio_ = nullptr;
};

}  // namespace stock
