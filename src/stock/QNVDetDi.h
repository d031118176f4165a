#pragma once
// TDetAuditRptForm: the stock report by supplier including each item's clothing details
// (TQNVStkDetAuditForm, StkRpt.h); otherwise as TMatAuditRptForm.
//
// Calling contract: set iCoyCode; ui::showModal it; destroy it. Nothing is read back.

#include "stock/QNVAudDi.h"

namespace stock {

class TDetAuditRptForm : public TMatAuditRptForm {
  Q_OBJECT

 public:
  explicit TDetAuditRptForm(QWidget* owner) : TMatAuditRptForm(owner) {}

 protected:
  [[nodiscard]] std::unique_ptr<SupplierStockLayout> makeLayout() const override {
    return std::make_unique<TQNVStkDetAuditForm>();
  }
  [[nodiscard]] QString captionStart() const override {
    return QStringLiteral("Stock report (including details) by supplier for :  ");
  }
};

}  // namespace stock
